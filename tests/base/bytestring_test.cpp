/*
 * Tests the byte string's sharing, growth, editing, searching and conversions. Copies and
 * whole-length substrings share one block until a write, when the writer gets a block of its own;
 * a locked block is never shared. CountingMemory counts allocations and frees, reports requested
 * capacities and can make every allocation fail. That lets the tests check block sizes, that a
 * failed edit leaves the text as it was, and that sizes near INT_MAX are refused. Text and Bytes
 * convert by explicit length so embedded zero bytes take part in every check.
 */
#include "countingmemory.h"
#include "testenvironment.h"

#include "zx_bytestring.h"
#include "zx_utf8.h"
#include "zx_widestring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A block of capacity n is requested as n + 25 bytes.
std::vector<size_t> Capacities(const CountingMemory& memory)
{
    return memory.Capacities(25, 1);
}

std::string Text(const CZX_ByteString& s)
{
    // The length is taken from GetLength rather than the terminator, so embedded zero bytes are
    // kept.
    return std::string(s.GetCStr(), size_t(s.GetLength()));
}

CZX_ByteString Bytes(const std::string& s)
{
    // Passing the size keeps bytes after an embedded zero, as in "ab\0c".
    return CZX_ByteString(s.data(), int(s.size()));
}

TEST(ByteString, EmptyFormsAllocateNothingAndCompareEqual)
{
    CountingMemory memory;
    // These are different ways of saying empty: a null pointer with a negative length, an empty
    // literal, a zero length, a default view, and the concatenation of two empty views. None of
    // them may allocate.
    const CZX_ByteString forms[] = {
        CZX_ByteString(static_cast<const char*>(nullptr), -1), CZX_ByteString(""), CZX_ByteString("abc", 0),
        CZX_ByteString(static_cast<const uint8_t*>(nullptr), -5), CZX_ByteString(CZX_ByteStringC()),
        CZX_ByteString(CZX_ByteStringC(), CZX_ByteStringC())};
    for (const CZX_ByteString& s : forms) {
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_STREQ(s.GetCStr(), "");
        EXPECT_TRUE(s == "");
        EXPECT_TRUE(s == CZX_ByteString());
        EXPECT_EQ(s.Compare(CZX_ByteStringC()), 0);
    }
    EXPECT_EQ(memory.allocations, 0);

    // One zero character has length 1, so it must differ from the empty string.
    CZX_ByteString zero('\0');
    EXPECT_EQ(zero.GetLength(), 1);
    EXPECT_FALSE(zero == CZX_ByteString());
}

TEST(ByteString, CopiesShareUntilAWrite)
{
    CountingMemory memory;
    CZX_ByteString original("hello world");
    memory.Reset();

    // Copy, assignment, a full-length Mid and an over-long Left must all return the original
    // block, as the pointer checks confirm.
    CZX_ByteString copy(original);
    CZX_ByteString assigned;
    assigned = original;
    CZX_ByteString whole = original.Mid(0, original.GetLength());
    CZX_ByteString left = original.Left(100);
    EXPECT_EQ(memory.allocations, 0);
    EXPECT_EQ(copy.GetCStr(), original.GetCStr());
    EXPECT_EQ(whole.GetCStr(), original.GetCStr());
    EXPECT_EQ(left.GetCStr(), original.GetCStr());

    // A write to a shared block first copies it. Here copy and assigned each get one 11-byte
    // block, while original keeps the old block, so nothing is freed.
    copy.SetAt(0, 'J');
    assigned.MakeUpper();
    EXPECT_EQ(Text(original), "hello world");
    EXPECT_EQ(Text(copy), "Jello world");
    EXPECT_EQ(Text(assigned), "HELLO WORLD");
    // Each writer made one block of exactly its length.
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{11, 11}));
    EXPECT_EQ(memory.frees, 0);
}

