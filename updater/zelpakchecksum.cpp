/*
 * Computes the package checksum eight bytes per step. Eight lookup tables, built once from the
 * byte table for the package magic, let each step fold eight input bytes into the running CRC with
 * eight lookups. A byte-wise loop then takes the last one to seven bytes.
 */
#include "zelpakchecksum.h"

#include "zelpak.h"

#include <array>

namespace {

// Eight tables let the loop take eight bytes per step; table 0 is the plain byte table.
using SliceTables = std::array<std::array<quint32, 256>, 8>;

SliceTables buildSliceTables()
{
    quint64 base[256];
    CZX_Zelpak::BuildTable64(CZX_Zelpak::Magic, base);
    SliceTables tables{};
    for (int i = 0; i < 256; ++i)
        tables[0][i] = quint32(base[i]);
    for (int k = 1; k < 8; ++k) {
        for (int i = 0; i < 256; ++i) {
            const quint32 previous = tables[k - 1][i];
            // Table k gives the effect of byte value i followed by k zero bytes, got by shifting
            // table k-1 one more byte through table 0.
            tables[k][i] = (previous << 8) ^ tables[0][previous >> 24];
        }
    }
    return tables;
}

const SliceTables &sliceTables()
{
    static const SliceTables tables = buildSliceTables();
    return tables;
}

quint32 bigEndian32(const unsigned char *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

} // namespace

void ZelpakChecksum::update(const void *data, size_t length)
{
    const SliceTables &t = sliceTables();
    const auto *p = static_cast<const unsigned char *>(data);
    quint32 crc = m_crc;
    for (; length >= 8; p += 8, length -= 8) {
        const quint32 a = crc ^ bigEndian32(p);
        // The byte at a>>24 still has seven bytes after it, so it goes through table 7; p[7] has
        // none and goes through table 0.
        crc = t[7][a >> 24] ^ t[6][(a >> 16) & 0xff] ^ t[5][(a >> 8) & 0xff] ^ t[4][a & 0xff]
            ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; length > 0; ++p, --length)
        crc = (crc << 8) ^ t[0][(crc >> 24) ^ *p];
    m_crc = crc;
}
