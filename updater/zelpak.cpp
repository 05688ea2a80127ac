/*
 * Unpacks packages made of a header with a magic number, checksum and stream length, then an
 * LZMA-alone stream, then a directory of entry names and sizes. openPackage checks the header and
 * a checksum over everything after it, then reads and vets the directory. unpack checks that the
 * entry sizes add up to the stream's stated unpacked size and decodes straight into an
 * EntryWriter, which splits the output into the entries' files in directory order. Unzip2 and
 * Unzip pick one of two header layouts, and UnzipFileToFile decodes a bare LZMA-alone file into
 * one output file. Each call returns a result code and leaves the reason in m_errorString.
 */
#include "zelpak.h"

#include "platformsettings.h"
#include "zelpakchecksum.h"

#include <QDebug>
#include <QFile>

#include <lzma.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads and decoded output go in chunks of at most 1 MiB, so memory stays bounded whatever the
// package size.
constexpr size_t kChunkSize = size_t(1) << 20;
// The LZMA-alone header: one properties byte, a 4-byte dictionary size and an 8-byte unpacked
// size, all little-endian.
constexpr size_t kStreamHeaderSize = 13;
// An unpacked size of all ones means the size is not stated; such streams are refused.
constexpr quint64 kUnknownSize = ~quint64(0);
// The floor for the dictionary size after readStreamHeader shrinks it.
constexpr quint32 kSmallestDictionary = 4096;
// Entry count, then per entry: name length, a skipped byte, the name and the data size.
constexpr size_t kLargestDirectory = 2 + 65535 * (1 + 1 + 255 + 4);

// Where the fields of a package header lie, and how entry names are read.
struct Layout
{
    // Bytes before the stream: 28 in the current layout, 32 in the earlier one.
    size_t headerSize;
    // Offset within the header of the 32-bit stream length.
    size_t lengthOffset;
    // Whether the checksum at header offset 8 is read as 64 bits instead of 32.
    bool wideChecksum;
    // Back slashes separate folders too, and a trailing separator marks a folder entry.
    bool folderEntries;
};

constexpr Layout kCurrentLayout{28, 16, false, true};
constexpr Layout kEarlierLayout{32, 20, true, false};

// SinkFailed means the data decoded but the writer refused it, so the writer's own error is
// reported instead of the decoder's.
enum class Decoded { Complete, BadStream, SinkFailed };

