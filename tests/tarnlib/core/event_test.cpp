/*
 * Tests how the library maps Qt key codes to its own codes, and how Qt events sent to the controls
 * of a form-built dialog reach each control's event procedure as library Event objects. The
 * EventHelperTest fixture builds a dialog from a form with a button, a line edit, a plain text
 * edit, a tree view and a table, and shows it modelessly. Record installs a procedure that turns
 * each event into a Received value through describe and appends it to m_received. A test therefore
 * records first, then sends Qt events, then inspects m_received, clearing it between phases.
 */
#include "baseimplqt.h"
#include "button.h"
#include "contextmenu.h"
#include "dialog.h"
#include "event.h"
#include "formfiles.h"
#include "tarnsignal.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using formfiles::DialogForm;
using formfiles::Item;
using TarnLib::BaseGUIObject;
using TarnLib::Event;
using TarnLib::KeyEvent;
using TarnLib::SysKeyToTarnKey;

namespace {

// Each pair is a Qt key and the library code expected for it; keys without a code, including key
// 0, are expected to give 0.
TEST(SysKeyToTarnKeyTest, MapsQtKeysToLibraryCodes)
{
    const std::pair<int, int> cases[] = {
        {Qt::Key_A, 48},          {Qt::Key_M, 60},       {Qt::Key_Z, 73},        {Qt::Key_0, 77},
        {Qt::Key_9, 86},          {Qt::Key_F1, 93},      {Qt::Key_F10, 102},     {Qt::Key_F24, 116},
        {Qt::Key_Backspace, 1},   {Qt::Key_Tab, 2},      {Qt::Key_Return, 4},    {Qt::Key_Enter, 4},
        {Qt::Key_Pause, 8},       {Qt::Key_Escape, 17},  {Qt::Key_Space, 22},    {Qt::Key_Down, 30},
        {Qt::Key_Delete, 36},     {Qt::Key_Meta, 74},    {Qt::Key_Asterisk, 87}, {Qt::Key_Minus, 90},
        {Qt::Key_Slash, 92},      {Qt::Key_NumLock, 117}, {Qt::Key_Launch1, 144}, {Qt::Key_Backtab, 0},
        {Qt::Key_SysReq, 0},      {Qt::Key_F25, 0},      {Qt::Key_Equal, 0},     {0, 0},
    };
    // The Qt key is printed in hex so that a failing row can be found.
    for (const auto &[qtKey, expected] : cases)
        EXPECT_EQ(SysKeyToTarnKey(qtKey), expected) << "Qt key 0x" << std::hex << qtKey;
}

// Runs once in the test environment's locale and once more, in a child process, under a
// keyboard locale with a decimal comma.
TEST(SysKeyToTarnKeyTest, SeparatorKeysFollowTheKeyboardsDecimalPoint)
{
    // The child run sets this variable, so the same body checks the comma case there and returns
    // before spawning again, which keeps it to one extra process.
    const bool comma = qEnvironmentVariableIsSet("ZX_EXPECT_DECIMAL_COMMA");
    // Guards the premise: if the input method's locale lacks the separator this run expects, the
    // mapping checks below would prove nothing.
    ASSERT_EQ(QGuiApplication::inputMethod()->locale().decimalPoint(), comma ? QLatin1Char(',') : QLatin1Char('.'));
    // Period and Comma swap roles: under a decimal comma, Comma takes the code Period has
    // otherwise (91), and Period gets a code of its own.
    EXPECT_EQ(SysKeyToTarnKey(Qt::Key_Period), comma ? 149 : 91);
    EXPECT_EQ(SysKeyToTarnKey(Qt::Key_Comma), comma ? 91 : 147);
    if (comma)
        return;

    // Reruns only this test in a child process whose environment selects a locale with a decimal
    // comma.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZX_EXPECT_DECIMAL_COMMA"), QStringLiteral("1"));
    // The child gets a decimal-comma locale through LC_ALL and the compose input method through
    // QT_IM_MODULE; the flag tells it which separator to expect.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SysKeyToTarnKeyTest.SeparatorKeysFollowTheKeyboardsDecimalPoint")});
    // Waits up to 60 seconds, so a stuck child fails the test instead of hanging it.
    ASSERT_TRUE(child.waitForFinished(60000));
    // The child's standard output, holding its test report, is attached to the failure message.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

TEST(KeyEventTest, TextAndSpecialKeys)
{
    struct Case
    {
        int key;
        bool special;
        std::wstring text;
    };
    // Each row gives a key, whether IsSpecialKey should call it special, and what GetText should
    // return when the event was built with text "x". Special keys report empty text, backspace
    // reports its control character, and the rest keep the given text. Bare numbers test codes
    // used here without a named constant.
    const Case cases[] = {
        {Event::KeyBackspace, false, L"\x0008"}, {Event::KeyTab, true, L""},     {Event::KeyReturn, true, L""},
        {Event::KeyShift, true, L""},            {Event::KeyAlt, false, L"x"},   {Event::KeyPause, false, L"x"},
        {Event::KeyCapsLock, true, L""},         {Event::KeyEscape, true, L""},  {Event::KeySpace, false, L"x"},
        {Event::KeyPageUp, true, L""},           {Event::KeyDown, true, L""},    {Event::KeySelect, false, L"x"},
        {Event::KeyPrint, true, L""},            {Event::KeyDelete, true, L""},  {Event::KeyHelp, false, L"x"},
        {Event::KeyF1, true, L""},               {101, true, L""},               {Event::KeyF10, false, L"x"},
        {103, true, L""},                        {Event::KeyScrollLock, true, L""}, {119, false, L"x"},
        {125, true, L""},                        {126, true, L""},               {Event::KeyA, false, L"x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Every event uses the same type, Shift, text "x" and native key 7, so only the key varies
        // between rows.
        const KeyEvent event(Event::KeyPress, static_cast<Event::Key>(c.key), Event::ShiftModifier, L"x", 7);
        EXPECT_EQ(event.IsSpecialKey(), c.special);
        EXPECT_EQ(event.GetText(), c.text);
        // CorrectedText is expected to return its argument only where GetText kept the original
        // text, and otherwise the same text as GetText.
        EXPECT_EQ(event.CorrectedText(L"yz"), c.text == L"x" ? L"yz" : c.text);
        EXPECT_EQ(event.GetType(), Event::KeyPress);
        EXPECT_EQ(event.GetModifiers(), Event::ShiftModifier);
        EXPECT_EQ(event.GetNativeKey(), 7);
    }
}

// What an event procedure was given.
struct Received
{
    int type = 0;
    int key = 0;
    std::wstring text;
    int nativeKey = 0;
    TarnLib::Point position;
    unsigned int buttons = 0;
    unsigned int modifiers = 0;
    TarnLib::Size oldSize;
    TarnLib::Size newSize;
    int timerId = 0;
    std::vector<std::wstring> paths;
};

// Copies out the fields each event kind carries, choosing the subclass from GetType. The
// static_casts assume each listed type arrives as the matching subclass; unlisted types keep only
// their type.
Received describe(Event *event)
{
    Received r;
    r.type = event->GetType();
    switch (r.type) {
    case Event::MouseButtonPress:
    case Event::MouseButtonRelease:
    case Event::MouseButtonDblClick:
    case Event::MouseMove:
    // HoverEnter is read as a mouse event too, for its position, buttons and modifiers.
    case Event::HoverEnter: {
        const auto *mouse = static_cast<TarnLib::MouseEvent *>(event);
        r.position = mouse->GetPosition();
        r.buttons = mouse->GetButtons();
        r.modifiers = mouse->GetModifiers();
        break;
    }
    case Event::KeyPress:
    case Event::KeyRelease:
    case Event::ShortcutOverride: {
        const auto *key = static_cast<KeyEvent *>(event);
        r.key = key->GetKey();
        r.text = key->GetText();
        r.nativeKey = key->GetNativeKey();
        r.modifiers = key->GetModifiers();
        break;
    }
    case Event::Resize: {
        const auto *resize = static_cast<TarnLib::ResizeEvent *>(event);
        r.oldSize = resize->GetOldSize();
        r.newSize = resize->GetNewSize();
        break;
    }
    case Event::Timer:
        r.timerId = static_cast<TarnLib::TimerEvent *>(event)->GetTimerId();
        break;
    case Event::Drop: {
        const auto *drop = static_cast<TarnLib::DropFilesEvent *>(event);
        r.position = drop->GetPosition();
        r.paths = drop->GetPaths();
        break;
    }
    default:
        break;
    }
    return r;
}

// A function-local static keeps the captured messages reachable from the plain function that
// qInstallMessageHandler needs.
std::vector<QString> &logLines()
{
    static std::vector<QString> lines;
    return lines;
}

// Ignores message type and context and keeps only the text.
void collectLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines().push_back(message);
}

// A dialog whose FilterDone can veto closing. With keepOpen set it returns -1 in place of the
// result, which CloseRequestsFollowFilterDone expects to keep the window open.
class TestDialog : public TarnLib::Dialog
{
public:
    using Dialog::Dialog;

    int FilterDone(int result) override { return keepOpen ? -1 : result; }

    bool keepOpen = false;
};

class EventHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds the dialog from a form listing the five controls that the tests look up by name.
        m_dialog = std::make_unique<TestDialog>(
            m_forms.Write("events.ui", DialogForm(Item("QPushButton", "button") + Item("QLineEdit", "edit")
                                                  + Item("QPlainTextEdit", "notes") + Item("QTreeView", "tree")
                                                  + Item("QTableWidget", "table"))),
            nullptr, 0, 0.95);
        // Opens the dialog modelessly, so SetUp returns and the tests can drive events directly.
        m_dialog->DoModeless(false);
    }

