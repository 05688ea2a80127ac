#pragma once

#include "tarnlibtypes.h"

#include <string>
#include <utility>
#include <vector>

namespace TarnLib {

// A library event handed to a control's event procedure. Types are Qt's event type numbers
// where Qt has the event, plus the library's own 1001 and 1002.
class Event
{
public:
    enum Type : int {
        Timer = 1,
        MouseButtonPress = 2,
        MouseButtonRelease = 3,
        MouseButtonDblClick = 4,
        MouseMove = 5,
        KeyPress = 6,
        KeyRelease = 7,
        FocusIn = 8,
        FocusOut = 9,
        Leave = 11,
        Paint = 12,
        Resize = 14,
        Show = 17,
        Hide = 18,
        WindowActivate = 24,
        WindowDeactivate = 25,
        Wheel = 31,
        ApplicationPaletteChange = 38,
        ShortcutOverride = 51,
        Drop = 63,
        ContextMenu = 82,
        HoverEnter = 127,
        DpiChange = 1001,
        Moving = 1002
    };

    // The library's key codes. Letters run from KeyA to KeyZ, digits from Key0 to Key9 and
    // function keys from KeyF1 to KeyF24, each in order.
    enum Key : int {
        KeyNone = 0,
        KeyBackspace = 1,
        KeyTab = 2,
        KeyClear = 3,
        KeyReturn = 4,
        KeyShift = 5,
        KeyControl = 6,
        KeyAlt = 7,
        KeyPause = 8,
        KeyCapsLock = 9,
        KeyKanaLock = 10,
        KeyKanji = 15,
        KeyEscape = 17,
        KeyModeSwitch = 21,
        KeySpace = 22,
        KeyPageUp = 23,
        KeyPageDown = 24,
        KeyEnd = 25,
        KeyHome = 26,
        KeyLeft = 27,
        KeyUp = 28,
        KeyRight = 29,
        KeyDown = 30,
        KeySelect = 31,
        KeyPrinter = 32,
        KeyExecute = 33,
        KeyPrint = 34,
        KeyInsert = 35,
        KeyDelete = 36,
        KeyHelp = 37,
        KeyA = 48,
        KeyZ = 73,
        KeyMeta = 74,
        KeyMenu = 75,
        KeySleep = 76,
        Key0 = 77,
        Key9 = 86,
        KeyAsterisk = 87,
        KeyPlus = 88,
        KeyMinus = 90,
        KeyDecimal = 91,
        KeySlash = 92,
        KeyF1 = 93,
        KeyF10 = 102,
        KeyF24 = 116,
        KeyNumLock = 117,
        KeyScrollLock = 118,
        KeyMassyo = 119,
        KeyTouroku = 120,
        KeyBack = 127,
        KeyForward = 128,
        KeyRefresh = 129,
        KeyStop = 130,
        KeySearch = 131,
        KeyFavorites = 132,
        KeyHomePage = 133,
        KeyVolumeMute = 134,
        KeyVolumeDown = 135,
        KeyVolumeUp = 136,
        KeyMediaNext = 137,
        KeyMediaPrevious = 138,
        KeyMediaStop = 139,
        KeyMediaPlay = 140,
        KeyLaunchMail = 141,
        KeyLaunchMedia = 142,
        KeyLaunch0 = 143,
        KeyLaunch1 = 144,
        KeyComma = 147,
        KeyPeriod = 149
    };

    // Qt's modifier bits for the three keys the library passes on.
    enum Modifier : unsigned int {
        NoModifier = 0,
        ShiftModifier = 0x02000000,
        ControlModifier = 0x04000000,
        AltModifier = 0x08000000
    };

    explicit Event(Type type)
        : m_type(type)
    { }

    Type GetType() const { return m_type; }

private:
    Type m_type;
};

class PaintEvent : public Event
{
public:
    PaintEvent()
        : Event(Paint)
    { }
};

class ShowEvent : public Event
{
public:
    ShowEvent()
        : Event(Show)
    { }
};

class HideEvent : public Event
{
public:
    HideEvent()
        : Event(Hide)
    { }
};

class MovingEvent : public Event
{
public:
    MovingEvent()
        : Event(Moving)
    { }
};

class ResizeEvent : public Event
{
public:
    ResizeEvent(const Size &oldSize, const Size &newSize)
        : Event(Resize)
        , m_oldSize(oldSize)
        , m_newSize(newSize)
    { }

