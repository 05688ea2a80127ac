/*
 * Tests the ComboBox control together with its Qt widget ComboBoxQt: entries and their values,
 * separators, pictures, style sheets, number filtering and the order of edit-text signals, fonts,
 * edit-field operations, key and paste handling, the item delegate, and what happens when widget
 * and control part. The fixture creates a control under a parent widget in SetUp and keeps the
 * ComboBoxQt behind it. Tests can then act through the control and check the widget, or act on the
 * widget and check the control's signals. recordEditSignals logs the edit signals into events, so
 * their order can be compared.
 */
#include "../controlslot.h"
#include "../core/formfiles.h"
#include "../tarnlibtestsupport.h"

#include "combobox.h"
#include "comboboxqt.h"
#include "baseimpl.h"
#include "tarnlibobjectfactory.h"
#include "tarnuiexception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using TarnLib::any;
using TarnLib::any_cast;
using TarnLib::ComboBox;
using TarnLib::ComboBoxQt;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Each test gets a fresh parent, control and widget.
class ComboBoxTest : public ::testing::Test
{
protected:
    // The parent exists before Create so the widget is placed under it. The cast relies on
    // GetWndPtr returning the ComboBoxQt, and the ASSERT stops the test when there is no widget.
    void SetUp() override
    {
        parent = std::make_unique<QWidget>();
        combo = std::make_shared<ComboBox>();
        ASSERT_TRUE(combo->Create(parent.get()));
        widget = static_cast<ComboBoxQt *>(combo->GetWndPtr());
        ASSERT_NE(widget, nullptr);
    }

    // Each text becomes an entry with an empty value.
    void fill(std::initializer_list<const wchar_t *> texts)
    {
        for (const wchar_t *text : texts)
            combo->AddItem(text, any());
    }

    // Reads an entry straight from the widget's model, taken as a QStandardItemModel, to check
    // roles the control does not expose.
    QStandardItem *itemAt(int row) const
    {
        return static_cast<QStandardItemModel *>(widget->model())->item(row);
    }

    // Records every edit-text signal as "edited:", "changed:" or "replaced:<before>><after>".
    void recordEditSignals()
    {
        // Replaced joins the text before and after with >, so "replaced:12>12" means the text
        // ended up unchanged.
        combo->EditTextEdited.Connect([this](const std::wstring &t) { events.push_back(L"edited:" + t); });
        combo->EditTextChanged.Connect([this](const std::wstring &t) { events.push_back(L"changed:" + t); });
        combo->EditTextReplaced.Connect([this](const std::wstring &before, const std::wstring &after) {
            events.push_back(L"replaced:" + before + L">" + after);
        });
    }

    // Declared before combo, so combo is destroyed first and the parent, which owns the widget,
    // after it.
    std::unique_ptr<QWidget> parent;
    std::shared_ptr<ComboBox> combo;
    // Not owned here; it belongs to the parent.
    ComboBoxQt *widget = nullptr;
    std::vector<std::wstring> events;
};

} // namespace