TEST(ByteString, WritesToEveryKindOfEditLeaveSharedCopiesAlone)
{
    // Each edit runs on a copy that shares the original's block. The name goes into SCOPED_TRACE
    // to show which edit failed.
    struct Edit {
        const char* name;
        void (*apply)(CZX_ByteString&);
        const char* expected;
    };
    // Inputs begin with spaces so the trims have work to do. Replace("ab", "x") on "  abcab "
    // gives "  xcx ". GetBuffer(20) must also give the copy a private block before index 0 is
    // written.
    const Edit edits[] = {
        {"Insert", [](CZX_ByteString& s) { s.Insert(1, '-'); }, " - abcab "},
        {"Delete", [](CZX_ByteString& s) { s.Delete(1, 3); }, " cab "},
        {"Remove", [](CZX_ByteString& s) { s.Remove('a'); }, "  bcb "},
        {"Replace", [](CZX_ByteString& s) { s.Replace("ab", "x"); }, "  xcx "},
        {"TrimLeft", [](CZX_ByteString& s) { s.TrimLeft(); }, "abcab "},
        {"TrimRight", [](CZX_ByteString& s) { s.TrimRight(); }, "  abcab"},
        {"MakeUpper", [](CZX_ByteString& s) { s.MakeUpper(); }, "  ABCAB "},
        {"Append", [](CZX_ByteString& s) { s += "!"; }, "  abcab !"},
        {"GetBuffer", [](CZX_ByteString& s) { s.GetBuffer(20)[0] = '#'; s.ReleaseBuffer(); }, "# abcab "},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        CZX_ByteString original("  abcab ");
        CZX_ByteString copy = original;
        edit.apply(copy);
        EXPECT_EQ(Text(original), "  abcab ");
        EXPECT_EQ(Text(copy), edit.expected);
    }
}

TEST(ByteString, LockedBlocksAreCopiedNotShared)
{
    CZX_ByteString locked("abc");
    // Copy, assignment and Mid of a locked string each make a new block, so a later write through
    // chars reaches only the locked string.
    char* chars = locked.LockBuffer();
    ASSERT_NE(chars, nullptr);

    CZX_ByteString copy(locked);
    CZX_ByteString assigned;
    assigned = locked;
    EXPECT_NE(copy.GetCStr(), locked.GetCStr());
    EXPECT_NE(assigned.GetCStr(), locked.GetCStr());
    EXPECT_NE(locked.Mid(0).GetCStr(), locked.GetCStr());
    copy.SetAt(0, 'x');
    EXPECT_EQ(Text(locked), "abc");

    // Writes through the locked pointer stay visible; assigning a short text
    // reuses the locked block, which stays locked.
    chars[1] = 'B';
    EXPECT_EQ(Text(locked), "aBc");
    // "xy" fits the three-byte locked block and is written into it in place. A copy taken
    // afterwards still gets its own block.
    locked = CZX_ByteString("xy");
    EXPECT_EQ(locked.GetCStr(), chars);
    CZX_ByteString later(locked);
    EXPECT_NE(later.GetCStr(), chars);
    EXPECT_EQ(Text(later), "xy");

    // Growing past its room ends the lock.
    locked += "and a much longer tail";
    // The append needs a bigger block, and the new block is not locked, so a copy shares it again.
    CZX_ByteString shared(locked);
    EXPECT_EQ(shared.GetCStr(), locked.GetCStr());
    EXPECT_EQ(Text(shared), "xyand a much longer tail");
}

TEST(ByteString, AppendsGrowByHalfTheLength)
{
    CountingMemory memory;
    CZX_ByteString s("abcd");
    for (int i = 0; i < 25; ++i)
        s += 'x';
    // Traced growth: 4 + 4/2 = 6, then 6 + 3 = 9, 9 + 4 = 13, 13 + 6 = 19, 19 + 9 = 28 and 28 + 14
    // = 42, which holds the final 29 characters.
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{4, 6, 9, 13, 19, 28, 42}));
    EXPECT_EQ(s.GetLength(), 29);

    // A large append takes exactly what it needs beyond half the length.
    CZX_ByteString t("ab");
    memory.Reset();
    t += "0123456789";
    // "ab" needs 12 bytes while 2 + 2/2 is only 3, so the block is exactly 12.
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{12}));
}

