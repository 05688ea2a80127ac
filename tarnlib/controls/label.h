#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// The library's static text and picture control: a text (a rich-text paragraph when a line
// height is set, optionally cut to one line with an ellipsis) or a picture from a file or from
// bytes (an icon picked at a size, a scaled bitmap, or an animated GIF).
class Label : public BaseGUIObject
{
public:
    class impl;

    enum TextAlign : int {
        AlignLeft = 0,
        AlignCenter = 1,
        AlignRight = 2
    };

    Label();
    ~Label() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Applies the fields of the record that are given.
    virtual void SetFont(FontData &font);
    // Replaces the whole alignment, vertical flags included.
    virtual void SetTextAlign(TextAlign align);
    virtual TextAlign GetTextAlign();
    // Adds the vertical-centre or the top flag; neither removes the other.
    virtual void SetVCenter(bool center);
    virtual bool GetVCenter();
    // Colours are 0xRRGGBB and drawn opaque; the getters read -1 until a colour is set.
    virtual void SetBackgroundColor(int colour);
    virtual int GetBackgroundColor();
    virtual void SetTextColor(int colour);
    virtual int GetTextColor();
    virtual FontData GetFont();
    // A file named *.ico is an icon picked at iconSize (below 1: the label's smaller side); a
    // *.gif is shown as an animation, stopped at its first frame.
    virtual void LoadPicture(const std::wstring &path, ScalePicture scale, int iconSize);
    // Null data clears the label.
    virtual void LoadPicture(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                             int iconSize);
    virtual void PlayGif();
    virtual void StopGif();
    // Shows the text drawn into a picture of the label's size.
    virtual void DrawTxt(const std::wstring &text);

    void SetText(const std::wstring &text);
    std::wstring GetText();
    void SetToolTip(const std::wstring &text);
    std::wstring GetToolTip();
    void SetBorder();
    // Turning wrap on turns truncation off.
    void SetWordWrap(bool wrap);
    // Line height in percent; -1 turns the paragraph off.
    void SetLineSpacing(int percent);
    // Cuts the text to one line ending in an ellipsis; turning it on turns word wrap off.
    void TruncateTextToEllipses(bool truncate);
    QWidget *GetWndPtr();

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
