/*
 * Tests the package format end to end. ZelpakWriter builds packages from items or a folder tree,
 * and CZX_Zelpak checks, lists and unpacks them. The tests compare return codes, errorString's
 * reason text and the resulting tree. Damage is made by patching 32-bit fields with setField32 and
 * then calling refreshChecksum, so the change gets past the package checksum to the stage under
 * test. The fixture reuses one CZX_Zelpak and one temporary root: each unpack rewrites p.zelpak
 * and targets "out", which any failure must leave absent.
 */
#include "platformsettings.h"
#include "zelpak.h"
#include "zelpakbytes.h"
#include "zelpakchecksum.h"
#include "zelpakwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using zxtest::field32;
using zxtest::refreshChecksum;
using zxtest::setField32;

// The bytes before the range-coded data: a properties byte, the dictionary size at offset 1 and
// the 8-byte unpacked size at offset 5, which is how the cases below address them.
constexpr int kHeaderSize = zxtest::kZelpakHeaderSize;
constexpr int kStreamHeaderSize = 13;

// One entry of a test package; a folder carries no data.
struct Item
{
    // Raw bytes, so names can hold back-slashes, non-ASCII text or NUL bytes exactly as stored.
    QByteArray name;
    QByteArray data;
    bool folder = false;
};

QByteArray randomBytes(int size, quint32 seed)
{
    // Seeded so every run gets the same bytes; uniform bytes give data the encoder cannot shrink.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Text that compresses well, so that a few kilobytes of stream unpack to megabytes.
QByteArray countingText(int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "line " + QByteArray::number(i) + " of a compressible file\n";
    return text;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Empty for a missing or unreadable file, so a missing output compares equal to expected empty
    // data.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate makes a shorter package fully replace the previous one at the same path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Uses preset 0 and keeps the items in the given order, and folder items pass only their name. A
// failed write is recorded, and the function still returns what readFile finds, which is empty if
// nothing was written. The scratch folder vanishes on return, leaving only the bytes.
QByteArray packageBytes(const std::vector<Item> &items)
{
    QTemporaryDir scratch;
    ZelpakWriter writer;
    writer.setPreset(0);
    for (const Item &item : items) {
        if (item.folder)
            writer.addFolder(item.name);
        else
            writer.addData(item.name, item.data);
    }
    const QString path = scratch.filePath(QStringLiteral("p.zelpak"));
    EXPECT_TRUE(writer.write(path)) << writer.errorString().toStdString();
    return readFile(path);
}

int streamLength(const QByteArray &package)
{
    // The package header's stream length, the 32-bit field at offset 16.
    return int(field32(package, 16));
}

// Relative path -> content of every file and folder (folders end with "/"), for comparing trees.
std::map<std::string, std::string> snapshot(const QString &root)
{
    std::map<std::string, std::string> tree;
    // Hidden and system entries count too. std::map orders keys, so equality does not depend on
    // iteration order, and a missing root gives an empty map.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const std::string relative = QDir(root).relativeFilePath(path).toStdString();
        if (it.fileInfo().isDir())
            tree[relative + "/"] = "";
        else
            tree[relative] = readFile(path).toStdString();
    }
    return tree;
}

class ZelpakTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_root.filePath(name); }

    // Writes the bytes as a package and unpacks it into "out".
    int unpackBytes(const QByteArray &package)
    {
        // Rewrites the same p.zelpak each call.
        writeFile(path(QStringLiteral("p.zelpak")), package);
        return m_zelpak.Unzip2(path(QStringLiteral("p.zelpak")), path(QStringLiteral("out")));
    }

    // The last unpack's reason holds the text, or is empty when it was meant to succeed.
    void expectReason(const char *text) const
    {
        // A null text demands an empty reason. Because the object is reused, this also shows that
        // a success clears an earlier failure's reason.
        const std::string reason = m_zelpak.errorString().toStdString();
        if (text)
            EXPECT_NE(reason.find(text), std::string::npos) << "reason: " << reason;
        else
            EXPECT_EQ(reason, "");
    }

    int unpackItems(const std::vector<Item> &items) { return unpackBytes(packageBytes(items)); }

    bool outExists() const { return QFileInfo::exists(path(QStringLiteral("out"))); }

    QTemporaryDir m_root;
    // One object serves all of a test's unpacks, so its reason must reset between calls.
    CZX_Zelpak m_zelpak;
};

