/*
 * Tests Edit and its EditQt line edit, placed in a shown, active window with a second QLineEdit
 * that takes the focus away. The fixture records the texts of TextChanged and TextEdited and
 * clears the clipboard. Helpers type keys with the edit focused and build PromptsPopups on the
 * edit for the number-mode prompts. The tests cover text, cursor, selection, alignment, modes,
 * colours, paste and context menus, focus loss, balloon tips, auto-completion and the extended
 * button. They also cover number-only mode with its prompts, the suffix, and how the widget's
 * lifetime relates to the control's.
 */
#include "../tarnlibtestsupport.h"

#include "contextmenu.h"
#include "edit.h"
#include "editqt.h"
#include "promptspopup.h"
#include "promptspopupqt.h"
#include "tarnuiexception.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TarnLib;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Records the showing instead of running the menu modally.
class RecordingMenu : public ContextMenu
{
public:
    // Whether the edit asked the menu to show, and how many times, can be read from shows
    // afterwards.
    void Show(bool show) override { shows.push_back(show); }

    std::vector<bool> shows;
};

// An edit in a shown, active window, with a second field to take the focus away.
class EditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        edit = std::make_unique<Edit>();
        ASSERT_TRUE(edit->Create(window.get()));
        layout->addWidget(edit->GetWndPtr());
        other = new QLineEdit(window.get());
        layout->addWidget(other);
        window->setGeometry(100, 100, 320, 120);
        window->show();
        window->activateWindow();
        // Focus checks and key sequences need the window to be the active one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Paste tests begin with an empty clipboard, so a paste does nothing until a test sets
        // text.
        QApplication::clipboard()->clear();
        edit->TextChanged.Connect([this](std::wstring text) { changes.push_back(text); });
        edit->TextEdited.Connect([this](std::wstring text) { edits.push_back(text); });
    }

    EditQt *widget() const { return static_cast<EditQt *>(edit->GetWndPtr()); }

    void type(const char *keys)
    {
        widget()->setFocus();
        QTest::keyClicks(widget(), keys);
    }

    std::shared_ptr<PromptsPopup> prompt()
    {
        auto popup = std::make_shared<PromptsPopup>();
        popup->Create(widget(), L"prompt", 0, -1, false);
        return popup;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<Edit> edit;
    QLineEdit *other = nullptr;
    std::vector<std::wstring> changes;
    std::vector<std::wstring> edits;
};

TEST_F(EditTest, IsALineEditPlacedUnderItsParent)
{
    EXPECT_EQ(edit->GetControlType(), ControlEdit);
    EXPECT_STREQ(widget()->metaObject()->className(), "TarnLib::EditQt");
    EXPECT_EQ(widget()->parentWidget(), window.get());
    EXPECT_EQ(edit->GetParentWindow(), window.get());
    EXPECT_EQ(edit->GetPlatformHandle(), edit->GetWndPtr());
}

TEST_F(EditTest, SetTextLeavesTheCursorAtTheStartAndReportsOnlyAChange)
{
    edit->SetText(L"hello");
    EXPECT_EQ(edit->GetText(), L"hello");
    // SetText leaves the cursor at 0 with no selection and reports only TextChanged, never
    // TextEdited.
    EXPECT_EQ(edit->GetCursorPosition(), 0);
    EXPECT_EQ(edit->SelectionLength(), 0);
    EXPECT_EQ(changes, std::vector<std::wstring>{L"hello"});
    EXPECT_TRUE(edits.empty());
}

TEST_F(EditTest, TypingReportsEditAndChange)
{
    type("ab");
    // Each key reports the full text so far on both signals.
    EXPECT_EQ(edits, (std::vector<std::wstring>{L"a", L"ab"}));
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"a", L"ab"}));
}

TEST_F(EditTest, CursorPosition)
{
    edit->SetText(L"hello");
    other->setFocus();
    // A negative position is clamped to 0 and leaves the focus on the other field. A position past
    // the end is clamped to the length 5 and takes the focus.
    edit->SetCursorPosition(-1);
    EXPECT_EQ(edit->GetCursorPosition(), 0);
    EXPECT_FALSE(widget()->hasFocus());
    edit->SetCursorPosition(1000);
    EXPECT_EQ(edit->GetCursorPosition(), 5);
    EXPECT_TRUE(widget()->hasFocus());
}

