// Unpacks arbitrary bytes as a Zelpak package: once as they are, and once for each
// header layout with the checksum put right, so that mutations reach the stream and
// the directory. The destination lies at the bottom of a chain of folders deeper than
// any entry name can climb, and after every unpack the chain must hold nothing but
// itself: a write outside the destination, or a file left behind by a failed unpack,
// aborts the run. A folder's modification time shows any entry made or removed in it,
// so the chain is watched through it.
#include "fuzzreplay.h"
#include "zelpak.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kCurrentHeader = 28;
constexpr size_t kEarlierHeader = 32;
constexpr size_t kStreamHeader = 13;
// A name has at most 255 bytes, so it climbs at most 85 folders with "../".
constexpr int kChainDepth = 90;
// Keeps every run small on disk and quick.
constexpr quint64 kLargestUnpackedSize = quint64(16) << 20;
// Modification time given to the watched folders, in nanoseconds.
constexpr qint64 kPast = 1000000000;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

class Sandbox
{
public:
    Sandbox()
    {
        qInstallMessageHandler(quiet);
        if (!m_root.isValid())
            std::abort();
        QString folder = m_root.path();
        for (int i = 0; i < kChainDepth; ++i) {
            folder += QStringLiteral("/d");
            m_chain.append(folder);
        }
        if (!QDir().mkpath(folder))
            std::abort();
        m_destination = folder + QStringLiteral("/out");
        m_destinationBytes = QFile::encodeName(m_destination);
        m_package = m_root.filePath(QStringLiteral("package"));
        writePackage(QByteArray());
        m_chain.prepend(m_root.path());
        // Dated far back, so that a change within the same clock tick as set-up shows too.
        const timespec past[2] = {{kPast / 1000000000, 0}, {kPast / 1000000000, 0}};
        for (const QString &level : qAsConst(m_chain)) {
            const int descriptor = open(QFile::encodeName(level).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (descriptor < 0 || futimens(descriptor, past) != 0)
                std::abort();
            m_levels.append(descriptor);
        }
    }

    ~Sandbox()
    {
        for (const int level : qAsConst(m_levels))
            close(level);
    }

    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    // Whether the package unpacked into at least one entry.
    bool unpack(const QByteArray &bytes, bool earlierLayout)
    {
        writePackage(bytes);
        CZX_Zelpak zelpak;
        const int result = earlierLayout ? zelpak.Unzip(m_package, m_destination) : zelpak.Unzip2(m_package, m_destination);
        const bool unpacked = result == CZX_Zelpak::Unpacked;
        std::error_code error;
        if (!unpacked && std::filesystem::exists(m_destinationBytes.constData(), error))
            std::abort();
        // The bottom folder changes whenever "out" is made; only its contents tell.
        for (int i = 0; i + 1 < m_chain.size(); ++i) {
            if (modified(m_levels.at(i)) != kPast)
                std::abort();
        }
        if (!holdsOnly(m_chain.last(), {}) && !(unpacked && holdsOnly(m_chain.last(), {QStringLiteral("out")})))
            std::abort();
        const bool filled = unpacked && !holdsOnly(m_destination, {});
        // Entry names need not be valid text, so the tree is removed by bytes, not through QString.
        std::filesystem::remove_all(m_destinationBytes.constData(), error);
        if (error)
            std::abort();
        return filled;
    }

private:
    void writePackage(const QByteArray &bytes)
    {
        QFile file(m_package);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }

    static bool holdsOnly(const QString &folder, const QStringList &names)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) == names;
    }

    // Through an open descriptor, as walking the deep path for every level would slow the run down.
    static qint64 modified(int folder)
    {
        struct stat status;
        if (fstat(folder, &status) != 0)
            std::abort();
        return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    }

    QTemporaryDir m_root;
    QStringList m_chain;
    QVector<int> m_levels;
    QString m_package;
    QString m_destination;
    QByteArray m_destinationBytes;
};

quint64 littleEndian(const uint8_t *p, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

QByteArray withChecksum(const uint8_t *data, size_t size, size_t headerSize)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const quint64 crc = CZX_Zelpak::RunCRC32(data + headerSize, size - headerSize, CZX_Zelpak::Magic);
    for (int i = 0; i < 4; ++i)
        bytes[8 + i] = char(crc >> (8 * i));
    if (headerSize == kEarlierHeader)
        std::memset(bytes.data() + 12, 0, 4);
    return bytes;
}

bool statesLargeSize(const uint8_t *data, size_t size, size_t headerSize)
{
    if (size < headerSize + kStreamHeader)
        return false;
    const quint64 stated = littleEndian(data + headerSize + 5, 8);
    return stated != ~quint64(0) && stated > kLargestUnpackedSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Sandbox sandbox;
    if (!statesLargeSize(data, size, kCurrentHeader)) {
        if (sandbox.unpack(QByteArray(reinterpret_cast<const char *>(data), int(size)), false))
            zxfuzz::noteTaken();
        if (size >= kCurrentHeader)
            sandbox.unpack(withChecksum(data, size, kCurrentHeader), false);
    }
    if (size >= kEarlierHeader && !statesLargeSize(data, size, kEarlierHeader))
        sandbox.unpack(withChecksum(data, size, kEarlierHeader), true);
    return 0;
}
