/*
 * Keeps each node's children in an owned list and lets a node clear them in one of two ways.
 * RemoveChilds climbs to the root to see whether a TreeModel holds the tree, and if so lets the
 * model remove the children; otherwise the node deletes them itself. AppendChild gives each child
 * its level and row.
 */
#include "virttreeitem.h"

#include "treemodel.h"

#include <QString>

namespace TarnLib {

VirtTreeItem::VirtTreeItem(VirtTreeItem *parent) : parent_(parent) {}

VirtTreeItem::~VirtTreeItem()
{
    DeleteChildren();
}

void VirtTreeItem::RemoveChilds()
{
    if (children_.isEmpty())
        return;
    if (TreeModel *model = OwningModel())
        model->RemoveChildren(this);
    else
        DeleteChildren();
}

void VirtTreeItem::DeleteChildren()
{
    qDeleteAll(children_);
    children_.clear();
}

TreeModel *VirtTreeItem::OwningModel() const
{
    const VirtTreeItem *root = this;
    while (root->parent_)
        root = root->parent_;
    return root->model_;
}

void VirtTreeItem::AppendChild(VirtTreeItem *child)
{
    if (!child)
        return;
    // A parentless node is a root, so its children get level 0; below that each generation adds
    // one, e.g. a root's grandchild gets level 1.
    child->level_ = parent_ ? level_ + 1 : 0;
    // The row is taken before the append, so it equals the child's index: a third child gets row
    // 2.
    child->row_ = ChildCount();
    children_.append(child);
}

VirtTreeItem *VirtTreeItem::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_.at(index);
}

void VirtTreeItem::SetIcon(int index)
{
    if (index >= 0)
        icon_ = index;
}

void VirtTreeItem::SetBoldTextPosition(int start, int end)
{
    if (start >= 0)
        bold_start_ = start;
    if (end >= 0)
        bold_end_ = end;
}

QVariant VirtTreeItem::Data(int role, int column) const
{
    // Only column 0 carries text and a check state; other columns yield an empty variant.
    if (column != 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromStdWString(text_);
    if (role == Qt::CheckStateRole)
        return checked_ ? int(Qt::Checked) : int(Qt::Unchecked);
    return QVariant();
}

} // namespace TarnLib
