/*
 * Drives the item-mode tree with real mouse and key events to check its multi-selection rules, its
 * right-click and key-release signals, and moving items with MoveTreeItems. The fixture builds a
 * with children a1 and a2, then b and c at the top level. It expands a, turns on multi-selection
 * and logs each watched signal as name:text in firing order. Some tests set impl fields directly
 * to stage a state. The move tests check that order, subtrees, data, looks and records follow the
 * moved items.
 */
#include "treeviewfixture.h"

#include "../tarnlibtestsupport.h"

#include <QCursor>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using TarnLib::any;
using TarnLib::any_cast;
using TarnLib::TreeView;

namespace {

// The owner's signals in the order they fire, as "name:text".
struct SignalLog
{
    std::vector<std::wstring> events;

    void Watch(TreeView &tree)
    {
        // named builds one listener per signal, recording the signal name and the item's text, or
        // - for a null item.
        auto named = [this, &tree](const wchar_t *name) {
            return [this, &tree, name](QStandardItem *item) {
                events.push_back(std::wstring(name) + L":" + (item ? tree.GetItemText(item) : L"-"));
            };
        };
        tree.ItemClicked.Connect(named(L"clicked"));
        tree.ItemSelectionChanged.Connect(named(L"selection"));
        tree.ItemRightClicked.Connect(named(L"right"));
        tree.MultiSelectionStarted.Connect([this] { events.push_back(L"started"); });
        tree.MultiSelectionFinished.Connect([this] { events.push_back(L"finished"); });
    }
};

} // namespace

class TreeViewWidgetTest : public TreeViewTest
{
protected:
    void SetUp() override
    {
        TreeViewTest::SetUp();
        a = top(L"a");
        a1 = child(a, L"a1");
        a2 = child(a, L"a2");
        b = top(L"b");
        c = top(L"c");
        tree->SetExpanded(a, true);
        tree->SetMultiSelection(true);
        log.Watch(*tree);
    }

    QPoint centre(QStandardItem *item) const { return widget()->visualRect(item->index()).center(); }

    void press(QStandardItem *item, Qt::KeyboardModifiers modifiers)
    {
        // Places the global cursor over the item before pressing and releasing there, so the
        // cursor position and the event agree.
        QCursor::setPos(widget()->viewport()->mapToGlobal(centre(item)));
        QTest::mousePress(widget()->viewport(), Qt::LeftButton, modifiers, centre(item));
        QTest::mouseRelease(widget()->viewport(), Qt::LeftButton, modifiers, centre(item));
    }

    void key(int code, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(widget(), Qt::Key(code), modifiers);
    }

    QStandardItem *a = nullptr;
    QStandardItem *a1 = nullptr;
    QStandardItem *a2 = nullptr;
    QStandardItem *b = nullptr;
    QStandardItem *c = nullptr;
    SignalLog log;
};

TEST_F(TreeViewWidgetTest, ShiftPressWithoutAnchorSelectsNothing)
{
    // Before any current item is set there is no anchor, so a shift-press selects nothing and
    // emits nothing.
    press(b, Qt::ShiftModifier);
    EXPECT_TRUE(tree->SelectedItems().empty());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(TreeViewWidgetTest, ShiftPressSelectsARunOfSiblings)
{
    tree->SetCurrentItem(a);
    log.events.clear();
    // With a as anchor, shift-press on c selects the run a, b, c. This happens between
    // MultiSelectionStarted and MultiSelectionFinished and also reports the click on c.
    press(c, Qt::ShiftModifier);
    EXPECT_EQ(texts(tree->SelectedItems()), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(log.events.front(), L"started");
    EXPECT_EQ(log.events.back(), L"finished");
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), L"clicked:c"), log.events.end());
}

