// The list box and the tree view against plain Qt widgets on the same data, whole operations:
// sorting a large list, selecting in a sorted list, adding tree items one at a time, checking and
// removing every item of a large tree.
#include "listbox.h"
#include "listboximpl.h"
#include "treeview.h"
#include "treeviewimpl.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using TarnLib::any;
using TarnLib::ListBox;
using TarnLib::TreeView;

namespace {

// Two scrambled keys per row, so that every sort, by either column, has real work to do.
std::wstring key(int row, int column)
{
    // Distinct primes per column give the two columns different orders; for row 2, column 0 yields
    // "row 15838" and column 1 "row 209458". Keys are strings, so they sort lexicographically.
    const int prime = column == 0 ? 7919 : 104729;
    return L"row " + std::to_wstring((row * prime) % 1000003);
}

// Rows are added one at a time through AddItemEx, each with two cells and no item data.
void fill(ListBox &list, int rows)
{
    list.SetColumnsCount(2);
    for (int row = 0; row < rows; ++row)
        list.AddItemEx({key(row, 0), key(row, 1)}, any());
}

void fill(QTableWidget &table, int rows)
{
    // The row count is set first so setItem can fill existing rows; the table takes ownership of
    // each item.
    table.setColumnCount(2);
    table.setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 2; ++column)
            table.setItem(row, column, new QTableWidgetItem(QString::fromStdWString(key(row, column))));
    }
}

