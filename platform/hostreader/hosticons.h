#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The stand-in host's icons: a small line drawing chosen by words of the icon's name (read, page,
// stop, pause, volume, ...), so a person can tell the ribbon's commands apart.
QPixmap paintHostIcon(const QString &name, int size, const QColor &ink);
