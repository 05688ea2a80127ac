/*
 * Paints the document's current page as a sheet centred in the widget with A4 proportions.
 * setDocument and setPageBeingRead only store a pointer or an index and ask for a repaint, so the
 * document is read again on every paint and must outlive its use here. paintEvent picks a dark or
 * light background from the palette and shows a prompt when there is no document or no current
 * page. Otherwise it sizes the sheet with sheetRect and passes it to paintSheet, which draws the
 * paragraphs from top to bottom, a margin note for each annotation and a page counter.
 */
#include "pageview.h"

#include "hostdocument.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Height over width of an A4 sheet (297 mm by 210 mm), about 1.414.
constexpr qreal kPageRatio = 297.0 / 210.0;
constexpr qreal kMargin = 24;
const QColor kReadingEdge(0xF5, 0x82, 0x20);

} // namespace

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(320, 420);
}

void PageView::setDocument(_t_ZR_Document *document)
{
    m_document = document;
    update();
}

void PageView::setPageBeingRead(int index)
{
    m_pageBeingRead = index;
    update();
}

QSize PageView::sizeHint() const
{
    return {560, 760};
}

QRectF PageView::sheetRect() const
{
    // The sheet takes whichever is smaller: the full free height, or the height that the free
    // width allows. For a 560x760 widget that is min(712, 512 × 1.414 ≈ 724) = 712, so the width
    // is about 503 and the sheet sits at about (28, 24).
    const qreal height = std::min(this->height() - 2 * kMargin, (width() - 2 * kMargin) * kPageRatio);
    const qreal width = height / kPageRatio;
    return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background counts as dark when the window colour's lightness is below the middle of its
    // 0–255 range.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    painter.fillRect(rect(), dark ? QColor(0x3C, 0x3C, 0x3C) : QColor(0xE4, 0xE4, 0xE4));
    // A currentPage of -1 means there is no current page view, so the prompt is drawn instead of a
    // sheet.
    if (!m_document || m_document->view.currentPage < 0) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, tr("No document is open.\nUse Open Sample Document on the Home page."));
        return;
    }
    paintSheet(painter, sheetRect());
}

void PageView::paintSheet(QPainter &painter, const QRectF &sheet) const
{
    const int index = m_document->view.currentPage;
    // page() goes through vector::at, so a current page outside pdf.pages throws rather than
    // reading past the end.
    const _t_ZPD_Page &page = m_document->page(index);

    // Draws a translucent shadow 3 px right and 4 px down before the white sheet covers most of
    // it.
    painter.fillRect(sheet.translated(3, 4), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
    if (index == m_pageBeingRead) {
        painter.setPen(QPen(kReadingEdge, 3));
        // Insets by half of the 3 px pen so the whole stroke falls inside the sheet.
        painter.drawRect(sheet.adjusted(1.5, 1.5, -1.5, -1.5));
    }

    const qreal unit = sheet.width() / 21.0;  // one centimetre of an A4 page
    // Leaves margins of 2.2 units at the sides and 2.5 units at the top and bottom.
    const QRectF body = sheet.adjusted(2.2 * unit, 2.5 * unit, -2.2 * unit, -2.5 * unit);
    // A blank line separates paragraphs, and the first paragraph is drawn in the heading font.
    const QStringList paragraphs = page.text.split(QStringLiteral("\n\n"));
    QFont heading(QStringLiteral("DejaVu Serif"));
    // Font sizes scale with the sheet but never drop below 10 px and 8 px. With a 504 px sheet
    // (unit 24) the heading is 23 px and the text is 14 px.
    heading.setPixelSize(qMax(10, qRound(unit * 0.95)));
    heading.setBold(true);
    QFont text(QStringLiteral("DejaVu Serif"));
    text.setPixelSize(qMax(8, qRound(unit * 0.6)));

    painter.setPen(QColor(0x22, 0x22, 0x22));
    QRectF free = body;
    for (int paragraph = 0; paragraph < paragraphs.size(); ++paragraph) {
        painter.setFont(paragraph == 0 ? heading : text);
        QRectF used;
        painter.drawText(free, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, paragraphs.at(paragraph), &used);
        // Each paragraph starts 0.8 units below the bounding box that drawText reported for the
        // one before it.
        free.setTop(used.bottom() + unit * 0.8);
    }

    // A note in the margin for each comment.
    painter.setPen(QPen(QColor(0xC8, 0x9B, 0x00), 1));
    painter.setBrush(QColor(0xFF, 0xD8, 0x4D));
    // Each note is a square one unit wide, 1.6 units in from the right edge. Notes are stacked 1.2
    // units apart starting 0.8 units from the top, so the third one begins at 3.2 units.
    for (size_t note = 0; note < page.annotations.size(); ++note)
        painter.drawRoundedRect(QRectF(sheet.right() - 1.6 * unit, sheet.top() + (0.8 + note * 1.2) * unit, unit, unit), 2, 2);

    painter.setFont(text);
    painter.setPen(QColor(0x88, 0x88, 0x88));
    // The counter is 1-based over all pages of the document, for example "3 / 5".
    painter.drawText(QRectF(sheet.left(), sheet.bottom() - 1.8 * unit, sheet.width(), unit), Qt::AlignCenter,
                     tr("%1 / %2").arg(index + 1).arg(m_document->pdf.pages.size()));
}
