// A file mapped into memory and used as a stream: positional transfers move
// the mapping over the file, growing the file when they pass its end.
#ifndef ZX_MMAPEDFILE_H
#define ZX_MMAPEDFILE_H

#include "zx_memory.h"
#include "zx_smallobjectpool.h"
#include "zx_stream.h"
#include "zx_widestring.h"

#include <cstddef>
#include <cstdint>

class CZX_MMapedFile : public IZX_FileStream, public CZX_Object {
public:
    // Opens or creates the file and maps size bytes from offset, a multiple
    // of the page size. The file grows to a multiple of the granule
    // (ZX_DEFAULT_MMAP_SIZE) that holds the mapping.
    CZX_MMapedFile(const CZX_WideString& name, int64_t offset, size_t size);
    static CZX_MMapedFile* Create(const CZX_WideString& name, int64_t offset, size_t size);
    ~CZX_MMapedFile() override;
    CZX_MMapedFile(const CZX_MMapedFile&) = delete;
    CZX_MMapedFile& operator=(const CZX_MMapedFile&) = delete;

    bool IsValid() const { return m_pMemory && m_nMappedLength != 0; }
    void* GetMemory() const { return m_pMemory; }
    CZX_WideString GetName() const { return m_Name; }
    // Maps a range around offset and size, in steps of 65536 bytes.
    bool ReMap(int64_t offset, size_t size);

    // Deletes the file object: it is not shared.
    void Release() override;
    bool IsEOF() override { return false; }
    int64_t GetPosition() override { return m_nPosition; }
    size_t ReadBlock(void* pBuffer, size_t size) override;
    int64_t GetSize() override { return m_nFileSize; }
    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override;
    IZX_FileStream* Retain() override { return nullptr; }
    bool WriteBlock(const void* pData, int64_t offset, size_t size) override;
    bool WriteBlock(const void* pData, size_t size) override;
    bool Flush() override;

private:
    bool Map(int64_t offset, size_t length);
    void Unmap();
    // Makes the file newSize bytes long, the new part filled with the fill word.
    bool Grow(int64_t newSize);
    bool Holds(int64_t offset, size_t size) const;
    // Runs copy (mapped bytes, bytes done, count) over the range, piece by
    // piece as the mapping moves.
    template <class Copy>
    bool Transfer(int64_t offset, size_t size, Copy copy);

    CZX_WideString m_Name;
    void* m_pMemory = nullptr;
    int64_t m_nFileSize = 0;
    int m_hFile = -1;
    int64_t m_nMappedOffset = 0;
    int64_t m_nPosition = 0;
    uint32_t m_FillWord = 0;
    uint64_t m_nMappedLength = 0;
};

#endif
