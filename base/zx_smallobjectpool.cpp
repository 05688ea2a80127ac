/*
 * Serves requests of 1 to ZX_POOL_MAX_SMALL_REQUEST bytes from blocks in size classes 16 bytes
 * apart. These blocks are carved from pools that start on ZX_POOL_SIZE boundaries inside malloc'd
 * arenas; all other requests go to the state's system hooks or the C library. A block's pool
 * header is found by masking its address, and the header's arena index decides whether the pools
 * own the block. Each class keeps a circular list of pools with free blocks, and arenas with free
 * pools sit on a list in ascending order of free pools, so new pools come from the busiest arena
 * and idle arenas can be freed. Discarding stops pooled allocation, and a later purge frees all
 * memory once one wholly free arena remains. CZXMEM_PyMgr wraps one state in a mutex and offers it
 * as a process-wide memory manager.
 */
#include "zx_smallobjectpool.h"

#include "zx_mutexlocker_p.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

constexpr size_t kClassStep = 16;
constexpr uint32_t kPoolHeaderSize = 48;
// Marks a pool never used, so startPool builds a new free list instead of reusing an old one.
constexpr uint32_t kNoSizeClass = 0xFFFF;
constexpr uint32_t kFirstRecordCount = 16;
// Pools in an arena whose malloc'd address already lies on a pool boundary; other arenas lose one
// pool to the alignment gap.
constexpr uint32_t kPoolsPerAlignedArena = ZX_POOL_ARENA_SIZE / ZX_POOL_SIZE;

static_assert(sizeof(ZX_PoolHeader) == kPoolHeaderSize, "pool header layout");

using State = ZX_PyPoolState;

// Example: a 33-byte request is class (33 - 1) / 16 = 2 and gets a 48-byte block; sizes 1 to 16
// share class 0.
uint32_t sizeClassOf(size_t size)
{
    return uint32_t((size - 1) / kClassStep);
}

uint32_t blockSizeOf(uint32_t sizeClass)
{
    return uint32_t(kClassStep) * (sizeClass + 1);
}

ZX_PoolHeader* poolOf(const void* pBlock)
{
    // Every pool starts on a ZX_POOL_SIZE boundary, so clearing the low address bits of any block
    // inside it lands on the pool's header.
    return reinterpret_cast<ZX_PoolHeader*>(uintptr_t(pBlock) & ~uintptr_t(ZX_POOL_SIZE - 1));
}

uint8_t* nextFreeBlock(const uint8_t* pBlock)
{
    // A free block's first pointer-sized bytes hold the next free block; memcpy reads them without
    // assuming pointer alignment.
    uint8_t* pNext = nullptr;
    memcpy(&pNext, pBlock, sizeof(pNext));
    return pNext;
}

void setNextFreeBlock(uint8_t* pBlock, uint8_t* pNext)
{
    memcpy(pBlock, &pNext, sizeof(pNext));
}

void* systemAlloc(State* pState, size_t size)
{
    // A null hook means the C library allocator.
    return pState->SystemAlloc ? pState->SystemAlloc(size) : malloc(size);
}

void systemFree(State* pState, void* pBlock)
{
    if (pState->SystemFree)
        pState->SystemFree(pBlock);
    else
        free(pBlock);
}

void* systemRealloc(State* pState, void* pBlock, size_t size)
{
    // glibc's realloc(p, 0) frees the block and gives null.
    return pState->SystemRealloc ? pState->SystemRealloc(pBlock, size)
                                 : realloc(pBlock, size ? size : 1);
}

// Reads the header of the page that holds the block, which for a block the
// pools do not own is someone else's memory: mapped (the block lies in the
// page) but possibly uninitialised. A garbage index cannot pass, because the
// address must also lie inside the arena that the index names.
__attribute__((no_sanitize("address"))) bool ownsBlock(const State* pState, const void* pBlock)
{
    const uint32_t index = poolOf(pBlock)->nArenaIndex;
    if (index >= pState->nArenas)
        return false;
    const uint8_t* pArena = pState->pArenas[index].pAddress;
    // Unsigned subtraction turns an address below the arena into a huge value, so one comparison
    // checks both ends; a null address marks a released or never-used record.
    return pArena && uintptr_t(pBlock) - uintptr_t(pArena) < ZX_POOL_ARENA_SIZE;
}

// Used-pool lists.

