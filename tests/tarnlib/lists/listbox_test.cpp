/*
 * Tests for ListBox, a list control whose platform widget is a Qt table (ListBoxQt) made under a
 * parent QWidget in each fixture. The fixture records every row that ItemSelectionChanged reports,
 * counts SelectionChanged and logs the multi-selection start and finish signals, so tests can
 * check which signals a call fires and in what order. The tests cover inserting into plain and
 * sorted lists, per-column values whose row key is stored in each cell's Qt::UserRole, text
 * access, search, deletion together with pinned rows, selection and check modes, colours,
 * pictures, and column sizing. They also cover behaviour after the widget is destroyed, ownership
 * of the widget, factory registration, and the tree calls that a flat list refuses.
 */
#include "../core/formfiles.h"
#include "../tarnlibtestsupport.h"

#include "listbox.h"
#include "listboxrows.h"
#include "listboximpl.h"
#include "listboxqt.h"
#include "tarnlibobjectfactory.h"
#include "tarnuiexception.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>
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

class ListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = std::make_shared<ListBox>();
        // Create must succeed before anything else in the fixture, because the signals and
        // widget() rely on the control existing under parent.
        ASSERT_TRUE(list->Create(&parent));
        list->ItemSelectionChanged.Connect([this](int row) { selectionLog.push_back(row); });
        list->SelectionChanged.Connect([this] { ++selectionChanges; });
        list->MultiSelectionStarted.Connect([this] { multiLog.push_back("start"); });
        list->MultiSelectionFinished.Connect([this] { multiLog.push_back("finish"); });
    }

    // The static_cast relies on the handle being a ListBoxQt; the first test checks that class
    // name.
    TarnLib::ListBoxQt *widget() const { return static_cast<TarnLib::ListBoxQt *>(list->GetPlatformHandle()); }

    void addRows(std::initializer_list<const wchar_t *> texts) { tarnlibtest::addRows(*list, texts); }
    std::vector<std::wstring> column0() const { return tarnlibtest::columnTexts(*list, 0); }

    QWidget parent;
    std::shared_ptr<ListBox> list;
    std::vector<int> selectionLog;
    int selectionChanges = 0;
    std::vector<std::string> multiLog;
};

