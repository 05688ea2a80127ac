#pragma once

#include <QLabel>

namespace TarnLib {

class Label;

// The label's widget; the behaviour lives in the control.
class LabelQt : public QLabel
{
    Q_OBJECT

public:
    explicit LabelQt(Label *owner)
        : m_owner(owner)
    { }

    Label *Owner() const { return m_owner; }
    void SetOwner(Label *owner) { m_owner = owner; }

private:
    Label *m_owner;
};

} // namespace TarnLib
