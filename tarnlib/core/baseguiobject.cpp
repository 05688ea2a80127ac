/*
 * Implements the public half that every control shares. The window, size, timer, drop and balloon
 * operations each fetch the implementation through baseImpl and forward their arguments unchanged,
 * so each of them throws TarnUIException when the subclass's GetBaseImpl yields null. The parent
 * window, the event and pre-translate procedures, the prompt popup and the context menu are stored
 * on the object itself and work without an implementation. Among the widget lookups,
 * GetPlatformHandle returns null instead of throwing.
 */
#include "baseguiobject.h"

#include "baseimpl.h"
#include "promptspopup.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"

namespace TarnLib {

BaseGUIObject::BaseGUIObject()
{
    setPrivate(std::make_unique<TarnObjectImpl>(this));
}

BaseGUIObject::~BaseGUIObject() = default;

std::shared_ptr<BaseImpl> BaseGUIObject::baseImpl() const
{
    // Calls the subclass's GetBaseImpl on every use; nothing is cached here.
    std::shared_ptr<BaseImpl> impl = GetBaseImpl();
    if (!impl)
        throw TarnUIException("", 0, "Control is not valid.");
    return impl;
}

Size BaseGUIObject::IdealSize()
{
    return baseImpl()->IdealSize();
}

Size BaseGUIObject::MinimumIdealSize()
{
    return baseImpl()->MinimumIdealSize();
}

Size BaseGUIObject::MinimumSize()
{
    return baseImpl()->MinimumSize();
}

Size BaseGUIObject::MaximumSize()
{
    return baseImpl()->MaximumSize();
}

void BaseGUIObject::Show(bool show, bool repaint)
{
    baseImpl()->Show(show, repaint);
}

bool BaseGUIObject::IsVisible()
{
    return baseImpl()->IsVisible();
}

void BaseGUIObject::Enable(bool enable, bool withChildren)
{
    baseImpl()->Enable(enable, withChildren);
}

bool BaseGUIObject::IsEnabled()
{
    return baseImpl()->IsEnabled();
}

void BaseGUIObject::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    baseImpl()->MoveWindow(x, y, width, height, repaint);
}

// Passes the same coordinates as MoveWindow; no unscaling happens at this level.
void BaseGUIObject::MoveWindowUnscaled(int x, int y, int width, int height, bool repaint)
{
    baseImpl()->MoveWindow(x, y, width, height, repaint);
}

void BaseGUIObject::Update()
{
    baseImpl()->Update();
}

void BaseGUIObject::Update(const Region &region)
{
    baseImpl()->Update(region);
}

void BaseGUIObject::Repaint()
{
    baseImpl()->Repaint();
}

void BaseGUIObject::Repaint(const Region &region)
{
    baseImpl()->Repaint(region);
}

int BaseGUIObject::GetLogicalPixelsX()
{
    return baseImpl()->GetLogicalPixelsX();
}

int BaseGUIObject::GetLogicalPixelsY()
{
    return baseImpl()->GetLogicalPixelsY();
}

Rect BaseGUIObject::GetWindowRect()
{
    return baseImpl()->GetWindowRect();
}

// Returns the same rectangle as GetWindowRect.
Rect BaseGUIObject::GetWindowRectUnscaled()
{
    return baseImpl()->GetWindowRect();
}

Rect BaseGUIObject::GetClientRect()
{
    return baseImpl()->GetClientRect();
}

Point BaseGUIObject::ScreenToClient(Point point)
{
    return baseImpl()->ScreenToClient(point);
}

Point BaseGUIObject::ClientToScreen(Point point)
{
    return baseImpl()->ClientToScreen(point);
}

QWidget *BaseGUIObject::GetParentWindow()
{
    return m_parentWindow;
}

// Only records the pointer. The controls' Create calls this before building their widget, and
// reparenting is left to the implementation's Create.
void BaseGUIObject::SetParentWindow(QWidget *parent)
{
    m_parentWindow = parent;
}

// The implementation may pick its own id, so pass the returned value to KillTimer, not id.
unsigned int BaseGUIObject::SetTimer(unsigned int id, unsigned int milliseconds)
{
    return baseImpl()->SetTimer(id, milliseconds);
}

void BaseGUIObject::KillTimer(unsigned int id)
{
    baseImpl()->KillTimer(id);
}

SizePolicy BaseGUIObject::GetSizePolicy() const
{
    return baseImpl()->GetSizePolicy();
}

void BaseGUIObject::SetSizePolicy(const SizePolicy &policy)
{
    baseImpl()->SetSizePolicy(policy);
}

SkinManager &BaseGUIObject::GetSkinManager()
{
    return GetGlobalSkinManager();
}