TEST_F(ListBoxTest, NewListHasOneColumnAndNoRows)
{
    EXPECT_EQ(list->GetControlType(), TarnLib::ControlListBox);
    EXPECT_EQ(list->GetColumnsCount(), 1);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(widget()->metaObject()->className(), std::string("TarnLib::ListBoxQt"));
    EXPECT_EQ(widget()->parentWidget(), &parent);
    // A new list hides its column header, selects one row at a time and allows no cell editing.
    EXPECT_TRUE(widget()->horizontalHeader()->isHidden());
    EXPECT_EQ(widget()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(widget()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ListBoxTest, InsertItemPlacesRowsAndRefusesRowsPastTheEnd)
{
    EXPECT_EQ(list->AddItem(L"b", any()), 0);
    // -1 appends, so with one row present the new row lands at 1.
    EXPECT_EQ(list->InsertItem(-1, L"c", any()), 1);
    EXPECT_EQ(list->InsertItem(0, L"a", any()), 0);
    // Row 7 is past the end and -5 is below -1. Both calls return -1 and add nothing, as the final
    // texts show.
    EXPECT_EQ(list->InsertItem(7, L"x", any()), -1);
    EXPECT_EQ(list->InsertItem(-5, L"x", any()), -1);
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST_F(ListBoxTest, InsertItemWithSortingReportsTheSortedRowButInsertItemExTheInsertionRow)
{
    addRows({L"b", L"d"});
    list->SortColumn(0, ListBox::SortAscending, true);
    // With ascending sorting on, InsertItem reports c's sorted row, after b. InsertItemEx reports
    // 3, the end row where a went in, even though the sort then moves a to row 0.
    EXPECT_EQ(list->InsertItem(-1, L"c", any()), 1);
    EXPECT_EQ(list->InsertItemEx(-1, {L"a"}, any()), 3);
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    EXPECT_TRUE(list->IsSortingEnabled());
}

TEST_F(ListBoxTest, RowsAddedToASortedListGoWhereTheSortPutsThem)
{
    struct Case
    {
        ListBox::SortMode mode;
        std::vector<int> landed;
        std::vector<std::wstring> texts;
        std::vector<int> values;
    };
    // Ascending: b,d becomes b,c,d (c at 1), then a,b,c,d (a at 0), and the second b goes after
    // the first (row 2). Descending: d,b becomes d,c,b (1), then d,c,b,a (3), and the second b
    // lands at 3, after the first.
    const Case cases[] = {
        {ListBox::SortAscending, {1, 0, 2}, {L"a", L"b", L"b", L"c", L"d"}, {4, 1, 5, 3, 2}},
        {ListBox::SortDescending, {1, 3, 3}, {L"d", L"c", L"b", L"b", L"a"}, {2, 3, 1, 5, 4}},
    };
    for (const Case &c : cases) {
        list->Clear();
        list->AddItem(L"b", any(1));
        list->AddItem(L"d", any(2));
        list->SortColumn(0, c.mode, true);
        // An equal row goes after the rows that were there before it.
        std::vector<int> landed;
        landed.push_back(list->AddItem(L"c", any(3)));
        landed.push_back(list->AddItem(L"a", any(4)));
        landed.push_back(list->AddItem(L"b", any(5)));
        EXPECT_EQ(landed, c.landed) << c.mode;
        EXPECT_EQ(column0(), c.texts) << c.mode;
        std::vector<int> values;
        for (int row = 0; row < list->Count(); ++row)
            values.push_back(any_cast<int>(list->GetItemData(row)));
        EXPECT_EQ(values, c.values) << c.mode;
        EXPECT_TRUE(list->IsSortingEnabled());
    }
}

TEST_F(ListBoxTest, AddingToASortedListComparesOnlyTheNewRow)
{
    int comparisons = 0;
    // The comparator counts its calls, so the test can see how much comparing one insert costs.
    list->SetColumnSortFunc(0, [&comparisons](const std::wstring &a, const any &, const std::wstring &b, const any &) {
        ++comparisons;
        return a < b;
    });
    for (int i = 0; i < 256; ++i)
        list->AddItem(std::to_wstring(1000 + i), any());
    list->SortColumn(0, ListBox::SortDescending, true);
    ASSERT_EQ(list->GetItem(0, 0), L"1255");
    comparisons = 0;
    // Sorted descending, rows 0 to 155 hold 1255 down to 1100, so the new 1100 goes after the
    // equal existing row, at 156.
    EXPECT_EQ(list->AddItem(L"1100", any()), 156);
    // Re-sorting 257 rows would take far more than 20 comparisons, while a binary search over the
    // positions needs about nine.
    EXPECT_LE(comparisons, 20);
    EXPECT_EQ(list->GetItem(155, 0), L"1100");
    EXPECT_EQ(list->GetItem(157, 0), L"1099");
}

TEST_F(ListBoxTest, RowsWithoutACellInTheSortColumnGoLast)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"x", L"2"}, any());
    list->AddItemEx({L"y", L"1"}, any());
    list->SortColumn(1, ListBox::SortAscending, true);
    // Sorted by column 1, y(1) precedes x(2). z(0) ends at row 0, but AddItemEx reports the row it
    // was added at, 2.
    EXPECT_EQ(list->AddItemEx({L"z", L"0"}, any()), 2);
    // w has no column 1 cell, so it goes after every row that has one.
    EXPECT_EQ(list->AddItem(L"w", any()), 3);
    // v also lacks a column 1 cell. Though inserted at 0, it lands among the cell-less rows, at 3
    // ahead of w.
    EXPECT_EQ(list->InsertItem(0, L"v", any()), 3);
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"z", L"y", L"x", L"v", L"w"}));
}

TEST_F(ListBoxTest, ValuesOfARowAddedToASortedListStayWithIt)
{
    list->SetColumnsCount(2);
    list->AddRow({L"b", L"1"}, {any(1), any(10)});
    list->AddRow({L"d", L"3"}, {any(3), any(30)});
    list->SortColumn(0, ListBox::SortAscending, true);
    // As with AddItemEx, the reported row is where the row went in (2), even though a then sorts
    // to 0.
    EXPECT_EQ(list->AddRow({L"a", L"0"}, {any(0), any(0)}), 2);
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"a", L"b", L"d"}));
    for (int row = 0; row < list->Count(); ++row) {
        const int number = std::stoi(list->GetItem(row, 1));
        // Column 1's text is the row number, so both the column 0 and column 1 values must match
        // it after sorting.
        EXPECT_EQ(any_cast<int>(list->GetItemData(row)), number) << row;
        EXPECT_EQ(any_cast<int>(list->GetItemDataEx(row, 1)), number * 10) << row;
    }
}

TEST_F(ListBoxTest, SelectionIsReadFromTheRowsAfterSorting)
{
    addRows({L"e", L"d", L"c", L"b", L"a"});
    list->SetSingleSelection(false);
    list->SetSel(0, true);
    list->SetSel(3, true);
    list->SortColumn(0, ListBox::SortAscending, true);
    // e and b were selected at rows 0 and 3. After sorting they sit at 4 and 1, and the indexes
    // come back in row order.
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{1, 4}));
    EXPECT_EQ(list->SelectedItems(), (std::vector<std::wstring>{L"b", L"e"}));
    selectionLog.clear();
    list->SetSel(0, true);
    list->SetSel(4, false);
    // The log reports rows in their sorted positions, in the order of the calls.
    EXPECT_EQ(selectionLog, (std::vector<int>{0, 4}));
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{0, 1}));
}

