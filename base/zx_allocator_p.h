// Blocks from a caller's allocator, or from the default memory manager when
// the allocator is null; not part of the library's interface.
#ifndef ZX_ALLOCATOR_P_H
#define ZX_ALLOCATOR_P_H

#include "zx_memory.h"

#include <cstddef>

namespace zx_allocator {

inline void* Allocate(IZX_Allocator* allocator, size_t size)
{
    return allocator ? allocator->Alloc(allocator, size) : ZXMEM_DefaultAlloc(size, 0);
}

// count units of unit bytes; the default manager refuses a product that overflows.
inline void* Allocate(IZX_Allocator* allocator, size_t count, size_t unit)
{
    return allocator ? allocator->Alloc(allocator, count * unit)
                     : ZXMEM_DefaultAlloc2(count, unit, 0);
}

inline void* Reallocate(IZX_Allocator* allocator, void* block, size_t size)
{
    return allocator ? allocator->Realloc(allocator, block, size)
                     : ZXMEM_DefaultRealloc2(block, size, 1, 0);
}

inline void Free(IZX_Allocator* allocator, void* block)
{
    if (allocator)
        allocator->Free(allocator, block);
    else
        ZXMEM_DefaultFree(block, 0);
}

} // namespace zx_allocator

#endif
