#pragma once

#include <QTextEdit>

namespace TarnLib {

// The rich edit's widget; the behaviour lives in the control.
class RichEditQt : public QTextEdit
{
    Q_OBJECT

public:
    RichEditQt() = default;
};

} // namespace TarnLib
