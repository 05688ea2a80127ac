/*
 * Google Test cases for the TreeView control, checked against its Qt widget, its model items and
 * the internal state reached through impl(). They cover where new items are placed, batch inserts,
 * item data keys, cleanup on removal, navigation and the reserved item values, signal order, check
 * modes, selection, sorting, hit testing, clicks, tooltip wrapping, the control's lifetime and
 * loading from a form file. Most cases build a small tree with top() and child(), then compare
 * item texts in tree order with childTexts() or texts().
 */
#include "treeviewfixture.h"

#include "../core/formfiles.h"
#include "../tarnlibtestsupport.h"
#include "dialog.h"
#include "imagehashlist.h"
#include "tarnuiexception.h"

#include <QCursor>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

using TarnLib::any;
using TarnLib::any_cast;
using TarnLib::TreeView;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// Items that a signal reported, by text.
struct Recorder
{
    std::vector<std::wstring> seen;
    TreeView *tree = nullptr;
    // The text is read through the control when the signal fires, so a removal signal still
    // records the item's text before the item is deleted. tree must be set before the recorder is
    // connected, because this line dereferences it.
    void operator()(QStandardItem *item) { seen.push_back(tree->GetItemText(item)); }
};

} // namespace

// A fresh control has no items, no virtual mode and no check boxes; it wraps a TreeViewQt widget
// with editing off and a single model column.
TEST_F(TreeViewTest, NewControlIsAnEmptyItemModeTree)
{
    EXPECT_EQ(tree->GetControlType(), TarnLib::ControlTreeView);
    EXPECT_EQ(tree->Count(), 0);
    EXPECT_FALSE(tree->IsVirtualModeEnabled());
    EXPECT_EQ(tree->GetCheckMode(), TreeView::NoCheck);
    EXPECT_EQ(widget()->metaObject()->className(), std::string("TarnLib::TreeViewQt"));
    EXPECT_EQ(widget()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(widget()->model()->columnCount(), 1);
}

// Once its widget is gone, Create throws and later calls do nothing: AddItem returns null and
// Count stays 0.
TEST_F(TreeViewTest, CreateOnAGoneWidgetThrows)
{
    auto orphan = std::make_shared<TreeView>();
    // Destroys the wrapped widget before Create can use it.
    delete orphan->GetPlatformHandle();
    EXPECT_THROW(orphan->Create(window.get()), TarnLib::TarnUIException);
    EXPECT_EQ(orphan->AddItem(L"x", any()), nullptr);
    EXPECT_EQ(orphan->Count(), 0);
}

// AddItem appends the new item at the end of the current item's sibling list, so a2 lands under a
// and c at the top level. The total of 5 is a, b, c, a1 and a2; ChildCount(nullptr, false) counts
// only the 3 top-level items, and with true it counts the whole tree.
TEST_F(TreeViewTest, AddItemAppendsBesideTheCurrentItem)
{
    QStandardItem *a = tree->AddItem(L"a", any());
    QStandardItem *b = tree->AddItem(L"b", any());
    QStandardItem *a1 = child(a, L"a1");
    ASSERT_TRUE(a && b && a1);
    tree->SetCurrentItem(a1);
    QStandardItem *a2 = tree->AddItem(L"a2", any());
    EXPECT_EQ(tree->GetParentItem(a2), a);
    EXPECT_EQ(childTexts(a), (std::vector<std::wstring>{L"a1", L"a2"}));
    tree->SetCurrentItem(b);
    tree->AddItem(L"c", any());
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(tree->Count(), 5);
    EXPECT_EQ(tree->ChildCount(nullptr, false), 3);
    EXPECT_EQ(tree->ChildCount(nullptr, true), 5);
    EXPECT_EQ(tree->ChildCount(a, false), 2);
}

// With single root on, both AddItem and InsertItem return null for a second top-level item, but
// items can still go under the root. sibling is added beside nested, so its parent is root, and
// the count is root, nested and sibling.
TEST_F(TreeViewTest, SingleRootRefusesASecondTopLevelItem)
{
    tree->SetSingleRoot(true);
    QStandardItem *root = tree->AddItem(L"root", any());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree->AddItem(L"second", any()), nullptr);
    EXPECT_EQ(tree->InsertItem(L"third", nullptr, TarnLib::TreeItemFirst, any()), nullptr);
    QStandardItem *nested = child(root, L"nested");
    tree->SetCurrentItem(nested);
    QStandardItem *sibling = tree->AddItem(L"sibling", any());
    EXPECT_EQ(tree->GetParentItem(sibling), root);
    EXPECT_EQ(tree->Count(), 3);
}

