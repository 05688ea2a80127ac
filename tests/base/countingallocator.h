// An IZX_Allocator over malloc that counts what it hands out and frees, and
// can refuse requests from a given one on.
#ifndef ZX_TESTS_COUNTINGALLOCATOR_H
#define ZX_TESTS_COUNTINGALLOCATOR_H

#include "allocatorslots.h"
#include "zx_memory.h"

#include <cstdlib>
#include <vector>

class CountingAllocator {
public:
    CountingAllocator() { BindAllocatorSlots<CountingAllocator>(m_Allocator.allocator); }
    // m_Allocator stores this as its owner, so a copy would route its slots back to the original;
    // copying is deleted for that reason.
    CountingAllocator(const CountingAllocator&) = delete;
    CountingAllocator& operator=(const CountingAllocator&) = delete;

    IZX_Allocator* get() { return &m_Allocator.allocator; }
    // Live blocks: allocations not yet freed.
    int live() const { return allocations - frees; }
    void FailFromNow() { m_bFailing = true; }
    void StopFailing() { m_bFailing = false; }

    int allocations = 0;
    int reallocations = 0;
    int frees = 0;
    std::vector<size_t> sizes; // every successful request, in order

private:
    template <class Owner>
    friend void BindAllocatorSlots(IZX_Allocator& slots);

    struct Table {
        IZX_Allocator allocator;
        CountingAllocator* owner;
    };

    // This works because allocator is Table's first member. The pointer from get() is therefore
    // also the Table's address, and owner is read from there.
    static CountingAllocator* self(IZX_Allocator* a) { return reinterpret_cast<Table*>(a)->owner; }

    void* Alloc(size_t size)
    {
        // A refused request is neither counted nor recorded in sizes.
        if (m_bFailing)
            return nullptr;
        ++allocations;
        sizes.push_back(size);
        // A zero-byte request still gets a distinct one-byte block, while sizes records the 0 that
        // was asked for.
        return malloc(size ? size : 1);
    }

    void* Realloc(void* p, size_t size)
    {
        if (m_bFailing)
            return nullptr;
        // A realloc of null counts as an allocation, not a reallocation, so live() still equals
        // the blocks held.
        if (!p)
            return Alloc(size);
        ++reallocations;
        sizes.push_back(size);
        return realloc(p, size ? size : 1);
    }

    void Free(void* p)
    {
        // Only non-null frees are counted, so freeing null leaves live() unchanged.
        if (p)
            ++frees;
        free(p);
    }

    Table m_Allocator{{}, this};
    bool m_bFailing = false;
};

#endif
