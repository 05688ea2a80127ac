/*
 * Stores units in segments of m_SegmentUnits units each, reached through a tree of index blocks of
 * m_IndexSize pointers whose depth, m_IndexLevels, grows only at the root. With zero levels,
 * m_pIndex is the lone segment itself; each extra level multiplies capacity by m_IndexSize, and
 * blocks at level 0 are segments. Add fills the last segment and, once it is full, makes a new
 * segment and hangs it in the tree through linkSegment. GetAt, Iterate and Delete walk the same
 * tree by dividing the segment number by powers of m_IndexSize. Units keep their addresses while
 * others are added; Delete copies later units' bytes down, frees emptied segments and keeps the
 * index blocks.
 */
#include "zx_segmentedarray.h"

#include "zx_allocator_p.h"

#include <algorithm>
#include <climits>
#include <cstring>

// segmentUnits and indexSize are stored narrowed to 16 and 8 bits; no memory is taken until the
// first Add.
CZX_BaseSegmentedArray::CZX_BaseSegmentedArray(int32_t unitSize, int32_t segmentUnits,
                                               int32_t indexSize, IZX_Allocator* pAllocator)
    : m_pAllocator(pAllocator),
      m_UnitSize(unitSize),
      m_SegmentUnits(int16_t(segmentUnits)),
      m_IndexSize(uint8_t(indexSize))
{
}

CZX_BaseSegmentedArray::~CZX_BaseSegmentedArray()
{
    RemoveAll();
}

// Segments already allocated keep the old sizes, so the new shape is only consistent with a tree
// that holds no segments.
void CZX_BaseSegmentedArray::SetUnitSize(int32_t unitSize, int32_t segmentUnits,
                                         int32_t indexSize)
{
    m_UnitSize = unitSize;
    m_SegmentUnits = int16_t(segmentUnits);
    m_IndexSize = uint8_t(indexSize);
}

bool CZX_BaseSegmentedArray::isUsable() const
{
    // An index size of at least 2 is needed because linkSegment writes slots 0 and 1 of the first
    // index block; zero sizes would make Add divide by zero.
    return m_UnitSize > 0 && m_SegmentUnits > 0 && m_IndexSize >= 2;
}

// Units a tree of the given depth holds; anything past INT_MAX counts as INT_MAX + 1.
uint64_t CZX_BaseSegmentedArray::unitsHeld(int32_t levels) const
{
    // Example: with 4 units per segment and index size 2, one level holds 8 units and two levels
    // hold 16. Multiplying stops once the count passes INT_MAX, and a 255-way step from at most
    // INT_MAX still fits 64 bits.
    uint64_t units = uint64_t(m_SegmentUnits);
    for (int32_t i = 0; i < levels && units <= uint64_t(INT_MAX); ++i)
        units *= m_IndexSize;
    return std::min<uint64_t>(units, uint64_t(INT_MAX) + 1);
}

void* CZX_BaseSegmentedArray::allocate(size_t size) const
{
    return zx_allocator::Allocate(m_pAllocator, size);
}

void CZX_BaseSegmentedArray::release(void* pBlock) const
{
    zx_allocator::Free(m_pAllocator, pBlock);
}

void** CZX_BaseSegmentedArray::newIndex() const
{
    // Slots start null, which GetIndex, linkSegment, IterateIndex and releaseLevel all read as no
    // child.
    size_t size = sizeof(void*) * m_IndexSize;
    void* pBlock = allocate(size);
    if (pBlock)
        memset(pBlock, 0, size);
    return static_cast<void**>(pBlock);
}

void* CZX_BaseSegmentedArray::newSegment() const
{
    return allocate(size_t(m_UnitSize) * size_t(m_SegmentUnits));
}

void** CZX_BaseSegmentedArray::GetIndex(int32_t segmentIndex) const
{
    auto** pBlock = static_cast<void**>(m_pIndex);
    uint64_t remainder = uint64_t(segmentIndex);
    // Each level picks a child by dividing by m_IndexSize^(level-1) and keeps the remainder,
    // stopping at the level-1 block whose slots hold segments, or with null at a missing child.
    // Example: index size 2, three levels, segment 5: slot 5/4 = 1 (remainder 1), then slot 1/2 =
    // 0, and the caller reads slot 5 % 2 = 1.
    for (int32_t level = m_IndexLevels; level > 1 && pBlock; --level) {
        uint64_t power = 1;
        for (int32_t i = 1; i < level; ++i)
            power *= m_IndexSize;
        pBlock = static_cast<void**>(pBlock[remainder / power]);
        remainder %= power;
    }
    return pBlock;
}

