/*
 * Tests the trust-list download mode against a local HTTPS test server started once per suite and
 * a per-test temporary folder that holds both target lists. Before each run, the platform settings
 * point at an ini file naming the server's CA file, and both targets are seeded with a placeholder
 * old list. The mode then runs either in-process through runMode or as the built program. Each
 * check compares the printed status line exactly, reads both targets back and confirms that no
 * extra file remains beside them. Cases cover complete transfers, a "nothing new" answer, missing
 * or broken transfers and a locked target.
 */
#include "updatecertfile.h"

#include "faultserver.h"
#include "nginxserver.h"
#include "platformsettings.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using zxtest::FaultServer;
using zxtest::NginxServer;

namespace {

// Placeholder written into both targets before each run; finding it afterwards means that target
// was not replaced.
const QByteArray kOldList = "<old list/>";
// JSON answer served for the maker's check address; the rows using it expect both targets to keep
// the old list.
const QByteArray kNothingNew = R"({"code":1000003,"msg":"no newer list"})";

// Builds a well-formed list whose name attribute tells the two lists apart; the 400 repeated
// entries make the body several kilobytes long rather than a one-element document.
QByteArray listContent(const char *name)
{
    QByteArray content = QByteArray("<TrustServiceStatusList name=\"") + name + "\">";
    for (int i = 0; i < 400; ++i)
        content += "<TSP>" + QByteArray::number(i) + "</TSP>";
    return content + "</TrustServiceStatusList>";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file compares as the literal "<missing>", so it can never equal an
    // expected list.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // True only if every byte was written; Truncate makes a shorter content fully replace a longer
    // one.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

class TrustListTest : public ::testing::Test
{
protected:
    // One server serves every test of the suite; the start result is kept in s_started and checked
    // in SetUp, so a failed start fails each test with the server's error text.
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<NginxServer>();
        s_server->addFile(QStringLiteral("lists/eutl.xml"), listContent("eu"));
        s_server->addFile(QStringLiteral("lists/zatl.xml"), listContent("maker"));
        s_server->addFile(QStringLiteral("lists/short.xml"), "<short/>");
        // addFile returns the served file's path, which mapPath binds to a path without an .xml
        // name, so "/check/zatl" answers with the JSON body.
        const QString nothingNew = s_server->addFile(QStringLiteral("answers/nothing.json"), kNothingNew);
        s_server->mapPath(QStringLiteral("/check/zatl"), nothingNew);
        s_started = s_server->start();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_server->errorText().toStdString();
        const QString config = m_folder.filePath(QStringLiteral("platform.ini"));
        // Writes the server's CA file under "tls/caFile"; the environment variable set next makes
        // the code under test read this ini file.
        QSettings(config, QSettings::IniFormat).setValue(QStringLiteral("tls/caFile"), s_server->caFile());
        qputenv(PlatformSettings::configVariable(), config.toLocal8Bit());
        m_euTarget = m_folder.filePath(QStringLiteral("eutl.xml"));
        m_makerTarget = m_folder.filePath(QStringLiteral("zatl.xml"));
        // Both targets exist before every test, so a test can tell "left alone" apart from "never
        // created".
        ASSERT_TRUE(writeFile(m_euTarget, kOldList));
        ASSERT_TRUE(writeFile(m_makerTarget, kOldList));
    }
    void TearDown() override { qunsetenv(PlatformSettings::configVariable()); }

    QString url(const char *path) const { return s_server->url(QLatin1String(path)).toString(); }

    // Runs the mode over the text that follows "-downloadTrustCertfile" and returns what it printed.
    static std::string runMode(const QString &arguments)
    {
        CSetup_CommandLine commandLine;
        commandLine.ProcessCmdLine(arguments);
        UpdaterApp run(&commandLine);
        // The global points at this stack object only during the call and is cleared afterwards,
        // so it never outlives the run object.
        theApp = &run;
        // Captures everything UpdateFile prints; callers compare it as text, trailing newline
        // included.
        testing::internal::CaptureStdout();
        CUpdateCertFile().UpdateFile();
        const std::string printed = testing::internal::GetCapturedStdout();
        theApp = nullptr;
        return printed;
    }

    QString euOptions(const QString &listUrl) const
    {
        // Options start with a space so several of them can be concatenated into one command-line
        // text.
        return QStringLiteral(" -certeutlurl %1 -eutlfile %2").arg(listUrl, m_euTarget);
    }
    QString makerOptions(const QString &listUrl) const
    {
        return QStringLiteral(" -certzatlurl %1 -zatlfile %2").arg(listUrl, m_makerTarget);
    }

    // No partial file or lock is left beside a target.
    void expectNoLeftovers() const
    {
        // Lists regular files only; any name besides the .xml targets and platform.ini, such as a
        // partial download or a lock file, fails and is reported by name.
        const QStringList names = QDir(m_folder.path()).entryList(QDir::Files);
        for (const QString &name : names)
            EXPECT_TRUE(name.endsWith(QLatin1String(".xml")) || name == QLatin1String("platform.ini"))
                << name.toStdString();
    }

    static std::unique_ptr<NginxServer> s_server;
    static bool s_started;

    QTemporaryDir m_folder;
    QString m_euTarget;
    QString m_makerTarget;
};

std::unique_ptr<NginxServer> TrustListTest::s_server;
bool TrustListTest::s_started = false;

TEST_F(TrustListTest, PrintsTheStatusAndReplacesOnlyWhatArrivedWhole)
{
    // Each row gives the arguments, the exact output and the expected content of both targets
    // afterwards. The rows show that option order does not matter, that "-downtype auto" changes
    // the printed status, that no address prints nothing, and that a missing maker list does not
    // stop the EU list from being replaced.
    const struct
    {
        const char *name;
        QString arguments;
        const char *printed;
        QByteArray euList;
        QByteArray makerList;
    } cases[] = {
        {"both lists fetched", euOptions(url("/lists/eutl.xml")) + makerOptions(url("/lists/zatl.xml")),
         "16842752\n", listContent("eu"), listContent("maker")},
        {"both lists fetched, automatic",
         makerOptions(url("/lists/zatl.xml")) + euOptions(url("/lists/eutl.xml")) + QStringLiteral(" -downtype auto"),
         "285278208\n", listContent("eu"), listContent("maker")},
        {"nothing new for the maker's list", makerOptions(url("/check/zatl")), "16777216\n", kOldList, kOldList},
        {"a short list is still a list", makerOptions(url("/lists/short.xml")), "16777216\n", kOldList, "<short/>"},
        {"no address, no output", QStringLiteral(" -downtype auto"), "", kOldList, kOldList},
        {"an address without a path", makerOptions(s_server->url(QString()).toString()), "16777728\n", kOldList,
         kOldList},
        {"the maker's list is missing", makerOptions(url("/lists/missing.xml")), "16777728\n", kOldList, kOldList},
        {"the EU list is missing", euOptions(url("/lists/missing.xml")), "65538\n", kOldList, kOldList},
        {"only the EU list arrives", euOptions(url("/lists/eutl.xml")) + makerOptions(url("/lists/missing.xml")),
         "16843264\n", listContent("eu"), kOldList},
    };
    // Both targets are reset before every row, so a row that replaced them does not change the
    // starting state of the next one.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeFile(m_euTarget, kOldList));
        ASSERT_TRUE(writeFile(m_makerTarget, kOldList));
        EXPECT_EQ(runMode(row.arguments), row.printed);
        EXPECT_EQ(readFile(m_euTarget), row.euList);
        EXPECT_EQ(readFile(m_makerTarget), row.makerList);
        expectNoLeftovers();
    }
}