TEST_F(ListBoxTest, ItemChangedReportsTheRowOfTheCellAfterSorting)
{
    list->SetCheckMode(ListBox::ClickCheck);
    addRows({L"c", L"a", L"b"});
    list->SortColumn(0, ListBox::SortAscending, true);
    std::vector<int> changed;
    list->ItemChanged.Connect([&changed](int row) { changed.push_back(row); });
    // After sorting, the rows are a,b,c. Checking row 2 (c) reports 2, and renaming row 0 (a)
    // reports 0.
    list->SetCheck(2, true);
    list->SetItemText(0, L"a2");
    EXPECT_EQ(changed, (std::vector<int>{2, 0}));
    EXPECT_EQ(list->CheckedItems(), std::vector<std::wstring>{L"c"});
}

TEST_F(ListBoxTest, InsertItemExFillsMissingTextsAndIgnoresExtraOnes)
{
    list->SetColumnsCount(3);
    EXPECT_EQ(list->AddItemEx({L"a"}, any(5)), 0);
    EXPECT_EQ(list->AddItemEx({L"p", L"q", L"r", L"s"}, any()), 1);
    // Missing texts become empty cells and texts beyond the column count are dropped; the column
    // count stays 3.
    EXPECT_EQ(list->GetItemEx(0), (std::vector<std::wstring>{L"a", L"", L""}));
    EXPECT_EQ(list->GetItemEx(1), (std::vector<std::wstring>{L"p", L"q", L"r"}));
    EXPECT_EQ(widget()->columnCount(), 3);
    // Every cell of the row carries the row key.
    const int key = widget()->item(0, 0)->data(Qt::UserRole).toInt();
    EXPECT_GT(key, 0);
    EXPECT_EQ(widget()->item(0, 2)->data(Qt::UserRole).toInt(), key);
    // A row added with an empty value gets no key in its cells.
    EXPECT_FALSE(widget()->item(1, 0)->data(Qt::UserRole).isValid());
}

TEST_F(ListBoxTest, InsertRowStoresValuesPerColumnAndRefusesThoseBeyondTheColumns)
{
    list->SetColumnsCount(2);
    // A row with no texts is refused even though a value was given.
    EXPECT_EQ(list->AddRow({}, {any(1)}), -1);
    EXPECT_EQ(list->Count(), 0);
    // The third value has no column and is ignored. Column 2 and the nonexistent row 1 read as
    // empty.
    EXPECT_EQ(list->AddRow({L"a", L"b"}, {any(10), any(std::wstring(L"ten")), any(99)}), 0);
    EXPECT_EQ(any_cast<int>(list->GetItemData(0)), 10);
    EXPECT_EQ(any_cast<std::wstring>(list->GetItemDataEx(0, 1)), L"ten");
    EXPECT_TRUE(list->GetItemDataEx(0, 2).empty());
    EXPECT_TRUE(list->GetItemDataEx(1, 0).empty());
}

TEST_F(ListBoxTest, ValuesFollowTheirRowsAndSetItemDataStartsAFreshKey)
{
    list->SetColumnsCount(2);
    list->AddRow({L"a", L"b"}, {any(1), any(2)});
    // Inserting above moves the AddRow row to 1, and its column 1 value moves with it.
    list->InsertItemEx(0, {L"first"}, any());
    EXPECT_EQ(any_cast<int>(list->GetItemDataEx(1, 1)), 2);

    // SetItemData gives the row a new key holding only the column 0 value. The other cells get key
    // -1, so the old column 1 value no longer reads back.
    EXPECT_TRUE(list->SetItemData(1, any(7)));
    EXPECT_EQ(any_cast<int>(list->GetItemData(1)), 7);
    EXPECT_TRUE(list->GetItemDataEx(1, 1).empty());
    EXPECT_EQ(widget()->item(1, 1)->data(Qt::UserRole).toInt(), -1);
    // Row 5 does not exist, column 2 is beyond two columns, and row -1 is invalid, so all three
    // calls fail.
    EXPECT_FALSE(list->SetItemData(5, any(1)));
    EXPECT_FALSE(list->SetItemDataEx(0, 2, any(1)));
    EXPECT_FALSE(list->SetItemDataEx(-1, 0, any(1)));
}