// InsertItem takes the text, then the parent, then the item to insert after; a null parent or
// TreeItemRoot means the top level.
TEST_F(TreeViewTest, InsertItemPositions)
{
    QStandardItem *a = top(L"a");
    QStandardItem *b = top(L"b");
    QStandardItem *b1 = child(b, L"b1");
    // A reserved value given as the parent is refused in both calls.
    EXPECT_EQ(tree->InsertItem(L"x", TarnLib::TreeItemFirst, nullptr, any()), nullptr);
    EXPECT_EQ(tree->InsertItem(L"x", TarnLib::TreeItemLast, nullptr, any()), nullptr);
    tree->InsertItem(L"first", nullptr, TarnLib::TreeItemFirst, any());
    // TreeItemRoot as the parent puts the new item at the top level, straight after a.
    tree->InsertItem(L"afterA", TarnLib::TreeItemRoot, a, any());
    // The parent is the top level and the anchor is an item under b; the expected order below has
    // the new item last.
    tree->InsertItem(L"end", nullptr, b1, any());
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"first", L"a", L"afterA", L"b", L"end"}));
    // A null anchor under a real parent puts the new item first, ahead of b1.
    tree->InsertItem(L"b0", b, nullptr, any());
    tree->InsertItem(L"b2", b, TarnLib::TreeItemLast, any());
    EXPECT_EQ(childTexts(b), (std::vector<std::wstring>{L"b0", L"b1", L"b2"}));
    // An item of another parent whose row lies beyond this parent's rows places nothing.
    QStandardItem *c = top(L"c");
    EXPECT_EQ(tree->InsertItem(L"lost", c, b, any()), nullptr);
    EXPECT_EQ(tree->ChildCount(c, false), 0);
}

TEST_F(TreeViewTest, AddSubItemNeedsAParent)
{
    EXPECT_EQ(tree->AddSubItem(L"x", any(), nullptr), nullptr);
    EXPECT_EQ(tree->AddSubItem(L"x", any(), TarnLib::TreeItemRoot), nullptr);
    QStandardItem *a = top(L"a");
    tree->SetCurrentItem(a);
    QStandardItem *sub = tree->AddSubItem(L"sub", any(), nullptr);
    EXPECT_EQ(tree->GetParentItem(sub), a);
}

// Batch calls return how many items they added, 0 for an empty list.
TEST_F(TreeViewTest, BatchesCountAddedItemsAndRestoreUpdates)
{
    TreeView::ItemList empty;
    EXPECT_EQ(tree->AddItems(empty), 0);
    // An empty batch still leaves widget updates on.
    EXPECT_TRUE(widget()->updatesEnabled());

    TreeView::ItemList items{{L"one", any(1), -1}, {L"two", any(2), -1}, {L"three", any(3), -1}};
    EXPECT_EQ(tree->InsertItems(items, nullptr, TarnLib::TreeItemFirst), 3);
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"one", L"two", L"three"}));
    EXPECT_TRUE(widget()->updatesEnabled());

    // Updates are switched off by the caller here; after the batch they are still off, so a batch
    // brings back the earlier state instead of always turning updates on.
    tree->SetUpdatesEnabled(false);
    // GetRootItem gives the first top-level item, "one", so its next sibling is "two".
    QStandardItem *two = tree->NextSibling(tree->GetRootItem());
    TreeView::ItemList subs{{L"s1", any(), -1}, {L"s2", any(), -1}};
    EXPECT_EQ(tree->AddSubItems(subs, two), 2);
    EXPECT_FALSE(widget()->updatesEnabled());
    EXPECT_EQ(any_cast<int>(tree->GetItemData(two)), 2);
}

