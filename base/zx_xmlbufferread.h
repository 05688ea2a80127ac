// A source that hands out its bytes block by block, so that the XML parser
// reads memory buffers, files and caller-made sources alike without copying.
#ifndef ZX_XMLBUFFERREAD_H
#define ZX_XMLBUFFERREAD_H

#include "zx_stream.h"

class IZX_BufferRead : public IZX_StreamRead {
public:
    // Makes the next block current (with bRestart the first one again);
    // false when there is none.
    virtual bool ReadNextBlock(bool bRestart = false) = 0;
    virtual const uint8_t* GetBlockBuffer() = 0;
    virtual size_t GetBlockSize() = 0;
    // Position of the block's first byte in the whole source.
    virtual int64_t GetBlockOffset() = 0;
};

#endif
