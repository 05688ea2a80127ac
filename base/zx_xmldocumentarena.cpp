#include "zx_xmldocumentarena.h"

#include "zx_xmlelement.h"

#include <cstring>
#include <mutex>
#include <new>

// The address sanitizer sees only what it is told: the arena then marks the
// bytes of the blocks it hands out, so that overruns inside a chunk are caught.
#if defined(__SANITIZE_ADDRESS__)
#define ZX_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZX_ARENA_ASAN 1
#endif
#endif

#ifdef ZX_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#define ZX_ARENA_POISON(p, size) ASAN_POISON_MEMORY_REGION(p, size)
#define ZX_ARENA_UNPOISON(p, size) ASAN_UNPOISON_MEMORY_REGION(p, size)
#else
#define ZX_ARENA_POISON(p, size) ((void)(p), (void)(size))
#define ZX_ARENA_UNPOISON(p, size) ((void)(p), (void)(size))
#endif

namespace {

// Each block carries its size in front, for growing it by copy.
constexpr size_t kHeader = sizeof(size_t);
constexpr size_t kAlign = 8;
constexpr size_t kChunk = 64 * 1024 - 64;
// Released chunks kept for the next document: memory handed back to the
// system and taken again is faulted in page by page, which costs more than
// the parse itself.
constexpr size_t kCachedChunks = 256;

constexpr size_t RoundUp(size_t size, size_t unit)
{
    return (size + unit - 1) & ~(unit - 1);
}

constexpr size_t kRootRoom = RoundUp(sizeof(CXML_Element), 16);

size_t BlockSize(const void* pBlock)
{
    const uint8_t* pHeader = static_cast<const uint8_t*>(pBlock) - kHeader;
    size_t size = 0;
    ZX_ARENA_UNPOISON(pHeader, kHeader);
    memcpy(&size, pHeader, sizeof(size));
    ZX_ARENA_POISON(pHeader, kHeader);
    return size;
}

void SetBlockSize(void* pBlock, size_t size)
{
    uint8_t* pHeader = static_cast<uint8_t*>(pBlock) - kHeader;
    ZX_ARENA_UNPOISON(pHeader, kHeader);
    memcpy(pHeader, &size, sizeof(size));
    ZX_ARENA_POISON(pHeader, kHeader);
}

// Chunks of kChunk bytes released by earlier documents, shared by all threads.
class ChunkCache {
public:
    void* Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_nCount ? m_pChunks[--m_nCount] : nullptr;
    }

    // False when the cache is full: the caller frees the chunk.
    bool Keep(void* pChunk)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_nCount == kCachedChunks)
            return false;
        m_pChunks[m_nCount++] = pChunk;
        return true;
    }

private:
    std::mutex m_Mutex;
    void* m_pChunks[kCachedChunks] = {};
    size_t m_nCount = 0;
};

// Only blocks of the static default manager are kept, and only while no
// debugger watches it: a caller who counts blocks sees each one come back.
bool CacheUsable()
{
    const CZX_MemoryMgr* pManager = ZXMEM_GetDefaultMgr();
    return pManager->m_Type == CZX_MemoryMgr::TypeDefault && !pManager->m_pDebugger;
}

// Never destroyed: roots may be released during static destruction.
ChunkCache& Cache()
{
    static ChunkCache* pCache = new ChunkCache;
    return *pCache;
}

} // namespace

CXML_DocumentArena::CXML_DocumentArena()
{
    AllocDebug = AllocDebugSlot;
    Alloc = AllocSlot;
    ReallocDebug = ReallocDebugSlot;
    Realloc = ReallocSlot;
    Free = FreeSlot;
}

CXML_DocumentArena* CXML_DocumentArena::CreateWithRootRoom()
{
    void* pBlock = ZXMEM_DefaultAlloc(kRootRoom + sizeof(CXML_DocumentArena), 0);
    if (!pBlock)
        return nullptr;
    return new (static_cast<uint8_t*>(pBlock) + kRootRoom) CXML_DocumentArena;
}

void* CXML_DocumentArena::RootRoom()
{
    return reinterpret_cast<uint8_t*>(this) - kRootRoom;
}

void CXML_DocumentArena::Destroy()
{
    ReleaseBlocks();
    ZXMEM_DefaultFree(RootRoom(), 0);
}

