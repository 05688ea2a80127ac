/*
 * Tests the rich text editor over a QTextEdit. A fixture creates it under a parent and logs
 * TextChanged and TextEdited as strings, so their order can be checked. Selection is set through
 * SetSel in character positions and read back both from the widget cursor and from GetSel.
 * Character formats are written to and read from the current selection, and style flags are
 * removed and added through SetStyle. A final case checks calls made after the parent, and with it
 * the widget, is destroyed.
 */
#include "richedit.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

using TarnLib::RichEdit;

namespace {

class RichEditTest : public testing::Test
{
protected:
    // edit is declared after parent, so it is destroyed first and its widget still exists when the
    // editor goes away.
    void SetUp() override
    {
        ASSERT_TRUE(edit.Create(&parent));
        edit.TextChanged.Connect([this] { events.push_back("changed"); });
        edit.TextEdited.Connect([this] { events.push_back("edited"); });
    }

    QTextEdit *widget() { return static_cast<QTextEdit *>(edit.GetPlatformWindow()); }

    // Sets the widget's selection directly, bypassing SetSel, so later checks can tell whether
    // SetSel touched it. KeepAnchor makes the cursor span start..end.
    void select(int start, int end)
    {
        QTextCursor cursor = widget()->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        widget()->setTextCursor(cursor);
    }

