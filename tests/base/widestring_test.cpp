/*
 * Tests the wide string's block handling: how blocks grow, when copies share a block and when a
 * write makes a private one, and that a failed allocation leaves the text intact; then its
 * comparison, search, edit, number parsing and UTF-16, UTF-8 and local-encoding conversions.
 * CountingMemory records every allocation request, and Capacities turns the recorded sizes back
 * into character capacities so growth can be asserted exactly. Counted forms (the L types) are
 * released explicitly with Empty(nullptr).
 */
#include "countingmemory.h"

#include "zx_widestring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A block of capacity n is requested as n * 4 + 28 bytes.
std::vector<size_t> Capacities(const CountingMemory& memory)
{
    // Inverts that formula: a request of 44 bytes gives capacity 4.
    return memory.Capacities(28, 4);
}

std::wstring Text(const CZX_WideString& s)
{
    return std::wstring(s.GetPtr(), size_t(s.GetLength()));
}

std::string Bytes(const CZX_ByteString& s)
{
    return std::string(s.GetCStr(), size_t(s.GetLength()));
}

CZX_WideString Wide(const std::wstring& s)
{
    return CZX_WideString(s.data(), int(s.size()));
}

TEST(WideString, AppendsGrowTheCapacityByHalf)
{
    CountingMemory memory;
    CZX_WideString s(L"abcd");
    for (int i = 0; i < 25; ++i)
        s += L'x';
    // Each growth adds half the old capacity: 4, 6, 9, 13, 19, 28, 42, and 42 holds the final 29
    // characters.
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{4, 6, 9, 13, 19, 28, 42}));

    // The steps follow the capacity, not the length.
    CZX_WideString reserved(L"ab");
    reserved.Reserve(100);
    memory.Reset();
    reserved += std::wstring(99, L'y').c_str();
    // Length 101 exceeds the reserved 100, so the one new block is 100 plus half, 150.
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{150}));

    CZX_WideString small(L"ab");
    memory.Reset();
    small += L"0123456789";
    // Ten characters added to a block of 2 take one block of 13, not a chain of half steps.
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{13}));
    EXPECT_EQ(Text(small), L"ab0123456789");
}

TEST(WideString, CopiesShareUntilAWrite)
{
    CountingMemory memory;
    CZX_WideString original(L"Update List");
    memory.Reset();
    CZX_WideString copy = original;
    CZX_WideString right = original.Right(11);
    // Copying and Right with the full length take no allocation; Right returns the same block.
    EXPECT_EQ(memory.allocations, 0);
    EXPECT_EQ(right.GetPtr(), original.GetPtr());

    copy.MakeLower();
    right.Replace(L"List", L"Check");
    EXPECT_EQ(Text(original), L"Update List");
    EXPECT_EQ(Text(copy), L"update list");
    EXPECT_EQ(Text(right), L"Update Check");
    // The lowercased copy takes a block of 11 and the replaced right part one of 12, while
    // original keeps the shared block untouched.
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{11, 12}));
}

TEST(WideString, FailedAllocationDuringAnEditKeepsTheContents)
{
    struct Edit {
        const char* name;
        void (*apply)(CZX_WideString&);
        // Remove and a shrinking Replace edit an unshared block in place, so they allocate, and
        // can fail, only when the block is shared.
        bool onlySharedAllocates;
    };
    const Edit edits[] = {
        {"append", [](CZX_WideString& s) { s += L" and more"; }, false},
        {"insert", [](CZX_WideString& s) { s.Insert(2, L'x'); }, false},
        {"replace", [](CZX_WideString& s) { s.Replace(L"l", L"LL"); }, false},
        {"reserve", [](CZX_WideString& s) { s.Reserve(50); }, false},
        {"get buffer", [](CZX_WideString& s) { EXPECT_EQ(s.GetBuffer(50), nullptr); }, false},
        {"remove", [](CZX_WideString& s) { s.Remove(L'l'); }, true},
        {"shrinking replace", [](CZX_WideString& s) { s.Replace(L"ll", L"L"); }, true},
    };
    for (const Edit& edit : edits) {
        for (bool shared : {false, true}) {
            if (edit.onlySharedAllocates && !shared)
                continue;
            SCOPED_TRACE(std::string(edit.name) + (shared ? ", shared" : ""));
            CountingMemory memory;
            CZX_WideString s(L"hello");
            // When shared, sharer keeps a second reference, so the edit has to copy the block
            // first.
            CZX_WideString sharer = shared ? s : CZX_WideString();
            memory.FailFromNow();
            edit.apply(s);
            memory.StopFailing();
            // Every edit whose allocation is refused leaves the text as it was.
            EXPECT_EQ(Text(s), L"hello");
        }
    }
}