// After Create, the widget is the parent's child and has a custom context menu, no insert policy,
// a styled delegate and an empty style sheet.
TEST_F(ComboBoxTest, IsAComboBoxControlOverItsOwnWidget)
{
    EXPECT_EQ(combo->GetControlType(), TarnLib::ControlComboBox);
    EXPECT_EQ(widget->parentWidget(), parent.get());
    EXPECT_EQ(combo->GetParentWindow(), parent.get());
    EXPECT_STREQ(widget->metaObject()->className(), "TarnLib::ComboBoxQt");
    EXPECT_EQ(widget->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(widget->insertPolicy(), QComboBox::NoInsert);
    EXPECT_NE(dynamic_cast<QStyledItemDelegate *>(widget->itemDelegate()), nullptr);
    EXPECT_TRUE(widget->styleSheet().isEmpty());
}

// The form controls registry creates a ComboBox for the Qt class name QComboBox.
TEST(ComboBoxFactory, FormsNameItQComboBox)
{
    const std::shared_ptr<TarnLib::BaseGUIObject> control =
        formfiles::RegisteredControls().Create("QComboBox");
    EXPECT_NE(std::dynamic_pointer_cast<ComboBox>(control), nullptr);
}

// A negative position puts the entry first, and a position past the end puts it last and returns
// its real row, 4 and not 99. Text outside 0..Count-1 reads as empty.
TEST_F(ComboBoxTest, InsertPositionsAreClamped)
{
    EXPECT_EQ(combo->AddItem(L"a", any()), 0);
    EXPECT_EQ(combo->AddItem(L"b", any()), 1);
    EXPECT_EQ(combo->AddItem(L"c", any()), 2);
    EXPECT_EQ(combo->InsertItem(-5, L"first", any()), 0);
    EXPECT_EQ(combo->InsertItem(99, L"last", any()), 4);
    EXPECT_EQ(combo->Count(), 5);
    EXPECT_EQ(combo->GetItemText(0), L"first");
    EXPECT_EQ(combo->GetItemText(4), L"last");
    EXPECT_EQ(combo->GetItemText(5), L"");
    EXPECT_EQ(combo->GetItemText(-1), L"");
}

// Values follow their entries: after an insert in front, "payload" is at row 2. UserRole holds an
// integer key, null for an entry without a value and -1 once RemoveItemData removes it. A second
// removal fails, as do set and remove outside the rows. Keys keep growing after Clear.
TEST_F(ComboBoxTest, ValuesTravelWithTheirEntries)
{
    combo->AddItem(L"plain", any());
    combo->AddItem(L"valued", any(std::string("payload")));
    EXPECT_TRUE(combo->GetItemData(0).empty());
    EXPECT_TRUE(itemAt(0)->data(Qt::UserRole).isNull());
    EXPECT_EQ(any_cast<std::string>(combo->GetItemData(1)), "payload");

    combo->InsertItem(0, L"front", any());
    EXPECT_EQ(any_cast<std::string>(combo->GetItemData(2)), "payload");

    EXPECT_TRUE(combo->SetItemData(0, any(7)));
    EXPECT_EQ(any_cast<int>(combo->GetItemData(0)), 7);
    EXPECT_TRUE(combo->SetItemData(0, any(8)));
    EXPECT_EQ(any_cast<int>(combo->GetItemData(0)), 8);
    EXPECT_FALSE(combo->SetItemData(3, any(1)));
    EXPECT_FALSE(combo->SetItemData(-1, any(1)));
    EXPECT_TRUE(combo->GetItemData(3).empty());

    EXPECT_TRUE(combo->RemoveItemData(2));
    EXPECT_TRUE(combo->GetItemData(2).empty());
    EXPECT_EQ(itemAt(2)->data(Qt::UserRole).toInt(), -1);
    EXPECT_FALSE(combo->RemoveItemData(2));
    EXPECT_FALSE(combo->RemoveItemData(9));

    const int keyBeforeClear = itemAt(0)->data(Qt::UserRole).toInt();
    combo->Clear();
    EXPECT_EQ(combo->Count(), 0);
    combo->AddItem(L"again", any(1));
    EXPECT_GT(itemAt(0)->data(Qt::UserRole).toInt(), keyBeforeClear) << "keys are not reused";

    // DeleteString removes the entry itself.
    combo->DeleteString(0);
    EXPECT_EQ(combo->Count(), 0);
}

// AddSeparator with no text returns its row and marks the entry "separator". InsertSeparator with
// text returns the position passed in, 100, while the entry lands at row 4. That entry is a
// "header": not selectable, enabled or editable, shown in Arial, and it keeps its value.
TEST_F(ComboBoxTest, SeparatorsPlainAndTitled)
{
    fill({L"a", L"b", L"c"});
    EXPECT_EQ(combo->AddSeparator(L"", any()), 3);
    EXPECT_EQ(itemAt(3)->data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));

    EXPECT_EQ(combo->InsertSeparator(100, L"Fonts", any(5)), 100);
    QStandardItem *header = itemAt(4);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("Fonts"));
    EXPECT_EQ(header->data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("header"));
    EXPECT_FALSE(header->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable));
    EXPECT_EQ(header->data(Qt::FontRole).value<QFont>().family(), QStringLiteral("Arial"));
    EXPECT_EQ(any_cast<int>(combo->GetItemData(4)), 5);
}

