/*
 * Tests the Dialog class against forms written to a temporary folder. It covers building controls
 * from the form, window flags from the style, translation, the ways a dialog can end, embedding in
 * hosts and placeholders, and release while Qt events are still running. TestDialog records every
 * result passed to FilterDone, can refuse an end by returning -1, and counts InitializeControls
 * calls. processDeferredDeletes flushes widgets that Qt deletes later, and exceptionText turns a
 * TarnUIException into its message so the tests can compare text.
 */
#include "button.h"
#include "buttonbox.h"
#include "boundhandlerwrapper.h"
#include "checkbox.h"
#include "dialog.h"
#include "dialogimplqt.h"
#include "dialogqt.h"
#include "edit.h"
#include "event.h"
#include "line.h"
#include "formfiles.h"
#include "tarnuiexception.h"
#include "zxquiloader.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using formfiles::DialogForm;
using formfiles::Item;
using formfiles::TextProperty;
using TarnLib::BaseGUIObject;
using TarnLib::Dialog;
using TarnLib::TarnUIException;

namespace {

// A dialog that records what the library asks of it and can refuse to end.
class TestDialog : public Dialog
{
public:
    explicit TestDialog(const std::wstring &path, QWidget *parent = nullptr, unsigned long style = 0)
        : Dialog(path, parent, style, 0.95)
    { }

    // Every result is logged whether or not it is refused; -1 is how the test refuses an end.
    int FilterDone(int result) override
    {
        filtered.push_back(result);
        return keepOpen ? -1 : result;
    }

    // Counts calls so tests can check that controls are initialized once, when the dialog is shown
    // or embedded.
    bool InitializeControls() override
    {
        ++initialized;
        return true;
    }

    bool keepOpen = false;
    std::vector<int> filtered;
    int initialized = 0;
};

// Runs pending deleteLater requests, which Qt otherwise carries out only when control returns to
// the event loop.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Only TarnUIException is caught; any other exception passes out of the helper.
std::string exceptionText(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TarnUIException &error) {
        return error.what();
    }
    return "no exception";
}

class DialogTest : public ::testing::Test
{
protected:
    std::wstring WriteForm(const std::string &xml, const std::string &name = "form.ui")
    {
        return m_forms.Write(name, xml);
    }

    // A form with a button, an edit, a check box and a frame holding a nested button, used by most
    // tests.
    std::wstring ButtonsForm()
    {
        return WriteForm(DialogForm(Item("QPushButton", "okButton", TextProperty("OK"))
                                    + Item("QLineEdit", "nameEdit") + Item("QCheckBox", "agree")
                                    + Item("QFrame", "frame", "<widget class=\"QPushButton\" name=\"inner\"/>")));
    }

    formfiles::FormFolder m_forms;
};

