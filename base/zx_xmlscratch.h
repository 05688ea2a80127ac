// Growable scratch memory of the XML parser: plain units, reused from one
// token to the next, from the default memory manager (a caller's allocator
// need not be able to grow blocks).
#ifndef ZX_XMLSCRATCH_H
#define ZX_XMLSCRATCH_H

#include "zx_memory.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
class CXML_Scratch {
    static_assert(std::is_trivially_copyable<T>::value, "units are moved as bytes");

public:
    CXML_Scratch() = default;
    ~CXML_Scratch() { ZXMEM_DefaultFree(m_pData, 0); }
    CXML_Scratch(const CXML_Scratch&) = delete;
    CXML_Scratch& operator=(const CXML_Scratch&) = delete;

    T* GetData() const { return m_pData; }
    size_t GetSize() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    void Clear() { m_nSize = 0; }
    // Shrinks to size units; never grows.
    void Truncate(size_t size)
    {
        if (size < m_nSize)
            m_nSize = size;
    }

    // Room for count more units at the end, or null when memory is short.
    T* Extend(size_t count)
    {
        if (count > m_nCapacity - m_nSize && !Reserve(count))
            return nullptr;
        T* pUnits = m_pData + m_nSize;
        m_nSize += count;
        return pUnits;
    }

    bool Append(const T* pUnits, size_t count)
    {
        if (count == 0)
            return true;
        T* pTarget = Extend(count);
        if (!pTarget)
            return false;
        memcpy(static_cast<void*>(pTarget), pUnits, count * sizeof(T));
        return true;
    }

    bool Append(const T& unit) { return Append(&unit, 1); }

private:
    bool Reserve(size_t count)
    {
        constexpr size_t kMaxUnits = 0x7FFFFFFF / sizeof(T);
        if (count > kMaxUnits - m_nSize)
            return false;
        size_t capacity = m_nCapacity < 64 ? 64 : m_nCapacity;
        while (capacity < m_nSize + count)
            capacity = capacity > kMaxUnits / 2 ? kMaxUnits : capacity * 2;
        void* pData = ZXMEM_DefaultRealloc2(m_pData, capacity, sizeof(T), 0);
        if (!pData)
            return false;
        m_pData = static_cast<T*>(pData);
        m_nCapacity = capacity;
        return true;
    }

    T* m_pData = nullptr;
    size_t m_nSize = 0;
    size_t m_nCapacity = 0;
};

#endif