// Disabling another entry keeps the selection, while disabling the current one leaves -1. An index
// past the end reports not disabled.
TEST_F(ComboBoxTest, DisablingTheCurrentEntryLeavesNoneCurrent)
{
    fill({L"a", L"b"});
    combo->SetCurSel(1);
    combo->DisableItem(0, true);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(combo->IsItemDisabled(0));
    combo->DisableItem(1, true);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_TRUE(combo->IsItemDisabled(1));
    combo->DisableItem(0, false);
    EXPECT_FALSE(combo->IsItemDisabled(0));
    EXPECT_FALSE(combo->IsItemDisabled(7));
}

// With the widget 125x30, the first picture, 40x20 with ScaleToWidth, becomes 100x50 and sets the
// icon size. The second, 10x40 and asked for ScaleToSize, is still fitted to width 100, giving
// 100x400. Five bytes that cannot be decoded leave the icon null, and null bytes clear icon 0.
TEST_F(ComboBoxTest, FirstPictureFixesScaleModeAndIconSize)
{
    fill({L"a", L"b", L"c"});
    widget->resize(125, 30);
    const QByteArray wide = pngBytes(40, 20, Qt::red);
    const QByteArray tall = pngBytes(10, 40, Qt::red);

    combo->AddPicture(0, bytesOf(wide), wide.size(), TarnLib::ImageTypePng, TarnLib::ScaleToWidth, TarnLib::Size(),
                      TarnLib::BitmapTypeDefault);
    EXPECT_EQ(widget->iconSize(), QSize(100, 50));
    EXPECT_EQ(widget->itemIcon(0).availableSizes().value(0), QSize(100, 50));

    combo->AddPicture(1, bytesOf(tall), tall.size(), TarnLib::ImageTypePng, TarnLib::ScaleToSize, TarnLib::Size(),
                      TarnLib::BitmapTypeDefault);
    EXPECT_EQ(widget->iconSize(), QSize(100, 50));
    EXPECT_EQ(widget->itemIcon(1).availableSizes().value(0), QSize(100, 400)) << "still scaled to the width";

    combo->AddPicture(2, bytesOf(tall), 5, TarnLib::ImageTypePng, TarnLib::ScaleToSize, TarnLib::Size(),
                      TarnLib::BitmapTypeDefault);
    EXPECT_TRUE(widget->itemIcon(2).isNull()) << "undecodable bytes leave the icon alone";
    combo->AddPicture(0, nullptr, 0, TarnLib::ImageTypePng, TarnLib::ScaleToSize, TarnLib::Size(),
                      TarnLib::BitmapTypeDefault);
    EXPECT_TRUE(widget->itemIcon(0).isNull()) << "no bytes clear the icon";
}

// An ICO with size 32x32 and no scaling keeps 32x32, a PNG gives an icon, and a missing file gives
// none. Skipped where Qt cannot write ICO.
TEST_F(ComboBoxTest, PicturesFromFiles)
{
    fill({L"ico", L"png", L"missing"});
    QTemporaryDir folder;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    const QString icoPath = folder.filePath("picture.ico");
    const QString pngPath = folder.filePath("picture.png");
    ASSERT_TRUE(image.save(pngPath));
    if (!image.save(icoPath))
        GTEST_SKIP() << "no ICO writer";

    combo->AddPicture(0, icoPath.toStdWString(), TarnLib::ScaleNone, TarnLib::Size(32, 32),
                      TarnLib::BitmapTypeDefault);
    EXPECT_EQ(widget->itemIcon(0).availableSizes().value(0), QSize(32, 32));
    combo->AddPicture(1, pngPath.toStdWString(), TarnLib::ScaleNone, TarnLib::Size(), TarnLib::BitmapTypeDefault);
    EXPECT_FALSE(widget->itemIcon(1).isNull());
    combo->AddPicture(2, folder.filePath("none.png").toStdWString(), TarnLib::ScaleNone, TarnLib::Size(),
                      TarnLib::BitmapTypeDefault);
    EXPECT_TRUE(widget->itemIcon(2).isNull());
}

