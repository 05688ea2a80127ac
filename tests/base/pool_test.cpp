/*
 * Exercises the small-object pool through malloc-backed hooks that count every system call, so
 * each test can tell pooled requests from those passed to the system. Blocks sit in 4096-byte
 * pools behind a 48-byte header, in classes that round the request up to a multiple of 16;
 * requests of 0 or over 1024 go to the system. The fixture tracks the blocks it hands out, and on
 * teardown frees them, discards and purges the state, and checks that no arena is left. Later
 * tests cover discard and purge modes, the ordered list of usable arenas, random traffic, and the
 * process-wide pooled manager under threads.
 */
#include "zx_smallobjectpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// System functions over malloc that count their calls.
struct SystemCalls {
    // Calls made through each hook since the last fixture was constructed.
    int allocs = 0;
    int frees = 0;
    int reallocs = 0;
};

// The hooks take no context argument, so their counts live in this global, which each PoolTest
// clears.
SystemCalls g_system;

void* countingAlloc(size_t size)
{
    ++g_system.allocs;
    // A zero-byte request asks malloc for one byte, since malloc(0) may return null.
    return malloc(size ? size : 1);
}

int countingFree(void* p)
{
    ++g_system.frees;
    free(p);
    return 1;
}

void* countingRealloc(void* p, size_t size)
{
    ++g_system.reallocs;
    // Size 0 also asks for one byte here, as realloc with size 0 may free the block.
    return realloc(p, size ? size : 1);
}

class PoolTest : public ::testing::Test {
protected:
    PoolTest()
    {
        // g_system is shared by all tests, so it is cleared before the hooks are installed.
        g_system = SystemCalls();
        state.SystemAlloc = countingAlloc;
        state.SystemFree = countingFree;
        state.SystemRealloc = countingRealloc;
    }

    // Gives every block back and purges, so nothing of the state is left.
    ~PoolTest() override
    {
        // Blocks still in live were never released by the test; freeing them lets the purge give
        // every arena back.
        for (void* block : live)
            _PyObject_Free(&state, block);
        _PyObject_Discard(&state);
        _PyObject_TryPurge(&state);
        EXPECT_EQ(state.nArenasHeld, 0u);
        EXPECT_EQ(state.pArenas, nullptr);
    }

    void* alloc(size_t size)
    {
        // Only non-null blocks are tracked, and release expects _PyObject_Free to return 1 for
        // each of them.
        void* block = _PyObject_Malloc(&state, size);
        if (block)
            live.insert(block);
        return block;
    }

    void release(void* block)
    {
        live.erase(block);
        EXPECT_EQ(_PyObject_Free(&state, block), 1);
    }

    // These assume pools aligned to 4096: masking gives the pool's start, and the low 12 bits give
    // the block's offset in it.
    static uintptr_t poolStart(const void* block) { return uintptr_t(block) & ~uintptr_t(4095); }
    static uintptr_t offsetInPool(const void* block) { return uintptr_t(block) & 4095; }

    // Value-initialised, so every counter and pointer is zero before the constructor sets the
    // hooks.
    ZX_PyPoolState state{};
    std::set<void*> live;
};

TEST_F(PoolTest, RequestSizesAndTheirClasses)
{
    struct Row {
        size_t size;
        bool pooled;
        size_t blockSize;
        uintptr_t offset; // of the first block in its pool
    };
    // A class's first pool hands out its blocks from just after the 48-byte header.
    const Row rows[] = {
        {0, false, 0, 0},      {1025, false, 0, 0},  {1, true, 16, 48},       {16, true, 16, 80},
        {17, true, 32, 48},    {100, true, 112, 48}, {1024, true, 1024, 48},
    };
    // Rows run in order on one state, so classes share pools: size 1 takes the 16-byte blocks at
    // 48 and 64, which puts size 16's first block at 80.
    for (const Row& row : rows) {
        const int systemBefore = g_system.allocs;
        void* first = alloc(row.size);
        void* second = alloc(row.size);
        ASSERT_NE(first, nullptr);
        // An unpooled size costs one system allocation for each of its two requests.
        EXPECT_EQ(g_system.allocs - systemBefore, row.pooled ? 0 : 2) << row.size;
        if (!row.pooled)
            continue;
        EXPECT_EQ(offsetInPool(first), row.offset) << row.size;
        EXPECT_EQ(uintptr_t(second) - uintptr_t(first), row.blockSize) << row.size;
    }
    // After these requests the state is expected to have a table of 16 arena records, one of which
    // holds memory.
    EXPECT_EQ(state.nArenas, 16u);
    EXPECT_EQ(state.nArenasHeld, 1u);
}

