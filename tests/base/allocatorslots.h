// Points the function slots of a test allocator's IZX_Allocator at its
// members: Owner::self(IZX_Allocator*) finds the owner, whose Alloc(size),
// Realloc(block, size) and Free(block) serve the calls. The debug slots drop
// file and line.
#ifndef ZX_TESTS_ALLOCATORSLOTS_H
#define ZX_TESTS_ALLOCATORSLOTS_H

#include "zx_memory.h"

template <class Owner>
void BindAllocatorSlots(IZX_Allocator& slots)
{
    slots.AllocDebug = [](IZX_Allocator* a, size_t size, const char*, int) {
        return Owner::self(a)->Alloc(size);
    };
    slots.Alloc = [](IZX_Allocator* a, size_t size) { return Owner::self(a)->Alloc(size); };
    slots.ReallocDebug = [](IZX_Allocator* a, void* block, size_t size, const char*, int) {
        return Owner::self(a)->Realloc(block, size);
    };
    slots.Realloc = [](IZX_Allocator* a, void* block, size_t size) {
        return Owner::self(a)->Realloc(block, size);
    };
    slots.Free = [](IZX_Allocator* a, void* block) { Owner::self(a)->Free(block); };
}

#endif
