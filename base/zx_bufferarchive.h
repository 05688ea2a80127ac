// Output gathered in a fixed-size buffer and handed on a full buffer at a
// time; numbers are appended as decimal text.
#ifndef ZX_BUFFERARCHIVE_H
#define ZX_BUFFERARCHIVE_H

#include "zx_bytestring.h"
#include "zx_memory.h"
#include "zx_stream.h"

#include <cstddef>
#include <cstdint>

class IZX_BufferArchive {
public:
    // The buffer (from the allocator; null: the default manager) is made at
    // the first append.
    IZX_BufferArchive(int bufferSize, IZX_Allocator* pAllocator);
    virtual ~IZX_BufferArchive();
    IZX_BufferArchive(const IZX_BufferArchive&) = delete;
    IZX_BufferArchive& operator=(const IZX_BufferArchive&) = delete;

    // Drops the bytes not yet handed on and frees the buffer.
    virtual void Clear();
    // Takes a full buffer, or the rest at a flush.
    virtual bool DoWork(const void* pData, size_t size) = 0;

    // Hands on what the buffer holds.
    bool Flush();
    // size, or -1 when the buffer cannot be had or a hand-over failed (the
    // buffer then keeps the bytes that were not taken).
    int32_t AppendBlock(const void* pData, size_t size);
    int32_t AppendByte(uint8_t byte);
    // The value as unsigned decimal text.
    int32_t AppendDWord(uint32_t value);
    int32_t AppendInt64(int64_t value);
    int32_t AppendString(const CZX_ByteStringC& text);

    int32_t GetLength() const { return m_Length; }

protected:
    void ClearBuffer();

    IZX_Allocator* m_pAllocator;
    int32_t m_BufSize;
    uint8_t* m_pBuffer = nullptr;
    int32_t m_Length = 0;
};

// Hands the bytes to a write stream.
class CZX_FileBufferArchive : public IZX_BufferArchive, public CZX_Object {
public:
    CZX_FileBufferArchive(int bufferSize, IZX_Allocator* pAllocator);
    ~CZX_FileBufferArchive() override;

    // With bTakeOver the archive releases the stream when done with it.
    bool AttachFile(IZX_StreamWrite* pFile, bool bTakeOver);
    // Creates or empties the file.
    bool AttachFile(const wchar_t* path);
    bool AttachFile(const char* path);

    bool DoWork(const void* pData, size_t size) override;
    // Hands on the buffer and flushes the stream.
    bool Flush();
    void Clear() override;

private:
    void ReleaseFile();
    template <class Char>
    bool AttachPath(const Char* path);

    IZX_StreamWrite* m_pFile = nullptr;
    bool m_bTakeOver = false;
};

#endif