TEST_F(PoolTest, BlocksAreAlignedAndDistinct)
{
    std::mt19937 random(1);
    std::set<uintptr_t> seen;
    for (int i = 0; i < 5000; ++i) {
        const size_t size = random() % 1024 + 1;
        auto* block = static_cast<uint8_t*>(alloc(size));
        // All 5000 blocks of 1..1024 bytes stay live, so each must be 16-byte aligned, fully
        // writable and at an address not handed out before; none reaches the system.
        ASSERT_EQ(uintptr_t(block) % 16, 0u);
        memset(block, 0x5A, size);
        ASSERT_TRUE(seen.insert(uintptr_t(block)).second);
    }
    EXPECT_EQ(g_system.allocs, 0);
}

TEST_F(PoolTest, APoolOf1024ByteBlocksHoldsThree)
{
    void* blocks[4];
    for (void*& block : blocks)
        block = alloc(1024);
    // 48 + 3 * 1024 = 3120 fits in 4096, but a fourth block would end at 4144, so the fourth
    // request opens a new pool.
    EXPECT_EQ(poolStart(blocks[0]), poolStart(blocks[2]));
    EXPECT_EQ(offsetInPool(blocks[2]), 48u + 2048u);
    EXPECT_NE(poolStart(blocks[3]), poolStart(blocks[0]));
    // A freed block of a full pool is handed out again first.
    release(blocks[1]);
    EXPECT_EQ(alloc(1024), blocks[1]);
}

TEST_F(PoolTest, ReallocationKeepsBlocksShrunkByAQuarterOrLess)
{
    // A block stays put when the new size is more than three quarters of the old: 49 * 4 = 196
    // exceeds 64 * 3 = 192, but 48 * 4 = 192 does not, so 48 moves.
    auto* block = static_cast<uint8_t*>(alloc(64));
    for (int i = 0; i < 64; ++i)
        block[i] = uint8_t(i);
    EXPECT_EQ(_PyObject_Realloc(&state, block, 49), block); // 196 > 192
    EXPECT_EQ(_PyObject_Realloc(&state, block, 64), block);
    // live follows the block through each realloc, so teardown frees the current address.
    live.erase(block);
    auto* moved = static_cast<uint8_t*>(_PyObject_Realloc(&state, block, 48));
    live.insert(moved);
    EXPECT_NE(moved, block);
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(moved[i], i);
    // Growing past the pools moves the block to the system.
    live.erase(moved);
    auto* big = static_cast<uint8_t*>(_PyObject_Realloc(&state, moved, 5000));
    live.insert(big);
    // 5000 is past the pooled sizes, so this is the first system allocation, and the 48 bytes are
    // carried over.
    EXPECT_EQ(g_system.allocs, 1);
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(big[i], i);
    // A system block stays with the system.
    live.erase(big);
    void* bigger = _PyObject_Realloc(&state, big, 9000);
    live.insert(bigger);
    // Growing a block the system owns is a system realloc, with no new allocation.
    EXPECT_EQ(g_system.reallocs, 1);
    void* fresh = _PyObject_Realloc(&state, nullptr, 8);
    live.insert(fresh);
    // A null block means a fresh allocation; 8 bytes fall in the 16-byte class, the state's first
    // block of that class, so it sits at offset 48.
    EXPECT_EQ(offsetInPool(fresh), 48u);
}

