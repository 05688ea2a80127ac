/*
 * The library's push button is a thin front: each call goes to a shared implementation object that
 * holds the Qt widget, its style sheets and its pictures. The default constructor makes a ButtonQt
 * that the implementation owns, while the other constructor wraps a push button that its caller
 * keeps owning. Because the implementation is held by a shared pointer it can outlive the button,
 * so the destructor cuts both links back to it. Some legacy entry points keep their signatures but
 * ignore arguments or do nothing.
 */
#include "button.h"

#include "buttonimpl.h"
#include "buttonqt.h"
#include "tarnlibconfig.h"

namespace TarnLib {

Button::Button()
{
    SetControlType(ControlButton);
    // true makes the implementation responsible for the new ButtonQt, which gets this button as
    // its owner; the implementation deletes the widget only if it never got a Qt parent.
    m_impl = std::make_shared<impl>(this, new ButtonQt(this), true);
}

Button::Button(QPushButton *button)
{
    SetControlType(ControlButton);
    m_impl = std::make_shared<impl>(this, button, false);
}

Button::~Button()
{
    // The widget and the implementation may outlive the button: neither may call back into it.
    m_impl->DetachOwner();
    auto *widget = qobject_cast<ButtonQt *>(m_impl->GetPtr());
    // The widget's owner link is cleared only while it still points at this button.
    if (widget && widget->Owner() == this)
        widget->SetOwner(nullptr);
}

bool Button::Create(QWidget *parent)
{
    return m_impl->Create(parent);
}

Size Button::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> Button::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &Button::GetSkinManager()
{
    // Every button shares the library's global skin manager.
    return GetGlobalSkinManager();
}

void Button::SetChecked(bool checked)
{
    m_impl->SetChecked(checked);
}

bool Button::GetCheck()
{
    return m_impl->GetCheck();
}

void Button::LoadPicture(const std::wstring &path, ScalePicture scale, int iconWidth, bool)
{
    // The trailing flag is ignored; false stores the picture as the normal one, while
    // LoadPictureDisabled passes true to store the disabled one.
    m_impl->LoadPictureEx(path, scale, iconWidth, false);
}

void Button::LoadPicture(const unsigned char *data, int length, ImageTypes type, ScalePicture scale, int iconWidth,
                         bool)
{
    m_impl->LoadPictureEx(data, length, type, scale, iconWidth, false);
}

void Button::LoadPictureDisabled(const std::wstring &path, ScalePicture scale, int iconWidth, bool)
{
    m_impl->LoadPictureEx(path, scale, iconWidth, true);
}

void Button::LoadPictureDisabled(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                                 int iconWidth, bool)
{
    m_impl->LoadPictureEx(data, length, type, scale, iconWidth, true);
}

void Button::GeneratePictureDisabled(bool)
{ }

void Button::UseTextAndIcon(ButtonStyle style)
{
    m_impl->UseTextAndIcon(style);
}

void Button::SetStyle(ButtonStyle style)
{
    // Behaves exactly as UseTextAndIcon.
    m_impl->UseTextAndIcon(style);
}

Button::ButtonStyle Button::GetStyle()
{
    return m_impl->Style();
}

void Button::SetTextColor(int rgb)
{
    m_impl->SetTextColor(rgb);
}

void Button::SetText(const std::wstring &text)
{
    m_impl->SetText(text);
}

std::wstring Button::GetText() const
{
    return m_impl->GetText();
}

void Button::SetTextColor(RGBColor normal, RGBColor disabled)
{
    m_impl->SetTextColor(normal, disabled);
}

void Button::SetBackgroundColor(RGBColor normal, RGBColor hover, RGBColor disabled, RGBColor focus,
                                RGBColor pressed)
{
    m_impl->SetBackgroundColor(normal, hover, disabled, focus, pressed);
}

void Button::SetBorderColor(RGBColor normal, RGBColor hover, RGBColor disabled)
{
    m_impl->SetBorderColor(normal, hover, disabled);
}

void Button::SetBackgroundColor(unsigned int colour, bool all)
{
    m_impl->SetBackgroundColor(colour, all);
}

void Button::SetRoundedButtonCornerRadius(int radius)
{
    m_impl->SetRoundedButtonCornerRadius(radius);
}

int Button::GetRoundedButtonCornerRadius() const
{
    return m_impl->CornerRadius();
}

void Button::DisableFocusRect(bool off)
{
    m_impl->DisableFocusRect(off);
}

bool Button::IsDisableFocusRect() const
{
    return m_impl->IsFocusRectDisabled();
}

void Button::SetFont(FontData &font)
{
    m_impl->SetFont(font);
}

FontData Button::GetFont() const
{
    return m_impl->GetFont();
}

void Button::Use3dStyle()
{ }

void Button::InsertMenuBar(std::shared_ptr<ContextMenu> menu, bool arrow)
{
    m_impl->InsertMenuBar(std::move(menu), arrow);
}

void Button::RemoveMenuBar()
{
    m_impl->RemoveMenuBar();
}

} // namespace TarnLib