TEST_F(DialogTest, FormWidgetsBecomeControlsFiledByObjectName)
{
    QWidget parent;
    TestDialog dialog(ButtonsForm(), &parent);

    // The Qt widget, the handle, the platform window and the top-level dialog are one object. It
    // is parented to the given widget but not shown, and it is set to be deleted on close.
    QWidget *widget = dialog.GetWndPtr();
    ASSERT_TRUE(widget);
    EXPECT_TRUE(qobject_cast<TarnLib::DialogQt *>(widget));
    EXPECT_EQ(widget, dialog.GetHandle());
    EXPECT_EQ(widget, dialog.GetPlatformWindow());
    EXPECT_EQ(widget, dialog.GetTopLevelDlg());
    EXPECT_EQ(widget->parentWidget(), &parent);
    EXPECT_EQ(dialog.GetParentWindow(), &parent);
    EXPECT_EQ(dialog.GetControlType(), TarnLib::ControlDialog);
    EXPECT_FALSE(widget->isVisible());
    EXPECT_TRUE(widget->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Form title"));

    const std::shared_ptr<BaseGUIObject> ok = dialog.GetElementByName(L"okButton");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->GetName(), L"okButton");
    EXPECT_EQ(ok->GetControlType(), TarnLib::ControlButton);
    auto *okWidget = qobject_cast<QPushButton *>(ok->GetPlatformWindow());
    ASSERT_TRUE(okWidget);
    EXPECT_EQ(okWidget->objectName(), QStringLiteral("okButton"));
    EXPECT_EQ(okWidget->text(), QStringLiteral("OK"));
    EXPECT_EQ(okWidget->window(), widget);
    // Controls built from the form have mouse tracking turned on.
    EXPECT_TRUE(okWidget->hasMouseTracking());

    // GetControlPtr casts to the requested type and yields null both for a missing name and for a
    // control of another type.
    EXPECT_EQ(dialog.GetControlPtr<TarnLib::Button *>(L"okButton"), ok.get());
    EXPECT_EQ(dialog.GetControlPtr<TarnLib::CheckBox *>(L"okButton"), nullptr);
    EXPECT_NE(dialog.GetControlPtr<TarnLib::CheckBox *>(L"agree"), nullptr);
    EXPECT_EQ(dialog.GetControlPtr<TarnLib::Button *>(L"missing"), nullptr);
    EXPECT_TRUE(dialog.GetElementByName(L"nameEdit"));
    EXPECT_FALSE(dialog.GetElementByName(L"OKBUTTON")) << "names compare exactly";

    // An element of an unknown class is left out with everything inside it.
    EXPECT_FALSE(dialog.GetElementByName(L"frame"));
    EXPECT_FALSE(dialog.GetElementByName(L"inner"));
    EXPECT_EQ(widget->findChild<QWidget *>(QStringLiteral("inner")), nullptr);
}

TEST_F(DialogTest, WindowFlagsFollowTheStyle)
{
    const std::wstring path = ButtonsForm();
    struct Case
    {
        unsigned long style;
        Qt::WindowFlags expected;
    };
    // Style 0 and the default style both give the standard flags. Without a title hint, the
    // maximize hint is dropped and the window becomes frameless. With a title hint, the given
    // Dialog, title and maximize hints are kept.
    const Qt::WindowFlags standard = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint;
    const Case cases[] = {
        {0, standard},
        {static_cast<unsigned long>(Dialog::GetDefaultDialogStyle()), standard},
        {Qt::Dialog | Qt::WindowMaximizeButtonHint,
         Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint},
        {Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | 0x80,
         Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint},
        {Qt::Dialog | 0x80, Qt::Dialog | Qt::FramelessWindowHint},
    };
    // Pins the default style value.
    EXPECT_EQ(Dialog::GetDefaultDialogStyle(), 0x08003003);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        TestDialog dialog(path, nullptr, c.style);
        // The flags are read from the implementation object, so they are the ones the dialog
        // computed, not ones Qt may have adjusted.
        EXPECT_EQ(std::dynamic_pointer_cast<Dialog::impl>(dialog.GetBaseImpl())->WindowFlags(), c.expected);
    }
}