    // Restores Qt's default message handler in case a test left collectLog installed.
    void TearDown() override { qInstallMessageHandler(nullptr); }

    std::shared_ptr<BaseGUIObject> Control(const wchar_t *name) { return m_dialog->GetElementByName(name); }
    // The Qt widget behind a named control, used as the target for synthetic events.
    QWidget *Widget(const wchar_t *name) { return Control(name)->GetPlatformWindow(); }

    // Records every event the control gets; the procedure answers with answer(event).
    void Record(const std::shared_ptr<BaseGUIObject> &control, std::function<bool(Event *)> answer = {})
    {
        // Calling Record again replaces the procedure and its answer. Without an answer the
        // procedure returns false, which in the mouse test lets the click through to the widget.
        control->SetEventProcedure([this, answer](BaseGUIObject *, Event *event) {
            m_received.push_back(describe(event));
            return answer ? answer(event) : false;
        });
    }

    // Only the types, in arrival order, so that whole sequences can be compared.
    std::vector<int> ReceivedTypes() const
    {
        std::vector<int> types;
        for (const Received &r : m_received)
            types.push_back(r.type);
        return types;
    }

    // The key events received, in order.
    std::vector<Received> Keys() const
    {
        std::vector<Received> keys;
        for (const Received &r : m_received) {
            // ShortcutOverride counts as a key event too, so checks on key sequences see it.
            if (r.type == Event::KeyPress || r.type == Event::KeyRelease || r.type == Event::ShortcutOverride)
                keys.push_back(r);
        }
        return keys;
    }

