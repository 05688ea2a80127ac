/*
 * Drives QHttpDownLoadS end to end against two local servers: an nginx instance over HTTPS whose
 * CA is trusted through a temporary platform configuration, and a fault server that misbehaves on
 * request. Each test builds a downloader, attaches spies through EndSignals, calls
 * setUrlAndFilePath and then startDownLoads, and waits for an end signal. It then checks the
 * target file, the optional byte counter, outcome(), errorString() and the requests the server
 * logged. A synchronous start is expected to have emitted its end signal before it returns.
 */
#include "httpdownloads.h"

#include "faultserver.h"
#include "nginxserver.h"
#include "platformsettings.h"

#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using zxtest::FaultServer;
using zxtest::NginxServer;

namespace {

// The same seed gives the same words, so a suite builds its expected content once and compares the
// downloaded file with it; fillRange writes size / 4 whole 32-bit words.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray data(int(size), Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(data.data()), int(size / 4));
    return data;
}

// An unopenable or missing file yields an empty array, so it never equals non-empty expected
// content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened, was truncated and every byte was written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Counts the end signals of one downloader.
struct EndSignals
{
    // The spies only count signals emitted after construction, so each test creates this before
    // calling startDownLoads.
    explicit EndSignals(QHttpDownLoadS &downloader)
        : finished(&downloader, &QHttpDownLoadS::oneDownLoadFinish)
        , failed(&downloader, &QHttpDownLoadS::errorfinish)
        , networkErrors(&downloader, &QHttpDownLoadS::error_network)
    {
    }

    // Success and failure both count as an end; error_network is left out because in these
    // expectations it comes along with errorfinish, not instead of it.
    int ends() const { return finished.count() + failed.count(); }
    // Spins the event loop until an end arrives or the timeout passes; callers assert on the
    // result, so a missing end stops the test.
    bool waitForEnd(int timeoutMs = 30000) const
    {
        return QTest::qWaitFor([this] { return ends() > 0; }, timeoutMs);
    }

    QSignalSpy finished;
    QSignalSpy failed;
    QSignalSpy networkErrors;
};

// Points the platform's extra CA at the given file for the lifetime of the object.
class TrustedCa
{
public:
    // The ini file lives in this object's temporary folder and the environment variable names it,
    // so the CA is trusted only while the object exists.
    explicit TrustedCa(const QString &caFile)
    {
        const QString config = m_folder.filePath(QStringLiteral("platform.ini"));
        // The temporary QSettings is destroyed at the end of the statement, which writes the value
        // to disk before the environment variable points at the file.
        QSettings(config, QSettings::IniFormat).setValue(QStringLiteral("tls/caFile"), caFile);
        qputenv(PlatformSettings::configVariable(), config.toLocal8Bit());
    }
    ~TrustedCa() { qunsetenv(PlatformSettings::configVariable()); }

private:
    QTemporaryDir m_folder;
};

// ---------------------------------------------------------------------------------------------------
// Against nginx over HTTPS.

const qint64 kBigSize = 50 * 1000 * 1000;

// One nginx server and two random files are shared by every test of the suite; each test gets its
// own target folder and its own CA trust.
class NginxDownloadTest : public ::testing::Test
{
protected:
    // The small file is 300 KiB plus 3 bytes and the big one 50,000,000 bytes under /slow/. The
    // start result is kept, so a server that fails to start fails each test with its error text in
    // SetUp.
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<NginxServer>();
        s_small = randomBytes(300 * 1024 + 3, 1);
        s_big = randomBytes(kBigSize, 2);
        s_server->addFile(QStringLiteral("small.bin"), s_small);
        s_server->addFile(QStringLiteral("slow/big.bin"), s_big);
        // Slow enough that a pause lands in the middle of the transfer.
        s_server->limitRate(QStringLiteral("/slow/"), 25 * 1000 * 1000);
        s_started = s_server->start();
    }
    // Stops the server and frees the 50 MB buffer after the last test of the suite.
    static void TearDownTestSuite()
    {
        s_server.reset();
        s_small.clear();
        s_big.clear();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_server->errorText().toStdString();
        // Trust is per test, so a test can withdraw it by resetting m_trust before it builds a
        // downloader.
        m_trust = std::make_unique<TrustedCa>(s_server->caFile());
        m_target = m_folder.filePath(QStringLiteral("download.bin"));
    }

    // Tests note this count before starting, so they can pick their own entries out of the shared
    // log.
    int loggedRequests() const { return s_server->requests().size(); }

    static std::unique_ptr<NginxServer> s_server;
    static QByteArray s_small;
    static QByteArray s_big;
    static bool s_started;

    QTemporaryDir m_folder;
    QString m_target;
    std::unique_ptr<TrustedCa> m_trust;
};

