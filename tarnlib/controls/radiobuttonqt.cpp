/*
 * Builds the radio button's widget, handing the parent to QRadioButton.
 */
#include "radiobuttonqt.h"

namespace TarnLib {

RadioButtonQt::RadioButtonQt(QWidget *parent)
    : QRadioButton(parent)
{ }

} // namespace TarnLib