CXML_DocumentArena* CXML_DocumentArena::OwnedBy(const CXML_Element* pElement)
{
    IZX_Allocator* pAllocator = pElement->StorageAllocator();
    if (!IsArena(pAllocator))
        return nullptr;
    auto* pArena = static_cast<CXML_DocumentArena*>(pAllocator);
    return pArena->m_pOwner == pElement ? pArena : nullptr;
}

void CXML_DocumentArena::ReleaseBlocks()
{
    while (m_pChunks) {
        Chunk* pNext = m_pChunks->pNext;
        ZX_ARENA_UNPOISON(m_pChunks + 1, m_pChunks->size);
        if (m_pChunks->size != kChunk || !CacheUsable() || !Cache().Keep(m_pChunks))
            ZXMEM_DefaultFree(m_pChunks, 0);
        m_pChunks = pNext;
    }
    m_pNext = nullptr;
    m_nLeft = 0;
    m_pLast = nullptr;
}

bool CXML_DocumentArena::AddChunk(size_t needed)
{
    const size_t payload = needed > kChunk ? needed : kChunk;
    void* pBlock = payload == kChunk && CacheUsable() ? Cache().Take() : nullptr;
    if (!pBlock)
        pBlock = ZXMEM_DefaultAlloc(sizeof(Chunk) + payload, 0);
    if (!pBlock)
        return false;
    auto* pChunk = static_cast<Chunk*>(pBlock);
    pChunk->pNext = m_pChunks;
    pChunk->size = payload;
    m_pChunks = pChunk;
    m_pNext = reinterpret_cast<uint8_t*>(pChunk + 1);
    m_nLeft = payload;
    ZX_ARENA_POISON(m_pNext, payload);
    return true;
}

void* CXML_DocumentArena::Take(size_t size)
{
    if (size > SIZE_MAX / 2)
        return nullptr;
    const size_t needed = kHeader + RoundUp(size ? size : 1, kAlign);
    if (needed > m_nLeft && !AddChunk(needed))
        return nullptr;
    m_pLast = m_pNext + kHeader;
    SetBlockSize(m_pLast, size);
    ZX_ARENA_UNPOISON(m_pLast, size);
    m_pNext += needed;
    m_nLeft -= needed;
    return m_pLast;
}

void* CXML_DocumentArena::Resize(void* pBlock, size_t size)
{
    if (!pBlock)
        return Take(size);
    const size_t old = BlockSize(pBlock);
    if (pBlock == m_pLast && size <= SIZE_MAX / 2) {
        const size_t oldRoom = RoundUp(old ? old : 1, kAlign);
        const size_t newRoom = RoundUp(size ? size : 1, kAlign);
        if (newRoom <= oldRoom + m_nLeft) {
            SetBlockSize(m_pLast, size);
            ZX_ARENA_POISON(m_pLast, oldRoom > newRoom ? oldRoom : newRoom);
            ZX_ARENA_UNPOISON(m_pLast, size);
            m_pNext = m_pLast + newRoom;
            m_nLeft = m_nLeft + oldRoom - newRoom;
            return pBlock;
        }
    }
    void* pNew = Take(size);
    if (pNew)
        memcpy(pNew, pBlock, old < size ? old : size);
    return pNew;
}

void CXML_DocumentArena::Give(void* pBlock)
{
    if (!pBlock || pBlock != m_pLast)
        return;
    const size_t size = BlockSize(pBlock);
    const size_t room = kHeader + RoundUp(size ? size : 1, kAlign);
    ZX_ARENA_POISON(pBlock, room - kHeader);
    m_pNext -= room;
    m_nLeft += room;
    m_pLast = nullptr;
}

void* CXML_DocumentArena::AllocSlot(IZX_Allocator* pAllocator, size_t size)
{
    return static_cast<CXML_DocumentArena*>(pAllocator)->Take(size);
}

void* CXML_DocumentArena::AllocDebugSlot(IZX_Allocator* pAllocator, size_t size, const char*, int)
{
    return AllocSlot(pAllocator, size);
}

void* CXML_DocumentArena::ReallocSlot(IZX_Allocator* pAllocator, void* pBlock, size_t size)
{
    return static_cast<CXML_DocumentArena*>(pAllocator)->Resize(pBlock, size);
}

void* CXML_DocumentArena::ReallocDebugSlot(IZX_Allocator* pAllocator, void* pBlock, size_t size,
                                           const char*, int)
{
    return ReallocSlot(pAllocator, pBlock, size);
}

void CXML_DocumentArena::FreeSlot(IZX_Allocator* pAllocator, void* pBlock)
{
    static_cast<CXML_DocumentArena*>(pAllocator)->Give(pBlock);
}