    std::vector<int> KeyTypes() const
    {
        std::vector<int> types;
        for (const Received &r : Keys())
            types.push_back(r.type);
        return types;
    }

    formfiles::FormFolder m_forms;
    std::unique_ptr<TestDialog> m_dialog;
    std::vector<Received> m_received;
};

TEST_F(EventHelperTest, MouseEventsReachTheProcedureWhichMaySwallowThem)
{
    // The cast to Button gives access to the Clicked signal.
    const auto button = std::dynamic_pointer_cast<TarnLib::Button>(Control(L"button"));
    int clicks = 0;
    button->Clicked.Connect([&clicks] { ++clicks; });
    // The procedure answers true to every event, so the button itself should see no click.
    Record(button, [](Event *) { return true; });

    // Shift and the position (3, 4) are checked to arrive unchanged in the first recorded event,
    // the press.
    QTest::mouseClick(Widget(L"button"), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 4));
    ASSERT_GE(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].type, Event::MouseButtonPress);
    EXPECT_EQ(m_received[0].position, TarnLib::Point(3, 4));
    EXPECT_EQ(m_received[0].buttons, static_cast<unsigned int>(Qt::LeftButton));
    EXPECT_EQ(m_received[0].modifiers, static_cast<unsigned int>(Qt::ShiftModifier));
    EXPECT_EQ(clicks, 0) << "the widget never saw the click";

    // A procedure answering false lets the next click through, so Clicked fires once.
    Record(button);
    QTest::mouseClick(Widget(L"button"), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    m_received.clear();
    // Once disabled, the button's procedure gets neither the click nor a wheel event sent straight
    // to the widget.
    Widget(L"button")->setEnabled(false);
    QTest::mouseClick(Widget(L"button"), Qt::LeftButton);
    // One vertical wheel step of 120, sent directly without going through QTest.
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Widget(L"button"), &wheel);
    EXPECT_TRUE(m_received.empty()) << "a disabled button gets no mouse input";
}

