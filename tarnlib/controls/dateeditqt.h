#pragma once

#include <QDateEdit>

namespace TarnLib {

class DateEdit;

// The date edit's widget; the behaviour lives in the control.
class DateEditQt : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateEditQt(DateEdit *owner)
        : m_owner(owner)
    { }

    DateEdit *Owner() const { return m_owner; }
    void SetOwner(DateEdit *owner) { m_owner = owner; }

private:
    DateEdit *m_owner;
};

} // namespace TarnLib
