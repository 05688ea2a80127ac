#pragma once

#include <QFrame>

namespace TarnLib {

// The separator line's widget; the behaviour lives in the control.
class LineQt : public QFrame
{
    Q_OBJECT

public:
    LineQt() = default;
};

} // namespace TarnLib
