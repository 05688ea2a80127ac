/*
 * Wraps a QProgressBar subclass for the control model. The impl holds the widget and forwards its
 * valueChanged to the ValueChanged signal. The control's methods read or change the widget's range
 * and value, doing nothing or returning 0 once it is gone.
 */
#include "progressbar.h"

#include "controlimplqt.h"
#include "progressbarqt.h"
#include "tarnlibconfig.h"

namespace TarnLib {

class ProgressBar::impl : public ControlImplQt<ProgressBarQt>
{
public:
    explicit impl(ProgressBar *owner)
    {
        ConnectWidget(&QProgressBar::valueChanged, [owner](int value) { owner->ValueChanged(value); });
    }
};

ProgressBar::ProgressBar()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlProgressBar);
}

ProgressBar::~ProgressBar()
{
    m_impl->DisconnectAll();
}

bool ProgressBar::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size ProgressBar::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> ProgressBar::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &ProgressBar::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void ProgressBar::SetRange(int minimum, int maximum)
{
    ProgressBarQt *w = m_impl->widget();
    if (!w)
        return;
    // Take a range of 0..100 and a value of 80. SetRange(90, 200) asks SetValue for 90, which the
    // old range accepts. SetRange(150, 200) asks for 150, which SetValue refuses because the range
    // is still 0..100.
    if (w->value() < minimum || w->value() > maximum)
        SetValue(minimum);
    w->setRange(minimum, maximum);
}

bool ProgressBar::SetValue(int value)
{
    ProgressBarQt *w = m_impl->widget();
    if (!w || value < w->minimum() || value > w->maximum())
        return false;
    w->setValue(value);
    return true;
}

int ProgressBar::GetValue() const
{
    ProgressBarQt *w = m_impl->widget();
    return w ? w->value() : 0;
}

int ProgressBar::GetMinimum() const
{
    ProgressBarQt *w = m_impl->widget();
    return w ? w->minimum() : 0;
}

int ProgressBar::GetMaximum() const
{
    ProgressBarQt *w = m_impl->widget();
    return w ? w->maximum() : 0;
}

} // namespace TarnLib