std::unique_ptr<NginxServer> NginxDownloadTest::s_server;
QByteArray NginxDownloadTest::s_small;
QByteArray NginxDownloadTest::s_big;
bool NginxDownloadTest::s_started = false;

// Whether a byte counter is passed decides the request: without one a plain GET is answered 200,
// with one (even at 0) the downloader asks for "bytes=0-" and gets 206. Each case runs both
// synchronously and in the background.
TEST_F(NginxDownloadTest, DownloadsTheWholeFileOnce)
{
    const struct
    {
        bool sync;
        bool counter;
        const char *range;
        int status;
    } cases[] = {
        {false, false, "", 200},
        {true, false, "", 200},
        {false, true, "bytes=0-", 206},
        {true, true, "bytes=0-", 206},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(testing::Message() << "sync " << row.sync << ", counter " << row.counter);
        qint64 counter = 0;
        // The fourth argument is the byte counter; nullptr means no resume bookkeeping and no
        // Range header.
        QHttpDownLoadS downloader(nullptr, nullptr, nullptr, row.counter ? &counter : nullptr);
        EndSignals signals_(downloader);
        QSignalSpy progress(&downloader, &QHttpDownLoadS::signal_updateProgress);
        const int before = loggedRequests();

        ASSERT_TRUE(downloader.setUrlAndFilePath(s_server->url(QStringLiteral("/small.bin")), m_target));
        ASSERT_TRUE(downloader.startDownLoads(row.sync));
        if (row.sync) {
            EXPECT_EQ(signals_.ends(), 1) << "a synchronous start returns after the end signal";
        }
        ASSERT_TRUE(signals_.waitForEnd());

        EXPECT_EQ(signals_.finished.count(), 1);
        EXPECT_EQ(signals_.failed.count(), 0);
        EXPECT_EQ(signals_.networkErrors.count(), 0);
        // The first argument of oneDownLoadFinish is the target path.
        EXPECT_EQ(signals_.finished.value(0).value(0).toString(), m_target);
        EXPECT_TRUE(readFile(m_target) == s_small);
        if (row.counter) {
            EXPECT_EQ(counter, s_small.size());
        }
        ASSERT_FALSE(progress.isEmpty());
        // The last progress report carries received and total bytes, both equal to the file size
        // at the end.
        EXPECT_EQ(progress.last().value(0).toLongLong(), s_small.size());
        EXPECT_EQ(progress.last().value(1).toLongLong(), s_small.size());

        // The log may lag behind the end signal, so the test waits for the request to appear
        // before reading it.
        ASSERT_TRUE(s_server->waitForRequests(before + 1));
        const zxtest::NginxRequest request = s_server->requests().last();
        EXPECT_EQ(request.path, QStringLiteral("/small.bin"));
        EXPECT_EQ(request.range, QLatin1String(row.range));
        EXPECT_EQ(request.status, row.status);
    }
}