TEST(WideString, BlockPresenceDecidesCompareButNotEquality)
{
    CZX_WideString trimmed(L"   ");
    trimmed.TrimRight();
    const CZX_WideString none;
    // A string trimmed to nothing keeps its block: == calls it equal to a string without one, but
    // Compare ranks it after, and a blockless string casts to "" rather than null.
    EXPECT_EQ(trimmed.GetLength(), 0);
    EXPECT_TRUE(trimmed == none);
    EXPECT_EQ(trimmed.Compare(none), 1);
    EXPECT_EQ(none.Compare(trimmed), -1);
    EXPECT_EQ(none.Compare(CZX_WideString()), 0);
    EXPECT_STREQ(static_cast<const wchar_t*>(none), L"");
}

TEST(WideString, Comparisons)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int compare;
    };
    // Compare orders by character value and returns -1, 0 or 1: U+1F600 ranks after 'a', and 'A'
    // (0x41) before 'a' (0x61).
    const Case cases[] = {
        {L"abc", L"abc", 0}, {L"abc", L"abd", -1}, {L"ab", L"abc", -1}, {L"b", L"abc", 1},
        {L"\U0001F600", L"a", 1}, {L"A", L"a", -1},
    };
    for (const Case& c : cases) {
        CZX_WideString a(c.a);
        CZX_WideString b(c.b);
        EXPECT_EQ(a.Compare(b), c.compare) << c.a;
        EXPECT_EQ(a.Compare(c.b), c.compare) << c.a;
        EXPECT_EQ(a < b, c.compare < 0) << c.a;
        EXPECT_EQ(a == c.b, c.compare == 0) << c.a;
        EXPECT_EQ(c.b == a, c.compare == 0) << c.a;
        EXPECT_EQ(a != CZX_WideStringC(c.b), c.compare != 0) << c.a;
    }
    // A blockless string equals a null pointer and ranks before any nonempty text.
    EXPECT_EQ(CZX_WideString().Compare(static_cast<const wchar_t*>(nullptr)), 0);
    EXPECT_EQ(CZX_WideString().Compare(L"x"), -1);

    const CZX_WideString type(L"Update List");
    EXPECT_EQ(type.CompareNoCase(L"update list"), 0);
    // A shorter string that matches the start of the other ranks first.
    EXPECT_LT(CZX_WideString(L"Update").CompareNoCase(L"update list"), 0);
    EXPECT_NE(CZX_WideString(L"\u00C9").CompareNoCase(L"\u00E9"), 0); // ASCII folding only
    EXPECT_EQ(CZX_WideString().CompareNoCase(L""), 0);
    EXPECT_EQ(CZX_WideString().CompareNoCase(L"a"), -1);
}

TEST(WideString, Searches)
{
    const CZX_WideString s(L"abcabc");
    // An empty pattern is found at the start position, even at the end (6), but not in a blockless
    // string; a start past the length gives -1.
    EXPECT_EQ(s.Find(L"", 2), 2);
    EXPECT_EQ(s.Find(L"bc", 2), 4);
    EXPECT_EQ(s.Find(L"bc", 6), -1);
    EXPECT_EQ(s.Find(L"", 6), 6);
    EXPECT_EQ(s.Find(L"x", 7), -1);
    EXPECT_EQ(s.Find(L'c'), 2);
    EXPECT_EQ(s.Find(L'c', 6), -1);
    EXPECT_EQ(CZX_WideString().Find(L""), -1);

    const CZX_WideString withZero(L"ab\0cd", 5);
    EXPECT_EQ(withZero.Find(L'c'), -1); // the wide C functions stop at a 0
    EXPECT_EQ(withZero.Find(L"cd"), -1);
    // The zero itself is found where it sits.
    EXPECT_EQ(withZero.Find(L'\0'), 2);
}

