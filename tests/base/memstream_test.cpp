// Memory streams: consecutive and block layouts against a plain model,
// growth, caller buffers, windows, attach and detach, and failed growth.
#include "countingallocator.h"
#include "zx_memorystream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Deleter for StreamPtr: each stream is ended through its own Release rather than delete, at scope
// end or on reset.
struct Releaser {
    void operator()(IZX_MemoryStream* pStream) const { pStream->Release(); }
};
using StreamPtr = std::unique_ptr<IZX_MemoryStream, Releaser>;

// The block requests, without those of the stream object and its block list.
std::vector<size_t> BlockSizes(const CountingAllocator& allocator)
{
    // Only requests of 4096 bytes or more are kept, so the expected lists below name just the data
    // blocks, in the order they were requested.
    std::vector<size_t> sizes;
    for (size_t size : allocator.sizes) {
        if (size >= 4096)
            sizes.push_back(size);
    }
    return sizes;
}

std::string ReadAll(IZX_FileRead* pStream)
{
    // Sizes the string by GetSize and reads everything from offset 0; an empty stream skips the
    // read, so no zero-length transfer is made.
    std::string bytes(size_t(pStream->GetSize()), '\0');
    if (!bytes.empty()) {
        EXPECT_TRUE(pStream->ReadBlock(&bytes[0], int64_t(0), bytes.size()));
    }
    return bytes;
}

TEST(MemoryStream, MatchesAModelAcrossLayouts)
{
    // Each layout pairs a consecutive or block stream with a growth size for ReserveSize; 5000 is
    // not a multiple of 4096, so block edges fall at odd offsets.
    const struct {
        bool consecutive;
        size_t growSize; // 0: the default
    } layouts[] = {{true, 0}, {false, 0}, {true, 4096}, {false, 4096}, {false, 5000}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.consecutive << " " << layout.growSize);
        CountingAllocator allocator;
        StreamPtr stream(ZX_CreateMemoryStream(layout.consecutive, allocator.get()));
        if (layout.growSize)
            stream->ReserveSize(0, layout.growSize);
        std::string model;
        // A fixed seed makes a failure repeat with the same 200 writes.
        std::mt19937 random(7);
        for (int i = 0; i < 200; ++i) {
            // Offsets up to 29999 plus sizes up to 9000 put many writes past the current end and
            // leave gaps; the model fills gaps with zeros, so the comparison also checks that
            // unwritten bytes read as zero.
            const size_t offset = random() % 30000;
            const size_t size = 1 + random() % 9000;
            std::string bytes(size, '\0');
            for (auto& c : bytes)
                c = char(random());
            ASSERT_TRUE(stream->WriteBlock(bytes.data(), int64_t(offset), size));
            // The model grows only when a write reaches past its end, as the stream's size does; a
            // write wholly inside keeps the size.
            if (model.size() < offset + size)
                model.resize(offset + size, '\0');
            model.replace(offset, size, bytes);
            // A write at an explicit offset leaves the position just after it: offset 100 with
            // size 50 gives 150.
            EXPECT_EQ(stream->GetPosition(), int64_t(offset + size));
        }
        EXPECT_EQ(stream->GetSize(), int64_t(model.size()));
        EXPECT_EQ(ReadAll(stream.get()), model);

        // Sequential reads in odd pieces give the same bytes.
        ASSERT_EQ(stream->SetPosition(0), 0);
        std::string pieces;
        // 777 does not divide 4096, so the pieces straddle block edges in the block layouts.
        char buffer[777];
        // The offset-less ReadBlock reads from the current position and returns the count it read;
        // the first zero count ends the loop.
        while (size_t count = stream->ReadBlock(buffer, sizeof(buffer)))
            pieces.append(buffer, count);
        EXPECT_EQ(pieces, model);
        EXPECT_TRUE(stream->IsEOF());
    }
}

