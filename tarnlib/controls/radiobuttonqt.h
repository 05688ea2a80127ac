#pragma once

#include <QRadioButton>

namespace TarnLib {

// The radio button's widget.
class RadioButtonQt : public QRadioButton
{
    Q_OBJECT

public:
    explicit RadioButtonQt(QWidget *parent = nullptr);
};

} // namespace TarnLib
