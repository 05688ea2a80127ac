#pragma once

#include "baseguiobject.h"

#include <memory>

class QWidget;

namespace TarnLib {

// A plain container of a form (a page of a tab view or of stacked pages, or any other plain
// widget) with a background colour and a visibility switch.
class ChildDialog : public BaseGUIObject
{
public:
    class impl;

    ChildDialog();
    ~ChildDialog() override;

    bool Create(QWidget *parent) override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Shows or hides the container and repaints it.
    virtual void SetVisible(bool visible);

    // 0xRRGGBB, drawn opaque.
    void SetBackgroundColor(int colour);
    // -1 until a colour is set.
    int BackgroundColor() const;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
