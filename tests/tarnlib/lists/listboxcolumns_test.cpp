/*
 * Google Test cases that create a ListBox on a 400x300 parent and check its column behaviour. They
 * cover column count and names, header text, tooltip and picture, widths, sorting with custom
 * compare functions and pinned rows, edit modes, and the row-button column. Most assertions read
 * Qt state straight from the QTableWidget behind the platform handle, or from the ListBoxImpl that
 * GetBaseImpl returns. One test checks CustomQTableWidgetItem's operator< on its own, with
 * comparison settings held in local variables.
 */
#include "../tarnlibtestsupport.h"

#include "customqtablewidgetitem.h"
#include "headerproxystyle.h"
#include "listbox.h"
#include "listboxrows.h"
#include "listboximpl.h"
#include "listboxqt.h"

#include <QHeaderView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TarnLib::any;
using TarnLib::any_cast;
using TarnLib::ListBox;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

class ListBoxColumnsTest : public ::testing::Test
{
protected:
    // Runs before each test. ASSERT_TRUE ends the test at once if Create fails, so no test body
    // runs against an uncreated list.
    void SetUp() override
    {
        parent.resize(400, 300);
        list = std::make_shared<ListBox>();
        ASSERT_TRUE(list->Create(&parent));
        // static_pointer_cast does no runtime check; it relies on GetBaseImpl returning a
        // ListBoxImpl.
        impl = std::static_pointer_cast<TarnLib::ListBoxImpl>(list->GetBaseImpl());
    }

    // static_cast assumes the platform handle of a created ListBox is a QTableWidget.
    QTableWidget *widget() const { return static_cast<QTableWidget *>(list->GetPlatformHandle()); }

    std::vector<std::wstring> column(int c) const { return tarnlibtest::columnTexts(*list, c); }

    // Members are destroyed in reverse order, so impl and list are released before parent.
    QWidget parent;
    std::shared_ptr<ListBox> list;
    std::shared_ptr<TarnLib::ListBoxImpl> impl;
};

TEST_F(ListBoxColumnsTest, ColumnCountRebuildsNamesAndWidthsAndClearsRows)
{
    list->AddItem(L"row", any());
    // Setting a count of 1 here leaves the row in place; only the change to 3 below clears it.
    list->SetColumnsCount(1);
    EXPECT_EQ(list->Count(), 1);

    list->SetColumnsCount(3);
    EXPECT_EQ(list->GetColumnsCount(), 3);
    EXPECT_EQ(widget()->columnCount(), 3);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(impl->ColumnNames(), (QStringList{"Col 0", "Col 1", "Col 2"}));
    // -1 stands for a column with no recorded width.
    EXPECT_EQ(list->GetColumnsWidth(), (std::vector<int>{-1, -1, -1}));
    EXPECT_TRUE(widget()->horizontalHeader()->stretchLastSection());

    // A count of zero is ignored and the previous count of 3 stays.
    list->SetColumnsCount(0);
    EXPECT_EQ(list->GetColumnsCount(), 3);
}

