#pragma once

#include "tarnlibtypes.h"
#include "tarnobject.h"
#include "tarnsignal.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

class BaseImpl;
class ContextMenu;
class Event;
class PromptsPopup;
class SkinManager;

// The public half that every control and the form-built dialog share: identity (form name and
// control-type code), the widget-death signal, the event procedure, parent window and top-level
// dialog, and an optional balloon prompt and context menu. Window operations forward to the
// implementation that GetBaseImpl hands out.
class BaseGUIObject : public TarnObject
{
public:
    using EventProcedureType = std::function<bool(BaseGUIObject *, Event *)>;
    using PreTranslateProcedure = std::function<int(void *)>;

    BaseGUIObject();
    ~BaseGUIObject() override;

    virtual bool Create(QWidget *parent) = 0;
    virtual Size IdealSize();
    virtual Size MinimumIdealSize();
    virtual Size MinimumSize();
    virtual Size MaximumSize();
    virtual void Show(bool show, bool repaint);
    virtual bool IsVisible();
    virtual void Enable(bool enable, bool withChildren);
    virtual bool IsEnabled();
    virtual void MoveWindow(int x, int y, int width, int height, bool repaint);
    virtual void MoveWindowUnscaled(int x, int y, int width, int height, bool repaint);
    virtual void Update();
    virtual void Update(const Region &region);
    virtual void Repaint();
    virtual void Repaint(const Region &region);
    virtual int GetLogicalPixelsX();
    virtual int GetLogicalPixelsY();
    virtual Rect GetWindowRect();
    virtual Rect GetWindowRectUnscaled();
    virtual Rect GetClientRect();
    virtual Point ScreenToClient(Point point);
    virtual Point ClientToScreen(Point point);
    virtual QWidget *GetParentWindow();
    virtual void SetParentWindow(QWidget *parent);
    virtual void SetTopLevelDlg(QWidget *dialog) { m_topLevelDlg = dialog; }
    virtual QWidget *GetTopLevelDlg() { return m_topLevelDlg; }
    virtual std::shared_ptr<BaseImpl> GetBaseImpl() const = 0;
    virtual unsigned int SetTimer(unsigned int id, unsigned int milliseconds);
    virtual void KillTimer(unsigned int id);
    virtual SizePolicy GetSizePolicy() const;
    virtual void SetSizePolicy(const SizePolicy &policy);
    virtual SkinManager &GetSkinManager();
    virtual void SetSkinMode(SkinMode mode, bool repaint);

    int GetFrarmeWidth();
    void SetMinimumSize(const Size &size);
    void SetMaximumSize(const Size &size);
    void SetAcceptDrops(bool accept);
    bool IsAcceptDrops();
    void SetTrackMouseEvent();
    int GetWidthForText(std::wstring &text, FontData *font);

    bool ShowBalloonTipEx(const std::wstring &text, const std::wstring &iconFile, bool unused, bool stay);
    bool ShowBalloonTipEx(const std::wstring &text, const unsigned char *iconData, int length, bool unused,
                          bool stay);
    bool ShowBalloonTipEx(const std::wstring &text, BalloonTipIconType icon, bool unused, bool stay);
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, const std::wstring &iconFile,
                          bool unused, bool stay);
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, const unsigned char *iconData,
                          int length, bool unused, bool stay);
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon,
                          bool unused, bool stay);
    bool HideBalloonTipEx();
    bool IsBalloonTipDisplayed();

    // The implementation's widget; null once it is gone.
    QWidget *GetPlatformHandle() const;
    QWidget *GetPlatformWindow() const;

    const EventProcedureType &EventProcedure() const { return m_eventProcedure; }
    void SetEventProcedure(const EventProcedureType &procedure);
    const PreTranslateProcedure &PreTranslateMessage() const { return m_preTranslate; }
    void SetPreTranslateMessage(const PreTranslateProcedure &procedure);

    std::shared_ptr<PromptsPopup> InsertPromptsPopup(const std::wstring &text, int unused, int showTime,
                                                     bool dismissOnInput);
    void ShowPromptsPopup(const std::shared_ptr<PromptsPopup> &prompt, bool show);

    void InsertContextMenu(const std::shared_ptr<ContextMenu> &menu);
    void RemoveContextMenu();
    std::shared_ptr<ContextMenu> GetContextMenu() const;

    // The object name of the control's widget in its form; empty for controls made in code.
    const std::wstring &GetName() const { return m_name; }
    void SetName(const std::wstring &name) { m_name = name; }

    int GetControlType() const { return m_controlType; }

    // Emitted by a form-built dialog with this control when its widget is destroyed.
    Signal<BaseGUIObject *> WidgetDestroyed;

protected:
    void SetControlType(int type) { m_controlType = type; }

private:
    // The implementation, or TarnUIException "Control is not valid." when there is none.
    std::shared_ptr<BaseImpl> baseImpl() const;

    std::wstring m_name;
    int m_controlType = ControlBaseGUIObject;
    QWidget *m_parentWindow = nullptr;
    EventProcedureType m_eventProcedure;
    PreTranslateProcedure m_preTranslate;
    QWidget *m_topLevelDlg = nullptr;
    std::shared_ptr<PromptsPopup> m_promptsPopup;
    std::shared_ptr<ContextMenu> m_contextMenu;
};

} // namespace TarnLib