TEST_F(PoolTest, FreeingForeignBlocksAndNull)
{
    void* pooled = alloc(32);
    void* foreign = malloc(32);
    // Null is ignored and returns 0; a block the pool never handed out goes to SystemFree, counted
    // once.
    EXPECT_EQ(_PyObject_Free(&state, nullptr), 0);
    EXPECT_EQ(_PyObject_Free(&state, foreign), 1);
    EXPECT_EQ(g_system.frees, 1);
    release(pooled);
    // Freeing a pooled block makes no system call.
    EXPECT_EQ(g_system.frees, 1);
}

TEST_F(PoolTest, DiscardingWithLiveBlocksStopsPoolingButTakesThemBack)
{
    void* a = alloc(24);
    void* b = alloc(24);
    // Discarding while two blocks are live only switches the mode: pooled blocks stay valid and
    // new requests go to the system.
    _PyObject_Discard(&state);
    EXPECT_EQ(state.nMode, ZX_POOL_MODE_DISCARDED);
    void* system = alloc(24);
    EXPECT_EQ(g_system.allocs, 1);
    auto* moved = _PyObject_Realloc(&state, b, 20); // to the system, even when it would fit
    live.erase(b);
    live.insert(moved);
    EXPECT_EQ(g_system.allocs, 2);
    release(a);
    release(system);
    release(moved);
    // Only the two system blocks reach SystemFree; a, and b (freed inside the realloc), go back to
    // their pool.
    EXPECT_EQ(g_system.frees, 2);
    // With no pooled block left, TryPurge can finish, and the mode becomes purged.
    _PyObject_TryPurge(&state);
    EXPECT_EQ(state.nMode, ZX_POOL_MODE_PURGED);
}

TEST_F(PoolTest, DiscardingAnIdleStatePurgesIt)
{
    release(alloc(40));
    // With no live block, Discard purges at once and drops every arena.
    _PyObject_Discard(&state);
    EXPECT_EQ(state.nMode, ZX_POOL_MODE_PURGED);
    EXPECT_EQ(state.nArenasHeld, 0u);
    void* block = alloc(40);
    // A purged state passes alloc, realloc and free straight to the system hooks, one call each.
    EXPECT_EQ(g_system.allocs, 1);
    live.erase(block);
    block = _PyObject_Realloc(&state, block, 50);
    EXPECT_EQ(g_system.reallocs, 1);
    release(block);
    EXPECT_EQ(g_system.frees, 1);
}

TEST_F(PoolTest, WhollyFreeArenasGoBackUnlessLastInTheList)
{
    // 1024-byte blocks for three arenas or more (63 or 64 pools of 3 blocks each).
    std::vector<void*> blocks;
    // 576 blocks of 1024 bytes, three per pool, fill 192 pools; at 63 or 64 pools per arena that
    // needs at least three arenas.
    for (int i = 0; i < 64 * 3 * 3; ++i)
        blocks.push_back(alloc(1024));
    EXPECT_GE(state.nArenasHeld, 3u);
    for (void* block : blocks)
        release(block);
    // Freeing everything gives back every arena but one.
    EXPECT_EQ(state.nArenasHeld, 1u);
    // The arena kept serves again without a new one.
    release(alloc(1024));
    EXPECT_EQ(state.nArenasHeld, 1u);
}

// The usable arenas are linked both ways in ascending order of free pools,
// and each count's entry names the last arena with that count.
void expectArenaListConsistent(const ZX_PyPoolState& state)
{
    // Indexed by free-pool count 1..64, hence 65 slots with slot 0 unused.
    ZX_ArenaRecord* lastWithCount[65] = {};
    const ZX_ArenaRecord* previous = nullptr;
    uint32_t held = 0;
    // Walks the usable list, checking back links, a non-null address, a free count between 1 and
    // the arena's total, and counts that never decrease.
    for (ZX_ArenaRecord* arena = state.pUsableArenas; arena; arena = arena->pNext) {
        ASSERT_EQ(arena->pPrev, previous);
        ASSERT_NE(arena->pAddress, nullptr);
        ASSERT_GE(arena->nFreePools, 1u);
        ASSERT_LE(arena->nFreePools, arena->nTotalPools);
        if (previous) {
            ASSERT_LE(previous->nFreePools, arena->nFreePools);
        }
        // Later arenas overwrite earlier ones, so each slot ends up with the last arena having
        // that count.
        lastWithCount[arena->nFreePools] = arena;
        previous = arena;
    }
    for (uint32_t count = 1; count <= 64; ++count)
        ASSERT_EQ(state.pLastArenaWithFree[count], lastWithCount[count]) << count;
    // Every record with memory counts as held, whether or not it is in the usable list.
    for (uint32_t i = 0; i < state.nArenas; ++i)
        held += state.pArenas[i].pAddress ? 1 : 0;
    ASSERT_EQ(held, state.nArenasHeld);
}

