#pragma once

#include "baseimpl.h"

#include <QRect>

#include <memory>
#include <vector>

namespace TarnLib {

class PromptsPopup;

// The Qt realisation of BaseImpl and the base of every control implementation. Each concrete
// implementation creates its widget, keeps it in a QPointer and answers GetPtr with it; every
// window operation here works on that widget and, once it is gone, most of them throw
// TarnUIException "Control is not valid.".
class BaseImplQt : public BaseImpl
{
public:
    BaseImplQt() = default;

    void Show(bool show, bool repaint) override;
    bool IsVisible() override;
    void Enable(bool enable, bool withChildren) override;
    bool IsEnabled() override;
    int GetLogicalPixelsX() override;
    int GetLogicalPixelsY() override;
    Rect GetWindowRect() override;
    Rect GetClientRect() override;
    Point ScreenToClient(Point point) override;
    Point ClientToScreen(Point point) override;
    Size IdealSize() override;
    Size MinimumIdealSize() override;
    Size MinimumSize() override;
    Size MaximumSize() override;
    void SetMinimumSize(const Size &size) override;
    void SetMaximumSize(const Size &size) override;
    void MoveWindow(int x, int y, int width, int height, bool repaint) override;
    int GetFrameWidth() override;
    unsigned int SetTimer(unsigned int id, unsigned int milliseconds) override;
    void KillTimer(unsigned int id) override;
    void Update() override;
    void Update(const Region &region) override;
    void Repaint() override;
    void Repaint(const Region &region) override;
    SizePolicy GetSizePolicy() const override;
    void SetSizePolicy(const SizePolicy &policy) override;
    void SetAcceptDrop(bool accept) override;
    bool IsAcceptDrop() override;
    void SetTrackMouseEvent() override;
    bool GetMouseLeaveTraction() const override;
    void SetMouseLeaveTraction(bool track) override;
    int GetWidthForText(std::wstring &text, FontData *font) override;
    bool ShowBalloonTipEx(const std::wstring &text, const std::wstring &iconFile, bool unused,
                          bool stay) override;
    bool ShowBalloonTipEx(const std::wstring &text, const unsigned char *iconData, int length, bool unused,
                          bool stay) override;
    bool ShowBalloonTipEx(const std::wstring &text, BalloonTipIconType icon, bool unused, bool stay) override;
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, const std::wstring &iconFile,
                          bool unused, bool stay) override;
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, const unsigned char *iconData,
                          int length, bool unused, bool stay) override;
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon,
                          bool unused, bool stay) override;
    bool HideBalloonTipEx() override;
    bool IsBalloonTipDisplayed() override;
    void SetSkinManagerChangeColorFlag() override;
    bool ShowTooltip(Point globalPosition) override;
    ~BaseImplQt() override;
    QWidget *GetPtr() const override = 0;
    bool Create(QWidget *parent) override;
    void SetGuiData(const ZxGUIObjectData &data) override;
    ZxGUIObjectData &GuiData() override;

    // Enables or disables w and every widget below it.
    static void setEnable(QWidget *w, bool enable);

    // Raised by a control while it changes its own widget's text; the event translation then
    // ignores input-method events of the widget.
    bool IsInternalChange() const { return m_internalChange; }
    void SetInternalChange(bool change) { m_internalChange = change; }

    // Tooltips by area, in widget coordinates; the first entry whose area holds the mouse shows.
    std::vector<ToolTip> &ToolTips() { return m_toolTips; }
    const std::vector<ToolTip> &ToolTips() const { return m_toolTips; }

protected:
    // The widget, or TarnUIException "Control is not valid." when it is gone.
    QWidget *validWidget() const;

private:
    std::shared_ptr<PromptsPopup> balloonPrompt();
    bool placeBalloonPrompt(const std::wstring &text, bool stay, bool dismissOnInput);

    bool m_internalChange = false;
    std::vector<ToolTip> m_toolTips;
    ZxGUIObjectData m_guiData;
    QRect m_savedGeometry;
    bool m_trackMouseLeave = false;
    bool m_acceptDrops = false;
    std::shared_ptr<PromptsPopup> m_balloonPrompt;
};

} // namespace TarnLib