// RunCRC32 with Magic gives 0xF4AE1735 for "abc" and 0 for no input. ZelpakChecksum matches it
// however the input is split, including empty pieces at either end and splits around 8 and 4096.
TEST(ZelpakChecksumTest, KnownValuesAndPiecewiseFeeding)
{
    const QByteArray abc("abc");
    const auto *abcData = reinterpret_cast<const unsigned char *>(abc.constData());
    EXPECT_EQ(CZX_Zelpak::RunCRC32(abcData, 3, CZX_Zelpak::Magic), 0xF4AE1735u);
    EXPECT_EQ(CZX_Zelpak::RunCRC32(abcData, 0, CZX_Zelpak::Magic), 0u);
    ZelpakChecksum abcChecksum;
    abcChecksum.update(abcData, 3);
    EXPECT_EQ(abcChecksum.value(), 0xF4AE1735u);

    const QByteArray data = randomBytes(10007, 1);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const quint64 whole = CZX_Zelpak::RunCRC32(bytes, size_t(data.size()), CZX_Zelpak::Magic);
    for (const size_t split : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(4095), size_t(10006)}) {
        ZelpakChecksum checksum;
        checksum.update(bytes, split);
        checksum.update(bytes + split, size_t(data.size()) - split);
        EXPECT_EQ(checksum.value(), whole) << "split at " << split;
    }
}

// BuildTable64 keeps every entry within 32 bits, with entry 1 equal to Magic. BuildTable32 shares
// those low 32 bits but sets higher bits in at least one entry, so the two tables are not
// interchangeable.
TEST(ZelpakChecksumTest, TablesForThePackagePolynomial)
{
    quint64 table64[256];
    quint64 table32[256];
    CZX_Zelpak::BuildTable64(CZX_Zelpak::Magic, table64);
    CZX_Zelpak::BuildTable32(CZX_Zelpak::Magic, table32);
    EXPECT_EQ(table64[0], 0u);
    EXPECT_EQ(table64[1], CZX_Zelpak::Magic);
    bool carriesHighBits = false;
    for (int i = 0; i < 256; ++i) {
        EXPECT_LE(table64[i], 0xffffffffu);
        EXPECT_EQ(table32[i] & 0xffffffffu, table64[i]);
        carriesHighBits = carriesHighBits || table32[i] > 0xffffffffu;
    }
    EXPECT_TRUE(carriesHighBits);
}

