#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"

#include <memory>

class QImage;
class QWidget;

namespace TarnLib {

// A free-hand drawing surface: each press, drag and release of the mouse adds one stroke, 5
// pixels wide in the current line colour. Once the widget is gone the operations do nothing
// and the getters read null, false or 0.
class DrawElement : public BaseGUIObject
{
public:
    class impl;

    DrawElement();
    ~DrawElement() override;

    bool Create(QWidget *parent) override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Copies the image as the background, top-left at (x, y); null changes nothing.
    void DrawImage(const QImage *image, int x, int y);
    // Null until a stroke has been finished; otherwise a new image of the canvas's size with
    // the strokes on white (no background image, no border), owned by the caller.
    QImage *GetImage();
    // Removes the strokes and the background image.
    void ResetImage();
    void SetBorder(bool border);
    bool IsSetBorder();
    // 0xRRGGBB for strokes drawn from now on.
    void SetLineColor(RGBColor colour);
    // 0xFFRRGGBB.
    RGBColor GetLineColor();
    // Recolours the strokes already drawn; the colour of new strokes stays.
    void UpdateLinesColor(RGBColor colour);

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
