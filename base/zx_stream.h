// The base library's stream interfaces: sequential and positional reading
// and writing. Sizes and positions are 64-bit, byte counts size_t.
#ifndef ZX_STREAM_H
#define ZX_STREAM_H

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
    // Confines later reads to a part of the stream.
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

// A readable and writable stream. The operations both bases declare are
// declared again here, so that each is one operation whichever base the
// caller holds.
class IZX_FileStream : public IZX_FileRead, public IZX_FileWrite {
public:
    using IZX_FileRead::ReadBlock;

    void Release() override = 0;
    int64_t GetSize() override = 0;
    // Takes a further hold; the stream, or null when it is not shared.
    virtual IZX_FileStream* Retain() = 0;
    bool WriteBlock(const void* pData, int64_t offset, size_t size) override = 0;
    // Appends at the end.
    bool WriteBlock(const void* pData, size_t size) override
    {
        return WriteBlock(pData, GetSize(), size);
    }
    bool Flush() override = 0;
};

#endif