TEST_F(EventHelperTest, KeysReachTheProcedureUnlessTheyPassThrough)
{
    // Only a press carrying text "x" is swallowed; every other key event is recorded and passes
    // on.
    Record(Control(L"edit"), [](Event *event) {
        return event->GetType() == Event::KeyPress && static_cast<KeyEvent *>(event)->GetText() == L"x";
    });
    auto *edit = qobject_cast<QLineEdit *>(Widget(L"edit"));

    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), QStringLiteral("a")) << "the procedure kept the x from the edit";
    const std::vector<Received> letters = Keys();
    // Two clicks make four Qt events, but only the two presses are expected to reach the
    // procedure.
    ASSERT_EQ(KeyTypes(), (std::vector<int>{Event::KeyPress, Event::KeyPress})) << "letter releases pass through";
    EXPECT_EQ(letters[0].key, Event::KeyA);
    EXPECT_EQ(letters[0].text, L"a");
    // The native key is expected to be the Qt key code itself.
    EXPECT_EQ(letters[0].nativeKey, Qt::Key_A);

    m_received.clear();
    // Tab and Escape clicks are expected to produce no key events in the procedure at all.
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(Keys().empty());

    const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::MetaModifier;
    QKeyEvent returnPress(QEvent::KeyPress, Qt::Key_Return, modifiers, QStringLiteral("\r"));
    QKeyEvent returnRelease(QEvent::KeyRelease, Qt::Key_Return, modifiers, QStringLiteral("\r"));
    QCoreApplication::sendEvent(edit, &returnPress);
    QCoreApplication::sendEvent(edit, &returnRelease);
    // Unlike letters, a Return sent with modifiers reaches the procedure on release as well.
    ASSERT_EQ(KeyTypes(), (std::vector<int>{Event::KeyPress, Event::KeyRelease}));
    EXPECT_EQ(Keys()[1].key, Event::KeyReturn);
    // Of Control and Meta, only the control flag is expected to reach the procedure.
    EXPECT_EQ(Keys()[1].modifiers, static_cast<unsigned int>(Event::ControlModifier));
}

// The filter's diagnostics on how it passed keys on (the shortcut lines come before the guard).
std::vector<QString> keyLogLines()
{
    // Keeps the captured lines that contain "propagated" and drops all others.
    std::vector<QString> lines;
    for (const QString &line : logLines()) {
        if (line.contains(QLatin1String("propagated")))
            lines.push_back(line);
    }
    return lines;
}

TEST_F(EventHelperTest, ReturnIsSwallowedForAMomentAfterDeactivation)
{
    Record(Control(L"edit"));
    QEvent deactivate(QEvent::WindowDeactivate);
    // Deactivating the dialog's window starts the interval in which Return is dropped.
    QCoreApplication::sendEvent(m_dialog->GetWndPtr(), &deactivate);

    logLines().clear();
    // Messages are collected only around this one press, so keyLogLines sees just what it caused.
    qInstallMessageHandler(collectLog);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(Widget(L"edit"), &press);
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(Keys().empty());
    // The press is expected to be dropped before the filter logs how it passed keys on.
    EXPECT_TRUE(keyLogLines().empty());

    // Waits one keyboard input interval plus 100 ms, the test's measure for the guard having run
    // out; the same event is then sent again.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QCoreApplication::sendEvent(Widget(L"edit"), &press);
    EXPECT_EQ(KeyTypes(), std::vector<int>{Event::KeyPress});
}