TEST_F(EditTest, Selection)
{
    struct Case
    {
        int start;
        int end;
        int selectionStart;
        int selectionLength;
    };
    // An end before the start, as in (2, 1), selects from the start to the end of the text. A
    // negative start is clamped to 0, and an end past the text is clamped to 5.
    const Case cases[] = {{1, 3, 1, 2}, {2, 1, 2, 3}, {-4, 2, 0, 2}, {0, 99, 0, 5}};
    edit->SetText(L"hello");
    for (const Case &c : cases) {
        edit->SetSelection(c.start, c.end);
        EXPECT_EQ(edit->SelectionStart(), c.selectionStart) << c.start << "," << c.end;
        EXPECT_EQ(edit->SelectionLength(), c.selectionLength) << c.start << "," << c.end;
    }
}

TEST_F(EditTest, SelectAllTakesTheFocus)
{
    edit->SetText(L"hello");
    other->setFocus();
    edit->SetSelectAll();
    EXPECT_TRUE(widget()->hasFocus());
    EXPECT_EQ(edit->SelectionLength(), 5);
}

TEST_F(EditTest, TextAlignment)
{
    const std::pair<int, Qt::Alignment> cases[] = {
        {0, Qt::AlignLeft}, {1, Qt::AlignHCenter}, {2, Qt::AlignRight}, {7, Qt::AlignRight}};
    for (const auto &[align, expected] : cases) {
        edit->SetTextAlign(static_cast<Edit::TextAlign>(align));
        EXPECT_EQ(widget()->alignment() & Qt::AlignHorizontal_Mask, expected) << align;
    }
}

TEST_F(EditTest, ModesAndLimits)
{
    edit->SetPasswordMode(Edit::PasswordOn);
    EXPECT_TRUE(edit->GetPasswordMode());
    EXPECT_EQ(widget()->echoMode(), QLineEdit::Password);
    // An unknown mode value switches password mode off.
    edit->SetPasswordMode(static_cast<Edit::PasswordMode>(5));
    EXPECT_FALSE(edit->GetPasswordMode());

    edit->SetReadOnly(true);
    EXPECT_TRUE(edit->IsReadOnly());
    edit->SetFrameMode(false);
    EXPECT_FALSE(edit->GetFrameMode());
    edit->SetLimitText(3);
    // The limit of 3 also cuts text set by the program.
    edit->SetText(L"abcdef");
    EXPECT_EQ(edit->GetText(), L"abc");
    edit->SetPlaceHolderText(L"hint");
    EXPECT_EQ(widget()->placeholderText(), QStringLiteral("hint"));
}

