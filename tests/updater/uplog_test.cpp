/*
 * Tests CUP_Log, the updater's file log, using a temporary folder that holds the platform ini, a
 * reader settings store and a layout switch file. SetUp points the platform settings at these
 * through an environment variable. setDebugMode writes or removes the reader's debug flag, and
 * logFile gives the expected log path under the data folder. PrintLog writes nothing until
 * CreateLog has run, and that state lasts beyond a single test, which is why the first test
 * depends on running first.
 */
#include "platformsettings.h"
#include "uplog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UpLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_config = m_folder.filePath(QStringLiteral("platform.ini"));
        m_storeFile = m_folder.filePath(QStringLiteral("reader.ini"));
        m_switchFile = m_folder.filePath(QStringLiteral("LocalMachine.plist"));
        configure("updater/dataFolder", m_folder.filePath(QStringLiteral("data")));
        configure("reader/settingsFile", m_storeFile);
        configure("reader/layoutSwitchFile", m_switchFile);
        qputenv(PlatformSettings::configVariable(), m_config.toLocal8Bit());
    }
    void TearDown() override { qunsetenv(PlatformSettings::configVariable()); }

    void configure(const QString &key, const QString &value)
    {
        QSettings(m_config, QSettings::IniFormat).setValue(key, value);
    }

    void setDebugMode(const QVariant &value)
    {
        QSettings store(m_storeFile, QSettings::IniFormat);
        // An invalid QVariant removes the key, which covers the "no setting" case.
        if (value.isValid())
            store.setValue(QStringLiteral("Preferences/General/bDebugMode"), value);
        else
            store.remove(QStringLiteral("Preferences/General/bDebugMode"));
    }

    QString logFile() const
    {
        // The Continuous layout folder is expected when the switch file has no bContinue value.
        return m_folder.filePath(QStringLiteral("data/Zelvar Software/Continuous/Zelvar PDF Reader/Log/UpdaterApp/Update.log"));
    }

    QString logText() const
    {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_folder;
    QString m_config;
    QString m_storeFile;
    QString m_switchFile;
};

} // namespace

// Must stay the first test of this program: it needs the log not created yet.
TEST_F(UpLogTest, NothingIsWrittenBeforeTheLogIsCreated)
{
    setDebugMode(1);
    CUP_Log::PrintLog(QStringLiteral("too early"));
    EXPECT_FALSE(QFile::exists(logFile()));
}

TEST_F(UpLogTest, OnlyDebugMode1WritesOneLinePerCall)
{
    const struct
    {
        QVariant mode;
        bool writes;
    } cases[] = {
        {QVariant(), false},
        {0, false},
        {"0", false},
        {"true", false},
        {2, false},
        {"yes", false},
        {1, true},
        {"1", true},
    };
    // CreateLog makes the log folder; the file itself appears only with the first written line.
    CUP_Log::CreateLog();
    EXPECT_TRUE(QDir(m_folder.filePath(QStringLiteral("data/Zelvar Software/Continuous/Zelvar PDF Reader/Log/UpdaterApp"))).exists());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode.toString().toStdString());
        // Removed before each row, so whether the file exists afterwards shows whether that row
        // wrote.
        QFile::remove(logFile());
        setDebugMode(c.mode);
        CUP_Log::PrintLog(QStringLiteral("first"));
        CUP_Log::PrintLog(QStringLiteral("second"));
        EXPECT_EQ(QFile::exists(logFile()), c.writes);
        if (c.writes) {
            EXPECT_EQ(logText().count(QStringLiteral("[CUP_Log][")), 2);
        }
    }
}

TEST_F(UpLogTest, LinesCarryTheDateAndTheMessageUnchanged)
{
    setDebugMode(1);
    CUP_Log::CreateLog();
    const QString messages[] = {
        QStringLiteral("plain"),
        QStringLiteral("holds %1 and %2 and %L3"),
        QStringLiteral("ends in a line feed\n"),
        QStringLiteral("non-ASCII: Zelvar Übersetzung 更新"),
    };
    for (const QString &message : messages)
        CUP_Log::PrintLog(message);

    // Four messages, the third ending in its own line feed, give five lines plus the empty text
    // after the final line feed: six entries in all.
    const QStringList lines = logText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6) << logText().toStdString();
    // Captures the text inside the second pair of brackets as the date and everything after it as
    // the message, which must be unchanged, "%1" markers included.
    const QRegularExpression pattern(QStringLiteral("^\\[CUP_Log\\]\\[([^\\]]+)\\](.*)$"));
    const QString expected[] = {messages[0], messages[1], QStringLiteral("ends in a line feed"), QString(), messages[3]};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        if (expected[i].isEmpty()) {
            EXPECT_TRUE(lines[i].isEmpty()) << "the message's own line feed leaves an empty line";
            continue;
        }
        const QRegularExpressionMatch match = pattern.match(lines[i]);
        ASSERT_TRUE(match.hasMatch());
        EXPECT_TRUE(QDateTime::fromString(match.captured(1), Qt::TextDate).isValid());
        EXPECT_EQ(match.captured(2), expected[i]);
    }
    EXPECT_TRUE(lines[5].isEmpty());
}

TEST_F(UpLogTest, TheLogGrowsAcrossCreations)
{
    setDebugMode(1);
    CUP_Log::CreateLog();
    CUP_Log::PrintLog(QStringLiteral("one"));
    // A second CreateLog keeps the existing file, so both lines are counted.
    CUP_Log::CreateLog();
    CUP_Log::PrintLog(QStringLiteral("two"));
    EXPECT_EQ(logText().count(QStringLiteral("[CUP_Log][")), 2);
}

TEST_F(UpLogTest, TheClassicLayoutLogsInItsOwnFolder)
{
    // bContinue "0" in the switch file moves the log under the Classic folder.
    QSettings(m_switchFile, QSettings::NativeFormat)
        .setValue(QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Zelvar Software/Zelvar PDF Reader/bContinue"), "0");
    setDebugMode(1);
    CUP_Log::CreateLog();
    CUP_Log::PrintLog(QStringLiteral("classic"));
    EXPECT_TRUE(QFile::exists(m_folder.filePath(
        QStringLiteral("data/Zelvar Software/Classic/Zelvar PDF Reader/Log/UpdaterApp/Update.log"))));
}

TEST_F(UpLogTest, ALogFolderThatCannotBeMadeTurnsTheLogOff)
{
    setDebugMode(1);
    // /dev/null is a file, so no folder can be made below it; logging stays off even after the
    // data folder is valid again.
    configure("updater/dataFolder", QStringLiteral("/dev/null/data"));
    CUP_Log::CreateLog();
    CUP_Log::PrintLog(QStringLiteral("lost"));
    configure("updater/dataFolder", m_folder.filePath(QStringLiteral("data")));
    CUP_Log::PrintLog(QStringLiteral("still lost"));
    EXPECT_FALSE(QFile::exists(logFile()));
}

TEST_F(UpLogTest, AnUnopenableFileLosesOnlyThatLine)
{
    setDebugMode(1);
    CUP_Log::CreateLog();
    // A folder at the log file's path makes opening the file fail, costing that one line.
    ASSERT_TRUE(QDir().mkpath(logFile()));
    CUP_Log::PrintLog(QStringLiteral("lost"));
    ASSERT_TRUE(QDir().rmdir(logFile()));
    CUP_Log::PrintLog(QStringLiteral("kept"));
    // Each line ends with exactly one line feed after the message.
    EXPECT_TRUE(logText().endsWith(QStringLiteral("]kept\n")));
    EXPECT_EQ(logText().count(QStringLiteral("[CUP_Log][")), 1);
}
