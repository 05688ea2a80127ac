// Read caches: the chunk cache and its replacement order, the cached read
// stream, the limited in-memory stream and the continuous bytes cache.
#include "scratchfolder.h"
#include "zx_bytescache.h"
#include "zx_cachedfileread.h"
#include "zx_filecache.h"
#include "zx_limitcachestream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A file in memory that records the positional reads it serves and can be
// told to fail them.
class RecordingFile : public IZX_FileRead {
public:
    explicit RecordingFile(std::string bytes) : data(std::move(bytes)) {}

    // Release only counts calls and never deletes. The test objects live on the stack, and tests
    // check whether a stream released a file it was given.
    void Release() override { ++releases; }
    bool IsEOF() override { return true; }
    int64_t GetPosition() override { return 0; }
    // The sequential interface is stubbed out; caches here only use positional reads.
    size_t ReadBlock(void*, size_t) override { return 0; }
    int64_t GetSize() override { return int64_t(data.size()); }
    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override
    {
        // Every request is recorded before it is checked, so rejected and failed reads also show
        // up in reads.
        reads.push_back({offset, size});
        // A read fails, copying nothing, when failing is set, the offset is negative or the range
        // passes the end of data.
        if (failing || offset < 0 || size_t(offset) + size > data.size())
            return false;
        memcpy(pBuffer, data.data() + offset, size);
        return true;
    }

    struct Read {
        int64_t offset;
        size_t size;
        bool operator==(const Read& other) const { return offset == other.offset && size == other.size; }
    };
    std::string data;
    std::vector<Read> reads;
    bool failing = false;
    int releases = 0;
};

// The offsets are listed in record order, which the random-read test requires to be ascending.
std::vector<int64_t> CachedOffsets(const CZX_FileCache& cache)
{
    std::vector<int64_t> offsets;
    for (int i = 0; i < cache.GetUsedCount(); ++i)
        offsets.push_back(cache.GetChunk(i)->offset);
    return offsets;
}

std::string CacheRead(CZX_FileCache& cache, RecordingFile& file, int64_t offset, size_t size)
{
    std::string out(size, '\0');
    // EXPECT rather than ASSERT lets a failed read return its zero-filled string and the test
    // carry on.
    EXPECT_TRUE(cache.ReadBlock(&file, &out[0], offset, size));
    return out;
}