// Qt::UserRole holds a key to the stored value, not the value itself. The first value gets key 1;
// replacing it gives key 2 but leaves a single entry. Removing it sets the key to -1. Qt::UserRole
// + 1 keeps the item's text.
TEST_F(TreeViewTest, ItemDataKeysAndRemoval)
{
    QStandardItem *a = tree->AddItem(L"a", any(std::wstring(L"value")));
    EXPECT_EQ(a->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(any_cast<std::wstring>(tree->GetItemData(a)), L"value");
    // An empty value is refused and the stored value is kept.
    EXPECT_FALSE(tree->SetItemData(a, any()));
    EXPECT_EQ(any_cast<std::wstring>(tree->GetItemData(a)), L"value");
    EXPECT_TRUE(tree->SetItemData(a, any(7)));
    EXPECT_EQ(a->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(impl()->item_data_.entries_.size(), 1u);
    EXPECT_TRUE(tree->RemoveItemData(a));
    EXPECT_EQ(a->data(Qt::UserRole).toInt(), -1);
    EXPECT_TRUE(tree->GetItemData(a).empty());
    // A second removal finds nothing and returns false.
    EXPECT_FALSE(tree->RemoveItemData(a));
    EXPECT_EQ(a->data(Qt::UserRole + 1).toString(), QStringLiteral("a"));
}

// Removing a top-level item clears every record kept for it and its descendants: data, tooltips,
// the multi-selection list and the range anchor. Only one removal signal is sent, for a itself.
TEST_F(TreeViewTest, RemoveItemForgetsTheSubtree)
{
    QStandardItem *a = top(L"a");
    QStandardItem *a1 = child(a, L"a1");
    QStandardItem *a2 = child(a1, L"a2");
    top(L"b");
    tree->SetItemData(a2, any(5));
    tree->SetItemTooltip(a1, L"tip");
    // The anchor and the selection list are filled in directly so that the removal is seen
    // clearing entries that point into the removed subtree.
    impl()->range_anchor_ = a1;
    impl()->multi_selection_list_ = {a2, a};
    Recorder removed{{}, tree.get()};
    tree->ItemAboutToBeRemoved.Connect(std::ref(removed));

    EXPECT_TRUE(tree->RemoveItem(a));
    EXPECT_EQ(removed.seen, std::vector<std::wstring>{L"a"});
    // Only b remains; a, a1 and a2 are gone together.
    EXPECT_EQ(tree->Count(), 1);
    EXPECT_TRUE(impl()->item_data_.entries_.empty());
    EXPECT_TRUE(impl()->tooltips_.empty());
    EXPECT_TRUE(impl()->multi_selection_list_.empty());
    EXPECT_EQ(impl()->range_anchor_, nullptr);
    // Neither null nor the reserved root counts as an item to remove.
    EXPECT_FALSE(tree->RemoveItem(nullptr));
    EXPECT_FALSE(tree->RemoveItem(TarnLib::TreeItemRoot));
}

// A picture added with a null item goes into the shared list as index 1 and is given to no item.
// RemoveAllItems(false) keeps the list, so b can still use index 1. With true the list is emptied:
// SetPicture on c still returns true, but c gets no icon.
TEST_F(TreeViewTest, RemoveAllItemsClearsPicturesOnRequest)
{
    const QByteArray png = pngBytes(8, 8, Qt::red);
    const auto *data = bytesOf(png);
    int emitted = 0;
    tree->AllItemsAboutToBeRemoved.Connect([&emitted] { ++emitted; });

    top(L"a");
    ASSERT_EQ(tree->AddPicture(static_cast<QStandardItem *>(nullptr), data, png.size(), TarnLib::ImageTypePng, 16,
                               TarnLib::BitmapTypeDefault),
              1);
    EXPECT_TRUE(tree->RemoveAllItems(false));
    EXPECT_EQ(emitted, 1);
    QStandardItem *b = top(L"b");
    EXPECT_TRUE(tree->SetPicture(b, 1));
    EXPECT_FALSE(qvariant_cast<QIcon>(b->data(Qt::DecorationRole)).isNull());

    EXPECT_TRUE(tree->RemoveAllItems(true));
    EXPECT_EQ(emitted, 2);
    QStandardItem *c = top(L"c");
    EXPECT_TRUE(tree->SetPicture(c, 1));
    EXPECT_TRUE(qvariant_cast<QIcon>(c->data(Qt::DecorationRole)).isNull());
    EXPECT_EQ(tree->Count(), 1);
}

// A removed item's address may come back as a new item, which must not inherit its picture.
TEST_F(TreeViewTest, RemovedItemsLeaveNoPictureRecord)
{
    const QByteArray png = pngBytes(8, 8, Qt::red);
    QStandardItem *a = top(L"a");
    QStandardItem *b = top(L"b");
    ASSERT_EQ(tree->AddPicture(a, bytesOf(png), png.size(), TarnLib::ImageTypePng, 16, TarnLib::BitmapTypeDefault), 1);
    ASSERT_TRUE(tree->SetPicture(b, 1));
    const TarnLib::ImageHashList *images = impl()->image_list_;
    const auto *goneA = a;
    const auto *goneB = b;

    EXPECT_TRUE(tree->RemoveItem(a));
    // The removed item's pointer no longer maps to a picture, while b keeps index 1.
    EXPECT_EQ(images->GetItemImage(const_cast<QStandardItem *>(goneA)), -1);
    EXPECT_EQ(images->GetItemImage(b), 1);
    EXPECT_TRUE(tree->RemoveAllItems(false));
    EXPECT_EQ(images->GetItemImage(const_cast<QStandardItem *>(goneB)), -1);
    // Removing items drops only the per-item records; the list's entries stay.
    EXPECT_EQ(images->Count(), 2) << "the pictures stay";
}

// GetRootItem returns the first top-level item. Siblings at either end of a list give null. The
// three reserved pointers act as no item in every query: null parent, empty text, unchecked, no
// children and the rectangle (0, 0, -1, -1).
TEST_F(TreeViewTest, NavigationAndReservedValues)
{
    QStandardItem *a = top(L"a");
    QStandardItem *b = top(L"b");
    QStandardItem *b1 = child(b, L"b1");
    QStandardItem *b2 = child(b, L"b2");
    EXPECT_EQ(tree->GetRootItem(), a);
    EXPECT_EQ(tree->NextSibling(a), b);
    EXPECT_EQ(tree->PrevSibling(b), a);
    EXPECT_EQ(tree->PrevSibling(a), nullptr);
    EXPECT_EQ(tree->NextSibling(b2), nullptr);
    EXPECT_EQ(tree->GetFirstChild(b), b1);
    EXPECT_EQ(tree->GetParentItem(b1), b);
    EXPECT_EQ(tree->GetParentItem(b), nullptr);
    EXPECT_EQ(tree->GetTopLevelItem(b2), b);
    EXPECT_TRUE(tree->ItemHasChildren(b));
    EXPECT_FALSE(tree->ItemHasChildren(a));
    EXPECT_EQ(tree->VisibleTopLevelItem(b2), b);
    for (QStandardItem *reserved : {TarnLib::TreeItemRoot, TarnLib::TreeItemFirst, TarnLib::TreeItemLast}) {
        EXPECT_EQ(tree->GetParentItem(reserved), nullptr);
        EXPECT_EQ(tree->GetItemText(reserved), std::wstring());
        EXPECT_FALSE(tree->GetCheck(reserved));
        EXPECT_EQ(tree->ChildCount(reserved, true), 0);
        EXPECT_EQ(tree->GetItemRect(reserved, false), TarnLib::Rect(0, 0, -1, -1));
    }
    tree->SetCurrentItem(b1);
    // Setting a reserved value as current is ignored, so b1 stays current; null clears the current
    // item.
    tree->SetCurrentItem(TarnLib::TreeItemRoot);
    EXPECT_EQ(tree->CurrentItem(), b1);
    tree->SetCurrentItem(nullptr);
    EXPECT_EQ(tree->CurrentItem(), nullptr);
}

// Each rename sends ItemTextChanged with the new text and then ItemTextReplaced with the old and
// new text, in that order.
TEST_F(TreeViewTest, SetItemTextReportsOldAndNewText)
{
    QStandardItem *a = top(L"first");
    std::vector<std::wstring> changes;
    tree->ItemTextChanged.Connect([&changes](QStandardItem *, std::wstring now) { changes.push_back(now); });
    tree->ItemTextReplaced.Connect([&changes](QStandardItem *, std::wstring before, std::wstring now) {
        changes.push_back(before + L">" + now);
    });
    EXPECT_TRUE(tree->SetItemText(a, L"second"));
    EXPECT_TRUE(tree->SetItemText(a, L"third"));
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"second", L"first>second", L"third", L"second>third"}));
}

