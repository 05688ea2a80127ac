#pragma once

#include <QObject>
#include <QTimer>

class QDropEvent;
class QKeyEvent;
class QWidget;

namespace TarnLib {

class BaseGUIObject;
class Dialog;

// The event filter on every widget of a form-built dialog: turns Qt events into library events
// for the controls' event procedures, runs queued signal calls, shows tooltips and context
// menus, keeps close requests under the dialog's FilterDone and guards Return, Enter and Space
// for a moment after the dialog lost activation.
class EventHelper : public QObject
{
    Q_OBJECT

public:
    explicit EventHelper(Dialog *owner);
    ~EventHelper() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The dialog is going away; from now on the filter lets every event pass.
    void DetachOwner() { m_owner = nullptr; }

private:
    BaseGUIObject *targetOf(QObject *watched, QWidget *dialogWidget) const;
    BaseGUIObject *dropTargetOf(QObject *watched, BaseGUIObject *target) const;
    bool dispatch(QObject *watched, QEvent *event, BaseGUIObject *target, QWidget *dialogWidget);
    bool handleMouse(QEvent *event, BaseGUIObject *target);
    bool handleWheel(QEvent *event, BaseGUIObject *target);
    bool handleKey(QKeyEvent *event, BaseGUIObject *target);
    bool handleClose(QEvent *event, BaseGUIObject *target);
    bool handleDeactivate(BaseGUIObject *target);
    bool handleDrag(QObject *watched, QEvent *event, BaseGUIObject *target);
    bool handleDrop(QObject *watched, QDropEvent *event, BaseGUIObject *target);
    bool handleContextMenu(BaseGUIObject *target);
    bool handleInputMethod(QEvent *event, BaseGUIObject *target);
    bool handleToolTip(QEvent *event, BaseGUIObject *target);
    bool handleLeave(BaseGUIObject *target);

    Dialog *m_owner;
    bool m_deactivated = false;
    QTimer m_keyGuard;
    bool m_autoRepeat = false;
};

} // namespace TarnLib
