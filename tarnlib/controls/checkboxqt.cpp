/*
 * Draws a check box whose text wraps over several lines and whose whole rectangle takes clicks,
 * but only when m_wrap is on. Otherwise paintEvent and hitButton hand over to QCheckBox unchanged.
 * The wrapped paint works left to right: first the style's indicator, then any icon, then the
 * text. Each of these narrows the text area by what came before it.
 */
#include "checkboxqt.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

namespace TarnLib {

CheckBoxQt::CheckBoxQt(QWidget *parent)
    : QCheckBox(parent)
{ }

void CheckBoxQt::paintEvent(QPaintEvent *e)
{
    if (!m_wrap) {
        QCheckBox::paintEvent(e);
        return;
    }
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QStyle *proxy = style()->proxy();

    int indicatorWidth = 0;
    // The indicator is drawn only for a button option. Otherwise indicatorWidth stays 0 and the
    // text starts at the left edge plus 3.
    if (option.version > 0 && option.type == QStyleOption::SO_Button) {
        QStyleOptionButton indicator = option;
        indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        proxy->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &painter, this);
        // QRect counts right() inclusively, so this is one less than the width; a 13-pixel
        // indicator gives 12.
        indicatorWidth = indicator.rect.right() - indicator.rect.left();
    }

    QRect textArea = option.rect;
    // This alignment only places the icon pixmap; the text is drawn with its own flags below.
    int alignment = QStyle::visualAlignment(option.direction, Qt::AlignLeft | Qt::AlignVCenter);
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        alignment |= Qt::TextHideMnemonic;

    if (!option.icon.isNull()) {
        const QIcon::Mode mode = (option.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = option.icon.pixmap(window()->windowHandle(), option.iconSize, mode, QIcon::Off);
        proxy->drawItemPixmap(&painter, option.rect, alignment, pixmap);
        // The text area loses the icon width plus 4 pixels, taken from the right in right-to-left
        // layouts.
        const int iconRoom = option.iconSize.width() + 4;
        if (option.direction == Qt::RightToLeft)
            textArea.setRight(textArea.right() - iconRoom);
        else
            textArea.setLeft(textArea.left() + iconRoom);
    }

    if (!option.text.isEmpty()) {
        textArea.setLeft(textArea.left() + indicatorWidth + 3);
        // Mnemonics are always hidden here, whatever the style hint said.
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextHideMnemonic,
                         option.text);
    }
}

bool CheckBoxQt::hitButton(const QPoint &pos) const
{
    if (!m_wrap)
        return QCheckBox::hitButton(pos);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With wrap on, any point in the option rect counts as a hit, not just the indicator and
    // label.
    return option.rect.contains(pos);
}

} // namespace TarnLib
