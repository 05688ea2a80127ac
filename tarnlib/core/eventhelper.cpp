/*
 * eventFilter maps each watched object to a library control (the dialog itself, a control found by
 * object name, or the dialog-level control around a scroll-area viewport), and dispatch then picks
 * a handler by Qt event type. Most handlers build a library event and pass it to the control's
 * event procedure through callProcedure. The procedure's boolean result becomes the filter's
 * answer, and true stops Qt from delivering the event to the widget. handleKey, handleDeactivate
 * and the m_keyGuard timer share m_deactivated and m_autoRepeat, so a deactivation must come
 * before the guarded key presses it suppresses.
 */
#include "eventhelper.h"

#include "baseguiobject.h"
#include "baseimplqt.h"
#include "boundhandlerwrapper.h"
#include "contextmenu.h"
#include "dialog.h"
#include "event.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimerEvent>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <vector>

namespace TarnLib {

namespace {

// Qt's object name for a scroll area's viewport widget; targetOf resolves widgets with this name
// to a control further up.
const char viewportName[] = "qt_scrollarea_viewport";
// The native key of the key events that stand for committed input-method text.
constexpr int inputMethodNativeKey = 0x01ffffff;

// Returns false when there is no target or no procedure, so the Qt event goes on to the widget;
// otherwise the procedure's result becomes the filter's result.
bool callProcedure(BaseGUIObject *target, Event &event)
{
    if (!target || !target->EventProcedure())
        return false;
    // A copy: the procedure may replace itself while it runs.
    const BaseGUIObject::EventProcedureType procedure = target->EventProcedure();
    return procedure(target, &event);
}

// Null when the control has no implementation, or has one that is not a BaseImplQt.
std::shared_ptr<BaseImplQt> implOf(BaseGUIObject *control)
{
    return std::dynamic_pointer_cast<BaseImplQt>(control->GetBaseImpl());
}

// Disabled buttons get no mouse input.
bool isDisabledButton(BaseGUIObject *target)
{
    if (target->GetControlType() != ControlButton)
        return false;
    QWidget *widget = target->GetPlatformWindow();
    return widget && !widget->isEnabled();
}

// Rounds each coordinate to the nearest integer; for example, (10.5, 3.4) becomes (11, 3).
Point roundedPoint(const QPointF &point)
{
    return Point(qRound(point.x()), qRound(point.y()));
}

// These are the keys that handleKey holds back for a moment after the dialog loses activation.
bool isGuardedKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// Tab, escape and pause always go on to the parent widgets without the procedure.
bool passesThrough(const KeyEvent &event)
{
    const Event::Key key = event.GetKey();
    if (key == Event::KeyTab || key == Event::KeyEscape || key == Event::KeyPause)
        return true;
    if (event.GetType() == Event::ShortcutOverride)
        return true;
    // A release of an ordinary key goes on too, so only releases of special keys reach the
    // procedure.
    return event.GetType() == Event::KeyRelease && !event.IsSpecialKey();
}

Event::Modifier libraryModifiers(Qt::KeyboardModifiers modifiers)
{
    // Only the Shift, Control and Alt bits survive, and they keep Qt's bit values inside the
    // library's type; Meta, keypad and other flags are dropped.
    const Qt::KeyboardModifiers kept = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return static_cast<Event::Modifier>(static_cast<unsigned int>(kept));
}

} // namespace

EventHelper::EventHelper(Dialog *owner)
    : m_owner(owner)
{ }

EventHelper::~EventHelper() = default;

bool EventHelper::eventFilter(QObject *watched, QEvent *event)
{
    // With no owner or no dialog window, nothing can be mapped, so the event goes on unchanged.
    if (!watched || !m_owner)
        return false;
    QWidget *dialogWidget = m_owner->GetPlatformWindow();
    if (!dialogWidget)
        return false;
    return dispatch(watched, event, targetOf(watched, dialogWidget), dialogWidget);
}

// Lookup order is the dialog's own widget, then a control whose name equals the object name, then
// a scroll-area viewport inside the dialog. Anything else has no target, and most handlers then
// let the event pass.
BaseGUIObject *EventHelper::targetOf(QObject *watched, QWidget *dialogWidget) const
{
    if (watched == dialogWidget)
        return m_owner;
    const QString name = watched->objectName();
    if (BaseGUIObject *control = m_owner->GetElementByName(name.toStdWString()).get())
        return control;
    QWidget *widget = qobject_cast<QWidget *>(watched);
    // The isAncestorOf check guarantees that the upward walk below reaches the dialog widget.
    if (name != QLatin1String(viewportName) || !widget || !dialogWidget->isAncestorOf(widget))
        return nullptr;
    // A viewport stands for the control that holds it, directly on the dialog.
    QObject *ancestor = watched;
    // The walk stops at the dialog widget's child on this chain, so a viewport nested inside a
    // container resolves to that outermost container's name.
    while (ancestor && ancestor->parent() != dialogWidget)
        ancestor = ancestor->parent();
    if (!ancestor)
        return nullptr;
    return m_owner->GetElementByName(ancestor->objectName().toStdWString()).get();
}

// Drops on a table's or text edit's inner widgets go to the control holding them.
BaseGUIObject *EventHelper::dropTargetOf(QObject *watched, BaseGUIObject *target) const
{
    if (target)
        return target;
    // Only the direct parent is tried, and only when it is a QTableWidget or a QTextEdit.
    QObject *parent = watched->parent();
    if (!qobject_cast<QTableWidget *>(parent) && !qobject_cast<QTextEdit *>(parent))
        return nullptr;
    return m_owner->GetElementByName(parent->objectName().toStdWString()).get();
}

bool EventHelper::dispatch(QObject *watched, QEvent *event, BaseGUIObject *target, QWidget *dialogWidget)
{
    // The switch is on int because BoundHandlerWrapper::EventType is a custom number outside
    // QEvent::Type. In every case, true means the event is consumed and the widget never sees it.
    switch (static_cast<int>(event->type())) {
    case QEvent::Timer: {
        TimerEvent timer(static_cast<QTimerEvent *>(event)->timerId());
        return callProcedure(target, timer);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
        return handleMouse(event, target);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key event on an unmapped object passes on.
        return target && handleKey(static_cast<QKeyEvent *>(event), target);
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The library event type is taken from Qt's type number as it stands, here and in
        // handleMouse.
        FocusEvent focus(static_cast<Event::Type>(event->type()));
        return callProcedure(target, focus);
    }
    case QEvent::Leave:
        return handleLeave(target);
    case QEvent::Paint: {
        PaintEvent paint;
        return callProcedure(target, paint);
    }
    case QEvent::Move: {
        MovingEvent moving;
        return callProcedure(target, moving);
    }
    case QEvent::Resize: {
        const auto *resize = static_cast<QResizeEvent *>(event);
        ResizeEvent libraryResize(Size(resize->oldSize()), Size(resize->size()));
        return callProcedure(target, libraryResize);
    }
    case QEvent::Show: {
        ShowEvent show;
        return callProcedure(target, show);
    }
    case QEvent::Hide: {
        HideEvent hide;
        return callProcedure(target, hide);
    }
    case QEvent::Close:
        return handleClose(event, target);
    case QEvent::WindowActivate: {
        WindowActivateEvent activate;
        return callProcedure(target, activate);
    }
    case QEvent::WindowDeactivate:
        return handleDeactivate(target);
    case QEvent::Wheel:
        return handleWheel(event, target);
    case QEvent::ApplicationPaletteChange: {
        ApplicationPaletteChangeEvent paletteChange;
        callProcedure(target, paletteChange);
        // The procedure only hears about the palette change; returning false lets the widgets
        // still apply it.
        return false;
    }
    case QEvent::ShortcutOverride:
        if (!target)
            return false;
        WriteToLog(target->GetName() + L" -> Shortcut event");
        return handleKey(static_cast<QKeyEvent *>(event), target);
    case QEvent::DragEnter:
    case QEvent::DragMove:
        return handleDrag(watched, event, target);
    case QEvent::DragLeave:
        // A drag leave is always accepted and consumed, whether or not any control takes drops.
        event->accept();
        return true;
    case QEvent::Drop:
        return handleDrop(watched, static_cast<QDropEvent *>(event), target);
    case QEvent::LayoutRequest:
        // Resizing waits until the dialog is shown, and the layout request is still passed on to
        // Qt.
        if (dialogWidget->isVisible())
            m_owner->ResizeDialogAccordingScreen(target);
        return false;
    case QEvent::ContextMenu:
        return handleContextMenu(target);
    case QEvent::InputMethod:
        return handleInputMethod(event, target);
    case QEvent::ToolTip:
        return handleToolTip(event, target);
    case BoundHandlerWrapper::EventType:
        // Another component's event of the same number is no queued call.
        if (const auto *call = dynamic_cast<BoundHandlerWrapper *>(event))
            call->Run();
        // The event is passed on even after the queued call has run.
        return false;
    default:
        return false;
    }
}

bool EventHelper::handleMouse(QEvent *event, BaseGUIObject *target)
{
    // Disabled buttons and unmapped objects leave mouse events to Qt.
    if (!target || isDisabledButton(target))
        return false;
    const auto type = static_cast<Event::Type>(event->type());
    if (event->type() == QEvent::HoverEnter) {
        // A hover carries no buttons of its own: take the buttons held now.
        const auto *hover = static_cast<QHoverEvent *>(event);
        MouseEvent mouse(type, roundedPoint(hover->posF()),
                         static_cast<unsigned int>(QGuiApplication::mouseButtons()),
                         static_cast<unsigned int>(hover->modifiers()));
        return callProcedure(target, mouse);
    }
    const auto *qtMouse = static_cast<QMouseEvent *>(event);
    // The position is relative to the widget, and buttons and modifiers are passed as Qt's raw bit
    // sets.
    MouseEvent mouse(type, roundedPoint(qtMouse->localPos()), static_cast<unsigned int>(qtMouse->buttons()),
                     static_cast<unsigned int>(qtMouse->modifiers()));
    return callProcedure(target, mouse);
}

bool EventHelper::handleWheel(QEvent *event, BaseGUIObject *target)
{
    if (!target || isDisabledButton(target))
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint angle = wheel->angleDelta();
    // Vertical scrolling wins, and horizontal is used only when there is none; for example, angle
    // (0, 120) gives 120 and (-120, 0) gives -120. The delta is narrowed to short, and the
    // position is global, unlike in mouse events.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    MouseWheelEvent libraryWheel(static_cast<short>(delta), roundedPoint(wheel->globalPosition()),
                                 static_cast<unsigned int>(wheel->buttons()),
                                 static_cast<unsigned int>(wheel->modifiers()));
    return callProcedure(target, libraryWheel);
}

