/*
 * A fixed-capacity in-memory stream. The constructor allocates requested size plus reserve once,
 * and only when that fits within the limit. Writes insert at an offset and shift later bytes up.
 * Writes that do not fit are counted in the data size but not stored. Without a buffer, the stream
 * only counts bytes written and reads nothing.
 */
#include "zx_limitcachestream.h"

#include <algorithm>
#include <cstring>

CZX_LimitCacheStream::CZX_LimitCacheStream(uint64_t requestedSize, uint64_t limit,
                                           uint64_t reserve)
{
    // The form requested > limit - reserve avoids overflow. With limit 100 and reserve 10, a
    // request of 90 gives capacity 100 and a request of 91 is refused.
    if (requestedSize == 0 || reserve > limit || requestedSize > limit - reserve)
        return;
    const uint64_t capacity = requestedSize + reserve;
    if (capacity > SIZE_MAX)
        return;
    m_pBuffer = static_cast<uint8_t*>(ZXMEM_DefaultAlloc2(size_t(capacity), 1, 0));
    if (m_pBuffer)
        m_nCapacity = capacity;
}

CZX_LimitCacheStream::~CZX_LimitCacheStream()
{
    if (m_pBuffer)
        ZXMEM_DefaultFree(m_pBuffer, 0);
}

void CZX_LimitCacheStream::Release()
{
    // The stream destroys itself, so it must have been created with new.
    delete this;
}

bool CZX_LimitCacheStream::IsEOF()
{
    return !m_pBuffer || m_nPosition >= m_nDataSize;
}

int64_t CZX_LimitCacheStream::GetPosition()
{
    // Without a buffer the position reports the count of bytes written.
    return int64_t(m_pBuffer ? m_nPosition : m_nDataSize);
}

// Once bytes went uncounted in the buffer its content is no longer the
// stream's: nothing is read from it then.
size_t CZX_LimitCacheStream::ReadBlock(void* pBuffer, size_t size)
{
    if (!Holds() || !pBuffer || m_nPosition >= m_nDataSize)
        return 0;
    const size_t count = size_t(std::min<uint64_t>(size, m_nDataSize - m_nPosition));
    memcpy(pBuffer, m_pBuffer + m_nPosition, count);
    m_nPosition += count;
    return count;
}

int64_t CZX_LimitCacheStream::SetPosition(int64_t position)
{
    if (!m_pBuffer)
        return int64_t(m_nDataSize);
    // A position past the data makes the next sequential ReadBlock return 0.
    m_nPosition = uint64_t(position);
    return position;
}

bool CZX_LimitCacheStream::ReadBlock(void* pBuffer, int64_t offset, size_t size)
{
    // Reads are all-or-nothing. A zero-size read exactly at the end of the data succeeds.
    if (!Holds() || !pBuffer || offset < 0 || uint64_t(offset) > m_nDataSize
        || size > m_nDataSize - uint64_t(offset))
        return false;
    if (size > 0)
        memcpy(pBuffer, m_pBuffer + offset, size);
    return true;
}

bool CZX_LimitCacheStream::Fits(size_t size) const
{
    return Holds() && size <= m_nCapacity - m_nDataSize;
}

bool CZX_LimitCacheStream::WriteBlock(const void* pData, int64_t offset, size_t size)
{
    if (size > UINT64_MAX - m_nDataSize)
        return false;
    // Without a buffer the offset is ignored and only the size is counted.
    if (!m_pBuffer) {
        m_nDataSize += size;
        return true;
    }
    if (offset < 0 || uint64_t(offset) > m_nDataSize)
        return false;
    return Insert(pData, uint64_t(offset), size);
}

bool CZX_LimitCacheStream::WriteBlock(const void* pData, size_t size)
{
    if (size > UINT64_MAX - m_nDataSize)
        return false;
    // An append is an insert at the end.
    return Insert(pData, m_nDataSize, size);
}

bool CZX_LimitCacheStream::Insert(const void* pData, uint64_t offset, size_t size)
{
    if (size == 0)
        return true;
    if (Fits(size)) {
        if (!pData)
            return false;
        uint8_t* pAt = m_pBuffer + offset;
        // Moves the tail up by size to open a gap; for an append the tail is empty.
        memmove(pAt + size, pAt, size_t(m_nDataSize - offset));
        memcpy(pAt, pData, size);
    }
    // When the bytes do not fit, they are counted but dropped. A null pData that would fit returns
    // false and counts nothing.
    m_nDataSize += size;
    return true;
}
