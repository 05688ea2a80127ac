// Growable byte buffer, its 8-bit and wide text flavours, and the
// incremental UTF-8 decoder and encoder built on them.
#ifndef ZX_UTF8_H
#define ZX_UTF8_H

#include "zx_widestring.h"

#include <cstdint>
#include <cstring>

// Owns its memory; grows by a quarter of its capacity (at least 128 bytes)
// or by the caller's step.
class CZX_BinaryBuf {
public:
    // The allocator, null or not, is handed to zx_strings for every allocation and free of this
    // buffer.
    explicit CZX_BinaryBuf(IZX_Allocator* allocator = nullptr);
    // Starts with size bytes counted as data, or empty if size is not positive or allocation
    // fails.
    CZX_BinaryBuf(int size, IZX_Allocator* allocator);
    ~CZX_BinaryBuf();
    CZX_BinaryBuf(const CZX_BinaryBuf&) = delete;
    CZX_BinaryBuf& operator=(const CZX_BinaryBuf&) = delete;

    // The block is kept, so later appends reuse its capacity.
    void Clear() { m_DataSize = 0; }
    void Delete(int start, int count);
    void DetachBuffer();
    void AttachData(void* data, int size);
    // Frees this buffer's block and takes other's; other ends empty, and this buffer later frees
    // the block with its own allocator.
    void TakeOver(CZX_BinaryBuf& other);

    // A step of 0 returns to automatic growth.
    bool EstimateSize(int size, int step = 0);
    // add counts bytes beyond the current data, not beyond the capacity.
    bool ExpandBuf(int add);
    bool CopyData(const void* data, int n);
    bool AppendBlock(const void* data, int n);
    bool InsertBlock(int pos, const void* data, int n);
    bool AppendFill(uint8_t byte, int n);

    uint8_t* GetBuffer() const { return m_pBuffer; }
    int GetSize() const { return m_DataSize; }
    int GetCapacity() const { return m_AllocSize; }
    IZX_Allocator* GetAllocator() const { return m_pAllocator; }

    CZX_ByteStringC GetByteString() const { return CZX_ByteStringC(m_pBuffer, m_DataSize); }
    void GetByteStringL(CZX_ByteStringL& out) const { out.Set(GetByteString(), m_pAllocator); }

protected:
    void FreeBuffer();
    bool Reallocate(int capacity);

    IZX_Allocator* m_pAllocator;
    // 0 selects the automatic quarter-capacity step.
    int m_AllocStep;
    uint8_t* m_pBuffer;
    // Bytes in use, never more than m_AllocSize.
    int m_DataSize;
    int m_AllocSize;
};

class CZX_ByteTextBuf : public CZX_BinaryBuf {
public:
    explicit CZX_ByteTextBuf(IZX_Allocator* allocator = nullptr) : CZX_BinaryBuf(allocator) {}

    CZX_ByteTextBuf& operator<<(const CZX_ByteStringC& text);
    CZX_ByteTextBuf& operator<<(int value);
    CZX_ByteTextBuf& operator<<(unsigned int value);
    CZX_ByteTextBuf& operator<<(long long value);
    CZX_ByteTextBuf& operator<<(double value);
    CZX_ByteTextBuf& operator<<(const CZX_ByteTextBuf& other);
    CZX_ByteTextBuf& operator=(const CZX_ByteStringC& text);
};

// Wide text: the size counts bytes, four per character.
class CZX_WideTextBuf : public CZX_BinaryBuf {
public:
    explicit CZX_WideTextBuf(IZX_Allocator* allocator = nullptr) : CZX_BinaryBuf(allocator) {}

    bool AppendChar(wchar_t c)
    {
        // The test is written as size > capacity - 4, so nothing is added to m_DataSize; a null
        // buffer with capacity 0 also lands here and grows through AppendBlock.
        if (m_DataSize > m_AllocSize - int(sizeof(c)))
            return AppendBlock(&c, sizeof(c));
        memcpy(m_pBuffer + m_DataSize, &c, sizeof(c));
        m_DataSize += int(sizeof(c));
        return true;
    }
    // Counts whole characters only; bytes beyond a multiple of four are left out.
    int GetLength() const { return m_DataSize / int(sizeof(wchar_t)); }

    CZX_WideTextBuf& operator<<(const CZX_WideStringC& text);
    CZX_WideTextBuf& operator<<(const CZX_WideString& text);
    CZX_WideTextBuf& operator<<(const wchar_t* text);
    CZX_WideTextBuf& operator<<(int value);
    CZX_WideTextBuf& operator<<(double value);
    CZX_WideTextBuf& operator<<(const CZX_WideTextBuf& other);
    CZX_WideTextBuf& operator=(const CZX_WideStringC& text);

    CZX_WideStringC GetWideString() const
    {
        return CZX_WideStringC(reinterpret_cast<const wchar_t*>(m_pBuffer), GetLength());
    }
    void GetWideStringL(CZX_WideStringL& out) const { out.Set(GetWideString(), m_pAllocator); }

private:
    bool AppendNarrow(const char* text, int len);
};

// Bytes in, wide characters out; a sequence may be split across calls.
// Malformed input (overlong forms, surrogates, values above U+10FFFF) gives
// U+FFFD; stray continuation bytes and cut-off sequences are dropped.
class CZX_UTF8Decoder {
public:
    void Input(uint8_t byte)
    {
        // Bytes of 0x80 and up go through the state machine; an ASCII byte resets the pending
        // count, cutting off any unfinished sequence, and is emitted itself.
        if (byte >= 0x80) {
            InputNonAscii(byte);
            return;
        }
        m_PendingBytes = 0;
        m_Buffer.AppendChar(wchar_t(byte));
    }
    // Emits c directly, leaving the pending sequence state as it is.
    void AppendChar(unsigned int c) { m_Buffer.AppendChar(wchar_t(c)); }
    void Clear();
    CZX_WideStringC GetResult() const { return m_Buffer.GetWideString(); }

private:
    void InputNonAscii(uint8_t byte);

    // State of a partial sequence, mirrored into zx_strings::UTF8DecodeState for each non-ASCII
    // byte.
    uint32_t m_PendingBytes = 0;
    uint32_t m_PendingChar = 0;
    uint32_t m_SequenceLength = 0;
    CZX_WideTextBuf m_Buffer;
};

// Wide characters in, bytes out.
class CZX_UTF8Encoder {
public:
    void Input(wchar_t c);
    CZX_ByteStringC GetResult() const { return m_Buffer.GetByteString(); }

private:
    CZX_ByteTextBuf m_Buffer;
};

CZX_ByteString ZX_UTF8Encode(const wchar_t* s, int len);
// Writes into out through allocator, and empties out when the encoded text is empty.
void ZX_UTF8Encode(const wchar_t* s, int len, CZX_ByteStringL& out, IZX_Allocator* allocator);

#endif