TEST_F(EditTest, BothColourSettersShareOneRecordedColour)
{
    // The recorded colour is -1 until either setter is used.
    EXPECT_EQ(edit->GetBackgroundColor(), -1);
    // The full value, alpha included, is kept as the recorded colour, but the palette takes only
    // the RGB part. Either getter returns that one recorded value.
    edit->SetTextColor(0x7f123456);
    EXPECT_EQ(edit->GetBackgroundColor(), 0x7f123456);
    EXPECT_EQ(widget()->palette().color(QPalette::Inactive, widget()->foregroundRole()), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(widget()->autoFillBackground());

    edit->SetBackgroundColor(0x00ff00);
    EXPECT_EQ(edit->GetTextColor(), 0x00ff00);
    EXPECT_EQ(widget()->palette().color(QPalette::Disabled, widget()->backgroundRole()), QColor(Qt::green));

    // The placeholder colour uses the low 24 bits and leaves the recorded colour untouched.
    edit->SetPlaceHolderTextColor(0x11223344u);
    const QColor placeholder = widget()->palette().color(QPalette::Active, QPalette::PlaceholderText);
    EXPECT_EQ(placeholder, QColor(0x22, 0x33, 0x44));
    EXPECT_EQ(edit->GetTextColor(), 0x00ff00);
}

TEST_F(EditTest, BorderColourReplacesTheStyleSheet)
{
    widget()->setStyleSheet(QStringLiteral("color: red;"));
    edit->SetBorderColor(0x00abcdefu);
    // The existing sheet is replaced rather than extended, and the colour is written with an ff
    // alpha.
    EXPECT_EQ(widget()->styleSheet(), QStringLiteral("border-style: outset; border-width: 1px;  border-color:#ffabcdef;"));
}

TEST_F(EditTest, PasteAnnouncesTheClipboardTextBeforeInserting)
{
    std::vector<std::wstring> pasted;
    std::wstring textAtPaste;
    edit->Pasted.Connect([&](std::wstring text) {
        pasted.push_back(text);
        textAtPaste = edit->GetText();
    });
    edit->SetText(L"ab");
    widget()->setFocus();
    widget()->end(false);

    QTest::keySequence(widget(), QKeySequence::Paste);
    // With the clipboard empty, a paste neither emits Pasted nor changes the text.
    EXPECT_TRUE(pasted.empty());
    EXPECT_EQ(edit->GetText(), L"ab");

    QApplication::clipboard()->setText(QStringLiteral("cd"));
    QTest::keySequence(widget(), QKeySequence::Paste);
    EXPECT_EQ(pasted, std::vector<std::wstring>{L"cd"});
    // Pasted comes before the clipboard text is inserted, so the handler still reads the old text.
    EXPECT_EQ(textAtPaste, L"ab");
    EXPECT_EQ(edit->GetText(), L"abcd");

    // In read-only mode a paste emits nothing and changes nothing.
    edit->SetReadOnly(true);
    QTest::keySequence(widget(), QKeySequence::Paste);
    EXPECT_EQ(pasted.size(), 1u);
    EXPECT_EQ(edit->GetText(), L"abcd");
}

TEST_F(EditTest, StandardMenuPastesThroughTheEdit)
{
    int requests = 0;
    std::vector<std::wstring> pasted;
    edit->ContextMenuRequested.Connect([&] { ++requests; });
    edit->Pasted.Connect([&](std::wstring text) { pasted.push_back(text); });
    QApplication::clipboard()->setText(QStringLiteral("xy"));

    // Without a menu of its own, the edit emits ContextMenuRequested and shows the standard
    // line-edit menu, found below as a visible top-level QMenu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget(), &event);
    EXPECT_EQ(requests, 1);

    QMenu *menu = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QMenu *>(top); candidate && candidate->isVisible())
            menu = candidate;
    }
    ASSERT_NE(menu, nullptr);
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(QStringLiteral("&Paste")))
            paste = action;
    }
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->shortcut(), QKeySequence(QKeySequence::Paste));
    // The standard menu's Paste goes through the edit's paste handling, so Pasted is emitted as it
    // is for the key sequence.
    paste->trigger();
    EXPECT_EQ(pasted, std::vector<std::wstring>{L"xy"});
    EXPECT_EQ(edit->GetText(), L"xy");
    QPointer<QMenu> guard(menu);
    menu->close();
    // The closed menu is deleted once pending events run, which qWait(0) allows.
    QTest::qWait(0);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(EditTest, AnEmptyMenuOfItsOwnShowsNothing)
{
    int requests = 0;
    edit->ContextMenuRequested.Connect([&] { ++requests; });
    auto menu = std::make_shared<RecordingMenu>();
    ASSERT_TRUE(menu->Create(widget()));
    // A menu of its own with no items stops the standard menu from showing, yet
    // ContextMenuRequested still fires and the menu is never asked to show.
    edit->InsertContextMenu(menu);
    EXPECT_EQ(edit->GetContextMenu(), menu);
    // Through a BaseGUIObject reference the menu is not found, so Edit keeps its own menu apart
    // from the base class's.
    EXPECT_EQ(static_cast<BaseGUIObject &>(*edit).GetContextMenu(), nullptr);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget(), &event);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(menu->shows.empty());
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMenu *>(top) && top->isVisible());
}