TEST_F(DialogTest, AFormThatDoesNotBuildThrowsAndLeavesNothing)
{
    struct Case
    {
        const char *what;
        std::wstring path;
    };
    // A missing file, a form whose top widget is not a dialog and truncated XML all raise the same
    // message, and the parent is left with no child widgets.
    const Case cases[] = {
        {"missing file", m_forms.Path("missing.ui")},
        {"top element no dialog", WriteForm(DialogForm(Item("QPushButton", "b"), "QWidget"), "widget.ui")},
        {"not a form", WriteForm("<ui version=\"4.0\"><widget class=\"QDialog\"", "broken.ui")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        // The dialog is built inside the lambda so that its constructor throws where exceptionText
        // can catch it.
        EXPECT_EQ(exceptionText([&] { TestDialog dialog(c.path, &parent); }),
                  "../src/Dialog: 65 \"Create from ui fails");
        EXPECT_TRUE(parent.findChildren<QWidget *>().isEmpty());
    }
}

TEST_F(DialogTest, TheTranslatedFormIsBuilt)
{
    languagefiles::LanguageFolder folder;
    // Switches to de-DE with encrypted files, so the form and the translation must be written as
    // .zx containers at that language's paths.
    folder.Use(L"de-DE", true);
    // Designer writes each text on a line of its own; translations replace such lines.
    const std::string textLines = "\n<property name=\"text\">\n<string>OK</string>\n</property>\n";
    const std::string form = DialogForm(Item("QPushButton", "okButton", textLines));
    const std::wstring path = TarnLib::GetUiDirPath(L"speech") + L"dialog.ui.zx";
    languagefiles::WriteBytes(path, languagefiles::Encipher(form));
    // The 1-based line of '<string>OK' in the form. The translation's location must name this line
    // for the replacement to apply, and with textLines the string sits on a line of its own.
    const int line = 1 + static_cast<int>(std::count(form.begin(), form.begin() + form.find("<string>OK"), '\n'));
    folder.Write(TarnLib::GetTranslationFilePath(L"speech"),
                 "<TS version=\"2.1\" language=\"de-DE\"><context><name>Dlg</name><message>"
                 "<location filename=\"../ui/dialog.ui\" line=\""
                     + std::to_string(line)
                     + "\"/><source>OK</source><translation>Gut</translation></message></context></TS>");
    TarnLib::Translator::GetInstance()->LoadStrings(L"speech");

    // The dialog loads the .zx form from the speech UI folder, and the loaded speech translation
    // replaces OK with Gut.
    TestDialog dialog(path);
    EXPECT_EQ(dialog.GetControlPtr<TarnLib::Button *>(L"okButton")->GetText(), L"Gut");

    // A translated form that yields no dialog reports the other source line.
    const std::string widgetForm = DialogForm(Item("QPushButton", "okButton", textLines), "QWidget");
    languagefiles::WriteBytes(path, languagefiles::Encipher(widgetForm));
    EXPECT_EQ(exceptionText([&] { TestDialog failing(path); }), "../src/Dialog: 69 \"Create from ui fails");
    // Restores the default language for later tests.
    TarnLib::SetCurrentLanguage(L"en-US", true);
}

TEST_F(DialogTest, TheFirstControlOfANameIsFiled)
{
    // Both buttons are created, but only the first one named twin is filed, so the lookup returns
    // its text.
    TestDialog dialog(WriteForm(DialogForm(Item("QPushButton", "twin", TextProperty("first"))
                                           + Item("QPushButton", "twin", TextProperty("second")))));
    const auto twin = dialog.GetControlPtr<TarnLib::Button *>(L"twin");
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->GetText(), L"first");
    EXPECT_EQ(dialog.GetWndPtr()->findChildren<QPushButton *>(QStringLiteral("twin")).size(), 2);
}

TEST_F(DialogTest, ADialogElementInsideTheFormIsLeftOut)
{
    // A nested QDialog is skipped together with its child b, the sibling after it is still filed,
    // and the dialog built without a parent stays parentless.
    TestDialog dialog(WriteForm(DialogForm(Item("QDialog", "nested", "<widget class=\"QPushButton\" name=\"b\"/>")
                                           + Item("QPushButton", "after"))));
    EXPECT_FALSE(dialog.GetElementByName(L"b"));
    EXPECT_TRUE(dialog.GetElementByName(L"after"));
    EXPECT_EQ(dialog.GetWndPtr()->parentWidget(), nullptr);
}

