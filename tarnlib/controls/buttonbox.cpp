/*
 * The button box control forwards each call to its implementation, which owns the ButtonBoxQt
 * widget and the wrappers around its standard buttons; Create records the parent window before the
 * widget is made.
 */
#include "buttonbox.h"

#include "button.h"
#include "buttonboximpl.h"
#include "tarnlibconfig.h"

namespace TarnLib {

ButtonBox::ButtonBox()
    : m_impl(std::make_shared<impl>())
{
    SetControlType(ControlButtonBox);
}

ButtonBox::~ButtonBox() = default;

bool ButtonBox::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size ButtonBox::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> ButtonBox::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &ButtonBox::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void ButtonBox::SetOrientation(bool vertical)
{
    m_impl->SetOrientation(vertical);
}

std::shared_ptr<Button> ButtonBox::GetButton(StandardButton button)
{
    return m_impl->GetButton(button);
}

} // namespace TarnLib
