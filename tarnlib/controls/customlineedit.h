#pragma once

#include <QLineEdit>

namespace TarnLib {

// The real spin box's line edit in pica mode: takes only pica text such as 3p6.5 (digits,
// one "p", one "." in that order).
class CustomLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CustomLineEdit(QWidget *parent);
};

} // namespace TarnLib