// Pauses at the first progress report at or past 5,000,000 bytes, checks that the file and the
// counter agree, resumes, and expects a second request that starts at the paused offset.
TEST_F(NginxDownloadTest, PausedDownloadResumesWithRangeAndArrivesByteExact)
{
    qint64 counter = 0;
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, &counter);
    EndSignals signals_(downloader);
    QSignalSpy progress(&downloader, &QHttpDownLoadS::signal_updateProgress);
    bool paused = false;
    // The downloader is the connection's context, so the lambda goes with it; the flag makes the
    // pause happen once, although reports can keep arriving.
    QObject::connect(&downloader, &QHttpDownLoadS::signal_updateProgress, &downloader, [&](qint64 received) {
        if (!paused && received >= 5 * 1000 * 1000) {
            paused = true;
            downloader.pauseDownloads();
        }
    });
    const int before = loggedRequests();

    ASSERT_TRUE(downloader.setUrlAndFilePath(s_server->url(QStringLiteral("/slow/big.bin")), m_target));
    ASSERT_TRUE(downloader.startDownLoads(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paused; }, 30000));

    // While paused: the file holds exactly what the counter says, and nothing ends.
    const qint64 pausedAt = counter;
    EXPECT_GT(pausedAt, 0);
    EXPECT_LT(pausedAt, kBigSize);
    // The resume offset comes from the counter, so it must equal the bytes on disk or the resumed
    // file would have a gap or an overlap.
    EXPECT_EQ(QFile(m_target).size(), pausedAt);
    // Gives queued signals 200 ms to arrive, to show that a pause does not end the transfer.
    QTest::qWait(200);
    EXPECT_EQ(signals_.ends(), 0);

    // Reports up to this index belong to the first request; the one at this index is the first of
    // the resumed transfer.
    const int reportsBeforeResume = progress.count();
    downloader.continueDownload();
    ASSERT_TRUE(signals_.waitForEnd(60000));

    EXPECT_EQ(signals_.finished.count(), 1);
    EXPECT_EQ(signals_.failed.count(), 0);
    EXPECT_EQ(counter, kBigSize);
    EXPECT_TRUE(readFile(m_target) == s_big);
    // The resumed transfer reports against the size of the whole file.
    ASSERT_GT(progress.count(), reportsBeforeResume);
    // The first report after resuming is already past pausedAt, so the bytes kept from before are
    // counted in.
    EXPECT_GT(progress.value(reportsBeforeResume).value(0).toLongLong(), pausedAt);
    EXPECT_EQ(progress.last().value(0).toLongLong(), kBigSize);
    EXPECT_EQ(progress.last().value(1).toLongLong(), kBigSize);

    ASSERT_TRUE(s_server->waitForRequests(before + 2));
    const QList<zxtest::NginxRequest> requests = s_server->requests().mid(before);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).range, QStringLiteral("bytes=0-"));
    // If the pause came at 5,100,000 bytes, the second request is "bytes=5100000-" and nginx sends
    // the remaining 44,900,000 bytes with 206.
    EXPECT_EQ(requests.at(1).range, QStringLiteral("bytes=%1-").arg(pausedAt));
    EXPECT_EQ(requests.at(1).status, 206);
    EXPECT_EQ(requests.at(1).bytesSent, kBigSize - pausedAt);
}

