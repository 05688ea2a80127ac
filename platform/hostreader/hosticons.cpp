/*
 * Draws small line-art icons into square transparent pixmaps. paintHostIcon scales the painter so
 * that a 16-unit grid fills the pixmap, lowercases the name, and runs the first glyph in a static
 * table whose word occurs in that name. Each glyph is a lambda built from shared helpers that set
 * their own pen and brush. Outlines use the caller's ink, and highlights use a fixed accent
 * colour. A name that matches no word gets a plain rounded-square outline.
 */
#include "hosticons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// A fixed orange used for highlights whatever ink the caller passes, so accent marks look the same
// in light and dark drawings.
const QColor kAccent(0xF5, 0x82, 0x20);

// Every glyph is drawn on a 16 by 16 grid; the painter scales it to the icon's size.
using Glyph = std::function<void(QPainter &, const QColor &ink)>;

// Widths are in grid units and grow with the painter's scale. At size 32 the scale is 2, so the
// default 1.4 draws 2.8 pixels wide. Round caps and joins keep the ends of short strokes soft.
QPen line(const QColor &colour, qreal width = 1.4)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the closed outline through the corners, filled with the painter's brush.
void polygon(QPainter &p, std::initializer_list<QPointF> corners)
{
    // drawPolygon closes the shape back to the first corner. For example, the page outline's five
    // corners produce a folded top-right edge from (10, 1.5) to (13, 4.5).
    p.drawPolygon(corners.begin(), int(corners.size()));
}

// Leaves the painter's brush set to ink. Helpers drawn after it that must not fill, such as waves,
// set NoBrush themselves.
void speaker(QPainter &p, const QColor &ink)
{
    p.setPen(line(ink));
    p.setBrush(ink);
    polygon(p, {{2, 6}, {5, 6}, {9, 2.5}, {9, 13.5}, {5, 10}, {2, 10}});
}

void waves(QPainter &p, const QColor &colour)
{
    p.setPen(line(colour));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so the sweep runs from -60 to +60 degrees around
    // three o'clock. The inner arc's rectangle reaches x 12 and the outer one x 15, which places
    // both to the right of the speaker, whose shape ends at x 9.
    p.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
    p.drawArc(QRectF(6, 2.5, 9, 11), -60 * 16, 120 * 16);
}

void page(QPainter &p, const QColor &ink)
{
    p.setPen(line(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    polygon(p, {{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}});
}

// Rows are 2.5 units apart from y 5.5. A count of 3 gives rows at 5.5, 8 and 10.5, inside the page
// outline's 1.5 to 14.5.
void textLines(QPainter &p, const QColor &colour, int count)
{
    p.setPen(line(colour, 1.2));
    for (int index = 0; index < count; ++index)
        p.drawLine(QPointF(5, 5.5 + index * 2.5), QPointF(11, 5.5 + index * 2.5));
}

// A shaft from y 5 down to y 12, with two diagonal strokes that meet at the tip (8, 12).
void arrowDown(QPainter &p, const QColor &colour)
{
    p.setPen(line(colour, 1.6));
    p.drawLine(QPointF(8, 5), QPointF(8, 12));
    p.drawLine(QPointF(5, 9), QPointF(8, 12));
    p.drawLine(QPointF(11, 9), QPointF(8, 12));
}

// With up true, the tip sits at y 5 above the base at y 11, so the chevron points up; false swaps
// them. Both strokes end at the same tip point.
void chevron(QPainter &p, const QColor &ink, bool up)
{
    const qreal tip = up ? 5 : 11;
    const qreal base = up ? 11 : 5;
    p.setPen(line(ink, 1.8));
    p.drawLine(QPointF(3.5, base), QPointF(8, tip));
    p.drawLine(QPointF(12.5, base), QPointF(8, tip));
}

void speechBubble(QPainter &p, const QColor &ink)
{
    p.setPen(line(ink, 1.3));
    p.setBrush(Qt::NoBrush);
    QPainterPath bubble;
    // The tail is a second subpath that overlaps the rounded rectangle. simplified() merges the
    // overlapping subpaths into one outline, so the tail joins the bubble without the border
    // crossing it.
    bubble.addRoundedRect(QRectF(1.5, 2, 13, 9), 2.5, 2.5);
    bubble.moveTo(4, 11);
    bubble.lineTo(3.5, 14.5);
    bubble.lineTo(7.5, 11);
    p.drawPath(bubble.simplified());
    p.setPen(line(kAccent, 1.3));
    p.drawLine(QPointF(4.5, 5), QPointF(11.5, 5));
    p.drawLine(QPointF(4.5, 8), QPointF(9.5, 8));
}

void gauge(QPainter &p, const QColor &ink)
{
    p.setPen(line(ink, 1.3));
    p.setBrush(Qt::NoBrush);
    // A span of 0 to 180 degrees draws only the upper half of the circle centred at (8, 9.5). The
    // hub is drawn last with no pen, so it covers the needle's base.
    p.drawArc(QRectF(1.5, 3, 13, 13), 0, 180 * 16);
    p.setPen(line(kAccent, 1.6));
    p.drawLine(QPointF(8, 9.5), QPointF(11.5, 5.5));
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 9.5), 1.4, 1.4);
}