// Turning on user checking makes existing items and items added later checkable, and turns on
// multi-selection with extended selection. Partial check counts as checked, and CheckedItems lists
// items depth first (a, a1, b). Turning checking off removes the boxes but leaves multi-selection
// on.
TEST_F(TreeViewTest, CheckModeStatesAndCheckedItemsOrder)
{
    QStandardItem *a = top(L"a");
    QStandardItem *a1 = child(a, L"a1");
    QStandardItem *b = top(L"b");
    tree->SetCheckMode(TreeView::UserCheck);
    EXPECT_TRUE(a->isCheckable() && a1->isCheckable() && b->isCheckable());
    EXPECT_TRUE(tree->IsSetMultiSelection());
    EXPECT_EQ(widget()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QStandardItem *late = child(b, L"late");
    EXPECT_TRUE(late->isCheckable());

    tree->SetCheck(a1, true);
    tree->SetCheck(b, true);
    a->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(tree->GetCheck(a));
    EXPECT_EQ(texts(tree->CheckedItems()), (std::vector<std::wstring>{L"a", L"a1", L"b"}));

    tree->SetCheckMode(TreeView::NoCheck);
    EXPECT_FALSE(a->isCheckable());
    EXPECT_TRUE(tree->IsSetMultiSelection());
}

// In single selection, selecting y first reports x as deselected and then y as selected. Each
// report sees the selection already updated, which gives the counts 1, 0, 1.
TEST_F(TreeViewTest, SelectionReportsDeselectedThenSelected)
{
    QStandardItem *x = top(L"x");
    QStandardItem *y = top(L"y");
    std::vector<std::wstring> events;
    tree->ItemSelectionChanged.Connect([&](QStandardItem *item) {
        events.push_back(tree->GetItemText(item) + L":" + std::to_wstring(tree->SelectedItems().size()));
    });
    tree->SelectItem(x, true);
    tree->SelectItem(y, true);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"x:1", L"x:0", L"y:1"}));
    EXPECT_TRUE(tree->IsSelectedItem(y));
    EXPECT_FALSE(tree->IsSelectedItem(x));
    tree->SelectItem(y, false);
    EXPECT_TRUE(tree->SelectedItems().empty());
}

