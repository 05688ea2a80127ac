/*
 * Implements the file interface on a POSIX descriptor, plus the handle API that forwards each call
 * to it. ZX_File_Open makes a closed object through the allocator and opens it, releasing it again
 * when the open fails; ZX_File_Close closes the handle and releases it through the same allocator.
 * Read and Write loop over partial transfers, and ReadPos and WritePos seek first, leaving the
 * position after the bytes moved.
 */
#include "zx_fileaccess.h"

#include "zx_filepath_p.h"
#include "zx_xmlallocation.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void ZXCRT_Posix_GetFileMode(uint32_t modes, int& flags, int& permissions)
{
    // Read only ignores the truncate bit: modes 3 give O_RDONLY, while modes 2 give O_RDWR,
    // O_CREAT and O_TRUNC with permission bits 0644 for a created file.
    if (modes & ZX_FILEMODE_READONLY) {
        flags = O_RDONLY;
        permissions = 0;
        return;
    }
    flags = O_RDWR | O_CREAT | ((modes & ZX_FILEMODE_TRUNCATE) ? O_TRUNC : 0);
    permissions = 0644;
}

namespace {

// The platform file object over a POSIX descriptor.
class CZXCRT_FileAccess_Posix : public IZXCRT_FileAccess, public CZX_Object {
public:
    ~CZXCRT_FileAccess_Posix() override { Close(); }

    bool Open(const CZX_ByteStringC& path, uint32_t modes) override;
    bool Open(const CZX_WideStringC& path, uint32_t modes) override;
    void Close() override;
    void Release(IZX_Allocator* pAllocator) override { ZX_XML_Delete(pAllocator, this); }
    int64_t GetSize() const override;
    int64_t GetPosition() const override;
    int64_t SetPosition(int64_t position) override;
    size_t Read(void* pBuffer, size_t size) override;
    size_t Write(const void* pBuffer, size_t size) override;
    size_t ReadPos(void* pBuffer, size_t size, int64_t position) override;
    size_t WritePos(const void* pBuffer, size_t size, int64_t position) override;
    bool Flush() override { return m_hFile >= 0 && fsync(m_hFile) >= 0; }
    bool Truncate(int64_t size) override { return m_hFile >= 0 && ftruncate(m_hFile, size) == 0; }

private:
    // -1 while closed; the methods that use the descriptor check this first.
    int m_hFile = -1;
};

// The system may transfer fewer bytes than asked (signals, pipes): go on
// until everything moved, the file ended or an error came.
template <class Transfer>
size_t TransferAll(size_t size, Transfer transfer)
{
    size_t done = 0;
    while (done < size) {
        // Each call asks for at most SSIZE_MAX bytes, the largest count a ssize_t result can
        // report.
        ssize_t count = transfer(done, std::min<size_t>(size - done, SSIZE_MAX));
        // A call interrupted by a signal is retried; any other error, or a result of 0 (the end of
        // the file for read), ends the loop with the bytes moved so far. Asking for 10 bytes and
        // getting 4 then 6 returns 10; getting 4 then 0 returns 4.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += size_t(count);
    }
    return done;
}

bool CZXCRT_FileAccess_Posix::Open(const CZX_ByteStringC& path, uint32_t modes)
{
    CZX_ByteString systemPath;
    if (m_hFile >= 0 || !zx_files::SystemPath(path, systemPath))
        return false;
    int flags = 0;
    int permissions = 0;
    ZXCRT_Posix_GetFileMode(modes, flags, permissions);
    // O_CLOEXEC keeps the descriptor from passing to programs started by exec; a failed open
    // returns -1, which leaves the object closed.
    m_hFile = open(systemPath.GetCStr(), flags | O_CLOEXEC, permissions);
    return m_hFile >= 0;
}

bool CZXCRT_FileAccess_Posix::Open(const CZX_WideStringC& path, uint32_t modes)
{
    CZX_ByteString utf8 = ZX_UTF8Encode(path.GetPtr(), path.GetLength());
    return Open(CZX_ByteStringC(utf8), modes);
}

void CZXCRT_FileAccess_Posix::Close()
{
    if (m_hFile < 0)
        return;
    close(m_hFile);
    // Resetting to -1 makes a second Close, including the one in the destructor, do nothing.
    m_hFile = -1;
}

int64_t CZXCRT_FileAccess_Posix::GetSize() const
{
    struct stat info;
    // A failed stat reports size 0, the same as an empty file.
    if (m_hFile < 0 || fstat(m_hFile, &info) != 0)
        return 0;
    return info.st_size;
}

int64_t CZXCRT_FileAccess_Posix::GetPosition() const
{
    return m_hFile < 0 ? -1 : lseek(m_hFile, 0, SEEK_CUR);
}

int64_t CZXCRT_FileAccess_Posix::SetPosition(int64_t position)
{
    return m_hFile < 0 ? -1 : lseek(m_hFile, position, SEEK_SET);
}

size_t CZXCRT_FileAccess_Posix::Read(void* pBuffer, size_t size)
{
    if (m_hFile < 0 || !pBuffer)
        return 0;
    auto* bytes = static_cast<uint8_t*>(pBuffer);
    return TransferAll(size, [&](size_t done, size_t count) {
        return read(m_hFile, bytes + done, count);
    });
}

size_t CZXCRT_FileAccess_Posix::Write(const void* pBuffer, size_t size)
{
    if (m_hFile < 0 || !pBuffer)
        return 0;
    auto* bytes = static_cast<const uint8_t*>(pBuffer);
    return TransferAll(size, [&](size_t done, size_t count) {
        return write(m_hFile, bytes + done, count);
    });
}

size_t CZXCRT_FileAccess_Posix::ReadPos(void* pBuffer, size_t size, int64_t position)
{
    // With a 100-byte file, position 90 and size 20 read 10 bytes, and position 100 reads none
    // without seeking; a negative position fails in lseek and also gives 0.
    if (m_hFile < 0 || position >= GetSize() || SetPosition(position) == -1)
        return 0;
    return Read(pBuffer, size);
}

size_t CZXCRT_FileAccess_Posix::WritePos(const void* pBuffer, size_t size, int64_t position)
{
    // There is no size check here: seeking past the end and writing extends the file, and the gap
    // reads as zeros.
    if (m_hFile < 0 || SetPosition(position) == -1)
        return 0;
    return Write(pBuffer, size);
}

template <class Path>
_ZX_HFILE* OpenFile(const Path& path, uint32_t modes, IZX_Allocator* pAllocator)
{
    IZXCRT_FileAccess* pFile = ZXCRT_FileAccess_Create(pAllocator);
    // A null object from the allocator comes back as a null handle; a failed Open releases the
    // object, so the caller gets null and owns nothing.
    if (!pFile || pFile->Open(path, modes))
        return pFile;
    pFile->Release(pAllocator);
    return nullptr;
}

} // namespace