uint8_t* CZX_BaseSegmentedArray::segmentOf(int32_t segmentIndex) const
{
    // With no index levels, m_pIndex is the only segment and holds units 0 to m_SegmentUnits-1.
    if (m_IndexLevels == 0)
        return static_cast<uint8_t*>(m_pIndex);
    void** pIndex = GetIndex(segmentIndex);
    // The leaf slot equals the remainder GetIndex ends with, since every power it divides by is a
    // multiple of m_IndexSize.
    return pIndex ? static_cast<uint8_t*>(pIndex[segmentIndex % m_IndexSize]) : nullptr;
}

void* CZX_BaseSegmentedArray::GetAt(int32_t index) const
{
    if (index < 0 || index >= m_DataSize)
        return nullptr;
    // Example: 4 units of 8 bytes per segment, index 9 lies in segment 2 at byte offset 1 × 8 = 8.
    uint8_t* pSegment = segmentOf(index / m_SegmentUnits);
    if (!pSegment)
        return nullptr;
    return pSegment + size_t(index % m_SegmentUnits) * size_t(m_UnitSize);
}

// Stores a new segment at the slot of segment number m_DataSize / m_SegmentUnits,
// making the index blocks on the way. On failure the blocks already made stay
// linked (empty) and the units are untouched.
bool CZX_BaseSegmentedArray::linkSegment(void* pSegment)
{
    // The second segment turns the lone segment into slot 0 of a new one-level index.
    if (m_IndexLevels == 0) {
        void** pIndex = newIndex();
        if (!pIndex)
            return false;
        pIndex[0] = m_pIndex;
        pIndex[1] = pSegment;
        m_pIndex = pIndex;
        m_IndexLevels = 1;
        return true;
    }
    // A tree whose capacity equals the unit count is full, so a new root with the old root in slot
    // 0 adds a level; the INT_MAX + 1 cap in unitsHeld keeps this from firing for capacities
    // beyond any possible size.
    if (uint64_t(m_DataSize) == unitsHeld(m_IndexLevels)) {
        void** pIndex = newIndex();
        if (!pIndex)
            return false;
        pIndex[0] = m_pIndex;
        m_pIndex = pIndex;
        ++m_IndexLevels;
    }
    auto** pBlock = static_cast<void**>(m_pIndex);
    // Only called when m_DataSize is a multiple of m_SegmentUnits, so this is the new segment's
    // number. Example: 4 units per segment, index size 2, 8 units: the root grows to two levels,
    // segment 2 goes through new child slot 1, then into slot 0 there.
    uint64_t remainder = uint64_t(m_DataSize / m_SegmentUnits);
    for (int32_t level = m_IndexLevels; level > 1; --level) {
        uint64_t power = 1;
        for (int32_t i = 1; i < level; ++i)
            power *= m_IndexSize;
        void*& pChild = pBlock[remainder / power];
        remainder %= power;
        // Missing index blocks are made on the way down; ones Delete left behind are reused.
        if (!pChild)
            pChild = newIndex();
        if (!pChild)
            return false;
        pBlock = static_cast<void**>(pChild);
    }
    pBlock[remainder] = pSegment;
    return true;
}

void* CZX_BaseSegmentedArray::Add()
{
    if (!isUsable() || m_DataSize == INT_MAX)
        return nullptr;
    // Room remains in the last segment, so only the size grows.
    if (m_DataSize % m_SegmentUnits) {
        ++m_DataSize;
        return GetAt(m_DataSize - 1);
    }
    void* pSegment = newSegment();
    if (!pSegment)
        return nullptr;
    // The first segment is stored directly as m_pIndex with zero levels.
    if (!m_pIndex) {
        m_pIndex = pSegment;
    } else if (!linkSegment(pSegment)) {
        // The new segment is freed so it does not leak, and the size stays unchanged.
        release(pSegment);
        return nullptr;
    }
    ++m_DataSize;
    // The new unit is the first one in the new segment.
    return pSegment;
}