TEST_F(PoolTest, RandomTrafficKeepsEveryBlockIntact)
{
    std::mt19937 random(9);
    // Each live block maps to its size and fill byte, so damage from any other block shows when
    // this one is checked.
    std::map<uint8_t*, std::pair<size_t, uint8_t>> blocks;
    uint32_t mostArenasHeld = 0;
    auto fill = [](uint8_t* block, size_t size, uint8_t tag) { memset(block, tag, size); };
    auto check = [](const uint8_t* block, size_t size, uint8_t tag) {
        for (size_t i = 0; i < size; ++i) {
            if (block[i] != tag)
                return false;
        }
        return true;
    };
    for (int step = 0; step < 60000; ++step) {
        // The full list check is costly, so it runs only every 500 steps.
        if (step % 500 == 0) {
            ASSERT_NO_FATAL_FAILURE(expectArenaListConsistent(state));
        }
        mostArenasHeld = std::max(mostArenasHeld, state.nArenasHeld);
        // Phases of growth and of shrinking make arenas come and go.
        const bool shrinking = step / 10000 % 2 == 1;
        // Growth phases draw 0..9: 0..4 allocate, 5..7 free and 8..9 reallocate. Shrinking phases,
        // every second run of 10000 steps, draw 3..12, so only 3 and 4 allocate and 10..12 free as
        // well.
        const unsigned action = shrinking ? random() % 10 + 3 : random() % 10;
        if (action < 5 || blocks.empty()) {
            // One size in seven is 0..2999, which may be 0 or past the pooled range; the rest are
            // 1..1024.
            const size_t size = random() % 7 == 0 ? random() % 3000 : random() % 1024 + 1;
            auto* block = static_cast<uint8_t*>(_PyObject_Malloc(&state, size));
            ASSERT_NE(block, nullptr);
            const uint8_t tag = uint8_t(random());
            fill(block, size, tag);
            ASSERT_TRUE(blocks.emplace(block, std::make_pair(size, tag)).second);
            continue;
        }
        auto it = blocks.begin();
        std::advance(it, random() % blocks.size());
        auto [size, tag] = it->second;
        ASSERT_TRUE(check(it->first, size, tag));
        if (action < 8 || action >= 10) {
            _PyObject_Free(&state, it->first);
            blocks.erase(it);
            continue;
        }
        // New sizes of 0..1199 may shrink, grow or leave the pools; only the shared prefix must
        // survive the move.
        const size_t newSize = random() % 1200;
        auto* moved = static_cast<uint8_t*>(_PyObject_Realloc(&state, it->first, newSize));
        ASSERT_NE(moved, nullptr);
        ASSERT_TRUE(check(moved, std::min(size, newSize), tag));
        blocks.erase(it);
        fill(moved, newSize, tag);
        blocks[moved] = {newSize, tag};
    }
    for (auto& [block, info] : blocks) {
        ASSERT_TRUE(check(block, info.first, info.second));
        _PyObject_Free(&state, block);
    }
    expectArenaListConsistent(state);
    // The growth phases must have needed more than four arenas at some point, and once everything
    // is freed one arena remains.
    EXPECT_GT(mostArenasHeld, 4u);
    EXPECT_EQ(state.nArenasHeld, 1u);
}

