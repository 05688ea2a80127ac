/*
 * Tests a multi-line text control and its Qt plain text widget, driving it through the control's
 * own calls and through keyboard, clipboard and focus input simulated with QTest. Each fixture
 * test gets a shown, active window holding the control's widget and a second line edit that can
 * take the focus. It also gets a log of the TextChanged and TextEdited signals in the order they
 * fire. The cases cover signal order, the length limit, style flags, scroll bar policy, selection,
 * a fixed height fitted to the lines and focus loss. Two standalone tests cover a control and a
 * widget that outlive each other.
 */
#include "multilineedit.h"
#include "multilineeditqt.h"
#include "tarnuiexception.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QMargins>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TarnLib;

namespace {

class MultiLineEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        edit = std::make_unique<MultiLineEdit>();
        ASSERT_TRUE(edit->Create(window.get()));
        layout->addWidget(widget());
        other = new QLineEdit(window.get());
        layout->addWidget(other);
        window->setGeometry(100, 100, 320, 240);
        window->show();
        window->activateWindow();
        // Key clicks and focus changes only reach an active window, so the test stops here if the
        // window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The handlers are connected only after the window is shown, so the log starts empty and
        // holds only signals caused by the test body.
        edit->TextChanged.Connect([this] { notices.push_back("changed"); });
        edit->TextEdited.Connect([this] { notices.push_back("edited"); });
    }

    // The static cast relies on the platform handle being a MultiLineEditQt, which the first test
    // checks by class name.
    MultiLineEditQt *widget() const { return static_cast<MultiLineEditQt *>(edit->GetPlatformHandle()); }

    std::unique_ptr<QWidget> window;
    // Members are destroyed in reverse order, so the control goes before the window that owns its
    // widget.
    std::unique_ptr<MultiLineEdit> edit;
    QLineEdit *other = nullptr;
    std::vector<std::string> notices;
};

TEST_F(MultiLineEditTest, IsAPlainTextEditPlacedUnderItsParent)
{
    EXPECT_EQ(edit->GetControlType(), ControlMultiLineEdit);
    EXPECT_STREQ(widget()->metaObject()->className(), "TarnLib::MultiLineEditQt");
    EXPECT_EQ(edit->GetParentWindow(), window.get());
}

TEST_F(MultiLineEditTest, SetTextIsAChangeButNoEdit)
{
    edit->SetText(L"one\ntwo");
    EXPECT_EQ(edit->GetText(), L"one\ntwo");
    EXPECT_EQ(notices, std::vector<std::string>{"changed"});
    // Setting the same text a second time adds no notice, so only a real change of content is
    // reported.
    edit->SetText(L"one\ntwo");
    EXPECT_EQ(notices, std::vector<std::string>{"changed"});
}

TEST_F(MultiLineEditTest, TypingIsAnEditThenAChange)
{
    widget()->setFocus();
    QTest::keyClicks(widget(), "a");
    // One keystroke reports edited first and changed second.
    EXPECT_EQ(notices, (std::vector<std::string>{"edited", "changed"}));
}

TEST_F(MultiLineEditTest, LimitCutsBackFromTheCursor)
{
    edit->SetLimitText(5);
    // The test expects a limit of zero or below to leave the earlier limit of 5 in place, as the
    // rejected keystroke below shows.
    edit->SetLimitText(0);
    edit->SetLimitText(-3);
    edit->SetText(L"abcde");
    notices.clear();
    widget()->setFocus();
    QTextCursor cursor = widget()->textCursor();
    cursor.setPosition(2);
    widget()->setTextCursor(cursor);
    // Typing f at position 2 makes abfcde, one character over the limit. The control cuts back
    // from the cursor at 3, which removes the f, so the text, the cursor and the log all look
    // untouched.
    QTest::keyClicks(widget(), "f");
    EXPECT_EQ(edit->GetText(), L"abcde");
    EXPECT_EQ(widget()->textCursor().position(), 2);
    EXPECT_TRUE(notices.empty());

    edit->SetText(L"ab");
    notices.clear();
    cursor.setPosition(1);
    widget()->setTextCursor(cursor);
    // Inserting 12345 at position 1 of ab gives a12345b with the cursor at 6. The two characters
    // over the limit are cut back from the cursor, removing 45 and leaving a123b, with only one
    // edited and one changed notice.
    widget()->insertPlainText(QStringLiteral("12345"));
    EXPECT_EQ(edit->GetText(), L"a123b");
    EXPECT_EQ(notices, (std::vector<std::string>{"edited", "changed"}));
}

