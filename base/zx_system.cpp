/*
 * Gives the base library fixed-behaviour versions of C library routines: decimal text to and from
 * integers, a float parser, ASCII case change and comparison, rounding, locale conversions, string
 * hashes, random numbers and GUIDs. Most public functions are thin wrappers over templates in the
 * unnamed namespace, which the byte and wide forms share. Random words come from three sources: a
 * clock-seeded rand generator, a Mersenne twister seeded from that generator, and the kernel's
 * getrandom. A twister state is heap memory from the default manager and goes back through
 * ZX_Random_MT_Close.
 */
#include "zx_system.h"

#include "zx_bytestring.h"
#include "zx_memory.h"
#include "zx_widestring.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <sys/random.h>
#include <sys/time.h>
#include <type_traits>

namespace {

// Parsing stops at the first non-digit, so text without digits gives 0, and overflow wraps modulo
// the type's range: for int, "4294967297" gives 1. "-2147483648" gathers 2147483648 unsigned, and
// negating it keeps the same bits, which convert to INT_MIN.
template <typename Int, typename Char>
Int textToInteger(const Char* text)
{
    using Unsigned = std::make_unsigned_t<Int>;
    if (!text)
        return 0;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    } else if (*text == '+') {
        ++text;
    }
    // Unsigned arithmetic wraps where the signed value would overflow.
    Unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + Unsigned(*text - '0');
    return Int(negative ? Unsigned(0) - value : value);
}

// Digits are made least significant first into a local array, then copied out in reverse after the
// sign: -305 gives magnitude 305, digits 5, 0, 3, output "-305". Twenty-four places cover the
// twenty digits of the largest 64-bit magnitude, and the do loop writes one digit for zero.
template <typename Int, typename Char>
Char* integerToText(Int value, Char* buffer)
{
    using Unsigned = std::make_unsigned_t<Int>;
    // The magnitude in the unsigned type also covers the most negative value.
    Unsigned magnitude = value < 0 ? Unsigned(0) - Unsigned(value) : Unsigned(value);
    Char digits[24];
    int count = 0;
    do {
        digits[count++] = Char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    Char* out = buffer;
    if (value < 0)
        *out++ = '-';
    while (count)
        *out++ = digits[--count];
    *out = 0;
    return buffer;
}

// Shifts each character in the 26-character range starting at from by to - from: with 'A' and 'a',
// 'C' becomes 'C' - 'A' + 'a' = 'c'. Other characters, non-ASCII letters included, are left alone,
// and a null text comes back as is.
template <typename Char>
Char* changeCase(Char* text, Char from, Char to)
{
    if (!text)
        return text;
    for (Char* c = text; *c; ++c) {
        if (*c >= from && *c <= Char(from + 25))
            *c = Char(*c - from + to);
    }
    return text;
}

template <typename Unit>
int foldAscii(Unit c)
{
    return (c >= 'A' && c <= 'Z') ? int(c) + 32 : int(c);
}

template <typename Unit>
int compareNoCase(const Unit* a, const Unit* b)
{
    // Stopping at a's terminator is enough: if b ends first, its 0 differs from a's character.
    // "abc" against "ABD" gives 'c' - 'd' = -1.
    for (;; ++a, ++b) {
        int difference = foldAscii(*a) - foldAscii(*b);
        if (difference || !*a)
            return difference;
    }
}

template <typename Unit>
int compareNoCase(const Unit* a, const Unit* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        int difference = foldAscii(a[i]) - foldAscii(b[i]);
        if (difference)
            return difference;
    }
    return 0;
}

template <typename Unit>
uint32_t hashCode(const Unit* text, int length, bool ignoreCase, uint32_t multiplier)
{
    if (!text)
        return 0;
    uint32_t hash = 0;
    // A negative length runs to the terminator, otherwise exactly length units are hashed. Each
    // step is hash * multiplier + c in wrapping 32-bit arithmetic: "ab" with multiplier 31 gives
    // 97 * 31 + 98 = 3105.
    for (int i = 0; length < 0 ? text[i] != 0 : i < length; ++i) {
        int32_t c = text[i];
        if (ignoreCase && c >= 'A' && c <= 'Z')
            c += 32;
        hash = hash * multiplier + uint32_t(c);
    }
    return hash;
}