bool EventHelper::handleKey(QKeyEvent *event, BaseGUIObject *target)
{
    const QEvent::Type type = event->type();
    // Any key release ends the deactivated state set by handleDeactivate.
    if (type == QEvent::KeyRelease)
        m_deactivated = false;
    // After handleDeactivate starts m_keyGuard, a fresh Return, Enter or Space press is swallowed
    // until the timer runs out. An auto-repeated one is swallowed while m_deactivated holds, that
    // is, until the next key release.
    if (type != QEvent::KeyRelease && isGuardedKey(event->key())) {
        if (event->isAutoRepeat()) {
            m_autoRepeat = true;
            if (m_deactivated)
                return true;
        } else {
            m_autoRepeat = false;
            if (m_keyGuard.isActive())
                return true;
        }
    }
    // Without a procedure, Qt gets the key as it is and nothing is logged.
    if (!target->EventProcedure())
        return false;
    KeyEvent key(static_cast<Event::Type>(type), static_cast<Event::Key>(SysKeyToTarnKey(event->key())),
                 libraryModifiers(event->modifiers()), event->text().toStdWString(), event->key());
    // Keys that pass through are marked ignored so they can travel on to parent widgets, while Tab
    // keeps its accepted state. Returning false still lets the widget itself see the key.
    if (passesThrough(key)) {
        WriteToLog(L"Event processed and propagated to parent");
        if (key.GetKey() != Event::KeyTab)
            event->ignore();
        return false;
    }
    // A true result consumes the key for this widget and leaves it marked ignored.
    if (callProcedure(target, key)) {
        WriteToLog(L"Event NOT processed and propagated to parent");
        event->ignore();
        return true;
    }
    WriteToLog(L"Event processed and NOT propagated to parent");
    // Otherwise the key is marked accepted and still delivered to the widget.
    event->accept();
    return false;
}