TEST_F(TreeViewWidgetTest, ShiftPressAcrossParentsChangesNothing)
{
    tree->SetCurrentItem(a1);
    widget()->clearSelection();
    log.events.clear();
    // a1 and b have different parents, so the range is refused with no signals.
    press(b, Qt::ShiftModifier);
    EXPECT_TRUE(tree->SelectedItems().empty());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(TreeViewWidgetTest, CtrlPressTogglesAnItem)
{
    press(b, Qt::ControlModifier);
    EXPECT_TRUE(tree->IsSelectedItem(b));
    log.events.clear();
    press(b, Qt::ControlModifier);
    EXPECT_FALSE(tree->IsSelectedItem(b));
    // A second ctrl-press deselects b, logging started, selection, clicked, finished in that
    // order.
    EXPECT_EQ(log.events, (std::vector<std::wstring>{L"started", L"selection:b", L"clicked:b", L"finished"}));
}

TEST_F(TreeViewWidgetTest, CtrlPressUnderASelectedAncestorOnlyStarts)
{
    press(a, Qt::ControlModifier);
    log.events.clear();
    // a1 is under the selected a, so ctrl-press only starts a multi-selection and leaves a1
    // unselected.
    press(a1, Qt::ControlModifier);
    EXPECT_EQ(log.events, std::vector<std::wstring>{L"started"});
    EXPECT_FALSE(tree->IsSelectedItem(a1));
}

TEST_F(TreeViewWidgetTest, SelectingAnItemDeselectsItsDescendants)
{
    press(a1, Qt::ControlModifier);
    ASSERT_TRUE(tree->IsSelectedItem(a1));
    // Selecting a drops its selected child a1, so here the selection does not hold both an item
    // and its descendant.
    press(a, Qt::ControlModifier);
    EXPECT_TRUE(tree->IsSelectedItem(a));
    EXPECT_FALSE(tree->IsSelectedItem(a1));
}

TEST_F(TreeViewWidgetTest, ShiftArrowsGrowAndShrinkTheRange)
{
    tree->SetCurrentItem(a);
    // The range grows over a's siblings only, skipping the expanded a1 and a2, and Shift+Up
    // shrinks it by one.
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(texts(tree->SelectedItems()), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(texts(tree->SelectedItems()), (std::vector<std::wstring>{L"a", L"b"}));

    tree->SetCurrentItem(a);
    log.events.clear();
    // a is the first row, so Shift+Up has nowhere to go and only started is logged.
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(log.events, std::vector<std::wstring>{L"started"});
}

TEST_F(TreeViewWidgetTest, RightReleaseReportsTheItemBeforeTheMenu)
{
    // A right click on b reports it once, as the last signal. A click below the rows reports
    // nothing.
    QTest::mouseClick(widget()->viewport(), Qt::RightButton, Qt::NoModifier, centre(b));
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), L"right:b");
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), L"right:b"), 1);
    log.events.clear();
    QTest::mouseClick(widget()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(200, 390));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(TreeViewWidgetTest, KeyReleaseReportsTheLibraryKeyCode)
{
    std::vector<int> keys;
    tree->KeyReleased.Connect([&keys](TarnLib::Event::Key k) { keys.push_back(k); });
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget(), &release);
    // The Qt key is mapped with SysKeyToTarnKey before KeyReleased fires.
    EXPECT_EQ(keys, std::vector<int>{TarnLib::SysKeyToTarnKey(Qt::Key_Return)});
}

TEST_F(TreeViewWidgetTest, ShiftReleaseInCheckModeDropsTheRange)
{
    // In UserCheck mode, releasing Shift clears the staged anchor, range end and multi-selection
    // list.
    tree->SetCheckMode(TreeView::UserCheck);
    impl()->range_anchor_ = a;
    impl()->range_end_ = b;
    impl()->multi_selection_list_ = {a, b};
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(widget(), &release);
    EXPECT_EQ(impl()->range_anchor_, nullptr);
    EXPECT_EQ(impl()->range_end_, nullptr);
    EXPECT_TRUE(impl()->multi_selection_list_.empty());
}

TEST_F(TreeViewWidgetTest, MovingBelowAnItemKeepsOrderAndSubtrees)
{
    tree->SetItemData(a, any(42));
    child(a1, L"deep");
    std::vector<std::wstring> moves;
    // ItemsAboutToMove fires before the move and ItemsMoved after it, each with both items. false
    // means placing after c rather than inside it.
    tree->ItemsAboutToMove.Connect([&](QStandardItem *target, std::vector<QStandardItem *> &items, bool after) {
        moves.push_back(L"about:" + tree->GetItemText(target) + L":" + std::to_wstring(items.size())
                        + (after ? L":after" : L":into"));
    });
    tree->ItemsMoved.Connect([&](QStandardItem *, std::vector<QStandardItem *> &items, bool) {
        moves.push_back(L"moved:" + std::to_wstring(items.size()));
    });

    std::vector<QStandardItem *> items{a, b};
    widget()->MoveTreeItems(items, c, false);
    // a and b land after c in their original order, with a keeping its subtree, data and
    // selection.
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"c", L"a", L"b"}));
    QStandardItem *moved = tree->NextSibling(tree->GetRootItem());
    EXPECT_EQ(childTexts(moved), (std::vector<std::wstring>{L"a1", L"a2"}));
    EXPECT_EQ(childTexts(tree->GetFirstChild(moved)), std::vector<std::wstring>{L"deep"});
    EXPECT_EQ(any_cast<int>(tree->GetItemData(moved)), 42);
    EXPECT_TRUE(tree->IsSelectedItem(moved));
    EXPECT_EQ(moves, (std::vector<std::wstring>{L"about:c:2:after", L"moved:2"}));
    // The data table still has one entry, so moving does not duplicate a's record.
    EXPECT_EQ(impl()->item_data_.entries_.size(), 1u);
}