// Each iteration sorts by the other column, so the rows are never in order beforehand.
void BM_ListBoxSort(benchmark::State &state)
{
    QWidget window;
    ListBox list;
    // The window is never shown, so sorting runs on a list that is not on screen.
    list.Create(&window);
    fill(list, int(state.range(0)));
    int column = 0;
    for (auto _ : state) {
        list.SortColumn(column, ListBox::SortAscending, true);
        column = 1 - column;
    }
    // Items processed are iterations times rows, so the report gives rows sorted per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Six fixed iterations sort each column three times.
BENCHMARK(BM_ListBoxSort)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_TableWidgetSort(benchmark::State &state)
{
    QTableWidget table;
    fill(table, int(state.range(0)));
    int column = 0;
    for (auto _ : state) {
        table.sortByColumn(column, Qt::AscendingOrder);
        column = 1 - column;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TableWidgetSort)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);

// Two selections in a shown, sorted list: what a click and a keystroke do.
void BM_ListBoxSetSelSorted(benchmark::State &state)
{
    QWidget window;
    // Unlike the sort benchmarks, the window is shown and events processed first, so selection
    // runs against a visible, laid-out view.
    window.resize(400, 600);
    ListBox list;
    list.Create(&window);
    fill(list, int(state.range(0)));
    list.SortColumn(0, ListBox::SortDescending, true);
    window.show();
    QApplication::processEvents();
    int row = 1;
    for (auto _ : state) {
        list.SetSel(row, true);
        list.SetSel(row + 1, true);
        // Taking the next row modulo rows minus one keeps row at most rows minus two, so row + 1
        // is always valid; starting from 1 the sequence runs 1, 38, 1185.
        row = (row * 31 + 7) % (int(state.range(0)) - 1);
    }
}
BENCHMARK(BM_ListBoxSetSelSorted)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_TableWidgetSelectRowSorted(benchmark::State &state)
{
    QTableWidget table;
    table.resize(400, 600);
    fill(table, int(state.range(0)));
    // Whole-row selection makes selectRow comparable to selecting a list row.
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.sortByColumn(0, Qt::DescendingOrder);
    table.show();
    QApplication::processEvents();
    int row = 1;
    for (auto _ : state) {
        table.selectRow(row);
        table.selectRow(row + 1);
        row = (row * 31 + 7) % (int(state.range(0)) - 1);
    }
}
BENCHMARK(BM_TableWidgetSelectRowSorted)->Arg(50000)->Unit(benchmark::kMillisecond);

struct ShownTree
{
    // Showing the window and processing events in the constructor means every tree benchmark
    // starts with a visible, laid-out tree.
    ShownTree()
    {
        window.resize(400, 600);
        tree.Create(&window);
        window.show();
        QApplication::processEvents();
    }

    QWidget window;
    // Declared after the window, so the tree is destroyed first.
    TreeView tree;
};

// Items added one by one to a shown tree; the event loop then runs once, as it would.
void addItems(TreeView &tree, int count)
{
    for (int i = 0; i < count; ++i)
        tree.AddItem(L"item " + std::to_wstring(i), any());
}

void BM_TreeAddItemShown(benchmark::State &state)
{
    ShownTree shown;
    for (auto _ : state) {
        addItems(shown.tree, int(state.range(0)));
        // Processing events inside the timed part counts the work the shown tree defers to the
        // event loop.
        QApplication::processEvents();
        // Removing the items and its event processing are excluded from the timing.
        state.PauseTiming();
        shown.tree.RemoveAllItems(false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeAddItemShown)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TreeAddItemUpdatesOff(benchmark::State &state)
{
    ShownTree shown;
    for (auto _ : state) {
        // Updates are off only while items are added and back on before the event loop runs, so
        // the deferred work is still timed.
        shown.tree.SetUpdatesEnabled(false);
        addItems(shown.tree, int(state.range(0)));
        shown.tree.SetUpdatesEnabled(true);
        QApplication::processEvents();
        state.PauseTiming();
        shown.tree.RemoveAllItems(false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeAddItemUpdatesOff)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A root with a hundred items each holding count / 100 items.
void fillTree(TreeView &tree, int count)
{
    TreeView::ItemList roots{{L"root", any(), -1}};
    tree.AddItems(roots);
    // The root just added is the parent of every group.
    QStandardItem *root = tree.GetRootItem();
    for (int group = 0; group < 100; ++group) {
        QStandardItem *parent = tree.AddSubItem(L"group " + std::to_wstring(group), any(), root);
        TreeView::ItemList items;
        // With count 100000 each group gets 999 items; with its group item that makes 1000 per
        // group, so 100 groups give 100000 items plus the root.
        for (int i = 0; i < count / 100 - 1; ++i)
            items.emplace_back(L"item " + std::to_wstring(i), any(), -1);
        tree.AddSubItems(items, parent);
    }
}

void fillModel(QStandardItemModel &model, int count)
{
    auto *root = new QStandardItem(QStringLiteral("root"));
    // Every item is made checkable, matching the tree's UserCheck mode.
    root->setCheckable(true);
    model.appendRow(root);
    for (int group = 0; group < 100; ++group) {
        auto *parent = new QStandardItem(QStringLiteral("group %1").arg(group));
        parent->setCheckable(true);
        for (int i = 0; i < count / 100 - 1; ++i) {
            auto *item = new QStandardItem(QStringLiteral("item %1").arg(i));
            item->setCheckable(true);
            parent->appendRow(item);
        }
        root->appendRow(parent);
    }
}

// A click on the root's check box checks its whole subtree.
void BM_TreeCheckAll(benchmark::State &state)
{
    ShownTree shown;
    shown.tree.SetCheckMode(TreeView::UserCheck);
    fillTree(shown.tree, int(state.range(0)));
    // The impl is reached directly so the benchmark times SetChildCheck on the root without a
    // simulated click.
    auto *impl = static_cast<TreeView::impl *>(shown.tree.GetBaseImpl().get());
    QStandardItem *root = shown.tree.GetRootItem();
    bool check = true;
    for (auto _ : state) {
        impl->SetChildCheck(root, check);
        // Alternating the state makes every iteration change every item.
        check = !check;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeCheckAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(4);

// Sets the children of item recursively but not item itself, so the root's own state never
// changes.
void setChecks(QStandardItem *item, Qt::CheckState state)
{
    for (int row = 0; row < item->rowCount(); ++row) {
        QStandardItem *child = item->child(row);
        child->setCheckState(state);
        setChecks(child, state);
    }
}

void BM_StandardModelCheckAll(benchmark::State &state)
{
    QTreeView view;
    view.resize(400, 600);
    QStandardItemModel model;
    fillModel(model, int(state.range(0)));
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    bool check = true;
    for (auto _ : state) {
        // Item 0 of the model is the root added by fillModel.
        setChecks(model.item(0), check ? Qt::Checked : Qt::Unchecked);
        check = !check;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StandardModelCheckAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_TreeRemoveAll(benchmark::State &state)
{
    ShownTree shown;
    for (auto _ : state) {
        state.PauseTiming();
        // Filling is excluded from the timing; only removal and the following event processing are
        // measured.
        fillTree(shown.tree, int(state.range(0)));
        state.ResumeTiming();
        shown.tree.RemoveAllItems(true);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeRemoveAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StandardModelClear(benchmark::State &state)
{
    QTreeView view;
    view.resize(400, 600);
    QStandardItemModel model;
    view.setModel(&model);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration refills the model emptied by the previous clear, outside the timing.
        fillModel(model, int(state.range(0)));
        state.ResumeTiming();
        model.clear();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StandardModelClear)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
