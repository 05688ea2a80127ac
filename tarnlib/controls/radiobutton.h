#pragma once

#include "baseguiobject.h"
#include "groupinfo.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

namespace TarnLib {

// The library's radio button. Buttons with the same parent exclude each other; a button can
// show a picture in place of its text.
class RadioButton : public BaseGUIObject
{
public:
    class impl;

    RadioButton();
    ~RadioButton() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Checks the button, without any signal.
    virtual void SetCheck();
    virtual bool Checked();
    virtual void LoadPicture(const std::wstring &path, ScalePicture scale, int iconWidth);
    virtual void LoadPicture(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                             int iconWidth);

    void SetText(const std::wstring &text);
    std::wstring GetText() const;

    void SetGroupInfo(std::shared_ptr<GroupInfo> info);
    std::shared_ptr<GroupInfo> GetGroupInfo() const;

    // Emitted on every click of the button.
    Signal<> Clicked;
    // Emitted after Clicked when the button was checked since the click before.
    Signal<> BecameChecked;

private:
    std::shared_ptr<impl> m_impl;
    std::shared_ptr<GroupInfo> m_groupInfo;
};

} // namespace TarnLib