TEST(WideString, Edits)
{
    struct Case {
        std::wstring input;
        int (*apply)(CZX_WideString&);
        std::wstring expected;
        int result;
    };
    // Delete clamps the count to the tail and, like Insert and Remove, returns the new length;
    // Replace returns the number of replacements, stops at an embedded zero ("a\0a" changes only
    // the first 'a'), deletes on a null new text and does nothing on a null old text. TrimRight
    // drops trailing zeros whatever its set, TrimLeft stops at a zero, and MakeUpper leaves
    // non-ASCII letters as they are.
    const Case cases[] = {
        {L"abcdef", [](CZX_WideString& s) { return s.Delete(3, 10); }, L"abc", 3},
        {L"abcdef", [](CZX_WideString& s) { return s.Delete(0, 2); }, L"cdef", 4},
        {L"abc", [](CZX_WideString& s) { return s.Insert(1, L'\U0001F600'); }, L"a\U0001F600bc", 4},
        {std::wstring(L"a\0b\0", 4), [](CZX_WideString& s) { return s.Remove(L'\0'); }, L"ab", 2},
        {L"abab", [](CZX_WideString& s) { return s.Replace(L"ab", L""); }, L"", 2},
        {std::wstring(L"a\0a", 3), [](CZX_WideString& s) { return s.Replace(L"a", L"b"); },
         std::wstring(L"b\0a", 3), 1},
        {L"x.y.z", [](CZX_WideString& s) { return s.Replace(L".", L"::"); }, L"x::y::z", 2},
        {L"aaa", [](CZX_WideString& s) { return s.Replace(L"a", nullptr); }, L"", 3},
        {L"abc", [](CZX_WideString& s) { return s.Replace(nullptr, L"x"); }, L"abc", 0},
        {std::wstring(L"ab\0\0", 4), [](CZX_WideString& s) { s.TrimRight(L"x"); return s.GetLength(); },
         L"ab", 2},
        {std::wstring(L" \0 a", 4), [](CZX_WideString& s) { s.TrimLeft(); return s.GetLength(); },
         std::wstring(L"\0 a", 3), 3},
        {L"\t abc \r\n", [](CZX_WideString& s) { s.TrimLeft(); s.TrimRight(); return 0; }, L"abc", 0},
        {L"xxyxx", [](CZX_WideString& s) { s.TrimLeft(L'x'); s.TrimRight(L"x"); return 0; }, L"y", 0},
        {L"MiXeD \u00C4", [](CZX_WideString& s) { s.MakeUpper(); return 0; }, L"MIXED \u00C4", 0},
    };
    for (const Case& c : cases) {
        CZX_WideString s = Wide(c.input);
        EXPECT_EQ(c.apply(s), c.result);
        EXPECT_EQ(Text(s), c.expected);
    }
}

TEST(WideString, ReplaceWorksInPlaceWhenTheRoomAllows)
{
    CountingMemory memory;
    CZX_WideString s(L"a-b-c-d");
    s.Reserve(20);
    memory.Reset();
    // Capacity 20 fits the 13 characters, so growing and shrinking both happen inside the reserved
    // block.
    EXPECT_EQ(s.Replace(L"-", L"<->"), 3);
    EXPECT_EQ(Text(s), L"a<->b<->c<->d");
    EXPECT_EQ(s.Replace(L"<->", L"+"), 3);
    EXPECT_EQ(Text(s), L"a+b+c+d");
    EXPECT_EQ(memory.allocations, 0);

    // Texts from the string itself are read before they are overwritten.
    CZX_WideString self(L"ab");
    self.Reserve(20);
    // The new text "ab" is read from the string itself before "a" is overwritten, giving "abb".
    EXPECT_EQ(self.Replace(L"a", self.GetPtr()), 1);
    EXPECT_EQ(Text(self), L"abb");
    EXPECT_EQ(self.Replace(self.GetPtr() + 1, L"ba"), 1); // old text "bb"
    EXPECT_EQ(Text(self), L"aba");
}