bool EventHelper::handleClose(QEvent *event, BaseGUIObject *target)
{
    // Only the dialog's own close is filtered; close events of other controls pass.
    if (!target || target->GetControlType() != ControlDialog)
        return false;
    // A FilterDone(0) result of -1 vetoes the close, so the event is ignored and consumed; any
    // other result lets the window close.
    if (m_owner->FilterDone(0) != -1)
        return false;
    event->ignore();
    return true;
}

bool EventHelper::handleDeactivate(BaseGUIObject *target)
{
    // During auto-repeat no timer is started, and handleKey's repeat check relies on m_deactivated
    // alone. The guard lasts for the platform's keyboard input interval.
    if (!m_autoRepeat) {
        m_keyGuard.setSingleShot(true);
        m_keyGuard.start(QApplication::keyboardInputInterval());
    }
    m_deactivated = true;
    WindowDeactivateEvent deactivate;
    return callProcedure(target, deactivate);
}

bool EventHelper::handleDrag(QObject *watched, QEvent *event, BaseGUIObject *target)
{
    BaseGUIObject *dropTarget = dropTargetOf(watched, target);
    if (!dropTarget || !dropTarget->IsAcceptDrops())
        return false;
    // Qt delivers further drag moves and the drop only after the drag enter is accepted, and
    // acceptProposedAction keeps the source's suggested action.
    if (event->type() == QEvent::DragEnter)
        static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
    else
        event->accept();
    return true;
}

