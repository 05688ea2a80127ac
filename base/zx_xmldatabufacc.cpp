/*
 * Gives the parser a caller's memory as exactly one block at offset 0, without copying it, so the
 * buffer must outlive the accessor. Byte-wise reads and ReadBlock are not supported.
 */
#include "zx_xmldatabufacc.h"

#include "zx_xmlallocation.h"

CXML_DataBufAcc::CXML_DataBufAcc(const uint8_t* pBuffer, size_t size, IZX_Allocator* pAllocator)
    : m_pAllocator(pAllocator), m_pBuffer(pBuffer), m_nSize(size)
{
}

CXML_DataBufAcc::~CXML_DataBufAcc() = default;

void CXML_DataBufAcc::Release()
{
    ZX_XML_Delete(m_pAllocator, this);
}

bool CXML_DataBufAcc::IsEOF()
{
    return m_nPosition >= m_nSize;
}

int64_t CXML_DataBufAcc::GetPosition()
{
    return static_cast<int64_t>(m_nPosition);
}

size_t CXML_DataBufAcc::ReadBlock(void*, size_t)
{
    return 0;
}

int64_t CXML_DataBufAcc::SetPosition(int64_t position)
{
    // A position equal to the size is accepted and means end of data.
    if (position < 0 || static_cast<uint64_t>(position) > m_nSize)
        return -1;
    m_nPosition = static_cast<size_t>(position);
    return position;
}

bool CXML_DataBufAcc::ReadNextBlock(bool bRestart)
{
    if (bRestart)
        m_nPosition = 0;
    if (m_nPosition >= m_nSize)
        return false;
    // The first call jumps to the end, so later calls return false until bRestart moves back to 0.
    m_nPosition = m_nSize;
    return true;
}

const uint8_t* CXML_DataBufAcc::GetBlockBuffer()
{
    return m_pBuffer;
}

size_t CXML_DataBufAcc::GetBlockSize()
{
    return m_nSize;
}

int64_t CXML_DataBufAcc::GetBlockOffset()
{
    return 0;
}