TEST_F(NginxDownloadTest, ServerWithoutATrustedCertificateIsRefused)
{
    // Dropping the trust unsets the environment variable before the downloader is built, so the
    // server's certificate fails verification. The synchronous start still returns true, and the
    // failure comes as errorfinish plus error_network.
    m_trust.reset();
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.setUrlAndFilePath(s_server->url(QStringLiteral("/small.bin")), m_target));
    ASSERT_TRUE(downloader.startDownLoads(true));

    EXPECT_EQ(signals_.finished.count(), 0);
    EXPECT_EQ(signals_.failed.count(), 1);
    EXPECT_EQ(signals_.networkErrors.count(), 1);
    // QFile reports size 0 for a file that does not exist, so this also holds if the target was
    // never created.
    EXPECT_EQ(QFile(m_target).size(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Against the fault server.

const int kStallInterval = 100;
// For transfers that must not stall: one watchdog period still fits in the quiet wait after the end,
// and a loaded machine cannot make a short first period look like a stall.
const int kCalmStallInterval = 1000;

// A null text demands an empty errorString(); otherwise only a substring match is required.
void expectReason(const QHttpDownLoadS &downloader, const char *text)
{
    const std::string reason = downloader.errorString().toStdString();
    if (text)
        EXPECT_NE(reason.find(text), std::string::npos) << "reason: " << reason;
    else
        EXPECT_EQ(reason, "");
}
// The no-response timeout in milliseconds; tests wait four times this after an end to catch any
// late signal.
const int kResponseTimeout = 300;

// One scenario, run both synchronously and in the background through Combine.
struct FaultCase
{
    const char *name;
    FaultServer::Fault fault;
    bool refused;     // connect to a port where nothing listens
    qint64 preset;    // bytes in the target and in the counter before the start; -1: no counter
    bool presetValid; // the preset bytes are the body's first bytes (else garbage)
    // True: exactly one oneDownLoadFinish is expected, otherwise exactly one errorfinish.
    bool complete;
    // Whether error_network must also be emitted once.
    bool networkError;
    qint64 fileSize; // what the target holds at the end; -1: the whole body
    // The expected outcome(); ConnectionLost also accepts CutShort, as the test body allows.
    QHttpDownLoadS::Outcome outcome;
    const char *reason; // a part of errorString(); nullptr: empty
};

using Outcome = QHttpDownLoadS::Outcome;

// A 204,805-byte body, cut after 71,680 bytes by the faults that stop midway.
const qint64 kBodySize = 200 * 1024 + 5;
const qint64 kCut = 70 * 1024;

// drop_midway has a counter at 0, so its request must carry "bytes=0-"; range_ignored_restarts
// presets 5000 garbage bytes that the server's full answer must replace from offset 0;
// not_found_keeps_resumed_bytes shows a 404 leaves 1000 valid resumed bytes in place.
const FaultCase kFaultCases[] = {
    {"refused", FaultServer::Fault::None, true, -1, false, false, true, 0, Outcome::NetworkError, "Connection refused"},
    {"not_found", FaultServer::Fault::NotFound, false, -1, false, false, true, 0, Outcome::Refused, "HTTP status 404"},
    {"not_found_keeps_resumed_bytes", FaultServer::Fault::NotFound, false, 1000, true, false, true, 1000, Outcome::Refused,
     "HTTP status 404"},
    {"drop_midway", FaultServer::Fault::DropMidway, false, 0, true, false, true, kCut, Outcome::ConnectionLost, "closed"},
    {"stall_midway", FaultServer::Fault::StallMidway, false, -1, false, false, false, kCut, Outcome::Stalled, "stalled"},
    {"silent", FaultServer::Fault::Silent, false, -1, false, false, false, 0, Outcome::Stalled, "stalled: 0 bytes"},
    {"range_ignored_restarts", FaultServer::Fault::IgnoreRange, false, 5000, false, true, false, -1, Outcome::Complete, nullptr},
    {"range_honoured", FaultServer::Fault::None, false, 5000, true, true, false, -1, Outcome::Complete, nullptr},
    {"no_length", FaultServer::Fault::NoLength, false, -1, false, true, false, -1, Outcome::Complete, nullptr},
};

// The parameter pairs a FaultCase with the sync flag; every instance gets a fresh server, body and
// folder.
class FaultDownloadTest : public ::testing::TestWithParam<std::tuple<FaultCase, bool>>
{
protected:
    void SetUp() override
    {
        // Seed 3 gives the same body on every run, and the cut point applies to whichever fault
        // uses it.
        m_body = randomBytes(kBodySize, 3);
        m_server.setBody(m_body);
        m_server.setCutAt(kCut);
        ASSERT_TRUE(m_server.listen());
        m_target = m_folder.filePath(QStringLiteral("target.bin"));
    }

    QTemporaryDir m_folder;
    QString m_target;
    QByteArray m_body;
    FaultServer m_server;
};

TEST_P(FaultDownloadTest, EndsOnceWithTheRightSignal)
{
    const FaultCase &row = std::get<0>(GetParam());
    const bool sync = std::get<1>(GetParam());
    m_server.setFault(row.fault);
    // The counter starts at the preset so that it matches the bytes written into the target, as a
    // resumed download expects.
    qint64 counter = row.preset;
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, row.preset >= 0 ? &counter : nullptr);
    // Only a server that sends nothing may stall on the short period; the others must deliver their
    // bytes first, which a loaded machine can delay past it.
    downloader.setStallInterval(row.fault == FaultServer::Fault::Silent ? kStallInterval : kCalmStallInterval);
    downloader.setResponseTimeout(kResponseTimeout);
    EndSignals signals_(downloader);

    // refusedUrl gives an address where nothing listens, which is how the "refused" row gets
    // Connection refused.
    const QUrl url = row.refused ? FaultServer::refusedUrl(QStringLiteral("/file.bin"))
                                 : m_server.url(QStringLiteral("/file.bin"));
    ASSERT_TRUE(downloader.setUrlAndFilePath(url, m_target));
    // A preset of 0 writes no file but keeps the counter, so the request still carries "bytes=0-".
    if (row.preset > 0) {
        const QByteArray preset = row.presetValid ? m_body.left(int(row.preset)) : QByteArray(int(row.preset), 'x');
        ASSERT_TRUE(writeFile(m_target, preset));
    }
    ASSERT_TRUE(downloader.startDownLoads(sync));
    if (sync) {
        EXPECT_EQ(signals_.ends(), 1) << "a synchronous start returns after the end signal";
    }
    ASSERT_TRUE(signals_.waitForEnd(10000));
    // Long enough for several watchdog periods and the no-response timer: nothing more may come.
    QTest::qWait(4 * kResponseTimeout);

    EXPECT_EQ(signals_.finished.count(), row.complete ? 1 : 0);
    EXPECT_EQ(signals_.failed.count(), row.complete ? 0 : 1);
    EXPECT_EQ(signals_.networkErrors.count(), row.networkError ? 1 : 0);
    // Qt may end a reply cut short with or without an error of its own: both are a lost connection.
    const bool cutShortForLost = row.outcome == Outcome::ConnectionLost && downloader.outcome() == Outcome::CutShort;
    if (!cutShortForLost) {
        EXPECT_EQ(downloader.outcome(), row.outcome);
    }
    expectReason(downloader, row.reason);
    const QByteArray file = readFile(m_target);
    // A negative fileSize means the whole body; drop_midway expects the first 71,680 bytes.
    const qint64 expectedSize = row.fileSize < 0 ? m_body.size() : row.fileSize;
    EXPECT_EQ(file.size(), expectedSize);
    EXPECT_TRUE(file == m_body.left(int(expectedSize))) << "the target holds only bytes of the file, in place";
    if (row.preset >= 0) {
        // The counter ends equal to the bytes on disk, even after a failure, so a later resume
        // would start at the right offset.
        EXPECT_EQ(counter, expectedSize);
    }
    // Only runs that passed a counter and reached the server are checked; without a counter no
    // Range header is sent.
    if (row.preset >= 0 && !row.refused) {
        ASSERT_FALSE(m_server.requests().isEmpty());
        EXPECT_EQ(m_server.requests().first().header("range"), "bytes=" + QByteArray::number(row.preset) + "-");
    }
}

// Test names become the row name plus "_sync" or "_background", for example "silent_background".
INSTANTIATE_TEST_SUITE_P(Faults, FaultDownloadTest,
                         ::testing::Combine(::testing::ValuesIn(kFaultCases), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "_sync" : "_background");
                         });

