#pragma once

#include <QScrollBar>

namespace TarnLib {

// The scroll bar's widget; the behaviour lives in the control.
class ScrollBarQt : public QScrollBar
{
    Q_OBJECT

public:
    ScrollBarQt() = default;
};

} // namespace TarnLib