constexpr uint32_t kTwisterWords = 848;
constexpr uint32_t kTwisterShift = 456;

// index is the next word to hand out; when it equals kTwisterWords, the words are regenerated
// first.
struct TwisterState {
    uint32_t index;
    bool seeded;
    uint32_t words[kTwisterWords];
};

void regenerate(TwisterState& state)
{
    uint32_t* words = state.words;
    // Updates the words in place; the indices wrap modulo kTwisterWords, so words near the end
    // read early words already replaced in this pass.
    for (uint32_t k = 0; k < kTwisterWords; ++k) {
        uint32_t next = words[(k + 1) % kTwisterWords];
        uint32_t y = (words[k] & 0x80000000u) | (next & 0x7FFFFFFFu);
        words[k] = words[(k + kTwisterShift) % kTwisterWords] ^ (y >> 1) ^
                   ((next & 1) ? 0x9908B0DFu : 0u);
    }
}

uint32_t temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void fillFromTwister(uint32_t seed, uint32_t* buffer, int count)
{
    // When no state can be allocated, the clock-seeded generator fills the buffer instead and the
    // seed goes unused.
    void* state = ZX_Random_MT_Start(seed);
    if (!state) {
        ZX_Random_GenerateBase(buffer, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        buffer[i] = ZX_Random_MT_Generate(state);
    ZX_Random_MT_Close(state);
}

// The kernel's generator; a failure other than an interruption means the
// process cannot produce secure values at all, so it stops.
void fillFromSystem(void* buffer, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (size) {
        // getrandom may deliver fewer bytes than asked, so the loop advances by what it got until
        // nothing is left.
        ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fprintf(stderr, "getrandom failed: %s\n", strerror(errno));
            abort();
        }
        bytes += got;
        size -= size_t(got);
    }
}

} // namespace

int ZXSYS_atoi(const char* text)
{
    return textToInteger<int>(text);
}

int ZXSYS_wtoi(const wchar_t* text)
{
    return textToInteger<int>(text);
}

int64_t ZXSYS_atoi64(const char* text)
{
    return textToInteger<int64_t>(text);
}

int64_t ZXSYS_wtoi64(const wchar_t* text)
{
    return textToInteger<int64_t>(text);
}

char* ZXSYS_itoa(int value, char* buffer, int)
{
    return integerToText(value, buffer);
}

char* ZXSYS_i64toa(int64_t value, char* buffer, int)
{
    return integerToText(value, buffer);
}

wchar_t* ZXSYS_i64tow(int64_t value, wchar_t* buffer, int)
{
    return integerToText(value, buffer);
}

float ZXSYS_wcstof(const wchar_t* text, int length, int* used)
{
    if (!text)
        return 0.0f;
    if (length < 0)
        length = int(wcslen(text));
    if (length == 0)
        return 0.0f;
    // Positions at or past length read as a terminator, so a counted text need not be terminated.
    auto at = [&](int i) { return i < length ? text[i] : L'\0'; };
    auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    int i = 0;
    bool negative = false;
    if (at(0) == L'+' || at(0) == L'-') {
        negative = at(0) == L'-';
        ++i;
    }
    float value = 0.0f;
    for (; isDigit(at(i)); ++i)
        value = value * 10.0f + float(at(i) - L'0');
    if (at(i) == L'.') {
        ++i;
        float scale = 0.1f;
        for (; isDigit(at(i)); ++i) {
            value += float(at(i) - L'0') * scale;
            scale *= 0.1f;
        }
    }
    if (used)
        *used = i;
    return negative ? -value : value;
}