// Uses the writer's default preset on empty folders, an empty file, hidden and non-ASCII names, 3
// MiB of random data and compressible text, and the unpacked copy must match exactly. ListEntries
// then gives '/'-separated names, folders ending in '/' with size 0, here in byte order with each
// folder before its contents.
TEST_F(ZelpakTest, RoundTripOfAFolderTree)
{
    const QString source = path(QStringLiteral("source"));
    for (const char *folder : {"a/b/c", "empty folder", "Grüße/ünïcødé", ".hidden folder"})
        ASSERT_TRUE(QDir().mkpath(source + "/" + QString::fromUtf8(folder)));
    writeFile(source + "/empty", QByteArray());
    writeFile(source + "/a/b/c/random.bin", randomBytes(3 * 1024 * 1024 + 17, 2));
    writeFile(source + "/a/text.txt", countingText(100000));
    writeFile(source + QString::fromUtf8("/Grüße/ünïcødé/日本語.pkg"), "package");
    writeFile(source + "/.hidden folder/.hidden", "dot");

    ZelpakWriter writer;
    ASSERT_TRUE(writer.addTree(source)) << writer.errorString().toStdString();
    ASSERT_TRUE(writer.write(path(QStringLiteral("p.zelpak")))) << writer.errorString().toStdString();
    EXPECT_EQ(CZX_Zelpak().Unzip2(path(QStringLiteral("p.zelpak")), path(QStringLiteral("out"))), CZX_Zelpak::Unpacked);
    EXPECT_EQ(snapshot(path(QStringLiteral("out"))), snapshot(source));

    QVector<ZelpakEntry> entries;
    ASSERT_EQ(CZX_Zelpak().ListEntries(path(QStringLiteral("p.zelpak")), entries), CZX_Zelpak::Unpacked);
    QStringList names;
    for (const ZelpakEntry &entry : qAsConst(entries)) {
        names << entry.name;
        EXPECT_EQ(entry.isFolder, entry.name.endsWith(QLatin1Char('/'))) << entry.name.toStdString();
        // Multiplying by !isFolder makes a folder's expected size 0.
        EXPECT_EQ(entry.size, quint32(QFileInfo(source + "/" + entry.name).size() * !entry.isFolder)) << entry.name.toStdString();
    }
    EXPECT_EQ(names, QString::fromUtf8(".hidden folder/|.hidden folder/.hidden|Grüße/|Grüße/ünïcødé/|Grüße/ünïcødé/日本語.pkg|"
                                       "a/|a/b/|a/b/c/|a/b/c/random.bin|a/text.txt|empty|empty folder/")
                         .split(QLatin1Char('|')));
}

// The magic is checked first, so empty, three-byte and changed-magic input all give BadMagic. A
// header cut to 10 bytes fails its own check. A flipped bit in the stream or in the directory's
// last byte fails the checksum, showing it covers both. Every failure comes before out is made.
TEST_F(ZelpakTest, PackageLevelFailures)
{
    QByteArray good = packageBytes({{"a.txt", "some data", false}});
    const struct
    {
        const char *what;
        std::function<QByteArray()> bytes;
        int expected;
        const char *reason;
    } cases[] = {
        {"empty file", [] { return QByteArray(); }, CZX_Zelpak::BadMagic, "is not a Zelpak package"},
        {"shorter than the magic", [] { return QByteArray("\x25\x06\x78", 3); }, CZX_Zelpak::BadMagic, "is not a Zelpak package"},
        {"wrong magic", [&] { QByteArray b = good; b[3] = 0x18; return b; }, CZX_Zelpak::BadMagic, "is not a Zelpak package"},
        {"header cut short", [&] { return good.left(10); }, CZX_Zelpak::BadChecksum, "header of"},
        {"changed stream byte", [&] { QByteArray b = good; b[kHeaderSize + 20] = char(b[kHeaderSize + 20] ^ 1); return b; }, CZX_Zelpak::BadChecksum,
         "the checksum of"},
        {"changed directory byte", [&] { QByteArray b = good; b[b.size() - 1] = char(b[b.size() - 1] ^ 1); return b; }, CZX_Zelpak::BadChecksum,
         "the checksum of"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unpackBytes(c.bytes()), c.expected);
        expectReason(c.reason);
        EXPECT_FALSE(outExists());
    }
}

// The reason carries the system's own text for a missing file, and a folder at the package path is
// refused as not a regular file.
TEST_F(ZelpakTest, PackageThatCannotBeOpened)
{
    const QString out = path(QStringLiteral("out"));
    EXPECT_EQ(m_zelpak.Unzip2(path(QStringLiteral("missing.zelpak")), out), CZX_Zelpak::CannotOpenPackage);
    expectReason("No such file or directory");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.zelpak"))));
    EXPECT_EQ(m_zelpak.Unzip2(path(QStringLiteral("folder.zelpak")), out), CZX_Zelpak::CannotOpenPackage);
    expectReason("not a regular file");
    EXPECT_FALSE(outExists());
}

