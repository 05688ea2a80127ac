/*
 * Tests the query side of CReaderModuleManager. It checks how the query string is built from the
 * command line and the registry, and how the query is sent over HTTPS to a local test server. It
 * also checks that the reply is saved into the updater data folder and parsed, and that the query
 * ends with exactly one of three signals. runQuery drives every network test: it calls
 * QueryModuleInfo, runs the event loop until a finish, error-finish or network-error signal
 * arrives, and waits a little longer to catch a second end. ModalCloser closes and counts the
 * warning boxes shown on the way. Failure cases use a fault server that refuses connections,
 * answers "not found" or drops midway.
 */
#include "faultserver.h"
#include "modalanswer.h"
#include "modulemanagerfixture.h"
#include "nginxserver.h"
#include "readermodulemanager.h"
#include "register.h"
#include "uplog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Registry key holding Edition; AgentID sits under its Information sub key.
const char kReaderKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zelvar Software\\Zelvar PDF Reader";
// Path that add-ons queries are expected to go to; the server maps the reply there.
const char kAddonsPath[] = "/addons/get_addons.php";

// Three modules. Spell has result false, so a full parse that accepts the updater record keeps two
// records, OCR first.
const QByteArray kReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<addons majorUpdate=\"0\">\n"
                          "  <module name=\"OCR_de-DE\" title=\"OCR Deutsch \xc3\xa4\" version=\"2.0.1\" size=\"1024B\" "
                          "url=\"https://127.0.0.1/files/ocr_de.zpk\" result=\"true\" module_type=\"basic\"/>\n"
                          "  <module name=\"Spell\" version=\"1.0\" result=\"false\"/>\n"
                          "  <module name=\"Reader\" version=\"11.3.0.1\" module_type=\"updater\" result=\"true\"/>\n"
                          "</addons>\n";

// Closes each modal dialog (the manager's warning box) as soon as it shows, counting them.
class ModalCloser
{
public:
    int closed() const { return m_closed; }
    QStringList texts() const { return m_texts; }

private:
    // Handles only QDialog windows and returns false for any other window. For a message box it
    // records title|text before closing it with done(0).
    bool close(QWidget *window)
    {
        if (!qobject_cast<QDialog *>(window))
            return false;
        ++m_closed;
        if (auto *box = qobject_cast<QMessageBox *>(window))
            m_texts << box->windowTitle() + QLatin1Char('|') + box->text();
        m_watch.answer(window, [](QWidget *dialog) { static_cast<QDialog *>(dialog)->done(0); });
        return true;
    }

    QStringList m_texts;
    int m_closed = 0;
    // Declared after m_texts and m_closed, so both are initialized before the watch exists and can
    // call close.
    zxtest::ModalWatch m_watch{[this](QWidget *window) { return close(window); }};
};

struct Outcome
{
    // -1 means QueryModuleInfo was not called.
    int result = -1;
    int finished = 0;
    int errorFinish = 0;
    int errorNetwork = 0;
    int warnings = 0;

    // Sum of the three end signals; a query is expected to end exactly once.
    int ends() const { return finished + errorFinish + errorNetwork; }
};

// Sends the query and waits for its end, then a little longer for any further end signal.
Outcome runQuery(CReaderModuleManager &manager, int settleMs = 300)
{
    // The spies and the closer exist before the call, so an end or a warning that comes inside
    // QueryModuleInfo itself is still counted.
    QSignalSpy finished(&manager, SIGNAL(sQueryModuleInfoFinish()));
    QSignalSpy errorFinish(&manager, SIGNAL(sErrorFinish()));
    QSignalSpy errorNetwork(&manager, SIGNAL(sErrorNetwork()));
    ModalCloser closer;
    Outcome outcome;
    outcome.result = manager.QueryModuleInfo(nullptr, false);
    QElapsedTimer timer;
    timer.start();
    // Waits for the first end for up to 30 s, in 10 ms steps of event processing.
    while (finished.count() + errorFinish.count() + errorNetwork.count() == 0 && timer.elapsed() < 30000)
        QTest::qWait(10);
    // After the first end, keeps the event loop running for settleMs so that a duplicate end would
    // show in the counts.
    QTest::qWait(settleMs);
    outcome.finished = finished.count();
    outcome.errorFinish = errorFinish.count();
    outcome.errorNetwork = errorNetwork.count();
    outcome.warnings = closer.closed();
    return outcome;
}

