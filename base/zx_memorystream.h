// Reference-counted, thread-safe streams in memory: one growing block, or a
// list of blocks of one size.
#ifndef ZX_MEMORYSTREAM_H
#define ZX_MEMORYSTREAM_H

#include "zx_memory.h"
#include "zx_stream.h"

#include <cstddef>

class IZX_MemoryStream : public IZX_FileStream {
public:
    // All bytes in one block.
    virtual bool IsConsecutive() = 0;
    // Readies a first block of a consecutive stream and sets the growth step
    // (at least 4096 bytes).
    virtual void ReserveSize(size_t initialSize, size_t growSize) = 0;
    // The first block, or null.
    virtual uint8_t* GetBuffer() = 0;
    // Consecutive streams only: the stream now holds the buffer; the blocks
    // it had are left to the caller.
    virtual void AttachBuffer(uint8_t* pBuffer, size_t size, bool bTakeOver) = 0;
    // Consecutive streams only: the stream lets go of its block (taken by
    // the caller through GetBuffer) and becomes an empty block stream.
    virtual void DetachBuffer() = 0;
};

// A stream over the caller's buffer, which it frees only when taking it over
// (through the allocator; null: the default manager).
IZX_MemoryStream* ZX_CreateMemoryStream(uint8_t* pBuffer, size_t size, bool bTakeOver,
                                        IZX_Allocator* pAllocator);
// An empty stream.
IZX_MemoryStream* ZX_CreateMemoryStream(bool bConsecutive, IZX_Allocator* pAllocator);

#endif
