/*
 * Tests DlgDownload, which takes a list of selected modules and works through them one at a time.
 * For each it downloads from a local HTTPS server, checks the result, and then installs a package
 * or copies a script. One server, built once in SetUpTestSuite, serves fixed packages and scripts
 * to the whole suite. Each test builds MODULEINFO records that point at it and runs the window
 * until a given last event. It then compares the recorded events: "module <title>", then
 * "<title>:<stage>" for each stage, with -1 meaning failure. The tests also check files on disk,
 * request ranges and that the event loop keeps running.
 */
#include "dlgdownload.h"
#include "installfixture.h"
#include "moduleinfo.h"
#include "nginxserver.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using zxtest::InstallEnvironment;
using zxtest::NginxServer;
using zxtest::WindowEvents;

namespace {

QString md5Of(const QByteArray &bytes)
{
    // Lower-case hex; the first module of the outcome test upper-cases it to show that the
    // comparison ignores case.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray packageBytes(const QMap<QByteArray, QByteArray> &files)
{
    // The scratch folder is deleted on return, but the bytes read from it remain.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("p.zelpak"));
    EXPECT_TRUE(zxtest::writePackage(path, files));
    return zxtest::readBytes(path);
}

// For example, moduleEvents("good", {"0", "20"}) gives "module good", "good:0", "good:20".
QStringList moduleEvents(const QString &title, const QStringList &stages)
{
    QStringList events{QStringLiteral("module ") + title};
    for (const QString &stage : stages)
        events << title + QLatin1Char(':') + stage;
    return events;
}

// The stages a package passes on its way to a complete install.
const QStringList kInstalled = {"0", "20", "90", "100"};

class DownloadWindowTest : public ::testing::Test
{
protected:
    // Built once for the suite. The start result is kept so that each SetUp can fail with the
    // server's error text.
    static void SetUpTestSuite()
    {
        s_good = packageBytes({{"Setup.xml", zxtest::setupXml({"Good.pkg"})}, {"Good.pkg", "good"}});
        s_other = packageBytes({{"Setup.xml", zxtest::setupXml({"Other.pkg"})}, {"Other.pkg", "other"}});
        s_server = std::make_unique<NginxServer>();
        s_server->addFile(QStringLiteral("pkg/good.zelpak"), s_good);
        // The same bytes under a name with text after the extension, for the file-name test.
        s_server->addFile(QStringLiteral("pkg/good.zelpakextra"), s_good);
        s_server->addFile(QStringLiteral("pkg/other.zelpak"), s_other);
        // Serves other's bytes while its module announces good's md5, so the check after download
        // fails.
        s_server->addFile(QStringLiteral("pkg/tampered.zelpak"), s_other);
        // Its Setup.xml names a file the package does not contain; in the outcome test this module
        // fails after stage 20.
        s_server->addFile(QStringLiteral("pkg/failing.zelpak"), packageBytes({{"Setup.xml", zxtest::setupXml({"Missing.pkg"})}}));
        s_server->addFile(QStringLiteral("js/JSone.js"), "one");
        s_server->addFile(QStringLiteral("js/JSbad.js"), "bad");
        s_server->addFile(QStringLiteral("js/JStwo.js"), "two");
        s_started = s_server->start();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_server->errorText().toStdString();
        m_env.set(QStringLiteral("tls/caFile"), s_server->caFile());
        m_app = std::make_unique<UpdaterApp>(&m_commandLine);
        theApp = m_app.get();
    }
    void TearDown() override { theApp = nullptr; }

    // m_modules owns every record, so the raw pointers handed to the window stay valid until the
    // fixture ends. An empty md5 or size means none is announced.
    MODULEINFO *module(const QString &title, const QString &urlPath, const QString &md5 = QString(),
                       const QString &size = QString())
    {
        auto info = std::make_unique<MODULEINFO>();
        info->name = title.toStdString();
        info->title = title.toStdString();
        info->url = s_server->url(urlPath).toString().toStdString();
        info->md5 = md5.toStdString();
        info->size = size.toStdString();
        info->module_type = "basic";
        m_modules.push_back(std::move(info));
        return m_modules.back().get();
    }

    // Runs the selection to its end, with the start-install signal answered as the download list does.
    QStringList run(DlgDownload &window, const QVector<MODULEINFO *> &modules, const QString &lastEvent)
    {
        WindowEvents events(window);
        // Collects any modal window that opens; the run expects none.
        zxtest::ModalAnswers unexpected;
        // Sends the start-install signal back to the window's own install slot, so installation
        // proceeds as if the download list had answered.
        QObject::connect(&window, &DlgDownload::SignalStartInstall, &window, &DlgDownload::installHasDownloadUpdates);
        window.setSelectUpdates(modules);
        window.startShowDownload();
        // Generous: under the sanitizers each TLS set-up alone takes seconds.
        EXPECT_TRUE(events.waitFor(lastEvent, 60000 * modules.size())) << events.events().join(' ').toStdString();
        QTest::qWait(50); // a second end would come now
        EXPECT_EQ(unexpected.seen(), QStringList());
        return events.events();
    }

    // The path at which a module's package is stored once downloaded.
    QString downloaded(const QString &name) const { return m_env.downloadFolder() + QLatin1Char('/') + name; }

    static std::unique_ptr<NginxServer> s_server;
    static bool s_started;
    static QByteArray s_good;
    static QByteArray s_other;

    InstallEnvironment m_env;
    CSetup_CommandLine m_commandLine;
    std::unique_ptr<UpdaterApp> m_app;
    std::vector<std::unique_ptr<MODULEINFO>> m_modules;
};

// Definitions of the suite-wide statics; the server lives from SetUpTestSuite to
// TearDownTestSuite.
std::unique_ptr<NginxServer> DownloadWindowTest::s_server;
bool DownloadWindowTest::s_started = false;
QByteArray DownloadWindowTest::s_good;
QByteArray DownloadWindowTest::s_other;

TEST_F(DownloadWindowTest, EveryModuleEndsWithOneOutcomeAndTheNextOneFollows)
{
    DlgDownload window;
    QMap<QString, double> progress;
    QObject::connect(&window, &DlgDownload::SignalCurrentProgress,
                     [&progress](const QString &title, double percent) { progress[title] = percent; });
    // good passes with an upper-case md5. tampered fails at once on its md5, and failing reaches
    // stage 20 and then fails. missing is not on the server and fails, while other passes. Each
    // module starts only after the one before it has ended.
    const QVector<MODULEINFO *> modules = {
        module(QStringLiteral("good"), QStringLiteral("/pkg/good.zelpak"), md5Of(s_good).toUpper()),
        module(QStringLiteral("tampered"), QStringLiteral("/pkg/tampered.zelpak"), md5Of(s_good)),
        module(QStringLiteral("failing"), QStringLiteral("/pkg/failing.zelpak")),
        module(QStringLiteral("missing"), QStringLiteral("/pkg/missing.zelpak")),
        module(QStringLiteral("other"), QStringLiteral("/pkg/other.zelpak"), md5Of(s_other)),
    };
    const QStringList events = run(window, modules, QStringLiteral("other:100"));

    EXPECT_EQ(events, moduleEvents(QStringLiteral("good"), kInstalled) + moduleEvents(QStringLiteral("tampered"), {"-1"})
                          + moduleEvents(QStringLiteral("failing"), {"0", "20", "-1"})
                          + moduleEvents(QStringLiteral("missing"), {"-1"})
                          + moduleEvents(QStringLiteral("other"), kInstalled));
    EXPECT_EQ(m_env.installedNames(), (QStringList{"Good.pkg", "Other.pkg"}));
    EXPECT_EQ(progress.value(QStringLiteral("good")), 100.0);
    // A package that failed its md5 check is not left in the download folder.
    EXPECT_FALSE(QFile::exists(downloaded(QStringLiteral("tampered.zelpak"))));
    EXPECT_EQ(zxtest::readBytes(downloaded(QStringLiteral("good.zelpak"))), s_good);

    // The last five requests are this test's, one per module in order, and each asks for the whole
    // file from byte 0.
    ASSERT_TRUE(s_server->waitForRequests(5));
    const QList<zxtest::NginxRequest> requests = s_server->requests().mid(s_server->requests().size() - 5);
    const QStringList paths = {"/pkg/good.zelpak", "/pkg/tampered.zelpak", "/pkg/failing.zelpak", "/pkg/missing.zelpak",
                               "/pkg/other.zelpak"};
    for (int i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].path, paths[i]);
        EXPECT_EQ(requests[i].range, QStringLiteral("bytes=0-"));
    }
}

