/*
 * Tests the code-page tables and the conversions built on them. The decode and encode helpers wrap
 * ZX_DecodeString and ZX_EncodeString, returning the result, how much source was used and how much
 * was produced, or only counts when out is null. The tables are checked for their headers, known
 * and missing characters, and round trips, and every mapped character is compared with iconv.
 * UTF-16, UTF-8, byte swapping, the default char maps and charset-name lookup have their own
 * tests.
 */
#include "zx_bytestring.h"
#include "zx_charset.h"
#include "zx_codepage.h"
#include "zx_system.h"
#include "zx_widestring.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct CodePageDeleter {
    // unique_ptr calls Release instead of delete, so each page from Create is released once.
    void operator()(IZX_CodePage* page) const { page->Release(); }
};
using CodePagePtr = std::unique_ptr<IZX_CodePage, CodePageDeleter>;

CodePagePtr codePage(uint16_t number)
{
    return CodePagePtr(IZX_CodePage::Create(number));
}

struct Conversion {
    int result;
    int sourceUsed;
    int produced;
};

// sourceLength and length go in as the source size and the room, and come back as what was used
// and what was written. A room of 0 still sizes the vector to one element. With out null a null
// buffer is passed and only counts return. Output is kept only when result is not negative.
Conversion decode(uint16_t page, const std::string& bytes, std::wstring* out, int room,
                  bool stop = false)
{
    int sourceLength = int(bytes.size());
    int length = room;
    std::vector<wchar_t> buffer(size_t(room > 0 ? room : 1));
    int result = ZX_DecodeString(page, bytes.data(), &sourceLength, out ? buffer.data() : nullptr,
                                 &length, stop);
    if (out)
        out->assign(buffer.data(), size_t(length > 0 && result >= 0 ? length : 0));
    return {result, sourceLength, length};
}

// Works like decode, with wide source text and byte output.
Conversion encode(uint16_t page, const std::wstring& text, std::string* out, int room,
                  bool stop = false)
{
    int sourceLength = int(text.size());
    int length = room;
    std::vector<char> buffer(size_t(room > 0 ? room : 1));
    int result = ZX_EncodeString(page, text.data(), &sourceLength, out ? buffer.data() : nullptr,
                                 &length, stop);
    if (out)
        out->assign(buffer.data(), size_t(length > 0 && result >= 0 ? length : 0));
    return {result, sourceLength, length};
}

TEST(CodePageTable, HeadersOfEveryCodePage)
{
    // type is the most bytes a character takes: 1 for single-byte pages and 2 for pages with lead
    // bytes, which is why HasLeadBytes and GetMaxCharBytes are checked against it. Both defaults
    // are 63, '?'.
    const struct {
        uint16_t page;
        uint32_t type;
        uint32_t maxCharcode;
        uint32_t maxUnicode;
    } rows[] = {
        {874, 1, 0xFB, 0x20AC},    {932, 2, 0xFC4B, 0xFFE5},  {936, 2, 0xFE4F, 0xFFE5},
        {949, 2, 0xFDFE, 0xFFE6},  {950, 2, 0xF9FE, 0xFFE5},  {1250, 1, 0xFF, 0x2122},
        {1251, 1, 0xFF, 0x2122},   {1252, 1, 0xFF, 0x2122},   {1253, 1, 0xFE, 0x2122},
        {1254, 1, 0xFF, 0x2122},   {1255, 1, 0xFE, 0x2122},   {1256, 1, 0xFF, 0x2122},
        {1257, 1, 0xFF, 0x2122},   {1258, 1, 0xFF, 0x2122},
    };
    for (const auto& row : rows) {
        CodePagePtr page = codePage(row.page);
        ASSERT_TRUE(page) << row.page;
        EXPECT_EQ(page->GetCodePageNumber(), row.page);
        EXPECT_EQ(page->GetCodePageType(), row.type) << row.page;
        EXPECT_EQ(page->HasLeadBytes(), row.type == 2) << row.page;
        EXPECT_EQ(page->GetMinCharBytes(), 1);
        EXPECT_EQ(page->GetMaxCharBytes(), row.type) << row.page;
        EXPECT_EQ(page->GetMinCharcode(), 0u);
        EXPECT_EQ(page->GetMaxCharcode(), row.maxCharcode) << row.page;
        EXPECT_EQ(page->GetMaxUnicode(), row.maxUnicode) << row.page;
        EXPECT_EQ(page->GetDefaultCharcode(), 63u);
        EXPECT_EQ(page->GetDefaultUnicode(), 63u);
    }
    // Pages 437 and 65001 have no table here, so lookup gives null and Create fails.
    EXPECT_EQ(ZX_GetCodePage(437), nullptr);
    EXPECT_FALSE(codePage(65001));
}

