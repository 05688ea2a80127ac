/*
 * Paints and adjusts the push button widget from the state held by its owner's implementation.
 * Every event refits the icon, and a resize rewrites the rounded style's corner radius. Keyboard
 * focus sets the link style's focus frame. Painting draws the menu arrow and the link underline
 * over the standard look. Each hook looks the implementation up through the owner and does nothing
 * when there is no owner or no implementation.
 */
#include "buttonqt.h"

#include "button.h"
#include "buttonimpl.h"
#include "stylesheetutil.h"
#include "tarnlibutils.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace TarnLib {

ButtonQt::ButtonQt(Button *owner, QWidget *parent)
    : QPushButton(parent)
    , m_owner(owner)
{ }

bool ButtonQt::event(QEvent *e)
{
    if (e->type() == QEvent::Resize)
        keepCornerRadius();
    // Runs for every event type, before the base class handles it, so the icon size follows the
    // widget's current width and height.
    fitIconSize();
    return QPushButton::event(e);
}

void ButtonQt::keepCornerRadius()
{
    const std::shared_ptr<Button::impl> impl = m_owner ? m_owner->Impl() : nullptr;
    if (!impl || impl->Style() != Button::StyleRounded)
        return;
    const QString selector = QStringLiteral("QPushButton");
    const QString property = QStringLiteral("border-radius");
    const QString value = QString::number(impl->EffectiveCornerRadius()) + QStringLiteral("px");
    // The widget's sheet and the implementation's stored copy get the same radius, so a later
    // rewrite from the stored copy keeps it.
    setStyleSheet(StylesheetUtil::UpdateStylesheetProperty(styleSheet(), selector, property, value));
    impl->SetCurrentStyleSheet(
        StylesheetUtil::UpdateStylesheetProperty(impl->CurrentStyleSheet(), selector, property, value));
}

void ButtonQt::fitIconSize()
{
    const QIcon current = icon();
    if (current.isNull())
        return;
    const QList<QSize> sizes = current.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return;
    QSize size = sizes.first();
    // An icon larger than the button in either direction is shrunk by the scale factor. For
    // example, a 48x48 icon on a button 32 high with factor 1.5 becomes 32x32.
    if (size.width() > width() || size.height() > height()) {
        const qreal factor = TarnLibUtils::GetScaleFactor();
        size = QSize(qRound(size.width() / factor), qRound(size.height() / factor));
    }
    setIconSize(size);
}

void ButtonQt::focusInEvent(QFocusEvent *e)
{
    const std::shared_ptr<Button::impl> impl = m_owner ? m_owner->Impl() : nullptr;
    if (impl && impl->Style() == Button::StyleLink) {
        // The focus frame marks keyboard focus only.
        const QString width = e->reason() == Qt::MouseFocusReason ? QStringLiteral("0px") : QStringLiteral("1px");
        setStyleSheet(StylesheetUtil::UpdateStylesheetProperty(styleSheet(), QStringLiteral("QPushButton:focus"),
                                                               QStringLiteral("border-width"), width));
    }
    QPushButton::focusInEvent(e);
}

void ButtonQt::paintEvent(QPaintEvent *e)
{
    // The base paint runs first, so the arrow and underline are drawn on top of it.
    QPushButton::paintEvent(e);
    const std::shared_ptr<Button::impl> impl = m_owner ? m_owner->Impl() : nullptr;
    if (!impl)
        return;
    if (impl->HasMenuArrow())
        paintMenuArrow(e->rect(), isEnabled() ? impl->TextColor() : impl->DisabledTextColor());
    if (impl->Style() == Button::StyleLink)
        paintUnderline();
}

void ButtonQt::paintMenuArrow(const QRect &area, const QColor &colour)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // With a rect bottom of 29 and a margin of 3, the tip sits at y 26 and the two upper corners
    // at y 22, four pixels either side of the centre.
    const int tipY = area.bottom() - m_arrowMargin;
    const int centreX = area.left() + area.width() / 2;
    const QPolygon arrow({QPoint(centreX - 4, tipY - 4), QPoint(centreX, tipY), QPoint(centreX + 4, tipY - 4)});
    painter.drawPolygon(arrow);
}

void ButtonQt::paintUnderline()
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const int lineHeight = metrics.height();
    const int x = (width() - textWidth) / 2;
    // Puts the line one pixel below the vertically centred text, but never lower than three pixels
    // above the bottom edge. For example, height 30 and line height 16 give min(27, 7+16+1) = 24.
    const int y = std::min(height() - 3, (height() - lineHeight) / 2 + lineHeight + 1);
    painter.drawLine(x, y, x + textWidth - 1, y);
}

} // namespace TarnLib