struct OnDiskCase
{
    const char *name;
    // size is the announced size text; withMd5 says whether good's md5 is announced; requested
    // says whether the window must fetch the file again.
    QByteArray content; // what lies at the target before the module starts
    QString size;
    bool withMd5;
    bool requested;
};

TEST_F(DownloadWindowTest, APackageCompleteOnDiskIsNotRequestedAgain)
{
    const QString n = QString::number(s_good.size());
    QByteArray sameSizeOther = s_good;
    // Flipping every bit of the last byte keeps the size but changes the md5.
    sameSizeOther[sameSizeOther.size() - 1] = char(~sameSizeOther.back());
    // From the cases, a file on disk is reused only when two things hold. The announced size must
    // be a plain byte count, optionally followed by B, equal to the file's size. And any announced
    // md5 must match. "12MB" is not a byte count, so that file is fetched.
    const OnDiskCase cases[] = {
        {"announced size and md5", s_good, n + QStringLiteral("B"), true, false},
        {"announced size without a unit", s_good, n, false, false},
        {"announced size, another md5", sameSizeOther, n + QStringLiteral("B"), true, true},
        {"another size", s_good + "x", n + QStringLiteral("B"), true, true},
        {"a size that is no number of bytes", s_good, QStringLiteral("12MB"), true, true},
        {"an empty file and no size", QByteArray(), QString(), false, true},
    };
    for (const OnDiskCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(zxtest::writeBytes(downloaded(QStringLiteral("good.zelpak")), c.content));
        const int requestsBefore = s_server->requests().size();
        const QString title = QString::fromLatin1(c.name);
        MODULEINFO *info = module(title, QStringLiteral("/pkg/good.zelpak"), c.withMd5 ? md5Of(s_good) : QString(), c.size);

        DlgDownload window;
        QElapsedTimer clock;
        qint64 announcedAfter = -1;
        // announcedAfter counts milliseconds from the first stage 0 to the start-install signal.
        QObject::connect(&window, &DlgDownload::SignalStartInstall, [&] { announcedAfter = clock.elapsed(); });
        QObject::connect(&window, &DlgDownload::SignalInstallProgress, [&](const QString &, int stage) {
            if (stage == 0 && !clock.isValid())
                clock.start();
        });
        const QStringList events = run(window, {info}, title + QStringLiteral(":100"));

        // Whatever lay there before, the target ends up holding good's exact bytes.
        EXPECT_EQ(zxtest::readBytes(downloaded(QStringLiteral("good.zelpak"))), s_good);
        if (c.requested) {
            EXPECT_EQ(events, moduleEvents(title, kInstalled));
            ASSERT_TRUE(s_server->waitForRequests(requestsBefore + 1));
            EXPECT_EQ(s_server->requests().last().range, QStringLiteral("bytes=0-"));
            continue;
        }
        EXPECT_EQ(events, moduleEvents(title, {"0"}) + QStringList{"start good.zelpak"}
                              + moduleEvents(title, kInstalled).mid(1));
        EXPECT_GE(announcedAfter, 2800); // a coarse timer may fire 5 % early
        EXPECT_TRUE(theApp->m_bQuit);
        QTest::qWait(200);
        // After 200 more ms the server has still seen no new request, so the reused file was never
        // fetched.
        EXPECT_EQ(s_server->requests().size(), requestsBefore);
    }
}

