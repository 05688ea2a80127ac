#pragma once

#include <QScrollArea>

namespace TarnLib {

// The scroll area's widget; the behaviour lives in the control.
class ScrollAreaQt : public QScrollArea
{
    Q_OBJECT

public:
    ScrollAreaQt() = default;
};

} // namespace TarnLib
