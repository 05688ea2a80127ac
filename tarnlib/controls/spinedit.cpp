#include "spinedit.h"

#include "baseimplqt.h"
#include "spineditqt.h"
#include "tarnlibconfig.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace TarnLib {

namespace {

// A text up to its first NUL character.
QString untilNul(const std::wstring &text)
{
    return QString::fromStdWString(text.substr(0, text.find(L'\0')));
}

} // namespace

class SpinEdit::impl : public BaseImplQt
{
public:
    explicit impl(SpinEdit *owner)
        : m_widget(new SpinEditQt)
    {
        SpinEditQt *w = m_widget;
        m_connections.push_back(QObject::connect(w, &SpinEditQt::valueChanged, w, [owner](long long value) {
            owner->ValueChanged(value);
        }));
        m_connections.push_back(QObject::connect(w, &SpinEditQt::arrowValueChanged, w,
                                                 [owner](long long value, long long step) {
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
    }

    QPointer<SpinEditQt> m_widget;

private:
    std::vector<QMetaObject::Connection> m_connections;
};

SpinEdit::SpinEdit()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlSpinEdit);
}

SpinEdit::~SpinEdit()
{
    m_impl->detachOwner();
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
    SpinEditQt *w = m_impl->m_widget;
    if (!w)
        return;
    w->setRange(std::min(a, b), std::max(a, b));
    w->SetValue(w->value());
}

long long SpinEdit::GetValue()
{
    SpinEditQt *w = m_impl->m_widget;
    return w ? w->GetValue() : 0;
}

void SpinEdit::SetValue(long long value)
{
    if (SpinEditQt *w = m_impl->m_widget)
        w->SetValue(value);
}

void SpinEdit::SetStep(long long step)
{
    if (SpinEditQt *w = m_impl->m_widget)
        w->setStep(step);
}

void SpinEdit::SetSuffix(const std::wstring &suffix)
{
    SpinEditQt *w = m_impl->m_widget;
    if (!w)
        return;
    w->setSuffix(QString::fromStdWString(suffix));
    w->SetValue(w->value());
}

std::wstring SpinEdit::GetSuffix() const
{
    SpinEditQt *w = m_impl->m_widget;
    return w ? w->suffix().toStdWString() : std::wstring();
}

void SpinEdit::SetBalloonNaNtext(const std::wstring &title, const std::wstring &text)
{
    if (SpinEditQt *w = m_impl->m_widget)
        w->setNanTexts(untilNul(title), untilNul(text));
}

void SpinEdit::LastValidValueCorrection(bool correction)
{
    if (SpinEditQt *w = m_impl->m_widget)
        w->setLastValidCorrection(correction);
}

void SpinEdit::SetBorderRadius(int)
{ }

} // namespace TarnLib
