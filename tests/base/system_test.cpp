/*
 * Unit tests pin the behaviour of the ZXSYS text and number helpers, the ASCII case and copy
 * routines, the path, locale and file wrappers, string hashes, the random and GUID generators, and
 * the Base64 encoder and decoder. Most tests run a table of inputs through both the narrow and the
 * wide form of a function, so the two forms are held to the same results. The Base64 tests use
 * two-pass helpers: the first call passes a null buffer to get the output length, and the second
 * writes into a buffer of exactly that size. One test swaps in a failing memory manager and puts
 * the default back before it checks anything.
 */
#include "zx_base64.h"
#include "zx_bytestring.h"
#include "zx_memory.h"
#include "zx_system.h"
#include "zx_widestring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// Widens byte by byte, casting through unsigned char so that bytes above 0x7F become code points
// 0x80 to 0xFF instead of negative values. It does no UTF-8 decoding.
std::wstring widen(const char* text)
{
    std::wstring wide;
    for (; *text; ++text)
        wide += wchar_t(static_cast<unsigned char>(*text));
    return wide;
}

// Parsing stops at the first non-digit and accepts no leading white space and at most one sign. So
// "-12ab" gives -12, while " 12", "--1" and "+-1" give 0. Out-of-range text wraps in 32 bits
// instead of saturating: 2147483648 becomes INT_MIN, and 4294967297, which is 2^32 + 1, becomes 1.
TEST(NumberText, TextToInteger)
{
    const struct {
        const char* text;
        int value;
    } rows[] = {
        {"-12ab", -12}, {" 12", 0},   {"+7", 7},  {"", 0},  {"-", 0},        {"--1", 0},
        {"+-1", 0},     {"007", 7},   {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", INT_MIN},      {"4294967297", 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ZXSYS_atoi(row.text), row.value) << row.text;
        EXPECT_EQ(ZXSYS_wtoi(widen(row.text).c_str()), row.value) << row.text;
        // Only texts shorter than ten characters go through the 64-bit parser, because the longer
        // rows depend on 32-bit wrapping. The 64-bit parser keeps 2147483648 positive, as the last
        // check shows.
        if (std::strlen(row.text) < 10) {
            EXPECT_EQ(ZXSYS_atoi64(row.text), row.value) << row.text;
        }
    }
    EXPECT_EQ(ZXSYS_atoi(nullptr), 0);
    EXPECT_EQ(ZXSYS_wtoi(nullptr), 0);
    EXPECT_EQ(ZXSYS_atoi64(nullptr), 0);
    // The 64-bit parser wraps the same way one size up: 9223372036854775808 is one past INT64_MAX
    // and comes back as INT64_MIN.
    EXPECT_EQ(ZXSYS_atoi64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ZXSYS_wtoi64(L"9223372036854775807"), INT64_MAX);
    EXPECT_EQ(ZXSYS_atoi64("9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ZXSYS_atoi64("2147483648"), 2147483648LL);
}

TEST(NumberText, IntegerToText)
{
    const struct {
        int64_t value;
        const char* text;
    } rows[] = {
        {0, "0"},
        {-305, "-305"},
        {1000, "1000"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& row : rows) {
        // 21 characters hold the longest text, "-9223372036854775808" (20 characters), plus the
        // terminator. The 12-byte buffer below does the same for "-2147483648" (11 characters).
        char narrow[21];
        wchar_t wide[21];
        EXPECT_STREQ(ZXSYS_i64toa(row.value, narrow, 10), row.text);
        EXPECT_EQ(std::wstring(ZXSYS_i64tow(row.value, wide, 10)), widen(row.text));
        if (row.value >= INT_MIN && row.value <= INT_MAX) {
            char small[12];
            EXPECT_STREQ(ZXSYS_itoa(int(row.value), small, 16), row.text);
        }
    }
}

// used reports how many characters were consumed, and rows with -1 expect it to be left untouched.
// No exponent is parsed, so "1e5" stops after the 1. A length limits the scan, so "12.75" with
// length 3 reads "12." and consumes 3. Empty text and a zero length leave used alone, "abc" sets
// it to 0, and a lone "." consumes 1 with value 0.
TEST(NumberText, TextToFloat)
{
    const struct {
        const char* text;
        int length;
        float value;
        int used; // -1: left untouched
    } rows[] = {
        {"-2.5x", -1, -2.5f, 4}, {"3.", -1, 3.0f, 2},   {"", -1, 0.0f, -1},
        {"1e5", -1, 1.0f, 1},    {"12.75", 2, 12.0f, 2}, {"12.75", 3, 12.0f, 3},
        {"+.5", -1, 0.5f, 3},    {".", -1, 0.0f, 1},     {"abc", -1, 0.0f, 0},
        {"7", 0, 0.0f, -1},      {"0.125", -1, 0.125f, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        int used = -1;
        EXPECT_FLOAT_EQ(ZXSYS_wcstof(widen(row.text).c_str(), row.length, &used), row.value);
        EXPECT_EQ(used, row.used);
        used = -1;
        EXPECT_FLOAT_EQ(ZXSYS_strtof(row.text, row.length, &used), row.value);
        EXPECT_EQ(used, row.used);
    }
    // A null count pointer is accepted.
    EXPECT_FLOAT_EQ(ZXSYS_wcstof(L"2.5", -1, nullptr), 2.5f);
}

TEST(NumberText, Rounding)
{
    const struct {
        float value;
        int rounded;
    } rows[] = {
        {2.5f, 3},
        {-2.5f, -3},
        {-0.4f, 0},
        {0.49999997f, 0},
        {-0.49999997f, 0},
        {1.5f, 2},
        {3.0e9f, INT_MAX},
        {-3.0e9f, INT_MIN},
        {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {2147483520.0f, 2147483520},
        {std::numeric_limits<float>::infinity(), INT_MAX},
        {-std::numeric_limits<float>::infinity(), INT_MIN},
        {std::nanf(""), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZXSYS_round(row.value), row.rounded) << row.value;
}

// Only A-Z and a-z change. '@', '[', '`' and '{' sit right next to the letter ranges, and bytes or
// wide characters above 0x7F stay as they are. Both calls work in place and return the buffer, so
// the upper-case check runs on the text already lowered.
TEST(AsciiText, CaseChangeTouchesOnlyAsciiLetters)
{
    char narrow[] = "Zelvar [A-z] \xC9t\xE9 @`{";
    EXPECT_STREQ(ZXSYS_strlwr(narrow), "zelvar [a-z] \xC9t\xE9 @`{");
    EXPECT_STREQ(ZXSYS_strupr(narrow), "ZELVAR [A-Z] \xC9T\xE9 @`{");
    wchar_t wide[] = L"Zelvar \x00C9t\x00E9 \x0101";
    EXPECT_STREQ(ZXSYS_wcslwr(wide), L"zelvar \x00C9t\x00E9 \x0101");
    EXPECT_STREQ(ZXSYS_wcsupr(wide), L"ZELVAR \x00C9T\x00E9 \x0101");
    EXPECT_EQ(ZXSYS_strlwr(nullptr), nullptr);
    EXPECT_EQ(ZXSYS_wcsupr(nullptr), nullptr);
}

// A result is the difference between the first differing characters after lowering; for example,
// "ab" against "abc" gives 0 - 'c'. stricmp compares a high byte as unsigned 0xE9, but strnicmp
// compares it as signed -23. A count of 0 compares nothing.
TEST(AsciiText, CaseInsensitiveComparison)
{
    EXPECT_EQ(ZXSYS_stricmp("Zelvar", "zELVAR"), 0);
    EXPECT_EQ(ZXSYS_stricmp("abc", "ABD"), -1);
    EXPECT_EQ(ZXSYS_stricmp("ab", "abc"), -'c');
    EXPECT_EQ(ZXSYS_stricmp("[", "a"), '[' - 'a');
    EXPECT_EQ(ZXSYS_stricmp("\xE9", "a"), 0xE9 - 'a');
    EXPECT_EQ(ZXSYS_strnicmp("\xE9", "a", 1), -23 - 'a');
    EXPECT_EQ(ZXSYS_strnicmp("abX", "ABY", 2), 0);
    EXPECT_EQ(ZXSYS_strnicmp("abX", "ABY", 3), 'x' - 'y');
    EXPECT_EQ(ZXSYS_strnicmp("a", "b", 0), 0);
    EXPECT_EQ(ZXSYS_wcsicmp(L"Zelvar", L"zELVAR"), 0);
    EXPECT_EQ(ZXSYS_wcsicmp(L"\x0100", L"a"), 0x100 - 'a');
    EXPECT_EQ(ZXSYS_wcsnicmp(L"AbC", L"aBd", 2), 0);
    EXPECT_EQ(ZXSYS_wcsnicmp(L"AbC", L"aBd", 3), 'c' - 'd');
}

// Copies at most n characters, stops after the terminator and leaves the rest of the buffer as it
// was. With n of 5, "abc" plus the terminator is written and the fifth '#' remains.
TEST(AsciiText, WideCopyStopsAfterTheTerminatorWithoutPadding)
{
    const struct {
        size_t n;
        std::wstring result;
    } rows[] = {{0, L"#####"}, {2, L"ab###"}, {3, L"abc##"}, {5, std::wstring(L"abc\0#", 5)}};
    for (const auto& row : rows) {
        wchar_t buffer[6] = L"#####";
        ZXSYS_wcsncpy(buffer, L"abc", row.n);
        EXPECT_EQ(std::wstring(buffer, 5), row.result) << row.n;
    }
}

// Only the low byte of the fill value is stored: 0x1234 fills with 0x34, and 0x1256 fills with
// 0x56.
TEST(SystemCalls, MemsetStoresTheLowByte)
{
    unsigned char bytes[4];
    ZXSYS_memset32(bytes, 0x1234, 4);
    EXPECT_EQ(bytes[3], 0x34);
    ZXSYS_memset8(bytes, 0x1256, 4);
    EXPECT_EQ(bytes[0], 0x56);
}

// When the buffer is too small or null, the call returns the size needed including the terminator
// (4 for "abc") and leaves the buffer unchanged. Once the text fits, it returns the copied length
// without the terminator (3).
TEST(SystemCalls, FullPathNameCopiesOnlyWhenItFits)
{
    char buffer[8] = "#######";
    EXPECT_EQ(ZXSYS_GetFullPathName("abc", 3, buffer), 4);
    EXPECT_STREQ(buffer, "#######");
    EXPECT_EQ(ZXSYS_GetFullPathName("abc", 8, nullptr), 4);
    EXPECT_EQ(ZXSYS_GetFullPathName("abc", 4, buffer), 3);
    EXPECT_STREQ(buffer, "abc");
    // With a null module, the call returns 0xFFFFFFFF.
    EXPECT_EQ(ZXSYS_GetModuleFileName(nullptr, buffer, 8), 0xFFFFFFFFu);
}

// The conversion is UTF-8: U+00E9 becomes the bytes C3 A9, and the count leaves out the
// terminator. A two-byte buffer returns 1, the 'z' alone. A lone surrogate, a negative buffer size
// and an invalid byte such as 0xFF each give 0.
TEST(SystemCalls, LocaleConversions)
{
    char narrow[8] = {};
    EXPECT_EQ(ZXSYS_WideCharToMultiByte(0, 0, L"z\x00E9", -1, narrow, 8), 3);
    EXPECT_STREQ(narrow, "z\xC3\xA9");
    EXPECT_EQ(ZXSYS_WideCharToMultiByte(0, 0, L"z\x00E9", -1, narrow, 2), 1);
    EXPECT_EQ(ZXSYS_WideCharToMultiByte(0, 0, L"\xD800", -1, narrow, 8), 0);
    EXPECT_EQ(ZXSYS_WideCharToMultiByte(0, 0, L"z", -1, narrow, -1), 0);

    wchar_t wide[8] = {};
    EXPECT_EQ(ZXSYS_MultiByteToWideChar(0, 0, "z\xC3\xA9", -1, wide, 8), 2);
    EXPECT_STREQ(wide, L"z\x00E9");
    EXPECT_EQ(ZXSYS_MultiByteToWideChar(0, 0, "\xFF", -1, wide, 8), 0);
}

TEST(SystemCalls, WideFileNamesOpenFiles)
{
    // The file is created in the directory named by TMPDIR. Writing, reopening and reading back 7
    // bytes shows that the wide name reaches the same file both times.
    std::wstring name = widen(std::getenv("TMPDIR")) + L"/wide-open.txt";
    FILE* file = ZXSYS_wfopen(name.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    fputs("content", file);
    fclose(file);
    file = ZXSYS_wfopen(name.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    char text[16] = {};
    EXPECT_EQ(fread(text, 1, sizeof(text), file), 7u);
    fclose(file);
    // A null name and a missing file both give a null FILE pointer.
    EXPECT_EQ(ZXSYS_wfopen(nullptr, L"rb"), nullptr);
    EXPECT_EQ(ZXSYS_wfopen((name + L".missing").c_str(), L"rb"), nullptr);
}

// The narrow hash is h = h * 31 + c over the characters: "ab" gives 97 * 31 + 98 = 3105, and the
// case-insensitive flag lowers "AB" to the same value. Characters count as signed, so 0xE9 adds
// -23. A length of 2 stops before the 'c', and empty text gives 0. The wide expectation, 127459,
// equals 97 * 1313 + 98.
TEST(HashCodes, StringHashes)
{
    EXPECT_EQ(ZX_HashCode_String_GetA("ab", -1, false), 3105u);
    EXPECT_EQ(ZX_HashCode_String_GetA("AB", -1, true), 3105u);
    EXPECT_EQ(ZX_HashCode_String_GetA("AB", -1, false), 65u * 31 + 66);
    EXPECT_EQ(ZX_HashCode_String_GetA("abc", 2, false), 3105u);
    EXPECT_EQ(ZX_HashCode_String_GetA("\xE9", -1, false), uint32_t(-23));
    EXPECT_EQ(ZX_HashCode_String_GetA("", -1, false), 0u);
    EXPECT_EQ(ZX_HashCode_String_GetW(L"ab", -1, false), 127459u);
    EXPECT_EQ(ZX_HashCode_String_GetW(L"AB", 2, true), 127459u);
    // Long texts wrap in 32 bits.
    std::string longText(64, 'z');
    uint32_t expected = 0;
    for (char c : longText)
        expected = expected * 31 + uint32_t(c);
    EXPECT_EQ(ZX_HashCode_String_GetA(longText.c_str(), -1, false), expected);
}

// Each seed draws 1700 outputs, so the largest sampled index, 1696, is covered. Only the eight
// indexed words are compared, and the state is closed before the comparison.
TEST(Random, TwisterMatchesTheReferenceSequence)
{
    const size_t indices[] = {0, 1, 2, 3, 847, 848, 1695, 1696};
    const struct {
        uint32_t seed;
        uint32_t words[8];
    } rows[] = {
        {0, {0x5DBA702Bu, 0x391B98F1u, 0x2405CFD2u, 0x63934E18u, 0xC6CB0F50u, 0x5EA29295u,
             0x00724F0Fu, 0xF41ECE8Du}},
        {1, {0x3BBF6927u, 0xD46D6266u, 0xE037D32Du, 0x57222C78u, 0x2C31EABCu, 0xDEE4D4E8u,
             0xCDA418DBu, 0x97FEBBD2u}},
        {5489, {0x170F25B5u, 0x55AE9066u, 0x422D2D97u, 0x966271F8u, 0xA3E929A0u, 0xCDF2096Eu,
                0x417D0061u, 0xEEA19E27u}},
    };
    for (const auto& row : rows) {
        void* state = ZX_Random_MT_Start(row.seed);
        ASSERT_NE(state, nullptr);
        std::vector<uint32_t> words(1700);
        for (auto& word : words)
            word = ZX_Random_MT_Generate(state);
        ZX_Random_MT_Close(state);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(words[indices[i]], row.words[i]) << "seed " << row.seed << " word " << indices[i];
    }
}

// A memory manager whose Alloc always returns null makes ZX_Random_MT_Start fail.
// ZX_Random_GenerateMT must still fill its words, so at least one of the four is expected to be
// nonzero.
TEST(Random, TwisterWithoutMemory)
{
    ZXMEM_SystemMgr starved{};
    starved.Alloc = [](ZXMEM_SystemMgr*, size_t, int) -> void* { return nullptr; };
    starved.Free = [](ZXMEM_SystemMgr*, void*, int) {};
    CZX_MemoryMgr mgr{};
    mgr.Init(&starved, CZX_MemoryMgr::TypeCreated);
    mgr.m_bOwned = false;
    ZXMEM_SetDefaultMgr(&mgr);
    void* state = ZX_Random_MT_Start(1);
    uint32_t words[4] = {};
    ZX_Random_GenerateMT(words, 4);
    // The default manager is restored before any check, so later tests allocate normally whatever
    // these checks report.
    ZXMEM_ResetSystemMgr();
    EXPECT_EQ(state, nullptr);
    EXPECT_TRUE(words[0] || words[1] || words[2] || words[3]);
}

// Counts of 0 and -3 must write nothing. Writing 64 words from index 1 must leave the guards at
// indices 0 and 65 intact. Among the 64 words, at least one must have its top bit set, and all
// must differ.
TEST(Random, GeneratorsFillExactlyTheCount)
{
    using Generator = void (*)(uint32_t*, int);
    for (Generator generate : {ZX_Random_GenerateBase, ZX_Random_GenerateMT, ZX_Random_GenerateCrypto}) {
        std::vector<uint32_t> words(66, 0xA5A5A5A5u);
        generate(words.data(), 0);
        generate(words.data(), -3);
        EXPECT_EQ(words[0], 0xA5A5A5A5u);
        generate(words.data() + 1, 64);
        EXPECT_EQ(words[65], 0xA5A5A5A5u);
        uint32_t highBits = 0;
        for (size_t i = 1; i < 65; ++i)
            highBits |= words[i] & 0xFFFF0000u;
        // The top bit is drawn too.
        EXPECT_EQ(highBits & 0x80000000u, 0x80000000u);
        EXPECT_EQ(std::set<uint32_t>(words.begin() + 1, words.begin() + 65).size(), 64u);
    }
}

// After srand(7), calling the crypto generator must leave the next rand() equal to the first value
// that srand(7) gives. That holds only if the generator made no rand calls. Two calls must also
// produce different output.
TEST(Random, CryptoDoesNotUseTheClockSeededGenerator)
{
    srand(7);
    int expected = rand();
    srand(7);
    uint32_t words[8];
    ZX_Random_GenerateCrypto(words, 8);
    EXPECT_EQ(rand(), expected);

    uint32_t other[8];
    ZX_Random_GenerateCrypto(other, 8);
    EXPECT_NE(std::memcmp(words, other, sizeof(words)), 0);
}

// Each GUID must have 4 in the high nibble of byte 6 and binary 10 in the top two bits of byte 8,
// and all 1000 must differ.
TEST(Random, GuidsCarryVersionAndVariant)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        uint8_t guid[16];
        ZX_GUID_CreateV4(guid);
        EXPECT_EQ(guid[6] >> 4, 4);
        EXPECT_EQ(guid[8] >> 6, 2);
        seen.insert(std::string(reinterpret_cast<char*>(guid), 16));
    }
    EXPECT_EQ(seen.size(), 1000u);
}

// Two passes: a null output returns the needed length, then the same call fills a string of
// exactly that size and must report the same length.
std::string encodeNarrow(const std::string& data)
{
    CZX_Base64Encoder encoder;
    int length = encoder.Encode(reinterpret_cast<const uint8_t*>(data.data()), int(data.size()),
                                static_cast<char*>(nullptr));
    std::string text(size_t(length), '\0');
    EXPECT_EQ(encoder.Encode(reinterpret_cast<const uint8_t*>(data.data()), int(data.size()), &text[0]),
              length);
    return text;
}

// The same two-pass pattern for decoding: the null call sizes the byte string.
std::string decodeNarrow(const std::string& text)
{
    CZX_Base64Decoder decoder;
    int length = decoder.Decode(text.data(), int(text.size()), nullptr);
    std::string data(size_t(length), '\0');
    EXPECT_EQ(decoder.Decode(text.data(), int(text.size()), reinterpret_cast<uint8_t*>(&data[0])),
              length);
    return data;
}

// Inputs of 0 to 4 bytes cover every padding case. The last row's bytes split into the 6-bit
// groups 62, 63, 60 and 0, which produce '+', '/', '8' and 'A'.
TEST(Base64, KnownTexts)
{
    const struct {
        std::string data;
        std::string text;
    } rows[] = {
        {"", ""},         {"M", "TQ=="},           {"Ma", "TWE="},
        {"Man", "TWFu"},  {"Many", "TWFueQ=="},    {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(encodeNarrow(row.data), row.text);
        EXPECT_EQ(decodeNarrow(row.text), row.data);
    }
}

// The decoder accepts text without padding and packs whatever 6-bit groups it gets. 'T' is 19,
// binary 010011, placed at the top of a byte as 01001100, which is 'L'. '*' contributes six 1
// bits, so "*A" gives 11111100, or 0xFC. 0xD4 & 0x7F = 0x54, which is 'T', so 0xD4 followed by
// "Q==" decodes like "TQ==".
TEST(Base64, DecodingTakesWhatItIsGiven)
{
    const struct {
        std::string text;
        std::string data;
    } rows[] = {
        {"TQ", "M"},
        {"TWE", "Ma"},
        {"T", "L"},             // six bits in the top of one byte
        {"====", ""},
        {"TQ==\n", "M\x3F\xFF\xFC"}, // no white space skipping
        {"*A==", "\xFC"},        // outside the alphabet: 0xFF bits
        {"\xD4Q==", "M"},        // a high byte counts by its low seven bits
    };
    for (const auto& row : rows)
        EXPECT_EQ(decodeNarrow(row.text), row.data) << row.text;
}

// For every length from 0 to 300, the text must be (length + 2) / 3 * 4 characters long; for
// example, 4 bytes give 8. All four string-based overloads must agree with the pointer helpers.
// data gains one byte at the end of each pass, so it always holds exactly length bytes, with
// values spread over the byte range by length * 37 + 11.
TEST(Base64, RoundTripEveryLength)
{
    CZX_Base64Encoder encoder;
    CZX_Base64Decoder decoder;
    std::string data;
    for (int length = 0; length <= 300; ++length) {
        SCOPED_TRACE(length);
        std::string text = encodeNarrow(data);
        EXPECT_EQ(text.size(), size_t((length + 2) / 3 * 4));
        EXPECT_EQ(decodeNarrow(text), data);

        CZX_ByteStringC view(data.data(), int(data.size()));
        CZX_WideString wide;
        EXPECT_EQ(encoder.Encode(view, wide), int(text.size()));
        EXPECT_EQ(std::wstring(wide.GetPtr(), size_t(wide.GetLength())), widen(text.c_str()));
        CZX_ByteString bytes;
        EXPECT_EQ(encoder.Encode(view, bytes), int(text.size()));
        EXPECT_EQ(std::string(bytes.GetCStr(), size_t(bytes.GetLength())), text);

        CZX_ByteString fromWide;
        EXPECT_EQ(decoder.Decode(CZX_WideStringC(wide), fromWide), length);
        EXPECT_EQ(std::string(fromWide.GetCStr(), size_t(fromWide.GetLength())), data);
        CZX_ByteString fromBytes;
        EXPECT_EQ(decoder.Decode(CZX_ByteStringC(bytes), fromBytes), length);
        EXPECT_EQ(std::string(fromBytes.GetCStr(), size_t(fromBytes.GetLength())), data);

        data += char(length * 37 + 11);
    }
}

// The wide encoder and decoder use '.' as padding and map '+' and '/' to '-' and '_'. 0xFB 0xFF
// split into 62, 63 and 60, which gives "-_8" and one pad.
TEST(Base64, OwnAlphabetAndPadding)
{
    CZX_Base64Encoder encoder(L'.');
    encoder.SetEncoder([](unsigned int value) {
        wchar_t c = ZXCRT_DefBase64Encoder(value);
        return c == L'+' ? L'-' : c == L'/' ? L'_' : c;
    });
    CZX_Base64Decoder decoder(L'.');
    decoder.SetDecoder([](wchar_t c) {
        return ZXCRT_DefBase64Decoder(c == L'-' ? L'+' : c == L'_' ? L'/' : c);
    });
    const uint8_t data[] = {0xFB, 0xFF};
    wchar_t text[5] = {};
    EXPECT_EQ(encoder.Encode(data, 2, text), 4);
    EXPECT_STREQ(text, L"-_8.");
    uint8_t back[2] = {};
    EXPECT_EQ(decoder.Decode(text, 4, back), 2);
    EXPECT_EQ(back[0], 0xFB);
    EXPECT_EQ(back[1], 0xFF);

    // The 8-bit form keeps the standard alphabet and '='.
    char narrow[5] = {};
    EXPECT_EQ(encoder.Encode(data, 2, narrow), 4);
    EXPECT_STREQ(narrow, "+/8=");
}

TEST(Base64, EmptyAndOversizedInput)
{
    CZX_Base64Encoder encoder;
    CZX_Base64Decoder decoder;
    const uint8_t byte = 0;
    // A length of 0 or a negative length yields 0. 1610612733 bytes are exactly 536870911 groups
    // of three, which gives 2147483644 characters, the largest multiple of 4 not above INT_MAX.
    // INT_MAX bytes would need more than that, so the call returns 0.
    EXPECT_EQ(encoder.Encode(&byte, 0, static_cast<char*>(nullptr)), 0);
    EXPECT_EQ(encoder.Encode(&byte, -1, static_cast<wchar_t*>(nullptr)), 0);
    // More text than an int can count is refused instead of wrapping.
    EXPECT_EQ(encoder.Encode(&byte, INT_MAX, static_cast<char*>(nullptr)), 0);
    EXPECT_EQ(encoder.Encode(&byte, 1610612733, static_cast<char*>(nullptr)), 2147483644);
    EXPECT_EQ(decoder.Decode("", 0, nullptr), 0);

    // Empty input, or input that decodes to nothing, leaves the destination string as it was.
    CZX_WideString kept(L"kept");
    EXPECT_EQ(encoder.Encode(CZX_ByteStringC(), kept), 0);
    EXPECT_EQ(std::wstring(kept.GetPtr()), L"kept");
    CZX_ByteString decoded("kept");
    EXPECT_EQ(decoder.Decode(CZX_WideStringC(L"=="), decoded), 0);
    EXPECT_EQ(std::string(decoded.GetCStr()), "kept");
}

} // namespace