// Each colour call appends rules. A text colour sets both the list view and the box. 0xAB123456 is
// written as #ff123456, with the top byte replaced by full alpha. The later background, button and
// radius calls leave the first rules at the start.
TEST_F(ComboBoxTest, ColourRulesAppend)
{
    combo->SetTextColor(0x00FF00);
    combo->SetTextColor(0xAB123456);
    combo->SetSelectedItemTextColor(0x0000FF);
    const QString green =
        QStringLiteral("QComboBox QAbstractItemView { color: #ff00ff00; } QComboBox { color: #ff00ff00; }");
    const QString grey =
        QStringLiteral("QComboBox QAbstractItemView { color: #ff123456; } QComboBox { color: #ff123456; }");
    EXPECT_EQ(widget->styleSheet(),
              green + grey + QStringLiteral("QComboBox QAbstractItemView { selection-color: #ff0000ff; }"));
    combo->SetBackgroundColor(1, 2);
    combo->SetDropDownButtonBackgroundColor(3);
    combo->ResetDropDownButtonBackgroundColor();
    combo->SetBorderRadius(4);
    EXPECT_TRUE(widget->styleSheet().startsWith(green));
}

// After 12 is typed, the rejected letter leaves the text at 12 and still produces two full rounds
// of edited, changed and replaced, each reporting 12.
TEST_F(ComboBoxTest, NumberFilterCorrectsTypedText)
{
    combo->SetEditable(true);
    combo->OnlyNumbers(true, INT_MIN, INT_MAX);
    recordEditSignals();
    QTest::keyClicks(widget->lineEdit(), QStringLiteral("12"));
    events.clear();
    QTest::keyClicks(widget->lineEdit(), QStringLiteral("a"));

    EXPECT_EQ(widget->lineEdit()->text(), QStringLiteral("12"));
    const std::vector<std::wstring> expected = {L"edited:12", L"changed:12", L"replaced:12>12",
                                                L"edited:12", L"changed:12", L"replaced:12>12"};
    EXPECT_EQ(events, expected);
}

// In range 0..50, -7 becomes empty and 75 is clamped to 50. Once the filter is off, any text
// passes.
TEST_F(ComboBoxTest, NumberFilterRangeAndSwitchOff)
{
    combo->SetEditable(true);
    combo->OnlyNumbers(true, 0, 50);
    combo->SetCurrentText(L"-7");
    EXPECT_EQ(combo->CurrentText(), L"");
    combo->SetCurrentText(L"75");
    EXPECT_EQ(combo->CurrentText(), L"50");
    combo->OnlyNumbers(false, 0, 50);
    combo->SetCurrentText(L"x75");
    EXPECT_EQ(combo->CurrentText(), L"x75");
}

// SetCurrentText emits changed and replaced, starting from empty, but no edited. Typing then emits
// edited, changed and replaced, in that order.
TEST_F(ComboBoxTest, SetCurrentTextIsNoEdit)
{
    combo->SetEditable(true);
    recordEditSignals();
    combo->SetCurrentText(L"7");
    const std::vector<std::wstring> expected = {L"changed:7", L"replaced:>7"};
    EXPECT_EQ(events, expected);

    events.clear();
    QTest::keyClicks(widget->lineEdit(), QStringLiteral("8"));
    const std::vector<std::wstring> typed = {L"edited:78", L"changed:78", L"replaced:7>78"};
    EXPECT_EQ(events, typed);
}

// On a box that is not editable, SetCurrentText selects the entry with that text. Text no entry
// has leaves the selection as it was.
TEST_F(ComboBoxTest, SetCurrentTextOnAFixedListSelectsTheEntry)
{
    fill({L"a", L"b"});
    combo->SetCurrentText(L"b");
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->CurrentText(), L"b");
    combo->SetCurrentText(L"zzz");
    EXPECT_EQ(combo->GetCurSel(), 1);
}

// Adding the first entry makes it current, which reports 0 before the two SetCurSel calls report 1
// and -1.
TEST_F(ComboBoxTest, CurrentIndexChangedReportsEveryChange)
{
    std::vector<int> indexes;
    combo->CurrentIndexChanged.Connect([&indexes](int index) { indexes.push_back(index); });
    fill({L"a", L"b"});
    combo->SetCurSel(1);
    combo->SetCurSel(-1);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, -1}));
}

