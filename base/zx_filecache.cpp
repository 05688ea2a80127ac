/*
 * Serves reads of a file through fixed-size chunks held in a buffer lent by the caller. Records 0
 * to m_UsedCount - 1 hold chunks sorted by offset, and the rest are free; the memory pointers set
 * by InitChunk only move between records. A read finds each chunk by Lookup and loads a missing
 * one through CacheChunk, into a free record or over the least recently stamped one. Each use
 * stamps the record from a clock that grows by one.
 */
#include "zx_filecache.h"

#include "zx_allocator_p.h"

#include <algorithm>
#include <cstring>

CZX_FileCache::CZX_FileCache(IZX_Allocator* pAllocator) : m_pAllocator(pAllocator) {}

CZX_FileCache::~CZX_FileCache()
{
    Empty();
}

bool CZX_FileCache::InitChunk(int32_t chunkSize, int32_t chunkCount, uint8_t* pBuffer)
{
    Empty();
    // Size and count are kept even without a buffer, but then no records exist, so every read goes
    // straight to the file.
    m_UsedCount = m_LastUsed = 0;
    m_ChunkSize = chunkSize;
    m_ChunkCount = chunkCount;
    if (!pBuffer)
        return true;
    if (chunkSize < 1 || chunkCount < 1)
        return false;
    void* pRecords =
        zx_allocator::Allocate(m_pAllocator, size_t(chunkCount), sizeof(ZX_FileCacheChunk));
    if (!pRecords)
        return false;
    m_pChunks = static_cast<ZX_FileCacheChunk*>(pRecords);
    for (int32_t i = 0; i < chunkCount; ++i)
        m_pChunks[i] = {pBuffer + size_t(i) * size_t(chunkSize), 0, 0};
    return true;
}

void CZX_FileCache::Empty()
{
    if (!m_pChunks)
        return;
    zx_allocator::Free(m_pAllocator, m_pChunks);
    m_pChunks = nullptr;
}

void CZX_FileCache::Clear()
{
    for (int32_t i = 0; m_pChunks && i < m_UsedCount; ++i) {
        m_pChunks[i].offset = 0;
        m_pChunks[i].stamp = 0;
    }
    m_LastUsed = 0;
    m_UsedCount = 0;
}

void CZX_FileCache::Reset()
{
    Clear();
    m_Clock = 0;
}

// The last record used first, then a binary search on the side where the
// chunk must be.
bool CZX_FileCache::Lookup(int64_t chunkOffset, int& index) const
{
    index = 0;
    if (m_UsedCount < 1)
        return false;
    const int last = std::min(m_LastUsed, m_UsedCount - 1);
    if (m_pChunks[last].offset == chunkOffset) {
        index = last;
        return true;
    }
    // With offsets 0, 4096, 8192 and 12288, the last used record at index 1, and 12288 sought,
    // 4096 is smaller, so the search runs over indexes 2 to 3 and finds index 3. On a miss, low is
    // the insertion point that keeps the order.
    int low = m_pChunks[last].offset > chunkOffset ? 0 : last + 1;
    int high = m_pChunks[last].offset > chunkOffset ? last - 1 : m_UsedCount - 1;
    while (low <= high) {
        const int probe = (low + high) / 2;
        if (m_pChunks[probe].offset == chunkOffset) {
            index = probe;
            return true;
        }
        if (m_pChunks[probe].offset < chunkOffset)
            low = probe + 1;
        else
            high = probe - 1;
    }
    index = low;
    return false;
}

ZX_FileCacheChunk* CZX_FileCache::SearchChunk(int& index, int64_t offset)
{
    return Lookup(offset, index) ? m_pChunks + index : nullptr;
}

int CZX_FileCache::FindMiniRefChunk() const
{
    int oldest = 0;
    // CacheChunk calls this only when no record is free; the strict comparison keeps the first of
    // equal stamps.
    for (int i = 1; m_pChunks && i < m_ChunkCount; ++i) {
        if (m_pChunks[i].stamp < m_pChunks[oldest].stamp)
            oldest = i;
    }
    return oldest;
}

void CZX_FileCache::DropChunk(int index)
{
    uint8_t* pMemory = m_pChunks[index].pMemory;
    // With 4 records used, dropping index 1 moves records 2 and 3 down to 1 and 2, and the dropped
    // memory goes to the freed record 3, so no piece of the buffer is lost; shifted indexes also
    // void m_LastUsed.
    memmove(m_pChunks + index, m_pChunks + index + 1,
            size_t(m_UsedCount - index - 1) * sizeof(ZX_FileCacheChunk));
    --m_UsedCount;
    m_pChunks[m_UsedCount] = {pMemory, 0, 0};
    m_LastUsed = 0;
}