quint32 littleEndian32(const unsigned char *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint64 littleEndian64(const unsigned char *p)
{
    return quint64(littleEndian32(p)) | quint64(littleEndian32(p + 4)) << 32;
}

struct FileCloser
{
    void operator()(FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Lets a unique_ptr call lzma_end on every return from decodeStream once the decoder has started.
struct LzmaEnd
{
    void operator()(lzma_stream *stream) const { lzma_end(stream); }
};

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Opens a regular file for reading; a folder or device counts as unopenable.
FilePtr openRegularFile(const QString &path, quint64 &size, QString &reason)
{
    FilePtr file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    struct stat status;
    // fstat is applied to the opened descriptor, so the regular-file check and the size belong to
    // the file that is actually read.
    if (!file || fstat(fileno(file.get()), &status) != 0) {
        reason = QStringLiteral("cannot open %1: %2").arg(path, systemError());
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = QStringLiteral("cannot open %1: not a regular file").arg(path);
        return nullptr;
    }
    size = quint64(status.st_size);
    return file;
}

bool seekTo(FILE *file, quint64 offset)
{
    return fseeko(file, off_t(offset), SEEK_SET) == 0;
}

// An entry as it will be written: its path relative to the destination, "/" separated.
struct PackedEntry
{
    // Raw name bytes, appended to the destination folder exactly as stored.
    QByteArray path;
    quint32 size = 0;
    bool folder = false;
};

// Refuses names that are empty, absolute, climb out with "..", hold a NUL
// (which would cut the path short) or look like folders while carrying data;
// returns why, or nothing for a sound name.
QString toPackedEntry(QByteArray name, quint32 size, const Layout &layout, PackedEntry &entry)
{
    const QString shown = QString::fromUtf8(name);
    // Only the current layout turns back slashes into separators and knows folder entries; in the
    // earlier layout a back slash stays part of the name.
    if (layout.folderEntries)
        name.replace('\\', '/');
    // A folder entry is a zero-size name ending in '/'. For example, "docs\" becomes the folder
    // "docs", while "docs/" carrying 10 bytes keeps its slash and is refused below.
    entry.folder = layout.folderEntries && size == 0 && name.endsWith('/');
    if (entry.folder)
        name.chop(1);
    if (name.isEmpty())
        return QStringLiteral("an entry has no name");
    if (name.endsWith('/'))
        return QStringLiteral("the entry \"%1\" names a folder but holds data").arg(shown);
    // Checked part by part, so "a..b" passes but "a/../b" does not.
    const QList<QByteArray> parts = name.split('/');
    const bool climbs = std::any_of(parts.begin(), parts.end(), [](const QByteArray &part) { return part == ".."; });
    if (name.startsWith('/') || name.contains('\0') || climbs)
        return QStringLiteral("the entry name \"%1\" leaves the destination folder").arg(shown);
    entry.path = name;
    entry.size = size;
    return QString();
}

class DirectoryParser
{
public:
    explicit DirectoryParser(const QByteArray &bytes)
        : m_data(reinterpret_cast<const unsigned char *>(bytes.constData()))
        , m_left(size_t(bytes.size()))
    {
    }

    // Reads a 2-byte little-endian entry count, then for each entry a 2-byte field whose first
    // byte is the name length, the name, and a 4-byte size. It stops at the first short read or
    // refused name. Bytes after the last entry are ignored.
    bool parse(const Layout &layout, QVector<PackedEntry> &entries, QString &reason)
    {
        const unsigned char *count = take(2);
        if (!count) {
            reason = QStringLiteral("the package has no directory");
            return false;
        }
        // At most 65535 entries are allocated; a count larger than the data fails as "cut short"
        // at the first missing entry.
        entries.resize(count[0] | count[1] << 8);
        for (PackedEntry &entry : entries) {
            const unsigned char *nameLength = take(2);
            const unsigned char *name = nameLength ? take(nameLength[0]) : nullptr;
            const unsigned char *size = name ? take(4) : nullptr;
            if (!size) {
                reason = QStringLiteral("the directory is cut short");
                return false;
            }
            const QByteArray bytes(reinterpret_cast<const char *>(name), nameLength[0]);
            reason = toPackedEntry(bytes, littleEndian32(size), layout, entry);
            if (!reason.isEmpty())
                return false;
        }
        return true;
    }

private:
    // Returns a pointer to the next count bytes and advances past them, or returns null without
    // advancing when fewer bytes are left.
    const unsigned char *take(size_t count)
    {
        if (count > m_left)
            return nullptr;
        const unsigned char *taken = m_data;
        m_data += count;
        m_left -= count;
        return taken;
    }

    const unsigned char *m_data;
    size_t m_left;
};

struct Package
{
    FilePtr file;
    // Reused for every read of the package; never larger than the package.
    std::vector<unsigned char> buffer;
    // Offset and length of the LZMA stream in the file; the length comes from the header.
    quint64 streamOffset = 0;
    quint64 streamLength = 0;
    QVector<PackedEntry> entries;
};

// The checksum of the file's next length bytes, or false when they cannot be read.
bool readChecksum(FILE *file, quint64 length, std::vector<unsigned char> &buffer, quint64 &value)
{
    ZelpakChecksum checksum;
    while (length > 0) {
        const size_t count = size_t(std::min<quint64>(length, buffer.size()));
        if (!CZX_Zelpak::MyReadFile(file, buffer.data(), count))
            return false;
        checksum.update(buffer.data(), count);
        length -= count;
    }
    value = checksum.value();
    return true;
}

// Checks the header and the checksum and reads the directory; the file stays open for the stream.
int openPackage(const QString &path, const Layout &layout, Package &package, QString &reason)
{
    quint64 fileSize = 0;
    package.file = openRegularFile(path, fileSize, reason);
    if (!package.file)
        return CZX_Zelpak::CannotOpenPackage;
    FILE *file = package.file.get();
    package.buffer.resize(size_t(std::min<quint64>(fileSize, kChunkSize)));

    // Sized for the larger layout and zero-filled, so bytes a short read leaves untouched are
    // still defined.
    unsigned char header[32] = {};
    const size_t headerRead = std::fread(header, 1, layout.headerSize, file);
    // Fewer than 4 bytes or a wrong magic means the file is not a package at all; a good magic
    // followed by a short header is reported as a checksum failure.
    if (headerRead < 4 || littleEndian32(header) != CZX_Zelpak::Magic) {
        reason = QStringLiteral("%1 is not a Zelpak package").arg(path);
        return CZX_Zelpak::BadMagic;
    }
    if (headerRead < layout.headerSize) {
        reason = QStringLiteral("the header of %1 is cut short").arg(path);
        return CZX_Zelpak::BadChecksum;
    }
    // The checksum covers every byte after the header, both the stream and the directory.
    const quint64 expected = layout.wideChecksum ? littleEndian64(header + 8) : littleEndian32(header + 8);
    quint64 actual = 0;
    // At this point the file holds at least a full header, so the buffer is not empty and every
    // pass of readChecksum's loop makes progress.
    if (!readChecksum(file, fileSize - layout.headerSize, package.buffer, actual)) {
        reason = QStringLiteral("cannot read %1: %2").arg(path, systemError());
        return CZX_Zelpak::BadChecksum;
    }
    if (actual != expected) {
        // Both values are printed in hex, padded to at least 8 digits.
        reason = QStringLiteral("the checksum of %1 is %2, its header states %3")
                     .arg(path)
                     .arg(actual, 8, 16, QLatin1Char('0'))
                     .arg(expected, 8, 16, QLatin1Char('0'));
        return CZX_Zelpak::BadChecksum;
    }

    package.streamOffset = layout.headerSize;
    package.streamLength = littleEndian32(header + layout.lengthOffset);
    // The directory starts right after the stream; a stated length that points past the end of the
    // file is refused before any seek.
    const quint64 directoryOffset = package.streamOffset + package.streamLength;
    if (directoryOffset > fileSize) {
        reason = QStringLiteral("the stream of %1 reaches past its end").arg(path);
        return CZX_Zelpak::BadStream;
    }
    // The directory is everything after the stream, capped at the largest one the format can
    // describe (2 + 65535 × 261 = 17,104,637 bytes), so a huge tail is never read whole.
    QByteArray directory(int(std::min<quint64>(fileSize - directoryOffset, kLargestDirectory)), Qt::Uninitialized);
    if (!seekTo(file, directoryOffset) || !CZX_Zelpak::MyReadFile(file, directory.data(), size_t(directory.size()))) {
        reason = QStringLiteral("cannot read the directory of %1: %2").arg(path, systemError());
        return CZX_Zelpak::CannotOpenPackage;
    }
    if (!DirectoryParser(directory).parse(layout, package.entries, reason))
        return CZX_Zelpak::EntryFailed;
    return CZX_Zelpak::Unpacked;
}

struct StreamHeader
{
    unsigned char bytes[kStreamHeaderSize];
    quint64 unpackedSize = 0;
};

// Reads the LZMA-alone header at the file's position. The dictionary never needs to
// be larger than the data, so it is cut down to that: a stated size of gigabytes
// costs no memory for a small package.
bool readStreamHeader(FILE *file, quint64 streamLength, StreamHeader &header, QString &reason)
{
    // The stream must be long enough to hold the 13-byte header.
    if (streamLength < kStreamHeaderSize || !CZX_Zelpak::MyReadFile(file, header.bytes, kStreamHeaderSize)) {
        reason = QStringLiteral("the LZMA stream header is cut short");
        return false;
    }
    header.unpackedSize = littleEndian64(header.bytes + 5);
    if (header.unpackedSize == kUnknownSize) {
        reason = QStringLiteral("the LZMA stream does not state its unpacked size");
        return false;
    }
    const quint32 stated = littleEndian32(header.bytes + 1);
    // For example, a stated 64 MiB dictionary with 10,000 unpacked bytes becomes 10,000, and with
    // 100 unpacked bytes it becomes 4096.
    const quint32 dictionary = quint32(std::max<quint64>(kSmallestDictionary, std::min<quint64>(stated, header.unpackedSize)));
    // The size is written back little-endian into the header bytes that the decoder reads first,
    // so the decoder allocates only the reduced size.
    for (int i = 0; i < 4; ++i)
        header.bytes[1 + i] = static_cast<unsigned char>(dictionary >> (8 * i));
    return true;
}

// Decodes the stream whose header was read; the compressed data follows at the file's position.
template<typename Sink>
Decoded decodeStream(FILE *file, quint64 compressedLength, const StreamHeader &header,
                     std::vector<unsigned char> &input, Sink &&sink, QString &reason)
{
    // An empty stream needs no decoder, and its compressed bytes are never read.
    if (header.unpackedSize == 0)
        return Decoded::Complete;
    lzma_stream stream = LZMA_STREAM_INIT;
    // The stream states the dictionary it needs, and a small package may state any: beyond the limit it
    // counts as damaged instead of taking the memory.
    if (lzma_alone_decoder(&stream, PlatformSettings::unpackMemoryLimit()) != LZMA_OK) {
        reason = QStringLiteral("the LZMA decoder cannot start");
        return Decoded::BadStream;
    }
    const std::unique_ptr<lzma_stream, LzmaEnd> streamEnd(&stream);
    // The output buffer is no larger than the unpacked size or 1 MiB, whichever is smaller.
    std::vector<unsigned char> output(size_t(std::min<quint64>(header.unpackedSize, kChunkSize)));
    // The rewritten header goes to the decoder first, then the compressed data read from the file.
    stream.next_in = header.bytes;
    stream.avail_in = kStreamHeaderSize;
    for (;;) {
        // Input is refilled only after the decoder has consumed all of the previous input.
        if (stream.avail_in == 0 && compressedLength > 0) {
            const size_t count = size_t(std::min<quint64>(compressedLength, input.size()));
            if (!CZX_Zelpak::MyReadFile(file, input.data(), count)) {
                reason = QStringLiteral("cannot read the LZMA stream: %1").arg(systemError());
                return Decoded::BadStream;
            }
            compressedLength -= count;
            stream.next_in = input.data();
            stream.avail_in = count;
        }
        // LZMA_FINISH is used once the file's part has been read in full and consumed, so a stream
        // that ends too early comes back as LZMA_BUF_ERROR.
        const bool lastInput = stream.avail_in == 0 && compressedLength == 0;
        stream.next_out = output.data();
        stream.avail_out = output.size();
        const lzma_ret result = lzma_code(&stream, lastInput ? LZMA_FINISH : LZMA_RUN);
        const size_t produced = output.size() - stream.avail_out;
        // Each output chunk goes to the sink as soon as it is produced, and a refusal from the
        // sink ends decoding.
        if (produced > 0 && !sink(output.data(), produced))
            return Decoded::SinkFailed;
        if (result == LZMA_STREAM_END)
            return Decoded::Complete;
        // LZMA_OK means the decoder made progress; the loop goes on to refill input or drain more
        // output.
        if (result == LZMA_OK)
            continue;
        if (result == LZMA_MEMLIMIT_ERROR)
            reason = QStringLiteral("the LZMA stream needs more memory than %1 bytes").arg(PlatformSettings::unpackMemoryLimit());
        else if (result == LZMA_BUF_ERROR)
            reason = QStringLiteral("the LZMA stream is cut short");
        else
            reason = QStringLiteral("the LZMA stream is damaged (decoder result %1)").arg(int(result));
        return Decoded::BadStream;
    }
}

// Writes decoded data into the entries' files in directory order. Unless finish()
// confirms that every entry got all its data, the destructor removes every file
// and folder it made, so a failed unpack leaves no damaged files behind.
class EntryWriter
{
public:
    // m_entries refers to the caller's vector, which must outlive the writer.
    EntryWriter(const QByteArray &folder, const QVector<PackedEntry> &entries)
        : m_folder(folder.endsWith('/') ? folder : folder + '/')
        , m_entries(entries)
    {
    }

    ~EntryWriter()
    {
        if (!m_complete)
            discard();
    }

    EntryWriter(const EntryWriter &) = delete;
    EntryWriter &operator=(const EntryWriter &) = delete;

    // Makes the destination folder, then opens the first entry that takes data, making any folders
    // and empty files listed before it.
    bool start() { return makeFolder(m_folder) && openNextFile(); }

    QString errorString() const { return m_errorString; }

    // Splits a chunk across entries. For example, with entries of 3 and 5 bytes, a 6-byte chunk
    // writes 3 bytes to the first, closes it, opens the second and writes 3 more, leaving 2 bytes
    // owed to the next chunk.
    bool write(const unsigned char *data, size_t size)
    {
        while (size > 0) {
            if (!m_file)
                return fail(QStringLiteral("the stream holds more data than the directory names"));
            const size_t count = size_t(std::min<quint64>(size, m_left));
            if (std::fwrite(data, 1, count, m_file) != count)
                return fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(m_path), systemError()));
            data += count;
            size -= count;
            m_left -= count;
            // Closing at the exact end of an entry and opening the next also makes any folders and
            // empty files that follow it.
            if (m_left == 0 && !(closeFile() && openNextFile()))
                return false;
        }
        return true;
    }

    bool finish()
    {
        // Complete only when no file is open and every entry has been visited; bytes still owed to
        // the last file make this false.
        m_complete = !m_file && m_next == m_entries.size();
        return m_complete || fail(QStringLiteral("the stream ends before every entry got its data"));
    }

private:
    bool fail(const QString &reason)
    {
        m_errorString = reason;
        return false;
    }

    // Makes folders and empty files up to the next entry that takes data.
    bool openNextFile()
    {
        while (m_next < m_entries.size()) {
            const PackedEntry &entry = m_entries.at(m_next++);
            const QByteArray path = m_folder + entry.path;
            if (entry.folder) {
                if (!makeFolder(path))
                    return false;
                continue;
            }
            // "wb" truncates, so an existing file never keeps stale bytes at its end.
            m_file = std::fopen(path.constData(), "wb");
            if (!m_file)
                return fail(QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(path), systemError()));
            m_path = path;
            // Recorded before any data is written, so discard also removes a file that failed
            // midway.
            m_files.append(path);
            m_left = entry.size;
            if (m_left > 0)
                return true;
            if (!closeFile())
                return false;
        }
        return true;
    }

    bool closeFile()
    {
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        return closed || fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(m_path), systemError()));
    }

    bool makeFolder(const QByteArray &path)
    {
        // Folders made here are recorded for discard. An existing folder is accepted but not
        // recorded, so discard never removes a folder that was there before.
        if (mkdir(path.constData(), 0777) == 0) {
            m_folders.append(path);
            return true;
        }
        // errno is saved first because the stat call below may overwrite it.
        const int error = errno;
        struct stat status;
        if (error == EEXIST && stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            return true;
        return fail(QStringLiteral("cannot make the folder %1: %2")
                        .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error))));
    }

    // Removes files newest first, then folders newest first, so nested folders are empty before
    // their parents are tried; a folder that still holds other files stays.
    void discard()
    {
        if (m_file)
            std::fclose(m_file);
        for (auto it = m_files.crbegin(); it != m_files.crend(); ++it)
            unlink(it->constData());
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
            rmdir(it->constData());
    }

    const QByteArray m_folder;
    const QVector<PackedEntry> &m_entries;
    int m_next = 0;
    FILE *m_file = nullptr;
    QByteArray m_path;
    quint64 m_left = 0;
    QString m_errorString;
    QVector<QByteArray> m_files;
    QVector<QByteArray> m_folders;
    bool m_complete = false;
};