// Unset attributes read back as -1, and the face name is filled in. A later SetItemFont merges
// into the entry's font. An entry with no font reads empty with -1. An empty FontData and index 9
// set nothing. Selecting an entry applies its font to the box, and an entry with no font leaves
// the box's 20-point font in place.
TEST_F(ComboBoxTest, ItemFonts)
{
    fill({L"plain", L"big", L"bold"});
    TarnLib::FontData boldOnly;
    boldOnly.bold = 1;
    combo->SetItemFont(2, boldOnly);
    const TarnLib::FontData read = combo->GetItemFont(2);
    EXPECT_EQ(read.bold, 1);
    EXPECT_EQ(read.italic, -1);
    EXPECT_EQ(read.underline, -1);
    EXPECT_FALSE(read.faceName.empty());

    TarnLib::FontData italic;
    italic.italic = 1;
    combo->SetItemFont(2, italic);
    EXPECT_EQ(combo->GetItemFont(2).bold, 1) << "unset attributes keep the entry's value";
    EXPECT_EQ(combo->GetItemFont(2).italic, 1);

    const TarnLib::FontData none = combo->GetItemFont(0);
    EXPECT_TRUE(none.faceName.empty());
    EXPECT_EQ(none.pointSize, -1.0);
    EXPECT_EQ(none.bold, -1);
    combo->SetItemFont(0, TarnLib::FontData());
    combo->SetItemFont(9, boldOnly);
    EXPECT_FALSE(itemAt(0)->data(Qt::FontRole).isValid());

    TarnLib::FontData big;
    big.pointSize = 20;
    combo->SetItemFont(1, big);
    combo->SetCurSel(1);
    EXPECT_EQ(widget->font().pointSizeF(), 20.0);
    combo->SetCurSel(0);
    EXPECT_EQ(widget->font().pointSizeF(), 20.0) << "an entry without a font keeps the box's font";
    combo->SetCurSel(2);
    EXPECT_TRUE(widget->font().bold());
    EXPECT_TRUE(widget->font().italic());
}

// Each attribute set in FontData is applied to the widget's font: bold, no underline, 15 points.
TEST_F(ComboBoxTest, SetFontAppliesGivenAttributes)
{
    TarnLib::FontData font;
    font.bold = 1;
    font.underline = 0;
    font.pointSize = 15;
    combo->SetFont(font);
    EXPECT_TRUE(widget->font().bold());
    EXPECT_FALSE(widget->font().underline());
    EXPECT_EQ(widget->font().pointSizeF(), 15.0);
}

// A box that is not editable has no edit field, so both calls fail. Once it is editable and shown,
// show and hide succeed. After the box is set back to not editable, hide fails even though a tip
// was shown.
TEST_F(ComboBoxTest, BalloonNeedsAnEditField)
{
    EXPECT_FALSE(combo->ShowBalloonTip(L"Title", L"Text", TarnLib::BalloonTipWarning));
    EXPECT_FALSE(combo->HideBalloonTip());
    combo->SetEditable(true);
    parent->show();
    EXPECT_TRUE(combo->ShowBalloonTip(L"Title", L"Text", TarnLib::BalloonTipWarning));
    EXPECT_TRUE(combo->HideBalloonTip());
    EXPECT_TRUE(combo->ShowBalloonTip(L"Title", L"Text", TarnLib::BalloonTipWarning));
    combo->SetEditable(false);
    EXPECT_FALSE(combo->HideBalloonTip());
}

// Traced cases: "ab" matches "Abc" from start 1 or -1 but gives -1 from start 2; "Y" from 0 finds
// entry 2; "q" finds nothing; "x" from 1 finds entry 1 itself.
TEST_F(ComboBoxTest, FindStringWrapsAndIgnoresCase)
{
    fill({L"Abc", L"x", L"y"});
    struct Case
    {
        const wchar_t *text;
        int start;
        int expected;
    };
    for (const Case &c : {Case{L"ab", 1, 0}, Case{L"ab", -1, 0}, Case{L"ab", 2, -1}, Case{L"Y", 0, 2},
                          Case{L"q", -1, -1}, Case{L"x", 1, 1}}) {
        EXPECT_EQ(combo->FindString(c.text, c.start), c.expected) << c.start;
    }
}