    const Size &GetOldSize() const { return m_oldSize; }
    const Size &GetNewSize() const { return m_newSize; }

private:
    Size m_oldSize;
    Size m_newSize;
};

class FocusEvent : public Event
{
public:
    explicit FocusEvent(Type type)
        : Event(type)
    { }
};

class MouseEvent : public Event
{
public:
    MouseEvent(Type type, const Point &position, unsigned int buttons, unsigned int modifiers)
        : Event(type)
        , m_position(position)
        , m_buttons(buttons)
        , m_modifiers(modifiers)
    { }

    const Point &GetPosition() const { return m_position; }
    // Qt::MouseButtons bits.
    unsigned int GetButtons() const { return m_buttons; }
    // Qt::KeyboardModifiers bits.
    unsigned int GetModifiers() const { return m_modifiers; }

private:
    Point m_position;
    unsigned int m_buttons;
    unsigned int m_modifiers;
};

class TimerEvent : public Event
{
public:
    explicit TimerEvent(int id)
        : Event(Timer)
        , m_id(id)
    { }

    int GetTimerId() const { return m_id; }

private:
    int m_id;
};

class MouseWheelEvent : public Event
{
public:
    MouseWheelEvent(short delta, Point position, unsigned int buttons, unsigned int modifiers)
        : Event(Wheel)
        , m_delta(delta)
        , m_position(position)
        , m_buttons(buttons)
        , m_modifiers(modifiers)
    { }

    short GetDelta() const { return m_delta; }
    // Global position.
    const Point &GetPosition() const { return m_position; }
    unsigned int GetButtons() const { return m_buttons; }
    unsigned int GetModifiers() const { return m_modifiers; }

private:
    short m_delta;
    Point m_position;
    unsigned int m_buttons;
    unsigned int m_modifiers;
};

class MouseLeaveEvent : public Event
{
public:
    MouseLeaveEvent()
        : Event(Leave)
    { }
};

class KeyEvent : public Event
{
public:
    // Type is KeyPress, KeyRelease or ShortcutOverride.
    KeyEvent(Type type, Key key, Modifier modifiers, const std::wstring &text, int nativeKey);

    Key GetKey() const { return m_key; }
    Modifier GetModifiers() const { return m_modifiers; }
    int GetNativeKey() const { return m_nativeKey; }
    const std::wstring &GetText() const { return m_text; }

    // The text this event's key gives: none for a special key, U+0008 for backspace.
    std::wstring CorrectedText(const std::wstring &text) const;
    // Keys that move, edit or command rather than type.
    bool IsSpecialKey() const;

private:
    Key m_key;
    Modifier m_modifiers;
    int m_nativeKey;
    std::wstring m_text;
};

class WindowActivateEvent : public Event
{
public:
    WindowActivateEvent()
        : Event(WindowActivate)
    { }
};

class WindowDeactivateEvent : public Event
{
public:
    WindowDeactivateEvent()
        : Event(WindowDeactivate)
    { }
};

class DpiChangeEvent : public Event
{
public:
    explicit DpiChangeEvent(int dpi)
        : Event(DpiChange)
        , m_dpi(dpi)
    { }

    int GetDpi() const { return m_dpi; }

private:
    int m_dpi;
};

class ContextMenuEvent : public Event
{
public:
    ContextMenuEvent()
        : Event(ContextMenu)
    { }
};

class ApplicationPaletteChangeEvent : public Event
{
public:
    ApplicationPaletteChangeEvent()
        : Event(ApplicationPaletteChange)
    { }
};

// Files dropped on a control: the drop position in the widget and the files' paths.
class DropFilesEvent : public Event
{
public:
    DropFilesEvent(const Point &position, std::vector<std::wstring> paths)
        : Event(Drop)
        , m_position(position)
        , m_paths(std::move(paths))
    { }

    const Point &GetPosition() const { return m_position; }
    const std::vector<std::wstring> &GetPaths() const { return m_paths; }

private:
    Point m_position;
    std::vector<std::wstring> m_paths;
};

// The library key code of a Qt key code; 0 for keys the library does not know.
int SysKeyToTarnKey(int qtKey);

// Diagnostics of the event translation, to Qt's debug output.
void WriteToLog(std::wstring text);

} // namespace TarnLib
