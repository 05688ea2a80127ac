// An IZX_Allocator over malloc that counts what it hands out and frees, and
// can refuse requests from a given one on.
#ifndef ZX_TESTS_COUNTINGALLOCATOR_H
#define ZX_TESTS_COUNTINGALLOCATOR_H

#include "zx_memory.h"

#include <cstdlib>
#include <vector>

class CountingAllocator {
public:
    CountingAllocator()
    {
        m_Allocator.allocator.AllocDebug = [](IZX_Allocator* a, size_t size, const char*, int) {
            return self(a)->Allocate(size);
        };
        m_Allocator.allocator.Alloc = [](IZX_Allocator* a, size_t size) {
            return self(a)->Allocate(size);
        };
        m_Allocator.allocator.ReallocDebug = [](IZX_Allocator* a, void* p, size_t size, const char*,
                                                int) { return self(a)->Reallocate(p, size); };
        m_Allocator.allocator.Realloc = [](IZX_Allocator* a, void* p, size_t size) {
            return self(a)->Reallocate(p, size);
        };
        m_Allocator.allocator.Free = [](IZX_Allocator* a, void* p) {
            if (p)
                ++self(a)->frees;
            free(p);
        };
    }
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
    struct Table {
        IZX_Allocator allocator;
        CountingAllocator* owner;
    };

    static CountingAllocator* self(IZX_Allocator* a) { return reinterpret_cast<Table*>(a)->owner; }

    void* Allocate(size_t size)
    {
        if (m_bFailing)
            return nullptr;
        ++allocations;
        sizes.push_back(size);
        return malloc(size ? size : 1);
    }

    void* Reallocate(void* p, size_t size)
    {
        if (m_bFailing)
            return nullptr;
        if (!p)
            return Allocate(size);
        ++reallocations;
        sizes.push_back(size);
        return realloc(p, size ? size : 1);
    }

    Table m_Allocator{{}, this};
    bool m_bFailing = false;
};

#endif
