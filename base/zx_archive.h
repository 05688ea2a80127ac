// A plain binary serialiser and its reader: scalars in the machine's byte
// order, strings behind a 32-bit byte count, no padding or tags.
#ifndef ZX_ARCHIVE_H
#define ZX_ARCHIVE_H

#include "zx_bytestring.h"
#include "zx_memory.h"
#include "zx_stream.h"
#include "zx_utf8.h"
#include "zx_widestring.h"

#include <cstdint>

// Writes into its own buffer, or appends to a stream when it has one (the
// stream stays the caller's). Wide strings go out in UTF-16LE with a
// terminator.
class CZX_ArchiveSaver : public CZX_Object {
public:
    explicit CZX_ArchiveSaver(IZX_Allocator* pAllocator = nullptr,
                              IZX_FileStream* pStream = nullptr);
    CZX_ArchiveSaver(const CZX_ArchiveSaver&) = delete;
    CZX_ArchiveSaver& operator=(const CZX_ArchiveSaver&) = delete;

    CZX_ArchiveSaver& operator<<(uint8_t value);
    CZX_ArchiveSaver& operator<<(bool value);
    CZX_ArchiveSaver& operator<<(int value);
    CZX_ArchiveSaver& operator<<(unsigned int value);
    CZX_ArchiveSaver& operator<<(float value);
    CZX_ArchiveSaver& operator<<(long long value);
    CZX_ArchiveSaver& operator<<(const CZX_ByteStringC& text);
    CZX_ArchiveSaver& operator<<(const char* text);
    CZX_ArchiveSaver& operator<<(const CZX_ByteString& text);
    CZX_ArchiveSaver& operator<<(const CZX_WideString& text);
    CZX_ArchiveSaver& operator<<(const wchar_t* text);

    // Raw bytes without a count; null data adds size zero bytes to the buffer.
    bool Write(const void* pData, int size);

    const uint8_t* GetBuffer() const { return m_SavingBuf.GetBuffer(); }
    int GetLength() const { return m_SavingBuf.GetSize(); }

private:
    CZX_BinaryBuf m_SavingBuf;
    IZX_FileStream* m_pStream;
};

// Reads what the saver wrote from bytes it does not own. A value that does
// not fit in what is left leaves its target unchanged.
class CZX_ArchiveLoader {
public:
    CZX_ArchiveLoader(const uint8_t* pData, uint32_t size);

    bool IsEOF() const { return m_LoadingPos >= m_LoadingSize; }
    uint32_t GetPosition() const { return m_LoadingPos; }

    CZX_ArchiveLoader& operator>>(uint8_t& value);
    CZX_ArchiveLoader& operator>>(bool& value);
    CZX_ArchiveLoader& operator>>(int& value);
    CZX_ArchiveLoader& operator>>(long long& value);
    CZX_ArchiveLoader& operator>>(unsigned int& value);
    CZX_ArchiveLoader& operator>>(float& value);
    // Emptied first; left empty when the count or the bytes are missing.
    CZX_ArchiveLoader& operator>>(CZX_ByteString& text);
    CZX_ArchiveLoader& operator>>(CZX_WideString& text);

    // Copies size bytes (skips them for a null buffer); false when fewer are left.
    bool Read(void* pBuffer, uint32_t size);

private:
    bool Fits(uint64_t size) const { return m_LoadingPos + size <= m_LoadingSize; }
    // False when even the count is missing (the text is then untouched).
    bool ReadString(CZX_ByteString& text);

    uint32_t m_LoadingPos = 0;
    const uint8_t* m_pLoadingBuf;
    uint32_t m_LoadingSize;
};

#endif