TEST(CodePageTable, KnownCharacters)
{
    const struct {
        uint16_t page;
        uint16_t charcode;
        uint16_t unicode;
    } rows[] = {
        {932, 0x8140, 0x3000}, {932, 0x82A0, 0x3042}, {932, 0x889F, 0x4E9C},
        {932, 0x8260, 0xFF21}, {932, 0x41, 0x41},     {932, 0xB1, 0xFF71},
        {936, 0x8180, 0x4E90}, {936, 0x81B5, 0x4F12}, {936, 0x80, 0x20AC},
        {936, 0xB0A1, 0x554A}, {949, 0xB0A1, 0xAC00}, {950, 0xA440, 0x4E00},
        {950, 0xA145, 0x2027}, {950, 0xF9FE, 0x2593},
        {1252, 0x80, 0x20AC},  {1252, 0xE9, 0xE9},    {1251, 0xC0, 0x0410},
        {874, 0xA1, 0x0E01},   {1253, 0xC1, 0x0391},
    };
    for (const auto& row : rows) {
        CodePagePtr page = codePage(row.page);
        EXPECT_EQ(page->GetUnicode(row.charcode), row.unicode) << row.page << " " << row.charcode;
        // Each row must map both ways and be valid in both directions.
        EXPECT_EQ(page->GetCharcode(wchar_t(row.unicode)), row.charcode) << row.page;
        EXPECT_TRUE(page->IsValidCharcode(row.charcode));
        EXPECT_TRUE(page->IsValidUnicode(wchar_t(row.unicode)));
    }
}

TEST(CodePageTable, MissingCharactersAndLeadBytes)
{
    CodePagePtr sjis = codePage(932);
    EXPECT_TRUE(sjis->IsLeadByte(0x81));
    EXPECT_FALSE(sjis->IsLeadByte(0x41));
    // GetUnicode answers 0xFEFF for a charcode with no character. GetCharcode answers 0xFEFF for a
    // 16-bit character the page lacks and 0xFFFF for one beyond 16 bits.
    EXPECT_EQ(sjis->GetUnicode(0x81), 0xFEFF);       // a lead byte alone
    EXPECT_EQ(sjis->GetUnicode(0x80), 0xFEFF);       // undefined in the Windows table
    EXPECT_EQ(sjis->GetUnicode(0xFD00), 0xFEFF);     // above the largest charcode
    EXPECT_EQ(sjis->GetUnicode(0x8100), 0xFEFF);     // below the first trail byte
    EXPECT_FALSE(sjis->IsValidCharcode(0x81));
    EXPECT_EQ(sjis->GetCharcode(wchar_t(0xE9)), 0xFEFF);
    EXPECT_FALSE(sjis->IsValidUnicode(wchar_t(0xE9)));
    EXPECT_EQ(sjis->GetCharcode(wchar_t(0x10000)), 0xFFFF);
    EXPECT_FALSE(sjis->IsValidUnicode(wchar_t(0x10000)));

    // Windows keeps this stretch of Big5 for user-defined characters.
    EXPECT_EQ(codePage(950)->GetUnicode(0xC6A1), 0xFEFF);

    CodePagePtr greek = codePage(1253);
    EXPECT_EQ(greek->GetUnicode(0xFF), 0xFEFF);
    EXPECT_EQ(greek->GetUnicode(0xAA), 0xFEFF);
}