TEST_F(EventHelperTest, CloseRequestsFollowFilterDone)
{
    // With keepOpen set, FilterDone returns -1, and close() is expected to refuse and leave the
    // window shown.
    m_dialog->keepOpen = true;
    EXPECT_FALSE(m_dialog->GetWndPtr()->close());
    EXPECT_TRUE(m_dialog->GetWndPtr()->isVisible());

    m_dialog->keepOpen = false;
    EXPECT_TRUE(m_dialog->GetWndPtr()->close());
    // Delivers pending deferred deletions so the closed window is destroyed, after which GetWndPtr
    // is expected to report null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_dialog->GetWndPtr(), nullptr);
}

TEST_F(EventHelperTest, TheFirstTooltipWhoseAreaHoldsTheMouseShows)
{
    const auto button = Control(L"button");
    // The wide area covers x 0 to 19 and y 0 to 9, and the small one lies inside it. (6, 6) falls
    // in both, so the first one registered should win.
    QRect wide(0, 0, 20, 10);
    QRect small(5, 5, 2, 2);
    m_dialog->SetToolTip(button, L"first", L"", 0, &wide);
    m_dialog->SetToolTip(button, L"second", L"", 0, &small);
    QWidget *widget = Widget(L"button");

    QHelpEvent inBoth(QEvent::ToolTip, QPoint(6, 6), widget->mapToGlobal(QPoint(6, 6)));
    QCoreApplication::sendEvent(widget, &inBoth);
    // The shown text is the tooltip wrapped in a div with white-space:pre.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("<div style = 'white-space:pre'>first</div>"));

    // (19, 9) is the bottom-right pixel of the wide area, since QRect's right and bottom are
    // x+width-1 and y+height-1, so it still counts as inside.
    QHelpEvent onEdge(QEvent::ToolTip, QPoint(19, 9), widget->mapToGlobal(QPoint(19, 9)));
    QCoreApplication::sendEvent(widget, &onEdge);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("<div style = 'white-space:pre'>first</div>"));

    // (30, 3) lies outside both areas, so the tooltip is expected to hide.
    QHelpEvent outside(QEvent::ToolTip, QPoint(30, 3), widget->mapToGlobal(QPoint(30, 3)));
    QCoreApplication::sendEvent(widget, &outside);
    // Polls in 50 ms steps for up to two seconds, because hiding may not be immediate.
    for (int waited = 0; QToolTip::isVisible() && waited < 2000; waited += 50)
        QTest::qWait(50);
    EXPECT_FALSE(QToolTip::isVisible()) << "nothing to show hides the tooltip";
}

