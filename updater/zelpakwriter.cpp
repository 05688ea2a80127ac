/*
 * Builds a package in one pass once the entries are gathered. write first lays out the directory
 * and checks the limits, then writes a zeroed 28-byte header and streams every entry's data
 * through one LZMA-alone encoder. It then appends the directory and finally seeks back to fill in
 * the header. The encoder feeds each output block to a shared checksum before writing it, and the
 * directory is fed after the stream, so the checksum covers every byte after the header in file
 * order.
 */
#include "zelpakwriter.h"

#include "zelpak.h"
#include "zelpakchecksum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <lzma.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Header layout: magic at 0, checksum at 8, compressed stream size at 16; all other header bytes
// stay zero.
constexpr int kHeaderSize = 28;
// Used both as the read chunk for source files and as the size of the encoder's output block.
constexpr qint64 kChunkSize = qint64(1) << 20;
constexpr int kLargestName = 255;
// The entry count is stored in two bytes.
constexpr int kMostEntries = 65535;
constexpr quint64 kLargest32 = 0xffffffffu;
// Where the unpacked size lies in the LZMA-alone header.
constexpr quint64 kSizeFieldOffset = 5;
constexpr quint64 kSizeFieldEnd = 13;

// Writes the low width bytes of value, least significant first, and drops higher bits; 0x0102 with
// width 2 gives 02 01.
void putLittleEndian(QByteArray &bytes, int offset, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

struct LzmaEnd
{
    void operator()(lzma_stream *stream) const { lzma_end(stream); }
};

// Encodes the entries' data into the package right after its header and keeps
// the checksum of everything it writes.
class StreamEncoder
{
public:
    StreamEncoder(QSaveFile &package, ZelpakChecksum &checksum, quint64 unpackedSize)
        : m_package(package)
        , m_checksum(checksum)
        , m_unpackedSize(unpackedSize)
        , m_output(size_t(kChunkSize))
    {
    }

    bool start(quint32 preset)
    {
        lzma_options_lzma options;
        if (lzma_lzma_preset(&options, preset))
            return false;
        // Set before the encoder is created so that lzma_end also runs when setup fails. m_end is
        // declared after m_stream, so it ends the stream before the stream itself is destroyed.
        m_end.reset(&m_stream);
        return lzma_alone_encoder(&m_stream, &options) == LZMA_OK;
    }

    bool encode(const QByteArray &data)
    {
        m_stream.next_in = reinterpret_cast<const uint8_t *>(data.constData());
        m_stream.avail_in = size_t(data.size());
        // lzma_code may take only part of the input when the output block fills, so this loops
        // until all input is consumed. Output the encoder still holds back is left for finish.
        while (m_stream.avail_in > 0) {
            m_stream.next_out = m_output.data();
            m_stream.avail_out = m_output.size();
            if (lzma_code(&m_stream, LZMA_RUN) != LZMA_OK || !writeOut(m_output.size() - m_stream.avail_out))
                return false;
        }
        return true;
    }

    bool finish()
    {
        lzma_ret result = LZMA_OK;
        // LZMA_FINISH returns LZMA_OK while more output remains. Bytes from the last call, the one
        // that returns LZMA_STREAM_END, are still written before the loop ends.
        while (result == LZMA_OK) {
            m_stream.next_out = m_output.data();
            m_stream.avail_out = m_output.size();
            result = lzma_code(&m_stream, LZMA_FINISH);
            if (!writeOut(m_output.size() - m_stream.avail_out))
                return false;
        }
        return result == LZMA_STREAM_END;
    }

    quint64 written() const { return m_written; }

private:
    // The encoder marks the unpacked size as unknown; readers need it stated.
    bool writeOut(size_t count)
    {
        // Patches only the bytes of this block that fall at stream offsets 5 to 12, so a header
        // split across blocks is patched in parts. A first block of 10 bytes gets offsets 5 to 9,
        // and the next gets 10 to 12. The patch comes before the checksum and the write, so both
        // see the stated size.
        for (quint64 at = std::max(m_written, kSizeFieldOffset); at < std::min(m_written + count, kSizeFieldEnd); ++at)
            m_output[at - m_written] = uint8_t(m_unpackedSize >> (8 * (at - kSizeFieldOffset)));
        m_checksum.update(m_output.data(), count);
        m_written += count;
        return m_package.write(reinterpret_cast<const char *>(m_output.data()), qint64(count)) == qint64(count);
    }

    QSaveFile &m_package;
    ZelpakChecksum &m_checksum;
    const quint64 m_unpackedSize;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    std::unique_ptr<lzma_stream, LzmaEnd> m_end;
    std::vector<uint8_t> m_output;
    quint64 m_written = 0;
};

} // namespace

bool ZelpakWriter::addTree(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("not a folder: %1").arg(folder));
    return addTreeLevel(folder, QString());
}