TEST_F(ListBoxTest, RemoveItemDataMarksEveryCellAndReportsWhetherValuesWentAway)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any());
    // The row holds no values, so nothing is removed and the call returns false, yet every cell is
    // still marked -1.
    EXPECT_FALSE(list->RemoveItemData(0));
    EXPECT_EQ(widget()->item(0, 0)->data(Qt::UserRole).toInt(), -1);
    EXPECT_EQ(widget()->item(0, 1)->data(Qt::UserRole).toInt(), -1);

    list->AddItemEx({L"c", L"d"}, any(3));
    // Row 1 had value 3, so this removal returns true.
    EXPECT_TRUE(list->RemoveItemData(1));
    EXPECT_TRUE(list->GetItemData(1).empty());
    EXPECT_FALSE(list->RemoveItemData(9));
}

TEST_F(ListBoxTest, SetItemDataExAfterRemovalKeepsTheValueReachable)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any(1));
    list->RemoveItemData(0);
    // Although the cells hold -1 after the removal, SetItemDataEx still stores column 1's value so
    // that it reads back, while column 0 stays empty.
    EXPECT_TRUE(list->SetItemDataEx(0, 1, any(42)));
    EXPECT_EQ(any_cast<int>(list->GetItemDataEx(0, 1)), 42);
    EXPECT_TRUE(list->GetItemData(0).empty());
}

TEST_F(ListBoxTest, ClearKeepsColumnsEmitsNoSelectionSignalsAndNeverReusesKeys)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any(1));
    const int oldKey = widget()->item(0, 0)->data(Qt::UserRole).toInt();
    list->SetSel(0, true);
    selectionLog.clear();
    selectionChanges = 0;
    // Pinning row 0 lets the test check that Clear also resets the pinned count.
    list->DisableSortingForRow(0);

    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->GetColumnsCount(), 2);
    EXPECT_TRUE(selectionLog.empty());
    EXPECT_EQ(selectionChanges, 0);
    // No selection signals fire during Clear, and neither signal is left blocked afterwards.
    EXPECT_FALSE(list->ItemSelectionChanged.blocked);
    EXPECT_FALSE(list->SelectionChanged.blocked);
    EXPECT_EQ(std::static_pointer_cast<TarnLib::ListBoxImpl>(list->GetBaseImpl())->PinnedRowCount(), 0);

    list->AddItemEx({L"c", L"d"}, any(2));
    // The new key is larger than the cleared one, so Clear does not reset the key counter.
    EXPECT_GT(widget()->item(0, 0)->data(Qt::UserRole).toInt(), oldKey);
    EXPECT_EQ(any_cast<int>(list->GetItemData(0)), 2);
}

TEST_F(ListBoxTest, TextsAreReadAndWrittenByCell)
{
    list->SetColumnsCount(3);
    list->AddItemEx({L"a", L"b"}, any());
    EXPECT_TRUE(list->SetItemText(0, L"A"));
    EXPECT_TRUE(list->SetItemText(0, 2, L"C"));
    // Row 3 does not exist and column 5 is beyond three columns. A missing row reads as empty
    // text.
    EXPECT_FALSE(list->SetItemText(3, L"x"));
    EXPECT_FALSE(list->SetItemText(0, 5, L"x"));
    EXPECT_EQ(list->GetItem(0, 2), L"C");
    EXPECT_EQ(list->GetItem(4, 0), L"");

    list->AddItem(L"single", any());
    EXPECT_EQ(list->GetItemEx(1), (std::vector<std::wstring>{L"single"}));
    // The fourth text has no column and is dropped, and no column is added for it.
    EXPECT_TRUE(list->SetItemTextEx(1, {L"x", L"y", L"z", L"beyond"}));
    EXPECT_EQ(list->GetItemEx(1), (std::vector<std::wstring>{L"x", L"y", L"z"}));
    EXPECT_EQ(widget()->columnCount(), 3);
    EXPECT_FALSE(list->SetItemTextEx(8, {L"x"}));
    EXPECT_EQ(list->Count(), 2);
}

TEST_F(ListBoxTest, GetItemIndexIgnoresCaseInAnyColumn)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"alpha", L"one"}, any());
    list->AddItemEx({L"beta", L"Two"}, any());
    // The match ignores case and can be in any column, but must cover the whole cell: "tw" finds
    // nothing.
    EXPECT_EQ(list->GetItemIndex(L"BETA"), 1);
    EXPECT_EQ(list->GetItemIndex(L"two"), 1);
    EXPECT_EQ(list->GetItemIndex(L"tw"), -1);
}