// A fault server per test with no fault and no body set until the test asks for them.
class DownloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.listen());
        m_target = m_folder.filePath(QStringLiteral("target.bin"));
    }

    QTemporaryDir m_folder;
    QString m_target;
    FaultServer m_server;
};

// Pauses while a silent server holds the first request open. Neither timer may fire while paused;
// resuming sends a second request, which again gets no answer and ends as a failure.
TEST_F(DownloaderTest, PausedTransferStaysQuietUntilResumed)
{
    m_server.setFault(FaultServer::Fault::Silent);
    qint64 counter = 0;
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, &counter);
    downloader.setStallInterval(kStallInterval);
    downloader.setResponseTimeout(kResponseTimeout);
    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.setUrlAndFilePath(m_server.url(QStringLiteral("/file.bin")), m_target));
    ASSERT_TRUE(downloader.startDownLoads(false));
    // Waits until the server holds the first request, so the pause hits an open request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().size() == 1; }, 5000));

    downloader.pauseDownloads();
    QTest::qWait(4 * kResponseTimeout);
    EXPECT_EQ(signals_.ends(), 0) << "neither the watchdog nor the no-response timer acts while paused";

    downloader.continueDownload();
    ASSERT_TRUE(signals_.waitForEnd(10000));
    QTest::qWait(4 * kResponseTimeout);
    EXPECT_EQ(signals_.failed.count(), 1) << "the resumed transfer gets its own no-response timer";
    EXPECT_EQ(signals_.finished.count(), 0);
    EXPECT_EQ(m_server.requests().size(), 2);
}