struct NameCase
{
    const char *name;
    QString urlPath;
    QString fileName; // empty: refused
};

TEST_F(DownloadWindowTest, ThePackageFileNameComesFromTheUrl)
{
    // A query or any text after ".zelpak" is cut off, and both save as good.zelpak. An empty name,
    // "." or ".." is refused with -1 before any request is made.
    const NameCase cases[] = {
        {"a query after the name", QStringLiteral("/pkg/good.zelpak?x=1"), QStringLiteral("good.zelpak")},
        {"text after zelpak", QStringLiteral("/pkg/good.zelpakextra"), QStringLiteral("good.zelpak")},
        {"no name", QStringLiteral("/pkg/"), QString()},
        {"the current folder", QStringLiteral("/pkg/."), QString()},
        {"the parent folder", QStringLiteral("/pkg/.."), QString()},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that the listing shows only this case's file.
        QDir(m_env.downloadFolder()).removeRecursively();
        const int requestsBefore = s_server->requests().size();
        const QString title = QString::fromLatin1(c.name);
        DlgDownload window;
        const bool refused = c.fileName.isEmpty();
        const QStringList events =
            run(window, {module(title, c.urlPath)}, title + (refused ? QStringLiteral(":-1") : QStringLiteral(":100")));

        if (refused) {
            EXPECT_EQ(events, moduleEvents(title, {"-1"}));
            QTest::qWait(200);
            EXPECT_EQ(s_server->requests().size(), requestsBefore);
            EXPECT_TRUE(QDir(m_env.downloadFolder()).isEmpty());
            continue;
        }
        EXPECT_EQ(events, moduleEvents(title, kInstalled));
        EXPECT_EQ(QDir(m_env.downloadFolder()).entryList(QDir::Files), QStringList{c.fileName});
    }
}

