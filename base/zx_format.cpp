/*
 * Implements printf-style formatting for the byte and wide strings, a locale-free float writer,
 * and integer writers. Both FormatV members first run ScanFormat over a copy of the arguments to
 * reject widths or precisions above kMaxWidth and, for wide text, to estimate the room needed. The
 * byte version then measures exactly with vsnprintf under CNumericScope, while the wide version
 * retries vswprintf with growing buffers. ZX_ftoa turns floats into short decimal text by scaling
 * them to an integer, and WriteInteger serves both FormatInteger and the fixed buffer's integer
 * append.
 */
#include "zx_format.h"

#include "zx_system.h"
#include "zx_widestring.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {

// Widths and precisions above this give "Bad width" / "Bad precision".
constexpr unsigned kMaxWidth = 0x20000;
// The largest character count whose wide characters, plus 28 bytes, still fit in a positive int;
// the wide retry loop never asks for more.
constexpr int kMaxWideCapacity = int((0x7FFFFFFF - 28) / sizeof(wchar_t));

// Makes the calling thread's numbers follow the "C" locale while it lives,
// so that 8-bit numbers always use a period. Only the numeric category
// changes: wide text arguments still convert in the thread's encoding.
class CNumericScope {
public:
    CNumericScope()
    {
        // Nothing changes when the thread's numbers already use a lone period without grouping.
        if (strcmp(nl_langinfo(RADIXCHAR), ".") == 0 && *nl_langinfo(THOUSEP) == 0)
            return;
        // uselocale(0) returns the current locale; working on a duplicate leaves that locale
        // untouched.
        locale_t copy = duplocale(uselocale(locale_t(0)));
        // On success newlocale takes over copy, so only the failure path frees it.
        m_Locale = copy ? newlocale(LC_NUMERIC_MASK, "C", copy) : locale_t(0);
        if (!m_Locale) {
            if (copy)
                freelocale(copy);
            return;
        }
        // Remembered so the destructor puts back exactly the locale the thread had.
        m_Previous = uselocale(m_Locale);
    }
    ~CNumericScope()
    {
        if (!m_Locale)
            return;
        uselocale(m_Previous);
        freelocale(m_Locale);
    }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t m_Locale = locale_t(0);
    locale_t m_Previous = locale_t(0);
};

enum class ScanStatus { Ok, BadWidth, BadPrecision };

struct ScanResult {
    ScanStatus status = ScanStatus::Ok;
    // Characters the text needs at most; meaningful only when complete.
    size_t estimate = 0;
    // False when a conversion the scan does not know (or a positional
    // argument) stopped it before the end of the format.
    bool complete = true;
};

enum class ArgSize { Default, Char, Short, Long, LongLong, LongDouble, IntMax, Size, PtrDiff };

struct Conversion {
    unsigned width = 0;
    int precision = -1;
    bool alternate = false;
    ArgSize size = ArgSize::Default;
};

template <typename CharT>
unsigned ReadNumber(const CharT*& p)
{
    unsigned value = 0;
    // Capping at kMaxWidth + 1 keeps long digit runs from overflowing while still tripping the
    // width or precision check: "%999999d" reads as 131073 and gives Bad width.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + unsigned(*p - '0'), kMaxWidth + 1);
    return value;
}

template <typename CharT>
ArgSize ReadSize(const CharT*& p)
{
    switch (*p) {
    case 'h':
        // Each case advances past what it consumed; "hh" and "ll" look one character further.
        return *++p == 'h' ? (++p, ArgSize::Char) : ArgSize::Short;
    case 'l':
        return *++p == 'l' ? (++p, ArgSize::LongLong) : ArgSize::Long;
    case 'q':
        return ++p, ArgSize::LongLong;
    case 'L':
        return ++p, ArgSize::LongDouble;
    case 'j':
        return ++p, ArgSize::IntMax;
    case 'z':
    case 'Z':
        return ++p, ArgSize::Size;
    case 't':
        return ++p, ArgSize::PtrDiff;
    default:
        return ArgSize::Default;
    }
}

void SkipInteger(ArgSize size, va_list* args)
{
    switch (size) {
    case ArgSize::Long:
        va_arg(*args, long);
        break;
    case ArgSize::LongLong:
    // L on an integer conversion is read as long long.
    case ArgSize::LongDouble:
        va_arg(*args, long long);
        break;
    case ArgSize::IntMax:
        va_arg(*args, intmax_t);
        break;
    case ArgSize::Size:
        va_arg(*args, size_t);
        break;
    case ArgSize::PtrDiff:
        va_arg(*args, ptrdiff_t);
        break;
    // Default, Char and Short arguments arrive promoted to int through the ellipsis.
    default:
        va_arg(*args, int);
        break;
    }
}

