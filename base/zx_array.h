// Growable contiguous arrays of fixed-size units. Units are plain bytes:
// they are moved with memory copies, never constructed or destroyed.
#ifndef ZX_ARRAY_H
#define ZX_ARRAY_H

#include "zx_memory.h"

#include <cstdint>

class CZX_BasicArray : public CZX_Object {
public:
    // A unit size outside 1 to 0x10000000 becomes 4.
    explicit CZX_BasicArray(int32_t unitSize, IZX_Allocator* pAllocator = nullptr);
    // Takes the other's unit size and units; stays empty when memory is short.
    CZX_BasicArray(const CZX_BasicArray& other, IZX_Allocator* pAllocator = nullptr);
    ~CZX_BasicArray();

    // growStep >= 0 replaces the growth step (0: half the current size);
    // -1 keeps it. A refused or failed resize leaves the array as it was.
    bool SetSize(int32_t newSize, int32_t growStep);
    bool Copy(const CZX_BasicArray& other);
    CZX_BasicArray& operator=(const CZX_BasicArray& other);
    bool Append(const CZX_BasicArray& other);
    // Room for count zeroed units at index; the array grows to index + count
    // when index is at or past the end. Gives the first new unit or null.
    uint8_t* InsertSpaceAt(int32_t index, int32_t count);
    bool InsertAt(int32_t startIndex, const CZX_BasicArray* pOther);
    bool RemoveAt(int32_t index, int32_t count);
    uint8_t* GetDataPtr(int32_t index) const;

    int32_t GetSize() const { return m_nSize; }
    int32_t GetCapacity() const { return m_nMaxSize; }
    int32_t GetGrowBy() const { return m_nGrowBy; }
    int32_t GetUnitSize() const { return m_nUnitSize; }
    IZX_Allocator* GetAllocator() const { return m_pAllocator; }

protected:
    uint8_t* data() const { return m_pData; }

private:
    int32_t maxUnits() const;
    bool allocate(int32_t units);
    bool grow(int32_t newSize);
    void release();
    void zeroUnits(int32_t from, int32_t to);

    IZX_Allocator* m_pAllocator;
    uint8_t* m_pData = nullptr;
    int32_t m_nSize = 0;
    int32_t m_nMaxSize = 0;
    int32_t m_nGrowBy = 0;
    int32_t m_nUnitSize;
};

// Stops the process on an index outside the array: a caller's logic error.
[[noreturn]] void ZX_AbortInvalidIndex(int32_t index);

// Typed view of a CZX_BasicArray; adds no data of its own.
template <typename T>
class CZX_ArrayTemplate : public CZX_BasicArray {
public:
    explicit CZX_ArrayTemplate(IZX_Allocator* pAllocator = nullptr)
        : CZX_BasicArray(int32_t(sizeof(T)), pAllocator)
    {
    }

    int32_t GetUpperBound() const { return GetSize() - 1; }
    void RemoveAll() { SetSize(0, -1); }

    T* GetData() const { return reinterpret_cast<T*>(data()); }
    T* GetDataPtr(int32_t index) const
    {
        return reinterpret_cast<T*>(CZX_BasicArray::GetDataPtr(index));
    }

    T& operator[](int32_t index) const { return GetData()[checked(index)]; }
    T GetAt(int32_t index) const { return GetData()[checked(index)]; }
    void SetAt(int32_t index, T value) { GetData()[checked(index)] = value; }

    // The value is taken by copy: growing may move a unit it refers to.
    bool Add(T value)
    {
        if (!SetSize(GetSize() + 1, -1))
            return false;
        GetData()[GetSize() - 1] = value;
        return true;
    }

    bool RemoveAt(int32_t index, int32_t count = 1)
    {
        return CZX_BasicArray::RemoveAt(index, count);
    }

    int32_t Find(const T& value, int32_t startIndex = 0) const
    {
        for (int32_t i = startIndex < 0 ? 0 : startIndex; i < GetSize(); ++i) {
            if (GetData()[i] == value)
                return i;
        }
        return -1;
    }

private:
    int32_t checked(int32_t index) const
    {
        if (index < 0 || index >= GetSize())
            ZX_AbortInvalidIndex(index);
        return index;
    }
};

#endif