TEST(MemoryStream, GrowthFollowsTheLayout)
{
    CountingAllocator consecutive;
    StreamPtr one(ZX_CreateMemoryStream(true, consecutive.get()));
    ASSERT_TRUE(one->WriteBlock("0123456789", 65530, 10));
    EXPECT_EQ(one->GetSize(), 65540);
    // The consecutive layout keeps everything in one block, expected to be 131072 bytes for the
    // 65540 needed.
    EXPECT_EQ(BlockSizes(consecutive), std::vector<size_t>{131072});
    EXPECT_TRUE(one->IsConsecutive());

    CountingAllocator blocks;
    StreamPtr many(ZX_CreateMemoryStream(false, blocks.get()));
    ASSERT_TRUE(many->WriteBlock("0123456789", 65530, 10));
    // The block layout takes fixed 65536-byte blocks; bytes 65530..65539 cross the edge at 65536,
    // so two blocks are needed, and the read back must join the two pieces.
    EXPECT_EQ(BlockSizes(blocks), (std::vector<size_t>{65536, 65536}));
    EXPECT_FALSE(many->IsConsecutive());
    char back[10];
    ASSERT_TRUE(many->ReadBlock(back, 65530, 10));
    EXPECT_EQ(std::string(back, 10), "0123456789");
    many.reset();
    // live() counts requests not yet freed, so zero means the stream's release freed every block
    // and its bookkeeping.
    EXPECT_EQ(blocks.live(), 0);
}

TEST(MemoryStream, ReserveSize)
{
    CountingAllocator allocator;
    StreamPtr blocks(ZX_CreateMemoryStream(false, allocator.get()));
    blocks->ReserveSize(100, 100);
    // Offset 5000 needs bytes 0..5000, which two 4096-byte blocks cover (0..8191); the growth of
    // 100 is raised to 4096.
    ASSERT_TRUE(blocks->WriteBlock("x", 5000, 1));
    EXPECT_EQ(BlockSizes(allocator), (std::vector<size_t>{4096, 4096})) << "growth is at least 4096";
    blocks->ReserveSize(0, 65536);
    // Offset 8200 lies just past the two blocks, so one more block is added, still 4096 bytes
    // although 65536 was asked for.
    ASSERT_TRUE(blocks->WriteBlock("y", 8200, 1));
    EXPECT_EQ(BlockSizes(allocator), (std::vector<size_t>{4096, 4096, 4096}))
        << "a block stream keeps its block size";

    CountingAllocator other;
    StreamPtr consecutive(ZX_CreateMemoryStream(true, other.get()));
    // A consecutive stream allocates the first argument at once: BlockSizes shows a single
    // 10000-byte request before any write.
    consecutive->ReserveSize(10000, 100);
    ASSERT_NE(consecutive->GetBuffer(), nullptr);
    EXPECT_EQ(BlockSizes(other), std::vector<size_t>{10000});
    ASSERT_TRUE(consecutive->WriteBlock("abc", 3));
    EXPECT_EQ(BlockSizes(other), (std::vector<size_t>{10000, 4096}))
        << "the block takes the write's raised size";
    EXPECT_EQ(memcmp(consecutive->GetBuffer(), "abc", 3), 0);
}