size_t FixedLength(const Conversion& conv, va_list* args)
{
    // Fixed notation is measured exactly because its length grows with the value: 1e300 printed
    // with %f has 301 digits before the point.
    int precision = conv.precision < 0 ? 6 : conv.precision;
    int len = conv.size == ArgSize::LongDouble
        ? snprintf(nullptr, 0, "%.*Lf", precision, va_arg(*args, long double))
        : snprintf(nullptr, 0, "%.*f", precision, va_arg(*args, double));
    // A negative snprintf result counts as zero; eight characters are added to the larger of
    // length and width.
    return std::max<size_t>(size_t(std::max(len, 0)), conv.width) + 8;
}

template <typename StringT>
size_t TextLength(const StringT* text, const Conversion& conv, size_t (*measure)(const StringT*))
{
    // A null pointer is counted as six characters; precision cuts the text before width pads it.
    size_t len = text ? measure(text) : 6;
    if (conv.precision >= 0)
        len = std::min(len, size_t(conv.precision));
    return std::max<size_t>(len, conv.width);
}

// The room one conversion needs, consuming its argument; false for a
// conversion whose argument type is unknown.
bool ScanConversion(int type, const Conversion& conv, va_list* args, size_t& room)
{
    // Integers and pointers get at least 32 characters, more when width plus precision exceed
    // that, and 2 more for the # prefix: "%#40.8x" gives 48 + 2 = 50.
    size_t numeric = std::max<size_t>(size_t(conv.width) + size_t(std::max(conv.precision, 0)), 32)
        + (conv.alternate ? 2 : 0);
    bool wide = conv.size == ArgSize::Long;
    switch (type) {
    case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
        SkipInteger(conv.size, args);
        room = numeric;
        return true;
    case 'c':
    case 'C':
        // An l prefix or the C conversion takes a wint_t, otherwise a promoted int.
        if (wide || type == 'C')
            va_arg(*args, wint_t);
        else
            va_arg(*args, int);
        room = std::max<size_t>(conv.width, 8);
        return true;
    case 's':
    case 'S':
        room = wide || type == 'S'
            ? TextLength(va_arg(*args, const wchar_t*), conv, wcslen)
            : TextLength(va_arg(*args, const char*), conv, strlen);
        return true;
    case 'f':
    case 'F':
        room = FixedLength(conv, args);
        return true;
    case 'a': case 'A': case 'e': case 'E': case 'g': case 'G':
        if (conv.size == ArgSize::LongDouble)
            va_arg(*args, long double);
        else
            va_arg(*args, double);
        // Exponent and hex float forms stay short whatever the value, so a flat 128 is added
        // instead of measuring.
        room = numeric + 128;
        return true;
    case 'p':
        va_arg(*args, void*);
        room = numeric;
        return true;
    case 'n':
        va_arg(*args, void*);
        // %n writes no text but still takes its pointer argument.
        room = 0;
        return true;
    case 'm':
        // %m consumes no argument.
        room = std::max<size_t>(conv.width, 256);
        return true;
    default:
        return false;
    }
}

// Walks the format and its arguments: checks the widths and precisions and
// estimates the room of the text. It knows every size prefix of the C
// library, so each argument is read with its own type.
template <typename CharT>
ScanResult ScanFormat(const CharT* fmt, va_list original)
{
    ScanResult result;
    va_list args;
    // The scan reads from its own copy, so the caller's list is still unread for the real
    // formatting.
    va_copy(args, original);
    for (const CharT* p = fmt; *p; ++p) {
        // Ordinary characters and %% each count one; for %% the loop's ++p then steps over the
        // second %, and a lone % at the end stops on the terminator.
        if (*p != '%' || *++p == '%') {
            ++result.estimate;
            continue;
        }
        Conversion conv;
        // Flags are skipped; only # changes the estimate.
        for (; *p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0' || *p == '\'' || *p == 'I'; ++p)
            conv.alternate = conv.alternate || *p == '#';
        if (*p == '*') {
            conv.width = unsigned(va_arg(args, int));
            ++p;
        } else {
            conv.width = ReadNumber(p);
        }
        // Positional arguments such as %1$d cannot be consumed in order, so the scan stops and
        // marks itself incomplete.
        if (*p == '$') {
            result.complete = false;
            break;
        }
        if (conv.width > kMaxWidth) {
            result.status = ScanStatus::BadWidth;
            break;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                // A negative starred precision is treated as absent, -1.
                conv.precision = std::max(va_arg(args, int), -1);
                ++p;
            } else {
                conv.precision = int(ReadNumber(p));
            }
            if (*p == '$') {
                result.complete = false;
                break;
            }
            if (conv.precision > int(kMaxWidth)) {
                result.status = ScanStatus::BadPrecision;
                break;
            }
        }
        conv.size = ReadSize(p);
        size_t room = 0;
        // A format ending right after flags, width or size, or an unknown conversion, also leaves
        // the scan incomplete instead of guessing an argument type.
        if (!*p || !ScanConversion(int(*p), conv, &args, room)) {
            result.complete = false;
            break;
        }
        result.estimate += room;
    }
    va_end(args);
    return result;
}