TEST_F(ListBoxTest, FindStringSearchesColumnZeroFromTheNextRowAndWraps)
{
    addRows({L"Apple", L"banana", L"apricot", L"Cherry"});
    struct Case
    {
        const wchar_t *text;
        int start;
        int expected;
    };
    // "ap" from -1 finds Apple (0); from 0 it finds apricot (2); "AP" from 2 wraps to Apple. "ch"
    // from 3 wraps and ends at Cherry itself, "b" from 3 wraps to banana (1), and a start of 40
    // still finds row 0.
    const Case cases[] = {
        {L"ap", -1, 0}, {L"ap", 0, 2}, {L"AP", 2, 0}, {L"ch", 3, 3}, {L"b", 3, 1}, {L"zz", -1, -1}, {L"a", 40, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list->FindString(c.text, c.start), c.expected) << c.start;
}

TEST_F(ListBoxTest, DeleteItemLowersThePinnedCountAndKeepsSorting)
{
    addRows({L"c", L"a", L"b"});
    list->SortColumn(0, ListBox::SortAscending, true);
    // A failed delete leaves sorting switched on.
    EXPECT_FALSE(list->DeleteItem(7));
    EXPECT_TRUE(list->IsSortingEnabled());
    list->DisableSortingForRow(2);
    auto impl = std::static_pointer_cast<TarnLib::ListBoxImpl>(list->GetBaseImpl());
    // Pinning row 2 (c) moved it to the top, so deleting row 0 removes c and the pinned count
    // drops to zero.
    EXPECT_EQ(impl->PinnedRowCount(), 1);
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(impl->PinnedRowCount(), 0);
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(list->IsSortingEnabled());
}

TEST_F(ListBoxTest, DeletingWithoutSelectionInExtendedModeKeepsANeighbourCurrent)
{
    addRows({L"a", L"b", L"c"});
    list->SetSingleSelection(false);
    EXPECT_TRUE(list->DeleteItem(1));
    // After b goes, the row that moved into its place, c, becomes current. Deleting c leaves a,
    // the row above.
    EXPECT_EQ(list->GetItem(widget()->currentRow(), 0), L"c");
    EXPECT_TRUE(list->DeleteItem(1));
    EXPECT_EQ(list->GetItem(widget()->currentRow(), 0), L"a");
    // Keeping a row current does not select it.
    EXPECT_TRUE(list->SelectedItemsIndexes().empty());
}

TEST_F(ListBoxTest, DeleteItemsRemovesARangeOnlyWhenItFits)
{
    addRows({L"0", L"1", L"2", L"3"});
    list->DisableSortingForRow(2);
    list->DisableSortingForRow(3);
    auto impl = std::static_pointer_cast<TarnLib::ListBoxImpl>(list->GetBaseImpl());
    ASSERT_EQ(impl->PinnedRowCount(), 2);
    // The pairs are (first, count): a start past the end, two ranges that overrun, and counts of
    // zero and below. All are refused and change nothing.
    const std::pair<int, int> misfits[] = {{9, 1}, {0, 10}, {2, 5}, {1, 0}, {1, -1}};
    for (const auto &[first, count] : misfits)
        EXPECT_FALSE(list->DeleteItems(first, count)) << first << "+" << count;
    // Pinning rows 2 and 3 moved them to the top.
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"2", L"3", L"0", L"1"}));
    EXPECT_EQ(impl->PinnedRowCount(), 2);

    // Rows 1 and 2 hold 3 and 0. 3 was pinned, so the count drops from 2 to 1, and 2 and 1 remain.
    EXPECT_TRUE(list->DeleteItems(1, 2));
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"2", L"1"}));
    EXPECT_EQ(impl->PinnedRowCount(), 1);
}

TEST_F(ListBoxTest, DeletedRowsTakeTheirValuesWithThem)
{
    list->SetColumnsCount(2);
    std::vector<std::weak_ptr<int>> values;
    for (const wchar_t *text : {L"a", L"b", L"c", L"d", L"e", L"f"}) {
        // Every cell of a row holds the same shared_ptr. A weak_ptr expires only once no cell
        // keeps that value.
        const auto value = std::make_shared<int>(int(values.size()));
        values.push_back(value);
        list->AddRow({text, L"x"}, {any(value), any(value)});
    }
    const auto alive = [&values] {
        std::vector<bool> result;
        for (const auto &value : values)
            result.push_back(!value.expired());
        return result;
    };
    // a to f: deleting row 0 leaves b to f, deleting 0 and 1 leaves d,e,f, and deleting the
    // selected row 1 (e) leaves d and f.
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_TRUE(list->DeleteItems(0, 2));
    list->SetSingleSelection(false);
    list->SetSel(1, true);
    EXPECT_TRUE(list->DeleteSelItems());
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"d", L"f"}));
    EXPECT_EQ(alive(), (std::vector<bool>{false, false, false, true, false, true}));
    // f was value 5, and its column 1 cell still holds it.
    EXPECT_EQ(*any_cast<std::shared_ptr<int>>(list->GetItemDataEx(1, 1)), 5);

    list->Clear();
    // Clear frees the values of the rows that remained.
    EXPECT_EQ(alive(), std::vector<bool>(6, false));
}