TEST(MemoryStream, CallerBuffers)
{
    CountingAllocator allocator;
    char lent[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    {
        // A lent buffer (last flag false): the stream works on the caller's bytes without owning
        // them.
        auto* pLent = reinterpret_cast<uint8_t*>(lent);
        StreamPtr stream(ZX_CreateMemoryStream(pLent, 8, false, allocator.get()));
        EXPECT_EQ(stream->GetBuffer(), pLent);
        EXPECT_EQ(ReadAll(stream.get()), "abcdefgh");
        ASSERT_TRUE(stream->WriteBlock("XY", 1, 2));
        EXPECT_EQ(lent[1], 'X') << "writes inside go to the caller's buffer";
        // Growing never reallocates a lent buffer: the bytes move to a block of the stream's own.
        ASSERT_TRUE(stream->WriteBlock("0123456789", 6, 10));
        EXPECT_NE(stream->GetBuffer(), pLent);
        EXPECT_EQ(ReadAll(stream.get()), "aXYdef0123456789");
        // The caller's buffer still holds the state from before the growing write, with 'g' and
        // 'h' untouched.
        EXPECT_EQ(std::string(lent, 8), "aXYdefgh");
    }
    EXPECT_EQ(allocator.live(), 0);

    // The handed-over buffer comes from the same allocator, so the stream can free it and live()
    // can show that it did.
    auto* owned = static_cast<uint8_t*>(allocator.get()->Alloc(allocator.get(), 4));
    memcpy(owned, "wxyz", 4);
    StreamPtr taken(ZX_CreateMemoryStream(owned, 4, true, allocator.get()));
    // The offset-less write lands at offset 4, after the four handed-over bytes.
    ASSERT_TRUE(taken->WriteBlock("!", 1));
    EXPECT_EQ(ReadAll(taken.get()), "wxyz!");
    taken.reset();
    EXPECT_EQ(allocator.live(), 0) << "a taken-over buffer is freed with the stream";
}

TEST(MemoryStream, Window)
{
    for (bool consecutive : {true, false}) {
        SCOPED_TRACE(consecutive);
        StreamPtr stream(ZX_CreateMemoryStream(consecutive, nullptr));
        const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz";
        ASSERT_TRUE(stream->WriteBlock(bytes.data(), bytes.size()));
        // A negative start is refused, and so is a window reaching past the 36 bytes (30 + 7 =
        // 37).
        EXPECT_FALSE(stream->SetWindow(-1, 2));
        EXPECT_FALSE(stream->SetWindow(30, 7));
        // Bytes 10..29 become the whole stream: size and position now count from the window's
        // start.
        ASSERT_TRUE(stream->SetWindow(10, 20));
        EXPECT_EQ(stream->GetSize(), 20);
        EXPECT_EQ(stream->GetPosition(), 0);

        char buffer[64] = {};
        EXPECT_EQ(stream->ReadBlock(buffer, sizeof(buffer)), 20u);
        EXPECT_EQ(std::string(buffer, 20), bytes.substr(10, 20));
        EXPECT_TRUE(stream->IsEOF());
        EXPECT_EQ(stream->GetPosition(), 20);
        EXPECT_EQ(stream->ReadBlock(buffer, sizeof(buffer)), 0u);

        // 21 is past the window's size of 20; window offset 5 is absolute 15, which holds 'f'.
        EXPECT_EQ(stream->SetPosition(21), -1);
        EXPECT_EQ(stream->SetPosition(5), 5);
        EXPECT_FALSE(stream->IsEOF());
        EXPECT_EQ(stream->ReadBlock(buffer, 2), 2u);
        EXPECT_EQ(std::string(buffer, 2), "fg");

        // Window offset 0 is absolute 10, so "__" replaces 'a' and 'b', and the write leaves the
        // window position at 2.
        ASSERT_TRUE(stream->WriteBlock("__", 0, 2));
        stream->ClearWindow();
        // ClearWindow turns window position 2 into absolute 12 (2 + 10).
        EXPECT_EQ(stream->GetPosition(), 12) << "the position stays";
        EXPECT_EQ(ReadAll(stream.get()).substr(8, 6), "89__cd");
    }
}

TEST(MemoryStream, RefusesBadTransfers)
{
    StreamPtr stream(ZX_CreateMemoryStream(true, nullptr));
    char buffer[4];
    // Refused in turn: null data, zero size, a negative offset, and an offset where offset plus
    // size overflows int64.
    EXPECT_FALSE(stream->WriteBlock(nullptr, 0, 1));
    EXPECT_FALSE(stream->WriteBlock("x", 0, 0));
    EXPECT_FALSE(stream->WriteBlock("x", -1, 1));
    EXPECT_FALSE(stream->WriteBlock("x", INT64_MAX, 1));
    ASSERT_TRUE(stream->WriteBlock("abc", 3));
    EXPECT_FALSE(stream->ReadBlock(buffer, -1, 1));
    EXPECT_FALSE(stream->ReadBlock(nullptr, 0, 1));
    // Two bytes at offset 2 would need byte 3 of a 3-byte stream.
    EXPECT_FALSE(stream->ReadBlock(buffer, 2, 2));
    EXPECT_EQ(stream->SetPosition(-1), -1);
    EXPECT_TRUE(stream->Flush());
    // Retain returns the same stream; the Release after it balances the Retain, so the deleter's
    // Release still ends the stream.
    EXPECT_EQ(stream->Retain(), stream.get());
    stream->Release();
}

TEST(MemoryStream, AttachAndDetach)
{
    CountingAllocator allocator;
    StreamPtr stream(ZX_CreateMemoryStream(true, allocator.get()));
    ASSERT_TRUE(stream->WriteBlock("abc", 3));
    uint8_t* pTaken = stream->GetBuffer();
    // The block passes to the caller, who frees it below with the same allocator; the stream is
    // left empty and is expected to report itself as not consecutive.
    stream->DetachBuffer();
    EXPECT_EQ(stream->GetBuffer(), nullptr);
    EXPECT_EQ(stream->GetSize(), 0);
    EXPECT_FALSE(stream->IsConsecutive());
    EXPECT_EQ(memcmp(pTaken, "abc", 3), 0);
    allocator.get()->Free(allocator.get(), pTaken);

    uint8_t lent[3] = {'x', 'y', 'z'};
    // After the detach the stream is not consecutive, and such a stream takes no buffer.
    stream->AttachBuffer(lent, 3, false);
    EXPECT_EQ(stream->GetBuffer(), nullptr) << "a block stream takes no buffer";

    StreamPtr other(ZX_CreateMemoryStream(true, allocator.get()));
    ASSERT_TRUE(other->WriteBlock("abc", 3));
    // A one-byte window over "b", to show that AttachBuffer drops it.
    ASSERT_TRUE(other->SetWindow(1, 1));
    uint8_t* pPrevious = other->GetBuffer();
    // The test frees pPrevious itself below, so the stream is expected to leave its old buffer to
    // the caller and not free it.
    other->AttachBuffer(lent, 3, false);
    EXPECT_EQ(other->GetBuffer(), lent);
    EXPECT_EQ(other->GetSize(), 3) << "the window is dropped";
    EXPECT_EQ(ReadAll(other.get()), "xyz");
    allocator.get()->Free(allocator.get(), pPrevious);
    other.reset();
    stream.reset();
    EXPECT_EQ(allocator.live(), 0);
}

// A block that cannot grow keeps the data written so far.
TEST(MemoryStream, FailedGrowthKeepsTheData)
{
    for (bool consecutive : {true, false}) {
        SCOPED_TRACE(consecutive);
        CountingAllocator allocator;
        StreamPtr stream(ZX_CreateMemoryStream(consecutive, allocator.get()));
        ASSERT_TRUE(stream->WriteBlock("abc", 3));
        // From here every allocation fails, so the write at 70000, which needs new memory in
        // either layout, is refused.
        allocator.FailFromNow();
        EXPECT_FALSE(stream->WriteBlock("x", 70000, 1));
        allocator.StopFailing();
        // The failed write changed neither size nor position, and the old bytes read back intact.
        EXPECT_EQ(stream->GetSize(), 3);
        EXPECT_EQ(stream->GetPosition(), 3);
        EXPECT_EQ(ReadAll(stream.get()), "abc");
        // Once allocations succeed again, the sequential write appends at position 3.
        ASSERT_TRUE(stream->WriteBlock("d", 1));
        EXPECT_EQ(ReadAll(stream.get()), "abcd");
        stream.reset();
        EXPECT_EQ(allocator.live(), 0);
    }
}

} // namespace