// Selecting an ancestor drops its selected descendant, and a descendant of a selected item cannot
// be selected afterwards.
TEST_F(TreeViewTest, MultiSelectionSkipsItemsUnderASelectedAncestor)
{
    QStandardItem *a = top(L"a");
    QStandardItem *a1 = child(a, L"a1");
    tree->SetExpanded(a, true);
    tree->SetMultiSelection(true);
    tree->SelectItem(a1, true);
    tree->SelectItem(a, true);
    EXPECT_EQ(texts(tree->SelectedItems()), std::vector<std::wstring>{L"a"});
    tree->SelectItem(a1, true);
    EXPECT_FALSE(tree->IsSelectedItem(a1));
}

// The mouse click makes b the last clicked item; a and c are selected only through code. Turning
// multi-selection off keeps just b and switches the widget to single selection.
TEST_F(TreeViewTest, MultiSelectionOffKeepsTheLastClickedItem)
{
    QStandardItem *a = top(L"a");
    QStandardItem *b = top(L"b");
    QStandardItem *c = top(L"c");
    tree->SetMultiSelection(true);
    QTest::mouseClick(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, widget()->visualRect(b->index()).center());
    tree->SelectItem(a, true);
    tree->SelectItem(c, true);
    EXPECT_EQ(tree->SelectedItems().size(), 3u);
    tree->SetMultiSelection(false);
    EXPECT_EQ(texts(tree->SelectedItems()), std::vector<std::wstring>{L"b"});
    EXPECT_EQ(widget()->selectionMode(), QAbstractItemView::SingleSelection);
}

// Each change of expansion sends exactly one signal of its kind.
TEST_F(TreeViewTest, ExpansionSignals)
{
    QStandardItem *a = top(L"a");
    child(a, L"a1");
    Recorder expanded{{}, tree.get()};
    Recorder collapsed{{}, tree.get()};
    tree->ItemExpanded.Connect(std::ref(expanded));
    tree->ItemCollapsed.Connect(std::ref(collapsed));
    tree->SetExpanded(a, true);
    EXPECT_TRUE(tree->IsExpanded(a));
    tree->SetExpanded(a, false);
    EXPECT_FALSE(tree->IsExpanded(a));
    EXPECT_EQ(expanded.seen, std::vector<std::wstring>{L"a"});
    EXPECT_EQ(collapsed.seen, std::vector<std::wstring>{L"a"});
}

// The first column is not fitted while items are added, expanded or renamed. The fit only runs
// once the event loop turns. A second FitFirstColumn call leaves the width that was already
// fitted.
TEST_F(TreeViewTest, FirstColumnIsFittedOnceTheEventLoopTurns)
{
    QHeaderView *header = widget()->header();
    int resizes = 0;
    QObject::connect(header, &QHeaderView::sectionResized, header, [&resizes](int section) {
        if (section == 0)
            ++resizes;
    });
    QStandardItem *last = nullptr;
    for (int i = 0; i < 50; ++i)
        last = top(L"item " + std::wstring(size_t(i), L'w'));
    tree->SetExpanded(last, true);
    tree->SetItemText(last, L"renamed");
    EXPECT_EQ(resizes, 0) << "no fit while the items come in";

    QApplication::processEvents();
    EXPECT_GT(resizes, 0);
    const int fitted = header->sectionSize(0);
    impl()->FitFirstColumn();
    EXPECT_EQ(header->sectionSize(0), fitted);
}

// Without a sort function, SortChildren leaves the order alone. With one, a non-recursive sort
// touches only the given level, and a recursive sort of c also sorts y's children.
TEST_F(TreeViewTest, SortChildrenRespectsItsScope)
{
    QStandardItem *c = top(L"c");
    top(L"a");
    top(L"b");
    child(c, L"z");
    QStandardItem *y = child(c, L"y");
    child(y, L"q");
    child(y, L"p");
    tree->SortChildren(nullptr, false);
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"c", L"a", L"b"}));

    ASSERT_TRUE(tree->SetSortFunc([](std::wstring l, any, std::wstring r, any) { return l < r; }));
    tree->SortChildren(nullptr, false);
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(childTexts(c), (std::vector<std::wstring>{L"z", L"y"}));

    tree->SortChildren(c, true);
    EXPECT_EQ(childTexts(c), (std::vector<std::wstring>{L"y", L"z"}));
    EXPECT_EQ(childTexts(y), (std::vector<std::wstring>{L"p", L"q"}));
}

