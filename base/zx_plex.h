// A chain of allocation blocks: each block starts with the link to the next
// one and holds a payload of fixed-size units. Blocks are pushed at the head
// and freed all together.
#ifndef ZX_PLEX_H
#define ZX_PLEX_H

#include "zx_memory.h"

#include <cstdint>

struct CZX_Plex {
    CZX_Plex* pNext;

    void* data() { return this + 1; }

    // A block for units × elementSize payload bytes, linked in front of head
    // and made the new head; null (head unchanged) when memory is short.
    static CZX_Plex* Create(IZX_Allocator* pAllocator, CZX_Plex*& pHead, uint32_t units,
                            uint32_t elementSize);
    // Frees this block and every block after it.
    void FreeDataChain(IZX_Allocator* pAllocator);
};

#endif
