#pragma once

#include "tarnlibtypes.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// A balloon that points at a control and shows a short message, optionally with a bold
// title and a 16-pixel icon. Not a control of the object model: its users create it
// directly and reuse it for every prompt of one control.
class PromptsPopup
{
public:
    class impl;

    PromptsPopup();
    virtual ~PromptsPopup();

    PromptsPopup(const PromptsPopup &) = delete;
    PromptsPopup &operator=(const PromptsPopup &) = delete;

    // Ties the prompt to control and its window and keeps the text. A showTimeMs of -1
    // means 50000. With dismissOnInput, typing in or leaving the control hides the prompt.
    // Returns false, doing nothing, for a null control.
    virtual bool Create(QWidget *control, const std::wstring &text, int unused, int showTimeMs,
                        bool dismissOnInput);
    // Shows the prompt at the global point (x, y), or at the control's top-left corner when
    // x or y is negative; show false takes it down.
    virtual void Show(bool show, int x, int y);
    virtual void SetTitleIcon(BalloonTipIconType icon);
    virtual void SetTitleIcon(const std::wstring &path);
    virtual void SetTitleIcon(const unsigned char *data, int length);
    // An empty title keeps the one set before.
    virtual void SetTitle(const std::wstring &title);

    bool IsDisplayed() const;

private:
    std::unique_ptr<impl> m_impl;
};

} // namespace TarnLib
