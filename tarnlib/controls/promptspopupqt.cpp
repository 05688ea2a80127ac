/*
 * Runs the balloon label. anchorControl and anchorWindow install the label as an event filter on
 * the control and its window and tie its lifetime to theirs. showTip places it near the anchor
 * point and starts the hide timer. It is taken down by dismiss, by the timer, by the window
 * closing or changing activation, and, with dismissOnInput, by input on the control. m_wanted
 * records that a prompt is meant to be up, so window events can show it again or carry it along as
 * the window moves. paintEvent draws the balloon beneath the label's text.
 */
#include "promptspopupqt.h"

#include <QEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimerEvent>

namespace TarnLib {

PromptsPopupQt::PromptsPopupQt(QWidget *parent)
    : QLabel(parent)
{
}

PromptsPopupQt::~PromptsPopupQt()
{
    m_hideTimer.stop();
}

void PromptsPopupQt::anchorControl(QWidget *control)
{
    anchorTarget(control, m_control);
}

void PromptsPopupQt::anchorWindow(QWidget *window)
{
    anchorTarget(window, m_window);
}

void PromptsPopupQt::anchorTarget(QWidget *widget, QPointer<QWidget> &slot)
{
    if (!widget || widget == slot)
        return;
    // The other anchor may hold the same widget, for instance a control that is its own window;
    // the filter and the destroyed link then stay in place for it.
    QWidget *otherSlot = &slot == &m_control ? m_window.data() : m_control.data();
    if (slot && slot != otherSlot) {
        slot->removeEventFilter(this);
        // The label no longer depends on the widget it leaves.
        disconnect(slot, &QObject::destroyed, this, &QObject::deleteLater);
    }
    slot = widget;
    widget->installEventFilter(this);
    widget->setAttribute(Qt::WA_MouseTracking);
    // The destruction of either anchor deletes the label later, from the event loop.
    connect(widget, &QObject::destroyed, this, &QObject::deleteLater);
}

void PromptsPopupQt::setDismissOnInput(bool dismiss)
{
    m_dismissOnInput = dismiss;
}

void PromptsPopupQt::setShowTime(int milliseconds)
{
    m_showTime = milliseconds;
}

int PromptsPopupQt::showTime() const
{
    return m_showTime;
}

void PromptsPopupQt::applyBalloonStyle()
{
    // With a radius of 5, an arrow of 10 and a margin of 10, the text starts 25 pixels down: 10
    // below the top of the body, which begins at 15.
    setStyleSheet(QStringLiteral("QLabel{border-radius: 5px; margin: %1px; margin-top:%2px;}")
                      .arg(m_textMargin)
                      .arg(m_cornerRadius + m_arrowHeight + m_textMargin));
}

QPoint PromptsPopupQt::placement(const QPoint &anchor) const
{
    // The label starts below and to the right of the anchor. If it crosses the screen's right or
    // bottom edge, it flips to the anchor's left or above it, and is then clamped inside the
    // screen. For example, a 300-wide label at anchor x 1800 on a 1920-wide screen goes to 1800 -
    // 300 - 2 = 1498.
    QPoint pos = anchor + QPoint(2, 21);
    const QWidget *reference = m_control ? m_control.data() : this;
    const QScreen *screen = reference->screen();
    if (!screen)
        return pos;
    const QRect area = screen->geometry();
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    const int w = width();
    const int h = height();
    if (pos.x() + w > right)
        pos.setX(anchor.x() - w - 2);
    if (pos.y() + h > bottom)
        pos.setY(anchor.y() - h - 3);
    pos.setY(qMax(pos.y(), area.top()));
    if (pos.x() + w > right)
        pos.setX(right - w);
    pos.setX(qMax(pos.x(), area.left()));
    if (pos.y() + h > bottom)
        pos.setY(bottom - h);
    return pos;
}

void PromptsPopupQt::showTip(const QPoint &globalPos)
{
    if (!isHidden())
        return;
    move(placement(globalPos));
    // The timer restarts with each showing, so the show time counts from here.
    m_hideTimer.start(m_showTime, this);
    m_wanted = true;
    show();
    // Recorded after show, so the balloon is drawn at the size the label had when shown.
    m_shownRect = QRect(0, 0, width(), height());
}

void PromptsPopupQt::dismiss()
{
    hide();
    m_wanted = false;
}

bool PromptsPopupQt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control)
        filterControlEvent(event);
    if (watched == m_window)
        filterWindowEvent(event);
    return QLabel::eventFilter(watched, event);
}

void PromptsPopupQt::filterControlEvent(QEvent *event)
{
    if (!m_dismissOnInput)
        return;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Leave:
        // hide leaves m_wanted set, unlike dismiss.
        hide();
        break;
    case QEvent::MouseMove: {
        // Compared in control coordinates: the pointer leaving a rectangle of the label's size at
        // the control's top left hides the prompt. A label of null size never hides this way.
        const QRect area(0, 0, width(), height());
        const QPoint pos = static_cast<QMouseEvent *>(event)->localPos().toPoint();
        if (!area.isNull() && !area.contains(pos))
            hide();
        break;
    }
    default:
        break;
    }
}

void PromptsPopupQt::filterWindowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        // Window activity brings back a prompt that was hidden but is still wanted, and only when
        // input is not meant to dismiss it.
        if (!m_dismissOnInput && m_wanted)
            show();
        break;
    case QEvent::Move:
        if (m_wanted) {
            const auto *moveEvent = static_cast<QMoveEvent *>(event);
            // Shifts the label by the distance the window moved, keeping it beside the control,
            // even while it is hidden.
            move(pos() + moveEvent->pos() - moveEvent->oldPos());
        }
        break;
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        dismiss();
        break;
    default:
        break;
    }
}

void PromptsPopupQt::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_hideTimer.timerId()) {
        QLabel::timerEvent(event);
        return;
    }
    m_hideTimer.stop();
    if (!isHidden())
        dismiss();
}

void PromptsPopupQt::paintEvent(QPaintEvent *event)
{
    {
        // The painter is scoped so that it ends before QLabel::paintEvent draws the text over the
        // balloon with its own painter.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().brush(QPalette::Base));

        // With the shown rect at 0, bodyTop is 15; the arrow's base spans x 5 to 15 on that edge
        // and its tip sits at (10, 5).
        const int bodyTop = m_shownRect.top() + m_cornerRadius + m_arrowHeight;
        QPainterPath path;
        path.addRoundedRect(QRectF(m_shownRect.left(), bodyTop, m_shownRect.width(),
                                   m_shownRect.bottom() + 1 - bodyTop),
                            m_cornerRadius, m_cornerRadius);
        QPolygonF arrow;
        arrow << QPointF(m_arrowLeft, bodyTop) << QPointF(m_arrowLeft + m_arrowWidth, bodyTop)
              << QPointF(m_arrowLeft + m_arrowWidth / 2, bodyTop - m_arrowHeight);
        path.addPolygon(arrow);
        path.closeSubpath();
        // simplified merges the triangle and the body into a single outline.
        painter.drawPath(path.simplified());
    }
    QLabel::paintEvent(event);
}

void PromptsPopupQt::resizeEvent(QResizeEvent *event)
{
    QStyleHintReturnMask frameMask;
    QStyleOption option;
    option.initFrom(this);
    // Applies the style's tooltip mask when the style provides one.
    if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &frameMask))
        setMask(frameMask.region);
    QLabel::resizeEvent(event);
}

} // namespace TarnLib