// After a synchronous download completes, pause and resume do nothing: no second request, no
// second end, and the counter stays at 4096.
TEST_F(DownloaderTest, EndedTransferIgnoresPauseAndResume)
{
    m_server.setBody(randomBytes(4096, 4));
    qint64 counter = 0;
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, &counter);
    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.setUrlAndFilePath(m_server.url(QStringLiteral("/file.bin")), m_target));
    ASSERT_TRUE(downloader.startDownLoads(true));
    ASSERT_EQ(signals_.finished.count(), 1);

    downloader.pauseDownloads();
    downloader.continueDownload();
    QTest::qWait(200);
    EXPECT_EQ(signals_.ends(), 1);
    EXPECT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(counter, 4096);
}

TEST_F(DownloaderTest, ShortWriteFails)
{
    // The 256 KiB body is far over the 10,000-byte file-size limit set below, so the writes must
    // come up short partway.
    m_server.setBody(randomBytes(256 * 1024, 5));
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.setUrlAndFilePath(m_server.url(QStringLiteral("/file.bin")), m_target));

    // A file-size limit makes the writes come up short, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ would end the process when a write passes the limit; ignoring it makes the write
    // return short instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 10000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // A synchronous start, so the whole transfer happens while the limit is in force.
    const bool started = downloader.startDownLoads(true);
    // The limit and the handler are restored before any assertion can return early, so later tests
    // write normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(started);
    EXPECT_EQ(signals_.finished.count(), 0);
    EXPECT_EQ(signals_.failed.count(), 1);
    EXPECT_LE(QFile(m_target).size(), 10000);
    EXPECT_EQ(downloader.outcome(), Outcome::WriteFailed);
    expectReason(downloader, "cannot write");
}

// The server drips 60 bytes, one every 10 ms. A 100 ms period sees about 10 bytes, below 1024, so
// it stalls; a 300 ms period sees about 30, above 2, so all 60 bytes arrive in about 600 ms.
TEST_F(DownloaderTest, TransferThatMovesTooFewBytesPerPeriodStalls)
{
    const struct
    {
        const char *name;
        int interval;
        qint64 minimum;
        bool complete;
    } cases[] = {
        {"a byte every 10 ms is far below 1 KiB per period", kStallInterval, 1024, false},
        // A period long enough that a loaded machine still drips the minimum into each one.
        {"the same drip above a small minimum", 3 * kStallInterval, 2, true},
    };
    m_server.setBody(randomBytes(60, 7));
    m_server.setFault(FaultServer::Fault::Drip);
    m_server.setDripInterval(10);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
        downloader.setStallInterval(row.interval);
        downloader.setStallMinimumBytes(row.minimum);
        EndSignals signals_(downloader);
        ASSERT_TRUE(downloader.setUrlAndFilePath(m_server.url(QStringLiteral("/file.bin")), m_target));
        ASSERT_TRUE(downloader.startDownLoads(false));
        ASSERT_TRUE(signals_.waitForEnd(10000));
        EXPECT_EQ(signals_.finished.count(), row.complete ? 1 : 0);
        EXPECT_EQ(signals_.failed.count(), row.complete ? 0 : 1);
        EXPECT_EQ(signals_.networkErrors.count(), 0);
        EXPECT_EQ(downloader.outcome(), row.complete ? Outcome::Complete : Outcome::Stalled);
        expectReason(downloader, row.complete ? nullptr : "stalled");
    }
}

