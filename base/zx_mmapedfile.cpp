/*
 * Maps a window of a file read-write and shared, so that writes through the mapping reach the
 * file. The constructor opens or creates the file, grows it to whole granules that cover the
 * requested range, then maps it. ReMap later moves the window in 65536-byte steps and grows the
 * file first when the window would pass its end. Transfer carries every positional read and write:
 * it copies what the current mapping holds, remaps at the first byte it lacks, and leaves
 * m_nPosition after the last byte copied, where the unpositioned ReadBlock and WriteBlock start.
 */
#include "zx_mmapedfile.h"

#include "zx_filepath_p.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Step in which ReMap aligns and sizes the mapping.
constexpr int64_t kRemapUnit = 65536;
// Size of the chunks in which Grow writes the fill word.
constexpr size_t kFillBlock = 4096;

int64_t Granule()
{
    // A positive ZX_DEFAULT_MMAP_SIZE sets the granule; otherwise the system page size is used.
    return ZX_DEFAULT_MMAP_SIZE > 0 ? ZX_DEFAULT_MMAP_SIZE : int64_t(getpagesize());
}

bool FitsRange(int64_t offset, size_t size)
{
    // True when offset is non-negative and offset plus size fits in int64_t.
    return offset >= 0 && size <= uint64_t(INT64_MAX - offset);
}

// value raised to a multiple of unit; -1 when that does not fit.
int64_t RoundUp(int64_t value, int64_t unit)
{
    // For example, RoundUp(5000, 4096) is 8192.
    if (value > INT64_MAX - (unit - 1))
        return -1;
    return (value + unit - 1) / unit * unit;
}

int64_t FileSize(int fd)
{
    struct stat info;
    // A failed fstat reads as an empty file.
    return fstat(fd, &info) == 0 ? info.st_size : 0;
}

bool WriteAt(int fd, const uint8_t* data, size_t size, int64_t offset)
{
    while (size > 0) {
        ssize_t written = pwrite(fd, data, size, offset);
        // Interrupted writes are retried, and short writes go on where they stopped; a write of
        // zero bytes fails.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
        offset += written;
    }
    return true;
}

} // namespace

CZX_MMapedFile::CZX_MMapedFile(const CZX_WideString& name, int64_t offset, size_t size)
    : m_Name(name)
{
    CZX_ByteString path;
    // Any early return leaves nothing mapped, so IsValid reports false.
    if (!zx_files::SystemPath(CZX_WideStringC(name), path) || !FitsRange(offset, size))
        return;
    m_hFile = open(path.GetCStr(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_hFile < 0)
        return;
    m_nFileSize = FileSize(m_hFile);
    // A new or odd-sized file grows to whole granules; and the mapping must
    // not reach past the end, where touching it would kill the process.
    const int64_t granule = Granule();
    int64_t target = m_nFileSize;
    // With a 4096-byte granule, an empty file grows to 4096 and a 5000-byte file to 8192, while a
    // file of exactly 8192 stays as it is.
    if (target < granule || target % granule != 0)
        target = RoundUp(target + 1, granule);
    target = std::max(target, RoundUp(offset + int64_t(size), granule));
    if (target < 0 || (target != m_nFileSize && !Grow(target)))
        return;
    Map(offset, size);
}

CZX_MMapedFile* CZX_MMapedFile::Create(const CZX_WideString& name, int64_t offset, size_t size)
{
    return new CZX_MMapedFile(name, offset, size);
}

CZX_MMapedFile::~CZX_MMapedFile()
{
    Unmap();
    if (m_hFile >= 0)
        close(m_hFile);
}

bool CZX_MMapedFile::Map(int64_t offset, size_t length)
{
    // mmap refuses a zero length, so the call fails before reaching it.
    if (length == 0)
        return false;
    void* pMemory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_hFile, offset);
    if (pMemory == MAP_FAILED)
        return false;
    m_pMemory = pMemory;
    m_nMappedOffset = offset;
    m_nMappedLength = length;
    return true;
}

void CZX_MMapedFile::Unmap()
{
    if (m_pMemory)
        munmap(m_pMemory, m_nMappedLength);
    m_pMemory = nullptr;
    m_nMappedOffset = 0;
    m_nMappedLength = 0;
}

