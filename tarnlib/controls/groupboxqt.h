#pragma once

#include <QGroupBox>

namespace TarnLib {

// The group box's widget; the behaviour lives in the control.
class GroupBoxQt : public QGroupBox
{
    Q_OBJECT

public:
    GroupBoxQt() = default;
};

} // namespace TarnLib