// With a 60-second stall period only the 300 ms response timeout can end the transfer, which gives
// NoAnswer.
TEST_F(DownloaderTest, ServerThatNeverAnswersTimesOut)
{
    m_server.setFault(FaultServer::Fault::Silent);
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
    downloader.setStallInterval(60000);
    downloader.setResponseTimeout(kResponseTimeout);
    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.setUrlAndFilePath(m_server.url(QStringLiteral("/file.bin")), m_target));
    ASSERT_TRUE(downloader.startDownLoads(true));
    EXPECT_EQ(signals_.failed.count(), 1);
    EXPECT_EQ(downloader.outcome(), Outcome::NoAnswer);
    expectReason(downloader, "no answer for");
}

// setMaximumSize(0) means no limit. A body over the limit, whether announced by its length or
// found while it grows without one, ends with error_network, errorfinish and TooLarge, keeping at
// most the limit on disk; a body of exactly 102,400 bytes completes.
TEST_F(DownloaderTest, AnswerBeyondTheLimitIsANetworkError)
{
    const qint64 bodySize = 100 * 1024;
    const struct
    {
        const char *name;
        FaultServer::Fault fault;
        qint64 limit;
        bool complete;
    } cases[] = {
        {"announced larger", FaultServer::Fault::None, 10 * 1024, false},
        {"grows larger without a length", FaultServer::Fault::NoLength, 10 * 1024, false},
        {"exactly the limit", FaultServer::Fault::None, bodySize, true},
        {"no limit", FaultServer::Fault::NoLength, 0, true},
    };
    m_server.setBody(randomBytes(bodySize, 8));
    for (const auto &row : cases) {
        for (const bool sync : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.name << (sync ? " sync" : " background"));
            m_server.setFault(row.fault);
            QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
            downloader.setMaximumSize(row.limit);
            EndSignals signals_(downloader);
            ASSERT_TRUE(downloader.setUrlAndFilePath(m_server.url(QStringLiteral("/file.bin")), m_target));
            ASSERT_TRUE(downloader.startDownLoads(sync));
            ASSERT_TRUE(signals_.waitForEnd(10000));
            // A short wait to catch a second end signal that a late timer might emit.
            QTest::qWait(50);
            EXPECT_EQ(signals_.finished.count(), row.complete ? 1 : 0);
            EXPECT_EQ(signals_.failed.count(), row.complete ? 0 : 1);
            EXPECT_EQ(signals_.networkErrors.count(), row.complete ? 0 : 1);
            EXPECT_LE(QFile(m_target).size(), row.complete ? bodySize : row.limit);
            EXPECT_EQ(downloader.outcome(), row.complete ? Outcome::Complete : Outcome::TooLarge);
            expectReason(downloader, row.complete ? nullptr : "is larger than");
        }
    }
}

// A receiver deletes the downloader on its end signal; the QPointer turns null once it is gone. In
// the network-error row the deletion happens on error_network, the first end-side signal, so the
// downloader must not use itself after emitting it.
TEST_F(DownloaderTest, MayBeDeletedByAReceiverOfItsEndSignal)
{
    const struct
    {
        const char *name;
        FaultServer::Fault fault;
        bool onNetworkError;
    } cases[] = {
        {"complete", FaultServer::Fault::None, false},
        {"network error", FaultServer::Fault::NotFound, true},
        {"incomplete", FaultServer::Fault::NotFound, false},
        {"stalled", FaultServer::Fault::StallMidway, false},
    };
    m_server.setBody(randomBytes(64 * 1024, 6));
    for (const auto &row : cases) {
        for (const bool sync : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.name << (sync ? " sync" : " background"));
            m_server.setFault(row.fault);
            auto *downloader = new QHttpDownLoadS(nullptr, nullptr, nullptr, nullptr);
            downloader->setStallInterval(kStallInterval);
            QPointer<QHttpDownLoadS> guard(downloader);
            // Captures the raw pointer; deleting a QObject disconnects its signals, so the other
            // receivers cannot delete it a second time.
            const auto destroy = [downloader] { delete downloader; };
            if (row.onNetworkError)
                QObject::connect(downloader, &QHttpDownLoadS::error_network, destroy);
            QObject::connect(downloader, &QHttpDownLoadS::oneDownLoadFinish, destroy);
            QObject::connect(downloader, &QHttpDownLoadS::errorfinish, destroy);
            ASSERT_TRUE(downloader->setUrlAndFilePath(m_server.url(QStringLiteral("/file.bin")), m_target));
            downloader->startDownLoads(sync);
            EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
            QTest::qWait(50);
        }
    }
}

