#pragma once

#include <QPlainTextEdit>

namespace TarnLib {

// The multi-line edit's widget; all behaviour lives in the control.
class MultiLineEditQt : public QPlainTextEdit
{
    Q_OBJECT

public:
    MultiLineEditQt() = default;
};

} // namespace TarnLib
