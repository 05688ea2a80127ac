// A thread-safe, reference-counted read stream that serves positional reads
// of a file through a chunk cache.
#ifndef ZX_CACHEDFILEREAD_H
#define ZX_CACHEDFILEREAD_H

#include "zx_memory.h"
#include "zx_stream.h"
#include "zx_streamlock_p.h"

#include <cstddef>
#include <cstdint>

class CZX_CachedFileRead : public IZX_FileStream, public CZX_Object {
public:
    CZX_CachedFileRead();
    // Callers give their hold back with Release.
    ~CZX_CachedFileRead() override;
    CZX_CachedFileRead(const CZX_CachedFileRead&) = delete;
    CZX_CachedFileRead& operator=(const CZX_CachedFileRead&) = delete;

    // Once only. Chunks below 4096 bytes, or no buffer, turn the cache off.
    // The buffer stays the caller's. With an allocator the object itself
    // must come from it: the last Release frees it there.
    bool Init(int chunkSize, int chunkCount, uint8_t* pBuffer, IZX_Allocator* pAllocator);
    // Empties the cache; with bTakeOver the stream releases the file.
    bool AttachFile(IZX_FileRead* pFile, bool bTakeOver);
    bool PreCache(int64_t offset, int count);

    void Release() override;
    bool IsEOF() override;
    int64_t GetPosition() override;
    size_t ReadBlock(void* pBuffer, size_t size) override;
    int64_t GetSize() override;
    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override;
    IZX_FileStream* Retain() override;
    // Read only.
    using IZX_FileStream::WriteBlock;
    bool WriteBlock(const void*, int64_t, size_t) override { return false; }
    bool Flush() override { return false; }

private:
    struct State;

    IZX_FileRead* File() const;

    zx_streams::RecursiveMutex m_Mutex;
    State* m_pState = nullptr;
    int32_t m_nRefCount = 1;
};

#endif
