/*
 * Keeps per-column header styles and icon sizes in two hashes and uses them when the header paints
 * its labels. drawControl hands every CE_HeaderLabel for a header option to
 * drawLabelWithPictureAfter, which paints the text and picture itself for any section that has a
 * style entry and an icon. Every other element, and every section it declines, goes to the base
 * QProxyStyle. Note that any style entry counts here, including HeaderPictureDefault.
 */
#include "headerproxystyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QStyleOptionHeader>
#include <QTextOption>
#include <QWidget>

namespace TarnLib {

HeaderProxyStyle::HeaderProxyStyle() = default;

HeaderProxyStyle::~HeaderProxyStyle() = default;

void HeaderProxyStyle::SetHeaderIconSize(int column, const QSize &size)
{
    m_iconSizes.insert(column, size);
}

void HeaderProxyStyle::SetHeaderItemStyle(int column, ListBox::HeaderStyle style)
{
    m_headerStyles.insert(column, style);
}

ListBox::HeaderStyle HeaderProxyStyle::GetHeaderItemStyle(int column) const
{
    return m_headerStyles.value(column, ListBox::HeaderPictureDefault);
}

void HeaderProxyStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    // The version and SO_Header type are tested before the helper's cast so that only header
    // options reach it. A true result means the label is already painted, and the base style is
    // skipped.
    if (element == CE_HeaderLabel && option && option->version > 0 && option->type == QStyleOption::SO_Header
        && drawLabelWithPictureAfter(option, painter, widget))
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

// False when the section is not marked or has no picture: the base style draws it then.
bool HeaderProxyStyle::drawLabelWithPictureAfter(const QStyleOption *option, QPainter *painter,
                                                 const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (!header || !m_headerStyles.contains(header->section) || header->icon.isNull())
        return false;
    // A section without an icon size entry draws its picture at 16 by 16.
    const QPixmap pixmap = header->icon.pixmap(m_iconSizes.value(header->section, QSize(16, 16)));
    const QStyle *style = widget ? widget->style() : this;
    const int margin = style->pixelMetric(PM_HeaderMargin, nullptr, widget);
    const int textWidth = header->fontMetrics.horizontalAdvance(header->text);
    const QRect &r = header->rect;
    painter->setPen(QPen(QPalette().brush(QPalette::Text), painter->pen().widthF(), Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    // The picture starts right of the text, at the left edge plus two margins plus the text's
    // advance. With a margin of 4 and text 50 wide, it starts 58 pixels in, one margin below the
    // section top.
    painter->drawPixmap(QRect(r.left() + 2 * margin + textWidth, r.top() + margin, pixmap.width(), pixmap.height()),
                        pixmap);
    // The label is drawn from the section's left edge at a height of one margin, using default
    // text options.
    painter->drawText(QRectF(r.left(), margin, r.width(), r.height()), header->text, QTextOption());
    return true;
}

} // namespace TarnLib
