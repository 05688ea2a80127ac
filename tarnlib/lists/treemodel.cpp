/*
 * Single-column Qt item model over a tree of VirtTreeItem nodes, whose indexes carry the node
 * pointer and the row each node stores. Check states cascade: setData toggles a node,
 * CheckSubItems pushes the state down to every descendant and UpdateParentCheckbox recomputes each
 * ancestor. Sorting reorders a node's child list with the compare function and renumbers the rows,
 * after which Update remaps persistent indexes inside a layout change. The model owns the root,
 * which never appears as an index; sort_root_ is cleared whenever the nodes it could point to are
 * deleted.
 */
#include "treemodel.h"

#include "imagehashlist.h"
#include "virttreeitem.h"

#include <QIcon>
#include <QTreeView>

#include <algorithm>

namespace TarnLib {

TreeModel::TreeModel(QObject *parent)
    : QAbstractItemModel(parent), root_(new VirtTreeItem(nullptr)), view_(parent)
{
    root_->model_ = this;
}

TreeModel::~TreeModel()
{
    delete root_;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, so Child never gets a row
    // past the node's children.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    const VirtTreeItem *node = parent.isValid() ? ItemFromIndex(parent) : root_;
    VirtTreeItem *child = node ? node->Child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    const VirtTreeItem *node = ItemFromIndex(index);
    VirtTreeItem *parentNode = node ? node->ParentItem() : nullptr;
    // Top-level nodes have the invalid index as parent, as Qt expects of children of the root.
    if (!parentNode || parentNode == root_)
        return QModelIndex();
    // The parent's row comes from the Row it stores, which SortChildrenWith keeps equal to its
    // position.
    return createIndex(parentNode->Row(), 0, parentNode);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as Qt's tree views expect.
    if (parent.column() > 0)
        return 0;
    const VirtTreeItem *node = parent.isValid() ? ItemFromIndex(parent) : root_;
    return node ? node->ChildCount() : 0;
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    const VirtTreeItem *node = ItemFromIndex(index);
    if (!node)
        return QVariant();
    // Without check boxes no check state is reported, so views draw none.
    if (role == Qt::CheckStateRole && !check_boxes_)
        return QVariant();
    if (role == Qt::DecorationRole) {
        if (!image_list_)
            return QVariant();
        // The node's icon key is looked up in the image list; a key with no image gives no
        // decoration.
        const QIcon icon = image_list_->GetImage(node->GetIcon());
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    return node->Data(role, index.column());
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Other roles go to the base class, which returns false.
    if (role != Qt::CheckStateRole)
        return QAbstractItemModel::setData(index, value, role);
    VirtTreeItem *node = ItemFromIndex(index);
    if (!node)
        return false;
    // The view asks to toggle; the value it proposes is not needed.
    if (CheckSubItems(node, node->GetChecked() ? Qt::Unchecked : Qt::Checked)) {
        node->SetCheckAll(node->GetChecked());
        UpdateParentCheckbox(node->ParentItem());
    }
    Update();
    return true;
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void TreeModel::sort(int, Qt::SortOrder)
{
    if (!compare_)
        return;
    // Without a compare function, nothing is sorted and no layout change is emitted.
    SortChildren(sort_root_ ? sort_root_ : root_, sort_recursive_);
    Update();
}

VirtTreeItem *TreeModel::ItemFromIndex(const QModelIndex &index) const
{
    // Indexes of another model give null, so a foreign internal pointer is never cast.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<VirtTreeItem *>(index.internalPointer());
}

void TreeModel::Update()
{
    // Persistent indexes may change only between layoutAboutToBeChanged and layoutChanged.
    emit layoutAboutToBeChanged();
    RemapPersistentIndexes();
    emit layoutChanged();
}

// Views keep selections, the current item and expanded items as persistent
// indexes; after a sort their rows must follow the nodes.
void TreeModel::RemapPersistentIndexes()
{
    QModelIndexList from;
    QModelIndexList to;
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex &index : persistent) {
        auto *node = static_cast<VirtTreeItem *>(index.internalPointer());
        // Only indexes whose row differs from the node's Row are moved; the column is kept.
        if (node && node->Row() != index.row()) {
            from.append(index);
            to.append(createIndex(node->Row(), index.column(), node));
        }
    }
    if (!from.isEmpty())
        changePersistentIndexList(from, to);
}

void TreeModel::clear()
{
    beginResetModel();
    RemoveAllItem();
    endResetModel();
}

void TreeModel::RemoveAllItem()
{
    root_->DeleteChildren();
    // sort_root_ could point at a deleted node, so it is cleared.
    sort_root_ = nullptr;
}

void TreeModel::RemoveChildren(VirtTreeItem *node)
{
    if (!node || node->ChildCount() == 0)
        return;
    const QModelIndex parent = node == root_ ? QModelIndex() : createIndex(node->Row(), 0, node);
    // Called before any node is deleted, while views can still read them.
    beginRemoveRows(parent, 0, node->ChildCount() - 1);
    // Walks up from the sort root; if any node on the way has node as its parent, the sort root is
    // among the nodes about to be deleted and is cleared.
    for (const VirtTreeItem *up = sort_root_; up; up = up->ParentItem()) {
        if (up->ParentItem() == node) {
            sort_root_ = nullptr;
            break;
        }
    }
    node->DeleteChildren();
    endRemoveRows();
}

bool TreeModel::CheckSubItems(VirtTreeItem *item, Qt::CheckState state)
{
    if (!check_boxes_ || !item)
        return false;
    bool changed = false;
    // Children come first, and the recursive call stands before ||, so every child is reached even
    // once changed is true.
    for (VirtTreeItem *child : item->GetChildItems())
        changed = CheckSubItems(child, state) || changed;

    if (state == Qt::Checked) {
        // A node with children always counts as changed when checked.
        const bool changedHere = !item->GetChecked() || item->ChildCount() > 0;
        item->SetChecked(true);
        return changedHere || changed;
    }
    // Unchecking an unchecked node reports only what its children changed; a checked node is
    // unchecked and counts as changed.
    if (state == Qt::Unchecked && !item->GetChecked())
        return changed;
    item->SetChecked(false);
    return true;
}

void TreeModel::UpdateParentCheckbox(VirtTreeItem *item)
{
    // From item up to and including the root. Example: one child checked and one not gives checked
    // without check-all; no children gives unchecked with check-all.
    for (VirtTreeItem *node = item; node; node = node->ParentItem()) {
        bool anyChecked = false;
        bool anyUnchecked = false;
        for (const VirtTreeItem *child : node->GetChildItems()) {
            if (child->GetChecked())
                anyChecked = true;
            else
                anyUnchecked = true;
            if (anyChecked && anyUnchecked)
                break;
        }
        node->SetChecked(anyChecked);
        node->SetCheckAll(!anyUnchecked);
    }
}

void TreeModel::CheckAllItem()
{
    SetAllTopLevelChecks(Qt::Checked);
}

void TreeModel::UnCheckAllItem()
{
    SetAllTopLevelChecks(Qt::Unchecked);
}

void TreeModel::SetAllTopLevelChecks(Qt::CheckState state)
{
    for (VirtTreeItem *node : root_->GetChildItems()) {
        CheckSubItems(node, state);
        // CheckAll on each top-level node follows the state, since CheckSubItems does not set it.
        node->SetCheckAll(state == Qt::Checked);
    }
    Update();
}

void TreeModel::SortChildren(VirtTreeItem *item, bool recursive)
{
    if (!compare_)
        return;
    // A compare function that resets the model's own must not pull it away mid-sort.
    const CompareFunction compare = compare_;
    SortChildrenWith(item, recursive, compare);
}

void TreeModel::SortChildrenWith(VirtTreeItem *item, bool recursive, const CompareFunction &compare)
{
    if (!item || item->ChildCount() == 0)
        return;
    QList<VirtTreeItem *> &children = item->GetChildItems();
    // A merge sort stays within bounds even when a caller's function is no strict ordering.
    std::stable_sort(children.begin(), children.end(),
                     [&compare](VirtTreeItem *left, VirtTreeItem *right) { return compare(left, right); });
    // Rows are renumbered so each child's Row matches its new position; parent and
    // RemapPersistentIndexes depend on it.
    for (int row = 0; row < children.size(); ++row)
        children.at(row)->SetRow(row);
    if (!recursive)
        return;
    for (VirtTreeItem *child : children)
        SortChildrenWith(child, true, compare);
}

void TreeModel::SelectFirstItem()
{
    // view_ is the parent given at construction; null once that object is destroyed or when it is
    // no tree view.
    auto *tree = qobject_cast<QTreeView *>(view_.data());
    if (!tree || tree->model() != this || root_->ChildCount() == 0)
        return;
    const QModelIndex first = index(0, 0);
    // The first top-level item is expanded and its first child made current only while that item
    // is still collapsed.
    if (!first.isValid() || tree->isExpanded(first))
        return;
    tree->expand(first);
    if (root_->Child(0)->ChildCount() > 0)
        tree->setCurrentIndex(index(0, 0, first));
}

void TreeModel::SetSortRoot(VirtTreeItem *item, bool recursive)
{
    // The scope is only stored here; the next sort uses it, and RemoveChildren and RemoveAllItem
    // clear it.
    sort_root_ = item;
    sort_recursive_ = recursive;
}

} // namespace TarnLib