ZX_PoolHeader* firstUsedPool(State* pState, uint32_t sizeClass)
{
    ZX_PoolHeader* pHead = &pState->usedPools[sizeClass];
    // A zeroed head (null pNext) and a head linked to itself both mean the class has no pool with
    // a free block.
    return pHead->pNext && pHead->pNext != pHead ? pHead->pNext : nullptr;
}

void linkFirstUsedPool(State* pState, uint32_t sizeClass, ZX_PoolHeader* pPool)
{
    ZX_PoolHeader* pHead = &pState->usedPools[sizeClass];
    // A zeroed head becomes an empty circular list before the insert, so no class needs setup in
    // advance.
    if (!pHead->pNext)
        pHead->pNext = pHead->pPrev = pHead;
    pPool->pNext = pHead->pNext;
    pPool->pPrev = pHead;
    pHead->pNext->pPrev = pPool;
    pHead->pNext = pPool;
}

void unlinkUsedPool(ZX_PoolHeader* pPool)
{
    pPool->pPrev->pNext = pPool->pNext;
    pPool->pNext->pPrev = pPool->pPrev;
}

// Arenas.

bool growArenaRecords(State* pState)
{
    const uint32_t oldCount = pState->nArenas;
    // The record count starts at 16 and doubles; the comparison stops growth at unsigned
    // wraparound.
    const uint32_t newCount = oldCount ? oldCount * 2 : kFirstRecordCount;
    if (newCount <= oldCount)
        return false;
    void* pRecords = realloc(pState->pArenas, size_t(newCount) * sizeof(ZX_ArenaRecord));
    if (!pRecords)
        return false;
    // Nothing points into the old array: there are no spare records and no
    // usable arenas when it grows.
    pState->pArenas = static_cast<ZX_ArenaRecord*>(pRecords);
    for (uint32_t i = oldCount; i < newCount; ++i) {
        ZX_ArenaRecord& record = pState->pArenas[i];
        record.pAddress = nullptr;
        // The new records form the spare list in array order.
        record.pNext = i + 1 < newCount ? &pState->pArenas[i + 1] : nullptr;
    }
    pState->pSpareArenas = &pState->pArenas[oldCount];
    pState->nArenas = newCount;
    return true;
}

bool makeArena(State* pState)
{
    // Only called when no arena has a free pool, so the new arena becomes the whole usable list.
    if (!pState->pSpareArenas && !growArenaRecords(pState))
        return false;
    auto* pMemory = static_cast<uint8_t*>(malloc(ZX_POOL_ARENA_SIZE));
    if (!pMemory)
        return false;
    ZX_ArenaRecord* pArena = pState->pSpareArenas;
    pState->pSpareArenas = pArena->pNext;
    // Rounds the malloc'd address up to the next pool boundary; an unaligned start leaves a gap
    // before the first pool and a partial pool at the end, hence one pool fewer.
    const uintptr_t firstPool = (uintptr_t(pMemory) + ZX_POOL_SIZE - 1) & ~uintptr_t(ZX_POOL_SIZE - 1);
    pArena->pAddress = pMemory;
    pArena->pNextNewPool = reinterpret_cast<uint8_t*>(firstPool);
    pArena->nTotalPools = uintptr_t(pMemory) == firstPool ? kPoolsPerAlignedArena
                                                          : kPoolsPerAlignedArena - 1;
    pArena->nFreePools = pArena->nTotalPools;
    pArena->pFreedPools = nullptr;
    pArena->pNext = nullptr;
    pArena->pPrev = nullptr;
    ++pState->nArenasHeld;
    pState->pUsableArenas = pArena;
    // Being alone in the list, it is the last arena with its free-pool count.
    pState->pLastArenaWithFree[pArena->nFreePools] = pArena;
    return true;
}

void unlinkUsableArena(State* pState, ZX_ArenaRecord* pArena)
{
    if (pArena->pPrev)
        pArena->pPrev->pNext = pArena->pNext;
    else
        pState->pUsableArenas = pArena->pNext;
    if (pArena->pNext)
        pArena->pNext->pPrev = pArena->pPrev;
}

void pushUsableArena(State* pState, ZX_ArenaRecord* pArena)
{
    pArena->pPrev = nullptr;
    pArena->pNext = pState->pUsableArenas;
    if (pState->pUsableArenas)
        pState->pUsableArenas->pPrev = pArena;
    pState->pUsableArenas = pArena;
}

