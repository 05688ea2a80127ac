/*
 * Exercises the tree in virtual mode, where VirtTreeItem nodes held by a TarnLib::TreeModel
 * replace the QStandardItem model. The fixture turns virtual mode on after the base SetUp, and
 * node() adds a node with empty data at the top level or under a parent. Tests build nodes and
 * call UpdateVirtualView so the model's rows match them. They then check levels, data, checks,
 * sorting, the current node, pictures, signals and tooltips through both the tree API and the Qt
 * view. Other tests check that item-mode calls do nothing while virtual mode is on, and the
 * reverse.
 */
#include "treeviewfixture.h"

#include "../tarnlibtestsupport.h"

#include "treemodel.h"
#include "virttreeitem.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QItemSelectionModel>

using TarnLib::any;
using TarnLib::any_cast;
using TarnLib::TreeView;
using TarnLib::VirtTreeItem;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

class TreeViewVirtualTest : public TreeViewTest
{
protected:
    void SetUp() override
    {
        TreeViewTest::SetUp();
        tree->SetVirtualMode(true);
    }

    VirtTreeItem *node(const std::wstring &text, VirtTreeItem *parent = nullptr)
    {
        // A null parent puts the node at the top level, under RootItem, as the levels test shows.
        return tree->AddVirtualTreeItem(text, parent, any());
    }

    std::vector<std::wstring> nodeTexts(VirtTreeItem *parent)
    {
        std::vector<std::wstring> out;
        // ChildCount and GetChildItem index only the parent's direct children, so this lists one
        // level in stored order.
        for (int i = 0; i < tree->ChildCount(parent); ++i)
            out.push_back(tree->GetItemText(tree->GetChildItem(parent, i)));
        return out;
    }
};