TEST(ByteString, FailedAllocationDuringAnEditKeepsTheContents)
{
    struct Edit {
        const char* name;
        void (*apply)(CZX_ByteString&);
        // These edits work in place on an unshared string and need no allocation, so they run only
        // in the shared case.
        bool onlySharedAllocates;
    };
    const Edit edits[] = {
        {"append", [](CZX_ByteString& s) { s += "a longer tail than the room"; }, false},
        {"insert", [](CZX_ByteString& s) { s.Insert(0, 'x'); }, false},
        {"replace", [](CZX_ByteString& s) { s.Replace("l", "LL"); }, false},
        {"get buffer", [](CZX_ByteString& s) { EXPECT_EQ(s.GetBuffer(100), nullptr); }, false},
        {"reserve", [](CZX_ByteString& s) { s.Reserve(100); }, false},
        {"set", [](CZX_ByteString& s) { s.SetAt(0, 'x'); }, true},
        {"trim", [](CZX_ByteString& s) { s.TrimLeft('h'); }, true},
        {"delete", [](CZX_ByteString& s) { s.Delete(0, 2); }, true},
        {"upper", [](CZX_ByteString& s) { s.MakeUpper(); }, true},
    };
    for (const Edit& edit : edits) {
        for (bool shared : {false, true}) {
            if (edit.onlySharedAllocates && !shared)
                continue;
            SCOPED_TRACE(std::string(edit.name) + (shared ? ", shared" : ""));
            CountingMemory memory;
            CZX_ByteString s("hello");
            // When shared is true, sharer holds a second reference, so even an in-place edit must
            // copy first, and that copy is what fails.
            CZX_ByteString sharer = shared ? s : CZX_ByteString();
            // Every allocation from here to StopFailing fails, and s must still read "hello"
            // afterwards.
            memory.FailFromNow();
            edit.apply(s);
            memory.StopFailing();
            EXPECT_EQ(Text(s), "hello");
        }
    }
}

TEST(ByteString, SizesBeyondTheLimitFailWithoutOverflow)
{
    CountingMemory memory;
    CZX_ByteString s("abc");
    static const char tail[] = "tail";
    // 3 + (INT_MAX - 1) does not fit in an int, so the call must return false even though tail
    // holds only four bytes.
    EXPECT_FALSE(s.ConcatCopy(3, s.GetCStr(), INT_MAX - 1, tail));
    EXPECT_EQ(s.GetBuffer(INT_MAX), nullptr);
    CZX_ByteString dest("kept");
    s.AllocCopy(dest, INT_MAX, 0, INT_MAX);
    EXPECT_EQ(Text(s), "abc");
    EXPECT_EQ(Text(dest), "kept");
    // The two allocations are the "abc" and "kept" blocks, so none of the oversized requests
    // reached the allocator.
    EXPECT_EQ(memory.allocations, 2);
}

TEST(ByteString, AssignmentsReuseAnOwnBlockThatIsBigEnough)
{
    CountingMemory memory;
    CZX_ByteString s("a long enough text");
    const char* block = s.GetCStr();
    // "short" fits the existing block, which is reused. The next assignment reads from inside that
    // same block, so the overlapping copy must still give "hort".
    s = "short";
    EXPECT_EQ(s.GetCStr(), block);
    s = s.GetCStr() + 1; // a source inside the block itself
    EXPECT_EQ(Text(s), "hort");
    s = "";
    EXPECT_EQ(s.GetLength(), 0);
    // Only the first block was allocated and the single free happens during these assignments.
    EXPECT_EQ(memory.allocations, 1);
    EXPECT_EQ(memory.frees, 1);

    CZX_ByteString t("abc");
    // In both appends the source lies inside the destination. The result must be abc + abc, then
    // "bc" taken from offset 1.
    t += t;
    t += CZX_ByteStringC(t.GetCStr() + 1, 2);
    EXPECT_EQ(Text(t), "abcabcbc");
}