// Every charcode of every table maps back to itself, unless another charcode
// of the same character is the one the table writes.
TEST(CodePageTable, CharcodesRoundTrip)
{
    for (uint16_t number : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
                            1257, 1258}) {
        CodePagePtr page = codePage(number);
        int mapped = 0;
        for (uint32_t c = 0; c <= page->GetMaxCharcode(); ++c) {
            uint16_t u = page->GetUnicode(uint16_t(c));
            // 0xFEFF marks an unmapped charcode and is skipped.
            if (u == 0xFEFF)
                continue;
            ++mapped;
            // The charcode written back may differ from c when a character has two charcodes, but
            // it must read as the same character.
            uint16_t back = page->GetCharcode(wchar_t(u));
            ASSERT_NE(back, 0xFEFF) << number << " " << c;
            ASSERT_EQ(page->GetUnicode(back), u) << number << " " << c;
        }
        // More than 200 mapped charcodes shows the table is actually loaded.
        EXPECT_GT(mapped, 200) << number;
    }
}

TEST(CodePageMgr, KnowsTheTable)
{
    IZX_CodePageMgr* mgr = IZX_CodePageMgr::Create();
    ASSERT_TRUE(mgr);
    EXPECT_EQ(mgr->GetDefaultCodePage(), 1252);
    EXPECT_TRUE(mgr->IsValidCodePage(950));
    // 1200 is refused by the manager even though the conversion functions accept it.
    EXPECT_FALSE(mgr->IsValidCodePage(1200));
    IZX_CodePage* page = mgr->CreateCodePage(1250);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetCodePageNumber(), 1250);
    page->Release();
    EXPECT_EQ(mgr->CreateCodePage(65001), nullptr);
    mgr->Release();
}

TEST(DecodeString, CountsAndConverts)
{
    std::wstring out;
    // With no buffer only counts come back: 5 bytes give 5 characters, with 0x80 mapping to
    // U+20AC.
    Conversion counted = decode(1252, "caf\xE9\x80", nullptr, 0);
    EXPECT_EQ(counted.result, 1);
    EXPECT_EQ(counted.produced, 5);
    EXPECT_EQ(counted.sourceUsed, 5);

    Conversion full = decode(1252, "caf\xE9\x80", &out, 16);
    EXPECT_EQ(full.result, 1);
    EXPECT_EQ(out, L"caf\u00E9\u20AC");

    // 0x82 is a lead byte, so 0x82 0xA0 is one character while 0xB1 stands alone: 4 bytes give 3
    // characters.
    Conversion sjis = decode(932, "A\x82\xA0\xB1", &out, 16);
    EXPECT_EQ(sjis.result, 1);
    EXPECT_EQ(sjis.sourceUsed, 4);
    EXPECT_EQ(out, L"A\u3042\uFF71");
}

TEST(DecodeString, RoomStopsAfterTheCharacterThatFillsIt)
{
    std::wstring out;
    // The first pair fills the one-character room, and decoding stops after 2 of the 5 bytes with
    // result 1.
    Conversion c = decode(932, "\x82\xA0\x82\xA2" "B", &out, 1);
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.sourceUsed, 2);
    EXPECT_EQ(out, L"\u3042");
}

TEST(DecodeString, InvalidCharacters)
{
    std::wstring out;
    // 0xAA has no character in 1253 and becomes '?'. With stop set, the call returns 0 after "a",
    // having used 1 byte and written 1.
    Conversion replaced = decode(1253, "a\xAA" "b", &out, 8);
    EXPECT_EQ(replaced.result, 1);
    EXPECT_EQ(out, L"a?b");

    Conversion stopped = decode(1253, "a\xAA" "b", &out, 8, true);
    EXPECT_EQ(stopped.result, 0);
    EXPECT_EQ(stopped.sourceUsed, 1);
    EXPECT_EQ(stopped.produced, 1);

    // A pair whose trail byte no range covers is one invalid character.
    Conversion pair = decode(932, "\x81\x20" "c", &out, 8);
    EXPECT_EQ(out, L"?c");
    EXPECT_EQ(pair.sourceUsed, 3);

    // A lead byte at the very end is not a character yet.
    Conversion cut = decode(932, "a\x82", &out, 8);
    EXPECT_EQ(cut.result, 1);
    EXPECT_EQ(cut.sourceUsed, 1);
    EXPECT_EQ(out, L"a");
}