// Before SetEditable, edit-field setters do nothing, queries give -1, the insert policy stays
// NoInsert and completion stays off. Once editable, selection and caret work and Enter toggles
// InsertAtBottom. Completion is inline and ignores case over the widget's model. The edit-list
// look needs an editable box, ends with editing, and cannot be turned on without it.
TEST_F(ComboBoxTest, EditFieldOperationsNeedAnEditableBox)
{
    combo->SetCaretPosition(1);
    combo->SetEditSel(0, 1);
    EXPECT_EQ(combo->SelectionStart(), -1);
    EXPECT_EQ(combo->SelectionLength(), -1);
    EXPECT_EQ(combo->GetCaretPosition(), -1);
    combo->SetAddToListOnEnterKey(true);
    EXPECT_EQ(widget->insertPolicy(), QComboBox::NoInsert);
    combo->SetAutoComplete(true);
    EXPECT_FALSE(combo->IsAutoComplete());

    combo->SetEditable(true);
    EXPECT_FALSE(combo->IsAutoComplete()) << "editing starts without completion";
    combo->SetCurrentText(L"hello");
    combo->SetEditSel(1, 3);
    EXPECT_EQ(combo->SelectionStart(), 1);
    EXPECT_EQ(combo->SelectionLength(), 3);
    combo->SetCaretPosition(2);
    EXPECT_EQ(combo->GetCaretPosition(), 2);
    combo->SetAddToListOnEnterKey(true);
    EXPECT_EQ(widget->insertPolicy(), QComboBox::InsertAtBottom);
    combo->SetAddToListOnEnterKey(false);
    EXPECT_EQ(widget->insertPolicy(), QComboBox::NoInsert);

    combo->SetAutoComplete(true);
    ASSERT_TRUE(combo->IsAutoComplete());
    EXPECT_EQ(widget->completer()->caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_EQ(widget->completer()->completionMode(), QCompleter::InlineCompletion);
    EXPECT_EQ(widget->completer()->model(), widget->model());
    combo->SetAutoComplete(false);
    EXPECT_FALSE(combo->IsAutoComplete());

    combo->EnableEditListMode(true);
    EXPECT_TRUE(widget->IsEditListLook());
    EXPECT_FALSE(widget->grab().isNull());
    combo->SetEditable(false);
    EXPECT_FALSE(widget->IsEditListLook());
    combo->EnableEditListMode(true);
    EXPECT_FALSE(widget->IsEditListLook());
}

// AdjustItemWidth switches the widget to AdjustToContents.
TEST_F(ComboBoxTest, MaxVisibleItemsAndWidth)
{
    combo->SetMaxVisibleItems(3);
    EXPECT_EQ(combo->GetMaxVisibleItems(), 3);
    combo->AdjustItemWidth();
    EXPECT_EQ(widget->sizeAdjustPolicy(), QComboBox::AdjustToContents);
}

// The dropped state follows the popup itself. Showing it twice keeps it open, hiding it through
// the widget clears the state, and ShowDropDown(false) on a closed popup changes nothing.
TEST_F(ComboBoxTest, DropDownStateFollowsThePopup)
{
    fill({L"a", L"b"});
    parent->show();
    EXPECT_FALSE(combo->GetDroppedState());
    combo->ShowDropDown(true);
    EXPECT_TRUE(combo->GetDroppedState());
    combo->ShowDropDown(true);
    EXPECT_TRUE(combo->GetDroppedState());
    widget->hidePopup();
    EXPECT_FALSE(combo->GetDroppedState());
    combo->ShowDropDown(false);
    EXPECT_FALSE(combo->GetDroppedState());
}

// Entry 2 is enabled but not selectable. Down from 0 reports 1 and accepts the key. The next Down
// makes 2 current but reports nothing and leaves the event unaccepted.
TEST_F(ComboBoxTest, ArrowKeysReportSelectableEntries)
{
    fill({L"a", L"b", L"c"});
    itemAt(2)->setFlags(Qt::ItemIsEnabled);
    std::vector<int> selected;
    combo->IndexSelectedByKey.Connect([&selected](int index) { selected.push_back(index); });
    combo->SetCurSel(0);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    EXPECT_EQ(selected, (std::vector<int>{1}));
    EXPECT_TRUE(down.isAccepted());

    QKeyEvent toUnselectable(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(widget, &toUnselectable);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(selected, (std::vector<int>{1}));
    EXPECT_FALSE(toUnselectable.isAccepted());
}

// Ctrl+V inserts the clipboard once, at the caret after "ab", and TextPasted reports the whole
// resulting text.
TEST_F(ComboBoxTest, PasteKeyPastesOnceAndReports)
{
    combo->SetEditable(true);
    combo->SetCurrentText(L"ab");
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    std::vector<std::wstring> pasted;
    combo->TextPasted.Connect([&pasted](const std::wstring &text) { pasted.push_back(text); });

    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(widget->lineEdit()->text(), QStringLiteral("abxyz"));
    EXPECT_EQ(pasted, (std::vector<std::wstring>{L"abxyz"}));
}

// The timer fires inside the context menu's own event loop, triggers the Paste entry and closes
// the menu. menuShown proves the menu opened. The field starts empty, so the result is xyz, pasted
// once.
TEST_F(ComboBoxTest, ContextMenuPasteEntryPastesOnceAndReports)
{
    combo->SetEditable(true);
    parent->show();
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    std::vector<std::wstring> pasted;
    combo->TextPasted.Connect([&pasted](const std::wstring &text) { pasted.push_back(text); });

    bool menuShown = false;
    QTimer::singleShot(0, [&menuShown] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuShown = true;
        // The label comes from QLineEdit's translation and may carry a shortcut after it, hence
        // the prefix match.
        const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction *action : menu->actions()) {
            if (action->text().startsWith(paste))
                action->trigger();
        }
        menu->close();
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), widget->lineEdit()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget->lineEdit(), &rightClick);

    EXPECT_TRUE(menuShown);
    EXPECT_EQ(widget->lineEdit()->text(), QStringLiteral("xyz"));
    EXPECT_EQ(pasted, (std::vector<std::wstring>{L"xyz"}));
}