int WriteDecimal(uint64_t value, char* out)
{
    char digits[20];
    int count = 0;
    // Digits come out lowest first and are reversed into out; 20 places fit the largest uint64_t.
    // For 305, digits holds "503" and out receives "305".
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

int WriteInteger(int value, unsigned flags, char* out)
{
    // A negative value gets a minus only with Signed; otherwise its bits are read unsigned, so -1
    // with Hex gives "ffffffff".
    bool negative = (flags & CZX_ByteString::Signed) && value < 0;
    // Negating in uint32_t handles INT_MIN: -2147483648 yields magnitude 2147483648 without
    // overflow.
    uint32_t magnitude = negative ? 0u - uint32_t(value) : uint32_t(value);
    bool hex = flags & CZX_ByteString::Hex;
    const char* digits = hex && (flags & CZX_ByteString::UpperHex) ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[12];
    int count = 0;
    do {
        reversed[count++] = digits[magnitude % (hex ? 16 : 10)];
        magnitude /= hex ? 16 : 10;
    } while (magnitude);
    // At most 11 characters are written (sign and ten digits), with no terminator.
    int len = 0;
    if (negative)
        out[len++] = '-';
    while (count > 0)
        out[len++] = reversed[--count];
    return len;
}

} // namespace

void CZX_ByteString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CZX_ByteString::FormatV(const char* fmt, va_list args)
{
    if (!fmt) {
        Empty();
        return;
    }
    // Here the scan only rejects oversized widths and precisions; the length is measured exactly
    // below.
    ScanResult scan = ScanFormat(fmt, args);
    if (scan.status != ScanStatus::Ok) {
        *this = scan.status == ScanStatus::BadWidth ? "Bad width" : "Bad precision";
        return;
    }
    // Measuring and printing both run under the C numeric locale, so the two passes agree on
    // length.
    CNumericScope cNumbers;
    va_list measure;
    // Each pass needs its own copy because reading a va_list consumes it.
    va_copy(measure, args);
    int len = vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    // A fresh block: the format or an argument may point into this string.
    StringData* data = AllocData(len);
    if (!data) {
        Empty();
        return;
    }
    va_list print;
    va_copy(print, args);
    // len + 1 leaves room for the terminator vsnprintf writes.
    vsnprintf(data->m_String, size_t(len) + 1, fmt, print);
    va_end(print);
    Attach(data);
    ReleaseBuffer(-1);
}

CZX_ByteString CZX_ByteString::FormatInteger(int value, unsigned flags)
{
    char text[12];
    // Twelve bytes hold a sign and ten decimal digits; the length is passed because WriteInteger
    // writes no terminator.
    return CZX_ByteString(text, WriteInteger(value, flags, text));
}

CZX_ByteString CZX_ByteString::FormatInteger64(long long value)
{
    // 21 bytes hold -9223372036854775808 and its terminator.
    char text[21];
    return CZX_ByteString(ZXSYS_i64toa(value, text, 10));
}

CZX_ByteString CZX_ByteString::FormatFloat(float value, int wholeSuffix)
{
    char text[32];
    return CZX_ByteString(text, ZX_ftoa(value, text, wholeSuffix));
}