// The sort function also gets each item's attached value. Sorting 3, 1, 2 gives y (1), z (2), x
// (3); TreeItemRoot stands for the top level.
TEST_F(TreeViewTest, SortUsesTheAttachedValues)
{
    tree->AddItem(L"x", any(3));
    tree->AddItem(L"y", any(1));
    tree->AddItem(L"z", any(2));
    tree->SetSortFunc([](std::wstring, any l, std::wstring, any r) { return any_cast<int>(l) < any_cast<int>(r); });
    tree->SortChildren(TarnLib::TreeItemRoot, false);
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"y", L"z", L"x"}));
}

// HitTest returns the item under a point and sets flags for the part that was hit.
TEST_F(TreeViewTest, HitTestFlags)
{
    QStandardItem *a = top(L"item with text");
    child(a, L"child");
    unsigned int flags = 0;
    // This point lies below every row, so there is no item and the flag is HitNowhere.
    EXPECT_EQ(tree->HitTest(TarnLib::Point(200, 380), &flags), nullptr);
    EXPECT_EQ(flags, unsigned(TreeView::HitNowhere));

    const QRect r = widget()->visualRect(a->index());
    EXPECT_EQ(tree->HitTest(TarnLib::Point(r.left() + 10, r.center().y()), &flags), a);
    EXPECT_EQ(flags, unsigned(TreeView::HitOnItem));
    // Three pixels left of the item's visual rectangle is the indentation. There a has an expand
    // button, because it has a child.
    EXPECT_EQ(tree->HitTest(TarnLib::Point(r.left() - 3, r.center().y()), &flags), a);
    EXPECT_TRUE(flags & TreeView::HitOnButton);

    tree->SetCheckMode(TreeView::UserCheck);
    QStyleOptionViewItem option;
    option.rect = widget()->visualRect(a->index());
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = a->text();
    // The check box rectangle is computed the same way the style lays out a checkable item, so its
    // centre lands on the box.
    const QRect box = widget()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget());
    EXPECT_EQ(tree->HitTest(TarnLib::Point(box.center()), &flags), a);
    EXPECT_EQ(flags, unsigned(TreeView::HitOnCheckBox));
}

// Without multi-selection a plain click sends one ItemClicked and no MultiSelectionFinished.
TEST_F(TreeViewTest, ClickWithoutMultiSelectionReportsOneClick)
{
    QStandardItem *a = top(L"a");
    Recorder clicked{{}, tree.get()};
    int finished = 0;
    tree->ItemClicked.Connect(std::ref(clicked));
    tree->MultiSelectionFinished.Connect([&finished] { ++finished; });
    QTest::mouseClick(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, widget()->visualRect(a->index()).center());
    EXPECT_EQ(clicked.seen, std::vector<std::wstring>{L"a"});
    EXPECT_EQ(finished, 0);
}

// c2 is checked in advance, so the parent's state can be followed as c1 changes.
TEST_F(TreeViewTest, CheckBoxClickPropagatesThroughTheTree)
{
    QStandardItem *p = top(L"parent");
    QStandardItem *c1 = child(p, L"c1");
    QStandardItem *c2 = child(p, L"c2");
    QStandardItem *g = child(c1, L"g");
    tree->SetExpanded(p, true);
    tree->SetExpanded(c1, true);
    tree->SetCheckMode(TreeView::UserCheck);
    tree->SetCheck(c2, true);

    std::vector<std::wstring> events;
    tree->CheckBoxClicked.Connect([&](QStandardItem *item) { events.push_back(L"box:" + tree->GetItemText(item)); });
    tree->ItemClicked.Connect([&](QStandardItem *item) { events.push_back(L"click:" + tree->GetItemText(item)); });

    // The view toggles the box first; the control then spreads the new state.
    c1->setCheckState(Qt::Checked);
    QStyleOptionViewItem option;
    option.rect = widget()->visualRect(c1->index());
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = c1->text();
    const QRect box = widget()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget());
    // OnItemClick receives only the index, so the cursor is placed on the box centre first so that
    // the click counts as a box click.
    QCursor::setPos(widget()->viewport()->mapToGlobal(box.center()));
    impl()->OnItemClick(*tree, c1->index());

    // A click on the box sends only CheckBoxClicked, with no ItemClicked. Checking c1 also checks
    // its child g, and p becomes checked while both children are.
    EXPECT_EQ(events, std::vector<std::wstring>{L"box:c1"});
    EXPECT_TRUE(tree->GetCheck(g));
    EXPECT_TRUE(tree->GetCheck(p));

    c1->setCheckState(Qt::Unchecked);
    impl()->OnItemClick(*tree, c1->index());
    EXPECT_FALSE(tree->GetCheck(g));
    EXPECT_FALSE(tree->GetCheck(p));
    // Unchecking c1 unchecks g and p but leaves the sibling c2 checked.
    EXPECT_TRUE(tree->GetCheck(c2));
}