TEST_F(ListBoxColumnsTest, NamingAColumnShowsTheHeader)
{
    // The list starts with a single column, so naming column 1 fails and returns false.
    EXPECT_FALSE(list->SetColumnName(1, L"x"));
    EXPECT_TRUE(list->SetColumnName(0, L"Name"));
    EXPECT_FALSE(widget()->horizontalHeader()->isHidden());
    EXPECT_EQ(widget()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    // Turning column names off hides the header again, even though column 0 keeps its name.
    list->EnableColumnNames(false);
    EXPECT_TRUE(widget()->horizontalHeader()->isHidden());
}

TEST_F(ListBoxColumnsTest, HeaderTooltipAndPictureNeedTheNamesApplied)
{
    const QByteArray png = pngBytes(16, 16, Qt::blue);
    const auto *bytes = bytesOf(png);
    // No column has a name yet, so there is no header item for the tooltip or picture to attach
    // to, and item 0 stays null.
    list->SetHeaderTooltip(0, L"tip");
    list->AddPictureToHeader(0, bytes, png.size(), TarnLib::ImageTypePng, 24, TarnLib::BitmapTypeDefault);
    EXPECT_EQ(widget()->horizontalHeaderItem(0), nullptr);

    list->SetColumnName(0, L"Name");
    list->SetHeaderTooltip(0, L"tip");
    list->AddPictureToHeader(0, bytes, png.size(), TarnLib::ImageTypePng, 24, TarnLib::BitmapTypeDefault);
    EXPECT_EQ(widget()->horizontalHeaderItem(0)->toolTip(), QStringLiteral("tip"));
    EXPECT_FALSE(widget()->horizontalHeaderItem(0)->icon().isNull());
    // A null buffer with zero size clears the header icon.
    list->AddPictureToHeader(0, nullptr, 0, TarnLib::ImageTypePng, 24, TarnLib::BitmapTypeDefault);
    EXPECT_TRUE(widget()->horizontalHeaderItem(0)->icon().isNull());
}

TEST_F(ListBoxColumnsTest, OnlyPictureAfterTextIsRecordedAsHeaderStyle)
{
    // Only HeaderPictureAfterText is stored. Setting Default afterwards does not reset it, and a
    // column never set reads as Default.
    EXPECT_EQ(list->GetHeaderPictureAlign(0), ListBox::HeaderPictureDefault);
    list->SetHeaderPictureAlign(0, ListBox::HeaderPictureAfterText);
    EXPECT_EQ(list->GetHeaderPictureAlign(0), ListBox::HeaderPictureAfterText);
    list->SetHeaderPictureAlign(0, ListBox::HeaderPictureDefault);
    EXPECT_EQ(list->GetHeaderPictureAlign(0), ListBox::HeaderPictureAfterText);
    EXPECT_EQ(list->GetHeaderPictureAlign(3), ListBox::HeaderPictureDefault);
}

TEST_F(ListBoxColumnsTest, ColumnWidthsAreRecordedWithinTheColumns)
{
    list->SetColumnsCount(2);
    list->SetColumnWidth(0, 55);
    // Column 5 is outside the two columns, so its width is not recorded and GetColumnsWidth keeps
    // two entries.
    list->SetColumnWidth(5, 20);
    EXPECT_EQ(widget()->columnWidth(0), 55);
    list->ResizeColumnToContent(1, true);
    EXPECT_TRUE(list->IsSetResizeColumnToContent(1));
    // Turning resize-to-content off leaves column 1 at -1, while column 0 keeps its recorded 55.
    list->ResizeColumnToContent(1, false);
    EXPECT_EQ(list->GetColumnsWidth(), (std::vector<int>{55, -1}));
    EXPECT_FALSE(list->IsSetResizeColumnToContent(7));
}

TEST_F(ListBoxColumnsTest, ToggledSortAlternatesTheOrder)
{
    for (const wchar_t *text : {L"b", L"c", L"a"})
        list->AddItem(text, any());
    // With the indicator already ascending, the first toggle sorts descending (c, b, a) and the
    // second goes back to ascending.
    widget()->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    list->SortColumn(0, true);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"c", L"b", L"a"}));
    list->SortColumn(0, true);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST_F(ListBoxColumnsTest, SortModeOutsideTheKnownOnesTurnsSortingOnWithoutSorting)
{
    for (const wchar_t *text : {L"b", L"a"})
        list->AddItem(text, any());
    // 2 is cast into SortMode outside its named values. Sorting is switched on, but rows stay in
    // insertion order.
    list->SortColumn(0, static_cast<ListBox::SortMode>(2), true);
    EXPECT_TRUE(list->IsSortingEnabled());
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"b", L"a"}));
    list->SortingEnable(false);
    EXPECT_FALSE(list->IsSortingEnabled());
}

TEST_F(ListBoxColumnsTest, SortingEnableDoesNotReorderRows)
{
    for (const wchar_t *text : {L"b", L"a"})
        list->AddItem(text, any());
    list->SortingEnable(true);
    EXPECT_TRUE(list->IsSortingEnabled());
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"b", L"a"}));
}

TEST_F(ListBoxColumnsTest, NumbersSortAsNumbersAndTextsAsTexts)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"10"}, any());
    list->AddItemEx({L"9"}, any());
    // Column 1 gets the integers 10 and 9, while column 0 holds the strings "10" and "9". A
    // numeric sort on column 1 puts 9 first, and a text sort on column 0 puts "10" first.
    for (int row = 0; row < 2; ++row)
        widget()->item(row, 1)->setData(Qt::DisplayRole, row == 0 ? 10 : 9);
    list->SortColumn(1, ListBox::SortAscending, true);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"9", L"10"}));
    list->SortColumn(0, ListBox::SortAscending, true);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"10", L"9"}));
}

