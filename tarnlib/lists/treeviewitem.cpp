/*
 * Gives tree items an ordering driven by the control's compare function and sort scope, and looks
 * up the value attached to an item through a DataHolder. Each item keeps pointers to the control's
 * compare function, data holder and scope pair and reads them at every comparison.
 */
#include "treeviewitem.h"

#include "dataholder.h"

namespace TarnLib {

CustStandardItem::CustStandardItem(const QString &text, const TreeView::CompareFunction *compare,
                                   const DataHolder *data, const SortScope *scope)
    : QStandardItem(text)
    , compare_(compare)
    , data_(data)
    , scope_(scope)
{
}

any TreeItemData(const QStandardItem &item, const DataHolder *data)
{
    if (!data)
        return any();
    const int key = item.data(Qt::UserRole).toInt();
    // Keys of zero or less count as no attachment, so an item whose UserRole is unset (toInt gives
    // 0) yields an empty value.
    return key > 0 ? data->GetData(key, 0) : any();
}

bool CustStandardItem::InSortScope() const
{
    QStandardItem *root = scope_ ? scope_->first : nullptr;
    const bool recursive = scope_ && scope_->second;
    // With no real root (null or a reserved position value) the scope is the top level: top-level
    // items sort, and deeper ones only when the scope is recursive.
    if (!IsRealTreeItem(root))
        return !parent() || recursive;
    if (parent() == root)
        return true;
    if (!recursive)
        return false;
    // A recursive scope takes in every descendant of root; a grandchild, for example, is found
    // when the walk reaches root in its second step.
    for (const QStandardItem *up = parent(); up; up = up->parent()) {
        if (up == root)
            return true;
    }
    return false;
}

bool CustStandardItem::operator<(const QStandardItem &other) const
{
    if (!compare_ || !*compare_ || !InSortScope())
        return false;
    return (*compare_)(text().toStdWString(), TreeItemData(*this, data_), other.text().toStdWString(),
                       TreeItemData(other, data_));
}

} // namespace TarnLib
