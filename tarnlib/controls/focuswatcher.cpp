/*
 * Turns the watched object's focus-in and focus-out events into focusChanged(true) and
 * focusChanged(false); the base filter returns false, so every event still reaches the object.
 */
#include "focuswatcher.h"

#include <QEvent>

namespace TarnLib {

FocusWatcher::FocusWatcher(QObject *watched)
    : QObject(watched)
{
    if (watched)
        watched->installEventFilter(this);
}

bool FocusWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        Q_EMIT focusChanged(true);
    else if (event->type() == QEvent::FocusOut)
        Q_EMIT focusChanged(false);
    return QObject::eventFilter(watched, event);
}

} // namespace TarnLib