// A chunk whose read failed is not kept: its memory would hand out bytes of
// another chunk as this one's.
ZX_FileCacheChunk* CZX_FileCache::CacheChunk(int& index, int64_t chunkOffset, IZX_FileRead* pFile)
{
    if (!HasCache() || !pFile)
        return nullptr;
    const bool fresh = m_UsedCount < m_ChunkCount;
    const int chosen = fresh ? m_UsedCount : FindMiniRefChunk();
    const int64_t left = pFile->GetSize() - chunkOffset;
    // The last chunk may be short: with a 10000-byte file and 4096-byte chunks, the chunk at 8192
    // reads 1808 bytes, and a chunk at or past the end loads nothing.
    const size_t count = size_t(std::min<int64_t>(left, m_ChunkSize));
    if (left <= 0 || !pFile->ReadBlock(m_pChunks[chosen].pMemory, chunkOffset, count)) {
        if (!fresh)
            DropChunk(chosen);
        return nullptr;
    }
    if (fresh)
        ++m_UsedCount;
    const ZX_FileCacheChunk record = m_pChunks[chosen];
    int place = index;
    // index was found with the chosen record still in place, so the record moves to keep the
    // order. With offsets 0, 4096 and 8192, evicting index 0 for 12288 at insertion point 3 shifts
    // the other two records down and puts the new chunk at index 2. A place equal to chosen, or
    // one past it, already lies between the right neighbours.
    if (place < chosen) {
        memmove(m_pChunks + place + 1, m_pChunks + place,
                size_t(chosen - place) * sizeof(ZX_FileCacheChunk));
    } else if (place > chosen + 1) {
        memmove(m_pChunks + chosen, m_pChunks + chosen + 1,
                size_t(place - chosen - 1) * sizeof(ZX_FileCacheChunk));
        --place;
    } else {
        place = chosen;
    }
    m_pChunks[place] = {record.pMemory, chunkOffset, record.stamp};
    index = place;
    return m_pChunks + place;
}

bool CZX_FileCache::LookupAfter(int64_t chunkOffset, int& index) const
{
    if (index + 1 < m_UsedCount && m_pChunks[index + 1].offset == chunkOffset) {
        ++index;
        return true;
    }
    return Lookup(chunkOffset, index);
}

void CZX_FileCache::Touch(int index)
{
    m_pChunks[index].stamp = ++m_Clock;
}

bool CZX_FileCache::ReadBlock(IZX_FileRead* pFile, void* pBuffer, int64_t offset, size_t size)
{
    if (!pFile || !pBuffer || offset < 0 || size == 0)
        return false;
    if (!HasCache())
        return pFile->ReadBlock(pBuffer, offset, size);
    auto* out = static_cast<uint8_t*>(pBuffer);
    // Offset 5000 with 4096-byte chunks starts in the chunk at 4096, 904 bytes in, and takes at
    // most 3192 bytes from it; each later chunk is read from its start.
    int64_t chunk = offset - offset % m_ChunkSize;
    int index = 0;
    bool found = Lookup(chunk, index);
    for (;;) {
        if (!found && !CacheChunk(index, chunk, pFile))
            return false;
        const size_t inChunk = size_t(offset - chunk);
        const size_t count = std::min(size, size_t(m_ChunkSize) - inChunk);
        memcpy(out, m_pChunks[index].pMemory + inChunk, count);
        Touch(index);
        m_LastUsed = index;
        size -= count;
        if (size == 0)
            return true;
        out += count;
        offset += int64_t(count);
        chunk += m_ChunkSize;
        found = LookupAfter(chunk, index);
    }
}

bool CZX_FileCache::PreCache(IZX_FileRead* pFile, int64_t offset, int count)
{
    if (!HasCache() || !pFile || offset < 0 || count < 1)
        return false;
    const int64_t fileSize = pFile->GetSize();
    if (offset >= fileSize)
        return false;
    int64_t chunk = offset - offset % m_ChunkSize;
    int index = 0;
    bool found = Lookup(chunk, index);
    for (;;) {
        if (!found && !CacheChunk(index, chunk, pFile))
            return false;
        Touch(index);
        if (count < 2)
            return true;
        // With 4096-byte chunks, a 10000-byte file, offset 0 and count 5, this loads the chunks at
        // 0, 4096 and 8192, then stops at 12288 and returns true.
        chunk += m_ChunkSize;
        if (chunk >= fileSize)
            return true;
        found = LookupAfter(chunk, index);
        --count;
    }
}
