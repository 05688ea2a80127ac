/*
 * Wraps a platform file object in a reference-counted stream guarded by a recursive mutex, so one
 * locked method can call another (IsEOF calls GetPosition and GetSize while already holding the
 * lock). A window set by SetWindow maps stream offsets onto a slice of the file: each method adds
 * m_nWindowStart on the way in and subtracts it on the way out. CreateFileStream opens the
 * platform file first and then hands it to a new stream, which releases it on destruction.
 * CZX_CRTFileAccess keeps only a path and opens a fresh stream through the wide
 * ZX_CreateFileStream on every request.
 */
#include "zx_filestream.h"

#include "zx_fileaccess.h"
#include "zx_streamlock_p.h"
#include "zx_xmlallocation.h"

#include <algorithm>

namespace {

using zx_streams::Locker;

// A stream over a platform file object that it owns. Positions and sizes
// are relative to the window while one is in force.
class CZX_CRTFileStream : public IZX_FileStream, public CZX_Object {
public:
    // Takes ownership of pFile; the allocator that made the stream is also the one that releases
    // the file object.
    CZX_CRTFileStream(IZX_Allocator* pAllocator, IZXCRT_FileAccess* pFile)
        : m_pAllocator(pAllocator), m_pFile(pFile)
    {
    }
    ~CZX_CRTFileStream() override { m_pFile->Release(m_pAllocator); }

    void Release() override
    {
        // Once DropReference reports the last reference gone, the stream frees itself with the
        // allocator it was created with.
        if (zx_streams::DropReference(m_Mutex, m_nRefCount))
            ZX_XML_Delete(m_pAllocator, this);
    }

    bool IsEOF() override
    {
        Locker lock(m_Mutex);
        return GetPosition() >= GetSize();
    }

    int64_t GetPosition() override
    {
        Locker lock(m_Mutex);
        return m_pFile->GetPosition() - (m_bWindow ? m_nWindowStart : 0);
    }

    size_t ReadBlock(void* pBuffer, size_t size) override
    {
        Locker lock(m_Mutex);
        if (m_bWindow) {
            // Bytes left before the window's end, in file coordinates; for a window at 100 of size
            // 50 with the file at 140, left is 10 and a 64-byte request shrinks to 10.
            const int64_t left = m_nWindowStart + m_nWindowSize - m_pFile->GetPosition();
            if (left <= 0)
                return 0;
            size = size_t(std::min<uint64_t>(size, uint64_t(left)));
        }
        return m_pFile->Read(pBuffer, size);
    }

    int64_t SetPosition(int64_t position) override
    {
        Locker lock(m_Mutex);
        // A position equal to the size is accepted as the end, where the next read returns
        // nothing.
        if (position < 0 || position > GetSize())
            return -1;
        const int64_t filePosition = position + (m_bWindow ? m_nWindowStart : 0);
        // Success only when the file lands exactly where asked; the caller gets the
        // stream-relative position back, not the file's.
        return m_pFile->SetPosition(filePosition) == filePosition ? position : -1;
    }

    int64_t GetSize() override
    {
        Locker lock(m_Mutex);
        return m_bWindow ? m_nWindowSize : m_pFile->GetSize();
    }

    bool SetWindow(int64_t offset, int64_t size) override
    {
        Locker lock(m_Mutex);
        const int64_t fileSize = m_pFile->GetSize();
        // Comparing size with fileSize - offset instead of offset + size keeps the sum from
        // overflowing; with a 1000-byte file, offset 900 and size 200 are refused because only 100
        // bytes remain.
        if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset)
            return false;
        m_bWindow = true;
        m_nWindowStart = offset;
        m_nWindowSize = size;
        // Sequential reads then begin at the window's first byte.
        m_pFile->SetPosition(offset);
        return true;
    }

    void ClearWindow() override
    {
        Locker lock(m_Mutex);
        // The file position stays where it is and from now on reads as an absolute offset.
        m_bWindow = false;
    }

    // Succeeds only when every byte was read: a short read would hand out
    // bytes the file does not have.
    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override
    {
        Locker lock(m_Mutex);
        if (offset < 0 || size == 0)
            return false;
        if (m_bWindow) {
            // Both the start and the whole span must fit the window; with size 50, offset 40 and
            // 20 bytes fail since only 10 remain.
            if (offset > m_nWindowSize || size > uint64_t(m_nWindowSize - offset))
                return false;
            offset += m_nWindowStart;
        }
        return m_pFile->ReadPos(pBuffer, size, offset) == size;
    }

    IZX_FileStream* Retain() override
    {
        Locker lock(m_Mutex);
        ++m_nRefCount;
        return this;
    }