float ZXSYS_strtof(const char* text, int length, int* used)
{
    if (!text || length == 0)
        return 0.0f;
    // Parsing stops at the converted text's terminator whatever the length.
    CZX_WideString wide = CZX_WideString::FromLocal(text, length);
    return ZXSYS_wcstof(wide.GetPtr(), length, used);
}

char* ZXSYS_strlwr(char* text)
{
    return changeCase(text, 'A', 'a');
}

char* ZXSYS_strupr(char* text)
{
    return changeCase(text, 'a', 'A');
}

wchar_t* ZXSYS_wcslwr(wchar_t* text)
{
    return changeCase(text, L'A', L'a');
}

wchar_t* ZXSYS_wcsupr(wchar_t* text)
{
    return changeCase(text, L'a', L'A');
}

int ZXSYS_stricmp(const char* a, const char* b)
{
    return compareNoCase(reinterpret_cast<const unsigned char*>(a),
                         reinterpret_cast<const unsigned char*>(b));
}

int ZXSYS_wcsicmp(const wchar_t* a, const wchar_t* b)
{
    return compareNoCase(a, b);
}

int ZXSYS_strnicmp(const char* a, const char* b, size_t n)
{
    return compareNoCase(reinterpret_cast<const signed char*>(a),
                         reinterpret_cast<const signed char*>(b), n);
}

int ZXSYS_wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n)
{
    return compareNoCase(a, b, n);
}

wchar_t* ZXSYS_wcsncpy(wchar_t* dst, const wchar_t* src, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        dst[i] = src[i];
        if (!src[i])
            break;
    }
    return dst;
}

void* ZXSYS_memcpy32(void* dst, const void* src, size_t size)
{
    return memcpy(dst, src, size);
}

void* ZXSYS_memmove32(void* dst, const void* src, size_t size)
{
    return memmove(dst, src, size);
}

int ZXSYS_memcmp32(const void* a, const void* b, size_t size)
{
    return memcmp(a, b, size);
}

void* ZXSYS_memset32(void* dst, int value, size_t size)
{
    return memset(dst, value, size);
}

void* ZXSYS_memset8(void* dst, int value, size_t size)
{
    return memset(dst, value, size);
}

int ZXSYS_round(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    // In double: a float sum rounds 0.49999997 + 0.5 up to 1.
    double v = value;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The bounds checked above keep the
    // conversion within int.
    return int(v >= 0 ? v + 0.5 : v - 0.5);
}

float ZXSYS_tan(float value)
{
    return tanf(value);
}

float ZXSYS_logb(float base, float x)
{
    return logf(x) / logf(base);
}

int _vsnprintf(char* buffer, size_t size, const char* format, va_list args)
{
    return vsnprintf(buffer, size, format, args);
}

int ZXSYS_WideCharToMultiByte(int, unsigned long, const wchar_t* source, int, char* destination,
                              int capacity)
{
    if (!source || capacity < 0)
        return 0;
    // With a null destination, wcstombs only counts the bytes needed and ignores capacity. The
    // count excludes the terminator, which is not written when the capacity fills first.
    size_t result = wcstombs(destination, source, size_t(capacity));
    return result == size_t(-1) ? 0 : int(result);
}

int ZXSYS_MultiByteToWideChar(int, unsigned long, const char* source, int, wchar_t* destination,
                              int capacity)
{
    if (!source || capacity < 0)
        return 0;
    size_t result = mbstowcs(destination, source, size_t(capacity));
    return result == size_t(-1) ? 0 : int(result);
}

int ZXSYS_GetFullPathName(const char* path, int capacity, char* buffer)
{
    int length = int(strlen(path));
    // For path "a/b" (length 3), capacity 3 returns 4 without copying; capacity 4 copies all four
    // bytes and returns 3.
    if (!buffer || length >= capacity)
        return length + 1;
    memcpy(buffer, path, size_t(length) + 1);
    return length;
}

uint32_t ZXSYS_GetModuleFileName(void*, char*, uint32_t)
{
    return 0xFFFFFFFF;
}

