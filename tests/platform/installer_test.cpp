/*
 * Runs the built installer program as a child process and checks its exit codes and the install
 * history it keeps. SetUp writes an INI configuration whose data folder lies inside a temporary
 * folder. start() passes that configuration to every child through the platform configuration
 * variable, so the history lands at a path the test knows. historyEntries() parses the history
 * plist into one string list per entry. The tests use it to check refused runs, sequential and
 * concurrent appends, and existing history files of several shapes.
 */
#include "filepermissions.h"
#include "platformsettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QString kInstaller = QStringLiteral(ZX_BINARY_DIR "/platform/zelvar-installer");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when every byte is written. Truncate lets a shorter content fully replace a
    // longer one.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which historyEntries in turn reports as no
    // entries.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "string" values of each entry of a history, in order; empty when the
// file is no plist whose first child lists entries.
std::vector<QStringList> historyEntries(const QString &path)
{
    std::vector<QStringList> entries;
    QXmlStreamReader reader(readFile(path));
    // The depth counts open elements: 1 is the plist root, 2 a child of it, 3 one entry, and 4 a
    // value inside an entry.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // End elements lower the depth before the start check, so the depth is already right when
        // the next sibling starts.
        if (reader.isEndElement())
            --depth;
        if (!reader.isStartElement())
            continue;
        ++depth;
        // Any root other than plist ends the parse with no entries.
        if (depth == 1 && reader.name() != QLatin1String("plist"))
            return {};
        // Every element at depth 3 opens a new entry, whatever its name.
        if (depth == 3)
            entries.emplace_back();
        if (depth == 4 && reader.name() == QLatin1String("string")) {
            // The loop never sees the end tag as its own token, so the depth is lowered here to
            // match.
            entries.back() << reader.readElementText(); // consumes the end tag
            --depth;
        }
    }
    // A malformed document yields no entries, even when some were collected before the error.
    if (reader.hasError())
        return {};
    return entries;
}

// Runs its program held to file permissions like an ordinary user, even when the tests run as root.
class UnprivilegedProcess : public QProcess
{
protected:
    // setupChildProcess runs in the child before the program starts, so only the installer loses
    // the overrides and the test process keeps them.
    void setupChildProcess() override { zxtest::dropFilePermissionOverrides(); }
};

class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QFile::exists(kInstaller)) << "build the zelvar-installer target first";
        m_config = m_folder.filePath(QStringLiteral("platform.ini"));
        // The temporary QSettings is destroyed at the end of the statement, which writes the file
        // before any child reads it.
        QSettings(m_config, QSettings::IniFormat)
            .setValue(QStringLiteral("updater/dataFolder"), m_folder.filePath(QStringLiteral("data")));
        m_history = m_folder.filePath(QStringLiteral("data/zelvar-installer/InstallHistory.plist"));
    }

    QString package(const QString &name, const QByteArray &content = "pkg")
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeFile(path, content));
        return path;
    }

    QProcess *start(const QStringList &arguments)
    {
        auto *process = new UnprivilegedProcess;
        // The fixture owns every process, so a child still running at the end of a test is
        // destroyed with the fixture.
        m_processes.emplace_back(process);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(PlatformSettings::configVariable()), m_config);
        process->setProcessEnvironment(environment);
        process->start(kInstaller, arguments);
        return process;
    }

    int run(const QStringList &arguments)
    {
        QProcess *process = start(arguments);
        // A timeout or a crash gives -1, which differs from every exit code the tests expect.
        if (!process->waitForFinished(30000) || process->exitStatus() != QProcess::NormalExit)
            return -1;
        return process->exitCode();
    }

    QTemporaryDir m_folder;
    QString m_config;
    QString m_history;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(InstallerTest, RefusesWhatIsNoReadablePackageAndRecordsNothing)
{
    QDir().mkpath(m_folder.filePath(QStringLiteral("folder.pkg")));
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    };
    const QString locked = package(QStringLiteral("locked.pkg"));
    // With only owner-write permission the file exists but cannot be read. UnprivilegedProcess
    // keeps a root run from reading it anyway.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    // The installer is expected to exit with 2 for a wrong number of arguments and with 1 for a
    // package it cannot read.
    const Case cases[] = {
        {"no package", {}, 2},
        {"two packages", {package(QStringLiteral("a.pkg")), package(QStringLiteral("b.pkg"))}, 2},
        {"a missing file", {m_folder.filePath(QStringLiteral("missing.pkg"))}, 1},
        {"a folder", {m_folder.filePath(QStringLiteral("folder.pkg"))}, 1},
        {"an unreadable file", {locked}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.arguments), c.exitCode);
        // This is checked after each case, since no refused run may create a history.
        EXPECT_FALSE(QFile::exists(m_history));
    }
}

TEST_F(InstallerTest, AppendsOneEntryPerInstallThatNamesThePackage)
{
    const QString first = package(QStringLiteral("Reader Setup.pkg"));
    const QString second = package(QStringLiteral("OCR.pkg"));
    ASSERT_EQ(run({first}), 0);
    ASSERT_EQ(run({second}), 0);

    const std::vector<QStringList> entries = historyEntries(m_history);
    // Two runs one after the other give exactly two entries, in run order, and the second does not
    // repeat the first package.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("Reader Setup.pkg")));
    EXPECT_TRUE(entries[1].contains(QStringLiteral("OCR.pkg")));
    EXPECT_FALSE(entries[1].contains(QStringLiteral("Reader Setup.pkg")));
}

TEST_F(InstallerTest, KeepsEveryEntryWhenInstallersRunAtTheSameTime)
{
    const int count = 8;
    std::vector<QProcess *> processes;
    // All eight installers are started before any is awaited, so they write the same history file
    // concurrently.
    for (int i = 0; i < count; ++i)
        processes.push_back(start({package(QStringLiteral("p%1.pkg").arg(i))}));
    for (QProcess *process : processes) {
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    const std::vector<QStringList> entries = historyEntries(m_history);
    ASSERT_EQ(entries.size(), size_t(count));
    QStringList names;
    for (const QStringList &entry : entries)
        names << entry.first();
    names.sort();
    EXPECT_EQ(names.first(), QStringLiteral("p0.pkg"));
    EXPECT_EQ(names.last(), QStringLiteral("p7.pkg"));
    // Together with the entry count, the first, last and no-duplicates checks catch an entry that
    // was lost or doubled.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST_F(InstallerTest, AddsToAnEmptyHistoryAndLeavesADamagedOneAlone)
{
    struct Case
    {
        const char *name;
        QByteArray history;
        int exitCode;
        size_t entries;
    };
    const Case cases[] = {
        {"an empty file", "", 0, 1},
        {"a plist without entries", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"/>", 0, 1},
        {"an empty list", "<plist version=\"1.0\">\n  <array>\n  </array>\n</plist>\n", 0, 1},
        {"not XML", "<plist><array><dict>", 1, 0},
        {"another root", "<history><array/></history>", 1, 0},
    };
    const QString installed = package(QStringLiteral("Setup.pkg"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The history's folder is made again for each case because the file is written there
        // directly, before the installer runs.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_history).absolutePath()));
        ASSERT_TRUE(writeFile(m_history, c.history));
        EXPECT_EQ(run({installed}), c.exitCode);
        if (c.exitCode != 0) {
            EXPECT_EQ(readFile(m_history), c.history);
            continue;
        }
        const std::vector<QStringList> entries = historyEntries(m_history);
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_TRUE(entries.back().contains(QStringLiteral("Setup.pkg")));
    }
}

} // namespace
