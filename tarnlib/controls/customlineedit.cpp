/*
 * Restricts the line edit to pica text through a regular-expression validator it owns.
 */
#include "customlineedit.h"

#include <QRegExp>
#include <QRegExpValidator>

namespace TarnLib {

CustomLineEdit::CustomLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new QRegExpValidator(QRegExp(QStringLiteral("(\\d+)?p?(\\d+)?(\\.?\\d+)?"), Qt::CaseSensitive), this));
}

} // namespace TarnLib
