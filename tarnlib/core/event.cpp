/*
 * Turns Qt key codes into the library's key codes and decides what text a key event carries.
 * SysKeyToTarnKey maps letters, digits and function keys by offset within their runs, comma and
 * period by the keyboard locale's decimal point, and every other key by a linear search of a
 * table. KeyEvent's constructor runs CorrectedText, which relies on IsSpecialKey, so special keys
 * carry no text and backspace carries U+0008. WriteToLog sends text to Qt's debug output.
 */
#include "event.h"

#include <QDebug>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <iterator>

namespace TarnLib {

namespace {

struct KeyMapping
{
    int qtKey;
    Event::Key key;
};

// Both Qt's Return and keypad Enter map to KeyReturn; a key found neither here nor in the ranges
// of SysKeyToTarnKey becomes KeyNone.
const KeyMapping namedKeys[] = {
    {Qt::Key_Backspace, Event::KeyBackspace},
    {Qt::Key_Tab, Event::KeyTab},
    {Qt::Key_Clear, Event::KeyClear},
    {Qt::Key_Return, Event::KeyReturn},
    {Qt::Key_Enter, Event::KeyReturn},
    {Qt::Key_Shift, Event::KeyShift},
    {Qt::Key_Control, Event::KeyControl},
    {Qt::Key_Alt, Event::KeyAlt},
    {Qt::Key_Pause, Event::KeyPause},
    {Qt::Key_CapsLock, Event::KeyCapsLock},
    {Qt::Key_Kana_Lock, Event::KeyKanaLock},
    {Qt::Key_Kanji, Event::KeyKanji},
    {Qt::Key_Escape, Event::KeyEscape},
    {Qt::Key_Mode_switch, Event::KeyModeSwitch},
    {Qt::Key_Space, Event::KeySpace},
    {Qt::Key_PageUp, Event::KeyPageUp},
    {Qt::Key_PageDown, Event::KeyPageDown},
    {Qt::Key_End, Event::KeyEnd},
    {Qt::Key_Home, Event::KeyHome},
    {Qt::Key_Left, Event::KeyLeft},
    {Qt::Key_Up, Event::KeyUp},
    {Qt::Key_Right, Event::KeyRight},
    {Qt::Key_Down, Event::KeyDown},
    {Qt::Key_Select, Event::KeySelect},
    {Qt::Key_Printer, Event::KeyPrinter},
    {Qt::Key_Execute, Event::KeyExecute},
    {Qt::Key_Print, Event::KeyPrint},
    {Qt::Key_Insert, Event::KeyInsert},
    {Qt::Key_Delete, Event::KeyDelete},
    {Qt::Key_Help, Event::KeyHelp},
    {Qt::Key_Meta, Event::KeyMeta},
    {Qt::Key_Menu, Event::KeyMenu},
    {Qt::Key_Sleep, Event::KeySleep},
    {Qt::Key_Asterisk, Event::KeyAsterisk},
    {Qt::Key_Plus, Event::KeyPlus},
    {Qt::Key_Minus, Event::KeyMinus},
    {Qt::Key_Slash, Event::KeySlash},
    {Qt::Key_NumLock, Event::KeyNumLock},
    {Qt::Key_ScrollLock, Event::KeyScrollLock},
    {Qt::Key_Massyo, Event::KeyMassyo},
    {Qt::Key_Touroku, Event::KeyTouroku},
    {Qt::Key_Back, Event::KeyBack},
    {Qt::Key_Forward, Event::KeyForward},
    {Qt::Key_Refresh, Event::KeyRefresh},
    {Qt::Key_Stop, Event::KeyStop},
    {Qt::Key_Search, Event::KeySearch},
    {Qt::Key_Favorites, Event::KeyFavorites},
    {Qt::Key_HomePage, Event::KeyHomePage},
    {Qt::Key_VolumeMute, Event::KeyVolumeMute},
    {Qt::Key_VolumeDown, Event::KeyVolumeDown},
    {Qt::Key_VolumeUp, Event::KeyVolumeUp},
    {Qt::Key_MediaNext, Event::KeyMediaNext},
    {Qt::Key_MediaPrevious, Event::KeyMediaPrevious},
    {Qt::Key_MediaStop, Event::KeyMediaStop},
    {Qt::Key_MediaPlay, Event::KeyMediaPlay},
    {Qt::Key_LaunchMail, Event::KeyLaunchMail},
    {Qt::Key_LaunchMedia, Event::KeyLaunchMedia},
    {Qt::Key_Launch0, Event::KeyLaunch0},
    {Qt::Key_Launch1, Event::KeyLaunch1},
};

bool inRange(int value, int first, int last)
{
    // Inclusive at both ends.
    return value >= first && value <= last;
}

// The decimal point of the keyboard's locale, 0 when it is no 8-bit character.
char inputDecimalPoint()
{
    const QChar point = QGuiApplication::inputMethod()->locale().decimalPoint();
    // A decimal point above U+00FF gives 0, which matches neither comma nor period.
    return point.unicode() > 0xff ? '\0' : static_cast<char>(point.unicode());
}

// Comma and period give the decimal key when they are the keyboard's decimal point.
int separatorKey(int qtKey, Event::Key ownKey)
{
    // With ',' as the decimal point, Qt::Key_Comma gives KeyDecimal (91) while Qt::Key_Period
    // keeps KeyPeriod (149).
    if (static_cast<char>(qtKey) == inputDecimalPoint())
        return Event::KeyDecimal;
    return ownKey;
}

} // namespace

KeyEvent::KeyEvent(Type type, Key key, Modifier modifiers, const std::wstring &text, int nativeKey)
    : Event(type)
    , m_key(key)
    , m_modifiers(modifiers)
    , m_nativeKey(nativeKey)
{
    // Set in the body, after m_key is initialized, because CorrectedText reads m_key through
    // IsSpecialKey.
    m_text = CorrectedText(text);
}

std::wstring KeyEvent::CorrectedText(const std::wstring &text) const
{
    // Checked first, so a special key drops any text it was given.
    if (IsSpecialKey())
        return {};
    if (m_key == KeyBackspace)
        return std::wstring(1, L'\x0008');
    return text;
}

bool KeyEvent::IsSpecialKey() const
{
    // 125 and 126 name no key of their own but count as special.
    switch (static_cast<int>(m_key)) {
    case KeyTab:
    case KeyReturn:
    case KeyShift:
    case KeyControl:
    case KeyCapsLock:
    case KeyEscape:
    case 125:
    case 126:
        return true;
    default:
        break;
    }
    // 23 to 30 covers the page keys, End, Home and arrows; 34 to 36 print, insert and delete; F1
    // to F9, F11 to F24, NumLock and ScrollLock count, while F10 (102) falls in neither F range.
    return inRange(m_key, KeyPageUp, KeyDown) || inRange(m_key, KeyPrint, KeyDelete)
        || inRange(m_key, KeyF1, KeyF10 - 1) || inRange(m_key, KeyF10 + 1, KeyScrollLock);
}

int SysKeyToTarnKey(int qtKey)
{
    // Offsets keep order: Qt::Key_C gives 48 + 2 = 50, Qt::Key_5 gives 77 + 5 = 82 and Qt::Key_F3
    // gives 93 + 2 = 95.
    if (inRange(qtKey, Qt::Key_A, Qt::Key_Z))
        return Event::KeyA + (qtKey - Qt::Key_A);
    if (inRange(qtKey, Qt::Key_0, Qt::Key_9))
        return Event::Key0 + (qtKey - Qt::Key_0);
    if (inRange(qtKey, Qt::Key_F1, Qt::Key_F24))
        return Event::KeyF1 + (qtKey - Qt::Key_F1);
    // Comma and period are handled before the table search, which has no entries for them.
    if (qtKey == Qt::Key_Comma)
        return separatorKey(qtKey, Event::KeyComma);
    if (qtKey == Qt::Key_Period)
        return separatorKey(qtKey, Event::KeyPeriod);
    const auto found = std::find_if(std::begin(namedKeys), std::end(namedKeys),
                                    [qtKey](const KeyMapping &mapping) { return mapping.qtKey == qtKey; });
    return found == std::end(namedKeys) ? Event::KeyNone : found->key;
}

void WriteToLog(std::wstring text)
{
    // noquote prints the text as is, without the quotes and escapes qDebug otherwise adds to
    // strings.
    qDebug().noquote() << QString::fromStdWString(text);
}

} // namespace TarnLib
