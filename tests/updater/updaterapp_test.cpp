/*
 * Tests UpdaterApp: the flags it starts with from a parsed command line, the fresh unpack folder
 * of each run, stopping when that folder cannot be made, the forced-update listing and destruction
 * after a state message. Each test gets PlatformConfig settings that place the data folder inside
 * the test's own folder, and SetUp resets the reader store. Some tests capture Qt debug output
 * through MessageCollector to check what was logged. Run tests call runUpdateVisible with a
 * language and a country number, then inspect the object's members directly.
 */
#include "platformconfig.h"
#include "readermodulemanager.h"
#include "register.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The platform settings of a test: its own data folder and no layout switch file.
class PlatformConfig : public zxtest::PlatformConfig
{
public:
    PlatformConfig()
    {
        // path() resolves names inside the config's own folder; "none.plist" is never created, and
        // the data folder is private to the test.
        write({{QStringLiteral("reader/layoutSwitchFile"), path(QStringLiteral("none.plist"))},
               {QStringLiteral("updater/dataFolder"), path(QStringLiteral("data"))}});
    }
};

// Global because a QtMessageHandler is a plain function pointer with no place to keep state.
QStringList g_messages;

void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Gathers the debug output of the code under test.
class MessageCollector
{
public:
    MessageCollector()
    {
        g_messages.clear();
        // Keeps the handler that was in place so the destructor can restore it; nested collectors
        // must therefore end in reverse order of creation.
        m_previous = qInstallMessageHandler(collectMessage);
    }
    ~MessageCollector() { qInstallMessageHandler(m_previous); }

    // Matches whole messages only, not parts of them.
    bool contains(const QString &text) const { return g_messages.contains(text); }

private:
    QtMessageHandler m_previous = nullptr;
};

class CommandLine
{
public:
    // Keeps the parsed command line by value so the pointer from get() stays valid while this
    // object lives; UpdaterApp stores that pointer as m_pCmdLine.
    explicit CommandLine(const QString &text) { m_cmdLine.ProcessCmdLine(text); }
    CSetup_CommandLine *get() { return &m_cmdLine; }

private:
    CSetup_CommandLine m_cmdLine;
};

QString uncompressFolder()
{
    // The relative name is appended directly to the root path.
    return UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/uncompress");
}

void makeFile(const QString &path, const QByteArray &content = QByteArray())
{
    // Creates missing parent folders first; an ASSERT inside a void helper returns only from the
    // helper, and the calling test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class UpdaterAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zxtest::resetReaderStore();
    }

    PlatformConfig m_config;
};

struct RollbackCase
{
    const char *name;
    const char *cmd;
    bool rollback;
};

TEST_F(UpdaterAppTest, RunStartsWithClearFlagsAndTakesOverTheRollbackRequest)
{
    const RollbackCase cases[] = {
        {"no package paths", "-updater -type \"Update List\"", false},
        {"package paths only", "-install -ZelpakPath a|b", false},
        {"an empty rollback part", "-install -ZelpakPath a|b;", false},
        {"a rollback part", "-install -ZelpakPath a|b;http://127.0.0.1/r;me@example.org;x", true},
    };
    for (const RollbackCase &c : cases) {
        SCOPED_TRACE(c.name);
        CommandLine cmdLine(QString::fromUtf8(c.cmd));
        UpdaterApp app(cmdLine.get());
        EXPECT_EQ(app.m_pCmdLine, cmdLine.get());
        EXPECT_EQ(app.m_bRollback, c.rollback);
        EXPECT_FALSE(app.m_bQuit);
        EXPECT_FALSE(app.m_bCheckEnded);
        EXPECT_FALSE(app.m_bInternalService);
        EXPECT_NE(app.m_pUpdateListener, nullptr);
        EXPECT_TRUE(app.m_pStateSocket.isNull());
        // No unpack folder exists until a run is started.
        EXPECT_TRUE(app.unpackFolder().isEmpty());
    }
}

