// Bit-level reading and writing, most significant bit of each byte first.
#ifndef ZX_BITSTREAM_H
#define ZX_BITSTREAM_H

#include "zx_utf8.h"

#include <cstdint>

// Reads bits from bytes it does not own.
class CZX_BitStream {
public:
    // Data of more than 0x1FFFFFFF bytes has more bits than a position can
    // count: such a stream holds no bits.
    void Init(const uint8_t* pData, uint32_t size);
    // Moves up to the next byte boundary; the new bit position.
    uint32_t ByteAlign();
    // The next n bits, the first one most significant; 0 and no move when
    // fewer than n are left. Beyond 32 bits only the last 32 are kept.
    uint32_t GetBits(uint32_t n);

private:
    uint32_t m_BitPos = 0;
    uint32_t m_BitSize = 0;
    const uint8_t* m_pData = nullptr;
};

// Appends bits to a buffer that it does not own, zero-padding it ahead.
class CZX_BitWriter {
public:
    explicit CZX_BitWriter(CZX_BinaryBuf* pBuffer) : m_pBuffer(pBuffer) {}

    // The low n bits of value, most significant first; n from 1 to 64.
    void WriteBits(int64_t value, int n);
    void ByteAlign();

    int GetCurBytePos() const { return m_BytePos; }
    // Bits of the current byte already used.
    int GetCurBitPos() const { return m_BitPos; }

private:
    CZX_BinaryBuf* m_pBuffer;
    int m_BitPos = 0;
    int m_BytePos = 0;
};

#endif