TEST_F(TreeViewTest, SelItemRangeChecksARunOfSiblings)
{
    tree->SetCheckMode(TreeView::UserCheck);
    std::vector<QStandardItem *> items;
    for (const wchar_t *text : {L"a", L"b", L"c", L"d"})
        items.push_back(top(text));
    QStandardItem *other = child(items[0], L"nested");

    // The call returns false when both ends are the same item, and also when the ends have
    // different parents.
    EXPECT_FALSE(impl()->SelItemRange(items[0], items[0], false, true, true));
    EXPECT_FALSE(impl()->SelItemRange(items[1], other, false, true, true));
    // Off the check box the new state is the opposite of the check argument.
    EXPECT_TRUE(impl()->SelItemRange(items[0], items[2], false, true, false));
    // Checking a also checks its child, so nested appears between a and b in tree order.
    EXPECT_EQ(texts(tree->CheckedItems()), (std::vector<std::wstring>{L"a", L"nested", L"b", L"c"}));
    // The selection list gets a and b but not c, the far end of the range.
    EXPECT_EQ(texts(impl()->multi_selection_list_), (std::vector<std::wstring>{L"a", L"b"}));

    // On the check box it is the check argument; walking up from b unchecks b and a.
    EXPECT_TRUE(impl()->SelItemRange(items[1], items[3], true, false, false));
    EXPECT_EQ(texts(tree->CheckedItems()), (std::vector<std::wstring>{L"c"}));
    EXPECT_TRUE(impl()->multi_selection_list_.empty());
    EXPECT_FALSE(tree->GetCheck(items[3]));
}

// From the invisible root a recursive count gives 4 (a, a1, a2, b) and a flat count gives 2; from
// a, the recursive count gives a1 and a2.
TEST_F(TreeViewTest, CountRowsOfIndex)
{
    QStandardItem *a = top(L"a");
    QStandardItem *a1 = child(a, L"a1");
    child(a1, L"a2");
    top(L"b");
    EXPECT_EQ(impl()->countRowsOfIndex(QModelIndex(), true), 4);
    EXPECT_EQ(impl()->countRowsOfIndex(QModelIndex(), false), 2);
    EXPECT_EQ(impl()->countRowsOfIndex(a->index(), true), 2);
}

// WrapText always wraps the text in a div with white-space:pre. A width of 0 inserts no breaks,
// and newlines already in the text are kept as they are.
TEST(TreeViewWrapText, ShortTextsStayWhole)
{
    EXPECT_EQ(TreeView::impl::WrapText(L"short", 0), QStringLiteral("<div style = 'white-space:pre'>short</div>"));
    EXPECT_EQ(TreeView::impl::WrapText(L"a\nb", 1000), QStringLiteral("<div style = 'white-space:pre'>a\nb</div>"));
}

// The width just fits "alpha beta" in the tooltip font, so the text must break at least once.
TEST(TreeViewWrapText, LongTextsBreakAfterTheirLastSpace)
{
    const QFontMetrics metrics(QToolTip::font());
    const int width = metrics.horizontalAdvance(QStringLiteral("alpha beta"));
    const QString wrapped = TreeView::impl::WrapText(L"alpha beta gamma delta", width);
    ASSERT_TRUE(wrapped.startsWith(QStringLiteral("<div style = 'white-space:pre'>")));
    // 31 is the length of the opening div tag and 6 the length of "</div>", so only the body is
    // left.
    const QString body = wrapped.mid(31, wrapped.size() - 31 - 6);
    const QStringList lines = body.split(QStringLiteral("<br>"));
    ASSERT_GE(lines.size(), 2);
    // Lines end with their trailing space, and joining them gives back the original text, so
    // breaking only adds "<br>" and drops no characters.
    EXPECT_EQ(lines.first(), QStringLiteral("alpha beta "));
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), width + 2);
    EXPECT_EQ(lines.join(QString()), QStringLiteral("alpha beta gamma delta"));
}

