/*
 * Paints the virtual tree's rows and sizes them to one shared height. sizeHint raises that height
 * to the tallest hint seen so far. paint finds the node behind an index through the delegate's
 * parent view and its TreeModel. A node with both bold positions set has the style draw everything
 * but the text, and then the text is drawn in three runs, the middle one bold. Any other node, or
 * an index that cannot be resolved, goes to the default paint.
 */
#include "virtualtreedelegate.h"

#include "treemodel.h"
#include "virttreeitem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace TarnLib {

VirtualTreeDelegate::VirtualTreeDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QSize VirtualTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // The height only ever rises from its start of 22: a hint of 18 still returns 22, and after a
    // hint of 30 every later row is 30 high.
    tallest_row_height_ = std::max(tallest_row_height_, hint.height());
    return QSize(hint.width(), tallest_row_height_);
}

void VirtualTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const VirtTreeItem *node = NodeFor(index);
    const auto [start, end] = node ? node->GetBoldTextPosition() : std::pair<int, int>(-1, -1);
    if (start < 0 || end < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    QStyleOptionViewItem itemOption = option;
    initStyleOption(&itemOption, index);
    const QString text = itemOption.text;
    // The style draws background, check box, icon and focus; the text follows in pieces.
    itemOption.text.clear();
    const QWidget *widget = itemOption.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &itemOption, painter, widget);

    // The text rectangle comes from the option whose text was cleared, so the pieces land where
    // the style lays out item text.
    const QRect textRect = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &itemOption, widget);
    PaintBoldRange(painter, textRect, text, start, end);
}

const VirtTreeItem *VirtualTreeDelegate::NodeFor(const QModelIndex &index) const
{
    // A node is found only when the parent is a view whose model is a TreeModel; otherwise this
    // returns null and paint falls back to the default.
    const auto *view = qobject_cast<const QAbstractItemView *>(parent());
    const auto *model = view ? qobject_cast<const TreeModel *>(view->model()) : nullptr;
    return model ? model->ItemFromIndex(index) : nullptr;
}

void VirtualTreeDelegate::PaintBoldRange(QPainter *painter, QRect rect, const QString &text, int start, int end)
{
    // The range is inclusive and computed in 64 bits so that a large end cannot overflow; the
    // clamp keeps the count between 0 and the text length. For start 2 and end 3 the count is 2.
    const qint64 wanted = qint64(end) - start + 1;
    const int count = int(std::clamp<qint64>(wanted, 0, text.size()));
    const QString left = text.left(start);
    const QString middle = text.mid(start, count);
    // The right piece begins after the characters the other two really took. For "abcdef" with
    // start 2 and end 3 this gives "ab", "cd" and "ef".
    const QString right = text.mid(left.size() + middle.size());

    const auto drawPiece = [painter, &rect](const QString &piece) {
        if (piece.isEmpty())
            return;
        QRect bounds;
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, piece, &bounds);
        // Each piece starts at the right edge of the last drawn piece's bounds.
        rect.setLeft(bounds.right());
    };

    // save and restore put back the font that the bold switch changes.
    painter->save();
    QFont font = painter->font();
    drawPiece(left);
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    drawPiece(middle);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    drawPiece(right);
    painter->restore();
}

} // namespace TarnLib