// Folder names with a back-slash or a slash both make real folders, and empty files come out
// empty. A file whose folder has no entry fails, and its reason shows the path with '/'. An empty
// name fails, and so does a folder name holding data. A repeated name is accepted and the later
// entry wins in full. An empty package succeeds without making out, and any failure removes out.
TEST_F(ZelpakTest, EntryKinds)
{
    const QByteArray tool = randomBytes(100, 3);
    using Tree = std::map<std::string, std::string>;
    const struct
    {
        const char *what;
        std::vector<Item> items;
        int expected;
        Tree tree;
        const char *reason = nullptr;
    } cases[] = {
        {"no entries", {}, CZX_Zelpak::Unpacked, {}},
        {"back-slash folder", {{"Lib\\", "", true}, {"Lib\\Tool.pkg", tool, false}}, CZX_Zelpak::Unpacked,
         {{"Lib/", ""}, {"Lib/Tool.pkg", tool.toStdString()}}},
        {"slash folder", {{"Lib/", "", true}, {"Lib/Tool.pkg", tool, false}}, CZX_Zelpak::Unpacked,
         {{"Lib/", ""}, {"Lib/Tool.pkg", tool.toStdString()}}},
        {"empty files", {{"a", "", false}, {"b.txt", "b", false}, {"c", "", false}}, CZX_Zelpak::Unpacked,
         {{"a", ""}, {"b.txt", "b"}, {"c", ""}}},
        {"file in a folder not made", {{"Lib\\Tool.pkg", tool, false}}, CZX_Zelpak::EntryFailed, {},
         "Lib/Tool.pkg: No such file or directory"},
        {"empty name", {{"", "data", false}}, CZX_Zelpak::EntryFailed, {}, "has no name"},
        {"folder name with data", {{"Lib\\", "data", false}}, CZX_Zelpak::EntryFailed, {}, "names a folder but holds data"},
        {"same name twice", {{"a.txt", "first and longer", false}, {"a.txt", "second", false}}, CZX_Zelpak::Unpacked,
         {{"a.txt", "second"}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(unpackItems(c.items), c.expected) << c.what;
        expectReason(c.reason);
        EXPECT_EQ(snapshot(path(QStringLiteral("out"))), c.tree) << c.what;
        EXPECT_EQ(outExists(), !c.tree.empty()) << c.what;
        // Cleared between rows, since a success leaves out behind.
        QDir(path(QStringLiteral("out"))).removeRecursively();
    }
}

// The 1000-byte file is truncated rather than overwritten in place, so only the 5 new bytes
// remain.
TEST_F(ZelpakTest, ExistingFileIsReplacedWhole)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    writeFile(path(QStringLiteral("out/a.txt")), QByteArray(1000, 'x'));
    EXPECT_EQ(unpackItems({{"a.txt", "short", false}}), CZX_Zelpak::Unpacked);
    EXPECT_EQ(readFile(path(QStringLiteral("out/a.txt"))), QByteArray("short"));
}

TEST_F(ZelpakTest, NamesThatLeaveTheFolderRefuseThePackage)
{
    // Two levels up from "jail/out" is the test folder, where an escape would be seen.
    const QString out = path(QStringLiteral("jail/out"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("jail"))));
    // An absolute name pointing at the test folder, where a write would show up in the snapshot.
    const QByteArray absolute = QFile::encodeName(path(QStringLiteral("evil.txt")));
    const QByteArray names[] = {
        "../evil.txt", "..\\evil.txt", "../../evil.txt", "..\\..\\evil.txt", "sub\\..\\..\\..\\evil.txt",
        "sub/../../../evil.txt", "..", "..\\", "../", absolute, "\\" + absolute.mid(1),
        QByteArray("good.txt\0/../../evil.txt", 25),
    };
    // Each name climbs out with ".." and either separator, is absolute (also with a back-slash in
    // place of the leading '/'), or hides the climb after a NUL. Any one of them refuses the whole
    // package, so even sub and good.txt, listed earlier, leave no trace.
    for (const QByteArray &name : names) {
        // Names with a trailing separator go in as folders without data, so the refusal cannot
        // come from the folder-holds-data rule instead.
        const bool folder = name.endsWith('\\') || name.endsWith('/');
        writeFile(path(QStringLiteral("p.zelpak")),
                  packageBytes({{"sub\\", "", true}, {"good.txt", "good", false}, {name, folder ? "" : "evil", folder}}));
        EXPECT_EQ(m_zelpak.Unzip2(path(QStringLiteral("p.zelpak")), out), CZX_Zelpak::EntryFailed) << name.toStdString();
        expectReason("leaves the destination folder");
        // The root may hold only jail and the package: jail/out must not exist.
        EXPECT_EQ(snapshot(m_root.path()), (std::map<std::string, std::string>{{"jail/", ""}, {"p.zelpak", readFile(path(QStringLiteral("p.zelpak"))).toStdString()}}))
            << name.toStdString();
    }
}