TEST_F(EditTest, OwnMenuItemsFollowReadOnlyAndClipboard)
{
    auto menu = std::make_shared<RecordingMenu>();
    ASSERT_TRUE(menu->Create(widget()));
    const int cut = menu->AddItem(L"Cut", [] {}, ContextMenu::DisabledIfReadOnly);
    const int paste = menu->AddItem(L"Paste", [] {}, ContextMenu::DisabledIfEmptyClipBoard);
    const int other = menu->AddItem(L"Other", [] {}, 0);
    // An item disabled by hand stays disabled whatever the read-only state or clipboard is.
    menu->EnableItem(other, false, false);
    edit->InsertContextMenu(menu);
    auto openMenu = [this] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
        QApplication::sendEvent(widget(), &event);
    };

    // Read-only disables Cut, and the clipboard cleared in SetUp disables Paste. After switching
    // read-only off and filling the clipboard, both are enabled again when the menu opens.
    edit->SetReadOnly(true);
    openMenu();
    EXPECT_EQ(menu->shows, std::vector<bool>{true});
    EXPECT_FALSE(menu->IsEnabledItem(cut));
    EXPECT_FALSE(menu->IsEnabledItem(paste));
    EXPECT_FALSE(menu->IsEnabledItem(other));

    edit->SetReadOnly(false);
    QApplication::clipboard()->setText(QStringLiteral("x"));
    openMenu();
    EXPECT_TRUE(menu->IsEnabledItem(cut));
    EXPECT_TRUE(menu->IsEnabledItem(paste));
    EXPECT_FALSE(menu->IsEnabledItem(other));

    edit->RemoveContextMenu();
    EXPECT_EQ(edit->GetContextMenu(), nullptr);
}

TEST_F(EditTest, FocusLossIsReported)
{
    int lost = 0;
    edit->FocusLost.Connect([&] { ++lost; });
    edit->SetFocus();
    EXPECT_TRUE(widget()->hasFocus());
    EXPECT_EQ(lost, 0);
    other->setFocus();
    EXPECT_EQ(lost, 1);
}

TEST_F(EditTest, BalloonTipPointsAtTheField)
{
    // The balloon is a PromptsPopupQt child of the edit's widget. Showing it a second time reuses
    // that child instead of adding another.
    EXPECT_TRUE(edit->ShowBalloonTip(L"Title", L"Text", BalloonTipWarning));
    auto *balloon = widget()->findChild<PromptsPopupQt *>();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(edit->HideBalloonTip());
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_TRUE(edit->ShowBalloonTip(L"Again", L"Text", BalloonTipError));
    EXPECT_EQ(widget()->findChildren<PromptsPopupQt *>().size(), 1);
}

TEST_F(EditTest, AutoCompleteCanBeSwitchedOff)
{
    edit->EnableAutoComplete(true);
    // Switching auto-completion on does not make a completer before a list has been given.
    EXPECT_EQ(widget()->completer(), nullptr);

    edit->SetAutoComplete({L"Apple", L"Banana"});
    QCompleter *completer = widget()->completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->caseSensitivity(), Qt::CaseInsensitive);
    // Switching off removes the completer from the widget, and switching on again restores the
    // same object.
    edit->EnableAutoComplete(false);
    EXPECT_EQ(widget()->completer(), nullptr);
    edit->EnableAutoComplete(true);
    EXPECT_EQ(widget()->completer(), completer);

    // A new list keeps a completer whose model holds only the new list's single entry.
    edit->SetAutoComplete({L"Cherry"});
    EXPECT_NE(widget()->completer(), nullptr);
    EXPECT_EQ(widget()->completer()->model()->rowCount(), 1);
}

