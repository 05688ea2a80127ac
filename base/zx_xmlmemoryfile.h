// A file held in memory: readable and writable through the library's file
// interfaces, for parsing from and composing into memory through the stream
// entry points.
#ifndef ZX_XMLMEMORYFILE_H
#define ZX_XMLMEMORYFILE_H

#include "zx_memory.h"
#include "zx_stream.h"
#include "zx_utf8.h"

class CXML_MemoryFile : public IZX_FileRead, public IZX_FileWrite, public CZX_Object {
public:
    CXML_MemoryFile() = default;
    // Starts with a copy of the given bytes.
    CXML_MemoryFile(const void* pData, size_t size);
    ~CXML_MemoryFile() override;

    // Deletes the file: make it with new.
    void Release() override;
    int64_t GetSize() override;

    bool IsEOF() override;
    int64_t GetPosition() override;
    size_t ReadBlock(void* pBuffer, size_t size) override;
    int64_t SetPosition(int64_t position) override;
    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override;

    // Appends at the end.
    bool WriteBlock(const void* pData, size_t size) override;
    bool WriteBlock(const void* pData, int64_t offset, size_t size) override;
    bool Flush() override;

    CZX_ByteStringC GetData() const { return m_Data.GetByteString(); }

private:
    CZX_BinaryBuf m_Data;
    int64_t m_nPosition = 0;
};

#endif
