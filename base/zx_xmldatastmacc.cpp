/*
 * Reads a file through IZX_FileRead in consecutive blocks of up to kMaxBlockSize bytes and keeps
 * only the current block in memory. Each block starts at m_nBlockOffset + m_nBlockSize of the one
 * before. Position and end of data come from that same sum. Seeking and byte-wise reads are
 * refused.
 */
#include "zx_xmldatastmacc.h"

#include "zx_allocator_p.h"
#include "zx_xmlallocation.h"

#include <algorithm>

CXML_DataStmAcc::CXML_DataStmAcc(IZX_FileRead* pFile, IZX_Allocator* pAllocator)
    : m_pAllocator(pAllocator), m_pFile(pFile)
{
}

CXML_DataStmAcc::~CXML_DataStmAcc()
{
    FreeBuffer();
}

void CXML_DataStmAcc::Release()
{
    ZX_XML_Delete(m_pAllocator, this);
}

bool CXML_DataStmAcc::IsEOF()
{
    // The file size is asked for anew on each call, so a file that has grown makes this false
    // again.
    return GetPosition() >= m_pFile->GetSize();
}

int64_t CXML_DataStmAcc::GetPosition()
{
    return m_nBlockOffset + static_cast<int64_t>(m_nBlockSize);
}

size_t CXML_DataStmAcc::ReadBlock(void*, size_t)
{
    return 0;
}

int64_t CXML_DataStmAcc::SetPosition(int64_t)
{
    return -1;
}

// The buffer fits the largest block read so far: a file that grows between
// two reads can hand out a later block bigger than the first. Its old bytes
// are not needed, so a fresh block replaces it.
bool CXML_DataStmAcc::ReserveBuffer(size_t size)
{
    if (size <= m_nCapacity)
        return true;
    // The new block is allocated before the old one is freed, so a failed allocation leaves the
    // current buffer in place.
    void* pNew = zx_allocator::Allocate(m_pAllocator, size, 1);
    if (!pNew)
        return false;
    FreeBuffer();
    m_pBuffer = static_cast<uint8_t*>(pNew);
    m_nCapacity = size;
    return true;
}

void CXML_DataStmAcc::FreeBuffer()
{
    if (!m_pBuffer)
        return;
    zx_allocator::Free(m_pAllocator, m_pBuffer);
    m_pBuffer = nullptr;
    m_nCapacity = 0;
}

bool CXML_DataStmAcc::ReadNextBlock(bool bRestart)
{
    if (bRestart) {
        m_nBlockOffset = 0;
        m_nBlockSize = 0;
    }
    const int64_t next = m_nBlockOffset + static_cast<int64_t>(m_nBlockSize);
    const int64_t fileSize = m_pFile->GetSize();
    if (fileSize <= next)
        return false;
    // For example, a 70000-byte file yields blocks of 32768, 32768 and 4464 bytes at offsets 0,
    // 32768 and 65536.
    const size_t size = static_cast<size_t>(std::min<int64_t>(fileSize - next, kMaxBlockSize));
    if (!ReserveBuffer(size))
        return false;
    m_nBlockOffset = next;
    m_nBlockSize = size;
    if (m_pFile->ReadBlock(m_pBuffer, next, size))
        return true;
    // The offset has already moved, but with the size at 0 the next call retries from the same
    // position.
    m_nBlockSize = 0;
    return false;
}

const uint8_t* CXML_DataStmAcc::GetBlockBuffer()
{
    return m_pBuffer;
}

size_t CXML_DataStmAcc::GetBlockSize()
{
    return m_nBlockSize;
}

int64_t CXML_DataStmAcc::GetBlockOffset()
{
    return m_nBlockOffset;
}
