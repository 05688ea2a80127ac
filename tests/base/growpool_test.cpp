/*
 * Checks CZX_GrowOnlyPool, which carves aligned pieces out of blocks it takes from an
 * IZX_Allocator and gives the blocks back only all together. BlockSource is an allocator over
 * malloc that records each block size and live pointer and can refuse requests. That lets the
 * tests see exactly which blocks the pool asked for and that each went back once. Each block
 * request is a 32-byte header plus room, and pieces advance in 8-byte steps here.
 */
#include "zx_growonlypool.h"

#include "countingmemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

// An allocator over malloc that records its requests and can refuse them.
struct BlockSource {
    // Only Alloc, AllocDebug and Free are set; the other slots stay null from
    // value-initialisation.
    IZX_Allocator slots{};
    std::vector<size_t> sizes;
    std::map<void*, size_t> live;
    bool refuse = false;

    BlockSource()
    {
        slots.Alloc = [](IZX_Allocator* a, size_t size) { return self(a)->Alloc(size); };
        slots.AllocDebug = [](IZX_Allocator* a, size_t size, const char*, int) {
            return self(a)->Alloc(size);
        };
        slots.Free = [](IZX_Allocator* a, void* p) {
            // erase returns 1 only for a live pointer, so a double or foreign free fails here.
            EXPECT_EQ(self(a)->live.erase(p), 1u);
            free(p);
        };
    }
    // Any block still live at teardown fails the test.
    ~BlockSource() { EXPECT_TRUE(live.empty()); }

    static BlockSource* self(IZX_Allocator* a) { return reinterpret_cast<BlockSource*>(a); }
    IZX_Allocator* get() { return &slots; }

    void* Alloc(size_t size)
    {
        // Sizes no machine can give are refused without asking malloc.
        if (refuse || size > (size_t(1) << 40))
            return nullptr;
        void* p = malloc(size);
        if (p) {
            sizes.push_back(size);
            live[p] = size;
        }
        return p;
    }
};

constexpr size_t kBlockHeader = 32;

uintptr_t address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(GrowOnlyPool, BumpsThroughTheNewestBlockThatHasRoom)
{
    BlockSource source;
    CZX_GrowOnlyPool pool(source.get(), 4096);
    auto* first = static_cast<uint8_t*>(pool.Alloc(5));
    EXPECT_EQ(source.sizes, (std::vector<size_t>{kBlockHeader + 4096}));
    // 5 rounds up to 8, so the second piece follows at +8.
    EXPECT_EQ(address(pool.Alloc(5)), address(first) + 8);
    // 5000 is more than a block holds, so it gets a block of its own, 32 + 5000.
    void* big = pool.Alloc(5000);
    EXPECT_EQ(source.sizes.back(), kBlockHeader + 5000);
    // The newest block is full, so the older one serves.
    EXPECT_EQ(address(pool.Alloc(3)), address(first) + 16);
    // 24 + 4072 after rounding ends exactly at 4096, so the next request needs a third block.
    EXPECT_EQ(address(pool.Alloc(4070)), address(first) + 24);
    EXPECT_EQ(source.sizes.size(), 2u);
    void* third = pool.Alloc(16);
    EXPECT_EQ(source.sizes.size(), 3u);
    // Now the newest block has room again.
    EXPECT_EQ(address(pool.Alloc(16)), address(third) + 16);
    EXPECT_NE(big, nullptr);
    // FreeAll returns every block yet leaves the pool usable.
    pool.FreeAll();
    EXPECT_TRUE(source.live.empty());
    EXPECT_NE(pool.Alloc(1), nullptr);
}

TEST(GrowOnlyPool, PiecesAreAlignedAndDoNotOverlap)
{
    CZX_GrowOnlyPool pool(nullptr, 1000);
    std::map<uintptr_t, size_t> pieces;
    for (size_t size = 0; size < 3000; size += 7) {
        auto* piece = static_cast<uint8_t*>(pool.Alloc(size));
        ASSERT_EQ(address(piece) % CZX_GrowOnlyPool::kAlignment, 0u);
        memset(piece, 0xC3, size);
        pieces[address(piece)] = size;
    }
    uintptr_t end = 0;
    for (const auto& [start, size] : pieces) {
        // Sorted by address, each piece must start at or after the previous one's end.
        ASSERT_GE(start, end);
        end = start + size;
    }
}

