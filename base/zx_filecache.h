// A cache of fixed-size chunks of a file in memory lent by the caller, with
// least-recently-used replacement.
#ifndef ZX_FILECACHE_H
#define ZX_FILECACHE_H

#include "zx_memory.h"
#include "zx_stream.h"

#include <cstddef>
#include <cstdint>

// One chunk: its memory stays with the record for the record's life.
struct ZX_FileCacheChunk {
    uint8_t* pMemory;
    int64_t offset;  // a multiple of the chunk size
    uint32_t stamp;  // the clock at the chunk's latest use
};

// The records that hold chunks come first, sorted by offset.
class CZX_FileCache {
public:
    // The allocator (null: the default manager) makes the chunk records.
    explicit CZX_FileCache(IZX_Allocator* pAllocator = nullptr);
    ~CZX_FileCache();
    CZX_FileCache(const CZX_FileCache&) = delete;
    CZX_FileCache& operator=(const CZX_FileCache&) = delete;

    // pBuffer holds chunkSize x chunkCount bytes and stays the caller's; a
    // null buffer gives no cache (reads go to the file).
    bool InitChunk(int32_t chunkSize, int32_t chunkCount, uint8_t* pBuffer);
    // Frees the chunk records: no cache from then on.
    void Empty();
    // Forgets every chunk; the clock goes on.
    void Clear();
    // Forgets every chunk and restarts the clock.
    void Reset();

    // The bytes at offset, through the chunks; false when a chunk cannot be
    // read. The range must lie inside the file.
    bool ReadBlock(IZX_FileRead* pFile, void* pBuffer, int64_t offset, size_t size);
    // The record holding the chunk at offset, or null; index is its index or
    // the one where it belongs.
    ZX_FileCacheChunk* SearchChunk(int& index, int64_t offset);
    // Reads the chunk at chunkOffset into a free or the least recently used
    // record and puts that at index (the place from SearchChunk), which then
    // tells where it went; null when the chunk cannot be read.
    ZX_FileCacheChunk* CacheChunk(int& index, int64_t chunkOffset, IZX_FileRead* pFile);
    // The record used least recently (the first of equals).
    int FindMiniRefChunk() const;
    // Loads count chunks from the one holding offset on, stopping at the end
    // of the file.
    bool PreCache(IZX_FileRead* pFile, int64_t offset, int count);

    int32_t GetChunkSize() const { return m_ChunkSize; }
    int32_t GetChunkCount() const { return m_ChunkCount; }
    int32_t GetUsedCount() const { return m_UsedCount; }
    const ZX_FileCacheChunk* GetChunk(int index) const { return m_pChunks + index; }

private:
    bool HasCache() const { return m_pChunks && m_ChunkCount > 0; }
    bool Lookup(int64_t chunkOffset, int& index) const;
    // Lookup for the chunk that follows index's, which mostly sits right after it.
    bool LookupAfter(int64_t chunkOffset, int& index) const;
    // Takes back a record whose memory no longer holds its chunk.
    void DropChunk(int index);
    void Touch(int index);

    IZX_Allocator* m_pAllocator;
    int32_t m_ChunkSize = 0;
    int32_t m_ChunkCount = 0;
    int32_t m_UsedCount = 0;
    int32_t m_LastUsed = 0;
    uint32_t m_Clock = 0;
    ZX_FileCacheChunk* m_pChunks = nullptr;
};

#endif