TEST_F(EditTest, ExtendedButtonShowsItsHoverImageWhileHovered)
{
    const QString folder = QDir::tempPath();
    const QString normalPath = folder + QStringLiteral("/normal.png");
    const QString hoverPath = folder + QStringLiteral("/hover.png");
    QImage(8, 8, QImage::Format_ARGB32).save(normalPath);
    QImage(8, 8, QImage::Format_ARGB32).save(hoverPath);
    int clicks = 0;
    edit->ExtendedButtonClicked.Connect([&] { ++clicks; });

    edit->ExtendedButtonSetImage(normalPath.toStdWString(), hoverPath.toStdWString());
    // Setting images before the button is enabled does not enable it.
    EXPECT_FALSE(widget()->isExtendedButtonEnabled());

    edit->EnableExtendedButton(normalPath.toStdWString(), hoverPath.toStdWString());
    QToolButton *button = widget()->extendedButton();
    ASSERT_NE(button, nullptr);
    const qint64 normalKey = widget()->normalIcon().cacheKey();
    const qint64 hoverKey = widget()->hoverIcon().cacheKey();
    EXPECT_EQ(button->icon().cacheKey(), normalKey);

    // A second EnableExtendedButton with swapped paths keeps the first icons and does not add a
    // second button.
    edit->EnableExtendedButton(hoverPath.toStdWString(), normalPath.toStdWString());
    EXPECT_EQ(widget()->normalIcon().cacheKey(), normalKey);
    EXPECT_EQ(widget()->findChildren<QToolButton *>().size(), 1);

    // Hovering the button's action shows the hover icon. A mouse move over the field at x 5 ends
    // the hover and restores the normal icon.
    button->defaultAction()->hover();
    EXPECT_TRUE(widget()->isHovered());
    EXPECT_EQ(button->icon().cacheKey(), hoverKey);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, widget()->height() / 2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget(), &move);
    EXPECT_FALSE(widget()->isHovered());
    EXPECT_EQ(button->icon().cacheKey(), normalKey);

    button->click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EditTest, ExtendedButtonImageFromBytes)
{
    const QByteArray png = pngBytes(8, 8, Qt::red);
    const auto *data = bytesOf(png);
    // Image bytes given before the button is enabled are not kept.
    edit->ExtendedButtonSetImage(data, png.size(), ImageTypePng, false);
    EXPECT_TRUE(widget()->normalIcon().isNull());

    edit->EnableExtendedButton(L"", L"");
    // The last argument picks the icon: true sets only the hover icon and leaves the normal icon
    // null.
    edit->ExtendedButtonSetImage(data, png.size(), ImageTypePng, true);
    EXPECT_FALSE(widget()->hoverIcon().isNull());
    EXPECT_TRUE(widget()->normalIcon().isNull());

    edit->ExtendedButtonSetImage(data, png.size(), ImageTypePng, false);
    const qint64 normalKey = widget()->normalIcon().cacheKey();
    EXPECT_FALSE(widget()->normalIcon().isNull());
    EXPECT_EQ(widget()->extendedButton()->icon().cacheKey(), normalKey);

    const unsigned char garbage[] = {1, 2, 3, 4};
    // Bytes that do not decode, the ICO type on the same bytes, and a null pointer each leave the
    // last good normal icon in place.
    edit->ExtendedButtonSetImage(garbage, 4, ImageTypePng, false);
    edit->ExtendedButtonSetImage(garbage, 4, ImageTypeIco, false);
    edit->ExtendedButtonSetImage(nullptr, 4, ImageTypePng, false);
    EXPECT_EQ(widget()->normalIcon().cacheKey(), normalKey);
}

