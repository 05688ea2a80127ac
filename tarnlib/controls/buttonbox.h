#pragma once

#include "baseguiobject.h"

#include <memory>

namespace TarnLib {

class Button;

// Standard buttons of a button box, with the values of QDialogButtonBox::StandardButton.
enum class StandardButton : int {
    Reset = 0x04000000,
    Yes = 0x00004000,
    OK = 0x00000400,
    Retry = 0x00080000,
    Ignore = 0x00100000,
    No = 0x00010000,
    Abort = 0x00040000,
    Cancel = 0x00400000
};

// The library's control for a form's button box. Once a form-built dialog has loaded, the box's
// standard buttons are library push buttons with translated texts, reachable by GetButton.
class ButtonBox : public BaseGUIObject
{
public:
    class impl;

    ButtonBox();
    ~ButtonBox() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    void SetOrientation(bool vertical);
    // The push button of a standard button the box shows; empty when there is none.
    std::shared_ptr<Button> GetButton(StandardButton button);

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