TEST_F(TreeViewWidgetTest, MovedItemsKeepTheirLooksAndRecords)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tarnlibtest::pngBytes(16, 16, Qt::red));
    file.close();

    tree->SetItemBold(a, true);
    tree->SetItemTextColor(a, 0x336699);
    tree->SetItemTooltip(a, L"tip of a");
    tree->SetItemTooltip(a1, L"tip of a1");
    tree->SetCheck(a, true);
    // AddPicture returns an index of at least 1 on success.
    ASSERT_GE(tree->AddPicture(a, path.toStdWString(), 16, TarnLib::BitmapTypeDefault), 1);
    tree->DisableEditLabel(a, true);
    tree->DisableEditLabel(a2, true);
    const std::wstring tipOfA = tree->GetItemToolTip(a);
    const std::wstring tipOfA1 = tree->GetItemToolTip(a1);
    ASSERT_FALSE(tipOfA.empty());

    std::vector<QStandardItem *> items{a};
    // Bold, colour, tooltip, check, picture and edit-lock all follow a to its new place, as do
    // a1's tooltip and a2's edit-lock.
    widget()->MoveTreeItems(items, c, false);
    ASSERT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"b", L"c", L"a"}));
    QStandardItem *moved = tree->NextSibling(c);
    EXPECT_TRUE(tree->IsItemBold(moved));
    EXPECT_EQ(tree->GetItemTextColor(moved), 0x336699);
    EXPECT_EQ(tree->GetItemToolTip(moved), tipOfA);
    EXPECT_TRUE(tree->GetCheck(moved));
    EXPECT_EQ(tree->GetItemPicturePath(moved), path.toStdWString());
    EXPECT_FALSE(qvariant_cast<QIcon>(moved->data(Qt::DecorationRole)).isNull());
    EXPECT_TRUE(tree->IsDisabledEditLabel(moved));
    QStandardItem *movedA1 = tree->GetFirstChild(moved);
    EXPECT_EQ(tree->GetItemToolTip(movedA1), tipOfA1);
    EXPECT_FALSE(tree->IsDisabledEditLabel(movedA1));
    EXPECT_TRUE(tree->IsDisabledEditLabel(tree->NextSibling(movedA1)));

    // The moved item is still one with a colour of its own.
    tree->SetTextColor(0x112233, true);
    EXPECT_EQ(tree->GetItemTextColor(moved), 0x112233);
}

TEST_F(TreeViewWidgetTest, MovingIntoAnItemExpandsIt)
{
    std::vector<QStandardItem *> items{c};
    // true moves c into b as a child, and b is expanded to show it.
    widget()->MoveTreeItems(items, b, true);
    EXPECT_EQ(childTexts(b), std::vector<std::wstring>{L"c"});
    EXPECT_TRUE(tree->IsExpanded(b));
}

TEST_F(TreeViewWidgetTest, CanMoveFunctionVetoesAMove)
{
    // A can-move function that returns false leaves the tree as it was.
    tree->SetDragAndDropCanMove([](QStandardItem *, std::vector<QStandardItem *> &, bool) { return false; });
    std::vector<QStandardItem *> items{c};
    widget()->MoveTreeItems(items, a, true);
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST_F(TreeViewWidgetTest, MovingAnItemIntoItsOwnSubtreeIsRefused)
{
    std::vector<QStandardItem *> items{a};
    // Dropping a into its own child is refused, and both levels stay unchanged.
    widget()->MoveTreeItems(items, a1, true);
    EXPECT_EQ(childTexts(nullptr), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(childTexts(a), (std::vector<std::wstring>{L"a1", L"a2"}));
}

TEST_F(TreeViewWidgetTest, RowsNotDraggableIgnoreLeftButtonMoves)
{
    // A left-button move with row dragging not enabled selects nothing.
    QMouseEvent move(QEvent::MouseMove, centre(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(true);
    QApplication::sendEvent(widget()->viewport(), &move);
    EXPECT_TRUE(tree->SelectedItems().empty());
}

TEST_F(TreeViewWidgetTest, PressOnASelectedItemKeepsTheSelectionForDragging)
{
    ASSERT_TRUE(tree->EnableRowsDragAndDrop(true));
    press(a, Qt::ControlModifier);
    press(b, Qt::ControlModifier);
    ASSERT_EQ(impl()->multi_selection_list_.size(), 2u);
    QCursor::setPos(widget()->viewport()->mapToGlobal(centre(b)));
    // A press with no modifier on a selected item keeps the two-item list so a drag could carry
    // it. The release then narrows the selection to b alone.
    QTest::mousePress(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, centre(b));
    EXPECT_EQ(impl()->multi_selection_list_.size(), 2u);
    QTest::mouseRelease(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, centre(b));
    EXPECT_EQ(texts(tree->SelectedItems()), std::vector<std::wstring>{L"b"});
}