TEST_F(ListBoxColumnsTest, CellComparisonClassesValues)
{
    bool caseSensitive = false;
    TarnLib::CustomQTableWidgetItem::CompareFunctions functions;
    TarnLib::DataHolder data;
    // Every cell shares caseSensitive, functions and data by pointer, so flipping caseSensitive
    // later changes how all of them compare.
    auto cell = [&](const QVariant &value) {
        auto item = std::make_unique<TarnLib::CustomQTableWidgetItem>(QString(), &caseSensitive, &functions, &data);
        item->setData(Qt::DisplayRole, value);
        return item;
    };
    struct Case
    {
        QVariant left;
        QVariant right;
        bool less;
    };
    // Ints and doubles compare by value, so 2 < 2.5 and 2.5 is not < 2. A character compared with
    // a number gives true here. Strings compare case-insensitively by default, so "abc" and "ABC"
    // are equal and neither is less.
    const Case cases[] = {
        {QVariant(2), QVariant(10), true},
        {QVariant(2.5), QVariant(2), false},
        {QVariant(2), QVariant(2.5), true},
        {QVariant(QChar('a')), QVariant(98), true},
        {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("ABD")), true},
        {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("ABC")), false},
        {QVariant(QStringLiteral("ABC")), QVariant(QStringLiteral("abc")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(*cell(c.left) < *cell(c.right), c.less) << c.left.toString().toStdString();

    // With case sensitivity on, "ABC" sorts before "abc".
    caseSensitive = true;
    EXPECT_TRUE(*cell(QStringLiteral("ABC")) < *cell(QStringLiteral("abc")));
    auto pinned = cell(QStringLiteral("a"));
    // A pinned cell compares as not less in the case shown, and the unpinned "a" is not less than
    // it either.
    pinned->SetPinned(true);
    EXPECT_FALSE(*pinned < *cell(QStringLiteral("b")));
    EXPECT_FALSE(*cell(QStringLiteral("a")) < *pinned);
    // A plain QTableWidgetItem on the right still compares by text.
    QTableWidgetItem plain(QStringLiteral("b"));
    EXPECT_TRUE(*cell(QStringLiteral("a")) < plain);
}

TEST_F(ListBoxColumnsTest, CompareFunctionReceivesTheColumnValuesOfBothRows)
{
    list->SetColumnsCount(2);
    list->AddRow({L"x", L"first"}, {any(), any(2)});
    list->AddRow({L"y", L"second"}, {any(), any(1)});
    std::vector<std::wstring> seen;
    list->SetColumnSortFunc(1, [&](const std::wstring &a, const any &va, const std::wstring &b, const any &vb) {
        seen.push_back(a + L"/" + b);
        return any_cast<int>(va) < any_cast<int>(vb);
    });
    // Passing an empty CompareFunction leaves the earlier one in use. The sort still calls it and
    // orders the rows by the int values 1 then 2, so "second" comes before "first".
    list->SetColumnSortFunc(1, ListBox::CompareFunction());
    list->SortColumn(1, ListBox::SortAscending, true);
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(column(1), (std::vector<std::wstring>{L"second", L"first"}));
}

TEST_F(ListBoxColumnsTest, PinnedRowsMoveToTheTopInPinOrder)
{
    for (const wchar_t *text : {L"0", L"1", L"2", L"3", L"4", L"5", L"6"})
        list->AddItem(text, any());
    // The item data moves with the pinned row, which is why row 0 later returns 55.
    list->SetItemData(5, any(55));
    // Pinning moves the row to the top. Row 6, pinned second, goes below row 5, so pinned rows
    // keep the order they were pinned in.
    list->DisableSortingForRow(5);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"5", L"0", L"1", L"2", L"3", L"4", L"6"}));
    list->DisableSortingForRow(6);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"5", L"6", L"0", L"1", L"2", L"3", L"4"}));
    EXPECT_EQ(impl->PinnedRowCount(), 2);
    EXPECT_EQ(any_cast<int>(list->GetItemData(0)), 55);
    EXPECT_TRUE(static_cast<TarnLib::CustomQTableWidgetItem *>(widget()->item(1, 0))->IsPinned());

    // A pinned row is not pinned a second time.
    list->DisableSortingForRow(0);
    EXPECT_EQ(impl->PinnedRowCount(), 2);
    EXPECT_EQ(list->Count(), 7);
}

TEST_F(ListBoxColumnsTest, PinnedRowsStayOnTopOfTextSorting)
{
    for (const wchar_t *text : {L"c", L"b", L"z", L"a"})
        list->AddItem(text, any());
    // "z" is pinned, so it stays in row 0 even after an ascending sort.
    list->DisableSortingForRow(2);
    list->SortColumn(0, ListBox::SortAscending, true);
    EXPECT_EQ(list->GetItem(0, 0), L"z");
}