void moveArenaAfter(State* pState, ZX_ArenaRecord* pArena, ZX_ArenaRecord* pTarget)
{
    unlinkUsableArena(pState, pArena);
    pArena->pPrev = pTarget;
    pArena->pNext = pTarget->pNext;
    if (pTarget->pNext)
        pTarget->pNext->pPrev = pArena;
    pTarget->pNext = pArena;
}

void releaseArena(State* pState, ZX_ArenaRecord* pArena)
{
    unlinkUsableArena(pState, pArena);
    pArena->pNext = pState->pSpareArenas;
    pState->pSpareArenas = pArena;
    // The null address makes ownsBlock reject blocks from this range and lets purgeIfIdle skip the
    // record.
    free(pArena->pAddress);
    pArena->pAddress = nullptr;
    --pState->nArenasHeld;
}

// Pools.

// The head arena is about to lose a free pool; it stays the head and is then
// the only arena with one free pool fewer.
void noteHeadArenaLosesPool(State* pState, ZX_ArenaRecord* pArena)
{
    const uint32_t freePools = pArena->nFreePools;
    if (pState->pLastArenaWithFree[freePools] == pArena)
        pState->pLastArenaWithFree[freePools] = nullptr;
    // An arena down to no free pools leaves the usable list in takePool, so count 0 has no entry
    // to keep.
    if (freePools >= 2)
        pState->pLastArenaWithFree[freePools - 1] = pArena;
}

ZX_PoolHeader* takePool(State* pState)
{
    // The head of the ascending list has the fewest free pools, so new pools fill busy arenas
    // first and leave others free to be released.
    if (!pState->pUsableArenas && !makeArena(pState))
        return nullptr;
    ZX_ArenaRecord* pArena = pState->pUsableArenas;
    noteHeadArenaLosesPool(pState, pArena);
    ZX_PoolHeader* pPool = pArena->pFreedPools;
    // A freed pool keeps its old size class and free list, for startPool to reuse.
    if (pPool) {
        pArena->pFreedPools = pPool->pNext;
    } else {
        pPool = reinterpret_cast<ZX_PoolHeader*>(pArena->pNextNewPool);
        // Written once per pool; freed pools keep the index that ownsBlock and releasePool read.
        pPool->nArenaIndex = uint32_t(pArena - pState->pArenas);
        pPool->nSizeClass = kNoSizeClass;
        pArena->pNextNewPool += ZX_POOL_SIZE;
    }
    // A full arena drops off the usable list, making the next arena the head.
    if (--pArena->nFreePools == 0) {
        pState->pUsableArenas = pArena->pNext;
        if (pState->pUsableArenas)
            pState->pUsableArenas->pPrev = nullptr;
    }
    return pPool;
}

// Pops the head of a used pool's free list; an emptied list takes the next
// block never handed out, or else the pool is full and leaves the used list.
uint8_t* takeBlock(ZX_PoolHeader* pPool)
{
    ++pPool->nUsed;
    uint8_t* pBlock = pPool->pFreeBlock;
    pPool->pFreeBlock = nextFreeBlock(pBlock);
    if (pPool->pFreeBlock)
        return pBlock;
    // nLastOffset is the last offset where a whole block still fits in the pool; from nNextOffset
    // on, blocks have never been handed out.
    if (pPool->nNextOffset <= pPool->nLastOffset) {
        pPool->pFreeBlock = reinterpret_cast<uint8_t*>(pPool) + pPool->nNextOffset;
        setNextFreeBlock(pPool->pFreeBlock, nullptr);
        pPool->nNextOffset += blockSizeOf(pPool->nSizeClass);
    } else {
        // With no free block left, the pool is full and leaves its class's used list until
        // returnBlock relinks it.
        unlinkUsedPool(pPool);
    }
    return pBlock;
}

