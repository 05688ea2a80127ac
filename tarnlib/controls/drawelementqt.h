#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QWidget>

namespace TarnLib {

class DrawElement;

// The drawing canvas's widget: it keeps the strokes drawn with the mouse and paints them over a
// white background, an optional background image and an optional border.
class DrawElementQt : public QWidget
{
    Q_OBJECT

public:
    struct PathData
    {
        QPainterPath path;
        QColor color;
    };

    explicit DrawElementQt(DrawElement *owner);
    ~DrawElementQt() override;

    DrawElement *Owner() const { return m_owner; }
    void SetOwner(DrawElement *owner) { m_owner = owner; }

    void SetBackgroundImage(const QImage &image, int x, int y);
    // Null until a stroke has been finished; otherwise the strokes on white, owned by the caller.
    QImage *RenderStrokes() const;
    // Drops the strokes and the background image.
    void Reset();
    void SetBorder(bool border);
    bool HasBorder() const { return m_border; }
    void SetLineColor(const QColor &colour) { m_lineColor = colour; }
    QColor LineColor() const { return m_lineColor; }
    void RecolorStrokes(const QColor &colour);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintStrokes(QPainter &painter) const;

    DrawElement *m_owner;
    bool m_drawn = false;
    QList<PathData *> m_strokes;
    PathData *m_current = nullptr;
    QColor m_borderColor{175, 175, 175};
    QColor m_lineColor{Qt::black};
    bool m_border = true;
    QImage m_background;
    int m_backgroundX = 0;
    int m_backgroundY = 0;
};

} // namespace TarnLib