TEST_F(ZelpakTest, DamagedStreamOrDirectoryLeavesNothing)
{
    // The first file is complete on disk before the damage shows.
    const QByteArray good = packageBytes({{"Lib\\", "", true}, {"Lib\\first.bin", randomBytes(2 * 1024 * 1024, 4), false},
                                          {"second.txt", countingText(50000), false}});
    // Just past the stream, where the directory begins.
    const int streamEnd = kHeaderSize + streamLength(good);
    // The package's last 4 bytes, a directory field that two rows move by one so the directory
    // claims more or less data than the stream holds.
    const int lastSize = good.size() - 4;
    // refreshChecksum after each damage lets it reach the decoder or the directory check. Cutting
    // 200 bytes while shrinking the length starves the decoder, and a length equal to the package
    // size runs past the end. A non-zero first range-coder byte counts as damage, and an unpacked
    // size of eight 0xff bytes states no size. Setting byte 4 of that size adds 4 GiB, which no
    // longer matches the directory.
    const struct
    {
        const char *what;
        std::function<void(QByteArray &)> damage;
        int expected;
        const char *reason;
    } cases[] = {
        {"stream cut short", [&](QByteArray &b) { b.remove(streamEnd - 200, 200); setField32(b, 16, quint32(streamLength(b) - 200)); },
         CZX_Zelpak::BadStream, "the LZMA stream is cut short"},
        {"stream length past the end", [](QByteArray &b) { setField32(b, 16, quint32(b.size())); }, CZX_Zelpak::BadStream,
         "reaches past its end"},
        {"range coder does not start with zero", [](QByteArray &b) { b[kHeaderSize + kStreamHeaderSize] = char(0x80); },
         CZX_Zelpak::BadStream, "the LZMA stream is damaged"},
        {"unpacked size not stated", [](QByteArray &b) { b.replace(kHeaderSize + 5, 8, QByteArray(8, char(0xff))); },
         CZX_Zelpak::BadStream, "does not state its unpacked size"},
        {"stream stating more than it holds", [](QByteArray &b) { b[kHeaderSize + 5 + 4] = 1; }, CZX_Zelpak::EntryFailed,
         "the directory names"},
        {"directory claims more data", [&](QByteArray &b) { setField32(b, lastSize, field32(b, lastSize) + 1); },
         CZX_Zelpak::EntryFailed, "the directory names"},
        {"directory claims less data", [&](QByteArray &b) { setField32(b, lastSize, field32(b, lastSize) - 1); },
         CZX_Zelpak::EntryFailed, "the directory names"},
        {"directory cut short", [](QByteArray &b) { b.chop(2); }, CZX_Zelpak::EntryFailed, "the directory is cut short"},
        {"directory missing", [&](QByteArray &b) { b.truncate(streamEnd); }, CZX_Zelpak::EntryFailed, "has no directory"},
    };
    for (const auto &c : cases) {
        QByteArray damaged = good;
        c.damage(damaged);
        refreshChecksum(damaged);
        EXPECT_EQ(unpackBytes(damaged), c.expected) << c.what;
        expectReason(c.reason);
        // No row leaves out, even though the first file was complete on disk.
        EXPECT_FALSE(outExists()) << c.what;
    }
}