QString encoded(const QString &value)
{
    // Percent-encodes the way the expected query is built, for comparing the MAC address.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString replyFile()
{
    // The file the manager saves each reply into; tests compare its bytes.
    return UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/update_tmpfile.xml");
}

TEST(ModuleQuery, QueryString)
{
    // A version with four parts is split as 11.2 and 1.53537, three parts give 11.2 and 1, and one
    // or two parts are repeated as both version and build. Only an Edition equal to "enterprise"
    // in any letter case prefixes the product. Values are percent-encoded so that &, = and #
    // cannot add parameters. The addon name encodes every non-alphanumeric byte in lowercase hex,
    // such as %5f for _.
    const struct
    {
        const char *label;
        QString command;
        QString queryName;
        QString edition;
        QString agent;
        QString expected;
    } cases[] = {
        {"reader version split", QStringLiteral("-updater -type \"Update List\" -version 11.2.1.53537"),
         QStringLiteral("Update List"), {}, {},
         QStringLiteral("addon=Update%20List&product=Pagelet4Mac&version=11.2&build=1.53537&platform=x64&PackageType=")},
        {"empty name, no version", QStringLiteral("-run"), {}, {}, {},
         QStringLiteral("addon=&product=Pagelet4Mac&platform=x64&PackageType=")},
        {"enterprise in any case", QStringLiteral("-run"), {}, QStringLiteral("enterprise"), {},
         QStringLiteral("addon=&product=Enterprise%20Pagelet4Mac&platform=x64&PackageType=")},
        {"other edition", QStringLiteral("-run"), {}, QStringLiteral("Enterprise Plus"), {},
         QStringLiteral("addon=&product=Pagelet4Mac&platform=x64&PackageType=")},
        {"one part", QStringLiteral("-run -version 11"), {}, {}, {},
         QStringLiteral("addon=&product=Pagelet4Mac&version=11&build=11&platform=x64&PackageType=")},
        {"two parts", QStringLiteral("-run -version 11.2"), {}, {}, {},
         QStringLiteral("addon=&product=Pagelet4Mac&version=11.2&build=11.2&platform=x64&PackageType=")},
        {"three parts", QStringLiteral("-run -version 11.2.1"), {}, {}, {},
         QStringLiteral("addon=&product=Pagelet4Mac&version=11.2&build=1&platform=x64&PackageType=")},
        {"every value", QStringLiteral("-run -readerlang en-US -Edition Business -PackageType ja-JP"), {}, {},
         QStringLiteral("A&B=1 c"),
         QStringLiteral("addon=&product=Pagelet4Mac&platform=x64&EmbededLanguage=en-US&edition=Business"
                        "&AgentID=A%26B%3D1%20c&PackageType=ja-JP")},
        {"values cannot add parameters", QStringLiteral("-run -readerlang \"x&y=z\" -PackageType \"a#b\""), {}, {}, {},
         QStringLiteral("addon=&product=Pagelet4Mac&platform=x64&EmbededLanguage=x%26y%3Dz&PackageType=a%23b")},
        {"component names", QStringLiteral("-updater -type OCR_ru-RU,de"), QStringLiteral("OCR_ru-RU,de"), {}, {},
         QStringLiteral("addon=OCR%5fru%2dRU%2cde&product=Pagelet4Mac&platform=x64&PackageType=")},
        {"non-Latin name", QStringLiteral("-run"), QString::fromUtf8("\xe4\xb8\xad"), {}, {},
         QStringLiteral("addon=%e4%b8%ad&product=Pagelet4Mac&platform=x64&PackageType=")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A config for each row keeps one row's Edition or AgentID out of the next.
        zxtest::PlatformConfig config;
        if (!c.edition.isEmpty())
            CRegister::regSetString(QLatin1String(kReaderKey), QStringLiteral("Edition"), c.edition);
        if (!c.agent.isEmpty())
            CRegister::regSetString(QLatin1String(kReaderKey) + QStringLiteral("\\Zelvar Information"),
                                    QStringLiteral("AgentID"), c.agent);
        zxtest::TestRun run(c.command);
        CReaderModuleManager manager(c.queryName);
        // Builds the query string without sending anything.
        EXPECT_EQ(manager.GetHttpURL(c.queryName), c.expected);
    }
}

class NginxQueryTest : public ::testing::Test
{
protected:
    // Every service path of these tests; "/slow/" is served slowly.
    void SetUp() override
    {
        // The same reply is served at the add-ons, update-check and internal paths, so each test
        // can tell which service was asked from the request path.
        const QString reply = zxtest::writeTestFile(QStringLiteral("served/reply.xml"), kReply);
        for (const char *path : {kAddonsPath, "/check", "/internal"})
            server.mapPath(QLatin1String(path), reply);
        // About 40 KB of padding under a rate limit keeps a query to the /slow base running long
        // enough for the next query to overlap it.
        QByteArray slowReply = "<addons>" + QByteArray(40000, ' ') + "<module name=\"Slow\" result=\"true\"/></addons>";
        server.addFile(QStringLiteral("slow") + QLatin1String(kAddonsPath), slowReply);
        server.limitRate(QStringLiteral("/slow/"), 20000);
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        // Points TLS at the test server's CA, so its certificate is accepted.
        config.set(QStringLiteral("tls/caFile"), server.caFile());
    }

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(server.port()); }

    zxtest::NginxServer server;
    zxtest::PlatformConfig config;
};

TEST_F(NginxQueryTest, ReplyIsSavedAndParsed)
{
    // A base with a trailing slash must still produce the plain add-ons path.
    config.set(QStringLiteral("services/addonsBase"), base() + QLatin1Char('/'));
    zxtest::TestRun run(QStringLiteral("-updater -type \"Update List\" -version 11.2.1.53537 -PackageType en-US"));
    CReaderModuleManager manager(QStringLiteral("Update List"));

    const Outcome outcome = runQuery(manager);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.finished, 1);
    EXPECT_EQ(outcome.ends(), 1);

    ASSERT_TRUE(server.waitForRequests(1));
    const zxtest::NginxRequest request = server.requests().first();
    EXPECT_EQ(request.path, QLatin1String(kAddonsPath));
    EXPECT_EQ(request.query, QStringLiteral("addon=Update%20List&product=Pagelet4Mac&version=11.2&build=1.53537"
                                            "&platform=x64&PackageType=en-US"));
    // No Range header: the reply is fetched whole.
    EXPECT_TRUE(request.range.isEmpty());
    EXPECT_EQ(zxtest::readTestFile(replyFile()), kReply);

    const QueryResultInfo result = manager.GetQueryResultInfo();
    EXPECT_TRUE(result.bSuccess);
    EXPECT_TRUE(result.bHasResult);
    ASSERT_EQ(manager.CountAvailableModule(), 2);
    const MODULEINFO *ocr = manager.GetAvailabletModule(0);
    EXPECT_EQ(ocr->name, "OCR_de-DE");
    EXPECT_EQ(ocr->title, "OCR Deutsch \xc3\xa4");
    EXPECT_EQ(ocr->version, "2.0.1");
    EXPECT_EQ(ocr->size, "1024B");
    // The temporary name is the last URL segment placed in the install folder.
    EXPECT_EQ(ocr->tempFileName, "e:/Zelvar Software/Install/ocr_de.zpk");
    EXPECT_TRUE(ocr->ocrPack);
    const MODULEINFO *reader = manager.GetAvailabletModule(1);
    EXPECT_EQ(reader->name, "Reader");
    EXPECT_FALSE(reader->bMajorUpgrade);
}