bool EventHelper::handleDrop(QObject *watched, QDropEvent *event, BaseGUIObject *target)
{
    BaseGUIObject *dropTarget = dropTargetOf(watched, target);
    if (!dropTarget || !dropTarget->EventProcedure() || !dropTarget->IsAcceptDrops())
        return false;
    std::vector<std::wstring> paths;
    const QMimeData *data = event->mimeData();
    // Drops without URLs still reach the procedure, with an empty list.
    if (data && data->hasUrls()) {
        for (const QUrl &url : data->urls())
            paths.push_back(url.path(QUrl::FullyDecoded).toStdWString());
    }
    DropFilesEvent drop(roundedPoint(event->posF()), std::move(paths));
    return callProcedure(dropTarget, drop);
}

bool EventHelper::handleContextMenu(BaseGUIObject *target)
{
    if (!target)
        return false;
    ContextMenuEvent contextMenu;
    // A true result consumes the event, and no menu is shown.
    if (callProcedure(target, contextMenu))
        return true;
    // The procedure may have released the dialog and with it the target.
    if (!m_owner)
        return false;
    // Edits and tree views run menus of their own.
    const int type = target->GetControlType();
    if (type == ControlEdit || type == ControlTreeView)
        return false;
    // The library's menu is shown, and the event still passes on.
    if (const std::shared_ptr<ContextMenu> menu = target->GetContextMenu())
        menu->Show(true);
    return false;
}

bool EventHelper::handleInputMethod(QEvent *event, BaseGUIObject *target)
{
    if (!target || !target->EventProcedure())
        return false;
    const std::shared_ptr<BaseImplQt> impl = implOf(target);
    // Text that the implementation sets itself is not reported as typing.
    if (impl && impl->IsInternalChange())
        return false;
    const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
    bool handled = false;
    // Each UTF-16 unit becomes one key press, so a character outside the Basic Multilingual Plane
    // arrives as two events carrying its surrogates.
    for (const QChar unit : commit) {
        // A procedure may detach the owner partway through the string, and the rest of the text is
        // then dropped.
        if (!m_owner)
            break;
        KeyEvent key(Event::KeyPress, Event::KeyNone, Event::NoModifier, std::wstring(1, unit.unicode()),
                     inputMethodNativeKey);
        // The call comes first, so every unit reaches the procedure even after an earlier one was
        // handled; the result is whether any unit was handled.
        handled = callProcedure(target, key) || handled;
    }
    return handled;
}

bool EventHelper::handleToolTip(QEvent *event, BaseGUIObject *target)
{
    if (!target)
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    const std::shared_ptr<BaseImplQt> impl = implOf(target);
    if (!impl)
        return false;
    // Areas are tried in list order against the widget-relative position, and the first one
    // containing it wins.
    for (const ToolTip &tip : impl->ToolTips()) {
        if (tip.area.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), tip.text, nullptr);
            return true;
        }
    }
    // When the implementation shows nothing, an empty text hides any visible tooltip. The event is
    // consumed either way, so Qt's own tooltip never appears for controls with a BaseImplQt.
    if (!impl->ShowTooltip(Point(help->globalPos())))
        QToolTip::showText(QPoint(0, 0), QString());
    return true;
}

bool EventHelper::handleLeave(BaseGUIObject *target)
{
    if (!target)
        return false;
    const std::shared_ptr<BaseImplQt> impl = implOf(target);
    // Leave events reach the procedure only when GetMouseLeaveTraction is set on the
    // implementation.
    if (!impl || !impl->GetMouseLeaveTraction())
        return false;
    MouseLeaveEvent leave;
    return callProcedure(target, leave);
}

} // namespace TarnLib