TEST_F(TreeViewVirtualTest, SwitchReplacesModelAndEmptiesTheItemMode)
{
    // A second tree is built here because the fixture's tree is already virtual and this test
    // needs one still in item mode.
    auto plain = std::make_shared<TreeView>();
    plain->Create(window.get());
    plain->AddItem(L"gone", any(1));
    int cleared = 0;
    // Switching to virtual mode clears the item model, announced once by AllItemsAboutToBeRemoved.
    // The second switch to the same mode does nothing, so the count stays one.
    plain->AllItemsAboutToBeRemoved.Connect([&cleared] { ++cleared; });
    plain->SetVirtualMode(true);
    auto *view = static_cast<QTreeView *>(plain->GetPlatformHandle());
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(plain->IsVirtualModeEnabled());
    EXPECT_NE(qobject_cast<TarnLib::TreeModel *>(view->model()), nullptr);
    // In both modes the first column resizes to its contents.
    EXPECT_EQ(view->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    plain->SetVirtualMode(true);
    EXPECT_EQ(cleared, 1);

    plain->SetVirtualMode(false);
    EXPECT_FALSE(plain->IsVirtualModeEnabled());
    EXPECT_NE(qobject_cast<QStandardItemModel *>(view->model()), nullptr);
    // Going back gives an empty item model that accepts items again.
    EXPECT_EQ(plain->Count(), 0);
    EXPECT_NE(plain->AddItem(L"back", any()), nullptr);
    EXPECT_EQ(view->header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
}

TEST_F(TreeViewVirtualTest, ItemModeOperationsAreNeutral)
{
    // While virtual, item-mode calls return null, zero or false, and SetSingleRoot is ignored.
    EXPECT_EQ(tree->AddItem(L"x", any()), nullptr);
    EXPECT_EQ(tree->Count(), 0);
    EXPECT_EQ(tree->ChildCount(static_cast<QStandardItem *>(nullptr), true), 0);
    EXPECT_EQ(tree->GetRootItem(), nullptr);
    tree->SetSingleRoot(true);
    EXPECT_FALSE(tree->IsSingleRoot());

    tree->SetVirtualMode(false);
    // The reverse holds in item mode: virtual calls return null and GetLevel gives -1.
    EXPECT_EQ(tree->AddVirtualTreeItem(L"x", nullptr, any()), nullptr);
    EXPECT_EQ(tree->RootItem(), nullptr);
    EXPECT_EQ(tree->GetLevel(static_cast<VirtTreeItem *>(nullptr)), -1);
}

TEST_F(TreeViewVirtualTest, BuildingNodesAndTheirLevels)
{
    // A node with empty text is refused with null.
    EXPECT_EQ(node(L""), nullptr);
    VirtTreeItem *top = tree->AddVirtualTreeItem(L"top", nullptr, any(3));
    VirtTreeItem *inner = node(L"inner", top);
    ASSERT_TRUE(top && inner);
    // Top-level nodes have the hidden RootItem as parent but are level 0; each nesting adds one.
    EXPECT_EQ(tree->GetParentItem(top), tree->RootItem());
    EXPECT_EQ(tree->GetParentItem(inner), top);
    EXPECT_EQ(tree->GetLevel(top), 0);
    EXPECT_EQ(tree->GetLevel(inner), 1);
    EXPECT_EQ(any_cast<int>(tree->GetItemData(top)), 3);
    // An empty any on top, which already holds 3, is refused, while a non-empty value on inner is
    // accepted.
    EXPECT_FALSE(tree->SetItemData(top, any()));
    EXPECT_TRUE(tree->SetItemData(inner, any(std::wstring(L"v"))));
    EXPECT_TRUE(tree->SetItemText(inner, L"renamed"));
    EXPECT_EQ(tree->GetItemText(inner), L"renamed");
    EXPECT_TRUE(tree->SetItemTooltip(inner, L"tip"));
    EXPECT_EQ(inner->GetTooltip(), L"tip");
    // inner is top's only child, so indexes 1 and -1 both give null.
    EXPECT_EQ(tree->GetChildItem(top, 1), nullptr);
    EXPECT_EQ(tree->GetChildItem(top, -1), nullptr);
    EXPECT_EQ(tree->GetItemText(static_cast<VirtTreeItem *>(nullptr)), std::wstring());
    EXPECT_FALSE(tree->SetBoldTextPosition(nullptr, 0, 1));
    // An end of -1 is accepted and the start is stored as given.
    EXPECT_TRUE(tree->SetBoldTextPosition(top, 0, -1));
    EXPECT_EQ(top->GetBoldTextPosition().first, 0);
}

TEST_F(TreeViewVirtualTest, NodesShowAfterTheViewUpdate)
{
    node(L"one");
    node(L"two");
    // Nodes reach the view's model only after UpdateVirtualView.
    tree->UpdateVirtualView();
    EXPECT_EQ(widget()->model()->rowCount(), 2);
    EXPECT_TRUE(widget()->visualRect(widget()->model()->index(1, 0)).isValid());
}

TEST_F(TreeViewVirtualTest, CheckBoxesFollowTheirFlag)
{
    VirtTreeItem *top = node(L"top");
    VirtTreeItem *inner = node(L"inner", top);
    // Until EnableVirtualItemCheckboxes is called, SetCheck leaves a node unchecked and GetCheck
    // reports false even for a node checked directly.
    tree->SetCheck(top, true, true);
    EXPECT_FALSE(top->GetChecked());
    inner->SetChecked(true);
    EXPECT_FALSE(tree->GetCheck(inner));

    tree->EnableVirtualItemCheckboxes(true);
    EXPECT_TRUE(tree->GetCheck(inner));
    // With recursion on, unchecking top also unchecks inner. With it off, checking inner leaves
    // top unchecked.
    tree->SetCheck(top, false, true);
    EXPECT_FALSE(tree->GetCheck(top));
    EXPECT_FALSE(tree->GetCheck(inner));
    tree->SetCheck(inner, true, false);
    EXPECT_TRUE(tree->GetCheck(inner));
    EXPECT_FALSE(tree->GetCheck(top));

    tree->SetCheckAllVirtualItems(true);
    EXPECT_TRUE(tree->IsCheckedAllVirtualItems());
    EXPECT_TRUE(tree->GetCheck(top));
    tree->SetCheckAllVirtualItems(false);
    EXPECT_FALSE(tree->IsCheckedAllVirtualItems());
}

TEST_F(TreeViewVirtualTest, CheckedAllOnAnEmptyTree)
{
    // An empty virtual tree counts as all checked, while item mode reports false.
    EXPECT_TRUE(tree->IsCheckedAllVirtualItems());
    tree->SetVirtualMode(false);
    EXPECT_FALSE(tree->IsCheckedAllVirtualItems());
}

TEST_F(TreeViewVirtualTest, SortingTopLevelAndNestedNodes)
{
    VirtTreeItem *c = node(L"c");
    node(L"a");
    node(L"b");
    node(L"z", c);
    node(L"y", c);
    tree->UpdateVirtualView();
    // With no sort function set, sorting keeps insertion order.
    tree->SortVirtChildren(nullptr, false);
    EXPECT_EQ(nodeTexts(tree->RootItem()), (std::vector<std::wstring>{L"c", L"a", L"b"}));

    ASSERT_TRUE(tree->SetSortFunc([](VirtTreeItem *l, VirtTreeItem *r) { return l->GetText() < r->GetText(); }));
    // A null parent sorts only the top level, so c's children stay z, y until c itself is sorted.
    tree->SortVirtChildren(nullptr, false);
    EXPECT_EQ(nodeTexts(tree->RootItem()), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(nodeTexts(c), (std::vector<std::wstring>{L"z", L"y"}));
    tree->SortVirtChildren(c, false);
    EXPECT_EQ(nodeTexts(c), (std::vector<std::wstring>{L"y", L"z"}));
}

TEST_F(TreeViewVirtualTest, CurrentNodeSelectionAndExpansion)
{
    VirtTreeItem *first = node(L"first");
    VirtTreeItem *second = node(L"second");
    VirtTreeItem *inner = node(L"inner", second);
    tree->UpdateVirtualView();
    std::vector<std::wstring> selected;
    tree->VirtualItemSelectionChanged.Connect([&](VirtTreeItem *n) { selected.push_back(n->GetText()); });

    tree->SetCurrentVirtualItem(second);
    EXPECT_EQ(tree->CurrentVirtualItem(), second);
    // Setting the current node fires VirtualItemSelectionChanged once with that node.
    EXPECT_EQ(selected, std::vector<std::wstring>{L"second"});

    tree->SetExpanded(second, true);
    EXPECT_TRUE(tree->IsExpanded(second));
    EXPECT_FALSE(tree->IsExpanded(first));
    // A nested node is found by its own path, not by its row among the top-level nodes.
    tree->SetCurrentVirtualItem(inner);
    EXPECT_EQ(tree->CurrentVirtualItem(), inner);

    // A null node clears both the current node and the view's selection.
    tree->SetCurrentVirtualItem(nullptr);
    EXPECT_EQ(tree->CurrentVirtualItem(), nullptr);
    EXPECT_TRUE(widget()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(TreeViewVirtualTest, RemovingTheChildrenOfANodeForgetsTheCurrentNode)
{
    VirtTreeItem *parent = node(L"parent");
    VirtTreeItem *current = node(L"current", parent);
    node(L"leaf", current);
    VirtTreeItem *other = node(L"other");
    tree->UpdateVirtualView();
    tree->SetExpanded(parent, true);
    tree->SetCurrentVirtualItem(current);
    // Expands current through the view as well, so the removed rows include an expanded subtree.
    widget()->expand(widget()->currentIndex());
    ASSERT_EQ(tree->CurrentVirtualItem(), current);

    std::vector<std::wstring> selected;
    tree->VirtualItemSelectionChanged.Connect([&](VirtTreeItem *n) { selected.push_back(n->GetText()); });
    // The nodes are removed directly. UpdateVirtualView then brings the model in line, and
    // processEvents lets the view react to the removed rows.
    parent->RemoveChilds();
    tree->UpdateVirtualView();
    QApplication::processEvents();
    // The view moves its current item to the parent of the removed rows.
    auto *nodes = static_cast<TarnLib::TreeModel *>(widget()->model());
    EXPECT_EQ(tree->CurrentVirtualItem(), nodes->ItemFromIndex(widget()->currentIndex()));
    EXPECT_NE(tree->CurrentVirtualItem(), current);
    // The selection signal is expected for current and then for parent, the node the view moves
    // to.
    EXPECT_EQ(selected, (std::vector<std::wstring>{L"current", L"parent"}));
    EXPECT_EQ(tree->ChildCount(parent), 0);
    EXPECT_EQ(nodeTexts(tree->RootItem()), (std::vector<std::wstring>{L"parent", L"other"}));

    // Setting a current node still works after the removal.
    tree->SetCurrentVirtualItem(other);
    EXPECT_EQ(tree->CurrentVirtualItem(), other);
}

TEST_F(TreeViewVirtualTest, RemoveAllNodesKeepsPictures)
{
    const QByteArray png = pngBytes(8, 8, Qt::blue);
    const auto *bytes = bytesOf(png);
    VirtTreeItem *n = node(L"n");
    tree->SetCurrentVirtualItem(n);
    // AddPicture returns the new picture's index, 1 for the first, and sets the view's icon size
    // to the size passed.
    EXPECT_EQ(tree->AddPicture(n, bytes, png.size(), TarnLib::ImageTypePng, 20, TarnLib::BitmapTypeDefault), 1);
    EXPECT_EQ(widget()->iconSize(), QSize(20, 20));
    // Removing all nodes clears the current node but keeps the picture list. Index 1 can then be
    // set on a new node and shows as its decoration.
    tree->RemoveAllVirtualItems();
    EXPECT_EQ(tree->CurrentVirtualItem(), nullptr);
    EXPECT_EQ(tree->ChildCount(tree->RootItem()), 0);
    VirtTreeItem *again = node(L"again");
    EXPECT_TRUE(tree->SetPicture(again, 1));
    tree->UpdateVirtualView();
    EXPECT_FALSE(qvariant_cast<QIcon>(widget()->model()->index(0, 0).data(Qt::DecorationRole)).isNull());
}

TEST_F(TreeViewVirtualTest, NodePicturesFromBytesAndFiles)
{
    VirtTreeItem *n = node(L"n");
    const QByteArray png = pngBytes(8, 8, Qt::blue);
    const auto *bytes = bytesOf(png);
    const unsigned char zero[] = {0, 1, 2};
    // No picture has been added yet, so index 1 is refused.
    EXPECT_FALSE(tree->SetPicture(n, 1));
    // A null buffer, ImageTypeNone, or a short buffer that fails to load each give -1 and add
    // nothing.
    EXPECT_EQ(tree->AddPicture(n, static_cast<const unsigned char *>(nullptr), 3, TarnLib::ImageTypePng, 16,
                               TarnLib::BitmapTypeDefault), -1);
    EXPECT_EQ(tree->AddPicture(n, bytes, png.size(), TarnLib::ImageTypeNone, 16, TarnLib::BitmapTypeDefault), -1);
    EXPECT_EQ(tree->AddPicture(n, zero, 3, TarnLib::ImageTypePng, 16, TarnLib::BitmapTypeDefault), -1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pic.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(12, 12, Qt::blue));
    file.close();
    // The file picture also gets index 1, since the failed calls added nothing, and the node keeps
    // its path.
    const int index = tree->AddPicture(n, path.toStdWString(), 16, TarnLib::BitmapTypeDefault);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(tree->GetItemPicturePath(n), path.toStdWString());
    // A missing file or a null node gives -1.
    EXPECT_EQ(tree->AddPicture(n, dir.filePath(QStringLiteral("missing.png")).toStdWString(), 16,
                               TarnLib::BitmapTypeDefault), -1);
    EXPECT_EQ(tree->AddPicture(static_cast<VirtTreeItem *>(nullptr), path.toStdWString(), 16,
                               TarnLib::BitmapTypeDefault), -1);
}

TEST_F(TreeViewVirtualTest, NodeSignals)
{
    VirtTreeItem *top = node(L"top");
    node(L"inner", top);
    tree->UpdateVirtualView();
    std::vector<std::wstring> events;
    tree->VirtualItemExpanded.Connect([&](VirtTreeItem *n) { events.push_back(L"expanded:" + n->GetText()); });
    tree->VirtualItemClicked.Connect([&](VirtTreeItem *n) { events.push_back(L"clicked:" + n->GetText()); });
    tree->VirtualItemRightClicked.Connect([&](VirtTreeItem *n) { events.push_back(L"right:" + n->GetText()); });
    // Expanding through the API emits VirtualItemExpanded. A left and then a right click on the
    // row add clicked and right in that order.
    tree->SetExpanded(top, true);
    const QPoint at = widget()->visualRect(widget()->model()->index(0, 0)).center();
    QTest::mouseClick(widget()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(widget()->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"expanded:top", L"clicked:top", L"right:top"}));
}

TEST_F(TreeViewVirtualTest, TooltipOfTheNodeUnderThePoint)
{
    VirtTreeItem *n = node(L"n");
    tree->SetItemTooltip(n, L"node tip");
    tree->UpdateVirtualView();
    const QPoint at = widget()->visualRect(widget()->model()->index(0, 0)).center();
    // ShowTooltip takes a global point, finds the node under it and stores it in
    // tooltip_virtual_item_. A point below the only row finds no node and returns false.
    EXPECT_TRUE(impl()->ShowTooltip(TarnLib::Point(widget()->viewport()->mapToGlobal(at))));
    EXPECT_EQ(impl()->tooltip_virtual_item_, n);
    EXPECT_FALSE(impl()->ShowTooltip(TarnLib::Point(widget()->viewport()->mapToGlobal(QPoint(200, 390)))));
}