TEST_F(NginxQueryTest, ChinesePackagesAskTheUpdateService)
{
    config.set(QStringLiteral("services/updateBase"), base());
    // packagetype.xml in the configured resources folder names zh-CN. The test expects this to
    // send the query to updateBase plus /check instead of the add-ons path.
    config.set(QStringLiteral("reader/resourcesFolder"), zxtest::testRoot() + QStringLiteral("/Resources"));
    zxtest::writeTestFile(QStringLiteral("Resources/packagetype.xml"), "<packagetype name=\"zh-CN\"/>");
    zxtest::TestRun run(QStringLiteral("-run"));
    CReaderModuleManager manager{QString{}};

    const Outcome outcome = runQuery(manager);
    EXPECT_EQ(outcome.finished, 1);
    EXPECT_EQ(outcome.ends(), 1);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().first().path, QStringLiteral("/check"));
    EXPECT_EQ(manager.CountAvailableModule(), 2);
}

// The internal service gets the local time zone, the machine and the user; the log shows neither
// of the last two.
TEST_F(NginxQueryTest, InternalServiceQuery)
{
    // Debug mode plus a created log makes the query appear in Update.log, which the end of the
    // test reads.
    PlatformSettings::openReaderStore()->setValue(QStringLiteral("Preferences/General/bDebugMode"), 1);
    CUP_Log::CreateLog();
    const QString email = QStringLiteral("a&b+c@x.org");

    // POSIX TZ signs are reversed, so CST-08:00 is UTC+8. UTC+8:00 and +8:30 give domain_area cn,
    // while +7:59 and UTC-8 give us. Auto Updater sends updateType 0 and the other type sends 1.
    const struct
    {
        const char *timeZone;
        const char *type;
        const char *tail;
    } cases[] = {
        {"CST-08:00", "Update List", "&domain_area=cn"},
        {"XST-08:30", "Auto Updater", "&domain_area=cn"},
        {"YST-07:59", "Update List", "&domain_area=us"},
        {"PST+08:00", "Update List", "&domain_area=us"},
    };
    // Saved so that the process time zone can be restored after the rows, including the case where
    // TZ was unset.
    const QByteArray savedZone = qgetenv("TZ");
    QString macAddress;
    int requests = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.timeZone);
        qputenv("TZ", c.timeZone);
        // -InternalUpdateURL turns on the internal service and sends the query to /internal
        // instead of the add-ons path.
        zxtest::TestRun run(QStringLiteral("-updater -type \"%1\" -version 12.0.0.1 -InternalUpdateURL %2/internal "
                                           "-UserEmail %3")
                                .arg(QLatin1String(c.type), base(), email));
        CReaderModuleManager manager(QLatin1String(c.type));
        const Outcome outcome = runQuery(manager);
        EXPECT_EQ(outcome.finished, 1);
        EXPECT_TRUE(run.app().m_bInternalService);
        macAddress = QString::fromStdString(run.app().GetMacAddress());

        // The server keeps every request, so the expected count grows by one per row and the last
        // request is the row's.
        ASSERT_TRUE(server.waitForRequests(++requests));
        const zxtest::NginxRequest request = server.requests().last();
        EXPECT_EQ(request.path, QStringLiteral("/internal"));
        const QString updateType = QLatin1String(c.type) == QLatin1String("Auto Updater") ? QStringLiteral("0")
                                                                                          : QStringLiteral("1");
        // The internal query is the ordinary query followed by domain_area, Mac, email and
        // updateType. In the email, &, + and @ are all encoded.
        EXPECT_EQ(request.query, manager.GetHttpURL(QLatin1String(c.type)) + QLatin1String(c.tail)
                                     + QStringLiteral("&Mac=")
                                     + encoded(macAddress)
                                     + QStringLiteral("&email=a%26b%2Bc%40x.org&updateType=") + updateType);
    }
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);

    const QString log = QString::fromUtf8(zxtest::readTestFile(CUP_Log::LogFolder() + QStringLiteral("/Update.log")));
    // In the log, the MAC address and the email are masked as ***.
    EXPECT_TRUE(log.contains(QStringLiteral("&Mac=***&email=***&updateType=1"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("x.org")));
    EXPECT_FALSE(log.contains(encoded(macAddress)));
}