TEST_F(ListBoxColumnsTest, PinningARowPastTheEndAddsAnEmptyPinnedRow)
{
    list->AddItem(L"a", any());
    // Index 9 lies past the single row, so an empty row is inserted at the top and pinned.
    list->DisableSortingForRow(9);
    EXPECT_EQ(column(0), (std::vector<std::wstring>{L"", L"a"}));
    EXPECT_EQ(impl->PinnedRowCount(), 1);
}

TEST_F(ListBoxColumnsTest, EditSettingsDecideTriggersAndCellModes)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any());
    // EditFirstColumn maps to double-click editing, and EditNone removes every edit trigger.
    list->SetEditItems(ListBox::EditFirstColumn);
    EXPECT_EQ(list->IsSetEditItems(), ListBox::EditFirstColumn);
    EXPECT_EQ(widget()->editTriggers(), QAbstractItemView::DoubleClicked);
    list->SetEditItems(ListBox::EditNone);
    EXPECT_EQ(widget()->editTriggers(), QAbstractItemView::NoEditTriggers);

    struct Case
    {
        int row;
        int column;
        int expected;
    };
    list->SetItemEditMode(0, 1, ListBox::EditModeComboBox);
    // Column 5 does not exist, so this call has no effect.
    list->SetItemEditMode(0, 5, ListBox::EditModeComboBox);
    // Cell (0,0) reports EditModeNone and cell (0,1) reports ComboBox. The out-of-range row -1,
    // row 3 and column 3 all return 1 here.
    const Case cases[] = {{0, 0, ListBox::EditModeNone}, {0, 1, ListBox::EditModeComboBox}, {-1, 0, 1}, {3, 0, 1},
                          {0, 3, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(impl->IsDisabledEditItem(c.row, c.column), c.expected) << c.row << "," << c.column;
    // The combo-box mode makes the item editable, and switching back to EditModeNone clears the
    // flag.
    EXPECT_TRUE(widget()->item(0, 1)->flags() & Qt::ItemIsEditable);
    list->SetItemEditMode(0, 1, ListBox::EditModeNone);
    EXPECT_FALSE(widget()->item(0, 1)->flags() & Qt::ItemIsEditable);

    ListBox::EditMode mode = ListBox::EditModeNone;
    // With two columns, an edit mode for column 2 is still recorded, but one for column 3 is not,
    // and ColumnEditMode returns false for it.
    list->SetColumnEditMode(2, ListBox::EditModeEdit);
    list->SetColumnEditMode(3, ListBox::EditModeEdit);
    EXPECT_TRUE(impl->ColumnEditMode(2, &mode));
    EXPECT_EQ(mode, ListBox::EditModeEdit);
    EXPECT_FALSE(impl->ColumnEditMode(3, &mode));
}

TEST_F(ListBoxColumnsTest, ButtonsColumnFollowsColumnCountChanges)
{
    const QByteArray png = pngBytes(10, 10, Qt::green);
    const auto *bytes = bytesOf(png);

    // The button column is appended after the single text column. It is 24 pixels wide and fixed,
    // while column 0 stretches.
    list->AddRowButton(bytes, png.size(), TarnLib::ImageTypePng);
    EXPECT_EQ(widget()->columnCount(), 2);
    EXPECT_EQ(widget()->columnWidth(1), 24);
    EXPECT_EQ(widget()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(widget()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);

    // The button column survives a count change: 3 text columns plus the button column make 4
    // widget columns and 4 names.
    list->SetColumnsCount(3);
    EXPECT_EQ(widget()->columnCount(), 4);
    EXPECT_EQ(impl->ColumnNames().size(), 4);
    EXPECT_FALSE(impl->RowButtonImage().isNull());

    // A null image removes the button column, so the widget goes back to 3 columns and column 3
    // can no longer be named.
    list->AddRowButton(nullptr, 0, TarnLib::ImageTypePng);
    EXPECT_EQ(widget()->columnCount(), 3);
    EXPECT_TRUE(impl->RowButtonImage().isNull());
    EXPECT_EQ(impl->ColumnNames(), (QStringList{"Col 0", "Col 1", "Col 2"}));
    EXPECT_FALSE(list->SetColumnName(3, L"beyond"));
}

TEST_F(ListBoxColumnsTest, ButtonsColumnIsAsWideAsTheFirstRowIsHigh)
{
    list->AddItem(L"a", any());
    // The button column takes the height of the first row, 30, as its width instead of the 24 seen
    // with no rows.
    list->SetItemsHeight(30);
    const QByteArray png = pngBytes(10, 10, Qt::green);
    list->AddRowButton(bytesOf(png), png.size(), TarnLib::ImageTypePng);
    EXPECT_EQ(widget()->columnWidth(1), 30);
}

} // namespace
