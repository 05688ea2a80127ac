/*
 * Qt dialog widget that hands closing, resizing and showing to its owning Dialog, which can change
 * or veto a result through FilterDone until DetachOwner clears the owner.
 */
#include "dialogqt.h"

#include "dialog.h"
#include "dialogimplqt.h"

#include <QKeyEvent>

namespace TarnLib {

DialogQt::DialogQt(Dialog *owner, QWidget *parent)
    : QDialog(parent)
    , m_owner(owner)
{ }

DialogQt::~DialogQt() = default;

void DialogQt::done(int result)
{
    if (m_owner)
        result = m_owner->FilterDone(result);
    // A -1 from FilterDone keeps the dialog open.
    if (result == -1)
        return;
    QDialog::done(result);
}

void DialogQt::accept()
{
    done(Accepted);
}

void DialogQt::reject()
{
    QWidget *top = window();
    // A top-level dialog closes with Rejected straight through QDialog::done, skipping FilterDone;
    // an embedded one closes only if its window is a DialogQt.
    if (!top || top == this) {
        QDialog::done(Rejected);
        return;
    }
    // Embedded in another form-built dialog: that one decides.
    if (auto *outer = qobject_cast<DialogQt *>(top))
        outer->reject();
}

void DialogQt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape closes through done, and so through FilterDone, only when a close button is shown;
    // otherwise accepting the event keeps QDialog's own Escape handling from running.
    if (windowFlags().testFlag(Qt::WindowCloseButtonHint))
        done(Rejected);
    else
        event->accept();
}

void DialogQt::resizeEvent(QResizeEvent *event)
{
    if (m_owner)
        m_owner->Resized();
    QDialog::resizeEvent(event);
}

void DialogQt::showEvent(QShowEvent *event)
{
    if (m_owner) {
        const auto impl = std::dynamic_pointer_cast<Dialog::impl>(m_owner->GetBaseImpl());
        if (impl && !impl->HasDefaultButton())
            impl->SetDefaultButton(nullptr);
    }
    QDialog::showEvent(event);
}

} // namespace TarnLib