// Returns the first failing code with its reason. A package with an empty directory counts as
// unpacked and leaves the destination untouched.
int unpack(const QString &packagePath, const QString &folder, const Layout &layout, QString &reason)
{
    Package package;
    const int opened = openPackage(packagePath, layout, package, reason);
    if (opened != CZX_Zelpak::Unpacked || package.entries.isEmpty())
        return opened;

    FILE *file = package.file.get();
    StreamHeader header;
    if (!seekTo(file, package.streamOffset) || !readStreamHeader(file, package.streamLength, header, reason))
        return CZX_Zelpak::BadStream;
    quint64 total = 0;
    // The sum cannot overflow: there are at most 65535 sizes, each below 2^32.
    for (const PackedEntry &entry : package.entries)
        total += entry.size;
    // The totals must match exactly, so the writer can neither run out of entries nor leave one
    // short.
    if (total != header.unpackedSize) {
        reason = QStringLiteral("the directory names %1 bytes, the stream states %2").arg(total).arg(header.unpackedSize);
        return CZX_Zelpak::EntryFailed;
    }

    EntryWriter writer(QFile::encodeName(folder), package.entries);
    if (!writer.start()) {
        reason = writer.errorString();
        return CZX_Zelpak::EntryFailed;
    }
    // The compressed length excludes the 13 header bytes already read; readStreamHeader has made
    // sure the stream is at least that long.
    const Decoded decoded = decodeStream(file, package.streamLength - kStreamHeaderSize, header, package.buffer,
                                         [&writer](const unsigned char *data, size_t size) { return writer.write(data, size); },
                                         reason);
    // The writer's error becomes the reason.
    if (decoded == Decoded::SinkFailed) {
        reason = writer.errorString();
        return CZX_Zelpak::EntryFailed;
    }
    if (decoded == Decoded::BadStream)
        return CZX_Zelpak::BadStream;
    // A stream that ends while entries are still owed data counts as a bad stream; the writer's
    // destructor then removes everything it wrote.
    if (!writer.finish()) {
        reason = writer.errorString();
        return CZX_Zelpak::BadStream;
    }
    return CZX_Zelpak::Unpacked;
}

} // namespace

