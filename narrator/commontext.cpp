// Common: text utilities.

#include "common.h"

#include "trstring.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

// Wraps a std::wstring in a QString so the helpers below can use Qt's string routines on wide
// text.
QString toQString(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

} // namespace

namespace Common {

std::wstring GetRCString(const std::wstring &module, const std::wstring &id)
{
    return TarnLib::TrString(module, id, std::wstring());
}

// Appends to pieces and never clears it. Empty pieces are skipped: L"a,,b" split on L"," adds L"a"
// and L"b". A null or empty separator adds the whole text as one piece. Null or empty text adds
// nothing.
void SplitString(const wchar_t *text, std::vector<std::wstring> &pieces, const wchar_t *separator)
{
    if (!text || !*text)
        return;
    const std::wstring whole(text);
    const std::wstring cut = separator ? separator : L"";
    if (cut.empty()) {
        pieces.push_back(whole);
        return;
    }
    size_t start = 0;
    while (start <= whole.size()) {
        const size_t found = whole.find(cut, start);
        // When no separator is left, the last piece runs to the end of the text.
        const size_t end = found == std::wstring::npos ? whole.size() : found;
        if (end > start)
            pieces.push_back(whole.substr(start, end - start));
        if (found == std::wstring::npos)
            break;
        start = found + cut.size();
    }
}

bool WStrendsWith(const std::wstring &text, const std::wstring &ending)
{
    // A case-sensitive comparison of the ending with the tail of the text.
    return toQString(text).endsWith(toQString(ending), Qt::CaseSensitive);
}

std::wstring Midstr(const std::wstring &text, int start, int count)
{
    // The start and count are in QString (UTF-16) units. As with QString::mid, a count of -1 takes
    // the rest of the text.
    return toQString(text).mid(start, count).toStdWString();
}

std::wstring wstr_left(const std::wstring &text, int count)
{
    // A negative count gives an empty string. A count past the end is clamped by substr.
    return text.substr(0, static_cast<size_t>(std::max(count, 0)));
}

std::wstring wstr_right(const std::wstring &text, int count)
{
    // Keeps the last count characters, clamped to the text length: L"abcdef" with 2 gives L"ef". A
    // negative count gives an empty string.
    const size_t kept = std::min(static_cast<size_t>(std::max(count, 0)), text.size());
    return text.substr(text.size() - kept);
}

std::wstring wstr_TrimLeft(const wchar_t *text, wchar_t character)
{
    if (!text)
        return std::wstring();
    const std::wstring whole(text);
    // Only the given character is trimmed, not whitespace in general. Text made only of that
    // character becomes empty.
    const size_t first = whole.find_first_not_of(character);
    return first == std::wstring::npos ? std::wstring() : whole.substr(first);
}

std::wstring wstr_TrimRight(const wchar_t *text, wchar_t character)
{
    if (!text)
        return std::wstring();
    const std::wstring whole(text);
    const size_t last = whole.find_last_not_of(character);
    return last == std::wstring::npos ? std::wstring() : whole.substr(0, last + 1);
}

std::wstring wstr_replace(const std::wstring &text, const std::wstring &searched, const std::wstring &replacement)
{
    if (searched.empty())
        return text;
    std::wstring result = text;
    // Searching again from the start would never end when the replacement holds the searched text.
    if (replacement.find(searched) != std::wstring::npos)
        return toQString(text).replace(toQString(searched), toQString(replacement)).toStdWString();
    // Each pass searches again from the start. A match formed by joining the replacement to its
    // neighbours is therefore replaced as well: L"aabb" with L"ab" replaced by L"" gives L"ab" and
    // then L"".
    for (size_t found = result.find(searched); found != std::wstring::npos; found = result.find(searched))
        result.replace(found, searched.size(), replacement);
    return result;
}

bool EqualNoCase(const std::string &first, const std::string &second)
{
    // Lengths must match first, because std::equal reads as many characters from second as first
    // holds. Characters are lowered through the C locale in use.
    return first.size() == second.size()
        && std::equal(first.begin(), first.end(), second.begin(), [](char a, char b) {
               // Casting to unsigned char keeps negative chars out of tolower, where they would be
               // undefined.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool EqualNoCase(const std::wstring &first, const std::wstring &second)
{
    return first.size() == second.size()
        && std::equal(first.begin(), first.end(), second.begin(), [](wchar_t a, wchar_t b) {
               return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
           });
}

int StrtoInt(const std::wstring &text)
{
    // Base 10. Text that is no number, or that overflows an int, gives 0.
    return toQString(text).toInt(nullptr, 10);
}

std::wstring ToWsString(const wchar_t *characters, size_t count)
{
    if (!characters)
        return std::wstring();
    // Copies at most count characters and stops at the first NUL among them.
    const wchar_t *end = std::find(characters, characters + count, L'\0');
    return std::wstring(characters, end);
}

std::string str_format(const char *format, ...)
{
    if (!format)
        return std::string();
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
    // vsnprintf with a null buffer only measures. A copy of the list is used because the first
    // pass consumes it.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string result;
    if (length > 0) {
        // One extra character holds the terminator that vsnprintf writes. It is cut off again
        // afterwards. A length of 0, or a negative length from an encoding error, returns an empty
        // string.
        result.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(result.data(), result.size(), format, arguments);
        result.resize(static_cast<size_t>(length));
    }
    va_end(arguments);
    return result;
}

std::wstring wstr_format(const wchar_t *format, ...)
{
    if (!format)
        return std::wstring();
    // vswprintf cannot measure, so the buffer grows until the text fits.
    std::wstring buffer(256, L'\0');
    for (;;) {
        va_list arguments;
        va_start(arguments, format);
        const int length = std::vswprintf(buffer.data(), buffer.size(), format, arguments);
        va_end(arguments);
        // A negative result means the text did not fit, or could not be encoded. The buffer
        // doubles from 256: 512, 1024 and so on. It gives up with an empty string once it holds 1
        // << 24 characters.
        if (length >= 0) {
            buffer.resize(static_cast<size_t>(length));
            return buffer;
        }
        if (buffer.size() >= (1u << 24))
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

int strncpy_s(char *destination, size_t destinationSize, const char *source, size_t sourceLength)
{
    if (!destination || !source)
        return 0;
    // Copies at most the smaller of the two sizes. It returns 0 in every case, null pointers
    // included.
    std::strncpy(destination, source, std::min(destinationSize, sourceLength));
    return 0;
}

int wcscpy_s(wchar_t *destination, size_t destinationSize, const wchar_t *source, size_t sourceLength)
{
    if (!destination || !source)
        return 0;
    // Copies min(destinationSize, sourceLength) wide characters byte for byte, and returns 0 in
    // every case.
    std::memcpy(destination, source, std::min(destinationSize, sourceLength) * sizeof(wchar_t));
    return 0;
}

} // namespace Common
