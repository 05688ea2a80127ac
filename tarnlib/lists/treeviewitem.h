#pragma once

#include "treeview.h"

#include <QStandardItem>

#include <utility>

namespace TarnLib {

struct DataHolder;

// An item made by the tree control. It compares through the control's sort function within the
// control's sort scope; items outside the scope compare false, so the stable sort leaves them.
class CustStandardItem : public QStandardItem
{
public:
    using SortScope = std::pair<QStandardItem *, bool>;

    CustStandardItem(const QString &text, const TreeView::CompareFunction *compare, const DataHolder *data,
                     const SortScope *scope);

    bool operator<(const QStandardItem &other) const override;

private:
    bool InSortScope() const;

    const TreeView::CompareFunction *compare_;
    const DataHolder *data_;
    const SortScope *scope_;
};

// True for a non-null item pointer that is none of the reserved position values.
inline bool IsRealTreeItem(const QStandardItem *item)
{
    return item && item != TreeItemRoot && item != TreeItemFirst && item != TreeItemLast;
}

// The value attached to item under the key in its Qt::UserRole; empty without one.
any TreeItemData(const QStandardItem &item, const DataHolder *data);

} // namespace TarnLib