    QWidget parent;
    RichEdit edit;
    std::vector<std::string> events;
};

TEST_F(RichEditTest, StartsAsAPlainUnwrappedEditor)
{
    EXPECT_EQ(edit.GetControlType(), TarnLib::ControlRichEdit);
    EXPECT_EQ(edit.GetParentWindow(), &parent);
    // acceptRichText starts false on both the editor and the widget, so text is taken as plain.
    EXPECT_FALSE(edit.acceptRichText());
    EXPECT_EQ(widget()->lineWrapMode(), QTextEdit::NoWrap);
    edit.setAcceptRichText(true);
    EXPECT_TRUE(widget()->acceptRichText());
}

TEST_F(RichEditTest, SetTextEmitsOnlyTextChanged)
{
    // Because rich text is not accepted, the markup is kept as literal characters. A change made
    // from code emits only TextChanged, not TextEdited.
    edit.SetText(L"<b>not bold</b>");
    EXPECT_EQ(events, std::vector<std::string>{"changed"});
    EXPECT_EQ(edit.GetText(), L"<b>not bold</b>");
}

TEST_F(RichEditTest, TypingEmitsTextEditedBeforeTextChanged)
{
    // A key press reports TextEdited before TextChanged.
    QTest::keyClick(widget(), Qt::Key_A);
    EXPECT_EQ(events, (std::vector<std::string>{"edited", "changed"}));
    EXPECT_EQ(edit.GetText(), L"a");
}

TEST_F(RichEditTest, SetSelSelectsByCharacterPositions)
{
    struct Case
    {
        std::int64_t start;
        std::int64_t end;
        int selectionStart;
        int selectionEnd;
        int position;
    };
    // Each row gives start and end, then the expected selection start, selection end and cursor
    // position for the ten-character text. An end of -1 selects to the end (2..10), an end below
    // the start collapses to the start (5,3 gives 5..5), and an end past the text is clamped to
    // 10.
    const Case cases[] = {
        {2, -1, 2, 10, 10},
        {5, 3, 5, 5, 5},
        {0, 4, 0, 4, 4},
        {3, 1000, 3, 10, 10},
    };
    edit.SetText(L"0123456789");
    for (const Case &c : cases) {
        edit.SetSel({c.start, c.end});
        const QTextCursor cursor = widget()->textCursor();
        EXPECT_EQ(cursor.selectionStart(), c.selectionStart) << c.start << "," << c.end;
        EXPECT_EQ(cursor.selectionEnd(), c.selectionEnd) << c.start << "," << c.end;
        EXPECT_EQ(cursor.position(), c.position) << c.start << "," << c.end;
        const RichEdit::Selection read = edit.GetSel();
        EXPECT_EQ(read.start, c.selectionStart);
        EXPECT_EQ(read.end, c.selectionEnd);
    }
}

TEST_F(RichEditTest, SetSelOutsideTheTextLeavesTheWidgetsSelection)
{
    edit.SetText(L"0123456789");
    select(1, 3);
    // A negative start, a negative end other than -1, or a start past the text leaves the earlier
    // selection 1..3 untouched.
    for (RichEdit::Selection bad : {RichEdit::Selection{-1, 4}, RichEdit::Selection{2, -5},
                                    RichEdit::Selection{11, 12}}) {
        edit.SetSel(bad);
        EXPECT_EQ(widget()->textCursor().selectionStart(), 1);
        EXPECT_EQ(widget()->textCursor().selectionEnd(), 3);
    }
}

TEST_F(RichEditTest, SelectionFormatRoundTrips)
{
    edit.SetText(L"format me");
    edit.SetSel({0, 6});
    RichEdit::CharFormat_ format;
    format.pointSize = 20;
    format.color = 0x00FF00;
    format.flags = RichEdit::Bold | RichEdit::Italic | RichEdit::Underline | RichEdit::StrikeOut;
    format.faceName = L"Serif";
    // All four style flags, the size, the colour and the face are applied to the first six
    // characters and then read back unchanged.
    edit.SetSelectionCharFormat(format);

    const RichEdit::CharFormat_ read = edit.GetSelectionCharFormat();
    EXPECT_EQ(read.pointSize, 20);
    EXPECT_EQ(read.color, 0x00FF00);
    EXPECT_EQ(read.flags, format.flags);
    EXPECT_EQ(read.faceName, L"Serif");

    // Characters 7..9 lie outside the formatted range, so they read back with no flags, size 0 and
    // colour 0.
    edit.SetSel({7, 9});
    const RichEdit::CharFormat_ untouched = edit.GetSelectionCharFormat();
    EXPECT_EQ(untouched.flags, 0u);
    EXPECT_EQ(untouched.pointSize, 0);
    EXPECT_EQ(untouched.color, 0);
}

TEST_F(RichEditTest, EmptyFormatResetsStylesAndRemovesSizeAndColour)
{
    edit.SetText(L"format me");
    edit.SetSel({0, 6});
    RichEdit::CharFormat_ styled;
    styled.pointSize = 18;
    styled.color = 0x123456;
    styled.flags = RichEdit::Bold | RichEdit::Italic;
    edit.SetSelectionCharFormat(styled);

    // A default CharFormat_ clears the styles and drops the explicit size and colour, which then
    // read as 0 along with an empty face name.
    edit.SetSelectionCharFormat(RichEdit::CharFormat_());
    const RichEdit::CharFormat_ read = edit.GetSelectionCharFormat();
    EXPECT_EQ(read.flags, 0u);
    EXPECT_EQ(read.pointSize, 0);
    EXPECT_EQ(read.color, 0);
    EXPECT_TRUE(read.faceName.empty());
}

TEST_F(RichEditTest, FormatWithoutSelectionChangesNothing)
{
    edit.SetText(L"plain");
    edit.SetSel({2, 2});
    const QString before = widget()->toHtml();
    RichEdit::CharFormat_ bold;
    bold.flags = RichEdit::Bold;
    // With an empty selection (2,2), the bold format is not applied anywhere, so the document HTML
    // stays as it was.
    edit.SetSelectionCharFormat(bold);
    edit.SetSel({0, -1});
    EXPECT_EQ(edit.GetSelectionCharFormat().flags, 0u);
    EXPECT_EQ(widget()->toHtml(), before);
}

TEST_F(RichEditTest, StyleAddsFirstThenRemoves)
{
    struct Case
    {
        RichEdit::flag bit;
        std::function<bool(QTextEdit *)> isOn;
    };
    // For each flag, the first argument set removes and the second adds. Adding turns the property
    // on and removing turns it off. A flag named in both sets ends up removed, because the add
    // happens before the remove.
    const Case cases[] = {
        {RichEdit::ReadOnly, [](QTextEdit *w) { return w->isReadOnly(); }},
        {RichEdit::Framed, [](QTextEdit *w) { return w->frameShape() == QFrame::StyledPanel; }},
        {RichEdit::Visible, [](QTextEdit *w) { return !w->isHidden(); }},
        {RichEdit::WordWrap, [](QTextEdit *w) { return w->lineWrapMode() == QTextEdit::WidgetWidth; }},
    };
    const auto none = static_cast<RichEdit::flag>(0);
    for (const Case &c : cases) {
        edit.SetStyle(none, c.bit);
        EXPECT_TRUE(c.isOn(widget())) << c.bit;
        edit.SetStyle(c.bit, none);
        EXPECT_FALSE(c.isOn(widget())) << c.bit;
        edit.SetStyle(c.bit, c.bit);
        EXPECT_FALSE(c.isOn(widget())) << "a bit in both sets ends up removed: " << c.bit;
    }
    // Framed was removed last, so the frame is back to NoFrame.
    EXPECT_EQ(widget()->frameShape(), QFrame::NoFrame);
}

// The inner scope destroys the parent and its widget. Afterwards, getters return empty text, an
// end of 0 and a point size of -1, and setters are ignored.
TEST(RichEditWithoutWidget, OperationsDoNothing)
{
    RichEdit edit;
    {
        QWidget parent;
        edit.Create(&parent);
    }
    edit.SetText(L"gone");
    EXPECT_EQ(edit.GetText(), L"");
    edit.SetSel({0, -1});
    EXPECT_EQ(edit.GetSel().end, 0);
    edit.SetSelectionCharFormat(RichEdit::CharFormat_());
    EXPECT_EQ(edit.GetSelectionCharFormat().pointSize, -1);
    edit.SetStyle(RichEdit::ReadOnly, RichEdit::Visible);
    EXPECT_FALSE(edit.acceptRichText());
}

} // namespace
