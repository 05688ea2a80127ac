#pragma once

#include <QString>

namespace TarnLib {

// The push button's light look: the style sheets of its styles and its two default looks.
// Colons inside values are written "\u3A" so that the sheets can be edited declaration by
// declaration; they become colons when a sheet reaches a widget.
class ButtonSheets
{
public:
    ButtonSheets() = delete;

    // Text on a transparent button with a dashed focus frame (styles 1, 2 and 3).
    static const QString &Plain();
    // The "+ " prefix style.
    static const QString &PlusPrefix();
    // The base of the rounded styles; its "border-radius" is set per button.
    static const QString &Rounded();
    static const QString &Flat();
    static const QString &Link();
    // Default look of buttons 31 pixels high or more outside button boxes.
    static const QString &DefaultTall();
    // Default look of lower buttons and of buttons in a button box.
    static const QString &DefaultLow();
    // The text label of the icon-above-text arrangement.
    static const QString &TextLabel();

    // The sheet as Qt reads it.
    static QString WithColons(QString sheet);
};

} // namespace TarnLib