// The stored tooltip comes back already wrapped. ShowTooltip takes a global point and returns true
// only over an item with a tooltip. An empty text clears the tooltip.
TEST_F(TreeViewTest, TooltipsShowForTheItemUnderThePoint)
{
    QStandardItem *a = top(L"a");
    tree->SetItemTooltip(a, L"about a");
    EXPECT_EQ(tree->GetItemToolTip(a), L"<div style = 'white-space:pre'>about a</div>");
    const QPoint global = widget()->viewport()->mapToGlobal(widget()->visualRect(a->index()).center());
    EXPECT_TRUE(impl()->ShowTooltip(TarnLib::Point(global)));
    EXPECT_FALSE(impl()->ShowTooltip(TarnLib::Point(widget()->viewport()->mapToGlobal(QPoint(200, 380)))));
    tree->SetItemTooltip(a, L"");
    EXPECT_TRUE(tree->GetItemToolTip(a).empty());
}

// The widget belongs to the window and outlives the control. When the control goes it empties the
// model. The click then runs on the orphaned widget, and the test only needs the click to return.
TEST_F(TreeViewTest, ControlThatGoesFirstLeavesAnEmptyWidget)
{
    top(L"a");
    QPointer<QWidget> kept = widget();
    tree.reset();
    ASSERT_TRUE(kept);
    EXPECT_EQ(static_cast<QTreeView *>(kept.data())->model()->rowCount(), 0);
    QTest::mouseClick(static_cast<QTreeView *>(kept.data())->viewport(), Qt::LeftButton);
}

// A dialog built from a form file turns a QTreeView named "folders" into a TreeView element. Items
// can be added to it, and its widget sits inside the dialog's window.
TEST(TreeViewForm, AFormTreeBecomesATreeControl)
{
    formfiles::FormFolder forms;
    const std::wstring path = forms.Write("tree.ui", formfiles::DialogForm(formfiles::Item("QTreeView", "folders")));
    QWidget parent;
    TarnLib::Dialog dialog(path, &parent, 0, 0.95);
    auto control = std::dynamic_pointer_cast<TreeView>(dialog.GetElementByName(L"folders"));
    ASSERT_NE(control, nullptr);
    QStandardItem *item = control->AddItem(L"inside a form", any());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(control->Count(), 1);
    EXPECT_TRUE(dialog.GetWndPtr()->isAncestorOf(control->GetPlatformHandle()));
}

// With user checking on, multi-selection is on too. A plain click off the box reports nothing but
// marks the start of a range. A shift-click at c then checks a through c and reports the click
// followed by MultiSelectionFinished.
TEST_F(TreeViewTest, ShiftClickChecksTheRangeFromTheLastClickedItem)
{
    std::vector<QStandardItem *> items;
    for (const wchar_t *text : {L"a", L"b", L"c", L"d"})
        items.push_back(top(text));
    tree->SetCheckMode(TreeView::UserCheck);
    std::vector<std::wstring> events;
    tree->ItemClicked.Connect([&](QStandardItem *item) { events.push_back(L"click:" + tree->GetItemText(item)); });
    tree->MultiSelectionFinished.Connect([&] { events.push_back(L"finished"); });
    const auto clickText = [&](QStandardItem *item) {
        const QRect r = widget()->visualRect(item->index());
        // The click goes near the right edge of the row, away from the check box on the left.
        QCursor::setPos(widget()->viewport()->mapToGlobal(QPoint(r.right() - 2, r.center().y())));
        impl()->OnItemClick(*tree, item->index());
    };

    tree->SetCheck(items[0], true);
    clickText(items[0]);
    EXPECT_TRUE(events.empty());

    QTest::keyPress(widget(), Qt::Key_Shift, Qt::ShiftModifier);
    clickText(items[2]);
    QTest::keyRelease(widget(), Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(texts(tree->CheckedItems()), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(events, (std::vector<std::wstring>{L"click:c", L"finished"}));
}

// In multi-selection a Ctrl click reports nothing. The next plain click on the same item reports
// one click and one finished multi-selection, two events in all.
TEST_F(TreeViewTest, CtrlClickInLibraryMultiSelectionReportsNothing)
{
    QStandardItem *a = top(L"a");
    tree->SetMultiSelection(true);
    int reported = 0;
    tree->ItemClicked.Connect([&reported](QStandardItem *) { ++reported; });
    tree->MultiSelectionFinished.Connect([&reported] { ++reported; });
    QTest::keyPress(widget(), Qt::Key_Control, Qt::ControlModifier);
    impl()->OnItemClick(*tree, a->index());
    QTest::keyRelease(widget(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(reported, 0);
    impl()->OnItemClick(*tree, a->index());
    EXPECT_EQ(reported, 2);
}
