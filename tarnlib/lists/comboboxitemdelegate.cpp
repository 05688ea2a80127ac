/*
 * Draws and sizes the rows of a combo box's open list based on each row's
 * AccessibleDescriptionRole text. A "separator" row becomes a horizontal line, and a "header" row
 * becomes a bold caption on a Dark-filled band. Every other row is painted by the current style.
 * Each row's height comes from that row's own FontRole font.
 */
#include "comboboxitemdelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>

namespace TarnLib {

namespace {

const QString separatorKind = QStringLiteral("separator");
const QString headerKind = QStringLiteral("header");

QFont headerFont()
{
    QFont font;
    font.setFamily(QStringLiteral("Arial"));
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

ComboBox::impl::ItemDelegate::ItemDelegate(QComboBox *comboBox)
    : QStyledItemDelegate(comboBox)
{ }

ComboBox::impl::ItemDelegate::~ItemDelegate() = default;

QComboBox *ComboBox::impl::ItemDelegate::comboBox() const
{
    return qobject_cast<QComboBox *>(parent());
}

void ComboBox::impl::ItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // The decoration area may take the whole row width before the style draws the row.
    item.decorationSize.setWidth(item.rect.width());
    QStyle *style = item.widget ? item.widget->style() : QApplication::style();

    const QComboBox *combo = comboBox();
    // When the delegate's parent is a combo box, its palette supplies the fill colours; otherwise
    // the option's palette does.
    const QPalette palette = combo ? combo->palette() : option.palette;
    const QString kind = index.data(Qt::AccessibleDescriptionRole).toString();
    // Every row is filled first: headers with Dark, all other rows, separators included, with
    // Button.
    painter->fillRect(option.rect, palette.color(kind == headerKind ? QPalette::Dark : QPalette::Button));

    const QRect &area = option.rect;
    if (kind == separatorKind) {
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Dark));
        // The line sits at the vertical middle, e.g. top 10 and bottom 19 give y 14.
        const int middle = (area.top() + area.bottom()) / 2;
        painter->drawLine(area.left(), middle, area.right(), middle);
        return;
    }
    if (kind == headerKind) {
        painter->setPen(Qt::black);
        painter->setFont(headerFont());
        // The caption is the combo's item text when the parent is a combo box, else the index's
        // display data.
        const QString text = combo ? combo->itemText(index.row()) : index.data().toString();
        const int textHeight = QFontMetrics(painter->font()).size(Qt::TextSingleLine, text).height();
        // The baseline is at top + text height − 1, indented 5 px: top 20 and a 14 px text give y
        // 33.
        painter->drawText(QPoint(area.left() + 5, area.top() + textHeight - 1), text);
        return;
    }
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
}

QSize ComboBox::impl::ItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant font = index.data(Qt::FontRole);
    // A FontRole value that is not a QFont falls back to a default QFont.
    const QFont entryFont = font.userType() == QMetaType::QFont ? font.value<QFont>() : QFont();
    // The width comes from the base hint and the height is the font height plus 4, so a 13 px font
    // gives a 17 px row.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), QFontMetrics(entryFont).height() + 4);
}

} // namespace TarnLib
