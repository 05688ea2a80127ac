#pragma once

#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdio>

// One directory entry of a Zelpak package, with "/" as its path separator.
struct ZelpakEntry
{
    QString name;
    quint32 size = 0;
    bool isFolder = false;
};

// Reader of Zelpak update packages: a checksummed LZMA-alone stream holding the
// data of every file, followed by a directory of names and sizes.
//
// Unpacking streams from the package to the files, so memory use does not grow
// with the package. Entry names come from a download: a name that would leave
// the destination folder refuses the whole package. Whenever an unpack fails,
// everything it wrote is removed again.
class CZX_Zelpak
{
public:
    static constexpr quint32 Magic = 0x19780625;

    enum Result {
        Unpacked = 1,
        // The directory is damaged, an entry name is unsafe or an entry cannot be written.
        EntryFailed = 0,
        BadMagic = -1,
        BadChecksum = -2,
        CannotOpenPackage = -3,
        // The LZMA stream is cut short, damaged or of an unsupported kind.
        BadStream = -4,
    };

    virtual ~CZX_Zelpak();

    // Unpacks the package into the folder (made when missing); returns a Result.
    int Unzip2(const QString &package, const QString &folder);
    // The same for the earlier layout: a 32-byte header, names taken as they are, no folder entries.
    int Unzip(const QString &package, const QString &folder);
    // Checks the package like Unzip2 and reads its directory without unpacking; returns a Result.
    int ListEntries(const QString &package, QVector<ZelpakEntry> &entries);
    // Decodes an LZMA-alone file that states its unpacked size into a new file.
    bool UnzipFileToFile(const QString &input, const QString &output);

    // Why the last call failed; empty after one that succeeded.
    QString errorString() const { return m_errorString; }

    // MSB-first CRC with the given generator, initial value 0 and no final XOR.
    static quint64 RunCRC32(const unsigned char *data, size_t length, quint32 polynomial);
    static void BuildTable64(quint32 polynomial, quint64 table[256]);
    // The same loop without keeping values to 32 bits, so cells carry higher bits.
    static void BuildTable32(quint32 polynomial, quint64 table[256]);
    static bool MyReadFile(FILE *file, void *buffer, size_t count);

private:
    QString m_errorString;
};