TEST_F(ComboBoxTest, FixedListOpensNoEditMenu)
{
    parent->show();
    bool menuShown = false;
    QTimer::singleShot(0, [&menuShown] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    // processEvents lets the timer run, since no menu loop would run it.
    widget->ShowContextMenu(QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(menuShown);
}

// An entry's height is its font's line height plus 4 pixels: the 20-point font for entry 1, the
// default font for entry 0.
TEST_F(ComboBoxTest, DelegateSizesEntriesByTheirFont)
{
    fill({L"plain", L"big"});
    TarnLib::FontData big;
    big.pointSize = 20;
    combo->SetItemFont(1, big);
    QStyleOptionViewItem option;
    QFont bigFont;
    bigFont.setPointSizeF(20);
    QAbstractItemDelegate *delegate = widget->itemDelegate();
    EXPECT_EQ(delegate->sizeHint(option, widget->model()->index(1, 0)).height(), QFontMetrics(bigFont).height() + 4);
    EXPECT_EQ(delegate->sizeHint(option, widget->model()->index(0, 0)).height(), QFontMetrics(QFont()).height() + 4);
}

// A separator drawn into 60x21 fills with the Button colour and draws row 10 across the full width
// in the disabled Dark colour, red here, with the row below still white. A header draws in the
// active Dark colour, which reaches the bottom-right pixel.
TEST_F(ComboBoxTest, DelegatePaintsSeparatorsAndHeaders)
{
    combo->AddSeparator(L"", any());
    combo->AddSeparator(L"Fonts", any());
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::Dark, Qt::darkGray);
    palette.setColor(QPalette::Disabled, QPalette::Dark, Qt::red);
    widget->setPalette(palette);

    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 21);
    option.palette = palette;
    QImage canvas(60, 21, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        widget->itemDelegate()->paint(&painter, option, widget->model()->index(0, 0));
    }
    EXPECT_EQ(canvas.pixelColor(30, 0), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(0, 10), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(59, 10), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(30, 11), QColor(Qt::white));

    {
        QPainter painter(&canvas);
        widget->itemDelegate()->paint(&painter, option, widget->model()->index(1, 0));
    }
    EXPECT_EQ(canvas.pixelColor(59, 20), QColor(Qt::darkGray));
    EXPECT_EQ(canvas.pixelColor(2, 10), QColor(Qt::darkGray)) << "the caption starts 5 pixels in";
}

