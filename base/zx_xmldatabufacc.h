// A memory buffer presented to the XML parser as a single block, without copying.
#ifndef ZX_XMLDATABUFACC_H
#define ZX_XMLDATABUFACC_H

#include "zx_memory.h"
#include "zx_xmlbufferread.h"

class CXML_DataBufAcc : public IZX_BufferRead, public CZX_Object {
public:
    CXML_DataBufAcc(const uint8_t* pBuffer, size_t size, IZX_Allocator* pAllocator);
    ~CXML_DataBufAcc() override;

    // Runs the destructor and frees the object through the allocator that made it.
    void Release() override;
    bool IsEOF() override;
    int64_t GetPosition() override;
    size_t ReadBlock(void* pBuffer, size_t size) override;
    int64_t SetPosition(int64_t position) override;

    bool ReadNextBlock(bool bRestart = false) override;
    const uint8_t* GetBlockBuffer() override;
    size_t GetBlockSize() override;
    int64_t GetBlockOffset() override;

private:
    IZX_Allocator* m_pAllocator;
    const uint8_t* m_pBuffer;
    size_t m_nSize;
    size_t m_nPosition = 0;
};

#endif