// The stream header states the dictionary the decoder must allocate; a small package may state any.
TEST_F(ZelpakTest, DecoderMemoryIsLimited)
{
    const QByteArray text = countingText(50000);
    const QByteArray good = packageBytes({{"text.txt", text, false}});
    QByteArray greedy = good;
    // A gigabyte of dictionary for a gigabyte that the stream and its one entry claim to hold.
    setField32(greedy, kHeaderSize + 1, 1u << 30);
    // The stated unpacked size and the directory's last field are raised to agree, so only the
    // memory check can refuse.
    setField32(greedy, kHeaderSize + 5, 1u << 30);
    setField32(greedy, greedy.size() - 4, 1u << 30);
    refreshChecksum(greedy);
    const struct
    {
        const char *what;
        QByteArray package;
        QString limit; // empty: the default
        int expected;
    } cases[] = {
        {"a gigabyte beyond the default limit", greedy, QString(), CZX_Zelpak::BadStream},
        {"a real package within the default limit", good, QString(), CZX_Zelpak::Unpacked},
        {"a real package beyond a lower limit", good, QStringLiteral("65536"), CZX_Zelpak::BadStream},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString config = path(QStringLiteral("platform.ini"));
        // Removing the file makes an empty limit mean the default.
        QFile::remove(config);
        if (!c.limit.isEmpty()) {
            QSettings ini(config, QSettings::IniFormat);
            ini.setValue(QStringLiteral("updater/unpackMemoryLimit"), c.limit);
        }
        // The platform settings are located through this variable, which is set only for this
        // unpack and cleared right after it.
        qputenv(PlatformSettings::configVariable(), config.toLocal8Bit());
        EXPECT_EQ(unpackBytes(c.package), c.expected);
        expectReason(c.expected == CZX_Zelpak::Unpacked ? nullptr : "needs more memory than");
        qunsetenv(PlatformSettings::configVariable());
        EXPECT_EQ(outExists(), c.expected == CZX_Zelpak::Unpacked);
        QDir(path(QStringLiteral("out"))).removeRecursively();
    }
}

TEST_F(ZelpakTest, ShortWriteFailsAndLeavesNothing)
{
    const QByteArray package = packageBytes({{"Lib\\", "", true}, {"Lib\\small.txt", "small", false},
                                             {"Lib\\large.bin", randomBytes(3 * 1024 * 1024, 5), false}});
    writeFile(path(QStringLiteral("p.zelpak")), package);
    // Files above 1 MiB cannot be written while the limit holds.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ turns going over the limit into a write that fails with "File too large"
    // instead of killing the test.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int result = m_zelpak.Unzip2(path(QStringLiteral("p.zelpak")), path(QStringLiteral("out")));
    // Restored right after the unpack, so the checks and cleanup run without the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(result, CZX_Zelpak::EntryFailed);
    expectReason("large.bin: File too large");
    // small.txt was written before large.bin failed, yet out is gone.
    EXPECT_FALSE(outExists());
}

