// An in-memory stream of fixed capacity that keeps counting the bytes
// written once they no longer fit, to learn how much a writer produces.
#ifndef ZX_LIMITCACHESTREAM_H
#define ZX_LIMITCACHESTREAM_H

#include "zx_memory.h"
#include "zx_stream.h"

#include <cstddef>
#include <cstdint>

class CZX_LimitCacheStream : public IZX_FileStream, public CZX_Object {
public:
    // Stores up to requestedSize + reserve bytes when that is not 0 and is
    // within limit; otherwise, or when the memory cannot be had, only counts.
    CZX_LimitCacheStream(uint64_t requestedSize, uint64_t limit, uint64_t reserve);
    ~CZX_LimitCacheStream() override;
    CZX_LimitCacheStream(const CZX_LimitCacheStream&) = delete;
    CZX_LimitCacheStream& operator=(const CZX_LimitCacheStream&) = delete;

    // Deletes the stream: it is not shared.
    void Release() override;
    bool IsEOF() override;
    int64_t GetPosition() override;
    size_t ReadBlock(void* pBuffer, size_t size) override;
    int64_t SetPosition(int64_t position) override;
    int64_t GetSize() override { return int64_t(m_nDataSize); }
    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override;
    IZX_FileStream* Retain() override { return nullptr; }
    // Inserts at offset. Writes never move the position.
    bool WriteBlock(const void* pData, int64_t offset, size_t size) override;
    bool WriteBlock(const void* pData, size_t size) override;
    bool Flush() override { return true; }

private:
    // The bytes can be read back only while every byte written was stored.
    bool Holds() const { return m_pBuffer && m_nDataSize <= m_nCapacity; }
    bool Fits(size_t size) const;
    // Counts size bytes more, inserting them at offset where the buffer has room.
    bool Insert(const void* pData, uint64_t offset, size_t size);

    uint8_t* m_pBuffer = nullptr;
    uint64_t m_nDataSize = 0;
    uint64_t m_nPosition = 0;
    uint64_t m_nCapacity = 0;
};

#endif