TEST_F(PoolTest, TwoStatesSideBySide)
{
    // A second state with no hooks set; this test frees its blocks, since the fixture tracks only
    // state.
    ZX_PyPoolState other{};
    std::vector<void*> mine;
    std::vector<void*> theirs;
    for (int i = 0; i < 300; ++i) {
        mine.push_back(alloc(size_t(i % 5 + 1) * 16));
        theirs.push_back(_PyObject_Malloc(&other, size_t(i % 5 + 1) * 16));
    }
    for (void* block : theirs)
        _PyObject_Free(&other, block);
    for (int i = 0; i < 300; ++i)
        EXPECT_NE(poolStart(alloc(16)), poolStart(theirs[0]));
    _PyObject_Discard(&other);
    // other holds no block, so discarding it purges it at once.
    EXPECT_EQ(other.nMode, ZX_POOL_MODE_PURGED);
}

// The process's pooled manager.

struct DebuggerCounts {
    int allocs = 0;
    int frees = 0;
};

// The debugger hooks are captureless lambdas, so their counts live in this global.
DebuggerCounts g_debugger;

TEST(PooledManager, ServesSmallBlocksAndHandsTheRestToTheStaticManager)
{
    EXPECT_EQ(ZX_DEFAULT_MMAP_SIZE, int64_t(sysconf(_SC_PAGESIZE)));
    // The configuration call returns 0, then the pooled manager is created, and its type must say
    // pooled.
    EXPECT_EQ(ZXMEM_SetPyConfig(), 0);
    CZX_MemoryMgr* pooled = ZXMEM_CreatePyMgr();
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(pooled->m_Type, CZX_MemoryMgr::TypePooled);

    ZXMEM_Debugger debugger{};
    debugger.OnAlloc = [](CZX_MemoryMgr*, void*, size_t, int) { ++g_debugger.allocs; };
    debugger.OnFree = [](CZX_MemoryMgr*, void*, int) { ++g_debugger.frees; };
    // The debugger sits on the static default manager, so its counts show exactly which requests
    // the pooled manager passes on.
    ZXMEM_UseDebugger(ZXMEM_GetStaticDefaultMgr(), &debugger);

    void* small = ZXMEM_Alloc(pooled, 100, 0);
    void* large = ZXMEM_Alloc(pooled, 4000, 0);
    EXPECT_EQ(uintptr_t(small) % 16, 0u);
    // 100 bytes stays in the pool; 4000 goes on to the static manager, counted once.
    EXPECT_EQ(g_debugger.allocs, 1);
    IZX_Allocator* allocator = &pooled->m_Allocator.allocator;
    void* viaAllocator = allocator->Alloc(allocator, 200);
    // The manager's allocator interface pools its 200 bytes too.
    EXPECT_EQ(g_debugger.allocs, 1);
    // A second call gives the same record, and the blocks stay the pool's.
    EXPECT_EQ(ZXMEM_CreatePyMgr(), pooled);
    allocator->Free(allocator, viaAllocator);
    ZXMEM_Free(pooled, large, 0);
    // Freeing the 4000-byte block is the static manager's first free.
    EXPECT_EQ(g_debugger.frees, 1);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads share the pooled manager, each allocating 2000 blocks of 1..64 bytes filled
        // with its own number, then checking and freeing them.
        threads.emplace_back([pooled, t] {
            std::vector<uint8_t*> blocks;
            for (int i = 0; i < 2000; ++i) {
                auto* block = static_cast<uint8_t*>(ZXMEM_Alloc(pooled, size_t(i % 64 + 1), 0));
                memset(block, t, size_t(i % 64 + 1));
                blocks.push_back(block);
            }
            for (size_t i = 0; i < blocks.size(); ++i) {
                EXPECT_EQ(blocks[i][0], t);
                ZXMEM_Free(pooled, blocks[i], 0);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    ZXMEM_Free(pooled, small, 0);
    ZXMEM_DestroyZelvarMgr(pooled); // discards the pool
    // Once the pool is discarded, a 100-byte request goes to the static manager, its second
    // allocation, and freeing it is its second free.
    void* after = ZXMEM_Alloc(pooled, 100, 0);
    EXPECT_EQ(g_debugger.allocs, 2);
    ZXMEM_Free(pooled, after, 0);
    EXPECT_EQ(g_debugger.frees, 2);
    // Takes the debugger off the static manager, so its counting ends with this test.
    ZXMEM_UseDebugger(ZXMEM_GetStaticDefaultMgr(), nullptr);
}

} // namespace
