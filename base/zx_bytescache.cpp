/*
 * Keeps one contiguous run of a file's bytes, m_nLength bytes from file offset m_nStart, at the
 * front of a buffer of m_nCapacity bytes. LoadFile fills the run from a file. AddBlock slides the
 * run as neighbouring blocks arrive and hands any other block to Replace. ReadRange copies out the
 * part of a requested range that the run covers. ZX_CreateContinuousBytesCache allocates the
 * buffer, and the cache frees it in its destructor.
 */
#include "zx_bytescache.h"

#include <algorithm>
#include <cstring>

CZX_ContinuousBytesCache::CZX_ContinuousBytesCache(uint8_t* pBuffer, uint64_t capacity)
    : m_pBuffer(pBuffer), m_nCapacity(pBuffer ? capacity : 0)
{
    Clear();
}

CZX_ContinuousBytesCache::~CZX_ContinuousBytesCache()
{
    if (m_pBuffer)
        ZXMEM_DefaultFree(m_pBuffer, 0);
}

void CZX_ContinuousBytesCache::Clear()
{
    m_nStart = 0;
    m_nLength = 0;
    if (m_pBuffer)
        memset(m_pBuffer, 0, size_t(m_nCapacity));
}

void CZX_ContinuousBytesCache::LoadFile(IZX_FileRead* pFile, int64_t offset, size_t size)
{
    if (!pFile)
        return;
    Clear();
    // Only the first capacity bytes are read: with capacity 4096 and size 10000, bytes offset to
    // offset+4095 are cached. A failed read leaves the length at 0, with the start still moved to
    // offset.
    const uint64_t count = std::min<uint64_t>(m_nCapacity, size);
    m_nStart = offset;
    if (count > 0 && pFile->ReadBlock(m_pBuffer, offset, size_t(count)))
        m_nLength = count;
}

ZX_ByteRange CZX_ContinuousBytesCache::ReadRange(uint8_t* pDestination, const ZX_ByteRange* pRange)
{
    if (!pRange)
        return {0, 0};
    const int64_t end = m_nStart + int64_t(m_nLength);
    const int64_t from = std::max(pRange->offset, m_nStart);
    // A range that is empty, negative or would overflow int64 sets to equal to from, so nothing is
    // copied. Example: a run over 100..150 and a range at offset 120 of length 100 give from 120
    // and to 150, so 30 bytes go to pDestination+0 from buffer+20.
    const int64_t to = pRange->length > 0 && pRange->offset <= INT64_MAX - pRange->length
        ? std::min(pRange->offset + pRange->length, end)
        : from;
    if (!pDestination || to <= from)
        return {pRange->offset, 0};
    memcpy(pDestination + (from - pRange->offset), m_pBuffer + (from - m_nStart),
           size_t(to - from));
    return {from, to - from};
}

void CZX_ContinuousBytesCache::AddBlock(const uint8_t* pData, int64_t offset, size_t size)
{
    if (!pData || size == 0 || !m_pBuffer)
        return;
    const bool endsAtStart = m_nStart > offset && uint64_t(m_nStart - offset) == size;
    const bool startsAtEnd = offset == m_nStart + int64_t(m_nLength);
    // A block of capacity bytes or more always goes through Replace. An empty run counts a block
    // at its start as touching its end.
    if (!(endsAtStart || startsAtEnd) || size >= m_nCapacity) {
        Replace(pData, offset, size);
        return;
    }
    if (endsAtStart) {
        const uint64_t keep = std::min<uint64_t>(m_nLength, m_nCapacity - size);
        memmove(m_pBuffer + size, m_pBuffer, size_t(keep));
        memcpy(m_pBuffer, pData, size);
        m_nStart = offset;
        m_nLength = size + keep;
    } else if (m_nCapacity - m_nLength >= size) {
        memcpy(m_pBuffer + m_nLength, pData, size);
        m_nLength += size;
    } else {
        // Capacity 100, length 80, block of 30: the 10 oldest bytes are dropped, the other 70
        // shift to the front, the block is written at 70..100 and the start moves up by 10. Since
        // size is below capacity here, drop stays below the length.
        const uint64_t drop = size - (m_nCapacity - m_nLength);
        memmove(m_pBuffer, m_pBuffer + drop, size_t(m_nLength - drop));
        memset(m_pBuffer + (m_nLength - drop), 0, size_t(m_nCapacity - (m_nLength - drop)));
        memcpy(m_pBuffer + (m_nCapacity - size), pData, size);
        m_nStart += int64_t(drop);
        m_nLength = m_nCapacity;
    }
}

// The block's last bytes, as many as fit, become the run.
void CZX_ContinuousBytesCache::Replace(const uint8_t* pData, int64_t offset, size_t size)
{
    // Capacity 100 and 250 bytes at offset 1000: block bytes 150..249 are kept, and the start
    // becomes 1150.
    memset(m_pBuffer, 0, size_t(m_nCapacity));
    const uint64_t keep = std::min<uint64_t>(size, m_nCapacity);
    memcpy(m_pBuffer, pData + (size - keep), size_t(keep));
    m_nLength = keep;
    m_nStart = offset + int64_t(size - keep);
}

IZX_BytesCache* ZX_CreateContinuousBytesCache(uint64_t capacity)
{
    if (capacity > SIZE_MAX)
        return nullptr;
    auto* pBuffer = static_cast<uint8_t*>(ZXMEM_DefaultAlloc2(size_t(capacity), 1, 0));
    if (!pBuffer)
        return nullptr;
    IZX_BytesCache* pCache = new CZX_ContinuousBytesCache(pBuffer, capacity);
    if (!pCache)
        ZXMEM_DefaultFree(pBuffer, 0);
    return pCache;
}
