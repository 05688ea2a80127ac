/*
 * Exercises the incremental UTF-8 decoder and encoder, the one-call encode helpers, the growable
 * byte buffer CZX_BinaryBuf and the byte and wide text buffers. CountingMemory tallies allocations
 * and frees and can be told to refuse them, which lets tests prove that a failed growth keeps the
 * old contents and that temporary blocks are released.
 */
#include "countingmemory.h"

#include "zx_utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Both helpers accept a view with a null pointer and turn it into an empty string.
std::wstring Text(const CZX_WideStringC& s)
{
    return std::wstring(s.GetPtr() ? s.GetPtr() : L"", size_t(s.GetLength()));
}

std::string Bytes(const CZX_ByteStringC& s)
{
    return std::string(s.GetCStr() ? s.GetCStr() : "", size_t(s.GetLength()));
}

// The replacement character the decoder emits once for each sequence that is overlong, a
// surrogate, above U+10FFFF or five or six bytes long.
const wchar_t kBad = 0xFFFD;

TEST(UTF8Decoder, DecodesWellFormedAndMalformedInput)
{
    struct Case {
        const char* name;
        std::vector<std::string> chunks; // fed in separate calls, in order
        std::wstring expected;
    };
    // Truncated sequences and stray bytes are dropped without a replacement, a new lead byte
    // abandons a pending sequence, and FE or FF is skipped even inside a sequence, so
    // "\xC3\xFF\xA9" still yields one é.
    const Case cases[] = {
        {"ascii", {"abc"}, L"abc"},
        {"two to four bytes", {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"}, L"\u00E9\u4E2D\U0001F600"},
        {"largest character", {"\xF4\x8F\xBF\xBF"}, L"\U0010FFFF"},
        {"truncated before ascii", {"\xE4\xB8" "A"}, L"A"},
        {"truncated at the end", {"ab\xF0\x9F\x98"}, L"ab"},
        {"lead byte restarts", {"\xE4\xC3\xA9"}, L"\u00E9"},
        {"stray continuation", {"\x80" "A\xBF"}, L"A"},
        {"ignored FE FF", {"\xFE" "A\xFF"}, L"A"},
        {"FF inside a sequence", {"\xC3\xFF\xA9"}, L"\u00E9"},
        {"overlong zero", {"\xC0\x80"}, std::wstring(1, kBad)},
        {"overlong two bytes", {"\xC1\x81"}, std::wstring(1, kBad)},
        {"overlong three bytes", {"\xE0\x81\x81"}, std::wstring(1, kBad)},
        {"overlong four bytes", {"\xF0\x8F\xBF\xBF"}, std::wstring(1, kBad)},
        {"surrogates", {"\xED\xA0\x80\xED\xBF\xBF"}, std::wstring(2, kBad)},
        {"above U+10FFFF", {"\xF4\x90\x80\x80"}, std::wstring(1, kBad)},
        {"five and six bytes", {"\xF8\x88\x80\x80\x80\xFD\xBF\xBF\xBF\xBF\xBF"}, std::wstring(2, kBad)},
        {"split across calls", {"\xE4\xB8", "\xAD", "\xF0", "\x9F\x98", "\x80"}, L"\u4E2D\U0001F600"},
        {"split then malformed", {"\xED", "\xA0\x80" "b"}, std::wstring{kBad, L'b'}},
    };
    for (const Case& c : cases) {
        CZX_UTF8Decoder decoder;
        for (const std::string& chunk : c.chunks) {
            // Every byte goes through its own Input call, so a pending sequence must carry over
            // between calls.
            for (char byte : chunk)
                decoder.Input(uint8_t(byte));
        }
        EXPECT_EQ(Text(decoder.GetResult()), c.expected) << c.name;

        std::string joined;
        for (const std::string& chunk : c.chunks)
            joined += chunk;
        // The one-call FromUTF8 over the joined bytes must agree with the incremental result.
        EXPECT_EQ(Text(CZX_WideString::FromUTF8(joined.data(), int(joined.size()))), c.expected) << c.name;
    }
}

TEST(UTF8Decoder, ClearDropsOutputAndAPendingSequence)
{
    CZX_UTF8Decoder decoder;
    for (uint8_t byte : {0x61, 0xE4, 0xB8})
        decoder.Input(byte);
    // Clear drops both the decoded "a" and the pending E4 B8, so the following continuation byte
    // has no lead and yields nothing.
    decoder.Clear();
    decoder.Input(0xAD);
    EXPECT_EQ(decoder.GetResult().GetLength(), 0);
    // AppendChar stores the value as given, with no range check against U+10FFFF.
    decoder.AppendChar(0x110000);
    EXPECT_EQ(Text(decoder.GetResult()), std::wstring(1, wchar_t(0x110000)));
}

TEST(UTF8Encoder, WritesUpToSixBytesAndNothingForNegativeValues)
{
    struct Case {
        wchar_t c;
        std::string expected;
    };
    // Values above U+10FFFF still get the long forms, up to six bytes for 0x7FFFFFFF, while a
    // negative value writes nothing.
    const Case cases[] = {
        {L'A', "A"},
        {wchar_t(0), std::string(1, '\0')},
        {wchar_t(0xE9), "\xC3\xA9"},
        {wchar_t(0x4E2D), "\xE4\xB8\xAD"},
        {wchar_t(0x1F600), "\xF0\x9F\x98\x80"},
        {wchar_t(0x110000), "\xF4\x90\x80\x80"},
        {wchar_t(0x7FFFFFFF), "\xFD\xBF\xBF\xBF\xBF\xBF"},
        {wchar_t(-1), ""},
    };
    for (const Case& c : cases) {
        CZX_UTF8Encoder encoder;
        encoder.Input(c.c);
        EXPECT_EQ(Bytes(encoder.GetResult()), c.expected) << unsigned(c.c);
    }
}

TEST(UTF8Encoder, OneCallForms)
{
    // A length of 0 gives nothing, -1 reads up to the terminating zero, and 1 encodes only the
    // first character.
    EXPECT_TRUE(ZX_UTF8Encode(L"abc", 0).IsEmpty());
    EXPECT_EQ(Bytes(ZX_UTF8Encode(L"a\u00E9", -1)), "a\xC3\xA9");
    EXPECT_EQ(Bytes(ZX_UTF8Encode(L"a\u00E9", 1)), "a");

    CountingMemory memory;
    CZX_ByteStringL out;
    ZX_UTF8Encode(L"\u4E2D!", -1, out, nullptr);
    EXPECT_EQ(Bytes(out.AsStringC()), "\xE4\xB8\xAD!");
    EXPECT_STREQ(out.GetCStr(), "\xE4\xB8\xAD!");
    // Since out stays alive, matching allocation and free counts show that encoding empty text
    // released the block of the first call.
    ZX_UTF8Encode(L"", -1, out, nullptr);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(memory.allocations, memory.frees);
}

TEST(BinaryBuf, GrowsByAQuarterOfItsCapacityOrTheCallersStep)
{
    CZX_BinaryBuf automatic;
    std::vector<int> capacities;
    for (int i = 0; i < 1300; ++i) {
        ASSERT_TRUE(automatic.AppendBlock("x", 1));
        if (capacities.empty() || capacities.back() != automatic.GetCapacity())
            capacities.push_back(automatic.GetCapacity());
    }
    // Capacity grows in steps of 128 until a quarter of the capacity is larger: 512 grows by 128
    // to 640, but 640 grows by 160 to 800.
    EXPECT_EQ(capacities, (std::vector<int>{128, 256, 384, 512, 640, 800, 1000, 1250, 1560}));

    CZX_BinaryBuf stepped;
    // A step given to EstimateSize replaces the automatic one: one byte takes a block of 1000, and
    // 1501 bytes take 2000.
    EXPECT_TRUE(stepped.EstimateSize(0, 1000));
    stepped.AppendFill(0, 1);
    EXPECT_EQ(stepped.GetCapacity(), 1000);
    stepped.AppendFill(0, 1500);
    EXPECT_EQ(stepped.GetCapacity(), 2000);
    EXPECT_TRUE(stepped.EstimateSize(4500, 1000));
    EXPECT_EQ(stepped.GetCapacity(), 5000);
}

TEST(BinaryBuf, SizesThatOverflowFailAndKeepTheContents)
{
    CZX_BinaryBuf buf;
    ASSERT_TRUE(buf.AppendBlock("abc", 3));
    // Each request would push the size past INT_MAX or is negative; each returns false and leaves
    // "abc" in place.
    EXPECT_FALSE(buf.ExpandBuf(INT_MAX));
    EXPECT_FALSE(buf.AppendFill(0, INT_MAX - 1));
    EXPECT_FALSE(buf.AppendBlock("x", -1));
    EXPECT_EQ(Bytes(buf.GetByteString()), "abc");

    CountingMemory memory;
    CZX_BinaryBuf failing;
    ASSERT_TRUE(failing.AppendBlock("abc", 3));
    memory.FailFromNow();
    // 200 bytes need more than the 128 already held, so the refused allocation makes AppendFill
    // fail and the old block and capacity stay.
    EXPECT_FALSE(failing.AppendFill('x', 200));
    memory.StopFailing();
    EXPECT_EQ(Bytes(failing.GetByteString()), "abc");
    EXPECT_EQ(failing.GetCapacity(), 128);
}

TEST(BinaryBuf, Edits)
{
    struct Case {
        const char* name;
        void (*apply)(CZX_BinaryBuf&);
        std::string expected;
    };
    // Delete whose range runs past the end or starts below zero changes nothing, and InsertBlock
    // accepts positions up to the size (6) but not beyond. The last three cases take their source
    // from the buffer itself, which must be read before the full buffer moves: inserting "bcd" at
    // 2 gives "ab" + "bcd" + "cdef".
    const Case cases[] = {
        {"delete past the end", [](CZX_BinaryBuf& b) { b.Delete(2, 5); }, "abcdef"},
        {"delete the tail", [](CZX_BinaryBuf& b) { b.Delete(2, 4); }, "ab"},
        {"delete inside", [](CZX_BinaryBuf& b) { b.Delete(1, 2); }, "adef"},
        {"delete negative", [](CZX_BinaryBuf& b) { b.Delete(-1, 2); }, "abcdef"},
        {"insert", [](CZX_BinaryBuf& b) { b.InsertBlock(3, "XY", 2); }, "abcXYdef"},
        {"insert at the end", [](CZX_BinaryBuf& b) { b.InsertBlock(6, "!", 1); }, "abcdef!"},
        {"insert out of range", [](CZX_BinaryBuf& b) { EXPECT_FALSE(b.InsertBlock(7, "!", 1)); }, "abcdef"},
        {"copy", [](CZX_BinaryBuf& b) { b.CopyData("xyz", 3); }, "xyz"},
        {"copy nothing", [](CZX_BinaryBuf& b) { b.CopyData(nullptr, 0); }, ""},
        {"append itself", [](CZX_BinaryBuf& b) { b.AppendBlock(b.GetBuffer(), b.GetSize()); }, "abcdefabcdef"},
        {"insert a piece of itself", [](CZX_BinaryBuf& b) { b.InsertBlock(2, b.GetBuffer() + 1, 3); },
         "abbcdcdef"},
        {"copy a piece of itself", [](CZX_BinaryBuf& b) { b.CopyData(b.GetBuffer() + 2, 3); }, "cde"},
    };
    for (const Case& c : cases) {
        CZX_BinaryBuf buf;
        buf.EstimateSize(6, 6); // exactly full, so growing moves the memory
        ASSERT_TRUE(buf.AppendBlock("abcdef", 6));
        c.apply(buf);
        EXPECT_EQ(Bytes(buf.GetByteString()), c.expected) << c.name;
    }
}

TEST(BinaryBuf, OwnershipMoves)
{
    CZX_BinaryBuf buf;
    buf.AppendBlock("abc", 3);
    uint8_t* memory = buf.GetBuffer();
    // After DetachBuffer the caller owns the memory and the buffer starts over empty; the block is
    // later handed to owner.
    buf.DetachBuffer();
    EXPECT_EQ(buf.GetSize(), 0);
    EXPECT_EQ(buf.GetCapacity(), 0);
    EXPECT_TRUE(buf.AppendBlock("z", 1));
    EXPECT_NE(buf.GetBuffer(), nullptr);

    CZX_BinaryBuf owner;
    owner.AttachData(memory, 3);
    EXPECT_EQ(Bytes(owner.GetByteString()), "abc");
    // TakeOver moves owner's block, with its capacity of 3, into buf and leaves owner with none.
    buf.TakeOver(owner);
    EXPECT_EQ(Bytes(buf.GetByteString()), "abc");
    EXPECT_EQ(buf.GetCapacity(), 3);
    EXPECT_EQ(owner.GetBuffer(), nullptr);

    CZX_ByteString copy;
    copy = buf;
    EXPECT_TRUE(copy == "abc");
    CZX_ByteStringL counted;
    buf.GetByteStringL(counted);
    EXPECT_STREQ(counted.GetCStr(), "abc");
    // The counted form is released explicitly through Empty.
    counted.Empty(nullptr);
}

TEST(ByteTextBuf, AppendsNumbersAndText)
{
    CZX_ByteTextBuf buf;
    buf << "n=" << -42 << " " << 4294967295u << " " << -9000000000LL << " " << 0.1 << " " << 2.0 << " "
        << 1.0e10 << " " << 1.0e300;
    // Integers print in full, doubles drop a zero fraction, 1.0e10 prints as plain digits and
    // 1.0e300 as "inf".
    EXPECT_EQ(Bytes(buf.GetByteString()), "n=-42 4294967295 -9000000000 0.1 2 10000000000 inf");
}

TEST(ByteTextBuf, AppendsOtherBuffersAndReplaces)
{
    CZX_ByteTextBuf buf;
    buf << CZX_ByteStringC("ab");
    // Appending the buffer to itself doubles its text.
    buf << buf;
    EXPECT_EQ(Bytes(buf.GetByteString()), "abab");
    buf = CZX_ByteStringC("x");
    EXPECT_EQ(Bytes(buf.GetByteString()), "x");
    buf = CZX_ByteStringC();
    EXPECT_EQ(buf.GetSize(), 0);
}

TEST(WideTextBuf, AppendsCharactersNumbersAndText)
{
    CZX_WideTextBuf buf;
    EXPECT_TRUE(buf.AppendChar(L'['));
    buf << L"x=" << -7 << CZX_WideString(L";") << CZX_WideStringC(L"y=") << 12.5 << CZX_WideString();
    CZX_WideTextBuf other;
    other << L"]";
    buf << other;
    EXPECT_EQ(Text(buf.GetWideString()), L"[x=-7;y=12.5]");
    EXPECT_EQ(buf.GetWideString().GetLength(), 13);
    // GetSize counts bytes, four for each wide character here.
    EXPECT_EQ(buf.GetSize(), 13 * 4);

    buf = CZX_WideStringC(L"abc");
    EXPECT_EQ(buf.GetWideString().GetLength(), 3);
    CZX_WideStringL counted;
    buf.GetWideStringL(counted);
    EXPECT_TRUE(counted == L"abc");
    counted.Empty(nullptr);
}

} // namespace
