/*
 * Manages one heap block of fixed-size units: m_nSize units in use inside room for m_nMaxSize, and
 * never more than 0x10000000 bytes. Every resize goes through SetSize, which allocates on first
 * use, frees at size zero, reuses the room it has, or grows. Units that come into use read as
 * zero, because grow zeroes the whole new room and SetSize zeroes units taken back within
 * capacity. Insert, append and remove operations build on SetSize and then shift bytes with
 * memmove.
 */
#include "zx_array.h"

#include "zx_allocator_p.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A byte limit on the whole block, so unit counts times unit sizes always fit in int32_t.
constexpr int32_t kMaxBytes = 0x10000000;

int32_t validUnitSize(int32_t unitSize)
{
    return unitSize > 0 && unitSize <= kMaxBytes ? unitSize : 4;
}

} // namespace

void ZX_AbortInvalidIndex(int32_t index)
{
    fprintf(stderr, "%s\n", "Invalid index:");
    fprintf(stderr, "%i\n", index);
    abort();
}

CZX_BasicArray::CZX_BasicArray(int32_t unitSize, IZX_Allocator* pAllocator)
    : m_pAllocator(pAllocator), m_nUnitSize(validUnitSize(unitSize))
{
}

CZX_BasicArray::CZX_BasicArray(const CZX_BasicArray& other, IZX_Allocator* pAllocator)
    : CZX_Object(), m_pAllocator(pAllocator), m_nUnitSize(other.m_nUnitSize)
{
    // Copying an empty array goes through release, so m_pData stays null and nothing is copied.
    if (SetSize(other.m_nSize, -1) && m_pData)
        memcpy(m_pData, other.m_pData, size_t(m_nSize) * size_t(m_nUnitSize));
}

CZX_BasicArray::~CZX_BasicArray()
{
    release();
}

int32_t CZX_BasicArray::maxUnits() const
{
    // For example, a unit size of 4 allows 67108864 units.
    return kMaxBytes / m_nUnitSize;
}

