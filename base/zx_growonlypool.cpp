/*
 * A bump allocator that is also an IZX_Allocator: its function slots cast back to the pool and
 * forward to Alloc. Alloc rounds each request to 8 bytes and, under the mutex, takes the first
 * block with room. Failing that, it pushes a new block of at least the trunk size onto the front
 * of the list. FreeAll walks that list and returns each block through the allocator recorded in
 * it.
 */
#include "zx_growonlypool.h"

#include "zx_mutexlocker_p.h"

#include <cstdint>

namespace {

IZX_Allocator* orDefault(IZX_Allocator* pAllocator)
{
    return pAllocator ? pAllocator : ZXMEM_GetDefAllocator();
}

CZX_GrowOnlyPool* poolOf(IZX_Allocator* pAllocator)
{
    // Valid because these slots are only installed by the pool's constructor.
    return static_cast<CZX_GrowOnlyPool*>(pAllocator);
}

void* poolAllocDebug(IZX_Allocator* pAllocator, size_t size, const char*, int)
{
    return poolOf(pAllocator)->Alloc(size);
}

void* poolAlloc(IZX_Allocator* pAllocator, size_t size)
{
    return poolOf(pAllocator)->Alloc(size);
}

void* poolReallocDebug(IZX_Allocator*, void*, size_t, const char*, int)
{
    return nullptr;
}

void* poolRealloc(IZX_Allocator*, void*, size_t)
{
    return nullptr;
}

void poolFree(IZX_Allocator*, void*) {}

} // namespace

CZX_GrowOnlyPool::CZX_GrowOnlyPool(IZX_Allocator* pAllocator, size_t trunkSize)
    : IZX_Allocator{poolAllocDebug, poolAlloc, poolReallocDebug, poolRealloc, poolFree},
      m_TrunkSize(trunkSize),
      m_pAllocator(orDefault(pAllocator))
{
    ZX_Mutex_Initialize(&m_Mutex);
}

CZX_GrowOnlyPool::~CZX_GrowOnlyPool()
{
    FreeAll();
    ZX_Mutex_Destroy(&m_Mutex);
}

void* CZX_GrowOnlyPool::TakeFrom(Block* pBlock, size_t size)
{
    // The piece starts right after the header, at the block's fill mark; the caller has already
    // checked for room.
    void* pPiece = reinterpret_cast<uint8_t*>(pBlock + 1) + pBlock->used;
    pBlock->used += size;
    return pPiece;
}

CZX_GrowOnlyPool::Block* CZX_GrowOnlyPool::NewBlock(size_t size)
{
    const size_t capacity = size > m_TrunkSize ? size : m_TrunkSize;
    // Blocks hold max(size, trunk) bytes. The guard keeps the header plus capacity from wrapping
    // around.
    if (capacity > SIZE_MAX - sizeof(Block))
        return nullptr;
    void* pMemory = m_pAllocator->Alloc(m_pAllocator, sizeof(Block) + capacity);
    if (!pMemory)
        return nullptr;
    auto* pBlock = static_cast<Block*>(pMemory);
    *pBlock = {capacity, 0, m_pFirst, m_pAllocator};
    m_pFirst = pBlock;
    return pBlock;
}

void* CZX_GrowOnlyPool::Alloc(size_t size)
{
    // The guard keeps the rounding from wrapping. Example: 13 rounds to 16.
    if (size > SIZE_MAX - (kAlignment - 1))
        return nullptr;
    const size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
    CZX_MutexLocker locker(&m_Mutex);
    // First fit: leftover room in older blocks still serves later small requests.
    for (Block* pBlock = m_pFirst; pBlock; pBlock = pBlock->pNext) {
        if (pBlock->capacity - pBlock->used >= rounded)
            return TakeFrom(pBlock, rounded);
    }
    Block* pBlock = NewBlock(rounded);
    return pBlock ? TakeFrom(pBlock, rounded) : nullptr;
}

void CZX_GrowOnlyPool::FreeAll()
{
    CZX_MutexLocker locker(&m_Mutex);
    while (m_pFirst) {
        Block* pNext = m_pFirst->pNext;
        // Every piece handed out becomes invalid, but the pool can be used again afterwards.
        m_pFirst->pAllocator->Free(m_pFirst->pAllocator, m_pFirst);
        m_pFirst = pNext;
    }
}

void CZX_GrowOnlyPool::SetAllocator(IZX_Allocator* pAllocator)
{
    CZX_MutexLocker locker(&m_Mutex);
    m_pAllocator = orDefault(pAllocator);
}
