/*
 * Links a ButtonBoxQt widget to library buttons: CreateWrapperButtons wraps each standard button
 * that the box shows in a Button that does not own it, and GetButton finds a wrapper by comparing
 * widget pointers.
 */
#include "buttonboximpl.h"

#include "button.h"
#include "buttonboxqt.h"
#include "buttonimpl.h"

#include <QMetaMethod>
#include <QPushButton>

namespace TarnLib {

void ButtonBox::impl::SetOrientation(bool vertical)
{
    if (ButtonBoxQt *w = widget())
        w->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
}

std::shared_ptr<Button> ButtonBox::impl::GetButton(StandardButton button)
{
    validWidget();
    const QPushButton *shown = widget()->button(static_cast<QDialogButtonBox::StandardButton>(button));
    if (!shown)
        return nullptr;
    for (const std::shared_ptr<Button> &wrapper : m_wrappers) {
        if (wrapper->Impl()->GetPtr() == shown)
            return wrapper;
    }
    // Also reached when the box shows the button but no wrapper was made for it, as before
    // CreateWrapperButtons runs.
    return nullptr;
}

void ButtonBox::impl::CreateWrapperButtons(QWidget *)
{
    ButtonBoxQt *box = widget();
    if (!box)
        return;
    // The wrappers' clicked signals replace the form's connections from the box; the box's
    // destruction stays observable.
    const QMetaObject *meta = box->metaObject();
    // Every signal except destroyed loses all its connections, whatever their receivers.
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod signal = meta->method(index);
        if (signal.methodType() == QMetaMethod::Signal && signal.name() != "destroyed")
            QObject::disconnect(box, signal, nullptr, QMetaMethod());
    }
    for (const StandardButtonEntry &entry : button_names_) {
        QPushButton *shown = box->button(static_cast<QDialogButtonBox::StandardButton>(entry.button));
        if (!shown)
            continue;
        auto wrapper = std::make_shared<Button>(shown);
        // The wrapper's text becomes the translated standard text, which the box later matches to
        // route style sheets.
        wrapper->SetText(StandardButtonText(entry).toStdWString());
        m_wrappers.push_back(std::move(wrapper));
    }
}

} // namespace TarnLib
