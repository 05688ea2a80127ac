/*
 * Parses ASCII numbers without regard to the process locale. ZX_atof gives a float, ZX_atofix32
 * gives a fixed value as an integer word and a fraction word scaled by 2^32, and ZX_atonum picks a
 * float or an integer depending on whether a '.' appears.
 */
#include "zx_numbertext.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Fractions with more digits than this go to the C library instead of the scale table.
constexpr int kMaxInlineFractionDigits = 10;

constexpr float kFractionScales[kMaxInlineFractionDigits] = {
    0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f, 0.000001f, 0.0000001f, 0.00000001f, 0.000000001f,
    0.0000000001f};

// 2^32 / 10^k, rounded, for the k-th fraction digit.
constexpr uint32_t kFixedFractionScales[] = {429496730, 42949673, 4294967, 429497, 42950,
                                             4295,      429,      43,      4};

// Magnitude given as the integer part when the integer part overflows.
constexpr int kFixedOverflow = 16777215;

bool isDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

// Long fractions are read by the C library, always with '.' as the point
// whatever the process's locale says.
float cLocaleStrtof(const CZX_ByteStringC& s)
{
    // The C locale is created once; if that fails, plain strtof reads in the process's locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // The copy gives strtof a terminated string.
    CZX_ByteString text(s);
    return cLocale ? strtof_l(text.GetCStr(), nullptr, cLocale) : strtof(text.GetCStr(), nullptr);
}

// Index after a leading sign and any run of signs behind it.
int skipSigns(const CZX_ByteStringC& s)
{
    int i = 0;
    if (s[0] != '+' && s[0] != '-')
        return 0;
    // For "+-+3" this returns 3.
    while (++i < s.GetLength() && (s[i] == '+' || s[i] == '-')) {
    }
    return i;
}

float unsignedFloat(const CZX_ByteStringC& s, int start)
{
    const int len = s.GetLength();
    float value = 0;
    int i = start;
    for (; i < len && s[i] != '.'; ++i)
        value = value * 10 + float(int8_t(s[i]) - '0');
    if (i == len)
        return value;
    const int fractionDigits = len - i - 1;
    // The whole unsigned text, integer part included, is read again by strtof.
    if (fractionDigits > kMaxInlineFractionDigits)
        return cLocaleStrtof(CZX_ByteStringC(s.GetPtr() + start, len - start));
    // For "12.5" this adds 5 * 0.1 to 12.
    for (int k = 0; k < fractionDigits; ++k)
        value += float(int8_t(s[i + 1 + k]) - '0') * kFractionScales[k];
    return value;
}

} // namespace

float ZX_atof(const CZX_ByteStringC& s)
{
    if (s.IsEmpty())
        return 0;
    // The sign comes from the first character only: "-+5" gives -5 and "+-5" gives 5.
    const bool negative = s[0] == '-';
    const int start = skipSigns(s);
    if (start == s.GetLength())
        return 0;
    const float value = unsignedFloat(s, start);
    return negative ? -value : value;
}

void ZX_atofix32(const CZX_ByteStringC& s, int& integer, unsigned int& fraction)
{
    integer = 0;
    fraction = 0;
    const int len = s.GetLength();
    if (len == 0)
        return;
    const bool negative = s[0] == '-';
    int i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    int64_t value = 0;
    for (; i < len && isDigit(s[i]); ++i) {
        // The digit's character code joins the sum before '0' is taken off,
        // so the largest integer part read is INT32_MAX - 48.
        const int64_t sum = value * 10 + s[i];
        if (sum > INT32_MAX) {
            integer = negative ? -kFixedOverflow : kFixedOverflow;
            return;
        }
        value = sum - '0';
    }
    integer = int(negative ? -value : value);
    // A '.' with nothing after it leaves the fraction at zero.
    if (i + 1 >= len || s[i] != '.')
        return;
    ++i;
    // At most nine fraction digits count; any further digits are ignored.
    for (int k = 0; k < 9 && i < len && isDigit(s[i]); ++k, ++i)
        fraction += unsigned(s[i] - '0') * kFixedFractionScales[k];
    // The fraction is kept non-negative by borrowing from the integer: "-1.5" reads 1 and
    // 2147483650, then becomes -2 and 2147483646.
    if (negative && fraction != 0) {
        integer -= 1;
        fraction = unsigned(-fraction);
    }
}

void ZX_atonum(const CZX_ByteStringC& s, bool& isInteger, void* out, int size)
{
    const int len = s.GetLength();
    // Any '.' anywhere in the text makes it a float, read by ZX_atof.
    if (len > 0 && memchr(s.GetPtr(), '.', size_t(len))) {
        isInteger = false;
        const float value = ZX_atof(s);
        memcpy(out, &value, sizeof(value));
        return;
    }
    isInteger = true;
    const bool negative = len > 0 && s[0] == '-';
    int i = len > 0 && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    int64_t value = 0;
    for (; i < len && isDigit(s[i]); ++i) {
        // On overflow the value becomes 0 and the remaining digits are ignored.
        if (value > (INT64_MAX - s[i]) / 10) {
            value = 0;
            break;
        }
        value = value * 10 + s[i] - '0';
    }
    if (negative)
        value = -value;
    if (size == 8) {
        memcpy(out, &value, sizeof(value));
        return;
    }
    // Sizes other than 8 get the low 32 bits: "4294967297" stores 1.
    const int32_t low = int32_t(uint32_t(uint64_t(value)));
    memcpy(out, &low, sizeof(low));
}
