#pragma once

// Reading and changing the header fields of a package held in memory, for tests
// that damage packages on purpose.

#include "zelpak.h"

#include <QByteArray>

namespace zxtest {

constexpr int kZelpakHeaderSize = 28;

inline quint32 field32(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    return value;
}

inline void setField32(QByteArray &bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// Stores the checksum of everything after the header, as a packer would after a change.
inline void refreshChecksum(QByteArray &package)
{
    const auto *body = reinterpret_cast<const unsigned char *>(package.constData()) + kZelpakHeaderSize;
    setField32(package, 8,
               quint32(CZX_Zelpak::RunCRC32(body, size_t(package.size() - kZelpakHeaderSize), CZX_Zelpak::Magic)));
}

} // namespace zxtest