IZXCRT_FileAccess* ZXCRT_FileAccess_Create(IZX_Allocator* pAllocator)
{
    return ZX_XML_New<CZXCRT_FileAccess_Posix>(pAllocator);
}

_ZX_HFILE* ZX_File_Open(const CZX_ByteStringC& path, uint32_t modes, IZX_Allocator* pAllocator)
{
    return OpenFile(path, modes, pAllocator);
}

_ZX_HFILE* ZX_File_Open(const CZX_WideStringC& path, uint32_t modes, IZX_Allocator* pAllocator)
{
    return OpenFile(path, modes, pAllocator);
}

void ZX_File_Close(_ZX_HFILE* hFile, IZX_Allocator* pAllocator)
{
    // hFile must be a non-null handle from ZX_File_Open; it is closed, then destroyed through the
    // allocator.
    hFile->Close();
    hFile->Release(pAllocator);
}

int64_t ZX_File_GetSize(_ZX_HFILE* hFile)
{
    return hFile->GetSize();
}

int64_t ZX_File_GetPosition(_ZX_HFILE* hFile)
{
    return hFile->GetPosition();
}

int64_t ZX_File_SetPosition(_ZX_HFILE* hFile, int64_t position)
{
    return hFile->SetPosition(position);
}

size_t ZX_File_Read(_ZX_HFILE* hFile, void* pBuffer, size_t size)
{
    return hFile->Read(pBuffer, size);
}

size_t ZX_File_ReadPos(_ZX_HFILE* hFile, void* pBuffer, size_t size, int64_t position)
{
    return hFile->ReadPos(pBuffer, size, position);
}

size_t ZX_File_Write(_ZX_HFILE* hFile, const void* pBuffer, size_t size)
{
    return hFile->Write(pBuffer, size);
}

size_t ZX_File_WritePos(_ZX_HFILE* hFile, const void* pBuffer, size_t size, int64_t position)
{
    return hFile->WritePos(pBuffer, size, position);
}

bool ZX_File_Flush(_ZX_HFILE* hFile)
{
    return hFile->Flush();
}

bool ZX_File_Truncate(_ZX_HFILE* hFile, int64_t size)
{
    return hFile->Truncate(size);
}
