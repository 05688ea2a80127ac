// An array of fixed-size units kept in fixed-size segments under a tree of
// index blocks: units never move when others are added.
#ifndef ZX_SEGMENTEDARRAY_H
#define ZX_SEGMENTEDARRAY_H

#include "zx_memory.h"

#include <cstdint>

class CZX_BaseSegmentedArray {
public:
    // Returns false to stop an iteration at the given unit.
    using IterateCallback = bool (*)(void* param, void* pUnit);

    // unitSize and segmentUnits must be positive (segmentUnits fits 16 bits),
    // indexSize from 2 to 255.
    CZX_BaseSegmentedArray(int32_t unitSize, int32_t segmentUnits, int32_t indexSize,
                           IZX_Allocator* pAllocator = nullptr);
    ~CZX_BaseSegmentedArray();

    CZX_BaseSegmentedArray(const CZX_BaseSegmentedArray&) = delete;
    CZX_BaseSegmentedArray& operator=(const CZX_BaseSegmentedArray&) = delete;

    // For an empty array only.
    void SetUnitSize(int32_t unitSize, int32_t segmentUnits, int32_t indexSize);

    // A new unit at the end (its bytes not cleared), or null.
    void* Add();
    void* GetAt(int32_t index) const;
    void** GetIndex(int32_t segmentIndex) const;
    void* Iterate(IterateCallback callback, void* param) const;
    void* IterateSegment(const uint8_t* pSegment, int32_t count, IterateCallback callback,
                         void* param) const;
    void* IterateIndex(int32_t level, int32_t& start, void** pIndex, IterateCallback callback,
                       void* param) const;
    void Delete(int32_t index, int32_t count);
    void RemoveAll();

    int32_t GetSize() const { return m_DataSize; }
    int32_t GetUnitSize() const { return m_UnitSize; }
    int32_t GetSegmentUnits() const { return m_SegmentUnits; }
    int32_t GetIndexSize() const { return m_IndexSize; }
    int32_t GetIndexLevels() const { return m_IndexLevels; }

private:
    bool isUsable() const;
    uint64_t unitsHeld(int32_t levels) const;
    void* allocate(size_t size) const;
    void release(void* pBlock) const;
    void** newIndex() const;
    void* newSegment() const;
    void releaseLevel(void* pBlock, int32_t level);
    bool linkSegment(void* pSegment);
    uint8_t* segmentOf(int32_t segmentIndex) const;

    IZX_Allocator* m_pAllocator;
    int32_t m_UnitSize;
    int16_t m_SegmentUnits;
    uint8_t m_IndexSize;
    uint8_t m_IndexLevels = 0;
    int32_t m_DataSize = 0;
    void* m_pIndex = nullptr;
};

#endif