TEST_F(ListBoxTest, DeleteSelItemsRemovesEachRunOfSelectedRows)
{
    addRows({L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"});
    list->SetSingleSelection(false);
    for (int row : {1, 2, 3, 7, 8})
        list->SetSel(row, true);
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{1, 2, 3, 7, 8}));
    // The runs 1–3 and 7–8 both go, leaving 0,4,5,6,9.
    EXPECT_TRUE(list->DeleteSelItems());
    EXPECT_EQ(column0(), (std::vector<std::wstring>{L"0", L"4", L"5", L"6", L"9"}));
}

TEST_F(ListBoxTest, SelectionSignalsReportRowsThatLeftThenRowsThatJoined)
{
    addRows({L"a", L"b", L"c"});
    list->SetSel(1, true);
    // In single-selection mode, selecting b reports row 1 and one SelectionChanged.
    EXPECT_EQ(selectionLog, (std::vector<int>{1}));
    EXPECT_EQ(selectionChanges, 1);
    selectionLog.clear();
    list->SetSel(2, true);
    // Moving to c reports b leaving and then c joining, and the SelectionChanged count rises by
    // two to 3.
    EXPECT_EQ(selectionLog, (std::vector<int>{1, 2}));
    EXPECT_EQ(selectionChanges, 3);
    EXPECT_EQ(list->SelectedItems(), (std::vector<std::wstring>{L"c"}));
    selectionLog.clear();
    list->SetSel(2, false);
    EXPECT_EQ(selectionLog, (std::vector<int>{2}));
    EXPECT_TRUE(list->SelectedItemsIndexes().empty());
}

TEST_F(ListBoxTest, SelectionHandlerThatSelectsDoesNotReenterTheBookkeeping)
{
    addRows({L"a", L"b", L"c"});
    list->SetSingleSelection(false);
    int calls = 0;
    list->SelectionChanged.Connect([&] {
        if (++calls == 1)
            list->SetSel(2, true);
    });
    list->SetSel(0, true);
    // The selection made inside the handler does not run it a second time, yet both rows end up
    // selected.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list->SelectedItemsIndexes(), (std::vector<int>{0, 2}));
    // The next change reports the row that the handler added as already selected.
    selectionLog.clear();
    list->SetSel(1, true);
    EXPECT_EQ(selectionLog, (std::vector<int>{1}));
}

TEST_F(ListBoxTest, ClearSelEmitsMultiSelectionSignalsOnlyInExtendedMode)
{
    addRows({L"a", L"b"});
    list->SetSel(0, true);
    list->ClearSel();
    // In single-selection mode ClearSel sends no multi-selection signals.
    EXPECT_TRUE(multiLog.empty());
    EXPECT_TRUE(list->SelectedItemsIndexes().empty());

    list->SetSingleSelection(false);
    EXPECT_FALSE(list->IsSingleSelection());
    EXPECT_EQ(widget()->selectionMode(), QAbstractItemView::ExtendedSelection);
    list->SetSel(0, true);
    list->SetSel(1, true);
    list->ClearSel();
    // Clearing two selected rows in extended mode is wrapped in exactly one start and one finish.
    EXPECT_EQ(multiLog, (std::vector<std::string>{"start", "finish"}));
    EXPECT_TRUE(list->SelectedItemsIndexes().empty());
}