TEST_F(MultiLineEditTest, ALongPasteOverTheLimitIsCutInOneGo)
{
    edit->SetLimitText(10);
    // Pasting 200000 characters against a limit of 10 leaves only the first 10.
    QApplication::clipboard()->setText(QString(200000, QLatin1Char('x')));
    widget()->setFocus();
    widget()->paste();
    EXPECT_EQ(edit->GetText(), std::wstring(10, L'x'));
}

TEST_F(MultiLineEditTest, StyleFlags)
{
    struct Case
    {
        int remove;
        int add;
        bool readOnly;
        QFrame::Shape frame;
        QPlainTextEdit::LineWrapMode wrap;
    };
    // The cases run in order on one control, so each starts from the flags the one before left.
    // Removing and adding ReadOnly in the same call leaves it cleared. Once Frame is removed,
    // adding WrapLines brings back widget-width wrapping while the frame stays off.
    const Case cases[] = {
        {0, MultiLineEdit::ReadOnly | MultiLineEdit::Frame, true, QFrame::StyledPanel, QPlainTextEdit::WidgetWidth},
        {MultiLineEdit::ReadOnly, MultiLineEdit::ReadOnly, false, QFrame::StyledPanel, QPlainTextEdit::WidgetWidth},
        {MultiLineEdit::Frame | MultiLineEdit::WrapLines, 0, false, QFrame::NoFrame, QPlainTextEdit::NoWrap},
        {0, MultiLineEdit::WrapLines, false, QFrame::NoFrame, QPlainTextEdit::WidgetWidth},
    };
    for (const Case &c : cases) {
        edit->SetStyle(static_cast<MultiLineEdit::flag>(c.remove), static_cast<MultiLineEdit::flag>(c.add));
        EXPECT_EQ(widget()->isReadOnly(), c.readOnly) << c.remove << "/" << c.add;
        EXPECT_EQ(widget()->frameShape(), c.frame) << c.remove << "/" << c.add;
        EXPECT_EQ(widget()->lineWrapMode(), c.wrap) << c.remove << "/" << c.add;
    }
    // Removing Visible hides the widget, and adding it shows the widget again.
    edit->SetStyle(MultiLineEdit::Visible, static_cast<MultiLineEdit::flag>(0));
    EXPECT_FALSE(widget()->isVisible());
    edit->SetStyle(static_cast<MultiLineEdit::flag>(0), MultiLineEdit::Visible);
    EXPECT_TRUE(widget()->isVisible());
}

