/*
 * Keeps each mouse stroke as a heap PathData owned through m_strokes, and paints the strokes in
 * drawing order above a white fill, the background image and the border. A press starts a stroke
 * in the line colour of that moment and makes it m_current. Moves extend that stroke, and a
 * release ends it and sets m_drawn, which RenderStrokes needs before it renders anything. Reset
 * and the destructor free the strokes.
 */
#include "drawelementqt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace TarnLib {

namespace {

constexpr qreal strokeWidth = 5;

void setRenderHints(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

} // namespace

DrawElementQt::DrawElementQt(DrawElement *owner)
    : m_owner(owner)
{ }

DrawElementQt::~DrawElementQt()
{
    qDeleteAll(m_strokes);
}

void DrawElementQt::SetBackgroundImage(const QImage &image, int x, int y)
{
    m_background = image;
    m_backgroundX = x;
    m_backgroundY = y;
    update();
}

QImage *DrawElementQt::RenderStrokes() const
{
    if (!m_drawn)
        return nullptr;
    auto *image = new QImage(width(), height(), QImage::Format_ARGB32);
    image->fill(Qt::white);
    // An empty widget gives a null image, which fill leaves alone; it is returned unpainted and
    // still belongs to the caller.
    if (image->isNull())
        return image;
    QPainter painter(image);
    setRenderHints(painter);
    paintStrokes(painter);
    return image;
}

void DrawElementQt::Reset()
{
    qDeleteAll(m_strokes);
    m_strokes.clear();
    // Clearing m_current stops a drag that spans the reset from extending a freed stroke.
    m_current = nullptr;
    m_background = QImage();
    m_drawn = false;
    update();
}

void DrawElementQt::SetBorder(bool border)
{
    m_border = border;
    update();
}

void DrawElementQt::RecolorStrokes(const QColor &colour)
{
    for (PathData *stroke : qAsConst(m_strokes))
        stroke->color = colour;
    update();
}

void DrawElementQt::mousePressEvent(QMouseEvent *event)
{
    m_current = new PathData{QPainterPath(event->pos()), m_lineColor};
    m_strokes.append(m_current);
}

void DrawElementQt::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_current)
        return;
    m_current->path.lineTo(event->pos());
    update();
}

void DrawElementQt::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_current)
        m_current->path.lineTo(event->pos());
    // m_drawn is set on every release, even when no stroke was under way.
    m_current = nullptr;
    m_drawn = true;
    update();
}

void DrawElementQt::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    setRenderHints(painter);
    if (!m_background.isNull())
        painter.drawImage(m_backgroundX, m_backgroundY, m_background);
    if (m_border) {
        painter.setPen(QPen(m_borderColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Half-pixel inset puts the 1-pixel line on the outermost pixels instead of across them.
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    }
    paintStrokes(painter);
}

void DrawElementQt::paintStrokes(QPainter &painter) const
{
    // No brush, so a stroke that closes on itself is not filled.
    painter.setBrush(Qt::NoBrush);
    for (const PathData *stroke : m_strokes) {
        painter.setPen(QPen(stroke->color, strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawPath(stroke->path);
    }
}

} // namespace TarnLib
