// The virtual tree model over large trees: building, walking it as a view
// does, sorting, checking and layout updates.
#include "treemodel.h"
#include "virttreeitem.h"

#include <QPersistentModelIndex>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using TarnLib::TreeModel;
using TarnLib::VirtTreeItem;

namespace {

// Fan-out at both lower levels, so each top-level node carries 1 + 10 + 100 = 111 nodes.
constexpr int ChildrenPerNode = 10;

VirtTreeItem *add(VirtTreeItem *parent, int number)
{
    auto *node = new VirtTreeItem(parent);
    // Scrambled texts so that sorting has work to do.
    node->SetText(std::to_wstring((number * 7919) % 100003));
    parent->AppendChild(node);
    return node;
}

// topLevel nodes, each with ten children with ten children each.
void fill(TreeModel &model, int topLevel)
{
    // Counts across the whole tree, so consecutive nodes get consecutive inputs to the text
    // scrambling in add.
    int number = 0;
    for (int i = 0; i < topLevel; ++i) {
        VirtTreeItem *top = add(model.Root(), number++);
        for (int j = 0; j < ChildrenPerNode; ++j) {
            VirtTreeItem *child = add(top, number++);
            for (int k = 0; k < ChildrenPerNode; ++k)
                add(child, number++);
        }
    }
}

int nodeCount(int topLevel)
{
    // For 100 top-level nodes this is 11100 nodes, and for 1000 it is 111000.
    return topLevel * (1 + ChildrenPerNode + ChildrenPerNode * ChildrenPerNode);
}

// Depth-first over every row, asking for the data and the parent of each index as a view does. The
// return value is the number of nodes reached, which equals nodeCount for a filled model.
// DoNotOptimize keeps the calls from being dropped.
int walk(const TreeModel &model, const QModelIndex &parent)
{
    int visited = 0;
    const int rows = model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        benchmark::DoNotOptimize(model.data(index));
        benchmark::DoNotOptimize(model.parent(index));
        visited += 1 + walk(model, index);
    }
    return visited;
}

void BM_BuildTree(benchmark::State &state)
{
    const int topLevel = int(state.range(0));
    // Each iteration builds, updates and destroys a whole model, so the measured time includes the
    // node deletions.
    for (auto _ : state) {
        TreeModel model;
        fill(model, topLevel);
        model.Update();
    }
    state.SetItemsProcessed(state.iterations() * nodeCount(topLevel));
}
BENCHMARK(BM_BuildTree)->Arg(100)->Arg(1000);

void BM_WalkAsAView(benchmark::State &state)
{
    // The tree is built once outside the timed loop, so only the walks are measured.
    TreeModel model;
    fill(model, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(model, QModelIndex()));
    state.SetItemsProcessed(state.iterations() * nodeCount(int(state.range(0))));
}
BENCHMARK(BM_WalkAsAView)->Arg(100)->Arg(1000);

void BM_SortRecursive(benchmark::State &state)
{
    const int topLevel = int(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        // Building the tree and setting the comparison are left out of the timing; only sort(0) is
        // measured. Each iteration sorts a freshly built tree, and the comparison direction flips
        // from one iteration to the next.
        state.PauseTiming();
        TreeModel model;
        fill(model, topLevel);
        model.SetCompareFunction([&ascending](VirtTreeItem *left, VirtTreeItem *right) {
            return ascending ? left->GetText() < right->GetText() : right->GetText() < left->GetText();
        });
        // A null sort root with the recursive flag sorts every level of the tree, not just the
        // top-level nodes.
        model.SetSortRoot(nullptr, true);
        state.ResumeTiming();
        model.sort(0);
        ascending = !ascending;
    }
    state.SetItemsProcessed(state.iterations() * nodeCount(topLevel));
}
BENCHMARK(BM_SortRecursive)->Arg(100)->Arg(1000);

void BM_CheckAndUncheckAll(benchmark::State &state)
{
    TreeModel model;
    fill(model, int(state.range(0)));
    // Without check boxes turned on, CheckAllItem and UnCheckAllItem leave the nodes as they are.
    model.SetCheckBoxes(true);
    for (auto _ : state) {
        model.CheckAllItem();
        model.UnCheckAllItem();
    }
    // Counted twice because each iteration passes over the tree once to check and once to uncheck.
    state.SetItemsProcessed(state.iterations() * 2 * nodeCount(int(state.range(0))));
}
BENCHMARK(BM_CheckAndUncheckAll)->Arg(100)->Arg(1000);

// A view holds persistent indexes (selection, current and expanded items);
// every layout update maps them to the nodes' rows.
void BM_UpdateWithPersistentIndexes(benchmark::State &state)
{
    TreeModel model;
    fill(model, 1000);
    std::vector<QPersistentModelIndex> held;
    // Holds the first state.range(0) top-level rows, which are always within the 1000 built. Items
    // processed counts these held indexes, not the tree's nodes.
    for (int row = 0; row < state.range(0); ++row)
        held.emplace_back(model.index(row, 0));
    for (auto _ : state)
        model.Update();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateWithPersistentIndexes)->Arg(10)->Arg(1000);

} // namespace
