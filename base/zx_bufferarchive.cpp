/*
 * Collects appended bytes in a fixed-size block that is allocated on first use, and hands each
 * full block to DoWork. Flush hands over the partial block. Numbers are appended as decimal text.
 * The file variant's DoWork writes to an attached stream that it may own, and its Flush and Clear
 * also handle that stream.
 */
#include "zx_bufferarchive.h"

#include "zx_allocator_p.h"
#include "zx_filestream.h"
#include "zx_system.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

IZX_BufferArchive::IZX_BufferArchive(int bufferSize, IZX_Allocator* pAllocator)
    : m_pAllocator(pAllocator), m_BufSize(bufferSize)
{
}

IZX_BufferArchive::~IZX_BufferArchive()
{
    ClearBuffer();
}

void IZX_BufferArchive::ClearBuffer()
{
    m_Length = 0;
    // Pending bytes are dropped here without being handed to DoWork.
    if (!m_pBuffer)
        return;
    zx_allocator::Free(m_pAllocator, m_pBuffer);
    m_pBuffer = nullptr;
}

void IZX_BufferArchive::Clear()
{
    ClearBuffer();
}

bool IZX_BufferArchive::Flush()
{
    // The pending count is reset even when DoWork fails, so those bytes are not offered again.
    const bool ok = DoWork(m_pBuffer, size_t(m_Length));
    m_Length = 0;
    return ok;
}

int32_t IZX_BufferArchive::AppendBlock(const void* pData, size_t size)
{
    // Empty input returns 0. -1 means failure, and otherwise the return is the number of bytes
    // taken.
    if (!pData || size == 0)
        return 0;
    if (m_BufSize < 1 || size > size_t(INT32_MAX))
        return -1;
    if (!m_pBuffer) {
        void* pBuffer = zx_allocator::Allocate(m_pAllocator, size_t(m_BufSize), 1);
        if (!pBuffer)
            return -1;
        m_pBuffer = static_cast<uint8_t*>(pBuffer);
    }
    auto* bytes = static_cast<const uint8_t*>(pData);
    size_t done = 0;
    while (done < size) {
        // A buffer left full by a failed hand-over is offered again first.
        if (m_Length == m_BufSize) {
            if (!DoWork(m_pBuffer, size_t(m_BufSize)))
                return -1;
            m_Length = 0;
        }
        // For example, with m_BufSize 4 and 3 bytes pending, appending 6 bytes copies 1, hands
        // over 4, copies 4, hands over 4 and copies 1, leaving 1 byte pending.
        const size_t count = std::min(size_t(m_BufSize - m_Length), size - done);
        memcpy(m_pBuffer + m_Length, bytes + done, count);
        m_Length += int32_t(count);
        done += count;
        if (m_Length == m_BufSize) {
            if (!DoWork(m_pBuffer, size_t(m_BufSize)))
                return -1;
            m_Length = 0;
        }
    }
    return int32_t(size);
}

int32_t IZX_BufferArchive::AppendByte(uint8_t byte)
{
    return AppendBlock(&byte, 1);
}

int32_t IZX_BufferArchive::AppendDWord(uint32_t value)
{
    // Unsigned text: 4294967295 is written as such, not as -1.
    char text[21];
    ZXSYS_i64toa(int64_t(value), text, 10);
    return AppendBlock(text, strlen(text));
}

int32_t IZX_BufferArchive::AppendInt64(int64_t value)
{
    char text[21];
    ZXSYS_i64toa(value, text, 10);
    return AppendBlock(text, strlen(text));
}

int32_t IZX_BufferArchive::AppendString(const CZX_ByteStringC& text)
{
    return AppendBlock(text.GetPtr(), size_t(text.GetLength()));
}

CZX_FileBufferArchive::CZX_FileBufferArchive(int bufferSize, IZX_Allocator* pAllocator)
    : IZX_BufferArchive(bufferSize, pAllocator)
{
}

CZX_FileBufferArchive::~CZX_FileBufferArchive()
{
    ReleaseFile();
}

void CZX_FileBufferArchive::ReleaseFile()
{
    // The stream is released only when it is owned, and the fields are reset either way.
    if (m_pFile && m_bTakeOver)
        m_pFile->Release();
    m_pFile = nullptr;
    m_bTakeOver = false;
}

// Attaching the stream held already only changes who releases it.
bool CZX_FileBufferArchive::AttachFile(IZX_StreamWrite* pFile, bool bTakeOver)
{
    // A null stream is refused and the current one stays attached.
    if (!pFile)
        return false;
    if (pFile != m_pFile)
        ReleaseFile();
    m_pFile = pFile;
    m_bTakeOver = bTakeOver;
    return true;
}

template <class Char>
bool CZX_FileBufferArchive::AttachPath(const Char* path)
{
    if (!path)
        return false;
    // The current stream is given up before creating the file, so a failed creation leaves no
    // stream attached.
    ReleaseFile();
    m_pFile = ZX_CreateFileWrite(path, nullptr);
    m_bTakeOver = m_pFile != nullptr;
    return m_pFile != nullptr;
}

bool CZX_FileBufferArchive::AttachFile(const wchar_t* path)
{
    return AttachPath(path);
}

bool CZX_FileBufferArchive::AttachFile(const char* path)
{
    return AttachPath(path);
}

bool CZX_FileBufferArchive::DoWork(const void* pData, size_t size)
{
    // With no stream, every hand-over fails, so AppendBlock returns -1 once the block fills.
    if (!m_pFile)
        return false;
    if (!pData || size == 0)
        return true;
    return m_pFile->WriteBlock(pData, size);
}

bool CZX_FileBufferArchive::Flush()
{
    const bool ok = IZX_BufferArchive::Flush();
    // The stream's own Flush runs only after the buffered bytes were written.
    return ok && (!m_pFile || m_pFile->Flush());
}

void CZX_FileBufferArchive::Clear()
{
    // The stream is released before the buffer is dropped, so pending bytes are never written.
    ReleaseFile();
    ClearBuffer();
}
