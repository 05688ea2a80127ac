/*
 * Reads and writes bits most significant first. The reader keeps one bit position over a borrowed
 * byte range. The writer keeps a byte position and a bit position inside that byte, and ORs bits
 * into a caller's buffer that it extends with zero bytes ahead of need.
 */
#include "zx_bitstream.h"

#include <algorithm>

namespace {

// The limit keeps size * 8 within uint32_t, so the bit count cannot wrap.
constexpr uint32_t kMaxBytes = UINT32_MAX / 8;
// The writer extends the buffer this many zero bytes at a time.
constexpr int kPadding = 20;

} // namespace

void CZX_BitStream::Init(const uint8_t* pData, uint32_t size)
{
    m_pData = pData;
    m_BitSize = pData && size <= kMaxBytes ? size * 8 : 0;
    m_BitPos = 0;
}

uint32_t CZX_BitStream::ByteAlign()
{
    // Rounding is done in 64 bits so a position near the top cannot wrap. For example, 13 becomes
    // 16.
    m_BitPos = uint32_t((uint64_t(m_BitPos) + 7) / 8 * 8);
    return m_BitPos;
}

uint32_t CZX_BitStream::GetBits(uint32_t n)
{
    if (uint64_t(m_BitPos) + n > m_BitSize)
        return 0;
    uint64_t result = 0;
    uint32_t left = n;
    while (left > 0) {
        const uint32_t used = m_BitPos % 8;
        // Each pass takes what is left of the current byte or of the request. For example, from
        // position 5 a 6-bit read takes the low 3 bits of one byte, then the top 3 of the next.
        const uint32_t take = std::min(8 - used, left);
        const uint32_t byte = m_pData[m_BitPos / 8];
        result = (result << take) | ((byte >> (8 - used - take)) & ((1u << take) - 1));
        m_BitPos += take;
        left -= take;
    }
    return uint32_t(result);
}

void CZX_BitWriter::WriteBits(int64_t value, int n)
{
    if (n < 1 || n > 64 || !m_pBuffer)
        return;
    // The buffer is extended when the bytes this write may touch could reach its end. OR-ing
    // relies on those new bytes being zero.
    if ((n + 7) / 8 + m_BytePos >= m_pBuffer->GetSize() && !m_pBuffer->AppendFill(0, kPadding))
        return;
    // A buffer that shrank under the writer gives no room: write nothing.
    if (int64_t(m_BytePos) + (m_BitPos + n + 7) / 8 > m_pBuffer->GetSize())
        return;
    const uint64_t bits = uint64_t(value);
    uint8_t* pBytes = m_pBuffer->GetBuffer();
    int left = n;
    while (left > 0) {
        const int free = 8 - m_BitPos;
        const int take = std::min(free, left);
        // For example, with 6 bits of the byte used, writing 4 bits of 1011 puts 10 in the low two
        // bits, then 11 in the top two bits of the next byte.
        const uint64_t piece = (bits >> (left - take)) & ((1u << take) - 1);
        pBytes[m_BytePos] |= uint8_t(piece << (free - take));
        left -= take;
        m_BitPos += take;
        if (m_BitPos == 8) {
            m_BitPos = 0;
            ++m_BytePos;
        }
    }
}

void CZX_BitWriter::ByteAlign()
{
    if (m_BitPos == 0)
        return;
    // The partly filled byte counts as done, and its unused low bits stay zero.
    ++m_BytePos;
    m_BitPos = 0;
}
