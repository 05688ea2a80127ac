// The binary serialiser and its reader, and the buffered output archives.
#include "scratchfolder.h"
#include "zx_archive.h"
#include "zx_bufferarchive.h"
#include "zx_filestream.h"
#include "zx_memorystream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the saver's in-memory bytes into a vector so that whole encodings can be compared at
// once.
std::vector<uint8_t> Bytes(const CZX_ArchiveSaver& saver)
{
    return std::vector<uint8_t>(saver.GetBuffer(), saver.GetBuffer() + saver.GetLength());
}

TEST(ArchiveSaver, Encoding)
{
    CZX_ArchiveSaver mixed;
    mixed << uint8_t(7) << 1 << "ab";
    // One byte for the uint8_t, four little-endian bytes for the int, then the C string as a
    // four-byte count followed by its characters with no terminator.
    EXPECT_EQ(Bytes(mixed), (std::vector<uint8_t>{7, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));

    CZX_ArchiveSaver wide;
    wide << CZX_WideString(L"A");
    // The count 4 covers the UTF-16 unit of 'A' plus a zero unit after it.
    EXPECT_EQ(Bytes(wide), (std::vector<uint8_t>{4, 0, 0, 0, 0x41, 0, 0, 0}));

    // A wide C string is written as its wide string, whatever wchar_t's size.
    CZX_ArchiveSaver wideC;
    wideC << L"A\U0001F600";
    CZX_ArchiveSaver wideS;
    wideS << CZX_WideString(L"A\U0001F600");
    EXPECT_EQ(Bytes(wideC), Bytes(wideS));
    // 8 bytes: 'A', the surrogate pair D83D DE00 for U+1F600, and a closing zero unit.
    EXPECT_EQ(Bytes(wideC),
              (std::vector<uint8_t>{8, 0, 0, 0, 0x41, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));

    CZX_ArchiveSaver scalars;
    scalars << true << false << 0x01020304u << -2LL << 1.5f << CZX_ByteString("")
            << static_cast<const char*>(nullptr);
    const std::vector<uint8_t> expected = {1, 0,                                      // bools
                                           4, 3, 2, 1,                                // unsigned
                                           0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // -2
                                           0, 0, 0xC0, 0x3F,                          // 1.5f
                                           0, 0, 0, 0, 0, 0, 0, 0};                   // two empty strings
    EXPECT_EQ(Bytes(scalars), expected);

    CZX_ArchiveSaver raw;
    EXPECT_TRUE(raw.Write("xy", 2));
    // Null data still grows the buffer by the size given; the bytes read as zeros.
    EXPECT_TRUE(raw.Write(nullptr, 2)) << "null data still counts";
    // A negative size is refused and adds nothing.
    EXPECT_FALSE(raw.Write("x", -1));
    EXPECT_EQ(Bytes(raw), (std::vector<uint8_t>{'x', 'y', 0, 0}));
}

TEST(ArchiveSaver, WritesToAStream)
{
    IZX_MemoryStream* pStream = ZX_CreateMemoryStream(true, nullptr);
    CZX_ArchiveSaver saver(nullptr, pStream);
    saver << uint8_t(7) << 1 << CZX_ByteStringC("ab");
    EXPECT_TRUE(saver.Write("!", 1));
    // With a stream attached the bytes go straight to it and the saver's own buffer stays empty;
    // 12 is 1 + 4 + 4 + 2 + 1.
    EXPECT_EQ(saver.GetLength(), 0);
    ASSERT_EQ(pStream->GetSize(), 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pStream->GetBuffer()), 12),
              std::string("\x07\x01\0\0\0\x02\0\0\0ab!", 12));
    pStream->Release();
}

TEST(ArchiveLoader, RoundTrip)
{
    CZX_ArchiveSaver saver;
    saver << uint8_t(200) << true << -123456 << 4000000000u << 2.25f << -(1LL << 40)
          << CZX_ByteString("text") << CZX_WideString(L"w\u00e9\U0001F600") << CZX_WideString() << "";

    CZX_ArchiveLoader loader(saver.GetBuffer(), uint32_t(saver.GetLength()));
    uint8_t byte = 0;
    bool flag = false;
    int number = 0;
    unsigned int unsignedNumber = 0;
    float real = 0;
    long long wideNumber = 0;
    CZX_ByteString text;
    CZX_WideString wide;
    // These targets start out non-empty so the test shows that an empty encoded string clears
    // them.
    CZX_WideString emptyWide(L"x");
    CZX_ByteString emptyText("x");
    loader >> byte >> flag >> number >> unsignedNumber >> real >> wideNumber;
    loader >> text >> wide >> emptyWide >> emptyText;
    EXPECT_EQ(byte, 200);
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, -123456);
    EXPECT_EQ(unsignedNumber, 4000000000u);
    EXPECT_EQ(real, 2.25f);
    EXPECT_EQ(wideNumber, -(1LL << 40));
    EXPECT_EQ(text, "text");
    EXPECT_EQ(wide, L"w\u00e9\U0001F600");
    EXPECT_TRUE(emptyWide.IsEmpty());
    EXPECT_TRUE(emptyText.IsEmpty());
    // Every byte was consumed, with nothing left over.
    EXPECT_TRUE(loader.IsEOF());
}