TEST(FileCache, ReplacesTheLeastRecentlyUsedChunk)
{
    RecordingFile file(ScratchFolder::Pattern(5 * 4096));
    std::vector<uint8_t> memory(2 * 4096);
    CZX_FileCache cache;
    ASSERT_TRUE(cache.InitChunk(4096, 2, memory.data()));

    // Two chunks: reading 0 loads chunk 0 and reading 8192 loads chunk 8192. Reading at 5 then
    // hits chunk 0 without a file read, leaving 8192 as least recently used, so loading 4096
    // evicts it.
    EXPECT_EQ(CacheRead(cache, file, 0, 10), file.data.substr(0, 10));
    EXPECT_EQ(CacheRead(cache, file, 8192, 10), file.data.substr(8192, 10));
    EXPECT_EQ(CacheRead(cache, file, 5, 10), file.data.substr(5, 10)) << "a hit";
    EXPECT_EQ(file.reads.size(), 2u);
    EXPECT_EQ(CacheRead(cache, file, 4096, 10), file.data.substr(4096, 10));
    EXPECT_EQ(file.reads.size(), 3u);
    EXPECT_EQ(CachedOffsets(cache), (std::vector<int64_t>{0, 4096})) << "8192 was used least recently";

    // SearchChunk reports the record index when found, or else the index where the chunk would be
    // inserted. 8192 and 12288 would both go after 4096, at index 2.
    int index = -1;
    EXPECT_NE(cache.SearchChunk(index, 4096), nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(cache.SearchChunk(index, 8192), nullptr);
    EXPECT_EQ(index, 2) << "where it belongs";
    EXPECT_EQ(cache.SearchChunk(index, 12288), nullptr);
    EXPECT_EQ(index, 2);
}

TEST(FileCache, ReadAcrossChunks)
{
    RecordingFile file(ScratchFolder::Pattern(3 * 4096));
    std::vector<uint8_t> memory(4 * 4096);
    CZX_FileCache cache;
    ASSERT_TRUE(cache.InitChunk(4096, 4, memory.data()));
    // Bytes 4090..4100 straddle two chunks, and each chunk is loaded whole. Bytes 4000..12288 then
    // need chunks 0, 4096 and 8192, of which only 8192 is new, so there is one more read.
    EXPECT_EQ(CacheRead(cache, file, 4090, 10), file.data.substr(4090, 10));
    EXPECT_EQ(file.reads, (std::vector<RecordingFile::Read>{{0, 4096}, {4096, 4096}}));
    EXPECT_EQ(CacheRead(cache, file, 4000, 8288), file.data.substr(4000, 8288));
    EXPECT_EQ(file.reads.size(), 3u);
    EXPECT_EQ(file.reads.back(), (RecordingFile::Read{8192, 4096}));
}

TEST(FileCache, MatchesTheFileUnderRandomReads)
{
    // Seeding with the chunk count makes each case reproducible. A read of up to 9000 bytes can
    // touch four 4096-byte chunks, more than any of these caches holds.
    for (int chunks : {1, 2, 3, 7}) {
        SCOPED_TRACE(chunks);
        RecordingFile file(ScratchFolder::Pattern(100000));
        std::vector<uint8_t> memory(size_t(chunks) * 4096);
        CZX_FileCache cache;
        ASSERT_TRUE(cache.InitChunk(4096, chunks, memory.data()));
        std::mt19937 random(chunks);
        for (int i = 0; i < 2000; ++i) {
            const size_t offset = random() % file.data.size();
            // The size is at least 1 and never runs past the end of the 100000-byte file, whose
            // last chunk is short.
            const size_t size = 1 + random() % std::min<size_t>(9000, file.data.size() - offset);
            ASSERT_EQ(CacheRead(cache, file, int64_t(offset), size), file.data.substr(offset, size));
            const std::vector<int64_t> offsets = CachedOffsets(cache);
            for (size_t k = 1; k < offsets.size(); ++k)
                ASSERT_LT(offsets[k - 1], offsets[k]) << "records stay sorted";
        }
    }
}

// A chunk whose read failed must not serve another chunk's bytes later.
TEST(FileCache, FailedLoadsAreNotKept)
{
    RecordingFile file(ScratchFolder::Pattern(4 * 4096));
    std::vector<uint8_t> memory(2 * 4096);
    CZX_FileCache cache;
    ASSERT_TRUE(cache.InitChunk(4096, 2, memory.data()));
    // Both chunks are now in use, with chunk 0 the least recently used, so the failing load of
    // 8192 takes chunk 0's place.
    CacheRead(cache, file, 0, 1);
    CacheRead(cache, file, 4096, 1);
    file.failing = true;
    std::string out(10, '\0');
    EXPECT_FALSE(cache.ReadBlock(&file, &out[0], 8192, 10));
    // Afterwards neither chunk 0 nor the failed 8192 remains; only 4096 is still cached.
    EXPECT_EQ(CachedOffsets(cache), std::vector<int64_t>{4096});
    file.failing = false;
    EXPECT_EQ(CacheRead(cache, file, 8192, 10), file.data.substr(8192, 10));
    EXPECT_EQ(CacheRead(cache, file, 4096, 10), file.data.substr(4096, 10));
}

TEST(FileCache, WithoutBufferReadsGoToTheFile)
{
    RecordingFile file("0123456789");
    CZX_FileCache cache;
    // With no buffer, each read goes to the file with its exact range. That is why two identical
    // reads cause two file reads and PreCache has nothing to fill.
    ASSERT_TRUE(cache.InitChunk(4096, 2, nullptr));
    EXPECT_EQ(CacheRead(cache, file, 2, 3), "234");
    EXPECT_EQ(CacheRead(cache, file, 2, 3), "234");
    EXPECT_EQ(file.reads.size(), 2u);
    EXPECT_FALSE(cache.PreCache(&file, 0, 1));
    uint8_t memory[16];
    EXPECT_FALSE(cache.InitChunk(0, 2, memory)) << "chunks need a size";
}

TEST(FileCache, PreCacheStopsAtTheEnd)
{
    // The file is 12388 bytes, so its last chunk holds only 100 bytes.
    RecordingFile file(ScratchFolder::Pattern(3 * 4096 + 100));
    std::vector<uint8_t> memory(8 * 4096);
    CZX_FileCache cache;
    ASSERT_TRUE(cache.InitChunk(4096, 8, memory.data()));
    // PreCache rejects a negative offset, a zero chunk count and an offset at or past the end.
    EXPECT_FALSE(cache.PreCache(&file, -1, 1));
    EXPECT_FALSE(cache.PreCache(&file, 0, 0));
    EXPECT_FALSE(cache.PreCache(&file, int64_t(file.data.size()), 1));
    // PreCache starts from the chunk containing 8200, which is 8192. Three chunks are asked for,
    // but loading stops at the file's end, so the second read is only 100 bytes.
    ASSERT_TRUE(cache.PreCache(&file, 8200, 3));
    EXPECT_EQ(file.reads, (std::vector<RecordingFile::Read>{{8192, 4096}, {12288, 100}}));
    // 12290 + 98 ends exactly at the file's end, within the pre-cached 12288 chunk.
    EXPECT_EQ(CacheRead(cache, file, 12290, 98), file.data.substr(12290, 98));
    EXPECT_EQ(file.reads.size(), 2u) << "served from the pre-cached chunks";

    cache.Clear();
    EXPECT_EQ(cache.GetUsedCount(), 0);
    EXPECT_EQ(cache.FindMiniRefChunk(), 0);
}

TEST(CachedFileRead, ServesReadsInsideTheFile)
{
    RecordingFile file(ScratchFolder::Pattern(10000));
    std::vector<uint8_t> memory(2 * 4096);
    auto* pStream = new CZX_CachedFileRead;
    // Until Init succeeds the stream refuses a file and reports itself empty and at its end.
    EXPECT_FALSE(pStream->AttachFile(&file, false)) << "not initialised";
    EXPECT_TRUE(pStream->IsEOF());
    EXPECT_EQ(pStream->GetSize(), 0);
    ASSERT_TRUE(pStream->Init(4096, 2, memory.data(), nullptr));
    EXPECT_FALSE(pStream->Init(4096, 2, memory.data(), nullptr));
    ASSERT_TRUE(pStream->AttachFile(&file, true));
    EXPECT_EQ(pStream->GetSize(), 10000);

    std::string out(200, '\0');
    // This read ends exactly at byte 10000, so the stream reports EOF. One byte more, a negative
    // offset or a zero size is refused.
    EXPECT_TRUE(pStream->ReadBlock(&out[0], int64_t(9900), 100));
    EXPECT_EQ(out.substr(0, 100), file.data.substr(9900));
    EXPECT_TRUE(pStream->IsEOF());
    EXPECT_FALSE(pStream->ReadBlock(&out[0], int64_t(9900), 101));
    EXPECT_FALSE(pStream->ReadBlock(&out[0], int64_t(-1), 1));
    EXPECT_FALSE(pStream->ReadBlock(&out[0], int64_t(0), 0));

    EXPECT_TRUE(pStream->ReadBlock(&out[0], int64_t(0), 10));
    // A positional read moves the stream position to its end, so the sequential read that follows
    // continues from 10.
    EXPECT_EQ(pStream->GetPosition(), 10);
    EXPECT_EQ(pStream->ReadBlock(&out[0], 200), 200u);
    EXPECT_EQ(out, file.data.substr(10, 200));
    EXPECT_EQ(pStream->GetPosition(), 210);
    EXPECT_TRUE(pStream->PreCache(0, 1));
    // Seeking, writing and flushing are refused on this stream.
    EXPECT_EQ(pStream->SetPosition(0), -1);
    EXPECT_FALSE(pStream->WriteBlock("x", 1));
    EXPECT_FALSE(pStream->Flush());

    // Retain adds a reference, so the first Release leaves the file alone. The second Release
    // frees the stream and, because AttachFile got true, releases the file too.
    EXPECT_EQ(pStream->Retain(), pStream);
    pStream->Release();
    EXPECT_EQ(file.releases, 0);
    pStream->Release();
    EXPECT_EQ(file.releases, 1) << "a taken-over file is released with the stream";
}

TEST(CachedFileRead, SmallChunksTurnTheCacheOff)
{
    RecordingFile file(ScratchFolder::Pattern(5000));
    std::vector<uint8_t> memory(4 * 2048);
    auto* pStream = new CZX_CachedFileRead;
    // With 2048-byte chunks, reading the same byte three times reaches the file each time, and
    // PreCache is refused.
    ASSERT_TRUE(pStream->Init(2048, 4, memory.data(), nullptr));
    ASSERT_TRUE(pStream->AttachFile(&file, false));
    char byte;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pStream->ReadBlock(&byte, int64_t(100), 1));
    EXPECT_EQ(file.reads.size(), 3u);
    EXPECT_FALSE(pStream->PreCache(0, 1));

    RecordingFile other("abc");
    // Attaching again replaces the file. Neither was handed over, so file is never released.
    ASSERT_TRUE(pStream->AttachFile(&other, false));
    EXPECT_EQ(pStream->GetSize(), 3);
    pStream->Release();
    EXPECT_EQ(file.releases, 0);
}