CZX_Zelpak::~CZX_Zelpak() = default;

// Current layout: 28-byte header, 32-bit checksum and folder entries.
int CZX_Zelpak::Unzip2(const QString &package, const QString &folder)
{
    qDebug() << "Zelpak header size:" << kCurrentLayout.headerSize;
    m_errorString.clear();
    return unpack(package, folder, kCurrentLayout, m_errorString);
}

// Earlier layout: 32-byte header, 64-bit checksum and no folder entries.
int CZX_Zelpak::Unzip(const QString &package, const QString &folder)
{
    m_errorString.clear();
    return unpack(package, folder, kEarlierLayout, m_errorString);
}

// Checks a current-layout package and lists it without unpacking, adding a trailing '/' to folder
// names. entries is left unchanged when the package fails to open.
int CZX_Zelpak::ListEntries(const QString &packagePath, QVector<ZelpakEntry> &entries)
{
    m_errorString.clear();
    Package package;
    const int opened = openPackage(packagePath, kCurrentLayout, package, m_errorString);
    if (opened != Unpacked)
        return opened;
    entries.clear();
    entries.reserve(package.entries.size());
    for (const PackedEntry &packed : qAsConst(package.entries)) {
        const QString name = QString::fromUtf8(packed.path) + (packed.folder ? QStringLiteral("/") : QString());
        entries.append(ZelpakEntry{name, packed.size, packed.folder});
    }
    return Unpacked;
}