bool CZX_MMapedFile::Grow(int64_t newSize)
{
    const int64_t oldSize = m_nFileSize;
    if (ftruncate(m_hFile, newSize) != 0)
        return false;
    // The size is read back from the file instead of being taken from newSize.
    m_nFileSize = FileSize(m_hFile);
    uint32_t block[kFillBlock / sizeof(uint32_t)];
    std::fill(std::begin(block), std::end(block), m_FillWord);
    // Only bytes past the old size are filled; a smaller size writes nothing.
    for (int64_t at = oldSize; at < m_nFileSize; at += int64_t(kFillBlock)) {
        size_t count = size_t(std::min<int64_t>(int64_t(kFillBlock), m_nFileSize - at));
        if (!WriteAt(m_hFile, reinterpret_cast<const uint8_t*>(block), count, at))
            break;
    }
    return true;
}

bool CZX_MMapedFile::Holds(int64_t offset, size_t size) const
{
    return m_pMemory && offset >= m_nMappedOffset
        && uint64_t(offset - m_nMappedOffset) + size <= m_nMappedLength;
}

bool CZX_MMapedFile::ReMap(int64_t offset, size_t size)
{
    if (!FitsRange(offset, size))
        return false;
    if (Holds(offset, size))
        return true;
    // The old mapping goes first, so any failure below leaves nothing mapped.
    Unmap();
    if (m_hFile < 0)
        return false;
    const int64_t mappedOffset = offset / kRemapUnit * kRemapUnit;
    // The mapping starts at the 65536 boundary at or below offset and spans size rounded up to
    // 65536, so it can end before offset + size: offset 130000 with size 10000 maps 65536 to
    // 131072, and Transfer remaps for the rest.
    const int64_t mappedLength = RoundUp(int64_t(size), kRemapUnit);
    if (mappedLength < 0 || mappedOffset > INT64_MAX - mappedLength)
        return false;
    // The file covers the requested range and the whole mapping.
    const int64_t needed = std::max(RoundUp(offset + int64_t(size), kRemapUnit),
                                    mappedOffset + mappedLength);
    // The file only grows here and is never shrunk.
    if (needed < 0 || (needed > m_nFileSize && !Grow(needed)))
        return false;
    return Map(mappedOffset, size_t(mappedLength));
}

template <class Copy>
bool CZX_MMapedFile::Transfer(int64_t offset, size_t size, Copy copy)
{
    if (size == 0 || !FitsRange(offset, size))
        return false;
    size_t done = 0;
    while (done < size) {
        const int64_t at = offset + int64_t(done);
        // Only the first byte still to move is tested; the remap then covers as much of the rest
        // as it can.
        const bool holdsFirst = m_pMemory && at >= m_nMappedOffset
            && uint64_t(at - m_nMappedOffset) < m_nMappedLength;
        if (!holdsFirst) {
            if (!ReMap(at, size - done))
                return false;
            continue;
        }
        const uint64_t inside = uint64_t(at - m_nMappedOffset);
        const size_t count = size_t(std::min<uint64_t>(size - done, m_nMappedLength - inside));
        copy(static_cast<uint8_t*>(m_pMemory) + inside, done, count);
        done += count;
        // The position follows each piece, so after a failed remap it marks the end of the bytes
        // already moved.
        m_nPosition = at + int64_t(count);
    }
    return true;
}

void CZX_MMapedFile::Release()
{
    // Retain gives null, so there is no count; the single owner deletes the object.
    delete this;
}

size_t CZX_MMapedFile::ReadBlock(void* pBuffer, size_t size)
{
    // All or nothing: either the full size or 0.
    return ReadBlock(pBuffer, m_nPosition, size) ? size : 0;
}

bool CZX_MMapedFile::ReadBlock(void* pBuffer, int64_t offset, size_t size)
{
    if (!pBuffer)
        return false;
    auto* bytes = static_cast<uint8_t*>(pBuffer);
    return Transfer(offset, size, [bytes](uint8_t* pMapped, size_t done, size_t count) {
        memcpy(bytes + done, pMapped, count);
    });
}

bool CZX_MMapedFile::WriteBlock(const void* pData, int64_t offset, size_t size)
{
    if (!pData)
        return false;
    auto* bytes = static_cast<const uint8_t*>(pData);
    return Transfer(offset, size, [bytes](uint8_t* pMapped, size_t done, size_t count) {
        memcpy(pMapped, bytes + done, count);
    });
}

bool CZX_MMapedFile::WriteBlock(const void* pData, size_t size)
{
    return WriteBlock(pData, m_nPosition, size);
}

bool CZX_MMapedFile::Flush()
{
    // The mapped pages are written back before the file itself is synced.
    if (m_pMemory && msync(m_pMemory, m_nMappedLength, MS_SYNC) != 0)
        return false;
    return m_hFile >= 0 && fsync(m_hFile) >= 0;
}
