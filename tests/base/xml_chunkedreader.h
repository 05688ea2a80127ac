// A block source that hands out a byte string in blocks of a fixed size, each
// in a fresh heap copy that is freed when the next block is read, so that the
// address sanitizer catches any read outside the current block.
#ifndef XML_CHUNKEDREADER_H
#define XML_CHUNKEDREADER_H

#include "zx_xmlbufferread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

class ChunkedBufferRead : public IZX_BufferRead {
public:
    ChunkedBufferRead(const std::string& data, size_t blockSize)
        : m_Data(data), m_nBlockSize(std::max<size_t>(blockSize, 1))
    {
    }

    void Release() override {}
    bool IsEOF() override { return m_nNext >= m_Data.size(); }
    int64_t GetPosition() override { return int64_t(m_nNext); }
    size_t ReadBlock(void*, size_t) override { return 0; }

    bool ReadNextBlock(bool bRestart) override
    {
        if (bRestart)
            m_nNext = 0;
        m_pBlock.reset();
        if (m_nNext >= m_Data.size())
            return false;
        m_nOffset = m_nNext;
        m_nSize = std::min(m_nBlockSize, m_Data.size() - m_nNext);
        m_pBlock.reset(new uint8_t[m_nSize]);
        memcpy(m_pBlock.get(), m_Data.data() + m_nOffset, m_nSize);
        m_nNext += m_nSize;
        return true;
    }

    const uint8_t* GetBlockBuffer() override { return m_pBlock.get(); }
    size_t GetBlockSize() override { return m_pBlock ? m_nSize : 0; }
    int64_t GetBlockOffset() override { return int64_t(m_nOffset); }

private:
    std::string m_Data;
    size_t m_nBlockSize;
    std::unique_ptr<uint8_t[]> m_pBlock;
    size_t m_nOffset = 0;
    size_t m_nSize = 0;
    size_t m_nNext = 0;
};

#endif
