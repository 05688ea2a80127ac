// A file presented to the XML parser as blocks of at most 32768 bytes, read
// into one buffer of the accessor's own.
#ifndef ZX_XMLDATASTMACC_H
#define ZX_XMLDATASTMACC_H

#include "zx_memory.h"
#include "zx_xmlbufferread.h"

class CXML_DataStmAcc : public IZX_BufferRead, public CZX_Object {
public:
    static constexpr size_t kMaxBlockSize = 0x8000;

    // The file stays the caller's: the accessor neither retains nor releases it.
    CXML_DataStmAcc(IZX_FileRead* pFile, IZX_Allocator* pAllocator);
    ~CXML_DataStmAcc() override;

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
    bool ReserveBuffer(size_t size);
    void FreeBuffer();

    IZX_Allocator* m_pAllocator;
    IZX_FileRead* m_pFile;
    uint8_t* m_pBuffer = nullptr;
    size_t m_nCapacity = 0;
    int64_t m_nBlockOffset = 0;
    size_t m_nBlockSize = 0;
};

#endif