TEST(WideString, ReserveAndLock)
{
    CountingMemory memory;
    CZX_WideString empty;
    // Reserve on an empty string allocates a block of 10 while the length stays 0.
    empty.Reserve(10);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{10}));

    CZX_WideString hello(L"hello");
    CZX_WideString shared = hello;
    memory.Reset();
    // Even a Reserve below the length separates a shared string, into a block of exactly its 5
    // characters.
    shared.Reserve(1);
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{5}));
    EXPECT_NE(shared.GetPtr(), hello.GetPtr());
    EXPECT_EQ(Text(shared), L"hello");

    wchar_t* locked = hello.LockBuffer();
    ASSERT_NE(locked, nullptr);
    // A locked buffer is not shared: the copy gets its own block, so writes through locked reach
    // only hello.
    CZX_WideString copy = hello;
    EXPECT_NE(copy.GetPtr(), locked);
    locked[0] = L'J';
    EXPECT_EQ(Text(copy), L"hello");
    EXPECT_EQ(Text(hello), L"Jello");
}

TEST(WideString, Numbers)
{
    struct Case {
        const wchar_t* text;
        float value;
    };
    // ".", "+" and "" read as 0, and a trailing point is accepted.
    const Case cases[] = {
        {L"-12.5", -12.5f}, {L"+3.25", 3.25f}, {L"1e3", 633.0f}, {L".", 0.0f}, {L"+", 0.0f},
        {L"", 0.0f},        {L"7.", 7.0f},     {L"0.125", 0.125f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CZX_WideString(c.text).GetFloat(), c.value) << c.text;
        CZX_WideStringL counted;
        counted.Set(c.text, nullptr);
        EXPECT_FLOAT_EQ(counted.GetFloat(), c.value) << c.text;
        counted.Empty(nullptr);
    }
    // The length argument limits the parse to "2".
    EXPECT_FLOAT_EQ(ZX_wtof(L"2.5", 1), 2.0f);
    EXPECT_EQ(CZX_WideString(L"-42abc").GetInteger(), -42);
    // GetInteger stops at the first non-digit after an optional sign, and a leading space already
    // ends it.
    EXPECT_EQ(CZX_WideString(L" 42").GetInteger(), 0);
    EXPECT_EQ(CZX_WideString().GetInteger(), 0);
}

TEST(WideString, UTF16RoundTripsKeepCharactersBeyondTheBasicPlane)
{
    const std::wstring texts[] = {
        L"A", L"\u00E9t\u00E9", L"\U0001F600", L"a\U0001F600b\U00010000\U0010FFFF", L"\uFFFF\uE000",
    };
    for (const std::wstring& text : texts) {
        CZX_WideString original = Wide(text);
        CZX_ByteString le = original.UTF16LE_Encode(false);
        ASSERT_EQ(le.GetLength() % 2, 0);
        std::vector<unsigned short> units;
        std::vector<unsigned short> swapped;
        // Each pair of bytes rebuilds one 16-bit unit, once as little-endian and once with the
        // bytes swapped for the big-endian decoder.
        for (int i = 0; i < le.GetLength(); i += 2) {
            auto low = uint8_t(le[i]);
            auto high = uint8_t(le[i + 1]);
            units.push_back(uint16_t(low | high << 8));
            swapped.push_back(uint16_t(high | low << 8));
        }
        EXPECT_EQ(Text(CZX_WideString::FromUTF16LE(units.data(), int(units.size()))), text);
        EXPECT_EQ(Text(CZX_WideString::FromUTF16BE(swapped.data(), int(swapped.size()))), text);
    }

    // U+1F600 becomes the surrogate pair D83D DE00, low byte first.
    EXPECT_EQ(Bytes(CZX_WideString(L"\U0001F600").UTF16LE_Encode(false)), std::string("\x3D\xD8\x00\xDE", 4));
    // Passing true appends a two-byte zero terminator, also to empty text.
    EXPECT_EQ(Bytes(CZX_WideString(L"A").UTF16LE_Encode(true)), std::string("A\0\0\0", 4));
    EXPECT_EQ(Bytes(CZX_WideString().UTF16LE_Encode(true)), std::string("\0\0", 2));
    EXPECT_TRUE(CZX_WideString().UTF16LE_Encode(false).IsEmpty());
    // A value beyond U+10FFFF is written as the replacement unit FFFD.
    EXPECT_EQ(Bytes(CZX_WideString(wchar_t(0x110000)).UTF16LE_Encode(false)), "\xFD\xFF");
}