TEST_F(DialogTest, FilterDoneDecidesEveryEndButTheRejection)
{
    const std::wstring path = ButtonsForm();
    struct Case
    {
        const char *what;
        std::function<void(QDialog *)> end;
        bool filtered;
    };
    // done, accept and Escape all go through FilterDone, which refuses here, so the widget stays
    // visible; reject bypasses FilterDone and closes the dialog.
    const Case cases[] = {
        {"done", [](QDialog *w) { w->done(1); }, true},
        {"accept", [](QDialog *w) { w->accept(); }, true},
        {"escape", [](QDialog *w) { QTest::keyClick(w, Qt::Key_Escape); }, true},
        {"reject", [](QDialog *w) { w->reject(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestDialog dialog(path);
        dialog.keepOpen = true;
        dialog.DoModeless(false);
        // QPointer turns null if the widget is deleted, so the visibility check never reads a
        // freed widget.
        QPointer<QDialog> widget = qobject_cast<QDialog *>(dialog.GetWndPtr());
        c.end(widget);
        processDeferredDeletes();
        EXPECT_EQ(!dialog.filtered.empty(), c.filtered);
        EXPECT_EQ(widget && widget->isVisible(), c.filtered) << "a refused end keeps the dialog open";
    }
}

TEST_F(DialogTest, EscapeWithoutCloseButtonDoesNothing)
{
    // This style has no close-button hint, so Escape neither closes the dialog nor calls
    // FilterDone.
    TestDialog dialog(ButtonsForm(), nullptr, Qt::Dialog | Qt::WindowTitleHint);
    dialog.DoModeless(false);
    QTest::keyClick(dialog.GetWndPtr(), Qt::Key_Escape);
    processDeferredDeletes();
    ASSERT_TRUE(dialog.GetWndPtr());
    EXPECT_TRUE(dialog.GetWndPtr()->isVisible());
    EXPECT_TRUE(dialog.filtered.empty());
}

TEST_F(DialogTest, DoModalRunsUntilDoneAndNeedsALiveWidget)
{
    TestDialog dialog(ButtonsForm());
    int initializedWhenShown = -1;
    // The timer fires inside DoModal's event loop, after InitializeControls and while the widget
    // is modal, and ends the dialog with Accepted.
    QTimer::singleShot(0, [&] {
        initializedWhenShown = dialog.initialized;
        EXPECT_TRUE(dialog.GetWndPtr()->isModal());
        dialog.Done(Dialog::Accepted);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(initializedWhenShown, 1);
    EXPECT_TRUE(dialog.IsModal());
    // FilterDone saw exactly one result, 1 for Accepted, and DoModal returned that value.
    EXPECT_EQ(dialog.filtered, std::vector<int>{1});

    // The ended dialog deleted its widget.
    EXPECT_EQ(dialog.GetWndPtr(), nullptr);
    // Once the widget is gone, DoModal returns 0 without initializing again, and Done throws
    // because there is no widget left to end.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(dialog.initialized, 1);
    EXPECT_EQ(exceptionText([&] { dialog.Done(Dialog::Rejected); }),
              "../include/Qt/DialogImplQt: 649 \"Invalid Control!");
}

TEST_F(DialogTest, AClosedDialogKeepsItsControlsButTheirWindowsAreGone)
{
    TestDialog dialog(ButtonsForm());
    std::vector<BaseGUIObject *> destroyed;
    const auto record = [&destroyed](BaseGUIObject *control) { destroyed.push_back(control); };
    // One recorder is attached to the dialog and to one control, to see which widget destructions
    // are reported.
    dialog.WidgetDestroyed.Connect(record);
    const std::shared_ptr<BaseGUIObject> ok = dialog.GetElementByName(L"okButton");
    ok->WidgetDestroyed.Connect(record);

    dialog.DoModeless(false);
    EXPECT_EQ(dialog.initialized, 1);
    EXPECT_FALSE(dialog.IsModal());
    // WA_DeleteOnClose makes closing delete the widget later; flushing the deferred deletes makes
    // that happen now.
    EXPECT_TRUE(dialog.GetWndPtr()->close());
    processDeferredDeletes();

    EXPECT_EQ(dialog.GetWndPtr(), nullptr);
    EXPECT_EQ(destroyed.size(), 2u);
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), &dialog), destroyed.end());
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), ok.get()), destroyed.end());
    // The control objects stay filed by name after their widgets die. Calls that need a widget
    // throw, while Update and Repaint do not throw.
    EXPECT_EQ(dialog.GetElementByName(L"okButton"), ok);
    EXPECT_EQ(exceptionText([&] { ok->IsVisible(); }), "Control is not valid.");
    EXPECT_EQ(exceptionText([&] { dialog.Show(true, true); }), "Control is not valid.");
    EXPECT_NO_THROW(dialog.Update());
    EXPECT_NO_THROW(dialog.Repaint());
}