// Does nothing; the skin mode is not stored.
void BaseGUIObject::SetSkinMode(SkinMode, bool)
{ }

int BaseGUIObject::GetFrarmeWidth()
{
    return baseImpl()->GetFrameWidth();
}

void BaseGUIObject::SetMinimumSize(const Size &size)
{
    baseImpl()->SetMinimumSize(size);
}

void BaseGUIObject::SetMaximumSize(const Size &size)
{
    baseImpl()->SetMaximumSize(size);
}

// baseImpl still throws when there is no implementation, even though the implementation's own
// setter ignores a missing widget.
void BaseGUIObject::SetAcceptDrops(bool accept)
{
    baseImpl()->SetAcceptDrop(accept);
}

bool BaseGUIObject::IsAcceptDrops()
{
    return baseImpl()->IsAcceptDrop();
}

void BaseGUIObject::SetTrackMouseEvent()
{
    baseImpl()->SetTrackMouseEvent();
}

// A null font measures with the widget's own font in the implementation.
int BaseGUIObject::GetWidthForText(std::wstring &text, FontData *font)
{
    return baseImpl()->GetWidthForText(text, font);
}

// With stay set, the prompt remains until HideBalloonTipEx; otherwise the implementation gives it
// a fixed show time.
bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &text, const std::wstring &iconFile, bool unused,
                                     bool stay)
{
    return baseImpl()->ShowBalloonTipEx(text, iconFile, unused, stay);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &text, const unsigned char *iconData, int length,
                                     bool unused, bool stay)
{
    return baseImpl()->ShowBalloonTipEx(text, iconData, length, unused, stay);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &text, BalloonTipIconType icon, bool unused,
                                     bool stay)
{
    return baseImpl()->ShowBalloonTipEx(text, icon, unused, stay);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                     const std::wstring &iconFile, bool unused, bool stay)
{
    return baseImpl()->ShowBalloonTipEx(title, text, iconFile, unused, stay);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                     const unsigned char *iconData, int length, bool unused, bool stay)
{
    return baseImpl()->ShowBalloonTipEx(title, text, iconData, length, unused, stay);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                     BalloonTipIconType icon, bool unused, bool stay)
{
    return baseImpl()->ShowBalloonTipEx(title, text, icon, unused, stay);
}

bool BaseGUIObject::HideBalloonTipEx()
{
    return baseImpl()->HideBalloonTipEx();
}

bool BaseGUIObject::IsBalloonTipDisplayed()
{
    return baseImpl()->IsBalloonTipDisplayed();
}

QWidget *BaseGUIObject::GetPlatformHandle() const
{
    // Uses GetBaseImpl directly rather than baseImpl, so a missing implementation yields null
    // instead of an exception.
    const std::shared_ptr<BaseImpl> impl = GetBaseImpl();
    return impl ? impl->GetPtr() : nullptr;
}

QWidget *BaseGUIObject::GetPlatformWindow() const
{
    return GetPlatformHandle();
}

void BaseGUIObject::SetEventProcedure(const EventProcedureType &procedure)
{
    // Copying before the swap means that a throwing copy leaves the stored procedure as it was,
    // and passing EventProcedure() itself still works.
    EventProcedureType copy(procedure);
    m_eventProcedure.swap(copy);
}

void BaseGUIObject::SetPreTranslateMessage(const PreTranslateProcedure &procedure)
{
    PreTranslateProcedure copy(procedure);
    m_preTranslate.swap(copy);
}

std::shared_ptr<PromptsPopup> BaseGUIObject::InsertPromptsPopup(const std::wstring &text, int unused,
                                                                int showTime, bool dismissOnInput)
{
    // Replaces any earlier popup. This object's reference keeps the new one alive until the next
    // insert or until the object goes, whatever the caller does with the returned pointer.
    m_promptsPopup = std::make_shared<PromptsPopup>();
    // Anchored to GetPlatformHandle, which is null when there is no implementation.
    m_promptsPopup->Create(GetPlatformHandle(), text, unused, showTime, dismissOnInput);
    return m_promptsPopup;
}

void BaseGUIObject::ShowPromptsPopup(const std::shared_ptr<PromptsPopup> &prompt, bool show)
{
    // A null prompt is ignored.
    if (prompt)
        prompt->Show(show, -1, -1);
}

void BaseGUIObject::InsertContextMenu(const std::shared_ptr<ContextMenu> &menu)
{
    // Shares ownership with the caller and replaces any earlier menu; RemoveContextMenu only drops
    // this reference.
    m_contextMenu = menu;
}

void BaseGUIObject::RemoveContextMenu()
{
    m_contextMenu.reset();
}

std::shared_ptr<ContextMenu> BaseGUIObject::GetContextMenu() const
{
    return m_contextMenu;
}

} // namespace TarnLib
