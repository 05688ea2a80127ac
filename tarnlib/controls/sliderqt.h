#pragma once

#include <QSlider>

namespace TarnLib {

// The slider's widget; the behaviour lives in the control.
class SliderQt : public QSlider
{
    Q_OBJECT

public:
    SliderQt() = default;
};

} // namespace TarnLib