TEST(CachedFileRead, ThreadsShareOneStream)
{
    RecordingFile file(ScratchFolder::Pattern(200000));
    std::vector<uint8_t> memory(3 * 4096);
    auto* pStream = new CZX_CachedFileRead;
    ASSERT_TRUE(pStream->Init(4096, 3, memory.data(), nullptr));
    ASSERT_TRUE(pStream->AttachFile(&file, false));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    // Each thread counts into its own slot, so no counter is shared; the check happens after join.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(t);
            std::string out;
            for (int i = 0; i < 500; ++i) {
                // Offsets stay 6000 below the end, so every read fits the file. A read can span
                // three 4096-byte chunks, which is the whole cache.
                const size_t offset = random() % (file.data.size() - 6000);
                out.assign(1 + random() % 6000, '\0');
                if (!pStream->ReadBlock(&out[0], int64_t(offset), out.size())
                    || out != file.data.substr(offset, out.size()))
                    ++mismatches[size_t(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    pStream->Release();
}

TEST(LimitCacheStream, CountsOnly)
{
    // Writes are counted, whatever offset is given, but nothing can be read back. SetPosition
    // answers with the counted size, and Retain returns null.
    auto* pStream = new CZX_LimitCacheStream(0, 1000, 10);
    EXPECT_TRUE(pStream->WriteBlock(std::string(60, 'x').data(), 60));
    EXPECT_TRUE(pStream->WriteBlock("y", 12345, 40)) << "the offset does not matter";
    EXPECT_EQ(pStream->GetSize(), 100);
    EXPECT_EQ(pStream->GetPosition(), 100);
    EXPECT_TRUE(pStream->IsEOF());
    char buffer[8];
    EXPECT_EQ(pStream->ReadBlock(buffer, 8), 0u);
    EXPECT_FALSE(pStream->ReadBlock(buffer, int64_t(0), 1));
    EXPECT_EQ(pStream->SetPosition(5), 100);
    EXPECT_EQ(pStream->Retain(), nullptr);
    pStream->Release();

    // Writing two bytes succeeds, but with these arguments they are not stored for reading.
    auto* pOverLimit = new CZX_LimitCacheStream(100, 105, 10);
    EXPECT_TRUE(pOverLimit->WriteBlock("ab", 2));
    EXPECT_EQ(pOverLimit->ReadBlock(buffer, 2), 0u) << "too big to store";
    pOverLimit->Release();
}

TEST(LimitCacheStream, StoresWhileItFits)
{
    auto* pStream = new CZX_LimitCacheStream(6, 100, 4);
    EXPECT_TRUE(pStream->WriteBlock("abcdef", 6));
    // A write at an offset inserts rather than overwrites: "XY" at 2 turns "abcdef" into
    // "abXYcdef".
    EXPECT_TRUE(pStream->WriteBlock("XY", int64_t(2), 2)) << "inserts";
    // An offset past the size, or a negative one, is refused. A zero-length write at the end
    // succeeds and changes nothing.
    EXPECT_FALSE(pStream->WriteBlock("Z", int64_t(9), 1));
    EXPECT_FALSE(pStream->WriteBlock("Z", int64_t(-1), 1));
    EXPECT_TRUE(pStream->WriteBlock("Z", int64_t(8), 0));
    EXPECT_EQ(pStream->GetSize(), 8);
    EXPECT_EQ(pStream->GetPosition(), 0) << "writes do not move the position";

    char buffer[16] = {};
    // A sequential read returns only the 8 bytes held, even though 16 were asked for.
    EXPECT_EQ(pStream->ReadBlock(buffer, sizeof(buffer)), 8u);
    EXPECT_EQ(std::string(buffer, 8), "abXYcdef");
    EXPECT_TRUE(pStream->IsEOF());
    EXPECT_TRUE(pStream->ReadBlock(buffer, int64_t(6), 2));
    EXPECT_EQ(std::string(buffer, 2), "ef");
    // 7 + 2 passes the 8 bytes held, so the read fails rather than returning a short result.
    EXPECT_FALSE(pStream->ReadBlock(buffer, int64_t(7), 2));
    EXPECT_EQ(pStream->SetPosition(3), 3);
    EXPECT_EQ(pStream->ReadBlock(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "Yc");

    // 8 held of 10: four more do not fit, are counted, and from then on
    // nothing stored is handed out as the stream's bytes.
    EXPECT_TRUE(pStream->WriteBlock("1234", 4));
    // The size keeps counting past what is stored (8 + 4 = 12, then 13), while all reads come back
    // empty.
    EXPECT_EQ(pStream->GetSize(), 12);
    EXPECT_EQ(pStream->SetPosition(0), 0);
    EXPECT_EQ(pStream->ReadBlock(buffer, sizeof(buffer)), 0u);
    EXPECT_FALSE(pStream->ReadBlock(buffer, int64_t(0), 12));
    EXPECT_TRUE(pStream->WriteBlock("5", 1));
    EXPECT_EQ(pStream->GetSize(), 13);
    pStream->Release();
}

std::string Cached(IZX_BytesCache* pCache, int64_t offset, int64_t length, ZX_ByteRange* pGot = nullptr)
{
    // The output is prefilled with dots, so bytes that ReadRange did not copy stay visible. pGot
    // receives the range that was actually served.
    std::string out(size_t(length), '.');
    const ZX_ByteRange range{offset, length};
    const ZX_ByteRange got = pCache->ReadRange(reinterpret_cast<uint8_t*>(&out[0]), &range);
    if (pGot)
        *pGot = got;
    return out;
}

TEST(ContinuousBytesCache, SlidesAlongAddedBlocks)
{
    std::unique_ptr<IZX_BytesCache> cache(ZX_CreateContinuousBytesCache(8));
    ASSERT_TRUE(cache);
    auto* pCache = static_cast<CZX_ContinuousBytesCache*>(cache.get());
    pCache->AddBlock(reinterpret_cast<const uint8_t*>("abcdef"), 100, 6);
    EXPECT_EQ(pCache->GetStart(), 100);
    EXPECT_EQ(pCache->GetLength(), 6u);

    // Eight bytes fit. "ghij" continues [100,106), making 10 bytes, so the two oldest are dropped:
    // start 102, length 8. Reading 100..112 then copies only 102..110.
    pCache->AddBlock(reinterpret_cast<const uint8_t*>("ghij"), 106, 4);
    EXPECT_EQ(pCache->GetStart(), 102);
    EXPECT_EQ(pCache->GetLength(), 8u);
    ZX_ByteRange got{};
    EXPECT_EQ(Cached(pCache, 100, 12, &got), "..cdefghij..");
    EXPECT_EQ(got.offset, 102);
    EXPECT_EQ(got.length, 8);

    // A block ending at the current start goes in front. Start becomes 100 and the tail beyond 8
    // bytes, "ij", falls off.
    pCache->AddBlock(reinterpret_cast<const uint8_t*>("XY"), 100, 2);
    EXPECT_EQ(pCache->GetStart(), 100) << "a block in front";
    EXPECT_EQ(Cached(pCache, 100, 8), "XYcdefgh");

    // A block that does not touch the held bytes replaces them all. A read elsewhere reports
    // length 0 and echoes the requested offset.
    pCache->AddBlock(reinterpret_cast<const uint8_t*>("012"), 200, 3);
    EXPECT_EQ(pCache->GetStart(), 200);
    EXPECT_EQ(pCache->GetLength(), 3u);
    EXPECT_EQ(Cached(pCache, 100, 4, &got), "....");
    EXPECT_EQ(got.offset, 100);
    EXPECT_EQ(got.length, 0);

    // Ten bytes into room for 8 keeps the last 8, so start is 300 + 2.
    pCache->AddBlock(reinterpret_cast<const uint8_t*>("0123456789"), 300, 10);
    EXPECT_EQ(pCache->GetStart(), 302) << "the block's last bytes are kept";
    EXPECT_EQ(Cached(pCache, 302, 8), "23456789");
    pCache->Clear();
    EXPECT_EQ(pCache->GetLength(), 0u);
    EXPECT_EQ(pCache->ReadRange(nullptr, nullptr).length, 0);
}

TEST(ContinuousBytesCache, LoadsFromAFile)
{
    RecordingFile file(ScratchFolder::Pattern(100));
    std::unique_ptr<IZX_BytesCache> cache(ZX_CreateContinuousBytesCache(16));
    // Asking for 50 bytes from 40 loads only the 16 that fit, in a single file read covering
    // 40..56.
    cache->LoadFile(&file, 40, 50);
    EXPECT_EQ(file.reads, (std::vector<RecordingFile::Read>{{40, 16}}));
    EXPECT_EQ(Cached(cache.get(), 36, 8), "...." + file.data.substr(40, 4));
    // The cache ends at 56, so a read of 50..60 gets 6 real bytes and 4 dots.
    EXPECT_EQ(Cached(cache.get(), 50, 10), file.data.substr(50, 6) + "....") << "only 16 bytes fit";

    file.failing = true;
    cache->LoadFile(&file, 0, 16);
    ZX_ByteRange got{};
    Cached(cache.get(), 0, 16, &got);
    EXPECT_EQ(got.length, 0) << "bytes that could not be read are not cached";
    // A null file must be tolerated without crashing.
    cache->LoadFile(nullptr, 0, 16);
}

} // namespace