void CZX_BasicArray::release()
{
    // m_nGrowBy is kept, so a growth step chosen earlier survives emptying.
    zx_allocator::Free(m_pAllocator, m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nMaxSize = 0;
}

void CZX_BasicArray::zeroUnits(int32_t from, int32_t to)
{
    if (to > from)
        memset(m_pData + size_t(from) * size_t(m_nUnitSize), 0,
               size_t(to - from) * size_t(m_nUnitSize));
}

bool CZX_BasicArray::allocate(int32_t units)
{
    // The count and unit size are passed apart so the default manager can refuse a product that
    // overflows. Only SetSize calls this, and only when m_pData is null.
    void* pBlock = zx_allocator::Allocate(m_pAllocator, size_t(units), size_t(m_nUnitSize));
    if (!pBlock) {
        m_nSize = 0;
        m_nMaxSize = 0;
        return false;
    }
    m_pData = static_cast<uint8_t*>(pBlock);
    zeroUnits(0, units);
    m_nSize = units;
    m_nMaxSize = units;
    return true;
}

bool CZX_BasicArray::grow(int32_t newSize)
{
    // With no step set, the array grows by half its size, at least 1. For example, size 10,
    // capacity 10 and newSize 11 give step 5 and capacity 15.
    int64_t step = m_nGrowBy ? m_nGrowBy : std::max(1, m_nSize / 2);
    // The step may overshoot the size limit; the capacity stops there.
    int64_t capacity = std::max<int64_t>(newSize, int64_t(m_nMaxSize) + step);
    int32_t newCapacity = int32_t(std::min<int64_t>(capacity, maxUnits()));
    size_t bytes = size_t(newCapacity) * size_t(m_nUnitSize);
    void* pBlock = m_pAllocator
                       ? m_pAllocator->Realloc(m_pAllocator, m_pData, bytes)
                       : ZXMEM_DefaultRealloc2(m_pData, size_t(newCapacity),
                                               size_t(m_nUnitSize), 0);
    // On failure the old block, size and capacity stay unchanged.
    if (!pBlock)
        return false;
    m_pData = static_cast<uint8_t*>(pBlock);
    // Zeroing runs from the old size to the whole new capacity, because units RemoveAt left behind
    // beyond m_nSize may still hold old bytes.
    zeroUnits(m_nSize, newCapacity);
    m_nSize = newSize;
    m_nMaxSize = newCapacity;
    return true;
}

bool CZX_BasicArray::SetSize(int32_t newSize, int32_t growStep)
{
    if (newSize < 0 || newSize > maxUnits())
        return false;
    if (growStep >= 0)
        m_nGrowBy = growStep;
    if (newSize == 0) {
        release();
        return true;
    }
    if (!m_pData)
        return allocate(newSize);
    // Within capacity no memory moves. Shrinking keeps the room, and growing zeroes only the units
    // taken back into use.
    if (newSize <= m_nMaxSize) {
        zeroUnits(m_nSize, newSize);
        m_nSize = newSize;
        return true;
    }
    return grow(newSize);
}

bool CZX_BasicArray::Copy(const CZX_BasicArray& other)
{
    if (&other == this)
        return true;
    // Arrays with different unit sizes are never mixed. A failed resize returns false before any
    // byte is copied.
    if (other.m_nUnitSize != m_nUnitSize || !SetSize(other.m_nSize, -1))
        return false;
    if (m_nSize)
        memcpy(m_pData, other.m_pData, size_t(m_nSize) * size_t(m_nUnitSize));
    return true;
}

CZX_BasicArray& CZX_BasicArray::operator=(const CZX_BasicArray& other)
{
    Copy(other);
    return *this;
}

bool CZX_BasicArray::Append(const CZX_BasicArray& other)
{
    if (other.m_nUnitSize != m_nUnitSize)
        return false;
    int32_t oldSize = m_nSize;
    int32_t otherSize = other.m_nSize;
    // The sum is formed in 64 bits and checked against maxUnits before it is narrowed.
    int64_t newSize = int64_t(oldSize) + otherSize;
    if (newSize > maxUnits() || !SetSize(int32_t(newSize), -1))
        return false;
    // other.m_pData is read after the resize, so appending an array to itself uses its moved
    // block. The source and destination ranges do not overlap.
    if (otherSize)
        memmove(m_pData + size_t(oldSize) * size_t(m_nUnitSize), other.m_pData,
                size_t(otherSize) * size_t(m_nUnitSize));
    return true;
}

uint8_t* CZX_BasicArray::InsertSpaceAt(int32_t index, int32_t count)
{
    if (index < 0 || count < 1)
        return nullptr;
    int32_t oldSize = m_nSize;
    // Inserting past the end extends the array. For example, size 3, index 5 and count 2 give size
    // 7 with units 3 to 6 zeroed by SetSize, and the result points at unit 5.
    int64_t newSize = std::max<int64_t>(int64_t(oldSize) + count, int64_t(index) + count);
    if (newSize > maxUnits() || !SetSize(int32_t(newSize), -1))
        return nullptr;
    uint8_t* pAt = m_pData + size_t(index) * size_t(m_nUnitSize);
    // Only an insert inside the old units must shift the tail and clear the gap. At or past the
    // end, SetSize has already zeroed the units.
    if (index < oldSize) {
        memmove(pAt + size_t(count) * size_t(m_nUnitSize), pAt,
                size_t(oldSize - index) * size_t(m_nUnitSize));
        memset(pAt, 0, size_t(count) * size_t(m_nUnitSize));
    }
    return pAt;
}

bool CZX_BasicArray::InsertAt(int32_t startIndex, const CZX_BasicArray* pOther)
{
    if (!pOther || pOther->m_nUnitSize != m_nUnitSize)
        return false;
    if (pOther->m_nSize == 0)
        return true;
    // Inserting an array into itself works from a copy, because InsertSpaceAt moves the very units
    // being inserted. A copy of different size means the copy ran short of memory.
    if (pOther == this) {
        CZX_BasicArray copy(*this, m_pAllocator);
        return copy.m_nSize == m_nSize && InsertAt(startIndex, &copy);
    }
    uint8_t* pAt = InsertSpaceAt(startIndex, pOther->m_nSize);
    if (!pAt)
        return false;
    memcpy(pAt, pOther->m_pData, size_t(pOther->m_nSize) * size_t(m_nUnitSize));
    return true;
}

bool CZX_BasicArray::RemoveAt(int32_t index, int32_t count)
{
    // The end is checked in 64 bits so index + count cannot wrap.
    if (index < 0 || count < 1 || int64_t(index) + count > m_nSize)
        return false;
    int32_t moved = m_nSize - index - count;
    if (moved > 0) {
        uint8_t* pAt = m_pData + size_t(index) * size_t(m_nUnitSize);
        memmove(pAt, pAt + size_t(count) * size_t(m_nUnitSize), size_t(moved) * size_t(m_nUnitSize));
    }
    // Capacity stays the same, and the freed tail units are cleared only when SetSize or grow
    // brings them back into use.
    m_nSize -= count;
    return true;
}

uint8_t* CZX_BasicArray::GetDataPtr(int32_t index) const
{
    if (index < 0 || index >= m_nSize || !m_pData)
        return nullptr;
    return m_pData + size_t(index) * size_t(m_nUnitSize);
}