TEST_F(DialogTest, CreateTabWindowEmbedsTheDialog)
{
    QWidget host;
    TestDialog dialog(ButtonsForm());
    // Embedding parents the widget to the host as a child, not a window, and initializes the
    // controls once; the widget becomes visible along with the host.
    dialog.CreateTabWindow(&host, false);
    QWidget *widget = dialog.GetWndPtr();
    EXPECT_EQ(widget->parentWidget(), &host);
    EXPECT_FALSE(widget->isWindow());
    EXPECT_EQ(dialog.initialized, 1);
    host.show();
    EXPECT_TRUE(widget->isVisible());
}

TEST_F(DialogTest, CreateTabWindowExTakesThePlaceholdersPlace)
{
    TestDialog host(WriteForm(DialogForm(Item("QPushButton", "before") + Item("QPushButton", "placeholder")),
                              "host.ui"));
    TestDialog page(ButtonsForm());
    // Without a placeholder nothing is embedded and the controls stay uninitialized.
    page.CreateTabWindowEx(nullptr, false);
    EXPECT_EQ(page.initialized, 0);

    const std::shared_ptr<BaseGUIObject> placeholder = host.GetElementByName(L"placeholder");
    QPointer<QWidget> placeholderWidget = placeholder->GetPlatformWindow();
    // The page takes the placeholder's index in the host's layout, 1 after the button named
    // before, and becomes a child of the host's widget. The placeholder widget is deleted once
    // deferred deletes run.
    page.CreateTabWindowEx(placeholder.get(), false);
    processDeferredDeletes();

    QLayout *layout = host.GetWndPtr()->layout();
    EXPECT_EQ(layout->indexOf(page.GetWndPtr()), 1);
    EXPECT_EQ(page.GetWndPtr()->parentWidget(), host.GetWndPtr());
    EXPECT_TRUE(placeholderWidget.isNull());
    EXPECT_EQ(page.initialized, 1);
}

TEST_F(DialogTest, ResizingTheWidgetEmitsResized)
{
    TestDialog dialog(ButtonsForm());
    int resized = 0;
    dialog.Resized.Connect([&resized] { ++resized; });
    dialog.DoModeless(false);
    // Showing may itself emit Resized, so the count after showing serves as the baseline.
    const int afterShow = resized;
    dialog.GetWndPtr()->resize(500, 400);
    // One resize gives exactly one more signal.
    EXPECT_EQ(resized, afterShow + 1);
}

TEST_F(DialogTest, ReleasingTheDialogEndsItsWidgetSafely)
{
    QPointer<QWidget> parentless;
    {
        TestDialog dialog(ButtonsForm());
        dialog.DoModeless(false);
        parentless = dialog.GetWndPtr();
    }
    ASSERT_FALSE(parentless.isNull()) << "a handler of the dialog may still be running";
    EXPECT_FALSE(parentless->isVisible());
    processDeferredDeletes();
    EXPECT_TRUE(parentless.isNull()) << "nobody else owns it";

    QWidget host;
    QPointer<QDialog> embedded;
    {
        // Under a parent, the widget outlives the dialog object. keepOpen would refuse an end, yet
        // accept succeeds, which shows the orphaned widget no longer calls FilterDone.
        auto dialog = std::make_unique<TestDialog>(ButtonsForm(), &host);
        dialog->keepOpen = true;
        embedded = qobject_cast<QDialog *>(dialog->GetWndPtr());
    }
    ASSERT_TRUE(embedded);
    // The widget outlives its dialog object and no longer asks it.
    embedded->resize(100, 100);
    embedded->accept();
    EXPECT_EQ(embedded->result(), QDialog::Accepted);
}

