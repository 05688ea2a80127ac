#pragma once

#include "tarnlibtypes.h"

#include <QLabel>

namespace TarnLib {

class HyperLinkElement;

// The hyperlink's widget: a rich-text label that rebuilds its link markup on show, hover,
// leave and restyle.
class HyperLinkElementQt : public QLabel
{
    Q_OBJECT

public:
    explicit HyperLinkElementQt(HyperLinkElement *owner)
        : m_owner(owner)
    { }

    void SetOwner(HyperLinkElement *owner) { m_owner = owner; }
    // The next paint rebuilds the text from the control's colours.
    void SetRestylePending() { m_restylePending = true; }
    // Sets the widget's text: an anchor with underline, else a coloured font element.
    void SetTextColor(RGBColor colour, bool underline);

protected:
    bool event(QEvent *e) override;

private:
    RGBColor restingColor() const;
    void activateShortcut();

    HyperLinkElement *m_owner;
    bool m_restylePending = false;
    bool m_mouseOver = false;
};

} // namespace TarnLib
