#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

namespace TarnLib {

// The library's check box with two or three states; its widget can wrap a long text.
class CheckBox : public BaseGUIObject
{
public:
    class impl;

    CheckBox();
    ~CheckBox() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // A partly checked state is ignored unless the box has three states. Emits nothing.
    virtual void SetCheck(CheckBoxStates state);
    // Unchecked once the widget is gone.
    virtual CheckBoxStates GetCheck();
    virtual void SetTristate(bool tristate);
    virtual void SetTextColor(unsigned int colour);

    void SetText(const std::wstring &text);
    std::wstring GetText() const;
    // Wraps the text over several lines; the whole box then takes clicks.
    void SetWrap(bool wrap);
    void SetMinimumHeight(unsigned int height);
    void SetBorderRadius(int radius);

    // Emitted after every click of the box, once its state has changed.
    Signal<> Clicked;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