TEST(DecodeString, Utf16)
{
    std::wstring out;
    // 1200 reads little-endian and 1201 big-endian, so 0x30 0x42 is U+3042. An odd last byte is
    // left unused: 3 bytes give 1 unit with 2 used. Room 2 stops after 4 bytes.
    Conversion little = decode(1200, std::string("A\0B\0", 4), &out, 8);
    EXPECT_EQ(out, L"AB");
    EXPECT_EQ(little.sourceUsed, 4);
    Conversion big = decode(1201, std::string("\0A\0B\x30\x42", 6), &out, 8);
    EXPECT_EQ(out, L"AB\u3042");
    EXPECT_EQ(big.sourceUsed, 6);
    Conversion odd = decode(1200, std::string("A\0B", 3), nullptr, 0);
    EXPECT_EQ(odd.produced, 1);
    EXPECT_EQ(odd.sourceUsed, 2);
    Conversion room = decode(1200, std::string("A\0B\0C\0", 6), &out, 2);
    EXPECT_EQ(out, L"AB");
    EXPECT_EQ(room.sourceUsed, 4);
}

TEST(DecodeString, RefusedInput)
{
    int length = 4;
    int room = 4;
    wchar_t buffer[4];
    // An unknown page or a null room pointer gives -1 and zeros the used count. An empty source
    // gives 1 even for page 437.
    EXPECT_EQ(ZX_DecodeString(437, "abcd", &length, buffer, &room, false), -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(room, 0);
    length = 4;
    EXPECT_EQ(ZX_DecodeString(1252, "abcd", &length, buffer, nullptr, false), -1);
    EXPECT_EQ(length, 0);
    length = 0;
    room = 4;
    EXPECT_EQ(ZX_DecodeString(437, "", &length, buffer, &room, false), 1);
    EXPECT_EQ(room, 0);
}

TEST(EncodeString, Characters)
{
    std::string out;
    // U+3042 takes two bytes and 'A' one, so 2 characters give 3 bytes. In 936, U+554A takes two
    // and U+20AC one, which also counts 3.
    Conversion sjis = encode(932, L"\u3042A", &out, 8);
    EXPECT_EQ(sjis.result, 1);
    EXPECT_EQ(out, "\x82\xA0" "A");
    EXPECT_EQ(sjis.sourceUsed, 2);
    EXPECT_EQ(sjis.produced, 3);

    Conversion counted = encode(936, L"\u554A\u20AC", nullptr, 0);
    EXPECT_EQ(counted.produced, 3);

    // U+00E9 has no 932 charcode, so it becomes '?'. With stop set, encoding halts after 'x' with
    // result 0.
    Conversion replaced = encode(932, L"\u00E9x", &out, 8);
    EXPECT_EQ(replaced.result, 1);
    EXPECT_EQ(out, "?x");

    Conversion stopped = encode(932, L"x\u00E9", &out, 8, true);
    EXPECT_EQ(stopped.result, 0);
    EXPECT_EQ(stopped.sourceUsed, 1);
    EXPECT_EQ(stopped.produced, 1);
}

// Text through iconv; empty when iconv cannot convert it.
std::string iconvConvert(iconv_t converter, std::string in)
{
    char out[16];
    char* pIn = in.data();
    char* pOut = out;
    size_t inLeft = in.size();
    size_t outLeft = sizeof(out);
    // Calling iconv with null buffers resets the shift state, so each character starts fresh.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // An error or unconverted input gives an empty result; output needing more than 16 bytes fails
    // the same way.
    if (iconv(converter, &pIn, &inLeft, &pOut, &outLeft) == size_t(-1) || inLeft)
        return std::string();
    return std::string(out, sizeof(out) - outLeft);
}

std::string utf32(wchar_t c)
{
    // These bytes match the UTF-32LE the converter is opened with only on a little-endian host.
    const char32_t unit = char32_t(c);
    return std::string(reinterpret_cast<const char*>(&unit), sizeof(unit));
}

// Every character that a table maps is written as iconv writes it.
TEST(EncodeString, AgreesWithIconv)
{
    for (uint16_t number : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
                            1257, 1258}) {
        const std::string name = "CP" + std::to_string(number);
        iconv_t toPage = iconv_open(name.c_str(), "UTF-32LE");
        ASSERT_NE(toPage, iconv_t(-1)) << name;
        int compared = 0;
        for (wchar_t c = 0x80; c <= 0xFFFF; ++c) {
            // Surrogate values are not characters on their own and are skipped. Only characters
            // the encoder maps with stop set are compared, and each page must have more than 90.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            std::string ours;
            if (encode(number, std::wstring(1, c), &ours, 8, true).result != 1)
                continue;
            ++compared;
            ASSERT_EQ(ours, iconvConvert(toPage, utf32(c))) << name << " U+" << std::hex << int(c);
        }
        EXPECT_GT(compared, 90) << name;
        iconv_close(toPage);
    }
}

