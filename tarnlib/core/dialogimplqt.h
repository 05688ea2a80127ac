#pragma once

#include "baseimplqt.h"
#include "dialog.h"

#include <QCursor>
#include <QDialog>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <unordered_map>

namespace TarnLib {

class EventHelper;

// The Qt side of a form-built dialog: its dialog widget, the controls of the form by object
// name and the event filter on every widget of the form.
class Dialog::impl : public QObject, public BaseImplQt
{
    Q_OBJECT

public:
    impl(Dialog *owner, Qt::WindowFlags flags, QWidget *parent);
    ~impl() override;

    QWidget *GetPtr() const override;
    Point ScreenToClient(Point point) override;
    Point ClientToScreen(Point point) override;

    // Builds from the container file at path.
    bool CreateFromUI(const std::wstring &path, QWidget *parent);
    // Builds from the form's text.
    bool CreateFromUI(const std::wstring &formText, unsigned long unused, QWidget *parent);
    // Files the control unless the name is taken; the first control of a name wins.
    void AddControl(std::wstring name, std::shared_ptr<BaseGUIObject> control);
    std::shared_ptr<BaseGUIObject> GetElementByName(const std::wstring &name) const;
    bool Close();

    // Null also while the widget is being destroyed.
    QDialog *DialogWidget() const { return qobject_cast<QDialog *>(m_dialog.data()); }
    Qt::WindowFlags WindowFlags() const { return m_flags; }
    // Cuts the dialog widget from the owner that is going away.
    void ReleaseWidget();
    // Deletes the dialog widget of a build that failed.
    void DiscardWidget();

    void SetDefaultButton(Button *button);
    bool HasDefaultButton() const { return m_defaultButton; }
    void SetFocusToCtrl(BaseGUIObject *control);
    std::shared_ptr<BaseGUIObject> GetFocusedControl() const;
    void SetBackgroundColor(int rgb);
    int GetBackgroundColor() const;
    void SetCursorType(CursorTypes type);
    bool LoadCustomCursor(const std::wstring &file, int hotX, int hotY);
    bool LoadCustomCursor(const unsigned char *data, int length, int hotX, int hotY, ImageTypes type);
    void SetWindowsToStayOnTop();
    void applicationStateChanged(Qt::ApplicationState state);
    void DisconnectApp();
    void SetWindowTitle(const std::wstring &title);

private:
    void applyWindowFlags();
    void prepareDescendants(const QByteArray &form);
    void prepareControlWidget(QWidget *widget, const std::shared_ptr<BaseGUIObject> &control,
                              const QByteArray &form);

    bool m_defaultButton = true;
    // Kept as a QWidget: a dialog being destroyed may still be asked for its widget.
    QPointer<QWidget> m_dialog;
    std::unordered_map<std::wstring, std::shared_ptr<BaseGUIObject>> m_controls;
    Qt::WindowFlags m_flags;
    bool m_building = true;
    Dialog *m_owner;
    // A child of the dialog widget: a filter that is running when the dialog is released must
    // outlive the current event, as the widget does.
    QPointer<EventHelper> m_eventHelper;
    bool m_stayOnTop = false;
    QCursor m_customCursor;
    QMetaObject::Connection m_appStateConnection;
};

} // namespace TarnLib
