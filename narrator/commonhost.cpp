// Common: host strings and texts, host files and bitmap devices, skin colours.

#include "common.h"

#include "hostbytestring.h"
#include "hostwidestring.h"

#include <QFile>
#include <QPainter>

namespace {

// Base64 of the domain suffix that DecodeURLDomain gives.
const wchar_t kEncodedDomain[] = L"Lmlv";

// Skin entry names for one button role, in the normal and the accent style.
struct SkinNames
{
    const wchar_t *normal;
    const wchar_t *accent;
};

// Indexed by role 0 to 10 in GetSkinButtonColor, one entry each.
constexpr SkinNames kSkinNames[] = {
    {L"Button_BG", L"Accent_color"},
    {L"Button_BG", L"Hover_accent_color"},
    {L"Button_BG", L"Disable_accent_color"},
    {L"Button_border", L"Accent_color"},
    {L"Hover_button_border", L"Hover_accent_color"},
    {L"Disable_button_border", L"Disable_accent_color"},
    {L"Accent_color", L"Accent_color"},
    {L"Disable_accent_color", L"Disable_accent_color"},
    {L"Button_text", L"Accent_button_text"},
    {L"Accent_button_text", L"Accent_button_text"},
    {L"Disable_button_text", L"Accent_button_text"},
};

} // namespace

namespace Common {

std::string ToString(const std::wstring &text)
{
    // Builds a temporary host string with an explicit length, converts it to UTF-8 and frees it;
    // the result is copied by length, so embedded nulls survive.
    _t_ZS_WideString *wide = hostFunction<35, 2>()(text.c_str(), static_cast<int>(text.size()));
    HostByteString utf8;
    hostFunction<35, 40>()(wide, utf8.handle());
    hostFunction<35, 3>()(wide);
    return std::string(utf8.characters(), static_cast<size_t>(utf8.length()));
}

std::wstring ToWString(const std::string &text)
{
    _t_ZS_ByteString *bytes = hostFunction<34, 2>()(text.c_str(), static_cast<int>(text.size()));
    HostWideString wide;
    hostFunction<34, 43>()(bytes, wide.handle());
    // The temporary host byte string is freed once it has been converted.
    hostFunction<34, 6>()(bytes);
    return wide.characters();
}

std::wstring FromLocalString(const std::string &text)
{
    HostWideString wide;
    hostFunction<35, 44>()(text.c_str(), static_cast<int>(text.size()), wide.handle());
    return wide.characters();
}

std::wstring WideStringFormat(const std::wstring &format, const std::wstring &argument)
{
    HostWideString wide;
    hostFunction<35, 19>()(wide.handle(), format.c_str(), argument.c_str());
    return wide.characters();
}

_t_ZS_WideString *CreateZSWideString(const std::wstring &text)
{
    // Empty text uses the host's empty-string constructor; other text is passed with a length of
    // -1 rather than its size.
    return text.empty() ? hostFunction<35, 0>()() : hostFunction<35, 2>()(text.c_str(), -1);
}

_t_ZS_ByteString *CreateZSByteString(const std::string &text)
{
    return text.empty() ? hostFunction<34, 0>()() : hostFunction<34, 2>()(text.c_str(), -1);
}

_t_ZS_WideStringArray *CreateZSWideStringArray()
{
    return hostFunction<9, 0>()();
}

_t_ZS_WordArray *CreateZSWordArray()
{
    return hostFunction<6, 0>()();
}

std::wstring ZSWideStringToWstring(_t_ZS_WideString *string)
{
    // Returns an empty string for null, or when the host's check on the string returns true.
    if (!string || hostFunction<35, 5>()(string))
        return std::wstring();
    return hostFunction<35, 42>()(string);
}

std::wstring GetAppTitle()
{
    HostWideString title;
    hostFunction<54, 2>()(title.handle());
    return title.characters();
}

std::wstring DecodeURLDomain()
{
    // The decoder is created with = as its padding character and freed right after decoding; the
    // decoded bytes are read as UTF-8.
    _t_ZS_Base64Decoder *decoder = hostFunction<17, 0>()('=');
    HostWideString encoded;
    hostFunction<35, 11>()(encoded.handle(), kEncodedDomain);
    HostByteString decoded;
    hostFunction<17, 4>()(decoder, encoded.handle(), decoded.handle());
    hostFunction<17, 1>()(decoder);
    return QString::fromUtf8(decoded.characters(), decoded.length()).toStdWString();
}

_t_ZS_FileStream *GetFilestream(const std::wstring &path)
{
    const QString name = QString::fromStdWString(path);
    QFile existing(name);
    // An existing file is deleted only when it can be opened for writing, so the host stream
    // begins on a fresh file; a file that cannot be opened stays as it is.
    if (existing.exists() && existing.open(QIODevice::WriteOnly | QIODevice::Append)) {
        existing.close();
        existing.remove();
    }
    return hostFunction<22, 1>()(path.c_str(), 0, 0);
}

void BrushFillRect(_t_ZPD_WinBitmapDevice *device, int width, int height)
{
    QPainter *painter = hostFunction<353, 2>()(device);
    // Paints white over the given size; nothing happens when the device has no painter.
    if (painter)
        painter->fillRect(QRect(0, 0, width, height), QBrush(QColor(QStringLiteral("#FFFFFF"))));
}

uint32_t GetSkinButtonColor(ColorType role, bool accent)
{
    if (role < 0 || role > 10)
        return 0xFF000000;
    const SkinNames &names = kSkinNames[role];
    uint32_t colour = 0;
    // The host takes 1 for light mode and 0 for dark.
    const int light = IsDarkMode() ? 0 : 1;
    hostFunction<72, 4>()(&colour, accent ? names.accent : names.normal, light);
    // Alpha is forced to opaque, so 0x00336699 becomes 0xFF336699, and a colour the host leaves at
    // 0 comes back as opaque black. Roles outside 0 to 10 also give opaque black.
    return 0xFF000000 | (colour & 0x00FFFFFF);
}

} // namespace Common