// An accepted address and path remove the existing target at once. The refused rows (malformed
// URL, port 1, empty path) return false and leave both the second file and the earlier address and
// target unchanged.
TEST(DownloaderTargetTest, RefusesUnusableAddressesAndEmptiesANewTarget)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.bin"));
    const QString second = folder.filePath(QStringLiteral("second.bin"));
    ASSERT_TRUE(writeFile(first, "old"));
    ASSERT_TRUE(writeFile(second, "old"));
    FaultServer server;
    server.setBody("new content");
    ASSERT_TRUE(server.listen());

    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(downloader.setUrlAndFilePath(server.url(QStringLiteral("/file.bin")), first));
    EXPECT_FALSE(QFile::exists(first)) << "a new target starts empty";

    const struct
    {
        QUrl url;
        QString path;
    } refused[] = {
        {QUrl(QStringLiteral("http://[::1")), second},
        {QUrl(QStringLiteral("http://127.0.0.1:1")), second},
        {server.url(QStringLiteral("/other.bin")), QString()},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.url.toString().toStdString());
        EXPECT_FALSE(downloader.setUrlAndFilePath(row.url, row.path));
    }
    EXPECT_TRUE(readFile(second) == "old") << "a refused target is left alone";

    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.startDownLoads(true));
    EXPECT_EQ(signals_.finished.count(), 1);
    EXPECT_TRUE(readFile(first) == "new content") << "the earlier address and target stay in force";
    ASSERT_EQ(server.requests().size(), 1);
    // Only one request was made, to the first address, proving that the refused calls replaced
    // nothing.
    EXPECT_EQ(server.requests().first().requestLine, "GET /file.bin HTTP/1.1");
}

// The target is opened before any connection: a folder that does not exist makes startDownLoads
// return false with no signal and no request, and with outcome CannotOpenTarget.
TEST(DownloaderTargetTest, TargetThatCannotBeOpenedSendsNothing)
{
    FaultServer server;
    ASSERT_TRUE(server.listen());
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.setUrlAndFilePath(server.url(QStringLiteral("/file.bin")),
                                             QStringLiteral("/nonexistent-folder/target.bin")));
    EXPECT_FALSE(downloader.startDownLoads(true));
    QTest::qWait(100);
    EXPECT_EQ(signals_.ends(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(downloader.outcome(), Outcome::CannotOpenTarget);
    expectReason(downloader, "cannot open /nonexistent-folder/target.bin");
}

TEST(DownloaderTargetTest, RedirectLoopFailsWithItsReason)
{
    QTemporaryDir folder;
    FaultServer server;
    server.setFault(FaultServer::Fault::RedirectLoop);
    ASSERT_TRUE(server.listen());
    QHttpDownLoadS downloader(nullptr, nullptr, nullptr, nullptr);
    // The public flag enables redirects; a server that keeps redirecting then ends the transfer as
    // NetworkError with "redirect" in its reason.
    downloader.m_bFollowRedirects = true;
    EndSignals signals_(downloader);
    ASSERT_TRUE(downloader.setUrlAndFilePath(server.url(QStringLiteral("/file.bin")), folder.filePath(QStringLiteral("t.bin"))));
    ASSERT_TRUE(downloader.startDownLoads(true));
    EXPECT_EQ(signals_.failed.count(), 1);
    EXPECT_EQ(downloader.outcome(), Outcome::NetworkError);
    expectReason(downloader, "redirect");
}

} // namespace