TEST_F(ListBoxTest, CheckBoxesFollowTheModeAtInsertion)
{
    list->AddItem(L"none", any());
    list->SetCheckMode(ListBox::UserCheck);
    list->AddItem(L"user", any());
    list->SetCheckMode(ListBox::ClickCheck);
    list->AddItem(L"click", any());

    // The row added before any check mode has no check state at all.
    EXPECT_FALSE(widget()->item(0, 0)->data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(widget()->item(1, 0)->checkState(), Qt::Unchecked);
    // UserCheck rows can be toggled by the user. ClickCheck rows get a check state but no
    // user-checkable flag.
    EXPECT_TRUE(widget()->item(1, 0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(widget()->item(2, 0)->flags() & Qt::ItemIsUserCheckable);

    list->SetCheck(1, true);
    list->SetCheck(2, true);
    EXPECT_EQ(list->CheckedItems(), (std::vector<std::wstring>{L"user", L"click"}));
    EXPECT_EQ(list->CheckedItemsIndexes(), (std::vector<int>{1, 2}));
    list->SetCheck(2, false);
    EXPECT_FALSE(list->GetCheck(2));

    // Under NoCheck, GetCheck and CheckedItems report nothing, and SetCheck leaves the widget's
    // stored Checked state unchanged.
    list->SetCheckMode(ListBox::NoCheck);
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_TRUE(list->CheckedItems().empty());
    list->SetCheck(1, false);
    EXPECT_EQ(widget()->item(1, 0)->checkState(), Qt::Checked);
}

TEST_F(ListBoxTest, SelectionCheckModeChecksTheRowsThatSetSelSelects)
{
    list->SetCheckMode(ListBox::SelectionCheck);
    addRows({L"a", L"b"});
    // In SelectionCheck mode, selecting a row checks it and deselecting unchecks it.
    list->SetSel(1, true);
    EXPECT_TRUE(list->GetCheck(1));
    list->SetSel(1, false);
    EXPECT_FALSE(list->GetCheck(1));
}

TEST_F(ListBoxTest, ColoursChangeThePaletteAndShowSelectionRestoresTheOriginal)
{
    const QPalette original = widget()->palette();
    // -1 means no background colour has been set.
    EXPECT_EQ(list->GetBackgroundColor(), -1);
    list->SetBackgroundColor(0x7f102030);
    list->SetTextColor(0x405060);
    // The getter returns the full value passed in, while the palette receives only the low three
    // bytes as red, green and blue.
    EXPECT_EQ(list->GetBackgroundColor(), 0x7f102030);
    EXPECT_EQ(list->GetTextColor(), 0x405060);
    // The colours reach the inactive and disabled groups too, not only the active one.
    EXPECT_EQ(widget()->palette().color(QPalette::Inactive, QPalette::Base), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(widget()->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x40, 0x50, 0x60));
    EXPECT_TRUE(widget()->autoFillBackground());

    // Hiding the selection paints the highlight in the base colour and highlighted text in the
    // text colour, so selected rows look like the rest.
    list->ShowSelection(false);
    const QPalette hidden = widget()->palette();
    EXPECT_EQ(hidden.color(QPalette::Highlight), hidden.color(QPalette::Base));
    EXPECT_EQ(hidden.color(QPalette::HighlightedText), hidden.color(QPalette::Text));

    list->ShowSelection(true);
    // Showing the selection again brings back the palette from before the colour calls, including
    // the original Base.
    EXPECT_EQ(widget()->palette().color(QPalette::Base), original.color(QPalette::Base));
    EXPECT_EQ(widget()->palette().color(QPalette::Highlight), original.color(QPalette::Highlight));
}

TEST_F(ListBoxTest, PicturesComeFromBytesFilesAndSystemIcons)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any());
    const QByteArray png = pngBytes(16, 16, Qt::red);
    // The picture goes into cell (0,1), and the size argument 20 sets the widget's icon size to
    // 20x20.
    list->AddPictureEx(0, 1, bytesOf(png), png.size(), TarnLib::ImageTypePng, 20, TarnLib::BitmapTypeDefault);
    EXPECT_FALSE(widget()->item(0, 1)->icon().isNull());
    EXPECT_EQ(widget()->iconSize(), QSize(20, 20));

    // With no bytes the size argument is not applied, and AddPictureEx with no bytes clears that
    // cell's icon.
    list->AddPicture(0, nullptr, 0, TarnLib::ImageTypePng, 40, TarnLib::BitmapTypeDefault);
    EXPECT_EQ(widget()->iconSize(), QSize(20, 20));
    list->AddPictureEx(0, 1, nullptr, 0, TarnLib::ImageTypePng, 40, TarnLib::BitmapTypeDefault);
    EXPECT_TRUE(widget()->item(0, 1)->icon().isNull());

    QTemporaryDir dir;
    const QString path = dir.filePath("pic.png");
    QImage(8, 8, QImage::Format_ARGB32).save(path);
    // Loading from a file sets both the row's icon and the new icon size of 12.
    list->AddPicture(0, path.toStdWString(), 12, TarnLib::BitmapTypeDefault);
    EXPECT_EQ(widget()->iconSize(), QSize(12, 12));
    EXPECT_FALSE(widget()->item(0, 0)->icon().isNull());

    // A file that does not exist gives a null icon. A system icon for an existing file leaves the
    // icon size as it was.
    list->AddPictureSysIconEx(0, 1, dir.filePath("missing.txt").toStdWString());
    EXPECT_TRUE(widget()->item(0, 1)->icon().isNull());
    list->AddPictureSysIconEx(0, 1, path.toStdWString());
    EXPECT_EQ(widget()->iconSize(), QSize(12, 12));
}

TEST_F(ListBoxTest, FitToContentsColumnsRefitWhenTheirTextsChange)
{
    list->SetColumnsCount(2);
    list->AddItemEx({L"a", L"b"}, any());
    list->ResizeColumnToContent(0, true);
    const int narrow = widget()->columnWidth(0);
    // A column set to fit its contents widens when a cell's text grows.
    list->SetItemText(0, 0, std::wstring(60, L'W'));
    EXPECT_GT(widget()->columnWidth(0), narrow);
    EXPECT_TRUE(list->IsSetResizeColumnToContent(0));

    list->EnableWordWrapText(true);
    EXPECT_TRUE(list->IsEnableWordWrapText());
    // Turning on word wrap switches fitting off, and every column reports width -1.
    EXPECT_FALSE(list->IsSetResizeColumnToContent(0));
    EXPECT_EQ(list->GetColumnsWidth(), (std::vector<int>{-1, -1}));
}

TEST_F(ListBoxTest, EveryOperationFailsQuietlyOnceTheWidgetIsGone)
{
    list->AddItem(L"a", any(1));
    // Deleting the widget behind the list's back leaves the ListBox without a widget. Count
    // reports -1 instead of 0.
    delete widget();
    EXPECT_EQ(list->Count(), -1);
    EXPECT_EQ(list->AddItem(L"b", any()), -1);
    EXPECT_EQ(list->InsertItemEx(0, {L"b"}, any()), -1);
    // The delete calls report true and DeleteSelItems false, with no widget to act on.
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_TRUE(list->DeleteItems(0, 1));
    EXPECT_FALSE(list->DeleteSelItems());
    EXPECT_FALSE(list->SetItemData(0, any(1)));
    EXPECT_FALSE(list->IsSingleSelection());
    EXPECT_FALSE(list->SetItemTextEx(0, {L"x"}));
    EXPECT_EQ(list->HitTest(TarnLib::Point(1, 1), nullptr, nullptr), -1);
    EXPECT_TRUE(list->GetItem(0, 0).empty());
    EXPECT_TRUE(list->GetItemData(0).empty());
    EXPECT_FALSE(list->GetBaseImpl()->ShowTooltip(TarnLib::Point(1, 1)));
    list->Clear();
    list->ClearSel();
    list->SetSel(0, true);
    list->SetColumnsCount(4);
    list->AddRowButton(L"nothing.png");
    // Create, IdealSize and the coordinate conversions throw TarnUIException instead of failing
    // quietly.
    EXPECT_THROW(list->Create(&parent), TarnLib::TarnUIException);
    EXPECT_THROW(list->IdealSize(), TarnLib::TarnUIException);
    EXPECT_THROW(list->GetBaseImpl()->ScreenToClient(TarnLib::Point()), TarnLib::TarnUIException);
    EXPECT_THROW(list->GetBaseImpl()->ClientToScreen(TarnLib::Point()), TarnLib::TarnUIException);
}

TEST_F(ListBoxTest, ListWithoutParentFreesItsWidgetAndAParentedWidgetOutlivesTheList)
{
    auto orphan = std::make_unique<ListBox>();
    // QPointer turns null when its widget is destroyed, so it shows whether the list freed the
    // widget.
    QPointer<QWidget> orphanWidget = orphan->GetPlatformHandle();
    orphan.reset();
    EXPECT_TRUE(orphanWidget.isNull());

    QPointer<QWidget> kept = widget();
    // The comparator returns false for every pair, so it cannot order c before b if it is ever
    // called.
    list->SetColumnSortFunc(0, [](const std::wstring &, const any &, const std::wstring &, const any &) { return false; });
    list->AddItem(L"a", any(1));
    list->AddItem(L"c", any(2));
    // The widget has a parent, so it survives the list being reset.
    list.reset();
    ASSERT_FALSE(kept.isNull());
    // The widget's handlers and cells no longer reach the list.
    auto *table = static_cast<QTableWidget *>(kept.data());
    table->item(0, 0)->setText(QStringLiteral("b"));
    table->selectRow(0);
    table->sortByColumn(0, Qt::DescendingOrder);
    // c on top is Qt's own descending text order, reached without the list or its comparator.
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("c"));
}

TEST(ListBoxFactoryTest, TableAndListFormWidgetsBecomeListBoxes)
{
    for (const char *className : {"QTableWidget", "QListWidget"}) {
        // The registry maps both form class names to a control that is a ListBox.
        const auto control = formfiles::RegisteredControls().Create(className);
        EXPECT_NE(std::dynamic_pointer_cast<ListBox>(control), nullptr) << className;
    }
}

TEST_F(ListBoxTest, TreeOperationsAnswerWithNothing)
{
    // A flat list answers every tree call with null, empty, -1 or false.
    EXPECT_EQ(list->AddRootItem({L"a"}, {}), nullptr);
    EXPECT_EQ(list->GetTreeItem(0), nullptr);
    EXPECT_TRUE(list->GetRootItems().empty());
    EXPECT_EQ(list->SetExpanded(nullptr, true), -1);
    EXPECT_FALSE(list->DeleteItem(static_cast<TarnLib::ListBoxTreeItem *>(nullptr)));
}

} // namespace