uint8_t* startPool(State* pState, ZX_PoolHeader* pPool, uint32_t sizeClass)
{
    linkFirstUsedPool(pState, sizeClass, pPool);
    // Zeroed so that takeBlock's increment leaves the count at 1.
    pPool->nUsed = 0;
    // A freed pool of the same class still has its free list.
    if (pPool->nSizeClass == sizeClass)
        return takeBlock(pPool);
    const uint32_t blockSize = blockSizeOf(sizeClass);
    uint8_t* pBase = reinterpret_cast<uint8_t*>(pPool);
    pPool->nUsed = 1;
    pPool->nSizeClass = sizeClass;
    // A fresh pool hands out its first block after the header and keeps the second as the lone
    // free block. Example for 48-byte blocks: it returns offset 48, the free block sits at 96 and
    // nNextOffset is 144.
    pPool->pFreeBlock = pBase + kPoolHeaderSize + blockSize;
    setNextFreeBlock(pPool->pFreeBlock, nullptr);
    pPool->nNextOffset = kPoolHeaderSize + 2 * blockSize;
    pPool->nLastOffset = uint32_t(ZX_POOL_SIZE) - blockSize;
    return pBase + kPoolHeaderSize;
}

void* poolAlloc(State* pState, size_t size)
{
    const uint32_t sizeClass = sizeClassOf(size);
    // Every pool on a used list has a free block, so the first one can serve the request.
    if (ZX_PoolHeader* pPool = firstUsedPool(pState, sizeClass))
        return takeBlock(pPool);
    ZX_PoolHeader* pPool = takePool(pState);
    return pPool ? startPool(pState, pPool, sizeClass) : nullptr;
}

// An emptied pool goes back to its arena, which moves up the usable list (kept
// in ascending order of free pools) or, when wholly free and not the last of
// the list, gives its memory back.
void releasePool(State* pState, ZX_PoolHeader* pPool)
{
    ZX_ArenaRecord* pArena = &pState->pArenas[pPool->nArenaIndex];
    pPool->pNext = pArena->pFreedPools;
    pArena->pFreedPools = pPool;
    const uint32_t freePools = pArena->nFreePools;
    ZX_ArenaRecord*& pLastWithSame = pState->pLastArenaWithFree[freePools];
    // pLastArenaWithFree[n] is the last arena in the usable list with n free pools; when this
    // arena held that role, its predecessor takes over only if it has the same count.
    const bool wasLast = pLastWithSame == pArena;
    if (wasLast)
        pLastWithSame = pArena->pPrev && pArena->pPrev->nFreePools == freePools ? pArena->pPrev
                                                                                : nullptr;
    pArena->nFreePools = freePools + 1;
    if (pArena->nFreePools == pArena->nTotalPools && pArena->pNext) {
        releaseArena(pState, pArena);
        return;
    }
    ZX_ArenaRecord*& pLastWithNew = pState->pLastArenaWithFree[freePools + 1];
    // An arena with no free pools was off the list; with one free pool it now has the fewest, so
    // it goes in front.
    if (freePools == 0) {
        pushUsableArena(pState, pArena);
        if (!pLastWithNew)
            pLastWithNew = pArena;
        return;
    }
    if (!pLastWithNew)
        pLastWithNew = pArena;
    // If other arenas still share the old count, this one moves just past the last of them to keep
    // the order ascending; an arena that was already last of its group is already in place.
    if (!wasLast && pLastWithSame)
        moveArenaAfter(pState, pArena, pLastWithSame);
}

void returnBlock(State* pState, uint8_t* pBlock)
{
    ZX_PoolHeader* pPool = poolOf(pBlock);
    uint8_t* pOldHead = pPool->pFreeBlock;
    setNextFreeBlock(pBlock, pOldHead);
    pPool->pFreeBlock = pBlock;
    --pPool->nUsed;
    // A null old head means the pool was full and off the used list, so it goes back at the front
    // of its class's list.
    if (!pOldHead) {
        linkFirstUsedPool(pState, pPool->nSizeClass, pPool);
        return;
    }
    // A pool with no blocks in use leaves the used list and returns to its arena.
    if (pPool->nUsed != 0)
        return;
    unlinkUsedPool(pPool);
    releasePool(pState, pPool);
}