FILE* ZXSYS_wfopen(const wchar_t* fileName, const wchar_t* mode)
{
    if (!fileName || !mode)
        return nullptr;
    CZX_ByteString name = CZX_ByteString::FromUnicode(fileName);
    CZX_ByteString openMode = CZX_ByteString::FromUnicode(mode);
    return fopen(name.GetCStr(), openMode.GetCStr());
}

uint32_t ZX_HashCode_String_GetA(const char* text, int length, bool ignoreCase)
{
    return hashCode(reinterpret_cast<const signed char*>(text), length, ignoreCase, 31);
}

uint32_t ZX_HashCode_String_GetW(const wchar_t* text, int length, bool ignoreCase)
{
    return hashCode(text, length, ignoreCase, 1313);
}

void* ZX_Random_MT_Start(uint32_t seed)
{
    auto* state = static_cast<TwisterState*>(ZXMEM_DefaultAlloc2(1, sizeof(TwisterState), 0));
    if (!state)
        return nullptr;
    // Each later word derives from the one before it and its index. Setting index to kTwisterWords
    // makes the first ZX_Random_MT_Generate regenerate the whole array before it hands out a word.
    state->words[0] = seed;
    for (uint32_t i = 1; i < kTwisterWords; ++i) {
        uint32_t previous = state->words[i - 1];
        state->words[i] = 1812433253u * (previous ^ (previous >> 30)) + i;
    }
    state->index = kTwisterWords;
    state->seeded = true;
    return state;
}

uint32_t ZX_Random_MT_Generate(void* pState)
{
    auto& state = *static_cast<TwisterState*>(pState);
    uint32_t y;
    // For a state from ZX_Random_MT_Start, seeded is always true. So once the words run out, the
    // state regenerates and returns the first new word with index 1, and the 0 result does not
    // arise for such a state.
    if (state.index < kTwisterWords) {
        y = state.words[state.index++];
    } else if (state.index == kTwisterWords || state.seeded) {
        regenerate(state);
        y = state.words[0];
        state.index = 1;
    } else {
        return 0;
    }
    return temper(y);
}

void ZX_Random_MT_Close(void* state)
{
    ZXMEM_DefaultFree(state, 0);
}

void ZX_Random_GenerateMT(uint32_t* buffer, int count)
{
    uint32_t seed = 0;
    ZX_Random_GenerateBase(&seed, 1);
    fillFromTwister(seed, buffer, count);
}

void ZX_Random_GenerateBase(uint32_t* buffer, int count)
{
    if (count <= 0)
        return;
    timeval first{};
    timeval now{};
    gettimeofday(&first, nullptr);
    // Waits until the clock moves past the first reading. The seed puts the seconds in the high
    // bits and the low 16 bits of the microseconds in the low bits.
    do {
        gettimeofday(&now, nullptr);
    } while (now.tv_sec == first.tv_sec && now.tv_usec == first.tv_usec);
    srand((uint32_t(first.tv_sec) << 16) | (uint32_t(first.tv_usec) & 0xFFFF));
    // Each word takes two rand calls: the first is shifted up 16 bits, which drops its upper bits,
    // and only the low 16 bits of the second are kept.
    for (int i = 0; i < count; ++i) {
        uint32_t high = uint32_t(rand());
        uint32_t low = uint32_t(rand());
        buffer[i] = (high << 16) | (low & 0xFFFF);
    }
}

void ZX_Random_GenerateCrypto(uint32_t* buffer, int count)
{
    if (count <= 0)
        return;
    fillFromSystem(buffer, size_t(count) * sizeof(uint32_t));
}

void ZX_GUID_CreateV4(uint8_t* guid)
{
    fillFromSystem(guid, 16);
    // Byte 6 keeps its low nibble and gets 4 in the high one; byte 8 keeps its low six bits and
    // gets binary 10 in the top two.
    guid[6] = uint8_t((guid[6] & 0x0F) | 0x40);
    guid[8] = uint8_t((guid[8] & 0x3F) | 0x80);
}
