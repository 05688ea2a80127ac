#pragma once

#include <QWidget>

namespace TarnLib {

// The child dialog's widget, a plain container; the behaviour lives in the control.
class ChildDialogQt : public QWidget
{
    Q_OBJECT

public:
    ChildDialogQt() = default;
};

} // namespace TarnLib
