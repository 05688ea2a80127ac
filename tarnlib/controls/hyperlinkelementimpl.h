/*
 * Declares the hyperlink's state holder: plain getters and setters over the URL, text, colours and
 * flags. The setters that change the look go through restyle, so the widget rebuilds its markup on
 * its next paint.
 */
#pragma once

#include "controlimplqt.h"
#include "hyperlinkelementqt.h"
#include "tarnlibtypes.h"

#include <string>

namespace TarnLib {

class HyperLinkElement;

// The hyperlink's state; its widget reads it back through the public control.
class HyperLinkElementImpl : public ControlImplQt<HyperLinkElementQt>
{
public:
    explicit HyperLinkElementImpl(HyperLinkElement *owner);

    void SetURL(const std::wstring &url) { m_url = url; }
    const std::wstring &GetURL() const { return m_url; }
    void SetText(const std::wstring &text);
    const std::wstring &GetText() const { return m_text; }
    void SetbDefaultClickProcess(bool process);
    void SetColors(RGBColor link, RGBColor visited, RGBColor hover);
    RGBColor GetLinkColor() const { return m_linkColor; }
    RGBColor GetVisitedColor() const { return m_visitedColor; }
    RGBColor GetHoverColor() const { return m_hoverColor; }
    void SetVisited(bool visited);
    bool GetVisited() const { return m_visited; }
    // Stored only; the widget reads it on its next show, mouse leave or pending repaint.
    void SetUnderline(bool underline) { m_underline = underline; }
    bool GetUnderline() const { return m_underline; }

private:
    void restyle();

    std::wstring m_text;
    std::wstring m_url;
    RGBColor m_linkColor;
    RGBColor m_visitedColor;
    RGBColor m_hoverColor;
    // A link starts unvisited and underlined.
    bool m_visited = false;
    bool m_underline = true;
};

} // namespace TarnLib
