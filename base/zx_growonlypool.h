// A bump allocator: hands out pieces of large blocks without a per-piece
// header and gives memory back only all at once. It is an allocator itself;
// its Realloc slots always fail and its Free slot does nothing.
#ifndef ZX_GROWONLYPOOL_H
#define ZX_GROWONLYPOOL_H

#include "zx_crt.h"
#include "zx_memory.h"

class CZX_GrowOnlyPool : public IZX_Allocator {
public:
    // Every piece is aligned to this and takes a multiple of it.
    static constexpr size_t kAlignment = 8;

    // A null allocator means the default manager's allocator at this moment;
    // a new block holds at least trunkSize bytes.
    explicit CZX_GrowOnlyPool(IZX_Allocator* pAllocator = nullptr, size_t trunkSize = 16384);
    ~CZX_GrowOnlyPool();
    CZX_GrowOnlyPool(const CZX_GrowOnlyPool&) = delete;
    CZX_GrowOnlyPool& operator=(const CZX_GrowOnlyPool&) = delete;

    // Null when no block can be had.
    void* Alloc(size_t size);
    void FreeAll();
    // Blocks taken so far are still freed through the allocator that gave them.
    void SetAllocator(IZX_Allocator* pAllocator);

private:
    struct Block {
        uint64_t capacity;
        uint64_t used;
        Block* pNext;
        IZX_Allocator* pAllocator;
    };

    void* TakeFrom(Block* pBlock, size_t size);
    Block* NewBlock(size_t size);

    size_t m_TrunkSize;
    Block* m_pFirst = nullptr;
    IZX_Allocator* m_pAllocator;
    ZX_MUTEX m_Mutex;
};

#endif
