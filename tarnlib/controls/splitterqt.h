#pragma once

#include <QSplitter>

namespace TarnLib {

// The splitter's widget; the behaviour lives in the control.
class SplitterQt : public QSplitter
{
    Q_OBJECT

public:
    SplitterQt() = default;
};

} // namespace TarnLib