TEST_F(EditTest, NumberOnlyMode)
{
    struct Case
    {
        const char *name;
        bool integer;
        double minimum;
        double maximum;
        const char *typed;
        std::wstring text;
        bool charPrompt;
        bool rangePrompt;
        // Pasted at once instead of typed key by key.
        bool pasted = false;
    };
    // A 1 followed by 400 zeros is larger than the largest double, so the real mode cannot parse
    // it as a finite number.
    const std::string beyondDouble = "1" + std::string(400, '0');
    // Out-of-range values are clamped to the nearest bound with the range prompt shown. Refused
    // characters, including a minus when the minimum is not negative, are dropped with the
    // character prompt. A value below a non-negative minimum, and a lone minus when the minimum is
    // negative, are kept without any prompt. Real values are cut to 2 decimals, and clamped reals
    // are written with both decimals.
    const Case cases[] = {
        {"letter removed", true, 0, 100, "12a", L"12", true, false},
        {"above maximum", true, 0, 100, "150", L"100", false, true},
        {"below non-negative minimum", true, 10, 100, "5", L"5", false, false},
        {"lone minus", true, -50, 50, "-", L"-", false, false},
        {"below negative minimum", true, -50, 50, "-60", L"-50", false, true},
        {"minus refused", true, 0, 100, "-", L"", true, false},
        {"pasted beyond 32 bits", true, 0, 100, "99999999999", L"100", false, true, true},
        {"pasted beyond 64 bits", true, 0, 100, "99999999999999999999999", L"100", false, true, true},
        {"pasted below 32 bits", true, -50, 50, "-99999999999", L"-50", false, true, true},
        {"decimals cut", false, 0, 1000, "3.14159", L"3.14", false, false},
        {"real above maximum", false, 0, 10, "12", L"10.00", false, true},
        {"real maximum with all its decimals", false, 0, 99.99, "150", L"99.99", false, true},
        {"real below negative minimum", false, -2.5, 10, "-3", L"-2.50", false, true},
        {"pasted beyond a double", false, 0, 10, beyondDouble.c_str(), L"10.00", false, true, true},
        {"no range", false, 5, 2147483647.0, "1", L"1", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetText(L"");
        auto charPrompt = prompt();
        auto rangePrompt = prompt();
        if (c.integer)
            edit->OnlyNumbers(true, static_cast<int>(c.minimum), static_cast<int>(c.maximum), charPrompt, rangePrompt);
        else
            edit->OnlyNumbers(true, c.minimum, c.maximum, charPrompt, rangePrompt, 2);
        // IsSetOnlyNumbers reports 1 for the integer form and 2 for the real form.
        EXPECT_EQ(edit->IsSetOnlyNumbers(), c.integer ? 1 : 2);
        if (c.pasted)
            widget()->insert(QString::fromLatin1(c.typed));
        else
            type(c.typed);
        EXPECT_EQ(edit->GetText(), c.text);
        EXPECT_EQ(charPrompt->IsDisplayed(), c.charPrompt);
        EXPECT_EQ(rangePrompt->IsDisplayed(), c.rangePrompt);
    }
}

TEST_F(EditTest, ACorrectionIsReportedBeforeTheTypedText)
{
    edit->OnlyNumbers(true, 0, 100, nullptr, nullptr);
    type("1");
    changes.clear();
    type("x");
    // The typed text "1x" is reported after the corrected "1", and the field is left holding "1".
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"1", L"1x"}));
    EXPECT_EQ(edit->GetText(), L"1");
}

TEST_F(EditTest, NumberOnlyModeCanBeSwitchedOff)
{
    edit->OnlyNumbers(false, 0, 100, nullptr, nullptr);
    EXPECT_EQ(edit->IsSetOnlyNumbers(), 0);
    // Passing false turns the mode off through the real overload as well, and typed letters are
    // then kept.
    edit->OnlyNumbers(false, 0.0, 1.0, nullptr, 2);
    EXPECT_EQ(edit->IsSetOnlyNumbers(), 0);
    type("abc");
    EXPECT_EQ(edit->GetText(), L"abc");
    edit->OnlyNumbers(true, 0.0, 1.0, nullptr, 2);
    EXPECT_EQ(edit->IsSetOnlyNumbers(), 2);
}

class SuffixTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Every suffix test starts from the number 12 in the range 0 to 1000 with " mm" appended.
        edit->OnlyNumbers(true, 0, 1000, nullptr, nullptr);
        type("12");
        edit->SetSuffix(L" mm");
        ASSERT_EQ(edit->GetText(), L"12 mm");
    }
};

