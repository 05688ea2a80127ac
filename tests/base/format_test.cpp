/*
 * Checks the byte-string and wide-string formatters, ZX_ftoa, the integer and float helpers and
 * the fixed-room string buffer against exact expected text. Each case formats into a fresh string
 * and copies it out by stored length, so the whole result is compared. Limit cases expect the
 * literal text "Bad width" or "Bad precision" in place of any output. The locale test swaps only
 * the calling thread's locale and puts it back before freeing it.
 */
#include "testenvironment.h"

#include "zx_format.h"
#include "zx_widestring.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <climits>
#include <cstdarg>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <sys/stat.h>

namespace {

std::string Text(const CZX_ByteString& s)
{
    // Copies by stored length, not up to a terminator, so a short or overlong result cannot
    // compare equal by accident.
    return std::string(s.GetCStr(), size_t(s.GetLength()));
}

std::wstring Text(const CZX_WideString& s)
{
    return std::wstring(s.GetPtr(), size_t(s.GetLength()));
}

// Formats through the va_list form, out of reach of the compiler's format
// checks, which would reject some of the deliberately odd formats here.
void FormatInto(CZX_ByteString& s, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    s.FormatV(fmt, args);
    va_end(args);
}

// Routes through FormatInto, so every case takes the va_list path; char and short arguments reach
// it promoted to int, as in any printf call.
template <typename... Args>
std::string Formatted(const char* fmt, Args... args)
{
    CZX_ByteString s;
    FormatInto(s, fmt, args...);
    return Text(s);
}

template <typename... Args>
std::wstring WideFormatted(const wchar_t* fmt, Args... args)
{
    CZX_WideString s;
    s.Format(fmt, args...);
    return Text(s);
}

TEST(Format, ReadsEveryArgumentWithItsOwnSize)
{
    const std::string longText(5000, 'q');
    struct Case {
        std::string result;
        std::string expected;
    };
    // Cases mix argument sizes so a misread one shifts all later ones. %hhd keeps the low byte of
    // 300, 300 - 256 = 44, and %hd of 70000 gives 70000 - 65536 = 4464, yet the trailing %s must
    // still find its pointer. 1e300 squared, 1e600, fits only in long double. A precision of -1
    // through * prints all the text.
    const Case cases[] = {
        {Formatted("%zu %s %lld", size_t(SIZE_MAX), "text", LLONG_MIN),
         "18446744073709551615 text -9223372036854775808"},
        {Formatted("%jd|%td|%s", INTMAX_MIN, ptrdiff_t(-3), "after"), "-9223372036854775808|-3|after"},
        {Formatted("%hhd %hd %ld %s", 300, 70000, LONG_MAX, "tail"), "44 4464 9223372036854775807 tail"},
        {Formatted("%.3Lf %Lg %s", 2.5L, 1.0e300L * 1.0e300L, "x"), "2.500 1e+600 x"},
        {Formatted("%ls|%lc|%c", L"wide\u00E9", wint_t(L'\u4E2D'), 'c'), "wide\xC3\xA9|\xE4\xB8\xAD|c"},
        {Formatted("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Formatted("100%%"), "100%"},
        {Formatted("%#x %o %X %p", 255u, 8u, 0xABCu, static_cast<void*>(nullptr)), "0xff 10 ABC (nil)"},
        {Formatted("%.2f %e", 1.5, 12345.0), "1.50 1.234500e+04"},
        {Formatted("%-5d|%05d|%+d", 1, 2, 3), "1    |00002|+3"},
        {Formatted("%2$s %1$s", "world", "hello"), "hello world"},
        {Formatted("%s%s", longText.c_str(), longText.c_str()), longText + longText},
        {Formatted("%.*s", -1, "all of it"), "all of it"},
        {Formatted("%.*s|%*s", 3, "abcdef", 4, "x"), "abc|   x"},
        {Formatted(""), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

TEST(Format, WidthsAndPrecisionsNearTheLimit)
{
    // 131072 is the largest width or precision accepted; %.131072f of 1.0 is "1." and 131072
    // zeros, so 131074 characters.
    EXPECT_EQ(Formatted("%131072d", 7).size(), 131072u);
    EXPECT_EQ(Formatted("%*d", 131072, 7).size(), 131072u);
    EXPECT_EQ(Formatted("%.131072d", 7).size(), 131072u);
    EXPECT_EQ(Formatted("%.131072f", 1.0).size(), 131074u);
    EXPECT_EQ(Formatted("%131072d%131072d", 1, 2).size(), 262144u);

    struct Case {
        std::string result;
        const char* expected;
    };
    // A rejected field replaces the whole output with the error text. Here a negative width
    // through * is rejected, and so is a width too long to hold. The %zu and %Lf cases check that
    // the wider argument before the * is skipped at its full size, so 200000 and 131073 are the
    // values read.
    const Case cases[] = {
        {Formatted("%131073d", 7), "Bad width"},
        {Formatted("%*d", 131073, 7), "Bad width"},
        {Formatted("%*d", -5, 7), "Bad width"},
        {Formatted("%zu %*d", size_t(1), 200000, 1), "Bad width"},
        {Formatted("%99999999999999999999d", 7), "Bad width"},
        {Formatted("%.131073f", 1.0), "Bad precision"},
        {Formatted("%Lf %.*d", 1.0L, 131073, 1), "Bad precision"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
}

// A locale whose decimal point is a comma: the installed one, or one
// compiled into the test's folder when the system has the locale sources.
locale_t CommaLocale()
{
    if (locale_t installed = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0)))
        return installed;
    // mkdir's result is ignored, so a folder already there is simply reused.
    const std::string folder = zxtest::TestEnvironment::instance().root() + "/locales";
    mkdir(folder.c_str(), 0700);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    // Without locale sources localedef fails, and the null locale returned makes the test skip.
    if (std::system(command.c_str()) != 0)
        return locale_t(0);
    // LOCPATH points newlocale at the compiled folder and is removed right after, so later lookups
    // use the system paths.
    setenv("LOCPATH", folder.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler keep; // glibc's newlocale never frees the path list it makes of LOCPATH
#endif
    locale_t compiled = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    unsetenv("LOCPATH");
    return compiled;
}

TEST(Format, UsesAPeriodWhateverTheThreadLocale)
{
    locale_t comma = CommaLocale();
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma available";
    // uselocale changes this thread only and returns the old locale, which is restored before
    // freelocale, since a locale in use must not be freed.
    locale_t previous = uselocale(comma);
    CZX_ByteString narrow;
    narrow.Format("%.2f|%ls", 1.5, L"\u00E9");
    CZX_WideString wide;
    wide.Format(L"%.2f", 1.5);
    char buf[32];
    int len = ZX_ftoa(1.0e30f, buf, 0);
    // A null argument only queries, proving no formatting call replaced the thread's locale.
    EXPECT_EQ(uselocale(locale_t(0)), comma);
    uselocale(previous);
    freelocale(comma);

    EXPECT_EQ(Text(narrow), "1.50|\xC3\xA9");
    EXPECT_EQ(std::string(buf, size_t(len)), "1e+30");
    EXPECT_EQ(Text(wide), L"1,50"); // wide text follows the thread's locale
}

TEST(Format, ArgumentsMayPointIntoTheString)
{
    // Both arguments point into s's own buffer, so they must be read before s is overwritten; the
    // second starts one byte in, giving "bc".
    CZX_ByteString s("abc");
    s.Format("%s-%s", s.GetCStr(), s.GetCStr() + 1);
    EXPECT_EQ(Text(s), "abc-bc");
    FormatInto(s, s.GetCStr());
    EXPECT_EQ(Text(s), "abc-bc");
}

TEST(Format, WideFormatting)
{
    const std::wstring longText(3000, L'w');
    struct Case {
        std::wstring result;
        std::wstring expected;
    };
    // In a wide format %s and %c take narrow text converted to wide, while %ls and %lc take wide
    // text. %hhu of 257 keeps 257 - 256 = 1, and 99.96 at one decimal rounds up to 100.0.
    const Case cases[] = {
        {WideFormatted(L"%zu %ls %lld", size_t(42), L"\u4E2D\U0001F600", LLONG_MIN),
         L"42 \u4E2D\U0001F600 -9223372036854775808"},
        {WideFormatted(L"%s|%c|%lc", "narrow \xC3\xA9", 'n', wint_t(L'\u00E9')), L"narrow \u00E9|n|\u00E9"},
        {WideFormatted(L"%jd %td %hhu", INTMAX_MAX, ptrdiff_t(5), 257), L"9223372036854775807 5 1"},
        {WideFormatted(L"%.1Lf%%", 99.96L), L"100.0%"},
        {WideFormatted(L"%ls%ls%ls", longText.c_str(), longText.c_str(), longText.c_str()),
         longText + longText + longText},
        {WideFormatted(L"%2$ls=%1$d", 5, L"key"), L"key=5"},
        {WideFormatted(L"%*d", 131073, 1), L"Bad width"},
        {WideFormatted(L"%.131073e", 1.0), L"Bad precision"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
    EXPECT_EQ(WideFormatted(L"%131072d", 1).size(), 131072u);
    // Text the locale cannot convert gives an empty string, not a cut one.
    EXPECT_EQ(WideFormatted(L"%s", "bad \xFF byte"), L"");
}

TEST(Format, Integers)
{
    struct Case {
        CZX_ByteString result;
        const char* expected;
    };
    // Flag 0 reads the value as unsigned 32 bits, so -1 gives 4294967295, and FormatFloat's second
    // argument adds ".0" to a whole value.
    const Case cases[] = {
        {CZX_ByteString::FormatInteger(-1, 0), "4294967295"},
        {CZX_ByteString::FormatInteger(-1, 1), "-1"},
        {CZX_ByteString::FormatInteger(INT_MIN, 1), "-2147483648"},
        {CZX_ByteString::FormatInteger(255, 2), "ff"},
        {CZX_ByteString::FormatInteger(255, 6), "FF"},
        {CZX_ByteString::FormatInteger(255, 4), "255"},
        {CZX_ByteString::FormatInteger(0, 2), "0"},
        {CZX_ByteString::FormatInteger(-2, 3), "-2"},
        {CZX_ByteString::FormatInteger64(LLONG_MIN), "-9223372036854775808"},
        {CZX_ByteString::FormatInteger64(1234567890123LL), "1234567890123"},
        {CZX_ByteString::FormatFloat(2.0f, 1), "2.0"},
        {CZX_ByteString::FormatFloat(-0.25f, 0), "-0.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.result), c.expected);
}

TEST(Format, FloatText)
{
    struct Case {
        float value;
        int wholeSuffix;
        const char* expected;
    };
    // Digits are limited: 12.3456 rounds to 12.346 and 123456.7 to 123457, while 4e-7 rounds to 0
    // and -6e-7 to -0.000001. 1e30 switches to exponent form and NaN prints as 0. A wholeSuffix of
    // 1 adds ".0" to whole values except zero.
    const Case cases[] = {
        {0.0f, 1, "0"},
        {-0.5f, 0, "-0.5"},
        {2.0f, 1, "2.0"},
        {2.0f, 0, "2"},
        {3.14159f, 0, "3.14159"},
        {12.5f, 0, "12.5"},
        {12.3456f, 0, "12.346"},
        {0.1f, 0, "0.1"},
        {99999.4f, 0, "99999.4"},
        {123456.7f, 0, "123457"},
        {0.0000004f, 0, "0"},
        {-0.0000006f, 0, "-0.000001"},
        {1.0e10f, 0, "10000000000"},
        {-3.0e9f, 1, "-3000000000.0"},
        {2147483648.0f, 0, "2147483648"},
        {1.0e30f, 0, "1e+30"},
        {HUGE_VALF, 0, "inf"},
        {NAN, 0, "0"},
    };
    for (const Case& c : cases) {
        char buf[32];
        int len = ZX_ftoa(c.value, buf, c.wholeSuffix);
        EXPECT_EQ(std::string(buf, size_t(len)), c.expected) << c.value;
    }
}

TEST(Format, FixedRoomBufferCutsWhatDoesNotFit)
{
    // Four characters of room: appending "cdef" to "ab" keeps only "cd", and Copy is cut the same
    // way.
    CZX_StringBuf<4> buf;
    buf.Copy("ab");
    buf.Append("cdef");
    EXPECT_EQ(std::string(buf.GetPtr(), size_t(buf.GetSize())), "abcd");
    buf.Copy("abcdefgh");
    EXPECT_EQ(buf.GetSize(), 4);

    // Numbers are cut too, so -12 in two characters keeps "-1"; below, -1 in hex shows all 32 bits
    // as eight F's.
    CZX_StringBuf<2> small;
    small.Append(-12, CZX_ByteString::Signed);
    EXPECT_EQ(std::string(small.GetPtr(), size_t(small.GetSize())), "-1");
    CZX_StringBuf<8> hex;
    hex.Append(-1, CZX_ByteString::Hex | CZX_ByteString::UpperHex);
    EXPECT_EQ(std::string(hex.GetStringC().GetCStr(), size_t(hex.GetSize())), "FFFFFFFF");
}

} // namespace