TEST(EncodeString, Cp932WritesTheIbmRowsOfCharactersHeldTwice)
{
    const struct {
        wchar_t c;
        const char* written;
        const char* alsoRead;
    } rows[] = {
        {L'\u2170', "\xFA\x40", "\xEE\xEF"}, // small roman numeral one
        {L'\u7E8A', "\xFA\x5C", "\xED\x40"},
        {L'\u9AD9', "\xFB\xFC", "\xEE\xE0"},
        {L'\uFFE4', "\xFA\x55", "\xEE\xFA"}, // broken bar
    };
    for (const auto& row : rows) {
        std::string out;
        // In 932 these characters have two charcodes. The encoder must write the written form, and
        // the decoder must read both forms as the same character.
        EXPECT_EQ(encode(932, std::wstring(1, row.c), &out, 8).result, 1);
        EXPECT_EQ(out, row.written) << std::hex << int(row.c);
        for (const char* bytes : {row.written, row.alsoRead}) {
            std::wstring text;
            decode(932, bytes, &text, 4);
            EXPECT_EQ(text, std::wstring(1, row.c)) << std::hex << int(row.c);
        }
    }
}

TEST(EncodeString, CharactersBeyond16BitsAreNotCut)
{
    std::string out;
    // 0x10041 must become '?' rather than its low 16 bits 0x0041, which would be 'A'. With stop
    // set, it gives result 0.
    encode(1252, std::wstring(1, wchar_t(0x10041)), &out, 8);
    EXPECT_EQ(out, "?");
    EXPECT_EQ(encode(1252, std::wstring(1, wchar_t(0x10041)), nullptr, 0, true).result, 0);
}

TEST(EncodeString, Room)
{
    std::string out;
    // Room 2 fits exactly one two-byte character. In the second case, 'a' takes one byte, the next
    // character needs two with only one left, and no partial character is written.
    Conversion exact = encode(932, L"\u3042\u3044", &out, 2);
    EXPECT_EQ(exact.result, 1);
    EXPECT_EQ(exact.sourceUsed, 1);
    EXPECT_EQ(out, "\x82\xA0");

    Conversion half = encode(932, L"a\u3042", &out, 2);
    EXPECT_EQ(half.result, 1);
    EXPECT_EQ(half.sourceUsed, 1);
    EXPECT_EQ(half.produced, 1);
    EXPECT_EQ(out, "a");
}