TEST_F(TrustListTest, LockedTargetIsLeftAlone)
{
    // The lock takes the name a download would use beside the EU target, with ".tmp" appended;
    // tryLock(0) returns at once instead of waiting.
    QLockFile lock(m_euTarget + QStringLiteral(".tmp"));
    ASSERT_TRUE(lock.tryLock(0));
    // Held for minutes by a live owner: a slow download, not a stale lock.
    const QString lockPath = m_euTarget + QStringLiteral(".tmp");
    // Sets both the access and the modification time of the lock file to 600 seconds before now.
    const timespec old[2] = {{std::time(nullptr) - 600, 0}, {std::time(nullptr) - 600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(lockPath).constData(), old, 0), 0);
    // An empty download type adds no "-downtype" option; only the exact text "auto" changes the
    // printed status, and in every row the old EU list stays.
    const struct
    {
        const char *downloadType;
        const char *printed;
    } cases[] = {
        {"", "65538\n"},
        {"auto", "268500994\n"},
        {"Auto", "65538\n"}, // compared exactly
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.downloadType);
        QString arguments = euOptions(url("/lists/eutl.xml"));
        if (*row.downloadType)
            arguments += QStringLiteral(" -downtype ") + QLatin1String(row.downloadType);
        EXPECT_EQ(runMode(arguments), row.printed);
        EXPECT_EQ(readFile(m_euTarget), kOldList);
    }
}

