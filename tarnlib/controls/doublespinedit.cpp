#include "doublespinedit.h"

#include "baseimplqt.h"
#include "customlineedit.h"
#include "doublespineditqt.h"
#include "tarnlibconfig.h"

#include <QPointer>

#include <vector>

namespace TarnLib {

namespace {

// A text up to its first NUL character.
QString untilNul(const std::wstring &text)
{
    return QString::fromStdWString(text.substr(0, text.find(L'\0')));
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

class DoubleSpinEdit::impl : public BaseImplQt
{
public:
    explicit impl(DoubleSpinEdit *owner)
        : m_widget(new DoubleSpinEditQt(owner))
    {
        DoubleSpinEditQt *w = m_widget;
        m_connections.push_back(QObject::connect(w, QOverload<double>::of(&QDoubleSpinBox::valueChanged), w,
                                                 [this, owner](double value) { onValueChanged(owner, value); }));
        m_connections.push_back(
            QObject::connect(w, &DoubleSpinEditQt::arrowValueChanged, w, [this, owner](double value, double step) {
                if (m_widget && m_widget->isPica())
                    owner->PicaArrowValueChanged(owner->GetPicaPointValue(), step);
                else
                    owner->ArrowValueChanged(value, step);
            }));
    }

    // A spin box that was never placed under a parent belongs to nobody else.
    ~impl() override
    {
        detachOwner();
        if (m_widget && !m_widget->parent())
            delete m_widget.data();
    }

    QWidget *GetPtr() const override { return m_widget.data(); }

    void detachOwner()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
        m_connections.clear();
        if (m_widget)
            m_widget->detachOwner();
    }

    bool picaReady() const { return m_widget && m_widget->isPica() && m_picaEdit; }

    QPointer<DoubleSpinEditQt> m_widget;
    QPointer<CustomLineEdit> m_picaEdit;

private:
    void onValueChanged(DoubleSpinEdit *owner, double value)
    {
        if (!picaReady()) {
            owner->ValueChanged(value);
            return;
        }
        PicaPoint pica;
        if (m_widget->picaTextValue(pica))
            owner->PicaValueChanged(pica);
    }

    std::vector<QMetaObject::Connection> m_connections;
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
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        w->setRange(minimum, maximum);
}

void DoubleSpinEdit::SetRange(PicaPoint minimum, PicaPoint maximum)
{
    DoubleSpinEditQt *w = m_impl->m_widget;
    if (w && w->isPica())
        w->setRange(DoubleSpinEditQt::toPicas(minimum), DoubleSpinEditQt::toPicas(maximum));
}

double DoubleSpinEdit::GetValue()
{
    DoubleSpinEditQt *w = m_impl->m_widget;
    return w ? w->value() : 0.0;
}

PicaPoint DoubleSpinEdit::GetPicaPointValue()
{
    DoubleSpinEditQt *w = m_impl->m_widget;
    return w && w->isPica() ? w->picaValue() : PicaPoint{};
}

void DoubleSpinEdit::SetValue(double value)
{
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        w->setValue(value);
}

void DoubleSpinEdit::SetValue(PicaPoint value)
{
    if (m_impl->picaReady())
        m_impl->m_widget->setPicaValue(value);
}

void DoubleSpinEdit::SetStep(double step)
{
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        w->setStep(step);
}

void DoubleSpinEdit::SetStep(PicaPoint step)
{
    DoubleSpinEditQt *w = m_impl->m_widget;
    if (w && w->isPica())
        w->setStep(DoubleSpinEditQt::toPicas(step));
}

void DoubleSpinEdit::SetPrecision(int decimals)
{
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        w->setDecimals(decimals);
}

void DoubleSpinEdit::SetSuffix(const std::wstring &suffix)
{
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        w->setSuffix(QString::fromStdWString(suffix));
}

std::wstring DoubleSpinEdit::GetSuffix() const
{
    DoubleSpinEditQt *w = m_impl->m_widget;
    return w ? w->suffix().toStdWString() : std::wstring();
}

void DoubleSpinEdit::SetDecimalChar(char c)
{
    DoubleSpinEditQt *w = m_impl->m_widget;
    if (w && !isAsciiDigit(c))
        w->setDecimalChar(c);
}

void DoubleSpinEdit::LastValidValueCorrection(bool correction)
{
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        w->setLastValidCorrection(correction);
}

void DoubleSpinEdit::SetBalloonNaNtext(const std::wstring &title, const std::wstring &text)
{
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        w->setNanTexts(untilNul(title), untilNul(text));
}

void DoubleSpinEdit::SetBorderRadius(int)
{ }

void DoubleSpinEdit::SupportPicaPoints(bool on)
{
    if (DoubleSpinEditQt *w = m_impl->m_widget)
        m_impl->m_picaEdit = w->supportPicaPoints(on);
}

} // namespace TarnLib
