/*
 * Owns the Qt dialog widget behind a Dialog. A DialogQt is made at construction and replaced by
 * the QDialog that the form loader builds. After a successful load, every descendant widget gets
 * mouse tracking and the event helper's filter. Widgets whose object name matches a control
 * registered through AddControl are tied to that control. ReleaseWidget and DiscardWidget end the
 * widget's life, the first deferred and the second at once.
 */
#include "dialogimplqt.h"

#include "button.h"
#include "buttonboximpl.h"
#include "dialogqt.h"
#include "encrypter.h"
#include "eventhelper.h"
#include "languagefile.h"
#include "tarnlibconfig.h"
#include "tarnlibutils.h"
#include "zxquiloader.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

namespace TarnLib {

namespace {

// The library's own mark for window flags to be taken unchanged.
constexpr unsigned int flagsAsGiven = 0x80;

// Flags carrying the library's mark keep everything else as given; other flags lose the maximize
// button and get a customised, fixed-size frame. In both cases, flags without a title hint become
// frameless.
Qt::WindowFlags builtWindowFlags(Qt::WindowFlags flags)
{
    const Qt::WindowFlags asGiven(flagsAsGiven);
    if (flags & asGiven) {
        flags &= ~asGiven;
    } else {
        flags &= ~Qt::WindowMaximizeButtonHint;
        flags |= Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    }
    if (!flags.testFlag(Qt::WindowTitleHint))
        flags |= Qt::FramelessWindowHint;
    return flags;
}

void pushCursor(CursorTypes type)
{
    // Override cursors stack application-wide: each call pushes one, and each
    // restoreOverrideCursor pops one.
    QGuiApplication::setOverrideCursor(QCursor(TarnLibUtils::GetPlattformCursorType(type)));
}

} // namespace

Dialog::impl::impl(Dialog *owner, Qt::WindowFlags flags, QWidget *parent)
    : m_dialog(new DialogQt(owner, parent))
    , m_flags(flags)
    , m_owner(owner)
    , m_eventHelper(new EventHelper(owner))
{
    // The helper becomes a child of the first dialog widget, so Qt deletes it with that widget.
    m_eventHelper->setParent(m_dialog);
}

Dialog::impl::~impl() = default;

QWidget *Dialog::impl::GetPtr() const
{
    return m_dialog.data();
}

Point Dialog::impl::ScreenToClient(Point point)
{
    return Point(validWidget()->mapFromGlobal(point.ToQPoint()));
}

Point Dialog::impl::ClientToScreen(Point point)
{
    return Point(validWidget()->mapToGlobal(point.ToQPoint()));
}

bool Dialog::impl::CreateFromUI(const std::wstring &path, QWidget *parent)
{
    // The file is read and decrypted, then built like form text; the length argument is not used.
    return CreateFromUI(Encrypter::ReadAndDecryptFile(path), 0, parent);
}

bool Dialog::impl::CreateFromUI(const std::wstring &formText, unsigned long, QWidget *parent)
{
    if (formText.empty())
        return false;
    QByteArray form = QString::fromStdWString(formText).toUtf8();
    // Qt's form reader recurses once per element: a hostile form would overflow the stack.
    if (!LanguageXml::NestingWithin(std::string_view(form.constData(), static_cast<size_t>(form.size())),
                                    LanguageXml::kLargestNesting))
        return false;
    QBuffer buffer(&form);
    std::unique_ptr<ZxQUiLoader> loader = ZxQUiLoader::WithoutPlugins(this);
    QWidget *top = loader->load(&buffer, parent);
    // The loader may build a top widget of any class; only a QDialog is accepted.
    auto *loaded = qobject_cast<QDialog *>(top);
    if (!loaded) {
        // A top element that is no dialog leaves nothing behind.
        if (top && top != m_dialog)
            delete top;
        return false;
    }
    m_dialog = loaded;
    if (m_owner) {
        Dialog *owner = m_owner;
        QObject::connect(loaded, &QObject::destroyed, [owner] { owner->WidgetDestroyed(owner); });
        m_owner->SetTopLevelDlg(loaded);
    }
    if (GetLayoutRTL())
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    applyWindowFlags();
    // Closing the dialog deletes its widget tree, which emits destroyed for the dialog and for its
    // controls' widgets.
    loaded->setAttribute(Qt::WA_DeleteOnClose, true);
    loaded->installEventFilter(m_eventHelper.data());
    prepareDescendants(form);
    // Close acts only while m_building is false, and sets it, so a repeated or nested Close
    // returns true without closing again.
    m_building = false;
    return true;
}

void Dialog::impl::applyWindowFlags()
{
    m_flags = builtWindowFlags(m_flags);
    m_dialog->setWindowFlags(m_flags);
}

void Dialog::impl::prepareDescendants(const QByteArray &form)
{
    const QList<QWidget *> descendants = m_dialog->findChildren<QWidget *>();
    for (QWidget *widget : descendants) {
        widget->setAttribute(Qt::WA_MouseTracking, true);
        widget->installEventFilter(m_eventHelper.data());
        const std::shared_ptr<BaseGUIObject> control = GetElementByName(widget->objectName().toStdWString());
        if (!control)
            continue;
        prepareControlWidget(widget, control, form);
        if (!qobject_cast<QDialogButtonBox *>(widget))
            continue;
        // Only button boxes whose control implementation is a ButtonBox::impl get wrapper buttons,
        // made against the dialog widget.
        if (const auto box = std::dynamic_pointer_cast<ButtonBox::impl>(control->GetBaseImpl()))
            box->CreateWrapperButtons(m_dialog);
    }
}

void Dialog::impl::prepareControlWidget(QWidget *widget, const std::shared_ptr<BaseGUIObject> &control,
                                        const QByteArray &form)
{
    if (control->GetControlType() == ControlLine) {
        // The orientation is read back from the form text and mapped to a vertical or horizontal
        // line. Any other value, or a widget that is not a QFrame, keeps the shape it was loaded
        // with.
        const QString orientation = GetControlEnumProp(form, widget->objectName(), QStringLiteral("orientation"));
        if (auto *frame = qobject_cast<QFrame *>(widget)) {
            if (orientation == QLatin1String("Qt::Vertical"))
                frame->setFrameShape(QFrame::VLine);
            else if (orientation == QLatin1String("Qt::Horizontal"))
                frame->setFrameShape(QFrame::HLine);
        }
    }
    // The connection keeps the control alive as long as its widget.
    QObject::connect(widget, &QObject::destroyed, [control] { control->WidgetDestroyed(control.get()); });
}

void Dialog::impl::AddControl(std::wstring name, std::shared_ptr<BaseGUIObject> control)
{
    // emplace keeps the first control filed under a name; a later one with the same name is
    // dropped.
    m_controls.emplace(std::move(name), std::move(control));
}

std::shared_ptr<BaseGUIObject> Dialog::impl::GetElementByName(const std::wstring &name) const
{
    const auto found = m_controls.find(name);
    return found == m_controls.end() ? nullptr : found->second;
}

bool Dialog::impl::Close()
{
    if (m_building)
        return true;
    m_building = true;
    return m_dialog && m_dialog->close();
}

void Dialog::impl::ReleaseWidget()
{
    DisconnectApp();
    // The owner's event procedures must not run while it is being destroyed.
    if (m_eventHelper)
        m_eventHelper->DetachOwner();
    if (!m_dialog)
        return;
    // Cutting every signal of the widget also cuts the destroyed connection to the owner made in
    // CreateFromUI.
    m_dialog->disconnect();
    if (auto *widget = qobject_cast<DialogQt *>(m_dialog.data()))
        widget->DetachOwner();
    // Nobody else owns a dialog widget without a parent. The release may come from a handler
    // that one of its widgets is running: the tree goes when the current event is done.
    if (!m_dialog->parent()) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
}

void Dialog::impl::DiscardWidget()
{
    // Deletes at once, unlike ReleaseWidget; the Dialog constructor calls it when the form did not
    // build.
    delete m_dialog.data();
}

void Dialog::impl::SetDefaultButton(Button *button)
{
    if (button) {
        // Only a QPushButton widget is made default, and other buttons keep their default state.
        // m_defaultButton is set either way.
        if (auto *push = qobject_cast<QPushButton *>(button->GetBaseImpl()->GetPtr()))
            push->setDefault(true);
        m_defaultButton = true;
        return;
    }
    m_defaultButton = false;
    if (!m_dialog)
        return;
    // With no button given, every push button loses both auto-default and default.
    for (QPushButton *push : m_dialog->findChildren<QPushButton *>()) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
}

void Dialog::impl::SetFocusToCtrl(BaseGUIObject *control)
{
    if (!control)
        return;
    if (QWidget *widget = control->GetPlatformWindow())
        widget->setFocus(Qt::OtherFocusReason);
}

std::shared_ptr<BaseGUIObject> Dialog::impl::GetFocusedControl() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    // The focused widget is matched only by object name against this dialog's controls, so focus
    // in another window can still match a control that has the same name.
    return GetElementByName(focus->objectName().toStdWString());
}