TEST(ByteString, Substrings)
{
    const CZX_ByteString s("abcdef");
    struct Case {
        CZX_ByteString result;
        const char* expected;
    };
    // Mid(-3, 2) starts at 0 and still takes two characters. Negative counts and starts at or past
    // the end give "", and long counts stop at the end.
    const Case cases[] = {
        {s.Mid(2), "cdef"},        {s.Mid(2, 2), "cd"},   {s.Mid(-3, 2), "ab"}, {s.Mid(4, 99), "ef"},
        {s.Mid(6), ""},            {s.Mid(7, 1), ""},     {s.Mid(1, -1), ""},   {s.Left(3), "abc"},
        {s.Left(-1), ""},          {s.Right(2), "ef"},    {s.Right(10), "abcdef"},
        {CZX_ByteString().Mid(0), ""}, {CZX_ByteString().Right(3), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.result), c.expected);
}

TEST(ByteString, Searches)
{
    const CZX_ByteString withZero("ab\0c", 4);
    // A character search stops at the embedded zero, so 'c' at 3 is not found. ReverseFind reaches
    // it, and a view is matched by its length.
    EXPECT_EQ(withZero.Find('c', 0), -1); // stops at the embedded 0
    EXPECT_EQ(withZero.Find('\0', 0), 2);
    EXPECT_EQ(withZero.ReverseFind('c'), 3);
    EXPECT_EQ(withZero.Find(CZX_ByteStringC("\0c", 2)), 2); // views compare by length

    const CZX_ByteString s("abcabc");
    struct Case {
        const char* sub;
        int start;
        int expected;
    };
    // An empty substring is never found. A negative start or one at or past the end gives -1,
    // while "abc" from 3 finds the second copy.
    const Case cases[] = {
        {"bc", 0, 1}, {"bc", 2, 4}, {"bc", 5, -1}, {"abc", 3, 3}, {"", 0, -1},
        {"abcabcd", 0, -1}, {"c", 6, -1}, {"c", 7, -1}, {"x", 0, -1}, {"a", -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Find(c.sub, c.start), c.expected) << c.sub << " from " << c.start;
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('a', 6), -1);
    EXPECT_EQ(CZX_ByteString().Find("a"), -1);
    EXPECT_EQ(CZX_ByteString().ReverseFind('a'), -1);

    const char text[] = "xxabxab";
    EXPECT_EQ(ZX_strstr(text, 7, "ab", 2), text + 2);
    // With len 3 only "xxa" is searched, and the "ab" at 2 would end at 4.
    EXPECT_EQ(ZX_strstr(text, 3, "ab", 2), nullptr); // the match runs past len
    EXPECT_EQ(ZX_strstr(text, 7, "ab", 0), nullptr);
}

TEST(ByteString, Edits)
{
    struct Case {
        std::string input;
        int (*apply)(CZX_ByteString&);
        std::string expected;
        int result;
    };
    // Delete and Insert return the new length; Remove and Replace return how many were removed or
    // replaced. Out-of-range positions clamp, as with Delete(-5, 1) and Insert(99, 'd'). "aaaa"
    // gives two non-overlapping replacements, and Remove and Replace work past an embedded zero.
    // MakeLower changes only ASCII, so 0xC4 stays. MakeUpper stops at the embedded zero, so "Cd"
    // after it keeps its lowercase d.
    const Case cases[] = {
        {"abcdef", [](CZX_ByteString& s) { return s.Delete(3, 10); }, "abc", 3},
        {"abcdef", [](CZX_ByteString& s) { return s.Delete(1, 2); }, "adef", 4},
        {"abcdef", [](CZX_ByteString& s) { return s.Delete(-5, 1); }, "bcdef", 5},
        {"abcdef", [](CZX_ByteString& s) { return s.Delete(6, 1); }, "abcdef", 6},
        {"abc", [](CZX_ByteString& s) { return s.Insert(99, 'd'); }, "abcd", 4},
        {"abc", [](CZX_ByteString& s) { return s.Insert(-1, '_'); }, "_abc", 4},
        {"", [](CZX_ByteString& s) { return s.Insert(0, 'x'); }, "x", 1},
        {std::string("ab\0c", 4), [](CZX_ByteString& s) { return s.Remove('\0'); }, "abc", 1},
        {"banana", [](CZX_ByteString& s) { return s.Remove('a'); }, "bnn", 3},
        {"aaaa", [](CZX_ByteString& s) { return s.Replace("aa", "b"); }, "bb", 2},
        {"abab", [](CZX_ByteString& s) { return s.Replace("ab", ""); }, "", 2},
        {std::string("a\0a", 3), [](CZX_ByteString& s) { return s.Replace("a", "bb"); },
         std::string("bb\0bb", 5), 2},
        {"abc", [](CZX_ByteString& s) { return s.Replace("abcd", "x"); }, "abc", 0},
        {"abc", [](CZX_ByteString& s) { return s.Replace("", "x"); }, "abc", 0},
        {" \t", [](CZX_ByteString& s) { s.TrimRight(); return s.GetLength(); }, "", 0},
        {"xxy", [](CZX_ByteString& s) { s.TrimLeft('x'); return s.GetLength(); }, "y", 1},
        {"--a-b--", [](CZX_ByteString& s) { s.TrimRight("-"); s.TrimLeft("-"); return 0; }, "a-b", 0},
        {"MiXeD\xC4", [](CZX_ByteString& s) { s.MakeLower(); return 0; }, "mixed\xC4", 0},
        {std::string("Ab\0Cd", 5), [](CZX_ByteString& s) { s.MakeUpper(); return 0; },
         std::string("AB\0Cd", 5), 0},
    };
    for (const Case& c : cases) {
        CZX_ByteString s = Bytes(c.input);
        EXPECT_EQ(c.apply(s), c.result) << c.input;
        EXPECT_EQ(Text(s), c.expected) << c.input;
    }
}