TEST_F(MultiLineEditTest, ScrollBarPolicyTouchesOnlyTheVerticalBar)
{
    widget()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The values 1 and 2 map to always off and always on, while 0 and the unknown 9 both give as
    // needed.
    const std::pair<int, Qt::ScrollBarPolicy> cases[] = {
        {1, Qt::ScrollBarAlwaysOff}, {2, Qt::ScrollBarAlwaysOn}, {0, Qt::ScrollBarAsNeeded}, {9, Qt::ScrollBarAsNeeded}};
    for (const auto &[policy, expected] : cases) {
        edit->SetScrollBarPolicy(static_cast<MultiLineEdit::ScrollBarPolicy>(policy));
        EXPECT_EQ(widget()->verticalScrollBarPolicy(), expected) << policy;
    }
    // The horizontal bar set at the start keeps its always-on policy through every call.
    EXPECT_EQ(widget()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MultiLineEditTest, Selection)
{
    edit->SetText(L"hello world");
    // An end of -1 runs the selection to the end of the text, so 6 onwards selects world.
    edit->SetSel({6, -1});
    EXPECT_EQ(widget()->textCursor().selectedText(), QStringLiteral("world"));

    edit->SetSel({0, 5});
    const MultiLineEdit::Selection selection = edit->GetSel();
    EXPECT_EQ(selection.start, 0);
    EXPECT_EQ(selection.end, 5);

    // With a start of -1 the earlier 0 to 5 selection stays, so hello is still selected.
    edit->SetSel({-1, 3});
    EXPECT_EQ(widget()->textCursor().selectedText(), QStringLiteral("hello"));

    // A start past the end selects nothing and places the cursor at the start value 4.
    edit->SetSel({4, 2});
    EXPECT_FALSE(widget()->textCursor().hasSelection());
    EXPECT_EQ(widget()->textCursor().position(), 4);
}

TEST_F(MultiLineEditTest, AdaptiveHeightFollowsTheLines)
{
    // DejaVu Sans at 14 pixels has a line spacing of 16. A plain box frame is as wide as its line
    // and makes contents margins of that width on every side.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    widget()->setFont(font);
    ASSERT_EQ(QFontMetricsF(widget()->font()).lineSpacing(), 16.0);
    widget()->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Wrapping is turned off so that each text line takes exactly one line in the widget.
    edit->SetStyle(MultiLineEdit::WrapLines, static_cast<MultiLineEdit::flag>(0));

    struct Case
    {
        const char *name;
        const wchar_t *text;
        qreal documentMargin;
        int frame;
        int height;
    };
    // The cases fit height = lines × 16 + 2 × document margin + 4 × frame width. Three lines with
    // margin 4 and frame 1 give 48 + 8 + 4 = 60, and frame 2 gives 64. A margin of 4.4 gives 60.8,
    // which is cut to 60.
    const Case cases[] = {
        {"three lines", L"1\n2\n3", 4, 1, 60},
        {"one line", L"1", 4, 1, 28},
        {"five lines", L"1\n2\n3\n4\n5", 4, 1, 92},
        {"the frame counts on both sides and in the margins", L"1\n2\n3", 4, 2, 64},
        {"a fraction is cut off", L"1\n2\n3", 4.4, 1, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is off while the frame, margin and text change, then turned on so the height
        // comes from the final settings. Minimum and maximum height are fixed to the same value.
        edit->SetAdaptiveHeight(false);
        widget()->setLineWidth(c.frame);
        ASSERT_EQ(widget()->frameWidth(), c.frame);
        ASSERT_EQ(widget()->contentsMargins(), QMargins(c.frame, c.frame, c.frame, c.frame));
        widget()->document()->setDocumentMargin(c.documentMargin);
        edit->SetText(c.text);
        edit->SetAdaptiveHeight(true);
        EXPECT_EQ(widget()->height(), c.height);
        EXPECT_EQ(widget()->minimumHeight(), c.height);
        EXPECT_EQ(widget()->maximumHeight(), c.height);
    }

    widget()->document()->setDocumentMargin(4);
    edit->SetText(L"1\n2\n3\n4\n5");
    EXPECT_EQ(widget()->height(), 92) << "the height follows the text while the mode is on";
    edit->SetAdaptiveHeight(false);
    edit->SetText(L"1");
    EXPECT_EQ(widget()->maximumHeight(), 92) << "turning the mode off keeps the last height";
}

TEST_F(MultiLineEditTest, FocusLossIsReported)
{
    int lost = 0;
    edit->FocusLost.Connect([&] { ++lost; });
    widget()->setFocus();
    other->setFocus();
    // Moving the focus to the other line edit reports the loss exactly once.
    EXPECT_EQ(lost, 1);
}

TEST(MultiLineEditLifetime, OperationsOnAGoneWidgetDoNothing)
{
    MultiLineEdit edit;
    auto *parent = new QWidget;
    ASSERT_TRUE(edit.Create(parent));
    // Deleting the parent deletes the child widget, while the control object lives on.
    delete parent;
    edit.SetText(L"x");
    edit.SetSel({0, 1});
    edit.SetAdaptiveHeight(true);
    // After that, the setters change nothing, the getters return an empty text and an end of 0,
    // and IsVisible throws TarnUIException.
    EXPECT_EQ(edit.GetText(), L"");
    EXPECT_EQ(edit.GetSel().end, 0);
    EXPECT_THROW(edit.IsVisible(), TarnUIException);
}

TEST(MultiLineEditLifetime, AWidgetThatOutlivesItsControlStaysUsable)
{
    QWidget parent;
    auto edit = std::make_unique<MultiLineEdit>();
    ASSERT_TRUE(edit->Create(&parent));
    auto *widget = static_cast<QPlainTextEdit *>(edit->GetPlatformHandle());
    edit->SetLimitText(2);
    // Destroying the control leaves the widget, owned by the stack parent, working: it takes three
    // characters even though the control had set a limit of 2.
    edit.reset();
    widget->setPlainText(QStringLiteral("abc"));
    EXPECT_EQ(widget->toPlainText(), QStringLiteral("abc"));
}

} // namespace