TEST_F(DownloadWindowTest, ScriptsAreCheckedAndCopiedIntoPlaceAfterTheLastModule)
{
    DlgDownload window;
    // A script whose md5 does not match fails with -1. Scripts go straight to stage 100, and "two"
    // announces no md5 and is accepted.
    const QVector<MODULEINFO *> modules = {
        module(QStringLiteral("one"), QStringLiteral("/js/JSone.js"), md5Of("one")),
        module(QStringLiteral("bad"), QStringLiteral("/js/JSbad.js"), md5Of("not bad")),
        module(QStringLiteral("good"), QStringLiteral("/pkg/good.zelpak")),
        module(QStringLiteral("two"), QStringLiteral("/js/JStwo.js")),
    };
    const QStringList events = run(window, modules, QStringLiteral("two:100"));

    EXPECT_EQ(events, moduleEvents(QStringLiteral("one"), {"100"}) + moduleEvents(QStringLiteral("bad"), {"-1"})
                          + moduleEvents(QStringLiteral("good"), kInstalled) + moduleEvents(QStringLiteral("two"), {"100"}));
    // Only the scripts that passed end up in the script folder, and none remain in the download
    // folder.
    EXPECT_EQ(QDir(m_env.scriptFolder()).entryList(QDir::Files), (QStringList{"JSone.js", "JStwo.js"}));
    EXPECT_EQ(zxtest::readBytes(m_env.scriptFolder() + QStringLiteral("/JStwo.js")), QByteArray("two"));
    EXPECT_TRUE(QDir(m_env.downloadFolder()).entryList({QStringLiteral("JS*")}, QDir::Files).isEmpty());
}

// Hashing and unpacking a large package take seconds; the window's event loop must go on meanwhile.
TEST_F(DownloadWindowTest, TheWindowKeepsAnsweringWhileAPackageIsCheckedAndUnpacked)
{
    // 8 MiB from a fixed seed, so that hashing and unpacking take measurable time. fillRange
    // counts quint32 words, so it is given size / 4.
    QByteArray content(8 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(content.data()), content.size() / 4);
    const QByteArray big = packageBytes({{"Setup.xml", zxtest::setupXml({"Big.pkg"})}, {"Big.pkg", content}});
    // Already on disk whole, so the window checks it before and after announcing it.
    ASSERT_TRUE(zxtest::writeBytes(downloaded(QStringLiteral("big.zelpak")), big));
    MODULEINFO *info =
        module(QStringLiteral("big"), QStringLiteral("/pkg/big.zelpak"), md5Of(big), QString::number(big.size()));

    DlgDownload window;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // A zero-interval timer ticks whenever the event loop is free; equal tick counts at two marks
    // would mean the loop was blocked between them.
    ticker.start(0);
    QStringList marks;
    QObject::connect(&window, &DlgDownload::SignalStartInstall, [&] { marks << QStringLiteral("start@%1").arg(ticks); });
    QObject::connect(&window, &DlgDownload::SignalInstallProgress, [&](const QString &, int stage) {
        // Stages are marked only once the start has been announced, so marks[0] is always the
        // announcement.
        if (!marks.isEmpty())
            marks << QStringLiteral("%1@%2").arg(stage).arg(ticks);
    });
    run(window, {info}, QStringLiteral("big:100"));

    // The announcement, the md5 check, stage 0, the unpack, stage 20: ticks between each.
    ASSERT_GE(marks.size(), 3) << marks.join(' ').toStdString();
    const auto ticksOf = [&marks](int i) { return marks.at(i).section(QLatin1Char('@'), 1).toInt(); };
    EXPECT_TRUE(marks.at(1).startsWith(QLatin1String("0@")) && marks.at(2).startsWith(QLatin1String("20@")))
        << marks.join(' ').toStdString();
    EXPECT_GT(ticksOf(1), ticksOf(0)) << "the md5 check held the window";
    EXPECT_GT(ticksOf(2), ticksOf(1)) << "the unpack held the window";
}

TEST_F(DownloadWindowTest, ASilentModuleIsDownloadedAndUnpackedBeforeTheStartReturns)
{
    DlgDownload window;
    WindowEvents events(window);
    MODULEINFO *silent = module(QStringLiteral("silent"), QStringLiteral("/pkg/good.zelpak"));
    silent->SilentInstall = true;
    // No start-install connection is made here, unlike in run.
    window.setSelectUpdates({silent});
    window.startShowDownload();

    // For a silent module, startShowDownload itself downloads and unpacks, so stages 0 and 20 are
    // already recorded when it returns. Stages 90 and 100 follow through the event loop.
    EXPECT_EQ(events.events(), moduleEvents(QStringLiteral("silent"), {"0", "20"}));
    ASSERT_TRUE(events.waitFor(QStringLiteral("silent:100"), 60000));
    EXPECT_EQ(events.events(), moduleEvents(QStringLiteral("silent"), kInstalled));
}

} // namespace
