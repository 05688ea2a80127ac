/*
 * Tests the virtual tree's node class, the Qt item model over it and the delegate that paints its
 * rows. Nodes are put straight into the model's node tree with add, mostly in the SampleTree
 * shape, and read back through model indexes. The checks also use QAbstractItemModelTester,
 * QSignalSpy on the layout, reset and remove signals, or a QTreeView set up by VirtualView.
 * Painting is sent to TextRecorder through RecordingDevice, so the painted text pieces and their
 * font weights can be compared. View tests call Update after building a tree and before taking
 * indexes.
 */
#include "../tarnlibtestsupport.h"

#include "imagehashlist.h"
#include "treemodel.h"
#include "virttreeitem.h"
#include "virtualtreedelegate.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using TarnLib::TreeModel;
using TarnLib::VirtTreeItem;
using tarnlibtest::bytesOf;
using tarnlibtest::pngBytes;

namespace {

// A null parent stands for the model's invisible root. The node gets its parent in the constructor
// and is also appended to that parent's child list.
VirtTreeItem *add(TreeModel &model, VirtTreeItem *parent, const std::wstring &text)
{
    VirtTreeItem *under = parent ? parent : model.Root();
    auto *node = new VirtTreeItem(under);
    node->SetText(text);
    under->AppendChild(node);
    return node;
}

// Joins child texts with bare commas: c in the sample tree gives "c2,c1", and a childless node
// gives an empty string. The sort tests compare these strings.
std::wstring childTexts(const VirtTreeItem *node)
{
    std::wstring texts;
    for (const VirtTreeItem *child : node->GetChildItems())
        texts += (texts.empty() ? L"" : L",") + child->GetText();
    return texts;
}

// Plain wstring ordering, so "a" < "b" < "c" and "c1" < "c2".
bool byText(VirtTreeItem *left, VirtTreeItem *right)
{
    return left->GetText() < right->GetText();
}

// A tree that any model check can walk: c(c2, c1 (c1b, c1a)), a, b(b1).
struct SampleTree
{
    // Each level is built out of sorted order: top level "c,a,b", under c "c2,c1", under c1
    // "c1b,c1a". The two grandchildren are not kept as fields and are reached through c1->Child.
    explicit SampleTree(TreeModel &model)
    {
        c = add(model, nullptr, L"c");
        c2 = add(model, c, L"c2");
        c1 = add(model, c, L"c1");
        add(model, c1, L"c1b");
        add(model, c1, L"c1a");
        a = add(model, nullptr, L"a");
        b = add(model, nullptr, L"b");
        b1 = add(model, b, L"b1");
    }

    VirtTreeItem *c, *c2, *c1, *a, *b, *b1;
};

void expectChecks(const VirtTreeItem *node, bool checked, bool checkAll, const char *what)
{
    EXPECT_EQ(node->GetChecked(), checked) << what;
    EXPECT_EQ(node->IsCheckAll(), checkAll) << what;
}

// Collects the text that is painted, piece by piece, with the weight of its font.
class TextRecorder : public QPaintEngine
{
public:
    struct Piece
    {
        QString text;
        int weight;
    };

    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    // The only recording hook; every other drawing call is dropped, so pieces holds just the text
    // runs in the order they were painted.
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        pieces.push_back({item.text(), item.font().weight()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<Piece> pieces;
};

class RecordingDevice : public QPaintDevice
{
public:
    // paintEngine is const but must return a writable engine, hence the mutable member it points
    // to.
    QPaintEngine *paintEngine() const override { return &engine; }

    mutable TextRecorder engine;

protected:
    // A fixed 400 by 100 device at 96 dpi with pixel ratio 1, so text layout does not depend on
    // the machine's screens.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 400;
        case PdmHeight:
            return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 100;
        }
    }
};

// A tree view in virtual mode as the tree control sets it up.
struct VirtualView
{
    // The view is the QObject parent of the model and the delegate, so both raw pointers stay
    // valid as long as the view exists.
    VirtualView()
    {
        model = new TreeModel(&view);
        delegate = new TarnLib::VirtualTreeDelegate(&view);
        view.setModel(model);
        view.setItemDelegate(delegate);
    }