// The stream is cut from the package at the header by its length field. Decoded on its own, it
// gives both entries' data back to back. A stream of only its 13 header bytes counts as cut short,
// 5 bytes count as a cut header, and any failure leaves no output file.
TEST_F(ZelpakTest, DecodingAStreamFile)
{
    const QByteArray data = countingText(20000) + randomBytes(300000, 6);
    const QByteArray package = packageBytes({{"a", data.left(1000), false}, {"b", data.mid(1000), false}});
    const QByteArray stream = package.mid(kHeaderSize, streamLength(package));
    const QString input = path(QStringLiteral("stream.lzma"));
    const QString output = path(QStringLiteral("decoded"));
    const struct
    {
        const char *what;
        QByteArray input;
        bool decoded;
        const char *reason;
    } cases[] = {
        {"whole stream", stream, true, nullptr},
        {"cut short", stream.left(stream.size() - 100), false, "the LZMA stream is cut short"},
        {"header only", stream.left(kStreamHeaderSize), false, "the LZMA stream is cut short"},
        {"shorter than its header", stream.left(5), false, "the LZMA stream header is cut short"},
    };
    for (const auto &c : cases) {
        writeFile(input, c.input);
        EXPECT_EQ(m_zelpak.UnzipFileToFile(input, output), c.decoded) << c.what;
        expectReason(c.reason);
        EXPECT_EQ(readFile(output), c.decoded ? data : QByteArray()) << c.what;
        EXPECT_EQ(QFileInfo::exists(output), c.decoded) << c.what;
        // Removed between rows so each existence check sees only that row's result.
        QFile::remove(output);
    }
    // A missing input reports the system's text and creates no output.
    EXPECT_FALSE(m_zelpak.UnzipFileToFile(path(QStringLiteral("missing.lzma")), output));
    expectReason("No such file or directory");
    EXPECT_FALSE(QFileInfo::exists(output));
}

// The earlier layout: a 32-byte header with a 64-bit checksum field and the stream length at 20.
QByteArray toEarlierLayout(const QByteArray &package)
{
    // Four zero bytes after the current header make the 32-byte one. The stream length moves from
    // 16 to 20, and 16 is cleared.
    QByteArray earlier = package.left(kHeaderSize) + QByteArray(4, '\0') + package.mid(kHeaderSize);
    setField32(earlier, 16, 0);
    setField32(earlier, 20, quint32(streamLength(package)));
    const auto *body = reinterpret_cast<const unsigned char *>(earlier.constData()) + 32;
    // The checksum covers everything after the 32 bytes and goes in as 32 bits at offset 8; bytes
    // 12 to 15 keep what the current header had there.
    setField32(earlier, 8, quint32(CZX_Zelpak::RunCRC32(body, size_t(earlier.size() - 32), CZX_Zelpak::Magic)));
    return earlier;
}

// Unzip reads the earlier layout and takes names literally, so "b\\c.txt" stays one file with a
// back-slash in its name. A set byte in the checksum field's high half is refused, and a name
// climbing out with ".." is still refused.
TEST_F(ZelpakTest, EarlierLayout)
{
    const QByteArray earlier = toEarlierLayout(packageBytes({{"a.txt", "alpha", false}, {"b\\c.txt", "literal", false}}));
    const struct
    {
        const char *what;
        QByteArray bytes;
        int expected;
        std::map<std::string, std::string> tree;
    } cases[] = {
        {"good", earlier, CZX_Zelpak::Unpacked, {{"a.txt", "alpha"}, {"b\\c.txt", "literal"}}},
        {"high checksum half set", [&] { QByteArray b = earlier; b[12] = 1; return b; }(), CZX_Zelpak::BadChecksum, {}},
        {"traversal", toEarlierLayout(packageBytes({{"../evil.txt", "evil", false}})), CZX_Zelpak::EntryFailed, {}},
    };
    for (const auto &c : cases) {
        writeFile(path(QStringLiteral("p.zelpak")), c.bytes);
        // Unzip, not Unzip2, is the entry point for this layout.
        EXPECT_EQ(CZX_Zelpak().Unzip(path(QStringLiteral("p.zelpak")), path(QStringLiteral("out"))), c.expected) << c.what;
        EXPECT_EQ(snapshot(path(QStringLiteral("out"))), c.tree) << c.what;
        QDir(path(QStringLiteral("out"))).removeRecursively();
    }
}

} // namespace
