/*
 * Exposes DoubleSpinEditQt as a library control. Setters forward to the widget while it exists,
 * and the widget's valueChanged and arrowValueChanged become the control's plain or pica signals.
 * Pica calls act only in pica mode, with PicaPoint values converted to plain picas for Qt. The
 * impl keeps the pica line edit through a guarded pointer. The destructor cuts every connection
 * and detaches the widget from the control, since the widget may outlive it.
 */
#include "doublespinedit.h"

#include "controlhelpers.h"
#include "controlimplqt.h"
#include "customlineedit.h"
#include "doublespineditqt.h"
#include "tarnlibconfig.h"

#include <QPointer>

namespace TarnLib {

namespace {

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

class DoubleSpinEdit::impl : public ControlImplQt<DoubleSpinEditQt>
{
public:
    explicit impl(DoubleSpinEdit *owner)
        : ControlImplQt<DoubleSpinEditQt>(owner)
    {
        // Both lambdas capture owner and this, which is why detachOwner disconnects them when the
        // control is destroyed.
        ConnectWidget(QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                      [this, owner](double value) { onValueChanged(owner, value); });
        ConnectWidget(&DoubleSpinEditQt::arrowValueChanged, [this, owner](double value, double step) {
            DoubleSpinEditQt *w = widget();
            // In pica mode the arrow signal reports the value read back as picas and points, not
            // the plain double Qt carries.
            if (w && w->isPica())
                owner->PicaArrowValueChanged(owner->GetPicaPointValue(), step);
            else
                owner->ArrowValueChanged(value, step);
        });
    }

    void detachOwner()
    {
        DisconnectAll();
        // The widget also holds the owner, for focusOutEvent, and must stop using it.
        if (DoubleSpinEditQt *w = widget())
            w->detachOwner();
    }

    // The guarded pointer turns null if Qt deletes the pica line edit. That ends pica handling
    // here even while the widget stays in pica mode.
    bool picaReady() const { return widget() && widget()->isPica() && m_picaEdit; }

    QPointer<CustomLineEdit> m_picaEdit;

private:
    void onValueChanged(DoubleSpinEdit *owner, double value)
    {
        // Outside pica mode Qt's double is passed on as it is.
        if (!picaReady()) {
            owner->ValueChanged(value);
            return;
        }
        PicaPoint pica;
        // In pica mode the double is ignored and the line edit's text is parsed. Text that does
        // not parse, such as a half-typed entry, signals nothing.
        if (widget()->picaTextValue(pica))
            owner->PicaValueChanged(pica);
    }
};

DoubleSpinEdit::DoubleSpinEdit()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlDoubleSpinEdit);
}

DoubleSpinEdit::~DoubleSpinEdit()
{
    m_impl->detachOwner();
}

bool DoubleSpinEdit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size DoubleSpinEdit::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> DoubleSpinEdit::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &DoubleSpinEdit::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void DoubleSpinEdit::SetRange(double minimum, double maximum)
{
    if (DoubleSpinEditQt *w = m_impl->widget())
        w->setRange(minimum, maximum);
}

void DoubleSpinEdit::SetRange(PicaPoint minimum, PicaPoint maximum)
{
    DoubleSpinEditQt *w = m_impl->widget();
    // For example, {1, 6} to {10, 0} becomes the plain range 1.5 to 10.
    if (w && w->isPica())
        w->setRange(DoubleSpinEditQt::toPicas(minimum), DoubleSpinEditQt::toPicas(maximum));
}

double DoubleSpinEdit::GetValue()
{
    DoubleSpinEditQt *w = m_impl->widget();
    return w ? w->value() : 0.0;
}

PicaPoint DoubleSpinEdit::GetPicaPointValue()
{
    DoubleSpinEditQt *w = m_impl->widget();
    // Without a widget, or outside pica mode, this gives zero picas and zero points.
    return w && w->isPica() ? w->picaValue() : PicaPoint{};
}

void DoubleSpinEdit::SetValue(double value)
{
    if (DoubleSpinEditQt *w = m_impl->widget())
        w->setValue(value);
}

void DoubleSpinEdit::SetValue(PicaPoint value)
{
    // Also needs the pica line edit. The resulting valueChanged comes back as PicaValueChanged
    // through onValueChanged.
    if (m_impl->picaReady())
        m_impl->widget()->setPicaValue(value);
}

void DoubleSpinEdit::SetStep(double step)
{
    if (DoubleSpinEditQt *w = m_impl->widget())
        w->setStep(step);
}

void DoubleSpinEdit::SetStep(PicaPoint step)
{
    DoubleSpinEditQt *w = m_impl->widget();
    if (w && w->isPica())
        w->setStep(DoubleSpinEditQt::toPicas(step));
}

void DoubleSpinEdit::SetPrecision(int decimals)
{
    if (DoubleSpinEditQt *w = m_impl->widget())
        w->setPrecision(decimals);
}

void DoubleSpinEdit::SetSuffix(const std::wstring &suffix)
{
    if (DoubleSpinEditQt *w = m_impl->widget())
        w->setSuffix(QString::fromStdWString(suffix));
}

std::wstring DoubleSpinEdit::GetSuffix() const
{
    DoubleSpinEditQt *w = m_impl->widget();
    return w ? w->suffix().toStdWString() : std::wstring();
}

void DoubleSpinEdit::SetDecimalChar(char c)
{
    DoubleSpinEditQt *w = m_impl->widget();
    // A digit would be indistinguishable from the number's own digits, so it is refused; 0 passes
    // and switches back to Qt's text.
    if (w && !isAsciiDigit(c))
        w->setDecimalChar(c);
}

void DoubleSpinEdit::LastValidValueCorrection(bool correction)
{
    if (DoubleSpinEditQt *w = m_impl->widget())
        w->setLastValidCorrection(correction);
}

void DoubleSpinEdit::SetBalloonNaNtext(const std::wstring &title, const std::wstring &text)
{
    // Each text is cut at its first NUL.
    if (DoubleSpinEditQt *w = m_impl->widget())
        w->setNanTexts(untilNul(title), untilNul(text));
}

void DoubleSpinEdit::SetBorderRadius(int)
{ }

void DoubleSpinEdit::SupportPicaPoints(bool on)
{
    if (DoubleSpinEditQt *w = m_impl->widget())
        m_impl->m_picaEdit = w->supportPicaPoints(on);
}

} // namespace TarnLib
