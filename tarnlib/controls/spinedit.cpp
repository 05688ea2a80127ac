/*
 * Wraps a SpinEditQt as a library control. The widget's valueChanged and arrowValueChanged signals
 * are forwarded to the owner's signals of the same names, and the rest is delegated to the widget.
 * With no widget, the setters do nothing and the getters return 0 or an empty string.
 */
#include "spinedit.h"

#include "controlhelpers.h"
#include "controlimplqt.h"
#include "spineditqt.h"
#include "tarnlibconfig.h"

#include <algorithm>

namespace TarnLib {

class SpinEdit::impl : public ControlImplQt<SpinEditQt>
{
public:
    explicit impl(SpinEdit *owner)
    {
        ConnectWidget(&SpinEditQt::valueChanged, [owner](long long value) { owner->ValueChanged(value); });
        ConnectWidget(&SpinEditQt::arrowValueChanged,
                      [owner](long long value, long long step) { owner->ArrowValueChanged(value, step); });
    }
};

SpinEdit::SpinEdit()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlSpinEdit);
}

SpinEdit::~SpinEdit()
{
    m_impl->DisconnectAll();
}

bool SpinEdit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size SpinEdit::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> SpinEdit::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &SpinEdit::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void SpinEdit::SetRange(long long a, long long b)
{
    SpinEditQt *w = m_impl->widget();
    if (!w)
        return;
    // The bounds are sorted, so SetRange(10, 1) gives 1..10.
    w->setRange(std::min(a, b), std::max(a, b));
    // The widget's setRange only stores the bounds, so re-setting the current value clamps it and
    // rewrites the text. For example, 50 with a range of 1..10 becomes 10 and emits ValueChanged.
    w->SetValue(w->value());
}

long long SpinEdit::GetValue()
{
    SpinEditQt *w = m_impl->widget();
    return w ? w->GetValue() : 0;
}

void SpinEdit::SetValue(long long value)
{
    if (SpinEditQt *w = m_impl->widget())
        w->SetValue(value);
}

void SpinEdit::SetStep(long long step)
{
    if (SpinEditQt *w = m_impl->widget())
        w->setStep(step);
}

void SpinEdit::SetSuffix(const std::wstring &suffix)
{
    SpinEditQt *w = m_impl->widget();
    if (!w)
        return;
    w->setSuffix(QString::fromStdWString(suffix));
    // setSuffix only stores the suffix, so re-setting the value rewrites the text with it.
    w->SetValue(w->value());
}

std::wstring SpinEdit::GetSuffix() const
{
    SpinEditQt *w = m_impl->widget();
    return w ? w->suffix().toStdWString() : std::wstring();
}

void SpinEdit::SetBalloonNaNtext(const std::wstring &title, const std::wstring &text)
{
    if (SpinEditQt *w = m_impl->widget())
        w->setNanTexts(untilNul(title), untilNul(text));
}

void SpinEdit::LastValidValueCorrection(bool correction)
{
    if (SpinEditQt *w = m_impl->widget())
        w->setLastValidCorrection(correction);
}

void SpinEdit::SetBorderRadius(int)
{ }

} // namespace TarnLib