void Dialog::impl::SetBackgroundColor(int rgb)
{
    QWidget *w = validWidget();
    QPalette palette = w->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(static_cast<QRgb>(rgb))));
    // Without auto-fill, the Window brush is not painted for this widget.
    w->setAutoFillBackground(true);
    w->setPalette(palette);
}

int Dialog::impl::GetBackgroundColor() const
{
    // rgba includes an alpha of 0xFF for an opaque colour, so white comes back as 0xFFFFFFFF,
    // which is -1 as an int.
    return static_cast<int>(validWidget()->palette().brush(QPalette::Current, QPalette::Window).color().rgba());
}

void Dialog::impl::SetCursorType(CursorTypes type)
{
    // CursorNone shows the custom cursor when one has been loaded, and the platform shape for
    // CursorNone otherwise.
    if (type == CursorNone) {
        if (!m_customCursor.pixmap().isNull())
            QGuiApplication::setOverrideCursor(m_customCursor);
        else
            pushCursor(CursorNone);
        return;
    }
    if (type == CursorDefault) {
        // 15 has no shape of its own: the arrow.
        if (validWidget()->cursor().shape() != Qt::ArrowCursor)
            pushCursor(static_cast<CursorTypes>(15));
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    pushCursor(type);
}

bool Dialog::impl::LoadCustomCursor(const std::wstring &file, int hotX, int hotY)
{
    const QPixmap pixmap(QString::fromStdWString(file));
    if (pixmap.isNull())
        return false;
    // The cursor is only stored; it shows at the next SetCursorType(CursorNone). A failed load
    // keeps the previous custom cursor.
    m_customCursor = QCursor(pixmap, hotX, hotY);
    return true;
}

bool Dialog::impl::LoadCustomCursor(const unsigned char *data, int length, int hotX, int hotY, ImageTypes type)
{
    if (!data || length <= 0 || type != ImageTypePng)
        return false;
    QImage image;
    if (!image.loadFromData(data, length, "PNG"))
        return false;
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (pixmap.isNull())
        return false;
    m_customCursor = QCursor(pixmap, hotX, hotY);
    return true;
}

void Dialog::impl::SetWindowsToStayOnTop()
{
    QWidget *w = validWidget();
    w->setWindowFlags(w->windowFlags() | Qt::WindowStaysOnTopHint);
    // The application-state connection is made only once and is cut by DisconnectApp.
    if (!m_appStateConnection)
        m_appStateConnection = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                                &Dialog::impl::applicationStateChanged);
}

void Dialog::impl::applicationStateChanged(Qt::ApplicationState state)
{
    if (!m_dialog || !m_dialog->isVisible())
        return;
    // m_stayOnTop remembers the wish while the hint is off. When the application goes inactive the
    // hint is cleared; when it becomes active again, m_stayOnTop is found set and the hint is
    // restored.
    if (!m_dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !m_stayOnTop)
        return;
    m_stayOnTop = true;
    Qt::WindowFlags flags = m_dialog->windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (state == Qt::ApplicationActive)
        flags |= Qt::WindowStaysOnTopHint;
    m_dialog->setWindowFlags(flags);
    // Qt hides a window whose flags change.
    Show(true, true);
}

void Dialog::impl::DisconnectApp()
{
    QObject::disconnect(m_appStateConnection);
    // Reset so that a later SetWindowsToStayOnTop connects again.
    m_appStateConnection = QMetaObject::Connection();
}

void Dialog::impl::SetWindowTitle(const std::wstring &title)
{
    validWidget()->setWindowTitle(QString::fromStdWString(title));
}

} // namespace TarnLib