TEST_F(SuffixTest, TypingBehindTheSuffixRestoresTheText)
{
    widget()->end(false);
    // A key typed behind the suffix is undone, and the text goes back to "12 mm".
    QTest::keyClick(widget(), Qt::Key_5);
    EXPECT_EQ(edit->GetText(), L"12 mm");
}

TEST_F(SuffixTest, DeletingIntoTheSuffixRestoresTheText)
{
    widget()->end(false);
    QTest::keyClick(widget(), Qt::Key_Backspace);
    EXPECT_EQ(edit->GetText(), L"12 mm");
}

TEST_F(SuffixTest, TypingInsideTheNumberKeepsTheSuffix)
{
    widget()->setCursorPosition(1);
    QTest::keyClick(widget(), Qt::Key_4);
    EXPECT_EQ(edit->GetText(), L"142 mm");
    // A digit typed inside the number goes in before the suffix, and the cursor ends just after
    // it.
    EXPECT_EQ(edit->GetCursorPosition(), 2);
}

TEST_F(SuffixTest, ATextSetByTheProgramCountsAsTypedBehindTheSuffix)
{
    // Text set by the program is treated like typing behind the suffix, so "12 mm" is restored.
    edit->SetText(L"7 mm");
    EXPECT_EQ(edit->GetText(), L"12 mm");
}

TEST_F(SuffixTest, DeletingEverythingLeavesTheSuffix)
{
    widget()->selectAll();
    QTest::keyClick(widget(), Qt::Key_Delete);
    // Deleting a full selection removes the number but leaves the suffix.
    EXPECT_EQ(edit->GetText(), L" mm");
}

TEST_F(SuffixTest, ChangingTheSuffix)
{
    edit->SetSuffix(L" cm");
    EXPECT_EQ(edit->GetText(), L"12 cm");
    // Changing the suffix rewrites it behind the number, and an empty suffix removes it.
    edit->SetSuffix(L"");
    EXPECT_EQ(edit->GetText(), L"12");
}

TEST(EditLifetime, OperationsOnAGoneWidgetDoNothing)
{
    Edit edit;
    auto *parent = new QWidget;
    ASSERT_TRUE(edit.Create(parent));
    // Deleting the parent takes the widget with it. Setters then do nothing and getters return
    // empty or false, while IsVisible and Create(nullptr) throw TarnUIException.
    delete parent;
    EXPECT_EQ(edit.GetWndPtr(), nullptr);
    edit.SetText(L"x");
    edit.SetSuffix(L" mm");
    edit.SetCursorPosition(3);
    edit.SetBackgroundColor(0x123456);
    edit.EnableExtendedButton(L"", L"");
    EXPECT_EQ(edit.GetText(), L"");
    EXPECT_FALSE(edit.IsReadOnly());
    EXPECT_FALSE(edit.ShowBalloonTip(L"", L"", BalloonTipNoIcon));
    EXPECT_THROW(edit.IsVisible(), TarnUIException);
    EXPECT_THROW(edit.Create(nullptr), TarnUIException);
}

TEST(EditLifetime, AWidgetThatOutlivesItsEditStaysUsable)
{
    QWidget parent;
    auto edit = std::make_unique<Edit>();
    ASSERT_TRUE(edit->Create(&parent));
    auto *widget = static_cast<EditQt *>(edit->GetWndPtr());
    edit->SetSuffix(L" mm");
    // Once the edit is destroyed, its widget still handles paste and the context menu as a plain
    // line edit. Pasting "3" after "12" gives "123", and the suffix is no longer applied.
    edit.reset();
    widget->setText(QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3"));
    QTest::keySequence(widget, QKeySequence::Paste);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1));
    QApplication::sendEvent(widget, &event);
    EXPECT_EQ(widget->text(), QStringLiteral("123"));
}

// A widget that was never placed under a parent is deleted together with its Edit.
TEST(EditLifetime, AnUnplacedWidgetGoesWithItsEdit)
{
    QPointer<QWidget> widget;
    {
        Edit edit;
        widget = edit.GetWndPtr();
        ASSERT_FALSE(widget.isNull());
    }
    EXPECT_TRUE(widget.isNull());
}

} // namespace