TEST_F(UpdaterAppTest, EachRunUnpacksIntoAFreshFolderAndWipesEarlierOnes)
{
    // Three earlier run folders: one with a file, one with a hidden file in a subfolder and one
    // empty; the run must remove every one of them.
    makeFile(uncompressFolder() + QStringLiteral("/1600000000/Setup.xml"), "old");
    makeFile(uncompressFolder() + QStringLiteral("/1600000001/sub/.hidden"));
    QDir().mkpath(uncompressFolder() + QStringLiteral("/1600000002"));

    CommandLine cmdLine{QString()};
    UpdaterApp app(cmdLine.get());
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    app.runUpdateVisible(66, 114);
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    EXPECT_EQ(app.m_nLanguage, 66);
    EXPECT_EQ(app.m_nCountry, 114);
    ASSERT_FALSE(app.m_pModuleMgr.isNull());
    EXPECT_EQ(app.m_pModuleMgr->parent(), &app);
    // Hidden entries are counted too, so a leftover ".hidden" would make the size differ from 1.
    const QStringList entries = QDir(uncompressFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(entries.size(), 1);
    // The remaining folder's name is the start time in seconds since the epoch and must fall
    // between the two readings taken around the call.
    const qint64 stamp = entries.first().toLongLong();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(app.unpackFolder(), uncompressFolder() + QLatin1Char('/') + entries.first());
    EXPECT_TRUE(QDir(app.unpackFolder()).isEmpty());
}

struct IdleCase
{
    const char *name;
    const char *cmd;
};

// Nothing to do: the quit flag stays unset and start-up ends the process without an event loop.
TEST_F(UpdaterAppTest, RunsWithoutAModeDoNothing)
{
    // These rows expect "-insForceUpdate" to take precedence over "-updater … -type" and "-run";
    // in each row the unpack folder is still made.
    const IdleCase cases[] = {
        {"no option", ""},
        {"updater option without a type", "-updater"},
        {"forced update", "-insForceUpdate"},
        {"forced update comes before the check", "-updater -insForceUpdate -type \"Update List\""},
        {"forced update comes before the run option", "-run -insForceUpdate"},
    };
    for (const IdleCase &c : cases) {
        SCOPED_TRACE(c.name);
        CommandLine cmdLine(QString::fromUtf8(c.cmd));
        UpdaterApp app(cmdLine.get());
        app.runUpdateVisible(31, 225);
        EXPECT_FALSE(app.m_bQuit);
        EXPECT_FALSE(app.unpackFolder().isEmpty());
    }
}

TEST_F(UpdaterAppTest, RunWithoutAnUnpackFolderStopsBeforeItsMode)
{
    // A file where the work folder's "updater" folder belongs.
    makeFile(UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater"));
    CommandLine cmdLine(QStringLiteral("-updater -type \"Update List\""));
    UpdaterApp app(cmdLine.get());
    // Installed after the app is built, so only messages from the run are gathered.
    MessageCollector messages;
    app.runUpdateVisible(31, 225);
    EXPECT_FALSE(app.m_bQuit);
    EXPECT_TRUE(app.unpackFolder().isEmpty());
    EXPECT_TRUE(app.m_pModuleMgr.isNull());
    bool logged = false;
    for (const QString &message : g_messages)
        logged = logged || message.startsWith(QStringLiteral("can not make path for uncompress the updater: "));
    EXPECT_TRUE(logged);
}

TEST_F(UpdaterAppTest, ForcedUpdateListsItsFileOnlyWhenTheReaderIsInstalled)
{
    // The reader counts as installed when the registry value names an existing folder.
    const QString reader = m_config.path(QStringLiteral("Zelvar PDF Reader.app"));
    QDir().mkpath(reader);
    const QString work = m_config.path(QStringLiteral("cwd"));
    makeFile(work + QStringLiteral("/ForceUpdateList.txt"), "first line\nsecond line\n");
    const QString previous = QDir::currentPath();
    // The list file is expected to be found relative to the current folder, so the test switches
    // into it and restores the previous folder at the end.
    ASSERT_TRUE(QDir::setCurrent(work));

    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "reader installed" : "reader missing");
        CRegister::regSetString(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelvar Software\\Zelvar PDF Reader\\InstallAppName"),
                                QStringLiteral("Zelvar PDF Reader.app"),
                                installed ? reader : m_config.path(QStringLiteral("missing.app")));
        CommandLine cmdLine(QStringLiteral("-insForceUpdate"));
        UpdaterApp app(cmdLine.get());
        MessageCollector messages;
        app.runUpdateVisible(31, 225);
        EXPECT_FALSE(app.m_bQuit);
        // When the reader is installed, each line of the list file arrives as its own debug
        // message; otherwise only the missing-file message appears.
        EXPECT_EQ(messages.contains(QStringLiteral("first line")), installed);
        EXPECT_EQ(messages.contains(QStringLiteral("second line")), installed);
        EXPECT_EQ(messages.contains(QStringLiteral("qsAppName文件不存在")), !installed);
    }
    QDir::setCurrent(previous);
}

TEST_F(UpdaterAppTest, RunObjectCanBeDestroyedAfterAMessage)
{
    CommandLine cmdLine(QStringLiteral("-updater -type \"Update List\""));
    auto app = std::make_unique<UpdaterApp>(cmdLine.get());
    // Sending a message creates the state socket; the reset then destroys the app while that
    // socket exists.
    app->NotifyMainCallBack(UPDATE_CHECK_FINISHED);
    EXPECT_FALSE(app->m_pStateSocket.isNull());
    app.reset();
}
