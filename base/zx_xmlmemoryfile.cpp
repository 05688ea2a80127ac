/*
 * Keeps a file's bytes in a growable buffer and serves them through read and write calls that
 * share one position. Each successful read or write moves the position to the end of the bytes it
 * touched. After construction, which writes the given data at the end, the position sits past that
 * data, so reading from the start needs SetPosition(0) first.
 */
#include "zx_xmlmemoryfile.h"

#include <climits>
#include <cstring>

CXML_MemoryFile::CXML_MemoryFile(const void* pData, size_t size)
{
    WriteBlock(pData, size);
}

CXML_MemoryFile::~CXML_MemoryFile() = default;

void CXML_MemoryFile::Release()
{
    // delete this means the object must have been made with new.
    delete this;
}

int64_t CXML_MemoryFile::GetSize()
{
    return m_Data.GetSize();
}

bool CXML_MemoryFile::IsEOF()
{
    return m_nPosition >= GetSize();
}

int64_t CXML_MemoryFile::GetPosition()
{
    return m_nPosition;
}

size_t CXML_MemoryFile::ReadBlock(void* pBuffer, size_t size)
{
    const int64_t available = GetSize() - m_nPosition;
    // Reads at most what remains after the position. Asking for 100 bytes at position 30 of a
    // 40-byte file gives 10; at or past the end it gives 0.
    const size_t count = available <= 0 ? 0 : size < uint64_t(available) ? size : size_t(available);
    if (count == 0 || !ReadBlock(pBuffer, m_nPosition, count))
        return 0;
    return count;
}

int64_t CXML_MemoryFile::SetPosition(int64_t position)
{
    if (position < 0 || position > GetSize())
        return -1;
    m_nPosition = position;
    return position;
}

bool CXML_MemoryFile::ReadBlock(void* pBuffer, int64_t offset, size_t size)
{
    // Refuses null buffers, empty reads and any range reaching past the end.
    if (!pBuffer || size == 0 || offset < 0 || offset > GetSize()
        || size > uint64_t(GetSize() - offset))
        return false;
    memcpy(pBuffer, m_Data.GetBuffer() + offset, size);
    m_nPosition = offset + int64_t(size);
    return true;
}

bool CXML_MemoryFile::WriteBlock(const void* pData, size_t size)
{
    return WriteBlock(pData, GetSize(), size);
}

bool CXML_MemoryFile::WriteBlock(const void* pData, int64_t offset, size_t size)
{
    // Offsets and ends stay within INT_MAX because the buffer is sized and indexed with int.
    if (!pData || size == 0 || offset < 0 || offset > INT_MAX || size > size_t(INT_MAX - offset))
        return false;
    const int end = int(offset + int64_t(size));
    // Writing past the end first fills the gap with zeros. Writing 5 bytes at offset 20 of a
    // 10-byte file makes it 25 bytes, with bytes 10 to 19 zero.
    if (end > m_Data.GetSize() && !m_Data.AppendFill(0, end - m_Data.GetSize()))
        return false;
    memcpy(m_Data.GetBuffer() + offset, pData, size);
    m_nPosition = end;
    return true;
}

bool CXML_MemoryFile::Flush()
{
    return true;
}