// Decodes a file that is one bare LZMA-alone stream, with no package header, into output. On any
// failure the output file is removed.
bool CZX_Zelpak::UnzipFileToFile(const QString &input, const QString &output)
{
    m_errorString.clear();
    quint64 inputSize = 0;
    const FilePtr in = openRegularFile(input, inputSize, m_errorString);
    StreamHeader header;
    if (!in || !readStreamHeader(in.get(), inputSize, header, m_errorString))
        return false;
    const QByteArray outputPath = QFile::encodeName(output);
    FILE *out = std::fopen(outputPath.constData(), "wb");
    if (!out) {
        m_errorString = QStringLiteral("cannot create %1: %2").arg(output, systemError());
        return false;
    }
    std::vector<unsigned char> buffer(size_t(std::min<quint64>(inputSize, kChunkSize)));
    const Decoded decoded = decodeStream(in.get(), inputSize - kStreamHeaderSize, header, buffer,
                                         [out](const unsigned char *data, size_t size) { return std::fwrite(data, 1, size, out) == size; },
                                         m_errorString);
    const bool closed = std::fclose(out) == 0;
    if (decoded == Decoded::Complete && closed)
        return true;
    // A bad stream keeps the decoder's reason; otherwise a write or close failed, and errno
    // describes it.
    if (decoded != Decoded::BadStream)
        m_errorString = QStringLiteral("cannot write %1: %2").arg(output, systemError());
    unlink(outputPath.constData());
    return false;
}