TEST(ByteString, TrimmingEverythingKeepsAnEmptyBlockThatStillCompares)
{
    // Trimming "  " leaves length 0, yet the string must compare equal to the default string and
    // copy as empty.
    CZX_ByteString s("  ");
    s.TrimLeft();
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_TRUE(s == CZX_ByteString());
    EXPECT_EQ(s.Compare(""), 0);
    CZX_ByteString copy = s;
    EXPECT_EQ(copy.GetLength(), 0);
}

TEST(ByteString, Comparisons)
{
    struct Case {
        const char* a;
        const char* b;
        int compare;
        bool equalNoCase;
    };
    // Bytes compare as unsigned, so 0xE9 is after 'a' and 0xC9 is before 0xE9. EqualNoCase folds
    // only ASCII letters: "a[" and "A{" differ by the same 0x20 as a case change but are not
    // letters, and 'a' (0x61) is above 'A' (0x41), so compare gives 1.
    const Case cases[] = {
        {"abc", "abc", 0, true},  {"abc", "abd", -1, false}, {"abd", "abc", 1, false},
        {"ab", "abc", -1, false}, {"", "a", -1, false},      {"\xE9", "a", 1, false},
        {"ABC", "abc", -1, true}, {"\xC9", "\xE9", -1, false}, {"a[", "A{", 1, false},
    };
    for (const Case& c : cases) {
        CZX_ByteString a(c.a);
        CZX_ByteString b(c.b);
        EXPECT_EQ(a.Compare(b), c.compare) << c.a << " vs " << c.b;
        EXPECT_EQ(a < b, c.compare < 0) << c.a << " vs " << c.b;
        EXPECT_EQ(a == b, c.compare == 0) << c.a << " vs " << c.b;
        EXPECT_EQ(a.EqualNoCase(c.b), c.equalNoCase) << c.a << " vs " << c.b;
    }
}

TEST(ByteString, KeysReadFourBytesMostSignificantFirst)
{
    const CZX_ByteString s("abcde");
    // GetID packs four bytes from the index into a key, first byte highest. From 4 only 'e'
    // remains, so the low bytes are zero. Indexes outside the text give 0, and bytes are read
    // unsigned, as 0xFF800000 shows.
    EXPECT_EQ(s.GetID(0), 0x61626364u);
    EXPECT_EQ(s.GetID(1), 0x62636465u);
    EXPECT_EQ(s.GetID(4), 0x65000000u);
    EXPECT_EQ(s.GetID(5), 0u);
    EXPECT_EQ(s.GetID(-1), 0u);
    EXPECT_EQ(CZX_ByteStringC("\xFF\x80").GetID(0), 0xFF800000u);
}

