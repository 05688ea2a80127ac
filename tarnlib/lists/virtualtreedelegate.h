#pragma once

#include <QStyledItemDelegate>

namespace TarnLib {

class VirtTreeItem;

// Item delegate of the tree view's virtual mode: every row takes the height
// of the tallest row seen so far, and a node's bold range is drawn in bold.
class VirtualTreeDelegate : public QStyledItemDelegate
{
public:
    explicit VirtualTreeDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const VirtTreeItem *NodeFor(const QModelIndex &index) const;
    static void PaintBoldRange(QPainter *painter, QRect rect, const QString &text, int start, int end);

    mutable int tallest_row_height_ = 22;
};

} // namespace TarnLib