void* CZX_BaseSegmentedArray::IterateSegment(const uint8_t* pSegment, int32_t count,
                                             IterateCallback callback, void* param) const
{
    for (int32_t i = 0; i < count; ++i) {
        auto* pUnit = const_cast<uint8_t*>(pSegment + size_t(i) * size_t(m_UnitSize));
        if (!callback(param, pUnit))
            return pUnit;
    }
    return nullptr;
}

void* CZX_BaseSegmentedArray::IterateIndex(int32_t level, int32_t& start, void** pIndex,
                                           IterateCallback callback, void* param) const
{
    if (level == 0) {
        // Level-0 blocks are segments, and only the last one may be partly filled, so start counts
        // the units already visited to bound it. Example: 10 units, 4 per segment: the third
        // segment yields min(10 - 8, 4) = 2 units.
        int32_t count = std::min<int32_t>(m_DataSize - start, m_SegmentUnits);
        void* pFound = IterateSegment(reinterpret_cast<uint8_t*>(pIndex), count, callback, param);
        start += count;
        return pFound;
    }
    for (int32_t i = 0; i < m_IndexSize; ++i) {
        // Null slots are subtrees without segments, found past the tree's right edge and where
        // Delete freed segments.
        if (!pIndex[i])
            continue;
        void* pFound =
            IterateIndex(level - 1, start, static_cast<void**>(pIndex[i]), callback, param);
        // The first unit the callback refuses is passed up unchanged and ends the walk.
        if (pFound)
            return pFound;
    }
    return nullptr;
}

void* CZX_BaseSegmentedArray::Iterate(IterateCallback callback, void* param) const
{
    if (!m_pIndex || m_DataSize == 0)
        return nullptr;
    int32_t start = 0;
    return IterateIndex(m_IndexLevels, start, static_cast<void**>(m_pIndex), callback, param);
}

void CZX_BaseSegmentedArray::Delete(int32_t index, int32_t count)
{
    // Widening to int64_t keeps index + count from overflowing.
    if (index < 0 || count < 1 || int64_t(index) + count > m_DataSize)
        return;
    int32_t newSize = m_DataSize - count;
    // Later units are copied down one at a time through GetAt, so the contents at an index change
    // while no segment moves.
    for (int32_t i = index; i < newSize; ++i)
        memcpy(GetAt(i), GetAt(i + count), size_t(m_UnitSize));
    auto segmentsFor = [this](int32_t units) {
        // Segments needed, rounded up; the int64_t sum cannot overflow near INT_MAX.
        return int32_t((int64_t(units) + m_SegmentUnits - 1) / m_SegmentUnits);
    };
    int32_t firstFree = segmentsFor(newSize);
    int32_t oldSegments = segmentsFor(m_DataSize);
    // Example: 4 units per segment, 10 units less 3 leaves 7, which needs 2 segments instead of 3,
    // so segment 2 is freed. Index blocks stay for later Adds.
    for (int32_t segment = firstFree; segment < oldSegments; ++segment) {
        // With no levels there is one segment, so this branch runs only when newSize is 0.
        if (m_IndexLevels == 0) {
            release(m_pIndex);
            m_pIndex = nullptr;
            continue;
        }
        void** pIndex = GetIndex(segment);
        release(pIndex[segment % m_IndexSize]);
        pIndex[segment % m_IndexSize] = nullptr;
    }
    m_DataSize = newSize;
}

void CZX_BaseSegmentedArray::releaseLevel(void* pBlock, int32_t level)
{
    // Depth counts down to 0, where the block is a segment with no children to visit.
    if (level > 0) {
        auto** pIndex = static_cast<void**>(pBlock);
        for (int32_t i = 0; i < m_IndexSize; ++i) {
            if (pIndex[i])
                releaseLevel(pIndex[i], level - 1);
        }
    }
    release(pBlock);
}

void CZX_BaseSegmentedArray::RemoveAll()
{
    if (m_pIndex)
        releaseLevel(m_pIndex, m_IndexLevels);
    // With levels back at 0, the next Add stores its segment directly in m_pIndex.
    m_pIndex = nullptr;
    m_IndexLevels = 0;
    m_DataSize = 0;
}