TEST_F(EventHelperTest, DragsAreAcceptedForControlsThatAcceptDrops)
{
    const auto button = Control(L"button");
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("file:///tmp/a.pdf"))});
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts);
        button->SetAcceptDrops(accepts);
        QDragEnterEvent enter(QPoint(2, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starting from not accepted shows that any acceptance comes from the library's handling.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(Widget(L"button"), &enter);
        EXPECT_EQ(enter.isAccepted(), accepts);
        QDragMoveEvent move(QPoint(2, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(false);
        QCoreApplication::sendEvent(Widget(L"button"), &move);
        EXPECT_EQ(move.isAccepted(), accepts);
    }
    // Sent after the loop, when drops were last set to accepted.
    QDragLeaveEvent leave;
    leave.setAccepted(false);
    QCoreApplication::sendEvent(Widget(L"button"), &leave);
    EXPECT_TRUE(leave.isAccepted());
}

TEST_F(EventHelperTest, FilesDroppedOnAViewportGoToItsControl)
{
    QMimeData data;
    // Two URLs, one with an escaped space, check that paths arrive decoded and in order.
    data.setUrls({QUrl(QStringLiteral("file:///tmp/a%20b.pdf")), QUrl(QStringLiteral("file:///x/y"))});
    // A fractional position; the expected (5, 6) shows 4.5 and 6.4 rounded to the nearest integer.
    QDropEvent drop(QPointF(4.5, 6.4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The plain text edit and the table both take the drop on their scroll-area viewport, not on
    // the widget itself.
    for (const wchar_t *name : {L"notes", L"table"}) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        const auto control = Control(name);
        Record(control, [](Event *) { return true; });
        QWidget *viewport = qobject_cast<QAbstractScrollArea *>(Widget(name))->viewport();
        // Guards that this is Qt's own viewport, under the name QAbstractScrollArea gives it.
        ASSERT_EQ(viewport->objectName(), QStringLiteral("qt_scrollarea_viewport"));

        m_received.clear();
        // Drops are not accepted yet, so no Drop event is expected among whatever else arrives.
        QCoreApplication::sendEvent(viewport, &drop);
        const std::vector<int> refused = ReceivedTypes();
        EXPECT_EQ(std::find(refused.begin(), refused.end(), Event::Drop), refused.end())
            << "the control does not accept drops";

        m_received.clear();
        control->SetAcceptDrops(true);
        // After enabling drops, a drag enter on the viewport must be accepted, and the drop then
        // reaches the control as a single Drop event.
        QDragEnterEvent enter(QPoint(2, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QCoreApplication::sendEvent(viewport, &drop);
        ASSERT_EQ(ReceivedTypes(), std::vector<int>{Event::Drop});
        EXPECT_EQ(m_received[0].paths, (std::vector<std::wstring>{L"/tmp/a b.pdf", L"/x/y"}));
        EXPECT_EQ(m_received[0].position, TarnLib::Point(5, 6));
    }
}

TEST_F(EventHelperTest, CommittedInputBecomesKeyPresses)
{
    // Swallows only the press carrying "b"; the cast assumes every recorded event here is a key
    // event.
    Record(Control(L"edit"), [](Event *event) { return static_cast<KeyEvent *>(event)->GetText() == L"b"; });
    QInputMethodEvent input;
    // A two-character commit is expected to arrive as two key presses, one per character, each
    // with key 0 and the same fixed native key.
    input.setCommitString(QStringLiteral("ab"));
    QCoreApplication::sendEvent(Widget(L"edit"), &input);
    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[0].text, L"a");
    EXPECT_EQ(m_received[1].text, L"b");
    EXPECT_EQ(m_received[1].key, 0);
    EXPECT_EQ(m_received[1].nativeKey, 0x01ffffff);
    // One true answer, for the b, keeps the whole commit out of the edit, so it stays empty rather
    // than holding "a".
    EXPECT_TRUE(qobject_cast<QLineEdit *>(Widget(L"edit"))->text().isEmpty()) << "a true answer keeps the input";

    m_received.clear();
    // While the implementation marks an internal change, the same commit produces no events.
    std::dynamic_pointer_cast<TarnLib::BaseImplQt>(Control(L"edit")->GetBaseImpl())->SetInternalChange(true);
    QCoreApplication::sendEvent(Widget(L"edit"), &input);
    EXPECT_TRUE(m_received.empty()) << "the control's own text changes are no input";
}

TEST_F(EventHelperTest, QueuedSignalCallsRunLaterOnTheReceiversWidget)
{
    TarnLib::Signal<int, std::wstring> signal;
    std::vector<std::pair<int, std::wstring>> calls;
    // The slot is tied to the button's control, so calling the signal only queues the call.
    signal.ConnectQueued(Control(L"button").get(), [&calls](int n, std::wstring s) { calls.emplace_back(n, s); });
    signal(7, L"seven");
    EXPECT_TRUE(calls.empty());
    // Delivering posted events runs the queued call with the arguments as emitted.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::wstring>>{{7, L"seven"}}));

    // Another component's event with the same number is left alone.
    QCoreApplication::postEvent(Widget(L"button"), new QEvent(static_cast<QEvent::Type>(0x8001)));
    // Only the earlier call ran; the foreign event added none.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventHelperTest, LeaveEventsNeedTracking)
{
    const auto button = Control(L"button");
    Record(button);
    // Without SetTrackMouseEvent a Leave does not reach the procedure; afterwards the same event
    // arrives as Event::Leave.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Widget(L"button"), &leave);
    EXPECT_TRUE(m_received.empty());
    button->SetTrackMouseEvent();
    QCoreApplication::sendEvent(Widget(L"button"), &leave);
    EXPECT_EQ(ReceivedTypes(), std::vector<int>{Event::Leave});
}

TEST_F(EventHelperTest, WindowEventsCarryTheirValues)
{
    const auto notes = Control(L"notes");
    Record(notes);
    QWidget *widget = Widget(L"notes");

    // Grows the widget by 10 by 5 so that it has a real size; a resize event with made-up sizes
    // follows.
    widget->resize(widget->width() + 10, widget->height() + 5);
    const QSize size = widget->size();
    // QResizeEvent takes the new size first, so 90 by 40 is the new size and 10 by 20 the old one.
    QResizeEvent resize(QSize(90, 40), QSize(10, 20));
    QCoreApplication::sendEvent(widget, &resize);
    // SetTimer returns the id that the Timer events are expected to carry; the 20 ms wait gives
    // the timer time to fire.
    const unsigned int timer = notes->SetTimer(0, 1);
    QTest::qWait(20);
    notes->KillTimer(timer);

    bool sawResize = false;
    bool sawTimer = false;
    for (const Received &r : m_received) {
        // The real resize above also produces Resize events, so only the one with old size 10 by
        // 20 is checked.
        if (r.type == Event::Resize && r.oldSize == TarnLib::Size(10, 20)) {
            EXPECT_EQ(r.newSize, TarnLib::Size(90, 40));
            sawResize = true;
        }
        sawTimer = sawTimer || (r.type == Event::Timer && r.timerId == static_cast<int>(timer));
    }
    EXPECT_TRUE(sawResize);
    EXPECT_TRUE(sawTimer);
    EXPECT_FALSE(size.isEmpty());

    m_received.clear();
    // Records again, with a procedure that answers true to everything.
    Record(m_dialog->GetElementByName(L"notes"), [](Event *) { return true; });
    QEvent palette(QEvent::ApplicationPaletteChange);
    QEvent move(QEvent::Move);
    EXPECT_TRUE(QCoreApplication::sendEvent(widget, &palette)) << "the answer to a palette change is ignored";
    QCoreApplication::sendEvent(widget, &move);
    // A Qt Move is expected to reach the procedure as Event::Moving.
    EXPECT_EQ(ReceivedTypes(), (std::vector<int>{Event::ApplicationPaletteChange, Event::Moving}));
}

// Closes the first pop-up that opens and tells whether one did.
class PopupCloser
{
public:
    // Arms a 50 ms single shot that closes the active pop-up, so a menu opened by a request cannot
    // block the test. The timer captures this, so the closer must outlive the 50 ms;
    // requestOpensPopup keeps it alive through a 100 ms wait.
    PopupCloser()
    {
        QTimer::singleShot(50, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                m_opened = true;
                popup->close();
            }
        });
    }

    bool Opened() const { return m_opened; }

private:
    bool m_opened = false;
};

void giveOneItemMenu(const std::shared_ptr<BaseGUIObject> &control)
{
    // Gives the control a one-item menu, created on its widget, whose callback does nothing. An
    // ASSERT in a void helper only returns from it, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    auto menu = std::make_shared<TarnLib::ContextMenu>();
    ASSERT_TRUE(menu->Create(control->GetPlatformWindow()));
    menu->AddItem(L"Item", TarnLib::ContextMenu::Callback([] {}), 0);
    control->InsertContextMenu(menu);
}

// Sends the request and reports whether a pop-up opened within 100 ms.
bool requestOpensPopup(QWidget *widget, QContextMenuEvent &request)
{
    PopupCloser closer;
    QCoreApplication::sendEvent(widget, &request);
    QTest::qWait(100);
    return closer.Opened();
}

TEST_F(EventHelperTest, ContextMenuRequestsShowTheControlsMenuUnlessHandled)
{
    const auto button = Control(L"button");
    ASSERT_NO_FATAL_FAILURE(giveOneItemMenu(button));
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(1, 1));
    EXPECT_TRUE(requestOpensPopup(Widget(L"button"), request));

    // Answering true to ContextMenu is expected to keep the menu from showing, while the procedure
    // still sees the request.
    Record(button, [](Event *event) { return event->GetType() == Event::ContextMenu; });
    // Resets acceptance left from the first send of the reused event.
    request.setAccepted(false);
    EXPECT_FALSE(requestOpensPopup(Widget(L"button"), request));
    EXPECT_EQ(ReceivedTypes(), std::vector<int>{Event::ContextMenu});
}

TEST_F(EventHelperTest, TreeViewsRunNoMenuOfTheControlBase)
{
    const auto tree = Control(L"tree");
    ASSERT_NO_FATAL_FAILURE(giveOneItemMenu(tree));
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(1, 1));
    // The tree view gets the same one-item menu, yet no pop-up is expected.
    EXPECT_FALSE(requestOpensPopup(Widget(L"tree"), request));
}

} // namespace
