#pragma once

#include <QtGlobal>

#include <cstddef>

// Running checksum of a Zelpak package body: the same value as CZX_Zelpak::RunCRC32
// with the package magic as polynomial, but fed piece by piece so that a package
// never has to be held in memory to be checked.
class ZelpakChecksum
{
public:
    void update(const void *data, size_t length);
    quint32 value() const { return m_crc; }

private:
    quint32 m_crc = 0;
};