TEST(EncodeString, Utf16)
{
    std::string out;
    // U+3042 little-endian is 0x42 0x30. Each character takes 2 bytes, so "abc" counts 6, and a
    // room of 5 fits only two characters.
    Conversion little = encode(1200, L"A\u3042", &out, 8);
    EXPECT_EQ(out, std::string("A\0\x42\x30", 4));
    EXPECT_EQ(little.produced, 4);
    encode(1201, L"A\u3042", &out, 8);
    EXPECT_EQ(out, std::string("\0A\x30\x42", 4));
    EXPECT_EQ(encode(1200, L"abc", nullptr, 0).produced, 6);
    Conversion room = encode(1200, L"abc", &out, 5);
    EXPECT_EQ(room.sourceUsed, 2);
    EXPECT_EQ(room.produced, 4);
}

TEST(Utf8Codec, Decode)
{
    std::wstring out;
    Conversion plain = decode(65001, "\xC3\xA9" "A", &out, 8);
    EXPECT_EQ(out, L"\u00E9A");
    EXPECT_EQ(plain.sourceUsed, 3);

    // A stray continuation byte ends decoding with only "A" written and 1 byte used.
    Conversion stray = decode(65001, "A\x80" "B", &out, 8);
    EXPECT_EQ(out, L"A");
    EXPECT_EQ(stray.sourceUsed, 1);

    // A sequence cut off by a new lead byte is dropped and decoding restarts at that lead, so
    // U+00E9 comes out with all 4 bytes used.
    Conversion restart = decode(65001, "\xE3\x81\xC3\xA9", &out, 8);
    EXPECT_EQ(out, L"\u00E9");
    EXPECT_EQ(restart.sourceUsed, 4);

    decode(65001, "a\xFE" "b", &out, 8);
    EXPECT_EQ(out, L"a");

    decode(65001, "\xF0\x9F\x98\x80", &out, 8);
    // A four-byte sequence gives one wchar_t holding 0x1F600, not a surrogate pair.
    EXPECT_EQ(out, std::wstring(1, wchar_t(0x1F600)));

    Conversion room = decode(65001, "abc", &out, 2);
    EXPECT_EQ(out, L"ab");
    EXPECT_EQ(room.sourceUsed, 2);

    // An unfinished sequence at the end is neither counted nor used.
    Conversion open = decode(65001, "a\xE3\x81", nullptr, 0);
    EXPECT_EQ(open.produced, 1);
    EXPECT_EQ(open.sourceUsed, 1);
}

TEST(Utf8Codec, Encode)
{
    std::string out;
    Conversion all = encode(65001, L"a\u00E9\u3042", &out, 16);
    EXPECT_EQ(out, "a\xC3\xA9\xE3\x81\x82");
    EXPECT_EQ(all.sourceUsed, 3);
    EXPECT_EQ(all.produced, 6);
    EXPECT_EQ(encode(65001, std::wstring(1, wchar_t(0x1F600)), nullptr, 0).produced, 4);

    // U+3042 needs three bytes but only two remain after 'a', so encoding stops there.
    Conversion room = encode(65001, L"a\u3042", &out, 3);
    EXPECT_EQ(out, "a");
    EXPECT_EQ(room.sourceUsed, 1);
    EXPECT_EQ(room.produced, 1);

    int length = 1;
    // A null length pointer for the output makes the call return -1.
    EXPECT_EQ(ZX_UTF8Encode(L"a", &length, nullptr, nullptr), -1);
}

TEST(Utf8Codec, IsUtf8Data)
{
    const struct {
        std::string data;
        bool valid;
        int length;
    } rows[] = {
        {"abc", true, 0},
        {"a\xC3\xA9" "b", true, 3},
        {"\xC3" "A", false, 0},
        {"\x80", false, 0},
        {"a\xFE", false, 0},
        {"\xE3\x81\x82\xE3", true, 3},
        {"\xE3\x81\x82\xC3\xA9", true, 5},
    };
    for (const auto& row : rows) {
        int length = int(row.data.size());
        // In these rows length comes back as the offset just past the last complete multi-byte
        // sequence, and 0 for pure ASCII. A cut sequence at the very end is accepted, but one
        // followed by ASCII is not.
        EXPECT_EQ(ZX_IsUTF8Data(reinterpret_cast<const uint8_t*>(row.data.data()), &length),
                  row.valid)
            << row.data;
        if (row.valid) {
            EXPECT_EQ(length, row.length) << row.data;
        }
    }
    int none = 0;
    EXPECT_TRUE(ZX_IsUTF8Data(nullptr, &none));
    EXPECT_EQ(none, 0);
}