void purgeIfIdle(State* pState)
{
    // Runs only when a single arena remains and all its pools are free, so no pooled block is
    // still handed out.
    if (pState->nArenasHeld != 1)
        return;
    ZX_ArenaRecord* pHeld = pState->pArenas;
    // The held arena's record is the only one with a non-null address.
    while (!pHeld->pAddress)
        ++pHeld;
    if (pHeld->nFreePools != pHeld->nTotalPools)
        return;
    free(pHeld->pAddress);
    free(pState->pArenas);
    pState->pArenas = nullptr;
    pState->nArenas = 0;
    pState->pSpareArenas = nullptr;
    pState->pUsableArenas = nullptr;
    memset(pState->pLastArenaWithFree, 0, sizeof(pState->pLastArenaWithFree));
    memset(pState->usedPools, 0, sizeof(pState->usedPools));
    pState->nArenasHeld = 0;
    // In purged mode, frees and reallocs skip ownsBlock and go to the system hooks, since the
    // arena records are gone.
    pState->nMode = ZX_POOL_MODE_PURGED;
}

} // namespace

void* _PyObject_Malloc(ZX_PyPoolState* pState, size_t size)
{
    // For 0, size - 1 wraps to the largest size_t, so zero-byte requests go to the system
    // allocator; a failed pool allocation falls back there as well.
    if (pState->nMode == ZX_POOL_MODE_POOLING && size - 1 < ZX_POOL_MAX_SMALL_REQUEST) {
        if (void* pBlock = poolAlloc(pState, size))
            return pBlock;
    }
    return systemAlloc(pState, size);
}

int _PyObject_Free(ZX_PyPoolState* pState, void* pBlock)
{
    // Returns 0 only for null; any other block is freed and gives 1.
    if (!pBlock)
        return 0;
    // Discarded mode still takes blocks back into the pools; only purged mode, with no arenas
    // left, skips the ownership test.
    if (pState->nMode != ZX_POOL_MODE_PURGED && ownsBlock(pState, pBlock))
        returnBlock(pState, static_cast<uint8_t*>(pBlock));
    else
        systemFree(pState, pBlock);
    return 1;
}

void* _PyObject_Realloc(ZX_PyPoolState* pState, void* pBlock, size_t size)
{
    if (!pBlock)
        return _PyObject_Malloc(pState, size);
    if (pState->nMode == ZX_POOL_MODE_PURGED || !ownsBlock(pState, pBlock))
        return systemRealloc(pState, pBlock, size);
    // Example for a 64-byte block: requests of 49 to 64 bytes stay (49 × 4 = 196 > 192), while 48
    // bytes or fewer, or more than 64, move.
    const size_t blockSize = blockSizeOf(poolOf(pBlock)->nSizeClass);
    const bool pooling = pState->nMode == ZX_POOL_MODE_POOLING;
    // Shrinking by a quarter or less keeps the block.
    if (pooling && size <= blockSize && size * 4 > blockSize * 3)
        return pBlock;
    // Outside pooling mode blocks only leave the pools; in pooling mode the new block is pooled or
    // system memory depending on its size.
    void* pNew = pooling ? _PyObject_Malloc(pState, size) : systemAlloc(pState, size);
    // The old block is returned only after the new one exists, so a failed allocation leaves the
    // caller's block intact.
    if (!pNew)
        return nullptr;
    memcpy(pNew, pBlock, size < blockSize ? size : blockSize);
    returnBlock(pState, static_cast<uint8_t*>(pBlock));
    return pNew;
}

void _PyObject_Discard(ZX_PyPoolState* pState)
{
    if (pState->nMode != ZX_POOL_MODE_POOLING)
        return;
    // From here on no new pooled blocks are made; the purge waits until the pools are idle.
    pState->nMode = ZX_POOL_MODE_DISCARDED;
    purgeIfIdle(pState);
}

void _PyObject_TryPurge(ZX_PyPoolState* pState)
{
    // Purges a discarded state once its blocks have been freed; does nothing in any other mode.
    if (pState->nMode == ZX_POOL_MODE_DISCARDED)
        purgeIfIdle(pState);
}

// The pooled manager.

