/*
 * Builds the host's two palettes. The light one is the current style's standard palette, while the
 * dark one sets every colour role by hand, using one shared text grey and one disabled grey.
 */
#include "hostappearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace {

QPalette darkPalette()
{
    const QColor window(0x2B, 0x2B, 0x2B);
    const QColor text(0xE6, 0xE6, 0xE6);
    const QColor disabled(0x7A, 0x7A, 0x7A);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x1F, 0x1F, 0x1F));
    palette.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4A));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1A));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Highlight and Link use the same blue.
    palette.setColor(QPalette::Highlight, QColor(0x7D, 0xA5, 0xED));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x7D, 0xA5, 0xED));
    palette.setColor(QPalette::PlaceholderText, disabled);
    // Only these three text roles get the disabled grey in the Disabled group; every other
    // disabled role keeps the colour set for all groups above.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

} // namespace

QPalette hostPalette(bool dark)
{
    // The light palette follows whichever application style is set, which is Fusion when main sets
    // it before the application starts.
    return dark ? darkPalette() : QApplication::style()->standardPalette();
}