void CZX_WideString::Format(const wchar_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CZX_WideString::FormatV(const wchar_t* fmt, va_list args)
{
    if (!fmt) {
        Empty();
        return;
    }
    ScanResult scan = ScanFormat(fmt, args);
    if (scan.status != ScanStatus::Ok) {
        *this = scan.status == ScanStatus::BadWidth ? L"Bad width" : L"Bad precision";
        return;
    }
    // The wide C formatter cannot measure; it fails when the room is short,
    // so a short estimate is retried with more room.
    size_t capacity = std::max<size_t>(scan.complete ? scan.estimate : wcslen(fmt) * 2 + 256, 1);
    // An incomplete scan has no usable estimate, so twice the format length plus 256 is tried
    // first, and the max keeps an empty result from asking for no room. There are up to four
    // tries, each with four times the room: an estimate of 40 tries 40, 160, 640 and 2560,
    // stopping early past kMaxWideCapacity.
    for (int attempt = 0; attempt < 4 && capacity <= size_t(kMaxWideCapacity); ++attempt, capacity *= 4) {
        StringData* data = AllocData(int(capacity));
        if (!data)
            break;
        va_list print;
        va_copy(print, args);
        // Cleared so that a conversion error can be told apart from lack of room.
        errno = 0;
        // The size given counts the terminator, hence capacity + 1.
        int len = vswprintf(data->m_String, capacity + 1, fmt, print);
        va_end(print);
        if (len >= 0) {
            Attach(data);
            ReleaseBuffer(-1);
            return;
        }
        ReleaseData(data);
        // An argument that cannot convert in the thread's encoding fails at any size, so more room
        // would not help.
        if (errno == EILSEQ)
            break;
    }
    // Every try failed or allocation failed, so the string is left empty.
    Empty();
}

int ZX_ftoa(float value, char* buf, int wholeSuffix)
{
    buf[0] = '0';
    buf[1] = 0;
    // Zero and NaN both come out as a terminated "0".
    if (value == 0.0f || std::isnan(value))
        return 1;
    double magnitude = std::fabs(double(value));
    // Beyond 64-bit integers (and for infinities) the exponent form is the
    // only text that fits the buffer.
    if (magnitude >= 0x1p63) {
        CNumericScope cNumbers;
        return snprintf(buf, 32, "%.6g", double(value));
    }
    // Values from 99999.5 on round to a whole number of at least 100000 and skip the fraction
    // loop.
    int64_t scaled = std::llround(magnitude);
    int64_t scale = 1;
    if (scaled <= 99999) {
        for (int64_t multiplier = 10;; multiplier *= 10) {
            scaled = std::llround(magnitude * double(multiplier));
            scale = multiplier;
            // Scaling stops at five or more significant digits, at six fraction digits, or at
            // three when the value is above 10. For 3.14159 the loop runs to multiplier 100000,
            // giving 314159; for 12.5 it stops at 1000 with 12500.
            if (scaled >= 100000 || multiplier == 1000000 || (multiplier == 1000 && magnitude > 10.0))
                break;
        }
        // Values too small to show at six places, such as 1e-7, become "0" without a sign.
        if (scaled == 0)
            return 1;
    }
    char* p = buf;
    if (value < 0)
        *p++ = '-';
    p += WriteDecimal(uint64_t(scaled / scale), p);
    // For 12.5 the whole part is 12 and rest is 500 with scale 1000.
    int64_t rest = scaled % scale;
    if (rest != 0) {
        *p++ = '.';
        // Digits are taken from the top of scale down, which keeps leading zeros (1.0625 prints
        // rest 6250 of 100000 as 0625) and stops at the last nonzero digit, so no trailing zeros
        // appear.
        while (rest != 0) {
            scale /= 10;
            *p++ = char('0' + rest / scale);
            rest %= scale;
        }
    } else if (wholeSuffix > 0) {
        *p++ = '.';
        *p++ = '0';
    }
    return int(p - buf);
}

void CZX_StringBufBase::Copy(const CZX_ByteStringC& text)
{
    m_Size = 0;
    Append(text);
}

void CZX_StringBufBase::Append(const CZX_ByteStringC& text)
{
    // Text beyond the limit is cut off; a full buffer or empty text copies nothing.
    int count = std::min(text.GetLength(), m_Limit - m_Size);
    if (count <= 0)
        return;
    memcpy(Chars() + m_Size, text.GetPtr(), size_t(count));
    m_Size += count;
}

void CZX_StringBufBase::Append(int value, unsigned flags)
{
    char text[12];
    // WriteInteger returns the length, so the unterminated digits append directly.
    Append(CZX_ByteStringC(text, WriteInteger(value, flags, text)));
}