namespace {

CZXMEM_PyMgr* managerOf(ZXMEM_SystemMgr* pSystemMgr)
{
    // user holds the CZXMEM_PyMgr that built this function table.
    return static_cast<CZXMEM_PyMgr*>(pSystemMgr->user);
}

void* pooledAlloc(ZXMEM_SystemMgr* pSystemMgr, size_t size, int)
{
    CZXMEM_PyMgr* pMgr = managerOf(pSystemMgr);
    // Every entry point takes the manager's mutex, so calls from different threads do not
    // interleave on the shared state.
    CZX_MutexLocker locker(&pMgr->m_Mutex);
    return _PyObject_Malloc(&pMgr->m_State, size);
}

// The file and line arguments are ignored.
void* pooledAllocDebug(ZXMEM_SystemMgr* pSystemMgr, size_t size, int flags, const char*, int)
{
    return pooledAlloc(pSystemMgr, size, flags);
}

void* pooledRealloc(ZXMEM_SystemMgr* pSystemMgr, void* pBlock, size_t size, int)
{
    CZXMEM_PyMgr* pMgr = managerOf(pSystemMgr);
    CZX_MutexLocker locker(&pMgr->m_Mutex);
    return _PyObject_Realloc(&pMgr->m_State, pBlock, size);
}

void* pooledReallocDebug(ZXMEM_SystemMgr* pSystemMgr, void* pBlock, size_t size, int flags,
                         const char*, int)
{
    return pooledRealloc(pSystemMgr, pBlock, size, flags);
}

void pooledFree(ZXMEM_SystemMgr* pSystemMgr, void* pBlock, int)
{
    CZXMEM_PyMgr* pMgr = managerOf(pSystemMgr);
    CZX_MutexLocker locker(&pMgr->m_Mutex);
    _PyObject_Free(&pMgr->m_State, pBlock);
}

// Requests the pools do not serve go to the static default manager, not to
// whatever the default manager is at the time.
void* staticMgrAlloc(size_t size)
{
    return ZXMEM_GetStaticDefaultMgr()->Alloc(size, 0);
}

void* staticMgrRealloc(void* pBlock, size_t size)
{
    return ZXMEM_GetStaticDefaultMgr()->Realloc(pBlock, size, 0);
}

int staticMgrFree(void* pBlock)
{
    ZXMEM_GetStaticDefaultMgr()->Free(pBlock, 0);
    return 1;
}

// Set once the manager exists; until then ZXMEM_DiscardProcessPyMgr does nothing.
std::atomic<CZXMEM_PyMgr*> s_pProcessPyMgr{nullptr};

} // namespace

CZXMEM_PyMgr::CZXMEM_PyMgr()
    : m_SystemMgr{pooledAlloc, pooledAllocDebug, pooledRealloc, pooledReallocDebug, nullptr,
                  nullptr,     pooledFree,       nullptr,       nullptr,            this},
      m_State{}
{
    // Requests the pools decline go to the static default manager.
    m_State.SystemAlloc = staticMgrAlloc;
    m_State.SystemFree = staticMgrFree;
    m_State.SystemRealloc = staticMgrRealloc;
    ZX_Mutex_Initialize(&m_Mutex);
}

CZXMEM_PyMgr::~CZXMEM_PyMgr()
{
    ZX_Mutex_Destroy(&m_Mutex);
}

void CZXMEM_PyMgr::Discard()
{
    CZX_MutexLocker locker(&m_Mutex);
    _PyObject_Discard(&m_State);
}

CZX_MemoryMgr* ZXMEM_CreatePyMgr()
{
    // Filled once: filling again would orphan every block the pools hold.
    // Never destroyed, so blocks can still be freed while the process ends.
    alignas(CZXMEM_PyMgr) static unsigned char s_pyMgrStorage[sizeof(CZXMEM_PyMgr)];
    // Filled in place: the record's allocator points back at the record.
    static CZX_MemoryMgr s_record;
    // C++ runs this initializer once even with concurrent first calls, so every caller gets the
    // same record.
    static const bool s_filled = [] {
        auto* pPyMgr = new (s_pyMgrStorage) CZXMEM_PyMgr();
        s_record.Init(&pPyMgr->m_SystemMgr, CZX_MemoryMgr::TypePooled);
        s_pProcessPyMgr = pPyMgr;
        return true;
    }();
    (void)s_filled;
    return &s_record;
}

void ZXMEM_DiscardProcessPyMgr()
{
    if (CZXMEM_PyMgr* pMgr = s_pProcessPyMgr)
        pMgr->Discard();
}

int ZXMEM_SetPyConfig()
{
    // Takes no settings and reports 0.
    return 0;
}

// Holds 4096 until readPageSize replaces it with the system page size.
int64_t ZX_DEFAULT_MMAP_SIZE = 4096;

namespace {

// Before the constructors of ordinary static objects run.
__attribute__((constructor(101))) void readPageSize()
{
    ZX_DEFAULT_MMAP_SIZE = getpagesize();
}

} // namespace