TEST(UnitChanges, ByteOrderAndWidths)
{
    wchar_t text[] = {0x1234, 0x00AB, 0};
    // With -1, both characters before the zero are swapped, 0x1234 becoming 0x3412. The copy swaps
    // them back.
    ZX_SwapByteOrder(text, -1);
    EXPECT_EQ(text[0], 0x3412);
    EXPECT_EQ(text[1], 0xAB00);

    wchar_t copy[2];
    ZX_SwapByteOrderCopy(text, copy, 2);
    EXPECT_EQ(copy[0], 0x1234);

    // Widening in place: the 16-bit units sit at the start of the buffer.
    wchar_t buffer[3] = {};
    const unsigned short units[] = {0x41, 0xD83D, 0xFFFF};
    memcpy(buffer, units, sizeof(units));
    // The lone surrogate 0xD83D is widened unchanged, not combined with anything.
    ZX_UTF16ToWChar(buffer, 3);
    EXPECT_EQ(buffer[0], 0x41);
    EXPECT_EQ(buffer[1], 0xD83D);
    EXPECT_EQ(buffer[2], 0xFFFF);

    ZX_WCharToUTF16(buffer, 3);
    unsigned short narrowed[3];
    memcpy(narrowed, buffer, sizeof(narrowed));
    EXPECT_EQ(narrowed[1], 0xD83D);
    EXPECT_EQ(narrowed[2], 0xFFFF);

    wchar_t wide[2];
    ZX_UTF16ToWCharCopy(units, wide, 2);
    EXPECT_EQ(wide[1], 0xD83D);
    const wchar_t big[] = {wchar_t(0x1F600), 0x41};
    unsigned short cut[2];
    ZX_WCharToUTF16Copy(big, cut, 2);
    // 0x1F600 is cut to its low 16 bits, 0xF600, not split into a pair.
    EXPECT_EQ(cut[0], 0xF600);
}

TEST(CharMap, DefaultMappers)
{
    CZX_CharMap* map = CZX_CharMap::GetDefaultMapper(1252);
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->CodePageOf);
    EXPECT_EQ(map->CodePageOf(map), 1252);
    EXPECT_EQ(CZX_CharMap::GetDefaultMapper(65001), nullptr);
    CZX_CharMap* system = CZX_CharMap::GetDefaultMapper(0);
    ASSERT_TRUE(system);
    // The system mapper for 0 has no CodePageOf, and 65001 has no mapper at all.
    EXPECT_EQ(system->CodePageOf, nullptr);
    for (int number : {874, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258}) {
        CZX_CharMap* page = CZX_CharMap::GetDefaultMapper(number);
        ASSERT_TRUE(page) << number;
        EXPECT_EQ(page->CodePageOf(page), number);
    }
}

TEST(CharMap, StringsConvertThroughCodePages)
{
    CZX_CharMap* sjis = CZX_CharMap::GetDefaultMapper(932);
    CZX_WideString wide;
    // The trailing 0x81 is a lead byte with nothing after it and is dropped.
    wide.ConvertFrom(CZX_ByteString("A\x82\xA0\x81", 4), sjis);
    EXPECT_EQ(std::wstring(wide.GetPtr(), size_t(wide.GetLength())), L"A\u3042");

    CZX_ByteString bytes;
    bytes.ConvertFrom(CZX_WideString(L"\u3042\u00E9"), sjis);
    // U+00E9 has no 932 charcode and becomes '?'.
    EXPECT_EQ(std::string(bytes.GetCStr(), size_t(bytes.GetLength())), "\x82\xA0?");

    bytes.ConvertFrom(CZX_WideString(L""), sjis);
    EXPECT_TRUE(bytes.IsEmpty());
}

