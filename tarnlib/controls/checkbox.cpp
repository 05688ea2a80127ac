/*
 * Implements the check box over a CheckBoxQt widget held by a shared impl, which forwards the
 * widget's clicks to the owner's Clicked signal. The destructor detaches the owner from the impl,
 * so a click arriving later does nothing. Most setters reach the widget through checkBox().
 * GetCheck, SetWrap and SetMinimumHeight use GetPtr and handle a null widget.
 */
#include "checkbox.h"

#include "checkboxqt.h"
#include "controlimplqt.h"
#include "tarnlibconfig.h"
#include "tarnlibutils.h"

#include <algorithm>

namespace TarnLib {

class CheckBox::impl : public ControlImplQt<CheckBoxQt>
{
public:
    explicit impl(CheckBox *owner)
        : m_owner(owner)
    {
        // The click is routed through the impl, not the owner, so once the owner is detached only
        // the null check in onClicked runs.
        ConnectWidget(&QAbstractButton::clicked, [this] { onClicked(); });
    }

    void DetachOwner() { m_owner = nullptr; }

    QCheckBox *checkBox() const
    {
        validWidget();
        return widget();
    }

private:
    void onClicked()
    {
        if (!m_owner)
            return;
        // A handler may destroy the check box; this keeps the implementation alive meanwhile.
        const std::shared_ptr<BaseImpl> keepAlive = m_owner->GetBaseImpl();
        m_owner->Clicked();
    }

    CheckBox *m_owner;
};

CheckBox::CheckBox()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlCheckBox);
}

CheckBox::~CheckBox()
{
    // The impl can outlive the check box through other shared owners, such as the keep-alive copy
    // in onClicked, so its back pointer has to be cleared here.
    m_impl->DetachOwner();
}

bool CheckBox::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size CheckBox::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> CheckBox::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &CheckBox::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void CheckBox::SetCheck(CheckBoxStates state)
{
    QCheckBox *box = m_impl->checkBox();
    if (!box->isTristate() && state == CheckBoxPartiallyChecked)
        return;
    box->setCheckState(TarnLibUtils::ChBStateToQtChBState(state));
}

CheckBoxStates CheckBox::GetCheck()
{
    // Goes through GetPtr rather than checkBox(), so a missing widget gives Unchecked instead of
    // reaching the widget check.
    auto *box = static_cast<QCheckBox *>(m_impl->GetPtr());
    return box ? TarnLibUtils::QtChBStateToChBState(box->checkState()) : CheckBoxUnchecked;
}

void CheckBox::SetTristate(bool tristate)
{
    m_impl->checkBox()->setTristate(tristate);
}

void CheckBox::SetTextColor(unsigned int)
{ }

void CheckBox::SetText(const std::wstring &text)
{
    QCheckBox *box = m_impl->checkBox();
    // The flag is raised only around the setText call and is lowered again before SetText returns.
    m_impl->SetInternalChange(true);
    box->setText(QString::fromStdWString(text));
    m_impl->SetInternalChange(false);
}

std::wstring CheckBox::GetText() const
{
    return m_impl->checkBox()->text().toStdWString();
}

void CheckBox::SetWrap(bool wrap)
{
    if (auto *box = qobject_cast<CheckBoxQt *>(m_impl->GetPtr()))
        box->SetWrap(wrap);
}

void CheckBox::SetMinimumHeight(unsigned int height)
{
    if (QWidget *box = m_impl->GetPtr())
        box->setMinimumHeight(static_cast<int>(std::min<unsigned int>(height, QWIDGETSIZE_MAX)));
}

void CheckBox::SetBorderRadius(int)
{ }

} // namespace TarnLib