TEST_F(DialogTest, AHandlerMayReleaseTheDialogThatOwnsIt)
{
    using Release = std::function<void()>;
    struct Case
    {
        const char *name;
        // Makes a handler of the dialog or one of its controls call release.
        std::function<void(Dialog &, const Release &)> connect;
        // Makes the handler run; the dialog may be gone after any step.
        std::function<void(QWidget *ok, QWidget *name)> trigger;
    };
    // Each case releases the dialog from inside a handler reached a different way: a queued slot,
    // an event procedure, a focus-out handler and a direct click handler.
    const Case cases[] = {
        {"queued slot",
         [](Dialog &dialog, const Release &release) {
             auto *ok = dialog.GetControlPtr<TarnLib::Button *>(L"okButton");
             ok->Clicked.ConnectQueued(ok, [release] { release(); });
         },
         [](QWidget *ok, QWidget *) {
             static_cast<QPushButton *>(ok)->click();
             // Delivers the queued handler events posted to the button, so the slot runs here
             // rather than at some later loop pass.
             QCoreApplication::sendPostedEvents(ok, TarnLib::BoundHandlerWrapper::EventType);
         }},
        {"event procedure returning false",
         [](Dialog &dialog, const Release &release) {
             // Releases only on a mouse press and always returns false.
             dialog.GetElementByName(L"okButton")->SetEventProcedure([release](BaseGUIObject *, TarnLib::Event *event) {
                 if (event->GetType() == TarnLib::Event::MouseButtonPress)
                     release();
                 return false;
             });
         },
         [](QWidget *ok, QWidget *) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(ok, &press);
         }},
        {"focus-lost handler",
         [](Dialog &dialog, const Release &release) {
             dialog.GetControlPtr<TarnLib::Edit *>(L"nameEdit")->FocusLost.Connect(release);
         },
         [](QWidget *, QWidget *name) {
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QCoreApplication::sendEvent(name, &out);
         }},
        {"clicked handler",
         [](Dialog &dialog, const Release &release) {
             dialog.GetControlPtr<TarnLib::Button *>(L"okButton")->Clicked.Connect(release);
         },
         [](QWidget *ok, QWidget *) { static_cast<QPushButton *>(ok)->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = std::make_unique<TestDialog>(ButtonsForm());
        dialog->DoModeless(false);
        const QPointer<QWidget> top = dialog->GetWndPtr();
        // Guarded pointers taken before the release let the test follow the widgets' lifetimes
        // after the dialog object is gone.
        const QPointer<QWidget> ok = dialog->GetElementByName(L"okButton")->GetPlatformWindow();
        const QPointer<QWidget> name = dialog->GetElementByName(L"nameEdit")->GetPlatformWindow();
        // release resets the unique pointer, destroying the dialog while its own handler is still
        // on the stack.
        c.connect(*dialog, [&dialog] { dialog.reset(); });

        c.trigger(ok, name);
        // The dialog object is gone at once, but its widgets are only hidden, and they are deleted
        // when the deferred deletes run.
        EXPECT_EQ(dialog, nullptr);
        ASSERT_FALSE(top.isNull()) << "the widgets live until the current event is done";
        EXPECT_FALSE(top->isVisible());
        EXPECT_FALSE(ok.isNull());
        processDeferredDeletes();
        EXPECT_TRUE(top.isNull());
        EXPECT_TRUE(ok.isNull());
        EXPECT_TRUE(name.isNull());
    }
}

TEST_F(DialogTest, AFormNestedTooDeeplyIsRefusedBeforeLoading)
{
    // Builds a chain of depth nested frames wrapped in an outer frame item.
    const auto nested = [](int depth) {
        std::string open;
        std::string close;
        for (int i = 0; i < depth; ++i) {
            open += "<widget class=\"QFrame\" name=\"f" + std::to_string(i) + "\">";
            close += "</widget>";
        }
        return Item("QFrame", "outer", open + close);
    };
    // Depth 100 builds, while depth 100000 is refused with the same message as any form that fails
    // to build.
    EXPECT_NO_THROW({ TestDialog deep(WriteForm(DialogForm(nested(100)), "deep.ui")); });
    EXPECT_EQ(exceptionText([&] { TestDialog dialog(WriteForm(DialogForm(nested(100000)), "hostile.ui")); }),
              "../src/Dialog: 65 \"Create from ui fails");
}

TEST_F(DialogTest, TheLoaderLoadsNoDesignerPlugins)
{
    TestDialog dialog(ButtonsForm());
    ASSERT_TRUE(dialog.GetWndPtr());
    // Linux-specific: the process memory map lists every loaded library, and none may come from a
    // designer plug-in directory. The application's library paths must still be set afterwards.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/designer/"));
    EXPECT_FALSE(QCoreApplication::libraryPaths().isEmpty()) << "the application's plug-in paths stay";
}

TEST_F(DialogTest, ButtonBoxStandardButtonsAreWrapped)
{
    // The wrapper returns the box's Ok and Cancel standard buttons; Yes is not in the set and
    // gives null.
    TestDialog dialog(WriteForm(DialogForm(Item(
        "QDialogButtonBox", "buttonBox",
        "<property name=\"standardButtons\"><set>QDialogButtonBox::Cancel|QDialogButtonBox::Ok</set></property>"))));
    auto *box = dialog.GetControlPtr<TarnLib::ButtonBox *>(L"buttonBox");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->GetButton(TarnLib::StandardButton::OK));
    EXPECT_TRUE(box->GetButton(TarnLib::StandardButton::Cancel));
    EXPECT_FALSE(box->GetButton(TarnLib::StandardButton::Yes));
}

