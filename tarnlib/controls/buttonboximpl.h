#pragma once

#include "buttonbox.h"
#include "buttonboxqt.h"
#include "controlimplqt.h"

#include <memory>
#include <vector>

namespace TarnLib {

// The Qt side of a button box: its widget and the push buttons wrapped around its standard
// buttons.
class ButtonBox::impl : public ControlImplQt<ButtonBoxQt>
{
public:
    std::shared_ptr<Button> GetButton(StandardButton button);
    void SetOrientation(bool vertical);
    // Wraps the box's standard buttons, once its form has loaded, and drops the connections
    // that the form made from the box's signals.
    void CreateWrapperButtons(QWidget *unused);
    const std::vector<std::shared_ptr<Button>> &Wrappers() const { return m_wrappers; }

private:
    std::vector<std::shared_ptr<Button>> m_wrappers;
};

} // namespace TarnLib
