// The small-object pool behind the pooled memory manager (type 1): requests
// of 1 to 1024 bytes are served from 4096-byte pools of equal blocks (16-byte
// size classes) carved from 256 KiB arenas; everything else goes to a set of
// system functions. The pool functions take no lock; CZXMEM_PyMgr wraps one
// pool state with a mutex and presents it as a system manager.
#ifndef ZX_SMALLOBJECTPOOL_H
#define ZX_SMALLOBJECTPOOL_H

#include "zx_crt.h"
#include "zx_memory.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZX_POOL_SIZE_CLASSES = 64;
constexpr size_t ZX_POOL_MAX_SMALL_REQUEST = 1024;
constexpr size_t ZX_POOL_SIZE = 4096;
constexpr size_t ZX_POOL_ARENA_SIZE = 0x40000;

// Pool state modes.
constexpr uint32_t ZX_POOL_MODE_POOLING = 0;
constexpr uint32_t ZX_POOL_MODE_DISCARDED = 1; // no new pool blocks; old ones still return
constexpr uint32_t ZX_POOL_MODE_PURGED = 0xFFFFFFFF; // no arenas left

// The first 48 bytes of every pool.
struct ZX_PoolHeader {
    uint32_t nUsed;
    uint8_t* pFreeBlock;
    // Links in the used-pool list of its size class, or (next only) in its
    // arena's list of freed pools.
    ZX_PoolHeader* pNext;
    ZX_PoolHeader* pPrev;
    uint32_t nArenaIndex;
    uint32_t nSizeClass; // 0xFFFF until the pool first serves a class
    uint32_t nNextOffset;
    uint32_t nLastOffset;
};

struct ZX_ArenaRecord {
    uint8_t* pAddress; // null when the record holds no arena
    uint8_t* pNextNewPool;
    uint32_t nFreePools;
    uint32_t nTotalPools;
    ZX_PoolHeader* pFreedPools;
    ZX_ArenaRecord* pNext;
    ZX_ArenaRecord* pPrev;
};

// Owned by the caller and zero-filled before first use. Null system
// functions stand for the C library's. Each state keeps its own used-pool
// lists, so several states may be used side by side.
struct ZX_PyPoolState {
    ZX_ArenaRecord* pArenas;
    uint32_t nArenas;
    ZX_ArenaRecord* pSpareArenas;
    // Arenas with at least one free pool, fewest free pools first.
    ZX_ArenaRecord* pUsableArenas;
    // Per free-pool count, the last usable arena with that count.
    ZX_ArenaRecord* pLastArenaWithFree[65];
    uint32_t nArenasHeld;
    void* (*SystemAlloc)(size_t size);
    int (*SystemFree)(void* pBlock);
    void* (*SystemRealloc)(void* pBlock, size_t size);
    uint32_t nMode;
    // Per size class, a circular list (headed by this entry) of the pools
    // with both used and free blocks; a null link means empty.
    ZX_PoolHeader usedPools[ZX_POOL_SIZE_CLASSES];
};

void* _PyObject_Malloc(ZX_PyPoolState* pState, size_t size);
// 1 when a block was freed, 0 for a null block.
int _PyObject_Free(ZX_PyPoolState* pState, void* pBlock);
void* _PyObject_Realloc(ZX_PyPoolState* pState, void* pBlock, size_t size);
// Stops pooling; purges the state when its only arena is wholly free.
void _PyObject_Discard(ZX_PyPoolState* pState);
// Purges a discarded state whose only arena is wholly free.
void _PyObject_TryPurge(ZX_PyPoolState* pState);

// A pool state behind a mutex, as a system manager whose requests the pools
// do not serve go to the static default manager over the C library.
class CZXMEM_PyMgr {
public:
    CZXMEM_PyMgr();
    ~CZXMEM_PyMgr();
    CZXMEM_PyMgr(const CZXMEM_PyMgr&) = delete;
    CZXMEM_PyMgr& operator=(const CZXMEM_PyMgr&) = delete;

    void Discard();

    ZXMEM_SystemMgr m_SystemMgr; // user data points at this object
    ZX_PyPoolState m_State;
    ZX_MUTEX m_Mutex;
};

// The process's pooled manager (type 1), made on the first call; later calls
// give the same record.
CZX_MemoryMgr* ZXMEM_CreatePyMgr();
// Discards the pool of the process's pooled manager, if one was made.
void ZXMEM_DiscardProcessPyMgr();
int ZXMEM_SetPyConfig();

// The system page size, set at load.
extern int64_t ZX_DEFAULT_MMAP_SIZE;

#endif