TEST(WideString, UTF16UnpairedSurrogatesStayAsCharacters)
{
    // The units are big-endian, so 0x4100 is 'A'; length -1 reads up to the zero, which
    // WStringLength also stops at.
    const unsigned short be[] = {0x4100, 0x3DD8, 0x00DE, 0};
    EXPECT_EQ(Text(CZX_WideString::FromUTF16BE(be, -1)), L"A\U0001F600");
    EXPECT_EQ(CZX_WideString::WStringLength(be), 3);

    struct Case {
        std::vector<unsigned short> units;
        std::wstring expected;
    };
    // Surrogates without a partner, in either order, pass through as single characters.
    const Case cases[] = {
        {{0xD83D}, std::wstring(1, wchar_t(0xD83D))},
        {{0xDE00, 0xD83D}, std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}},
        {{0xD83D, 0x0041}, std::wstring{wchar_t(0xD83D), L'A'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(CZX_WideString::FromUTF16LE(c.units.data(), int(c.units.size()))), c.expected);
    EXPECT_TRUE(CZX_WideString::FromUTF16LE(nullptr, 3).IsEmpty());
    EXPECT_TRUE(CZX_WideString::FromUTF16LE(be, 0).IsEmpty());
}

TEST(WideString, UTF8AndLocalConversions)
{
    const std::wstring texts[] = {L"abc", L"\u00E9\u4E2D", L"\U0001F600 and \U0010FFFF", L""};
    for (const std::wstring& text : texts) {
        CZX_ByteString utf8 = Wide(text).UTF8Encode();
        EXPECT_EQ(Text(CZX_WideString::FromUTF8(utf8.GetCStr(), utf8.GetLength())), text);
        // FromLocal must decode these bytes the same way, which holds when the local encoding is
        // UTF-8.
        EXPECT_EQ(Text(CZX_WideString::FromLocal(utf8.GetCStr(), utf8.GetLength())), text);
    }
    EXPECT_EQ(Text(CZX_WideString::FromUTF8("abc", -1)), L"abc");
    EXPECT_TRUE(CZX_WideString::FromUTF8(nullptr, 5).IsEmpty());

    // The decoded text ends up in one block of exactly its length.
    CountingMemory memory;
    CZX_WideString decoded = CZX_WideString::FromUTF8("\xE4\xB8\xAD\xE6\x96\x87", 6);
    EXPECT_EQ(Text(decoded), L"\u4E2D\u6587");
    // Decoding takes a single allocation, of capacity 2 for two characters.
    EXPECT_EQ(memory.allocations, 1);
    EXPECT_EQ(Capacities(memory).back(), 2u);
    CZX_WideString nothing = CZX_WideString::FromUTF8("\x80\x80", 2);
    EXPECT_TRUE(nothing.IsEmpty());
    // Bytes that decode to nothing leave an empty string whose block was freed; only decoded still
    // holds one.
    EXPECT_EQ(memory.allocations, memory.frees + 1);
}

TEST(WideString, CountedFormTrimsAndReads)
{
    CZX_WideStringL text;
    text.Set(L"12 \t", nullptr);
    text.TrimRight(L" \t");
    EXPECT_TRUE(text == L"12");
    EXPECT_EQ(text.GetInteger(), 12);
    // A null set leaves the text alone.
    text.TrimRight(nullptr);
    EXPECT_EQ(text.GetLength(), 2);
    text.Empty(nullptr);
    EXPECT_TRUE(text.IsEmpty());
    // An emptied counted string still reads as "" rather than null.
    EXPECT_STREQ(text.GetPtr(), L"");
}

} // namespace