TEST_F(DialogTest, LinesTakeTheirOrientationFromTheForm)
{
    const auto orientation = [](const char *value) {
        return std::string("<property name=\"orientation\"><enum>") + value + "</enum></property>";
    };
    TestDialog dialog(WriteForm(DialogForm(Item("Line", "vertical", orientation("Qt::Vertical"))
                                           + Item("Line", "horizontal", orientation("Qt::Horizontal"))
                                           + Item("Line", "plain"))));
    // Reads the frame shape of the named Line's widget; the name must exist, or the lookup
    // dereferences null.
    const auto shapeOf = [&dialog](const wchar_t *name) {
        return qobject_cast<QFrame *>(dialog.GetElementByName(name)->GetPlatformWindow())->frameShape();
    };
    EXPECT_EQ(shapeOf(L"vertical"), QFrame::VLine);
    EXPECT_EQ(shapeOf(L"horizontal"), QFrame::HLine);

    // A default-constructed Line supplies the shape that a Line keeps when the form gives no
    // orientation.
    TarnLib::Line fresh;
    EXPECT_EQ(shapeOf(L"plain"), qobject_cast<QFrame *>(fresh.GetPlatformWindow())->frameShape())
        << "without an orientation the line keeps its own shape";
}

TEST(ControlEnumPropTest, ReadsTheEnumerationOfANamedWidgetsProperty)
{
    const QByteArray form = "<ui><widget class=\"QDialog\" name=\"Dlg\">"
                            "<widget name=\"noClass\"><property name=\"orientation\"><enum>Qt::Vertical</enum>"
                            "</property></widget>"
                            "<widget class=\"Line\" name=\"line\">"
                            "<property name=\"geometry\"><rect><x>1</x></rect></property>"
                            "<property name=\"orientation\"><enum>Qt::Horizontal</enum></property></widget>"
                            "<widget class=\"Line\" name=\"numbered\">"
                            "<property name=\"orientation\"><number>2</number></property>"
                            "<property name=\"frameShape\"><enum>QFrame::Box</enum></property></widget>"
                            "<widget class=\"Line\" name=\"noClass\"><property name=\"orientation\">"
                            "<enum>Qt::Horizontal</enum></property></widget>"
                            "</widget></ui>";
    struct Case
    {
        const char *widget;
        const char *property;
        const char *expected;
    };
    // Only <enum> values count, so a rect or number property gives an empty string. The first
    // widget named noClass has no class attribute and is passed over, so the Line of that name
    // supplies Qt::Horizontal. An unknown name and the dialog, which has no orientation, give
    // empty strings.
    const Case cases[] = {
        {"line", "orientation", "Qt::Horizontal"},
        {"line", "geometry", ""},
        {"numbered", "orientation", ""},
        {"numbered", "frameShape", "QFrame::Box"},
        {"noClass", "orientation", "Qt::Horizontal"},
        {"absent", "orientation", ""},
        {"Dlg", "orientation", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.widget) + "." + c.property);
        EXPECT_EQ(TarnLib::GetControlEnumProp(form, QString::fromLatin1(c.widget), QString::fromLatin1(c.property)),
                  QString::fromLatin1(c.expected));
    }
}

} // namespace