void folder(QPainter &p, const QColor &ink)
{
    p.setPen(line(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    polygon(p, {{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}});
}

void gear(QPainter &p, const QColor &ink)
{
    p.setPen(line(ink, 1.8));
    // save and restore around each translate and rotate make every tooth turn from the glyph's
    // centre by tooth times 45 degrees, instead of adding up the rotations. They also keep the
    // size scale set by paintHostIcon. Teeth run from radius 5 to 6.5, just outside the 4.5 ring.
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.save();
        p.translate(8, 8);
        p.rotate(tooth * 45);
        p.drawLine(QPointF(0, -5), QPointF(0, -6.5));
        p.restore();
    }
    p.setPen(line(ink, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
}

void moon(QPainter &p, const QColor &ink)
{
    // The crescent is the disc minus an offset disc, filled with ink and drawn without a pen.
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 6, 6);
    QPainterPath bite;
    bite.addEllipse(QPointF(11, 5.5), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(disc.subtracted(bite));
}

// Glyphs by a word of the icon's name, the more specific words first.
const std::vector<std::pair<const char *, Glyph>> &glyphs()
{
    // Built once on the first call as a function-local static. Matching is by substring and the
    // first hit wins, so order decides the glyph. "deactivate_read" also contains "activate_read"
    // and "read", so it must come before both. "from_current_page" must come before
    // "current_page". A name such as "read_current_page" gets the page glyph, because
    // "current_page" comes before "read".
    static const std::vector<std::pair<const char *, Glyph>> table = {
        {"deactivate_read", [](QPainter &p, const QColor &ink) {
             speaker(p, ink);
             // Two accent strokes form an X to the right of the speaker, in place of the sound
             // waves.
             p.setPen(line(kAccent, 1.6));
             p.drawLine(QPointF(11, 5.5), QPointF(15, 10.5));
             p.drawLine(QPointF(15, 5.5), QPointF(11, 10.5));
         }},
        {"activate_read", [](QPainter &p, const QColor &ink) {
             speaker(p, ink);
             waves(p, kAccent);
         }},
        {"from_current_page", [](QPainter &p, const QColor &ink) {
             page(p, ink);
             arrowDown(p, kAccent);
         }},
        {"current_page", [](QPainter &p, const QColor &ink) {
             page(p, ink);
             textLines(p, kAccent, 3);
         }},
        {"close_document", [](QPainter &p, const QColor &ink) {
             page(p, ink);
             p.setPen(line(kAccent, 1.6));
             p.drawLine(QPointF(5.5, 6.5), QPointF(10.5, 11.5));
             p.drawLine(QPointF(10.5, 6.5), QPointF(5.5, 11.5));
         }},
        {"open_document", [](QPainter &p, const QColor &ink) { folder(p, ink); }},
        {"previous_page", [](QPainter &p, const QColor &ink) { chevron(p, ink, true); }},
        {"next_page", [](QPainter &p, const QColor &ink) { chevron(p, ink, false); }},
        {"preferences", [](QPainter &p, const QColor &ink) { gear(p, ink); }},
        {"appearance", [](QPainter &p, const QColor &ink) { moon(p, ink); }},
        {"stop", [](QPainter &p, const QColor &) {
             // Ignores ink and fills with a fixed red, so the stop mark keeps its colour in both
             // themes.
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xD9, 0x3F, 0x3F));
             p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
         }},
        {"pause", [](QPainter &p, const QColor &ink) {
             p.setPen(Qt::NoPen);
             p.setBrush(ink);
             p.drawRoundedRect(QRectF(4, 3, 3, 10), 1, 1);
             p.drawRoundedRect(QRectF(9, 3, 3, 10), 1, 1);
         }},
        {"resume", [](QPainter &p, const QColor &) {
             // Also ignores ink: the play triangle is always filled with the accent colour.
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             polygon(p, {{4.5, 2.5}, {13, 8}, {4.5, 13.5}});
         }},
        {"rate", [](QPainter &p, const QColor &ink) { gauge(p, ink); }},
        {"volume", [](QPainter &p, const QColor &ink) {
             speaker(p, ink);
             waves(p, ink);
         }},
        {"read", [](QPainter &p, const QColor &ink) { speechBubble(p, ink); }},
    };
    return table;
}

} // namespace

QPixmap paintHostIcon(const QString &name, int size, const QColor &ink)
{
    QPixmap pixmap(size, size);
    // Cleared first because a newly made QPixmap holds undefined pixels, and glyphs only draw over
    // parts of it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the pixmap. Size 64 gives a factor of 4, so the grid point (8, 8)
    // lands at pixel (32, 32).
    painter.scale(size / 16.0, size / 16.0);
    // The table's words are lowercase, so lowercasing the name makes the match ignore case. An
    // empty name matches no word and gets the fallback.
    const QString key = name.toLower();
    for (const auto &[word, glyph] : glyphs()) {
        if (key.contains(QLatin1String(word))) {
            glyph(painter, ink);
            // Returns at the first match, so a later and shorter word never draws over the chosen
            // glyph.
            return pixmap;
        }
    }
    // A fresh painter's brush is NoBrush, so the fallback square is drawn as an outline only.
    painter.setPen(line(ink, 1.2));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    return pixmap;
}