// The control is replaced while its widget lives on. Widget events must reach none of the
// successor's handlers, and the number filter of the replaced control no longer applies, so
// "typed" stays.
TEST(ComboBoxLifetime, WidgetOutlivingItsControlCallsNothing)
{
    QWidget parent;
    tarnlibtest::ControlSlot<ComboBox> combo;
    combo->Create(&parent);
    auto *widget = static_cast<ComboBoxQt *>(combo->GetWndPtr());
    combo->SetEditable(true);
    combo->AddItem(L"a", any());
    combo->AddItem(L"b", any());
    combo->OnlyNumbers(true, 0, 1000);
    // Holding the implementation keeps it alive past Replace so that its widget pointer can be
    // checked at the end.
    const std::shared_ptr<TarnLib::BaseImpl> implementation = combo->GetBaseImpl();

    ComboBox &successor = combo.Replace();
    int calls = 0;
    successor.CurrentIndexChanged.Connect([&](int) { ++calls; });
    successor.EditTextChanged.Connect([&](const std::wstring &) { ++calls; });
    successor.EditTextEdited.Connect([&](const std::wstring &) { ++calls; });
    successor.EditTextReplaced.Connect([&](const std::wstring &, const std::wstring &) { ++calls; });
    successor.TextPasted.Connect([&](const std::wstring &) { ++calls; });
    successor.IndexSelectedByKey.Connect([&](int) { ++calls; });

    widget->setCurrentIndex(1);
    widget->setEditText(QStringLiteral("typed"));
    EXPECT_EQ(widget->currentText(), QStringLiteral("typed")) << "the gone control's number filter is off";
    QTest::keyClick(widget, Qt::Key_Up);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(implementation->GetPtr(), widget);
}

// Without Create, the control still owns a widget with no parent, and that widget is destroyed
// with the control, as the QPointer turning null shows.
TEST(ComboBoxLifetime, UnplacedWidgetGoesWithTheControl)
{
    auto combo = std::make_shared<ComboBox>();
    const QPointer<QWidget> widget = combo->GetWndPtr();
    ASSERT_FALSE(widget.isNull());
    combo.reset();
    EXPECT_TRUE(widget.isNull());
}

// Destroying the parent destroys the widget. Afterwards queries give -1, empty or false and
// setters do nothing, while Create(nullptr), IdealSize and Enable throw TarnUIException.
TEST(ComboBoxLifetime, OperationsAfterTheWidgetIsGone)
{
    auto parent = std::make_unique<QWidget>();
    ComboBox combo;
    combo.Create(parent.get());
    combo.AddItem(L"a", any(1));
    parent.reset();

    EXPECT_EQ(combo.GetWndPtr(), nullptr);
    EXPECT_EQ(combo.Count(), -1);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.AddItem(L"b", any()), -1);
    EXPECT_EQ(combo.GetItemText(0), L"");
    EXPECT_EQ(combo.CurrentText(), L"");
    EXPECT_TRUE(combo.GetItemData(0).empty());
    EXPECT_FALSE(combo.SetItemData(0, any(2)));
    EXPECT_FALSE(combo.RemoveItemData(0));
    EXPECT_EQ(combo.FindString(L"a", -1), -1);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_FALSE(combo.ShowBalloonTip(L"t", L"x", TarnLib::BalloonTipNoIcon));
    combo.SetCurSel(0);
    combo.SetEditable(true);
    combo.SetTextColor(0);
    combo.Clear();
    combo.OnlyNumbers(true, 0, 1);
    EXPECT_THROW(combo.Create(nullptr), TarnLib::TarnUIException);
    EXPECT_THROW(combo.IdealSize(), TarnLib::TarnUIException);
    EXPECT_THROW(combo.Enable(true), TarnLib::TarnUIException);
}