TEST(ByteString, ReserveAndBufferAccess)
{
    CountingMemory memory;
    CZX_ByteString empty;
    empty.Reserve(100);
    EXPECT_EQ(empty.GetLength(), 0);

    CZX_ByteString s("ab");
    memory.Reset();
    // Reserve(100) asks for exactly 100 bytes, so the 98 appended characters fill "ab" up to 100
    // with no new allocation.
    s.Reserve(100);
    EXPECT_EQ(Text(s), "ab");
    EXPECT_EQ(Capacities(memory), (std::vector<size_t>{100}));
    memory.Reset();
    s += std::string(98, 'x').c_str();
    EXPECT_EQ(memory.allocations, 0);

    // The eight bytes include the terminator. ReleaseBuffer with no length measures up to the
    // terminator, and with a length cuts to it.
    char* buffer = empty.GetBuffer(8);
    ASSERT_NE(buffer, nullptr);
    memcpy(buffer, "written", 8);
    empty.ReleaseBuffer();
    EXPECT_EQ(Text(empty), "written");
    empty.ReleaseBuffer(3);
    EXPECT_EQ(Text(empty), "wri");
    empty.ReleaseBuffer(0);
    EXPECT_EQ(empty.GetLength(), 0);
}

TEST(ByteString, ConversionsToAndFromWideText)
{
    // The literal is split so that 'e' is not read as a further hex digit of \x9F.
    const CZX_ByteString utf8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
    CZX_WideString wide = utf8.UTF8Decode();
    EXPECT_TRUE(wide == L"Gr\u00FC\u00DFe \U0001F600");

    // Code page 0 is the locale's encoding, UTF-8 in the tests.
    EXPECT_TRUE(CZX_ByteString::FromUnicode(wide) == utf8);
    // The count of 3 stops before the accented letter.
    EXPECT_TRUE(CZX_ByteString::FromUnicode(L"abc\u00E9", 3) == "abc");
    EXPECT_TRUE(CZX_ByteString::FromUnicode(nullptr, -1).IsEmpty());
}

TEST(ByteString, LoadFromFile)
{
    const std::string folder = zxtest::TestEnvironment::instance().root();
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {{"empty.bin", ""}, {"data.bin", std::string("a\0b\xFF", 4)}};
    for (const Case& c : cases) {
        // The files are written in binary so the zero and 0xFF bytes survive; a missing file loads
        // as empty.
        std::string path = folder + "/" + c.name;
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(c.content.data(), 1, c.content.size(), file);
        fclose(file);
        EXPECT_EQ(Text(CZX_ByteString::LoadFromFile(path.c_str())), c.content) << c.name;
    }
    EXPECT_TRUE(CZX_ByteString::LoadFromFile((folder + "/missing").c_str()).IsEmpty());
}

TEST(ByteString, CountedFormUsesTheGivenAllocator)
{
    struct Counter {
        IZX_Allocator allocator;
        int live;
    };
    // counter is static so that the capture-less lambdas, which become plain function pointers,
    // can reach it.
    static Counter counter;
    counter.live = 0;
    counter.allocator.Alloc = [](IZX_Allocator*, size_t size) {
        ++counter.live;
        return malloc(size);
    };
    counter.allocator.Free = [](IZX_Allocator*, void* p) {
        --counter.live;
        free(p);
    };

    CZX_ByteStringL text;
    // live counts blocks taken from this allocator. Set takes one, setting an empty view returns
    // it, AllocBuffer(3) sets the length to 3, and Empty returns the block.
    text.Set("name", &counter.allocator);
    EXPECT_EQ(counter.live, 1);
    EXPECT_TRUE(text == "name");
    EXPECT_STREQ(text.GetCStr(), "name");
    text.Set(CZX_ByteStringC(), &counter.allocator);
    EXPECT_EQ(counter.live, 0);
    EXPECT_TRUE(text.IsEmpty());
    char* room = text.AllocBuffer(3, &counter.allocator);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(text.GetLength(), 3);
    text.Empty(&counter.allocator);
    EXPECT_EQ(counter.live, 0);
}

} // namespace