TEST(Charset, Tables)
{
    EXPECT_EQ(ZX_GetCodePageFromCharset(128), 932);
    EXPECT_EQ(ZX_GetCodePageFromCharset(0), 1252);
    EXPECT_EQ(ZX_GetCodePageFromCharset(255), 850);
    // Unknown values in either direction give 0xFFFF.
    EXPECT_EQ(ZX_GetCodePageFromCharset(3), 0xFFFF);
    EXPECT_EQ(ZX_GetCharsetFromCodePage(1361), 130);
    EXPECT_EQ(ZX_GetCharsetFromCodePage(0), 1);
    EXPECT_EQ(ZX_GetCharsetFromCodePage(10081), 86);
    EXPECT_EQ(ZX_GetCharsetFromCodePage(65001), 0xFFFF);
}

TEST(Charset, Names)
{
    const struct {
        const char* name;
        int length;
        uint16_t page;
    } rows[] = {
        {"Shift_JIS", -1, 932},     {"UTF-8", -1, 65001},        {"gb2312", -1, 936},
        {"ISO-8859-1", -1, 1252},   {"windows-1251", -1, 1251},  {"big5", -1, 950},
        {"utf-8xyz", 5, 65001},     {"", -1, 0xFFFF},            {"no-such-set", -1, 0xFFFF},
        {"utf-16", -1, 1200},       {"utf-16be", -1, 1201},      {"ks_c_5601-1987", -1, 949},
    };
    // Names match regardless of case. Length 5 reads only "utf-8", and empty, unknown or over-long
    // names give 0xFFFF.
    for (const auto& row : rows)
        EXPECT_EQ(ZX_GetCodePageFromStringA(row.name, row.length), row.page) << row.name;
    EXPECT_EQ(ZX_GetCodePageFromStringA(nullptr, -1), 0xFFFF);
    EXPECT_EQ(ZX_GetCodePageFromStringA(std::string(200, 'a').c_str(), -1), 0xFFFF);
    EXPECT_EQ(ZX_GetCodePageFormStringW(L"EUC-KR", -1), 51949);
    // Each wide character is cut to its lowest byte.
    const wchar_t cut[] = {wchar_t(0x155), wchar_t(0x174), wchar_t(0x166), L'-', L'8', 0};
    // The low bytes 0x55, 0x74 and 0x66 are 'U', 't' and 'f', so the name reads "Utf-8".
    EXPECT_EQ(ZX_GetCodePageFormStringW(cut, -1), 65001);
    EXPECT_EQ(ZX_GetCodePageFormStringW(std::wstring(100, L'a').c_str(), -1), 0xFFFF);
}

TEST(Charset, NamesSharingAHashWithAKnownNameAreUnknown)
{
    // Each hashes (case ignored) like the known name beside it.
    const struct {
        const char* name;
        const char* known;
        uint16_t page;
    } rows[] = {{"shifu@jis", "shift_jis", 932}, {"SHIFU@JIS", "SHIFT_JIS", 932}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ZX_HashCode_String_GetA(row.name, -1, true),
                  ZX_HashCode_String_GetA(row.known, -1, true));
        // A matching hash alone is not enough, and the name itself must match too.
        EXPECT_EQ(ZX_GetCodePageFromStringA(row.name, -1), 0xFFFF);
        EXPECT_EQ(ZX_GetCodePageFromStringA(row.known, -1), row.page);
        const std::wstring wide(row.name, row.name + strlen(row.name));
        const std::wstring wideKnown(row.known, row.known + strlen(row.known));
        EXPECT_EQ(ZX_GetCodePageFormStringW(wide.c_str(), -1), 0xFFFF);
        EXPECT_EQ(ZX_GetCodePageFormStringW(wideKnown.c_str(), -1), row.page);
    }
}

} // namespace
