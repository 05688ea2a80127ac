#pragma once

#include <QTabWidget>

namespace TarnLib {

// The tab view's widget; the behaviour lives in the control.
class TabViewQt : public QTabWidget
{
    Q_OBJECT

public:
    TabViewQt() = default;
};

} // namespace TarnLib