namespace {

// Collects the reply lines the manager writes as qDebug messages, through the handler below.
QStringList g_replyLines;

void keepReplyLines(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("inerfile: ")))
        g_replyLines << message;
}

} // namespace

// A reply beyond the limit never reaches the parser; one within it shows only its start in the output.
TEST_F(NginxQueryTest, ReplyBeyondTheLimitIsANetworkError)
{
    // Limit of 20000 against replies padded with 15000 and 30000 bytes.
    config.set(QStringLiteral("updater/maxReplySize"), QStringLiteral("20000"));
    const struct
    {
        const char *name;
        int padding;
        bool refused;
    } cases[] = {
        {"within the limit", 15000, false},
        {"beyond the limit", 30000, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own folder and file, so the two replies never share a path.
        const QString folder = QStringLiteral("pad%1").arg(c.padding);
        server.addFile(folder + QLatin1String(kAddonsPath),
                       "<addons>" + QByteArray(c.padding, ' ') + "<module name=\"Padded\" result=\"true\"/></addons>");
        config.set(QStringLiteral("services/addonsBase"), base() + QLatin1Char('/') + folder);
        zxtest::TestRun run(QStringLiteral("-run"));
        CReaderModuleManager manager{QString{}};
        g_replyLines.clear();
        // The handler is installed only around the query and the previous handler restored.
        const QtMessageHandler previous = qInstallMessageHandler(keepReplyLines);
        const Outcome outcome = runQuery(manager);
        qInstallMessageHandler(previous);

        EXPECT_EQ(outcome.ends(), 1);
        EXPECT_EQ(outcome.errorNetwork, c.refused ? 1 : 0);
        EXPECT_EQ(outcome.finished, c.refused ? 0 : 1);
        EXPECT_EQ(manager.CountAvailableModule(), c.refused ? 0 : 1);
        // The saved reply never exceeds the limit, even when the reply is refused.
        EXPECT_LE(QFileInfo(replyFile()).size(), 20000);
        ASSERT_EQ(g_replyLines.size(), c.refused ? 0 : 1);
        if (!c.refused) {
            // The reply is about 15 KB, yet its logged line stays within 1100 characters.
            EXPECT_LE(g_replyLines.first().size(), 1100);
        }
    }
}

// A second query replaces the first: only the second one's end arrives, and its reply stays.
TEST_F(NginxQueryTest, SecondQueryReplacesTheFirst)
{
    zxtest::TestRun run(QStringLiteral("-run"));
    CReaderModuleManager manager{QString{}};
    QSignalSpy finished(&manager, SIGNAL(sQueryModuleInfoFinish()));
    QSignalSpy errorNetwork(&manager, SIGNAL(sErrorNetwork()));

    // The first query goes to the slow copy; 300 ms later, the second query goes to the normal
    // base.
    config.set(QStringLiteral("services/addonsBase"), base() + QStringLiteral("/slow"));
    ASSERT_EQ(manager.QueryModuleInfo(nullptr, false), 0);
    QTest::qWait(300);
    config.set(QStringLiteral("services/addonsBase"), base());
    // A 3 s settle gives a late end from the first query time to show up.
    const Outcome outcome = runQuery(manager, 3000);
    EXPECT_EQ(outcome.finished, 1);
    EXPECT_EQ(outcome.ends(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(errorNetwork.count(), 0);
    // The saved reply is the second query's, not the slow padded one.
    EXPECT_EQ(zxtest::readTestFile(replyFile()), kReply);
    EXPECT_EQ(manager.CountAvailableModule(), 2);
}

// Every failed query ends with exactly one failure signal.
TEST(ModuleQueryFailure, EndsOnce)
{
    zxtest::FaultServer faults;
    ASSERT_TRUE(faults.listen());
    faults.setBody(kReply);
    // Scheme, host and port of the fault server, without a path.
    const QString faultBase = faults.url(QString()).toString(QUrl::RemovePath);

    // Network requires sErrorNetwork; AnyFailure requires no finish and no modules, leaving open
    // which failure signal ends the query; Finished requires a finish and two modules.
    enum class Expect { Network, AnyFailure, Finished };
    const struct
    {
        const char *label;
        QString base; // empty: no address set
        zxtest::FaultServer::Fault fault;
        bool unusableDataFolder;
        Expect expect;
        int result;
    } cases[] = {
        {"no address", {}, zxtest::FaultServer::Fault::None, false, Expect::Network, 1},
        {"refused", zxtest::FaultServer::refusedUrl(QString()).toString(QUrl::RemovePath),
         zxtest::FaultServer::Fault::None, false, Expect::Network, 0},
        {"not found", faultBase, zxtest::FaultServer::Fault::NotFound, false, Expect::AnyFailure, 0},
        {"dropped", faultBase, zxtest::FaultServer::Fault::DropMidway, false, Expect::AnyFailure, 0},
        {"reply folder not creatable", faultBase, zxtest::FaultServer::Fault::None, true, Expect::Network, 1},
        {"plain answer", faultBase, zxtest::FaultServer::Fault::None, false, Expect::Finished, 0},
    };
    // Without an address, QueryModuleInfo returns 1, and so does an unusable data folder; a
    // refused connection returns 0 and then ends with a network error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        zxtest::PlatformConfig config;
        if (!c.base.isEmpty())
            config.set(QStringLiteral("services/addonsBase"), c.base);
        if (c.unusableDataFolder) {
            // A plain file named "blocker", so a data folder below it cannot be created.
            const QString blocker = zxtest::writeTestFile(QStringLiteral("blocker"), "file");
            config.set(QStringLiteral("updater/dataFolder"), blocker + QStringLiteral("/data"));
        }
        faults.setFault(c.fault);
        zxtest::TestRun run(QStringLiteral("-updater -type \"Update List\""));
        CReaderModuleManager manager(QStringLiteral("Update List"));

        const Outcome outcome = runQuery(manager);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.ends(), 1);
        // Each error-finish shows exactly one warning box, and the other end signals show none.
        EXPECT_EQ(outcome.warnings, outcome.errorFinish);
        switch (c.expect) {
        case Expect::Network:
            EXPECT_EQ(outcome.errorNetwork, 1);
            break;
        case Expect::AnyFailure:
            EXPECT_EQ(outcome.finished, 0);
            EXPECT_EQ(manager.CountAvailableModule(), 0);
            break;
        case Expect::Finished:
            EXPECT_EQ(outcome.finished, 1);
            EXPECT_EQ(manager.CountAvailableModule(), 2);
            break;
        }
    }
}

TEST(ModuleQueryFailure, IncompleteTransferWarnsBeforeItEnds)
{
    CReaderModuleManager manager{QString{}};
    QSignalSpy errorFinish(&manager, SIGNAL(sErrorFinish()));
    ModalCloser closer;
    QStringList textsWhenEnded;
    // Captures the closed box texts at the moment sErrorFinish fires, which shows that the warning
    // was shown and closed before the signal.
    QObject::connect(&manager, &CReaderModuleManager::sErrorFinish, [&] { textsWhenEnded = closer.texts(); });
    manager.errorfinish(QStringLiteral("/reply.xml"));
    EXPECT_EQ(errorFinish.count(), 1);
    EXPECT_EQ(textsWhenEnded, QStringList{QStringLiteral(
                                  "Zelvar PDF Reader|Cannot connect to the server. Please check your network connection.")});
}

} // namespace