    // Each call uses a fresh device, so only the given index's pieces are returned. The painter
    // lives in an inner block so that painting has ended before the pieces are read.
    std::vector<TextRecorder::Piece> paint(const QModelIndex &index)
    {
        RecordingDevice device;
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = QRect(0, 0, 300, 24);
        {
            QPainter painter(&device);
            delegate->paint(&painter, option, index);
        }
        return device.engine.pieces;
    }

    QTreeView view;
    TreeModel *model;
    TarnLib::VirtualTreeDelegate *delegate;
};

class TreeModelTest : public ::testing::Test
{
protected:
    // Lets QSignalSpy record the layout signals.
    static void SetUpTestSuite()
    {
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }
};

} // namespace

// Levels start at 0 for the root's children, and Row is the position under the parent. Child
// returns null for any index outside 0 to count - 1. Appending a null pointer is expected to leave
// the count at 2.
TEST(VirtTreeItemTest, LevelsRowsAndChildren)
{
    TreeModel model;
    SampleTree tree(model);
    EXPECT_EQ(tree.c->Level(), 0);
    EXPECT_EQ(tree.c1->Level(), 1);
    EXPECT_EQ(tree.c1->Child(0)->Level(), 2);
    EXPECT_EQ(tree.a->Row(), 1);
    EXPECT_EQ(tree.c1->Row(), 1);
    EXPECT_EQ(tree.c1->ParentItem(), tree.c);
    EXPECT_EQ(tree.c->ParentItem(), model.Root());
    EXPECT_EQ(model.Root()->ParentItem(), nullptr);
    EXPECT_EQ(model.Root()->ChildCount(), 3);
    EXPECT_EQ(tree.c->Child(1), tree.c1);
    for (const int outside : {-1, 2, INT_MAX})
        EXPECT_EQ(tree.c->Child(outside), nullptr) << outside;

    tree.c1->RemoveChilds();
    EXPECT_EQ(tree.c1->ChildCount(), 0);
    tree.c->AppendChild(nullptr);
    EXPECT_EQ(tree.c->ChildCount(), 2);
}

// Setters ignore -1: SetIcon(-1) keeps 3. SetBoldTextPosition changes each end only when it is not
// -1: (2,4) then (-1,6) gives (2,6), then (1,-1) gives (1,6). GetData returns a copy, so changing
// the copy leaves "v" stored. Data serves text and check state only for column 0 and gives nothing
// for the tooltip role.
TEST(VirtTreeItemTest, FieldsAndTheirGuards)
{
    VirtTreeItem node(nullptr);
    EXPECT_EQ(node.GetIcon(), -1);
    EXPECT_EQ(node.GetBoldTextPosition(), std::make_pair(-1, -1));
    EXPECT_FALSE(node.GetChecked());
    EXPECT_TRUE(node.IsCheckAll());
    EXPECT_TRUE(node.GetData().empty());

    node.SetIcon(3);
    node.SetIcon(-1);
    EXPECT_EQ(node.GetIcon(), 3);

    node.SetBoldTextPosition(2, 4);
    node.SetBoldTextPosition(-1, 6);
    EXPECT_EQ(node.GetBoldTextPosition(), std::make_pair(2, 6));
    node.SetBoldTextPosition(1, -1);
    EXPECT_EQ(node.GetBoldTextPosition(), std::make_pair(1, 6));

    node.SetData(TarnLib::any(std::wstring(L"v")));
    TarnLib::any copy = node.GetData();
    *TarnLib::any_cast<std::wstring>(&copy) = L"changed";
    EXPECT_EQ(TarnLib::any_cast<std::wstring>(node.GetData()), L"v");

    node.SetText(L"text");
    node.SetTooltip(L"tip");
    EXPECT_EQ(node.GetTooltip(), L"tip");
    EXPECT_EQ(node.Data(Qt::DisplayRole, 0).toString(), QStringLiteral("text"));
    EXPECT_EQ(node.Data(Qt::CheckStateRole, 0).toInt(), 0);
    node.SetChecked(true);
    EXPECT_EQ(node.Data(Qt::CheckStateRole, 0).toInt(), 2);
    EXPECT_FALSE(node.Data(Qt::DisplayRole, 1).isValid());
    EXPECT_FALSE(node.Data(Qt::ToolTipRole, 0).isValid());
}

