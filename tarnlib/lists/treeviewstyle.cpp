/*
 * A proxy style that repaints parts of item views after the base style has drawn them. The branch
 * column gets a flat background and, depending on flags_, the common branch lines, a plus/minus
 * box or a filled triangle. In views that select single items, row backgrounds are painted plain
 * and a selected item's highlight is cut off after its text, icon and check box. Colours come from
 * the widget's palette when a widget is given.
 */
#include "treeviewstyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>

namespace TarnLib {

namespace {

QAbstractItemView::SelectionBehavior selectionBehavior(const QWidget *widget)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(widget);
    // Without a view widget, items count as selected singly.
    return view ? view->selectionBehavior() : QAbstractItemView::SelectItems;
}

QColor paletteColor(const QStyleOption *option, const QWidget *widget, QPalette::ColorGroup group,
                    QPalette::ColorRole role)
{
    // The widget's palette takes precedence over the option's.
    return (widget ? widget->palette() : option->palette).color(group, role);
}

} // namespace

// A null base style makes QProxyStyle fall back to the application's default style.
CustomStyle::CustomStyle()
    : QProxyStyle(static_cast<QStyle *>(nullptr))
{
}

void CustomStyle::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    // The base style paints first, and each case below draws over its result.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (!option || !painter)
        return;
    switch (element) {
    case PE_IndicatorBranch:
        drawBranch(option, painter, widget);
        break;
    case PE_PanelItemViewItem:
        if (widget && selectionBehavior(widget) == QAbstractItemView::SelectItems
            && option->state.testFlag(State_Selected))
            drawItemPanel(option, painter, widget);
        break;
    case PE_PanelItemViewRow:
        // In views that select single items, the whole row background is reset to the base colour,
        // so no row-wide highlight shows.
        if (widget && selectionBehavior(widget) == QAbstractItemView::SelectItems) {
            painter->save();
            painter->fillRect(option->rect, paletteColor(option, widget, QPalette::Current, QPalette::Base));
            painter->restore();
        }
        break;
    default:
        break;
    }
}

void CustomStyle::drawBranch(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    painter->save();
    QColor fill = paletteColor(option, widget, QPalette::Current, QPalette::Base);
    // The branch area takes the highlight only in row-selection views; an inactive window keeps it
    // only with KeepInactiveSelection.
    if (option->state.testFlag(State_Selected) && selectionBehavior(widget) == QAbstractItemView::SelectRows) {
        if (option->state.testFlag(State_Active))
            fill = paletteColor(option, widget, QPalette::Current, QPalette::Highlight);
        else if (flags_ & KeepInactiveSelection)
            fill = paletteColor(option, widget, QPalette::Inactive, QPalette::Highlight);
    }
    painter->fillRect(option->rect, fill);

    const bool commonBranches = (flags_ & PlusMinus) && (flags_ & BranchLines);
    // PlusMinus together with BranchLines uses the common style's own branch drawing; otherwise
    // only items with children get an indicator, drawn here.
    if (!(flags_ & NoIndicators) && commonBranches)
        QCommonStyle::drawPrimitive(PE_IndicatorBranch, option, painter, widget);
    else if (!(flags_ & NoIndicators) && option->state.testFlag(State_Children))
        drawIndicator(option, painter, widget);
    painter->restore();
}

// The indicator sits in the bottom 18 pixels of the branch area.
void CustomStyle::drawIndicator(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const QRect &r = option->rect;
    const int left = r.left();
    // For a branch rect of 20 by 20 at the origin: top 1, bottom 18, so w is 20 and h is 18.
    const int top = r.bottom() - 18;
    const int right = r.right();
    const int bottom = r.bottom() - 1;
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    const bool open = option->state.testFlag(State_Open);

    if (flags_ & PlusMinus) {
        // In that example the box runs from (6, 7) to (13, 14).
        const QRect inner(QPoint(left + w / 3, top + h / 3), QPoint(right - w / 3, bottom - h / 3 + 2));
        painter->setPen(paletteColor(option, widget, QPalette::Current, QPalette::Text));
        painter->drawRect(inner);
        // The horizontal bar lies one pixel below the box's middle, (7 + 14) / 2 + 1 = 11 in the
        // example; the vertical bar is added only when closed, which makes a plus.
        const int m = (inner.top() + inner.bottom()) / 2 + 1;
        painter->drawLine(inner.left() + 2, m, inner.right() - 1, m);
        if (!open) {
            const int n = (inner.left() + inner.right()) / 2 + 1;
            painter->drawLine(n, inner.top() + 2, n, inner.bottom() - 1);
        }
        return;
    }

    QPainterPath path;
    if (open) {
        // Open: a downward triangle whose top edge runs from l to rr with its tip centred below;
        // in the example l 6, t 8, rr 16, b 16, tip at x 11.
        const int l = left + w / 3, t = top + h / 3 + 1, rr = right - w / 3 + 3, b = bottom - h / 3 + 4;
        path.moveTo(l, t);
        path.lineTo(rr, t);
        path.lineTo(l + (rr - l + 1) / 2, b);
    } else {
        // Closed: a right-pointing triangle whose tip sits at rr, halfway down.
        const int l = left + w / 3 + 1, t = top + h / 3 - 1, rr = right - w / 3 + 3, b = bottom - h / 3 + 4;
        path.moveTo(l, t);
        path.lineTo(rr, t + (b - t + 1) / 2);
        path.lineTo(l, b);
    }
    path.closeSubpath();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(path, QBrush(paletteColor(option, widget, QPalette::Current, QPalette::Mid)));
}

// Paints the row right of the item's content with the base colour, so that the selection
// highlight ends after the content.
void CustomStyle::drawItemPanel(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    painter->save();
    const QRect &r = option->rect;
    int end = r.right();
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    // Without a version 4 view item option, end stays at the rect's right edge.
    if (item && item->version >= 4) {
        // A cell at x 40 with text 60 pixels wide ends the highlight at 40 + 60 + 9 = 109; empty
        // text leaves end at the rect's right edge before the icon and check box are added.
        if (!item->text.isEmpty())
            end = r.left() + item->fontMetrics.horizontalAdvance(item->text) + 9;
        if (!item->icon.isNull()) {
            const auto *view = qobject_cast<const QAbstractItemView *>(widget);
            // Adds the icon width plus 5 pixels, or only the 5 pixels without a view.
            end += (view ? view->iconSize().width() : 0) + 5;
        }
        if (item->features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) {
            const QRect check = widget->style()->subElementRect(SE_ItemViewItemCheckIndicator, item, widget);
            // Adds the check box width less one (right minus left) plus 11 pixels.
            end += check.right() - check.left() + 11;
        }
    }
    // Everything right of end, up to two pixels short of the widget's right edge, is painted over
    // with the base colour.
    painter->fillRect(QRect(QPoint(end + 1, r.top()), QPoint(widget->width() - 2, r.bottom())),
                      paletteColor(option, widget, QPalette::Current, QPalette::Base));
    painter->restore();
}

} // namespace TarnLib