TEST(ArchiveLoader, ShortDataLeavesTargetsAlone)
{
    const uint8_t three[] = {1, 2, 3};
    CZX_ArchiveLoader loader(three, 3);
    int number = 42;
    long long wideNumber = 42;
    // Three bytes cannot hold a four-byte int, so the read leaves the target and the position
    // unchanged, and the eight-byte read fails the same way.
    loader >> number >> wideNumber;
    EXPECT_EQ(number, 42);
    EXPECT_EQ(wideNumber, 42);
    EXPECT_EQ(loader.GetPosition(), 0u);
    EXPECT_FALSE(loader.IsEOF());
    CZX_ByteString text("kept");
    // The three bytes cannot even hold the four-byte count, so the string is left as it was.
    loader >> text;
    EXPECT_EQ(text, "kept") << "no count, no change";
    EXPECT_FALSE(loader.Read(nullptr, 4));
    // A null buffer skips the bytes, but a read of 4 fails because only 3 remain.
    EXPECT_TRUE(loader.Read(nullptr, 3)) << "a null buffer skips";
    EXPECT_TRUE(loader.IsEOF());

    const uint8_t cut[] = {2, 0, 0, 0, 'a'};
    CZX_ArchiveLoader cutLoader(cut, 5);
    text = "kept";
    // The count of 2 is read but only one character follows, so the string is cleared and the
    // position stops just after the count.
    cutLoader >> text;
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(cutLoader.GetPosition(), 4u);

    const uint8_t negative[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    CZX_ArchiveLoader negativeLoader(negative, 5);
    CZX_WideString wide(L"kept");
    // Read as a signed count, FF FF FF FF is -1; the string is cleared and only the count is
    // consumed.
    negativeLoader >> wide;
    EXPECT_TRUE(wide.IsEmpty());
    EXPECT_EQ(negativeLoader.GetPosition(), 4u);

    const uint8_t huge[] = {0xF0, 0xFF, 0xFF, 0x7F};
    CZX_ArchiveLoader hugeLoader(huge, 4);
    // The count 0x7FFFFFF0 is far larger than the data, so the string is cleared.
    hugeLoader >> text;
    EXPECT_TRUE(text.IsEmpty()) << "a count past the data";
}

// Records what an archive hands over; can be told to refuse.
class RecordingArchive : public IZX_BufferArchive {
public:
    explicit RecordingArchive(int size) : IZX_BufferArchive(size, nullptr) {}
    // The archive hands each full buffer, and the remainder on Flush, to DoWork; returning false
    // refuses the hand-over.
    bool DoWork(const void* pData, size_t size) override
    {
        if (refuse)
            return false;
        blocks.emplace_back(static_cast<const char*>(pData), size);
        return true;
    }
    std::vector<std::string> blocks;
    bool refuse = false;
};

TEST(BufferArchive, HandsOverFullBuffers)
{
    RecordingArchive archive(4);
    EXPECT_EQ(archive.AppendBlock("abc", 3), 3);
    EXPECT_TRUE(archive.blocks.empty());
    // With a buffer of 4, "abc" waits; then 'd' fills the buffer, "abcd" is handed over and "ef"
    // stays, which makes the length 2.
    EXPECT_EQ(archive.AppendBlock("def", 3), 3);
    EXPECT_EQ(archive.blocks, std::vector<std::string>{"abcd"});
    EXPECT_EQ(archive.GetLength(), 2);
    EXPECT_TRUE(archive.Flush());
    EXPECT_EQ(archive.blocks, (std::vector<std::string>{"abcd", "ef"}));

    EXPECT_EQ(archive.AppendBlock("0123456789", 10), 10);
    // The buffer was empty after Flush, so the ten bytes hand over "0123" and "4567" and keep
    // "89", for four blocks in all.
    EXPECT_EQ(archive.blocks.size(), 4u);
    EXPECT_EQ(archive.AppendBlock(nullptr, 3), 0);
    // Null data or a zero size appends nothing and returns 0.
    EXPECT_EQ(archive.AppendBlock("x", 0), 0);
}

TEST(BufferArchive, Numbers)
{
    // Each append returns the number of characters it produced; DWords are printed as unsigned
    // decimal and Int64 values as signed decimal.
    const struct {
        const char* expected;
        int (*append)(IZX_BufferArchive&);
    } cases[] = {
        {"1234", [](IZX_BufferArchive& a) { return a.AppendDWord(1234); }},
        {"4294967295", [](IZX_BufferArchive& a) { return a.AppendDWord(4294967295u); }},
        {"2147483648", [](IZX_BufferArchive& a) { return a.AppendDWord(2147483648u); }},
        {"-5", [](IZX_BufferArchive& a) { return a.AppendInt64(-5); }},
        {"-9223372036854775808", [](IZX_BufferArchive& a) { return a.AppendInt64(INT64_MIN); }},
        {"A", [](IZX_BufferArchive& a) { return a.AppendByte('A'); }},
        {"str", [](IZX_BufferArchive& a) { return a.AppendString("str"); }},
    };
    for (const auto& c : cases) {
        RecordingArchive archive(64);
        EXPECT_EQ(c.append(archive), int(strlen(c.expected)));
        ASSERT_TRUE(archive.Flush());
        EXPECT_EQ(archive.blocks, std::vector<std::string>{c.expected});
    }
}

TEST(BufferArchive, RefusedHandOverKeepsTheBytes)
{
    RecordingArchive archive(4);
    archive.refuse = true;
    // The first hand-over is refused, so the append returns -1.
    EXPECT_EQ(archive.AppendBlock("abcdef", 6), -1);
    archive.refuse = false;
    // This append hands over "abcd", which was kept from the refused call.
    EXPECT_EQ(archive.AppendBlock("gh", 2), 2);
    EXPECT_EQ(archive.blocks, std::vector<std::string>{"abcd"});
    archive.Clear();
    EXPECT_EQ(archive.GetLength(), 0);

    RecordingArchive noBuffer(0);
    // A buffer of size 0 never has room, so an append fails instead of looping.
    EXPECT_EQ(noBuffer.AppendBlock("a", 1), -1) << "a buffer of no size cannot take bytes";
}

// A write stream that counts its holds.
class CountedStream : public IZX_StreamWrite {
public:
    // Release counts holds down, which lets the test see whether the archive let go of the stream.
    void Release() override { --holds; }
    bool WriteBlock(const void* pData, size_t size) override
    {
        written.append(static_cast<const char*>(pData), size);
        return true;
    }
    bool Flush() override
    {
        ++flushes;
        return true;
    }
    int holds = 1;
    int flushes = 0;
    std::string written;
};

TEST(FileBufferArchive, Streams)
{
    CountedStream stream;
    {
        CZX_FileBufferArchive archive(8, nullptr);
        EXPECT_FALSE(archive.Flush()) << "no file";
        EXPECT_FALSE(archive.AttachFile(static_cast<IZX_StreamWrite*>(nullptr), true));
        ASSERT_TRUE(archive.AttachFile(&stream, true));
        // Attaching the stream it already holds neither fails nor releases it, so holds stays at
        // 1.
        ASSERT_TRUE(archive.AttachFile(&stream, true)) << "the same stream again";
        EXPECT_EQ(stream.holds, 1);
        EXPECT_EQ(archive.AppendString("hello, world"), 12);
        // The eight-byte buffer is written out as soon as it fills; the last four characters wait
        // for Flush.
        EXPECT_EQ(stream.written, "hello, w");
        EXPECT_TRUE(archive.Flush());
        EXPECT_EQ(stream.written, "hello, world");
        // Flush also flushes the stream, once.
        EXPECT_EQ(stream.flushes, 1);
        // These bytes are never flushed, so destroying the archive drops them.
        EXPECT_EQ(archive.AppendString("lost"), 4);
    }
    EXPECT_EQ(stream.holds, 0) << "a taken-over stream is released";
    EXPECT_EQ(stream.written, "hello, world") << "bytes not flushed are not written";

    CountedStream lent;
    CZX_FileBufferArchive archive(8, nullptr);
    ASSERT_TRUE(archive.AttachFile(&lent, false));
    // A stream attached without takeover keeps its hold when the archive clears.
    archive.Clear();
    EXPECT_EQ(lent.holds, 1);
}

TEST(FileBufferArchive, Paths)
{
    ScratchFolder folder;
    const std::string path = folder / "archive.txt";
    ScratchFolder::Write(path, "old content that goes");
    CZX_FileBufferArchive archive(4, nullptr);
    EXPECT_FALSE(archive.AttachFile(static_cast<const char*>(nullptr)));
    // Attaching by path replaces the file's old content, as the read below shows.
    ASSERT_TRUE(archive.AttachFile(path.c_str()));
    EXPECT_EQ(archive.AppendInt64(1234567), 7);
    // Numbers are written as decimal text, 7 and 2 characters here.
    EXPECT_EQ(archive.AppendDWord(89), 2);
    EXPECT_TRUE(archive.Flush());
    EXPECT_EQ(ScratchFolder::Read(path), "123456789");

    const std::wstring widePath(path.begin(), path.end());
    // The wide-path overload switches the archive to a second file.
    ASSERT_TRUE(archive.AttachFile((widePath + L"2").c_str()));
    EXPECT_EQ(archive.AppendByte('z'), 1);
    EXPECT_TRUE(archive.Flush());
    EXPECT_EQ(ScratchFolder::Read(path + "2"), "z");
    EXPECT_FALSE(archive.AttachFile((folder / "no/such").c_str()));
    // After a failed attach the archive has no file, so Flush fails.
    EXPECT_FALSE(archive.Flush());
}

} // namespace
