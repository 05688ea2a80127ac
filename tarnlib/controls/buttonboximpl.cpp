#include "buttonboximpl.h"

#include "button.h"
#include "buttonboxqt.h"
#include "buttonimpl.h"

#include <QMetaMethod>
#include <QPushButton>

namespace TarnLib {

ButtonBox::impl::impl()
    : m_widget(new ButtonBoxQt)
{ }

ButtonBox::impl::~impl()
{
    // A widget that never got a Qt parent has no one else to delete it.
    if (m_widget && !m_widget->parent())
        delete m_widget.data();
}

QWidget *ButtonBox::impl::GetPtr() const
{
    return m_widget;
}

void ButtonBox::impl::SetOrientation(bool vertical)
{
    if (m_widget)
        m_widget->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
}

std::shared_ptr<Button> ButtonBox::impl::GetButton(StandardButton button)
{
    validWidget();
    const QPushButton *shown = m_widget->button(static_cast<QDialogButtonBox::StandardButton>(button));
    if (!shown)
        return nullptr;
    for (const std::shared_ptr<Button> &wrapper : m_wrappers) {
        if (wrapper->Impl()->GetPtr() == shown)
            return wrapper;
    }
    return nullptr;
}

void ButtonBox::impl::CreateWrapperButtons(QWidget *)
{
    if (!m_widget)
        return;
    // The wrappers' clicked signals replace the form's connections from the box; the box's
    // destruction stays observable.
    const QMetaObject *meta = m_widget->metaObject();
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod signal = meta->method(index);
        if (signal.methodType() == QMetaMethod::Signal && signal.name() != "destroyed")
            QObject::disconnect(m_widget, signal, nullptr, QMetaMethod());
    }
    for (const StandardButtonEntry &entry : button_names_) {
        QPushButton *shown = m_widget->button(static_cast<QDialogButtonBox::StandardButton>(entry.button));
        if (!shown)
            continue;
        auto wrapper = std::make_shared<Button>(shown);
        wrapper->SetText(StandardButtonText(entry).toStdWString());
        m_wrappers.push_back(std::move(wrapper));
    }
}

} // namespace TarnLib
