/*
 * Declares the interface that BaseGUIObject reaches through GetBaseImpl to drive a control's
 * widget: visibility, enabling, geometry and coordinate mapping, size limits, timers, repainting,
 * size policy, drop and hover flags, text measuring, balloon tips and the widget pointer itself.
 * It holds no state, and every operation is pure virtual, so a concrete implementation must define
 * all of them.
 */
#pragma once

#include "tarnlibtypes.h"

#include <string>

class QWidget;

namespace TarnLib {

// How a public control reaches its Qt side. The order of the operations is the order of the
// virtual table that every implementation shares.
class BaseImpl
{
public:
    virtual void Show(bool show, bool repaint) = 0;
    virtual bool IsVisible() = 0;
    virtual void Enable(bool enable, bool withChildren) = 0;
    virtual bool IsEnabled() = 0;
    virtual int GetLogicalPixelsX() = 0;
    virtual int GetLogicalPixelsY() = 0;
    // Screen coordinates with inclusive corners; in BaseImplQt, right is left + width - 1.
    virtual Rect GetWindowRect() = 0;
    // The origin is 0,0, with the same inclusive right and bottom edges.
    virtual Rect GetClientRect() = 0;
    virtual Point ScreenToClient(Point point) = 0;
    virtual Point ClientToScreen(Point point) = 0;
    virtual Size IdealSize() = 0;
    virtual Size MinimumIdealSize() = 0;
    virtual Size MinimumSize() = 0;
    virtual Size MaximumSize() = 0;
    virtual void SetMinimumSize(const Size &size) = 0;
    virtual void SetMaximumSize(const Size &size) = 0;
    virtual void MoveWindow(int x, int y, int width, int height, bool repaint) = 0;
    virtual int GetFrameWidth() = 0;
    // The returned id is what KillTimer expects; BaseImplQt ignores the id passed in.
    virtual unsigned int SetTimer(unsigned int id, unsigned int milliseconds) = 0;
    virtual void KillTimer(unsigned int id) = 0;
    virtual void Update() = 0;
    virtual void Update(const Region &region) = 0;
    virtual void Repaint() = 0;
    virtual void Repaint(const Region &region) = 0;
    virtual SizePolicy GetSizePolicy() const = 0;
    virtual void SetSizePolicy(const SizePolicy &policy) = 0;
    // In BaseImplQt, IsAcceptDrop reports the value last stored here rather than querying the
    // widget.
    virtual void SetAcceptDrop(bool accept) = 0;
    virtual bool IsAcceptDrop() = 0;
    virtual void SetTrackMouseEvent() = 0;
    // BaseImplQt's SetTrackMouseEvent sets this to true.
    virtual bool GetMouseLeaveTraction() const = 0;
    virtual void SetMouseLeaveTraction(bool track) = 0;
    virtual int GetWidthForText(std::wstring &text, FontData *font) = 0;
    virtual bool ShowBalloonTipEx(const std::wstring &text, const std::wstring &iconFile, bool unused,
                                  bool stay)
        = 0;
    virtual bool ShowBalloonTipEx(const std::wstring &text, const unsigned char *iconData, int length,
                                  bool unused, bool stay)
        = 0;
    virtual bool ShowBalloonTipEx(const std::wstring &text, BalloonTipIconType icon, bool unused, bool stay)
        = 0;
    virtual bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                  const std::wstring &iconFile, bool unused, bool stay)
        = 0;
    virtual bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                  const unsigned char *iconData, int length, bool unused, bool stay)
        = 0;
    virtual bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                  BalloonTipIconType icon, bool unused, bool stay)
        = 0;
    virtual bool HideBalloonTipEx() = 0;
    virtual bool IsBalloonTipDisplayed() = 0;
    virtual void SetSkinManagerChangeColorFlag() = 0;
    virtual bool ShowTooltip(Point globalPosition) = 0;
    virtual ~BaseImpl() = default;
    // Null once the widget is gone. BaseGUIObject::GetPlatformHandle returns this, and
    // BaseImplQt's validWidget throws on null.
    virtual QWidget *GetPtr() const = 0;
    // BaseImplQt only reparents the existing widget to parent.
    virtual bool Create(QWidget *parent) = 0;
    virtual void SetGuiData(const ZxGUIObjectData &data) = 0;
    virtual ZxGUIObjectData &GuiData() = 0;
};

} // namespace TarnLib
