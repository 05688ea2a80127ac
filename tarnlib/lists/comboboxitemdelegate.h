#pragma once

#include "comboboximpl.h"

#include <QStyledItemDelegate>

class QComboBox;

namespace TarnLib {

// Paints the entries of the open list: plain separators as a line, titled separators as a bold
// caption on a dark band, and sizes each entry by its own font.
class ComboBox::impl::ItemDelegate : public QStyledItemDelegate
{
public:
    explicit ItemDelegate(QComboBox *comboBox);
    ~ItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QComboBox *comboBox() const;
};

} // namespace TarnLib
