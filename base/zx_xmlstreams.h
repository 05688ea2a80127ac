// The base library's stream interfaces: sequential and positional reading
// and writing. Sizes and positions are 64-bit, byte counts size_t.
#ifndef ZX_XMLSTREAMS_H
#define ZX_XMLSTREAMS_H

#include <cstddef>
#include <cstdint>

class IZX_StreamRead {
public:
    // Gives up the caller's hold on the stream.
    virtual void Release() = 0;
    virtual bool IsEOF() = 0;
    virtual int64_t GetPosition() = 0;
    // Reads at the current position; the number of bytes read, 0 on failure.
    virtual size_t ReadBlock(void* pBuffer, size_t size) = 0;
    // The new position, or -1 when the stream cannot seek.
    virtual int64_t SetPosition(int64_t /*position*/) { return -1; }
    virtual ~IZX_StreamRead() {}
};

class IZX_FileRead : public IZX_StreamRead {
public:
    using IZX_StreamRead::ReadBlock;

    virtual int64_t GetSize() = 0;
    virtual bool SetWindow(int64_t /*offset*/, int64_t /*size*/) { return false; }
    virtual void ClearWindow() {}
    // Reads exactly size bytes at offset.
    virtual bool ReadBlock(void* pBuffer, int64_t offset, size_t size) = 0;
};

class IZX_StreamWrite {
public:
    virtual void Release() = 0;
    virtual bool WriteBlock(const void* pData, size_t size) = 0;
    virtual bool Flush() = 0;
    virtual ~IZX_StreamWrite() {}
};

class IZX_FileWrite : public IZX_StreamWrite {
public:
    using IZX_StreamWrite::WriteBlock;

    virtual int64_t GetSize() = 0;
    virtual bool WriteBlock(const void* pData, int64_t offset, size_t size) = 0;
};

#endif
