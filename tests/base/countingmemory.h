// A default memory manager over counting system functions, for tests that
// observe what the strings and buffers allocate. It can also refuse every
// request from a given one on, to exercise the failure paths.
#ifndef ZX_TESTS_COUNTINGMEMORY_H
#define ZX_TESTS_COUNTINGMEMORY_H

#include "zx_memory.h"

#include <cstdlib>
#include <vector>

class CountingMemory {
public:
    CountingMemory()
    {
        m_Table.Alloc = [](ZXMEM_SystemMgr* m, size_t size, int) { return self(m)->Allocate(size); };
        m_Table.AllocDebug = [](ZXMEM_SystemMgr* m, size_t size, int, const char*, int) {
            return self(m)->Allocate(size);
        };
        m_Table.Realloc = [](ZXMEM_SystemMgr* m, void* p, size_t size, int) {
            return self(m)->Reallocate(p, size);
        };
        m_Table.ReallocDebug = [](ZXMEM_SystemMgr* m, void* p, size_t size, int, const char*, int) {
            return self(m)->Reallocate(p, size);
        };
        m_Table.Free = [](ZXMEM_SystemMgr* m, void* p, int) {
            ++self(m)->frees;
            free(p);
        };
        m_Table.user = this;
        m_pPrevious = ZXMEM_GetDefaultMgr();
        m_pMgr = ZXMEM_CreateZelvarMgr(&m_Table);
        ZXMEM_SetDefaultMgr(m_pMgr);
        Reset();
    }

    ~CountingMemory()
    {
        ZXMEM_SetDefaultMgr(m_pPrevious);
        ZXMEM_DestroyZelvarMgr(m_pMgr);
    }

    CountingMemory(const CountingMemory&) = delete;
    CountingMemory& operator=(const CountingMemory&) = delete;

    void Reset()
    {
        allocations = 0;
        reallocations = 0;
        frees = 0;
        sizes.clear();
    }

    // The capacities of the string blocks requested, from their sizes: unit
    // bytes a character plus overhead bytes a block.
    std::vector<size_t> Capacities(size_t overhead, size_t unit) const
    {
        std::vector<size_t> result;
        for (size_t size : sizes)
            result.push_back((size - overhead) / unit);
        return result;
    }

    // Requests from the next one on fail (-1: none fails).
    void FailFromNow() { FailAfter(0); }
    // Requests fail once count more have been served.
    void FailAfter(int count) { m_FailAfter = allocations + reallocations + count; }
    void StopFailing() { m_FailAfter = -1; }

    int allocations = 0;
    int reallocations = 0;
    int frees = 0;
    std::vector<size_t> sizes; // every successful request, in order

private:
    static CountingMemory* self(ZXMEM_SystemMgr* m) { return static_cast<CountingMemory*>(m->user); }

    bool Failing() const { return m_FailAfter >= 0 && allocations + reallocations >= m_FailAfter; }

    void* Allocate(size_t size)
    {
        if (Failing())
            return nullptr;
        ++allocations;
        sizes.push_back(size);
        return malloc(size);
    }

    void* Reallocate(void* p, size_t size)
    {
        if (Failing())
            return nullptr;
        ++reallocations;
        sizes.push_back(size);
        return realloc(p, size);
    }

    ZXMEM_SystemMgr m_Table{};
    CZX_MemoryMgr* m_pPrevious = nullptr;
    CZX_MemoryMgr* m_pMgr = nullptr;
    int m_FailAfter = -1;
};

#endif