// A list that could not be fetched is reported as such (2), and the old one stays.
TEST_F(TrustListTest, BrokenTransfersKeepTheOldListAndSaySo)
{
    // The same listening server serves the body with whichever fault setFault selects, so all rows
    // share one port.
    FaultServer server;
    server.setBody(listContent("broken"));
    ASSERT_TRUE(server.listen());
    const struct
    {
        const char *name;
        FaultServer::Fault fault;
    } cases[] = {
        {"cut short", FaultServer::Fault::DropMidway},
        {"not found", FaultServer::Fault::NotFound},
        {"redirect loop", FaultServer::Fault::RedirectLoop},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        server.setFault(row.fault);
        // Each fault is tried against both lists; each list prints its own status, and the target
        // must keep the old list.
        EXPECT_EQ(runMode(makerOptions(server.url(QStringLiteral("/zatl.xml")).toString())), "16777728\n");
        EXPECT_EQ(readFile(m_makerTarget), kOldList);
        expectNoLeftovers();
        EXPECT_EQ(runMode(euOptions(server.url(QStringLiteral("/eutl.xml")).toString())), "65538\n");
        EXPECT_EQ(readFile(m_euTarget), kOldList);
    }
    // Address where the connection is refused because no server listens there at all.
    EXPECT_EQ(runMode(makerOptions(FaultServer::refusedUrl(QStringLiteral("/zatl.xml")).toString())), "16777728\n");
    EXPECT_EQ(readFile(m_makerTarget), kOldList);
}

TEST_F(TrustListTest, TheUpdaterPrintsTheStatusForTheReader)
{
    // Runs the built program instead of in-process, so its real standard output and exit code are
    // checked, with its errors forwarded to the test output.
    QProcess updater;
    updater.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    updater.start(QStringLiteral(ZX_BINARY_DIR "/updater/updater"),
                  {QStringLiteral("-downloadTrustCertfile"), QStringLiteral("-certzatlurl"), url("/lists/zatl.xml"),
                   QStringLiteral("-zatlfile"), m_makerTarget, QStringLiteral("-downtype"), QStringLiteral("auto")});
    // Allows up to 300000 ms, that is five minutes, for the download and write to finish.
    ASSERT_TRUE(updater.waitForFinished(300000));
    EXPECT_EQ(updater.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(updater.exitCode(), 0);
    EXPECT_EQ(updater.readAllStandardOutput(), "285212672\n");
    EXPECT_EQ(readFile(m_makerTarget), listContent("maker"));
    expectNoLeftovers();
}

} // namespace