// MSB-first CRC over data with the given polynomial, starting from 0 with no final inversion; only
// the low 32 bits of each table entry are used. The index (crc >> 24) ^ data[i] always stays
// within 0 to 255.
quint64 CZX_Zelpak::RunCRC32(const unsigned char *data, size_t length, quint32 polynomial)
{
    quint64 table[256];
    BuildTable64(polynomial, table);
    quint32 crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ quint32(table[(crc >> 24) ^ data[i]]);
    return crc;
}

// Entry i is the CRC register after byte i has been shifted through eight steps, most significant
// bit first; entry 0 is always 0.
void CZX_Zelpak::BuildTable64(quint32 polynomial, quint64 table[256])
{
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = 0;
        quint32 t = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            c = ((c ^ t) & 0x80000000u) ? (c << 1) ^ polynomial : c << 1;
            t <<= 1;
        }
        table[i] = c;
    }
}

void CZX_Zelpak::BuildTable32(quint32 polynomial, quint64 table[256])
{
    for (quint64 i = 0; i < 256; ++i) {
        quint64 c = 0;
        quint64 t = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            c = ((c ^ t) & 0x80000000u) ? (c << 1) ^ polynomial : c << 1;
            t <<= 1;
        }
        table[i] = c;
    }
}

// True only when all count bytes were read. A zero count succeeds without touching the file, so
// callers need no special case for empty reads.
bool CZX_Zelpak::MyReadFile(FILE *file, void *buffer, size_t count)
{
    return count == 0 || std::fread(buffer, 1, count, file) == count;
}