bool ZelpakWriter::addTreeLevel(const QString &folder, const QString &prefix)
{
    const QFileInfoList items = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &item : items) {
        // In a package a back slash separates folders, so such a name would be read as a path.
        if (item.fileName().contains(QLatin1Char('\\')))
            return fail(QStringLiteral("a back slash in a name is a separator in a package: %1").arg(item.filePath()));
        // Checked before isDir so that a link to a folder is not followed.
        if (item.isSymLink())
            return fail(QStringLiteral("cannot pack a symbolic link: %1").arg(item.filePath()));
        const QString name = prefix + item.fileName();
        if (item.isDir()) {
            // The folder entry, with a trailing back slash and size 0, comes before its contents.
            addFolder(name.toUtf8() + '\\');
            if (!addTreeLevel(item.filePath(), name + QLatin1Char('\\')))
                return false;
        } else if (!item.isFile() || !addFile(name.toUtf8(), item.filePath())) {
            return fail(QStringLiteral("cannot pack: %1").arg(item.filePath()));
        }
    }
    return true;
}

void ZelpakWriter::addFolder(const QByteArray &name)
{
    m_entries.append(Entry{name, QString(), QByteArray(), 0});
}

void ZelpakWriter::addData(const QByteArray &name, const QByteArray &data)
{
    m_entries.append(Entry{name, QString(), data, quint64(data.size())});
}

bool ZelpakWriter::addFile(const QByteArray &name, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("not a file: %1").arg(path));
    // The size is taken now; write checks that the file still reads back to this size.
    m_entries.append(Entry{name, path, QByteArray(), quint64(info.size())});
    return true;
}

bool ZelpakWriter::write(const QString &packagePath)
{
    if (m_entries.size() > kMostEntries)
        return fail(QStringLiteral("a package holds at most %1 entries").arg(kMostEntries));
    quint64 total = 0;
    // The directory is the count as two little-endian bytes, then one record per entry: a length
    // byte, a zero byte, the name and its 4-byte little-endian size.
    QByteArray directory(2, '\0');
    putLittleEndian(directory, 0, quint64(m_entries.size()), 2);
    for (const Entry &entry : qAsConst(m_entries)) {
        if (entry.name.size() > kLargestName)
            return fail(QStringLiteral("name longer than %1 bytes: %2").arg(kLargestName).arg(QString::fromUtf8(entry.name)));
        total += entry.size;
        QByteArray record(2, '\0');
        // Fits one byte because longer names were refused just above.
        record[0] = char(entry.name.size());
        record += entry.name + QByteArray(4, '\0');
        putLittleEndian(record, record.size() - 4, entry.size, 4);
        directory += record;
    }
    // total also becomes the stream's stated unpacked size. Keeping it within 32 bits also keeps
    // each entry's 4-byte size exact.
    if (total > kLargest32)
        return fail(QStringLiteral("a package must unpack to less than 4 GiB"));

    QSaveFile package(packagePath);
    // QSaveFile writes to a temporary file that replaces the path only on commit. Any early return
    // discards it, so a failed write leaves nothing at the path.
    if (!package.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot create %1: %2").arg(packagePath, package.errorString()));
    ZelpakChecksum checksum;
    StreamEncoder encoder(package, checksum, total);
    // Reserves the header space; the real header is written last, once the checksum and stream
    // size are known.
    if (package.write(QByteArray(kHeaderSize, '\0')) != kHeaderSize || !encoder.start(m_preset))
        return fail(QStringLiteral("cannot start the package %1").arg(packagePath));
    for (const Entry &entry : qAsConst(m_entries)) {
        // Folders and addData entries have an empty path; a folder's empty data adds nothing to
        // the stream.
        if (entry.path.isEmpty()) {
            if (!encoder.encode(entry.data))
                return fail(QStringLiteral("cannot write %1").arg(packagePath));
            continue;
        }
        QFile source(entry.path);
        if (!source.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(entry.path, source.errorString()));
        quint64 read = 0;
        for (QByteArray chunk = source.read(kChunkSize); !chunk.isEmpty(); chunk = source.read(kChunkSize)) {
            read += quint64(chunk.size());
            if (!encoder.encode(chunk))
                return fail(QStringLiteral("cannot write %1").arg(packagePath));
        }
        // The directory and the stated unpacked size use the size from addFile. A file that grew
        // or shrank since then would disagree with both.
        if (read != entry.size)
            return fail(QStringLiteral("%1 changed while it was packed").arg(entry.path));
    }
    // The compressed size must fit the header's 4-byte field.
    if (!encoder.finish() || encoder.written() > kLargest32)
        return fail(QStringLiteral("cannot write %1").arg(packagePath));

    // Fed after the stream, matching the order the bytes take in the file.
    checksum.update(directory.constData(), size_t(directory.size()));
    QByteArray header(kHeaderSize, '\0');
    putLittleEndian(header, 0, CZX_Zelpak::Magic, 4);
    putLittleEndian(header, 8, checksum.value(), 4);
    putLittleEndian(header, 16, encoder.written(), 4);
    // The seek goes back within the temporary file; commit runs only after every write has
    // succeeded.
    if (package.write(directory) != directory.size() || !package.seek(0) || package.write(header) != kHeaderSize
        || !package.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(packagePath, package.errorString()));
    return true;
}

bool ZelpakWriter::fail(const QString &error)
{
    // Returns false so that callers can return fail(...) directly.
    m_error = error;
    return false;
}
