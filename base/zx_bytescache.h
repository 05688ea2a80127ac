// A cache of one contiguous run of a file's bytes that slides as blocks
// next to it are added.
#ifndef ZX_BYTESCACHE_H
#define ZX_BYTESCACHE_H

#include "zx_memory.h"
#include "zx_stream.h"

#include <cstddef>
#include <cstdint>

struct ZX_ByteRange {
    int64_t offset;
    int64_t length;
};

class IZX_BytesCache {
public:
    // Caches the first bytes (as many as fit) of size bytes at offset;
    // nothing when they cannot be read.
    virtual void LoadFile(IZX_FileRead* pFile, int64_t offset, size_t size) = 0;
    // Copies the cached part of the range to pDestination, at its place in
    // the range; the part copied (length 0 when none).
    virtual ZX_ByteRange ReadRange(uint8_t* pDestination, const ZX_ByteRange* pRange) = 0;
    // Extends the run by a block that touches it (dropping its far end when
    // full), or replaces the run with the block.
    virtual void AddBlock(const uint8_t* pData, int64_t offset, size_t size) = 0;
    virtual void Clear() = 0;
    virtual ~IZX_BytesCache() {}
};

class CZX_ContinuousBytesCache : public IZX_BytesCache, public CZX_Object {
public:
    // The buffer of capacity bytes is the cache's from then on.
    CZX_ContinuousBytesCache(uint8_t* pBuffer, uint64_t capacity);
    ~CZX_ContinuousBytesCache() override;
    CZX_ContinuousBytesCache(const CZX_ContinuousBytesCache&) = delete;
    CZX_ContinuousBytesCache& operator=(const CZX_ContinuousBytesCache&) = delete;

    void LoadFile(IZX_FileRead* pFile, int64_t offset, size_t size) override;
    ZX_ByteRange ReadRange(uint8_t* pDestination, const ZX_ByteRange* pRange) override;
    void AddBlock(const uint8_t* pData, int64_t offset, size_t size) override;
    void Clear() override;

    int64_t GetStart() const { return m_nStart; }
    uint64_t GetLength() const { return m_nLength; }

private:
    void Replace(const uint8_t* pData, int64_t offset, size_t size);

    uint8_t* m_pBuffer;
    int64_t m_nStart = 0;
    uint64_t m_nLength = 0;
    uint64_t m_nCapacity;
};

// Null when the buffer cannot be had. Delete the cache when done.
IZX_BytesCache* ZX_CreateContinuousBytesCache(uint64_t capacity);

#endif