    bool WriteBlock(const void* pData, int64_t offset, size_t size) override
    {
        Locker lock(m_Mutex);
        if (m_bWindow)
            offset += m_nWindowStart;
        // A zero-length write counts as failure, as in the positional read.
        if (offset < 0 || size == 0)
            return false;
        return m_pFile->WritePos(pData, size, offset) == size;
    }

    bool WriteBlock(const void* pData, size_t size) override
    {
        Locker lock(m_Mutex);
        // Appends at the current size, which is the window's end while a window is set; the nested
        // lock works because the mutex is recursive.
        return WriteBlock(pData, GetSize(), size);
    }

    bool Flush() override
    {
        Locker lock(m_Mutex);
        return m_pFile->Flush();
    }

private:
    // Recursive so that members calling GetSize or GetPosition while locked do not deadlock.
    zx_streams::RecursiveMutex m_Mutex;
    IZX_Allocator* m_pAllocator;
    IZXCRT_FileAccess* m_pFile;
    // The creator holds the first reference.
    int32_t m_nRefCount = 1;
    bool m_bWindow = false;
    int64_t m_nWindowStart = 0;
    int64_t m_nWindowSize = 0;
};

class CZX_CRTFileAccess : public IZX_FileAccess, public CZX_Object {
public:
    // The count starts at 1 from Init; the last Release deletes the object with the allocator Init
    // stored.
    void Release() override
    {
        if (--m_nRefCount == 0)
            ZX_XML_Delete(m_pAllocator, this);
    }

    IZX_FileAccess* Retain() override
    {
        ++m_nRefCount;
        return this;
    }

    void GetPath(CZX_WideString& path) override { path = m_Path; }

    IZX_FileStream* CreateFileStream(uint32_t modes) override
    {
        // Every call opens the file anew, so streams from one access object share no position or
        // window.
        return ZX_CreateFileStream(m_Path.GetPtr(), modes, m_pAllocator);
    }

    bool Init(const CZX_WideStringC& path, IZX_Allocator* pAllocator) override
    {
        m_Path = path;
        m_pAllocator = pAllocator;
        m_nRefCount = 1;
        return true;
    }

private:
    CZX_WideString m_Path;
    IZX_Allocator* m_pAllocator = nullptr;
    int32_t m_nRefCount = 0;
};

template <class Char>
IZX_FileStream* CreateFileStream(const Char* path, uint32_t modes, IZX_Allocator* pAllocator)
{
    // A null path is opened as an empty one, so Open always receives a string.
    static const Char kEmpty[1] = {};
    IZXCRT_FileAccess* pFile = ZXCRT_FileAccess_Create(pAllocator);
    if (!pFile)
        return nullptr;
    if (!pFile->Open(path ? path : kEmpty, modes)) {
        // Until a stream exists the caller owns the file object and must release it on each
        // failure.
        pFile->Release(pAllocator);
        return nullptr;
    }
    // From here the stream owns pFile and releases it when its last reference goes.
    IZX_FileStream* pStream = ZX_XML_New<CZX_CRTFileStream>(pAllocator, pAllocator, pFile);
    if (!pStream)
        pFile->Release(pAllocator);
    return pStream;
}

} // namespace

IZX_FileStream* ZX_CreateFileStream(const char* path, uint32_t modes, IZX_Allocator* pAllocator)
{
    return CreateFileStream(path, modes, pAllocator);
}

IZX_FileStream* ZX_CreateFileStream(const wchar_t* path, uint32_t modes, IZX_Allocator* pAllocator)
{
    return CreateFileStream(path, modes, pAllocator);
}

IZX_FileWrite* ZX_CreateFileWrite(const char* path, IZX_Allocator* pAllocator)
{
    return ZX_CreateFileStream(path, ZX_FILEMODE_TRUNCATE, pAllocator);
}

IZX_FileWrite* ZX_CreateFileWrite(const wchar_t* path, IZX_Allocator* pAllocator)
{
    return ZX_CreateFileStream(path, ZX_FILEMODE_TRUNCATE, pAllocator);
}

IZX_FileRead* ZX_CreateFileRead(const char* path, IZX_Allocator* pAllocator)
{
    return ZX_CreateFileStream(path, ZX_FILEMODE_READONLY, pAllocator);
}

IZX_FileRead* ZX_CreateFileRead(const wchar_t* path, IZX_Allocator* pAllocator)
{
    return ZX_CreateFileStream(path, ZX_FILEMODE_READONLY, pAllocator);
}

IZX_FileAccess* ZX_CreateDefaultFileAccess(const CZX_WideStringC& path, IZX_Allocator* pAllocator)
{
    // An empty path gives no object at all; Init's result goes unchecked because this class's Init
    // always returns true.
    if (path.IsEmpty())
        return nullptr;
    IZX_FileAccess* pAccess = ZX_XML_New<CZX_CRTFileAccess>(pAllocator);
    if (pAccess)
        pAccess->Init(path, pAllocator);
    return pAccess;
}