TEST_F(TreeModelTest, IndexesFollowTheNodeTree)
{
    TreeModel model;
    SampleTree tree(model);
    // The tester runs Qt's consistency checks on the model and aborts the test on the first
    // failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 1);
    const QModelIndex c = model.index(0, 0);
    EXPECT_EQ(model.ItemFromIndex(c), tree.c);
    EXPECT_EQ(model.rowCount(c), 2);
    EXPECT_FALSE(model.parent(c).isValid());
    const QModelIndex c1 = model.index(1, 0, c);
    EXPECT_EQ(model.ItemFromIndex(c1), tree.c1);
    EXPECT_EQ(model.parent(c1), c);
    EXPECT_EQ(model.parent(model.index(0, 0, c1)), c1);

    EXPECT_FALSE(model.index(3, 0).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(model.index(-1, 0).isValid());
    EXPECT_EQ(model.ItemFromIndex(QModelIndex()), nullptr);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(int(model.flags(c)), 0x31);

    TreeModel other;
    add(other, nullptr, L"x");
    // An index that belongs to another model maps to no node, even though it has a valid row and
    // column.
    EXPECT_EQ(model.ItemFromIndex(other.index(0, 0)), nullptr) << "an index of another model names no node here";
}

// Check state is served only with check boxes on. A picture needs an image list, an icon set on
// the node and an icon number inside the list; the first emplaced image got number 1, so icon 5
// lies beyond it.
TEST_F(TreeModelTest, DataByRole)
{
    TreeModel model;
    VirtTreeItem *node = add(model, nullptr, L"node");
    node->SetChecked(true);
    const QModelIndex index = model.index(0, 0);

    EXPECT_EQ(model.data(index).toString(), QStringLiteral("node"));
    EXPECT_FALSE(model.data(index, Qt::CheckStateRole).isValid()) << "check boxes are off";
    model.SetCheckBoxes(true);
    EXPECT_EQ(model.data(index, Qt::CheckStateRole).toInt(), 2);
    EXPECT_FALSE(model.data(QModelIndex()).isValid());

    EXPECT_FALSE(model.data(index, Qt::DecorationRole).isValid()) << "no image list";
    TarnLib::ImageHashList images;
    model.SetImageList(&images);
    const QByteArray png = pngBytes(4, 4, Qt::green, QImage::Format_RGB32);
    const int picture = images.EmplaceImage(bytesOf(png), png.size(), TarnLib::ImageTypePng, L"green.png");
    ASSERT_EQ(picture, 1);
    EXPECT_FALSE(model.data(index, Qt::DecorationRole).isValid()) << "the node has no picture";
    node->SetIcon(5);
    EXPECT_FALSE(model.data(index, Qt::DecorationRole).isValid()) << "beyond the list";
    node->SetIcon(picture);
    const QVariant decoration = model.data(index, Qt::DecorationRole);
    ASSERT_TRUE(decoration.canConvert<QIcon>());
    EXPECT_FALSE(decoration.value<QIcon>().isNull());
}

TEST_F(TreeModelTest, CheckSubItemsReportsChanges)
{
    struct Case
    {
        const char *name;
        bool leafChecked;
        Qt::CheckState state;
        bool changed;
        bool checkedAfter;
    };
    // For a leaf, the result is whether its flag changed. PartiallyChecked leaves the leaf
    // unchecked, yet it is still reported as a change even when the leaf was already unchecked.
    for (const Case &c : {Case{"check unchecked", false, Qt::Checked, true, true},
                          Case{"check checked", true, Qt::Checked, false, true},
                          Case{"uncheck checked", true, Qt::Unchecked, true, false},
                          Case{"uncheck unchecked", false, Qt::Unchecked, false, false},
                          Case{"partly on checked", true, Qt::PartiallyChecked, true, false},
                          Case{"partly on unchecked", false, Qt::PartiallyChecked, true, false}}) {
        TreeModel model;
        model.SetCheckBoxes(true);
        VirtTreeItem *leaf = add(model, nullptr, L"leaf");
        leaf->SetChecked(c.leafChecked);
        EXPECT_EQ(model.CheckSubItems(leaf, c.state), c.changed) << c.name;
        EXPECT_EQ(leaf->GetChecked(), c.checkedAfter) << c.name;
    }

    TreeModel model;
    SampleTree tree(model);
    EXPECT_FALSE(model.CheckSubItems(tree.c, Qt::Checked)) << "check boxes off";
    EXPECT_FALSE(tree.c->GetChecked());

    model.SetCheckBoxes(true);
    // Unchecking a subtree with nothing checked reports no change, while checking a node with
    // children reports a change every time.
    EXPECT_FALSE(model.CheckSubItems(tree.c, Qt::Unchecked)) << "nothing was checked";
    EXPECT_TRUE(model.CheckSubItems(tree.c, Qt::Checked));
    EXPECT_TRUE(tree.c1->Child(1)->GetChecked());
    EXPECT_TRUE(model.CheckSubItems(tree.c, Qt::Checked)) << "a node with children always reports a change";
    tree.c->SetChecked(false);
    EXPECT_TRUE(model.CheckSubItems(tree.c, Qt::Unchecked)) << "checked children changed";
    EXPECT_FALSE(tree.c2->GetChecked());
    EXPECT_FALSE(model.CheckSubItems(nullptr, Qt::Checked));
}

TEST_F(TreeModelTest, TogglingACheckBoxUpdatesSubtreeAndAncestors)
{
    TreeModel model;
    SampleTree tree(model);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    const QModelIndex c = model.index(0, 0);
    const QModelIndex c2 = model.index(0, 0, c);

    // With check boxes off, setData still accepts the role and emits one layoutChanged, but the
    // node's flag stays off.
    EXPECT_TRUE(model.setData(c2, 2, Qt::CheckStateRole)) << "accepted with check boxes off";
    EXPECT_FALSE(tree.c2->GetChecked());
    EXPECT_EQ(layouts.count(), 1);

    model.SetCheckBoxes(true);
    tree.c->SetCheckAll(false);
    // The role's value is ignored and the node's flag is flipped. Afterwards the ancestors are
    // recomputed: c is checked but not check-all because c1 is still unchecked, and the root
    // likewise.
    EXPECT_TRUE(model.setData(c2, QVariant(), Qt::CheckStateRole)) << "the value is not looked at";
    expectChecks(tree.c2, true, true, "toggled leaf");
    expectChecks(tree.c, true, false, "parent of a partly checked subtree");
    expectChecks(model.Root(), true, false, "root");

    // Flipping c off clears its whole subtree; flipping it on again checks every descendant, down
    // to c1's children. The root is not check-all because a and b stay unchecked.
    EXPECT_TRUE(model.setData(c, 0, Qt::CheckStateRole));
    EXPECT_FALSE(tree.c->GetChecked()) << "a checked parent toggles off";
    EXPECT_FALSE(tree.c2->GetChecked());
    EXPECT_TRUE(model.setData(c, 0, Qt::CheckStateRole));
    expectChecks(tree.c, true, true, "checked parent");
    EXPECT_TRUE(tree.c1->Child(0)->GetChecked());
    expectChecks(model.Root(), true, false, "root with unchecked top-level nodes");

    EXPECT_FALSE(model.setData(c, QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_FALSE(model.setData(QModelIndex(), 2, Qt::CheckStateRole));
}

// When every child of c is checked, c becomes checked and check-all, and the update goes on to the
// root, which stays partial. A node without children is reset to unchecked and check-all whatever
// its flags were, and a null node is accepted.
TEST_F(TreeModelTest, UpdateParentCheckboxScansChildren)
{
    TreeModel model;
    SampleTree tree(model);
    tree.c2->SetChecked(true);
    tree.c1->SetChecked(true);
    model.UpdateParentCheckbox(tree.c);
    expectChecks(tree.c, true, true, "all children checked");
    expectChecks(model.Root(), true, false, "root");

    tree.a->SetChecked(true);
    tree.a->SetCheckAll(false);
    model.UpdateParentCheckbox(tree.a);
    expectChecks(tree.a, false, true, "a node without children");
    model.UpdateParentCheckbox(nullptr);
}

// Both calls need check boxes turned on. After unchecking, the top-level nodes report IsCheckAll
// false even though none of them has a checked child.
TEST_F(TreeModelTest, CheckAndUncheckEverything)
{
    TreeModel model;
    SampleTree tree(model);
    model.CheckAllItem();
    EXPECT_FALSE(tree.c2->GetChecked()) << "check boxes off";
    EXPECT_TRUE(tree.a->IsCheckAll());

    model.SetCheckBoxes(true);
    model.CheckAllItem();
    for (const VirtTreeItem *node : {tree.c, tree.c2, tree.c1, tree.c1->Child(0), tree.a, tree.b1})
        EXPECT_TRUE(node->GetChecked()) << std::string(node->GetText().begin(), node->GetText().end());
    model.UnCheckAllItem();
    for (const VirtTreeItem *node : {tree.c, tree.c2, tree.c1, tree.c1->Child(0), tree.a, tree.b1})
        EXPECT_FALSE(node->GetChecked());
    for (const VirtTreeItem *node : model.Root()->GetChildItems())
        EXPECT_FALSE(node->IsCheckAll());
}

// Without a compare function, neither sort nor SortChildren reorders anything or emits
// layoutChanged. With one, the default scope is the top level only, a descending request still
// gives ascending order, and one layoutChanged is emitted.
TEST_F(TreeModelTest, SortingNeedsACompareFunction)
{
    TreeModel model;
    SampleTree tree(model);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    model.sort(0);
    model.SortChildren(model.Root(), true);
    EXPECT_EQ(childTexts(model.Root()), L"c,a,b");
    EXPECT_EQ(layouts.count(), 0);

    model.SetCompareFunction(byText);
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(childTexts(model.Root()), L"a,b,c") << "the order argument is not used";
    EXPECT_EQ(childTexts(tree.c), L"c2,c1") << "not recursive";
    EXPECT_EQ(layouts.count(), 1);
}

// A null sort root means the top level and a node means that node's children; the recursive flag
// extends either one to all descendants. In every case each node's Row must match its new position
// in its parent's list.
TEST_F(TreeModelTest, SortScopeAndDepth)
{
    struct Case
    {
        const char *name;
        bool fromC;
        bool recursive;
        const wchar_t *top;
        const wchar_t *underC;
        const wchar_t *underC1;
    };
    for (const Case &c : {Case{"top level only", false, false, L"a,b,c", L"c2,c1", L"c1b,c1a"},
                          Case{"whole tree", false, true, L"a,b,c", L"c1,c2", L"c1a,c1b"},
                          Case{"one node's children", true, false, L"c,a,b", L"c1,c2", L"c1b,c1a"},
                          Case{"one node's subtree", true, true, L"c,a,b", L"c1,c2", L"c1a,c1b"}}) {
        TreeModel model;
        SampleTree tree(model);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetCompareFunction(byText);
        model.SetSortRoot(c.fromC ? tree.c : nullptr, c.recursive);
        model.sort(0);
        EXPECT_EQ(childTexts(model.Root()), c.top) << c.name;
        EXPECT_EQ(childTexts(tree.c), c.underC) << c.name;
        EXPECT_EQ(childTexts(tree.c1), c.underC1) << c.name;
        for (VirtTreeItem *node : {tree.c, tree.c1, tree.c2, tree.a})
            EXPECT_EQ(node->ParentItem()->GetChildItems().indexOf(node), node->Row())
                << c.name << ": rows follow the new order";
    }
}

// sortByColumn on the view reaches the model's sort. The persistent index follows c1 to row 0
// under c, which is now at row 2. The expanded state moves with c, and the current index stays on
// c1.
TEST_F(TreeModelTest, ViewStateFollowsTheNodesThroughASort)
{
    VirtualView v;
    SampleTree tree(*v.model);
    v.model->Update();
    const QPersistentModelIndex c1(v.model->index(1, 0, v.model->index(0, 0)));
    v.view.expand(v.model->index(0, 0));
    v.view.setCurrentIndex(c1);

    v.model->SetCompareFunction(byText);
    v.model->SetSortRoot(nullptr, true);
    v.view.sortByColumn(0, Qt::AscendingOrder);

    ASSERT_EQ(childTexts(v.model->Root()), L"a,b,c");
    EXPECT_EQ(v.model->ItemFromIndex(c1), tree.c1);
    EXPECT_EQ(c1.row(), 0);
    EXPECT_EQ(v.model->parent(c1), v.model->index(2, 0));
    EXPECT_TRUE(v.view.isExpanded(v.model->index(2, 0))) << "the expanded node moved to the end";
    EXPECT_FALSE(v.view.isExpanded(v.model->index(0, 0)));
    EXPECT_EQ(v.model->ItemFromIndex(v.view.currentIndex()), tree.c1);
}

// Always returning true is no valid ordering; the test only requires that sorting neither loses
// nor duplicates any of the 200 nodes.
TEST_F(TreeModelTest, AnInconsistentCompareFunctionDoesNotBreakTheTree)
{
    TreeModel model;
    for (int i = 0; i < 200; ++i)
        add(model, nullptr, std::to_wstring(i % 7));
    model.SetCompareFunction([](VirtTreeItem *, VirtTreeItem *) { return true; });
    model.sort(0);
    EXPECT_EQ(model.rowCount(), 200);
}

// clear emits one modelReset, empties the tree and drops the sort root. With the root gone, a
// later sort with the same compare function orders the top level again, so "z,y" becomes "y,z".
// RemoveAllItem empties the tree and drops the sort root without a second reset.
TEST_F(TreeModelTest, ClearAndRemoveAllItem)
{
    TreeModel model;
    SampleTree tree(model);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.SetCompareFunction(byText);
    model.SetSortRoot(tree.c, true);

    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.SortRoot(), nullptr) << "a deleted node is no sort root";
    add(model, nullptr, L"z");
    add(model, nullptr, L"y");
    model.sort(0);
    EXPECT_EQ(childTexts(model.Root()), L"y,z");

    model.SetSortRoot(model.Root()->Child(0), false);
    model.RemoveAllItem();
    EXPECT_EQ(model.Root()->ChildCount(), 0);
    EXPECT_EQ(model.SortRoot(), nullptr);
    EXPECT_EQ(resets.count(), 1);
}

// Removing c's children emits one rowsRemoved for c, rows 0 to 1. Persistent indexes to the
// removed nodes and their descendants become invalid, and c1 stops being the sort root. Emptying
// the root emits a second rowsRemoved.
TEST_F(TreeModelTest, RemovingChildrenTellsTheViewsBeforeTheNodesGo)
{
    VirtualView v;
    SampleTree tree(*v.model);
    v.model->Update();
    const QModelIndex c = v.model->index(0, 0);
    const QPersistentModelIndex c1(v.model->index(1, 0, c));
    const QPersistentModelIndex c1a(v.model->index(1, 0, c1));
    v.view.expand(c);
    v.view.expand(c1);
    v.view.setCurrentIndex(c1a);
    v.model->SetSortRoot(tree.c1, false);
    QSignalSpy removed(v.model, &QAbstractItemModel::rowsRemoved);

    tree.c->RemoveChilds();
    EXPECT_EQ(childTexts(tree.c), L"");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toModelIndex(), c);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    EXPECT_FALSE(c1.isValid());
    EXPECT_FALSE(c1a.isValid());
    EXPECT_EQ(v.model->SortRoot(), nullptr) << "a deleted node is no sort root";
    v.model->Update();
    EXPECT_EQ(v.model->rowCount(c), 0);

    v.model->Root()->RemoveChilds();
    EXPECT_EQ(v.model->rowCount(), 0);
    EXPECT_EQ(removed.count(), 2);

    // A tree that belongs to no model just deletes its children.
    VirtTreeItem loose(nullptr);
    loose.AppendChild(new VirtTreeItem(&loose));
    loose.RemoveChilds();
    EXPECT_EQ(loose.ChildCount(), 0);
}

// On an empty tree nothing becomes current. Otherwise the first top-level node is expanded and its
// first child c2 becomes current. When that node is already expanded, the call changes nothing, so
// a stays current. A model with no view just returns.
TEST_F(TreeModelTest, SelectFirstItemExpandsTheFirstNodeOnce)
{
    VirtualView v;
    v.model->SelectFirstItem();
    EXPECT_FALSE(v.view.currentIndex().isValid()) << "empty tree";

    SampleTree tree(*v.model);
    v.model->Update();
    v.model->SelectFirstItem();
    EXPECT_TRUE(v.view.isExpanded(v.model->index(0, 0)));
    EXPECT_EQ(v.model->ItemFromIndex(v.view.currentIndex()), tree.c2);

    v.view.setCurrentIndex(v.model->index(1, 0));
    v.model->SelectFirstItem();
    EXPECT_EQ(v.model->ItemFromIndex(v.view.currentIndex()), tree.a) << "already expanded: nothing happens";

    TreeModel withoutView;
    add(withoutView, nullptr, L"x");
    withoutView.SelectFirstItem();
}

// A small font still gets a height of 22. Once a tall font has been measured, every later hint
// returns that height, because the delegate keeps the largest height it has seen.
TEST(VirtualTreeDelegateTest, RowsTakeTheTallestHeightSeen)
{
    VirtualView v;
    add(*v.model, nullptr, L"row");
    const QModelIndex index = v.model->index(0, 0);
    QStyleOptionViewItem small;
    small.font.setPixelSize(8);
    QStyleOptionViewItem tall;
    tall.font.setPixelSize(60);

    EXPECT_EQ(v.delegate->sizeHint(small, index).height(), 22);
    const int tallHeight = v.delegate->sizeHint(tall, index).height();
    EXPECT_GT(tallHeight, 22);
    EXPECT_EQ(v.delegate->sizeHint(small, index).height(), tallHeight);
}

TEST(VirtualTreeDelegateTest, BoldRangePaintsThreePieces)
{
    struct Piece
    {
        const char *text;
        int weight;
    };
    struct Case
    {
        const char *name;
        int start;
        int end;
        std::vector<Piece> pieces;
    };
    // The bold range includes both ends: (2,4) makes "cde" bold, and (0,0) makes only "a" bold. An
    // end past the text stops at the last character. An end before the start gives two normal
    // pieces split after the start, and a start past the text gives one normal piece.
    const std::vector<Case> cases = {
        {"no range", -1, -1, {{"abcdefg", QFont::Normal}}},
        {"middle", 2, 4, {{"ab", QFont::Normal}, {"cde", QFont::Bold}, {"fg", QFont::Normal}}},
        {"end past the text", 2, 40, {{"ab", QFont::Normal}, {"cdefg", QFont::Bold}}},
        {"from the start", 0, 0, {{"a", QFont::Bold}, {"bcdefg", QFont::Normal}}},
        {"end before start", 4, 2, {{"abcd", QFont::Normal}, {"efg", QFont::Normal}}},
        {"start past the text", 9, INT_MAX, {{"abcdefg", QFont::Normal}}},
    };
    for (const Case &c : cases) {
        VirtualView v;
        VirtTreeItem *node = add(*v.model, nullptr, L"abcdefg");
        node->SetBoldTextPosition(c.start, c.end);
        const auto painted = v.paint(v.model->index(0, 0));
        ASSERT_EQ(painted.size(), c.pieces.size()) << c.name;
        for (std::size_t i = 0; i < painted.size(); ++i) {
            EXPECT_EQ(painted[i].text, QString::fromLatin1(c.pieces[i].text)) << c.name;
            EXPECT_EQ(painted[i].weight, c.pieces[i].weight) << c.name << " " << c.pieces[i].text;
        }
        // Painting splits only the drawn text; the node's stored text stays whole.
        EXPECT_EQ(node->GetText(), L"abcdefg") << c.name;
    }
}

// A delegate with no parent view paints the whole text as one piece and ignores the node's bold
// range.
TEST(VirtualTreeDelegateTest, PaintsPlainlyOutsideAVirtualView)
{
    TreeModel model;
    add(model, nullptr, L"abc")->SetBoldTextPosition(0, 1);
    TarnLib::VirtualTreeDelegate loose;
    RecordingDevice device;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 22);
    {
        QPainter painter(&device);
        loose.paint(&painter, option, model.index(0, 0));
    }
    ASSERT_EQ(device.engine.pieces.size(), 1u);
    EXPECT_EQ(device.engine.pieces[0].text, QStringLiteral("abc"));
}
