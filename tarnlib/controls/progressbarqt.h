#pragma once

#include <QProgressBar>

namespace TarnLib {

// The progress bar's widget; the behaviour lives in the control.
class ProgressBarQt : public QProgressBar
{
    Q_OBJECT

public:
    ProgressBarQt() = default;
};

} // namespace TarnLib
