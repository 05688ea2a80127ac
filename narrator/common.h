#pragma once

#include "hostprotocol.h"

#include <QKeySequence>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace TarnLib {
class BaseGUIObject;
class Button;
class Dialog;
class Label;
} // namespace TarnLib

// The plug-in's utilities: its information record for the host, texts, files and paths, display
// values, tooltips and button colours.
namespace Common {

// Hands the host the plug-in's display name with the description and copyright of its string file.
void SetTarnPluginInfo(PIHandshakeData_V0100 *handshake, ZS_PluginInfo *info, const QString &module,
                       const wchar_t *displayName);

// Reads description and copyright from the "Version" element of the module's string file for the
// host's language. False when the file does not exist; only texts found and not empty are taken.
bool GetTarnXmlInfo(const QString &module, QString &description, QString &copyright);

// Host strings and texts. The Create functions hand out handles that the caller releases.
std::string ToString(const std::wstring &text);
std::wstring ToWString(const std::string &text);
std::wstring FromLocalString(const std::string &text);
std::wstring WideStringFormat(const std::wstring &format, const std::wstring &argument);
_t_ZS_WideString *CreateZSWideString(const std::wstring &text);
_t_ZS_ByteString *CreateZSByteString(const std::string &text);
_t_ZS_WideStringArray *CreateZSWideStringArray();
_t_ZS_WordArray *CreateZSWordArray();
std::wstring ZSWideStringToWstring(_t_ZS_WideString *string);
std::wstring GetAppTitle();
std::wstring DecodeURLDomain();

// The translated text of a string id, empty when there is none.
std::wstring GetRCString(const std::wstring &module, const std::wstring &id);

// Texts.
void SplitString(const wchar_t *text, std::vector<std::wstring> &pieces, const wchar_t *separator);
bool WStrendsWith(const std::wstring &text, const std::wstring &ending);
std::wstring Midstr(const std::wstring &text, int start, int count);
std::wstring wstr_left(const std::wstring &text, int count);
std::wstring wstr_right(const std::wstring &text, int count);
std::wstring wstr_TrimLeft(const wchar_t *text, wchar_t character);
std::wstring wstr_TrimRight(const wchar_t *text, wchar_t character);
std::wstring wstr_replace(const std::wstring &text, const std::wstring &searched, const std::wstring &replacement);
bool EqualNoCase(const std::string &first, const std::string &second);
bool EqualNoCase(const std::wstring &first, const std::wstring &second);
int StrtoInt(const std::wstring &text);
std::wstring ToWsString(const wchar_t *characters, size_t count);
std::string str_format(const char *format, ...);
std::wstring wstr_format(const wchar_t *format, ...);
int strncpy_s(char *destination, size_t destinationSize, const char *source, size_t sourceLength);
int wcscpy_s(wchar_t *destination, size_t destinationSize, const wchar_t *source, size_t sourceLength);

// Files, folders and paths.
bool PathFileExists(const std::wstring &path);
bool PathIsDirectory(const std::wstring &path);
bool CreateDirectory(const std::wstring &path);
bool DeleteFile(const std::wstring &path);
bool CopyFile(const std::wstring &source, const std::wstring &target, bool failIfExists);
bool CopyFile(const QString &source, const QString &target, bool failIfExists);
bool SafeCopyFile(const std::wstring &source, const std::wstring &target, bool failIfExists);
void Getwsplitpaths(const std::wstring &path, std::wstring &folder, std::wstring &name, std::wstring &extension);
std::wstring GetTempPath();
std::wstring GetTempFileName(const std::wstring &folder, const std::wstring &prefix, unsigned number);
std::wstring GetLongPathName(const std::wstring &path);
_t_ZS_FileStream *GetFilestream(const std::wstring &path);
void SetFileAttributes(const std::wstring &path, unsigned attributes);
bool CheckSpace(int64_t size);
double GetAvailMem();
int freeLibrary(void *library);

// System, windows and display.
double GetCurScreenDevicePixelRatio();
double GetCurrentDPIValue();
void InflateFromDeviceRatio(QRect &rect);
void DeflateFromDeviceRatio(QRect &rect);
void GetDeviceCapsXY(int &x, int &y);
bool IsWindow(QWidget *widget);
QWidget *GetWndFromHandler(QWidget *widget);
QWidget *GetHandlerFromWnd(QWidget *widget);
// Fits the dialog's widget to its contents; its minimum width becomes width, or its former width for 0.
void DoAdjustSizeMac(TarnLib::Dialog *dialog, int width);
bool IsDarkMode();
void GetUserName(std::wstring &name);
QString GetClipboardText(QWidget *widget);

// Pictures: host icons rendered into controls.
void LoadPictureFromPdf(const std::shared_ptr<TarnLib::Label> &label, const std::wstring &iconName);
void LoadPictureFromPdf(const std::shared_ptr<TarnLib::BaseGUIObject> &control, const std::wstring &iconName,
                        int width, int height, uint32_t colour);
void BrushFillRect(_t_ZPD_WinBitmapDevice *device, int width, int height);

// Tooltips.
// The rich text of a tooltip with a title: %1 the title, %2 the text.
extern const char kTitledToolTip[];
QString ConstructToolTip(const QString &title, const QString &text, const QKeySequence &keys);

// Button colours (ARGB) by role 0 to 10, for the normal or the accent style.
using ColorType = int;
uint32_t GetButtonColor(ColorType role, bool accent);
uint32_t GetSkinButtonColor(ColorType role, bool accent);
void InitButtonColor(const std::shared_ptr<TarnLib::Button> &button, int cornerRadius, bool accent);
void SetBouttonBkColor(const std::shared_ptr<TarnLib::Button> &button, bool accent);
void SetBouttonBorderColor(const std::shared_ptr<TarnLib::Button> &button, bool accent);
void SetButtonColor(const std::shared_ptr<TarnLib::Button> &button, bool accent);

} // namespace Common