TEST(GrowOnlyPool, IsAnAllocatorThatNeverReallocatesOrFreesOnePiece)
{
    BlockSource source;
    CZX_GrowOnlyPool pool(source.get(), 256);
    IZX_Allocator* allocator = &pool;
    void* piece = allocator->Alloc(allocator, 10);
    void* debugPiece = allocator->AllocDebug(allocator, 10, __FILE__, __LINE__);
    EXPECT_EQ(address(debugPiece), address(piece) + 16);
    // Pieces cannot be resized; Free on one piece releases nothing, so the next piece still comes
    // after it at +32.
    EXPECT_EQ(allocator->Realloc(allocator, piece, 20), nullptr);
    EXPECT_EQ(allocator->ReallocDebug(allocator, piece, 20, __FILE__, __LINE__), nullptr);
    allocator->Free(allocator, piece);
    EXPECT_EQ(source.live.size(), 1u);
    EXPECT_EQ(address(allocator->Alloc(allocator, 1)), address(piece) + 32);
}

TEST(GrowOnlyPool, BlocksGoBackToTheAllocatorThatGaveThem)
{
    BlockSource first;
    BlockSource second;
    CZX_GrowOnlyPool pool(first.get(), 64);
    pool.Alloc(64);
    // After the switch each block still goes back to the allocator that gave it.
    pool.SetAllocator(second.get());
    pool.Alloc(64);
    EXPECT_EQ(first.live.size(), 1u);
    EXPECT_EQ(second.live.size(), 1u);
    pool.FreeAll();
    EXPECT_TRUE(first.live.empty());
    EXPECT_TRUE(second.live.empty());
}

TEST(GrowOnlyPool, NullAllocatorMeansTheDefaultManager)
{
    CountingMemory memory;
    {
        CZX_GrowOnlyPool pool;
        pool.Alloc(100);
        EXPECT_EQ(memory.allocations, 1);
        // Null selects the default manager again; the second block and both frees show up in
        // CountingMemory's counts, the frees when the pool is destroyed.
        pool.SetAllocator(nullptr);
        pool.Alloc(100000);
        EXPECT_EQ(memory.allocations, 2);
    }
    EXPECT_EQ(memory.frees, 2);
}

TEST(GrowOnlyPool, RefusedOrImpossibleRequestsGiveNull)
{
    BlockSource source;
    CZX_GrowOnlyPool pool(source.get(), 128);
    source.refuse = true;
    EXPECT_EQ(pool.Alloc(8), nullptr);
    source.refuse = false;
    // Neither huge size may leave a block behind, and the pool stays usable afterwards.
    EXPECT_EQ(pool.Alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(pool.Alloc(SIZE_MAX - 40), nullptr);
    EXPECT_TRUE(source.live.empty());
    EXPECT_NE(pool.Alloc(8), nullptr);
}

TEST(GrowOnlyPool, ThreadsShareOnePool)
{
    CZX_GrowOnlyPool pool(nullptr, 4096);
    constexpr int kThreads = 4;
    constexpr int kPieces = 5000;
    std::vector<std::vector<uint8_t*>> pieces(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &pieces, t] {
            for (int i = 0; i < kPieces; ++i) {
                auto* piece = static_cast<uint8_t*>(pool.Alloc(24));
                // Each thread fills its pieces with its own byte, so overlap between threads would
                // show as a wrong byte.
                memset(piece, t + 1, 24);
                pieces[size_t(t)].push_back(piece);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (const uint8_t* piece : pieces[size_t(t)]) {
            for (int i = 0; i < 24; ++i)
                ASSERT_EQ(piece[i], t + 1);
        }
    }
}

} // namespace
