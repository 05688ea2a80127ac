/*
 * Serialises values into a growable byte buffer or straight into a caller's stream, and reads them
 * back from a borrowed byte range. Scalars are copied byte for byte in the machine's order.
 * Strings go out as an int byte count followed by the bytes. Wide strings go out as UTF-16LE with
 * a terminator, and the loader strips it again. The loader keeps one read position, and every
 * extraction moves it forward only when the whole value fits in what is left.
 */
#include "zx_archive.h"

#include <cstring>
#include <vector>

CZX_ArchiveSaver::CZX_ArchiveSaver(IZX_Allocator* pAllocator, IZX_FileStream* pStream)
    : m_SavingBuf(pAllocator), m_pStream(pStream)
{
}

bool CZX_ArchiveSaver::Write(const void* pData, int size)
{
    // A negative size is refused before it could be turned into a huge size_t.
    if (size < 0)
        return false;
    // With a stream, nothing reaches m_SavingBuf, so GetBuffer and GetLength then show only what
    // was written without one.
    if (m_pStream)
        return m_pStream->WriteBlock(pData, size_t(size));
    return pData ? m_SavingBuf.AppendBlock(pData, size) : m_SavingBuf.AppendFill(0, size);
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(uint8_t value)
{
    Write(&value, sizeof(value));
    return *this;
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(bool value)
{
    // Stored as one byte, 0 or 1, so the loader's byte-based bool read matches whatever the size
    // of bool is.
    return *this << uint8_t(value ? 1 : 0);
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(int value)
{
    Write(&value, sizeof(value));
    return *this;
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(unsigned int value)
{
    Write(&value, sizeof(value));
    return *this;
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(float value)
{
    Write(&value, sizeof(value));
    return *this;
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(long long value)
{
    Write(&value, sizeof(value));
    return *this;
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(const CZX_ByteStringC& text)
{
    *this << text.GetLength();
    // The count goes out through the int overload, so it takes four bytes, which is what
    // ReadString reads back as int32_t.
    Write(text.GetPtr(), text.GetLength());
    return *this;
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(const char* text)
{
    return *this << CZX_ByteStringC(text);
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(const CZX_ByteString& text)
{
    return *this << CZX_ByteStringC(text);
}

CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(const CZX_WideString& text)
{
    // true asks for the terminating zero unit, which operator>> for wide strings removes again.
    return *this << text.UTF16LE_Encode(true);
}

// The same encoding as a wide string, so that the loader reads it back.
CZX_ArchiveSaver& CZX_ArchiveSaver::operator<<(const wchar_t* text)
{
    return *this << CZX_WideString(text);
}

CZX_ArchiveLoader::CZX_ArchiveLoader(const uint8_t* pData, uint32_t size)
    : m_pLoadingBuf(pData), m_LoadingSize(pData ? size : 0)
{
}

bool CZX_ArchiveLoader::Read(void* pBuffer, uint32_t size)
{
    // Fits adds in 64 bits, so a size near UINT32_MAX cannot wrap past the end check.
    if (!Fits(size))
        return false;
    if (pBuffer && size > 0)
        memcpy(pBuffer, m_pLoadingBuf + m_LoadingPos, size);
    m_LoadingPos += size;
    return true;
}

CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(uint8_t& value)
{
    Read(&value, sizeof(value));
    return *this;
}

CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(bool& value)
{
    uint8_t byte = 0;
    // The target is set only after a successful read, so a short buffer leaves it as it was.
    if (Read(&byte, sizeof(byte)))
        value = byte != 0;
    return *this;
}

CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(int& value)
{
    Read(&value, sizeof(value));
    return *this;
}

CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(long long& value)
{
    Read(&value, sizeof(value));
    return *this;
}

CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(unsigned int& value)
{
    Read(&value, sizeof(value));
    return *this;
}

CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(float& value)
{
    Read(&value, sizeof(value));
    return *this;
}

bool CZX_ArchiveLoader::ReadString(CZX_ByteString& text)
{
    int32_t length = 0;
    if (!Read(&length, sizeof(length)))
        return false;
    text.Empty();
    // A count of zero or less, or more bytes than are left, gives an empty string and success. The
    // count stays consumed, but the missing bytes are not skipped.
    if (length < 1 || !Fits(uint32_t(length)))
        return true;
    text = CZX_ByteStringC(m_pLoadingBuf + m_LoadingPos, length);
    m_LoadingPos += uint32_t(length);
    return true;
}

CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(CZX_ByteString& text)
{
    ReadString(text);
    return *this;
}

// The bytes are UTF-16LE units ending in a zero unit.
CZX_ArchiveLoader& CZX_ArchiveLoader::operator>>(CZX_WideString& text)
{
    CZX_ByteString bytes;
    if (!ReadString(bytes))
        return *this;
    // Bytes pair up low byte first, and an odd last byte is ignored. For example, 41 00 00 00
    // gives units 0x41 and 0, and dropping the terminator leaves "A".
    std::vector<unsigned short> units(size_t(bytes.GetLength()) / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = uint16_t(bytes.GetPtr()[2 * i] | (bytes.GetPtr()[2 * i + 1] << 8));
    // Only one trailing zero unit is removed, namely the one the saver adds.
    if (!units.empty() && units.back() == 0)
        units.pop_back();
    text = CZX_WideString::FromUTF16LE(units.data(), int(units.size()));
    return *this;
}
