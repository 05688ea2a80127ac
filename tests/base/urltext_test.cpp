/*
 * Checks the two text-to-URL encoders and two decoders against fixed tables, an exhaustive ASCII
 * sweep and a seeded random round trip. ZX_EncodeURI and ZX_DecodeURI go through UTF-8, while
 * ZX_UrlEncode and ZX_UrlDecode go through the local encoding, which the tables assume is UTF-8,
 * so their columns differ only where that encoding rejects or cuts the input. The helpers copy by
 * explicit length so embedded zeros reach the comparisons.
 */
#include "zx_urltext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string bytes(const CZX_ByteString& s)
{
    return std::string(s.GetCStr(), size_t(s.GetLength()));
}

std::wstring wide(const CZX_WideString& s)
{
    return std::wstring(s.GetPtr(), size_t(s.GetLength()));
}

CZX_WideString fromStd(const std::wstring& s)
{
    return CZX_WideString(s.data(), int(s.size()));
}

TEST(UrlText, ExactlyTheUnsafeAsciiCharactersAreEscaped)
{
    // Every ASCII character outside this set must come out as an uppercase %XX escape, e.g. a
    // space (32) gives "%20"; note that '~' and '#' are escaped.
    const std::string unchanged =
        "!$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    // Starts at 1; the zero character is checked through the "a\0b" row of the Encoders table.
    for (wchar_t c = 1; c < 128; ++c) {
        const CZX_WideString text(c);
        const bool passes = unchanged.find(char(c)) != std::string::npos;
        char escaped[4];
        snprintf(escaped, sizeof(escaped), "%%%02X", unsigned(c));
        const std::string expected = passes ? std::string(1, char(c)) : std::string(escaped);
        EXPECT_EQ(bytes(ZX_EncodeURI(text)), expected) << int(c);
        EXPECT_EQ(bytes(ZX_UrlEncode(text)), expected) << int(c);
    }
}

TEST(UrlText, Encoders)
{
    struct Row {
        std::wstring text;
        const char* uri;
        const char* url; // through the local encoding, UTF-8 here
    };
    // An invalid value such as wchar_t(-1) yields no bytes at all rather than an escape.
    const Row rows[] = {
        {L"", "", ""},
        {L"a b", "a%20b", "a%20b"},
        {L"\u00e9", "%C3%A9", "%C3%A9"},
        {L"~", "%7E", "%7E"},
        {L"x:/y/?a=1&b", "x:/y/?a=1&b", "x:/y/?a=1&b"},
        {L"100%", "100%25", "100%25"},
        {L"\u20ac", "%E2%82%AC", "%E2%82%AC"},
        // Characters above U+FFFF are encoded whole.
        {L"\U0001F600", "%F0%9F%98%80", "%F0%9F%98%80"},
        {L"\U00010041", "%F0%90%81%81", "%F0%90%81%81"},
        {L"a\U0010FFFFb", "a%F4%8F%BF%BFb", "a%F4%8F%BF%BFb"},
        {std::wstring(L"a\0b", 3), "a%00b", "a%00b"},
        // Not a character: nothing to encode.
        {std::wstring(1, wchar_t(-1)), "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(bytes(ZX_EncodeURI(fromStd(row.text))), row.uri) << row.uri;
        EXPECT_EQ(bytes(ZX_UrlEncode(fromStd(row.text))), row.url) << row.url;
    }
}

TEST(UrlText, UrlEncodeDropsWhatTheLocalEncodingCannotHold)
{
    // A lone surrogate cannot be converted to the local encoding, so it vanishes and its
    // neighbours join.
    EXPECT_EQ(bytes(ZX_UrlEncode(fromStd(std::wstring(L"a") + wchar_t(0xD800) + L"b"))), "ab");
}

TEST(UrlText, Decoders)
{
    struct Row {
        const char* text;
        int length;
        std::wstring uri;
        std::wstring url;
    };
    // Malformed escapes ("%4", a trailing '%', "%zz") are kept literally, '+' is not turned into a
    // space and hex digits may be lowercase; the local decoder also ends the text at a decoded
    // zero, so "a%00b" gives "a".
    const Row rows[] = {
        {"", 0, L"", L""},
        {"%C3%A9", 6, L"\u00e9", L"\u00e9"},
        {"%c3%a9", 6, L"\u00e9", L"\u00e9"},
        {"%e9%41", 6, L"A", L""}, // a lone lead byte: the locale rejects the whole text
        {"100%", 4, L"100%", L"100%"},
        {"%4", 2, L"%4", L"%4"},
        {"%41%", 4, L"A%", L"A%"},
        {"%zz", 3, L"%zz", L"%zz"},
        {"%%41", 4, L"%A", L"%A"},
        {"a+b", 3, L"a+b", L"a+b"},
        {"a%00b", 5, std::wstring(L"a\0b", 3), L"a"},
        {"a\0b", 3, std::wstring(L"a\0b", 3), L"a"},
    };
    for (const Row& row : rows) {
        // The explicit length keeps the embedded zero of the last row.
        const CZX_ByteString text(row.text, row.length);
        EXPECT_EQ(wide(ZX_DecodeURI(text)), row.uri) << row.text;
        EXPECT_EQ(wide(ZX_UrlDecode(text)), row.url) << row.text;
    }
}

TEST(UrlText, RandomTextSurvivesEncodingAndDecoding)
{
    // The fixed seed makes every run generate the same 500 strings.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int round = 0; round < 500; ++round) {
        std::wstring text;
        // The four ranges skip 0, the surrogate block D800 to DFFF and FFFE to FFFF, so every
        // generated character can be encoded and must come back unchanged.
        for (int i = length(random); i > 0; --i) {
            switch (pick(random)) {
            case 0:
                text += wchar_t(std::uniform_int_distribution<int>(1, 127)(random));
                break;
            case 1:
                text += wchar_t(std::uniform_int_distribution<int>(0x80, 0xD7FF)(random));
                break;
            case 2:
                text += wchar_t(std::uniform_int_distribution<int>(0xE000, 0xFFFD)(random));
                break;
            default:
                text += wchar_t(std::uniform_int_distribution<int>(0x10000, 0x10FFFF)(random));
                break;
            }
        }
        const CZX_ByteString uri = ZX_EncodeURI(fromStd(text));
        ASSERT_EQ(wide(ZX_DecodeURI(uri)), text);
        // Every byte of an encoded URI must be printable ASCII with no space.
        for (char c : bytes(uri))
            ASSERT_TRUE(c > 0x20 && c < 0x7F);
        // The local encoding is UTF-8 here.
        const CZX_ByteString url = ZX_UrlEncode(fromStd(text));
        ASSERT_EQ(bytes(url), bytes(uri));
        ASSERT_EQ(wide(ZX_UrlDecode(url)), text);
    }
}

} // namespace
