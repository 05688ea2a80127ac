#pragma once

#include <QStackedWidget>

namespace TarnLib {

// The stacked pages' widget; the behaviour lives in the control.
class StackedDialogQt : public QStackedWidget
{
    Q_OBJECT

public:
    StackedDialogQt() = default;
};

} // namespace TarnLib
