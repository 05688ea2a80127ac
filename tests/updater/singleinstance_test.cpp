// Everything that needs port 8999 of the local host lives in this one program,
// so that its tests never race each other for the port.
#include "myapplication.h"
#include "updatelistener.h"
#include "updaterprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Every wait below is multiplied by kSlowdown, so runs under AddressSanitizer get five times as
// long.
const int kSlowdown = 5;
#else
const int kSlowdown = 1;
#endif

// Both lines are matched byte for byte in the updater's merged output, spacing included.
const QByteArray kServingLine = "Updater is not running ,start One!";
const QByteArray kHandedOverLine = "Updater is already running ,quit!";
// A component request waits in its dialog until the user answers, holding the instance meanwhile.
const QStringList kLingeringRun = {QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("SomeComponent")};

// The running updater's local socket: the cleaned temp folder plus MyApplication::serverName().
// Tests check for it and its permissions here.
QString serverPath()
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + MyApplication::serverName();
}

// Other test programs may run an updater of their own for a while: wait until the port is ours to take.
bool waitForFreePort(int timeoutMs = 60000)
{
    // Each probe server is destroyed at the end of its loop turn, and when returning, so the port
    // is only tested and never kept. It retries every 100 ms, and the timeout is not scaled by
    // kSlowdown.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, UpdateListener::kPort))
            return true;
        QThread::msleep(100);
    }
    return false;
}

QByteArray readAnswer(QTcpSocket &client, int timeoutMs)
{
    QByteArray answer;
    QDeadlineTimer deadline(timeoutMs * kSlowdown);
    // Reads until the listener closes the connection or time runs out. The last readAll picks up
    // bytes that arrived together with the close.
    while (client.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        client.waitForReadyRead(100);
        answer += client.readAll();
    }
    return answer + client.readAll();
}

QByteArray askPort8999(int timeoutMs = 5000)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, UpdateListener::kPort);
    // Returns a fixed text instead of an empty answer, so a comparison with "UpdaterRuning" fails
    // with a readable value.
    if (!client.waitForConnected(timeoutMs * kSlowdown))
        return "not connected";
    return readAnswer(client, timeoutMs);
}

// An updater that becomes the running one and waits in a component request until it is killed.
class RunningUpdater
{
public:
    RunningUpdater()
    {
        // Merged channels put stderr into the same output the waits search.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(zxtest::updaterProgram(), kLingeringRun);
    }
    ~RunningUpdater()
    {
        // Kill, then wait, so the process has ended before the next test or case begins.
        m_process.kill();
        m_process.waitForFinished();
    }

    // Until its local server listens and, when asked, its TCP listener answers.
    bool waitUntilServing(bool withListener)
    {
        // Ready means the serving line was printed, the socket file exists and, if asked, the port
        // answers "UpdaterRuning" within 200 ms. If the process exits first, the loop ends and
        // this returns false.
        QDeadlineTimer deadline(30000 * kSlowdown);
        while (m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
            if (m_output.contains(kServingLine) && QFileInfo::exists(serverPath())
                && (!withListener || askPort8999(200) == "UpdaterRuning"))
                return true;
        }
        return false;
    }

    // Output gathered until the given text turned up or the time ran out.
    QByteArray waitForOutput(const QByteArray &text, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs * kSlowdown);
        // m_output keeps everything read so far, so text printed before this call is found at
        // once.
        while (!m_output.contains(text) && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        return m_output;
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    QByteArray m_output;
};

zxtest::UpdaterRun startSecondUpdater(const QStringList &arguments)
{
    return zxtest::runUpdater(arguments, 10000 * kSlowdown);
}

} // namespace

struct HandOverCase
{
    const char *name;
    QStringList arguments;
    QByteArray logged;
};

TEST(SingleInstanceTest, SecondUpdaterHandsItsLastArgumentToTheRunningOneAndEnds)
{
    // Another test program's updater may still hold the port, and the running updater here needs
    // it for its listener.
    ASSERT_TRUE(waitForFreePort());
    RunningUpdater first;
    ASSERT_TRUE(first.waitUntilServing(true));

    EXPECT_EQ(askPort8999(), QByteArray("UpdaterRuning"));
    // Only the current user may reach the running updater.
    const QFileInfo socketFile(serverPath());
    ASSERT_TRUE(socketFile.exists());
    // No group or other read or write bit may be set on the socket file.
    EXPECT_EQ(socketFile.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    // The running updater logs "The value is: " and the last argument it got. Only the text before
    // the first blank arrives, and no arguments give an empty value. Each second updater must exit
    // with 0 within one (scaled) second.
    const HandOverCase cases[] = {
        {"last of three", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "The value is: c\n"},
        {"only the first word of a last argument with blanks",
         {QStringLiteral("-readerpath"), QStringLiteral("/x/my reader")},
         "The value is: /x/my\n"},
        {"no argument at all", {}, "The value is: \n"},
    };
    for (const HandOverCase &c : cases) {
        SCOPED_TRACE(c.name);
        const zxtest::UpdaterRun second = startSecondUpdater(c.arguments);
        ASSERT_TRUE(second.finished);
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_LT(second.elapsedMs, 1000 * kSlowdown);
        EXPECT_TRUE(first.waitForOutput(c.logged).contains(c.logged));
    }
    EXPECT_TRUE(first.isRunning());
}

TEST(SingleInstanceTest, SocketLeftBehindByACrashedUpdaterIsTakenOver)
{
    for (const bool plainFile : {true, false}) {
        SCOPED_TRACE(plainFile ? "a plain file" : "a socket nobody listens on");
        // Removed first so each case starts with nothing at the socket path before its leftover is
        // made.
        QFile::remove(serverPath());
        if (plainFile) {
            QFile leftOver(serverPath());
            ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
        } else {
            // This updater is killed when the else block closes, leaving its socket file behind
            // with no process listening.
            RunningUpdater crashed;
            ASSERT_TRUE(crashed.waitUntilServing(false));
        }
        ASSERT_TRUE(QFileInfo::exists(serverPath()));

        RunningUpdater first;
        ASSERT_TRUE(first.waitUntilServing(false));
        const zxtest::UpdaterRun second = startSecondUpdater({QStringLiteral("token")});
        ASSERT_TRUE(second.finished);
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_TRUE(first.waitForOutput("The value is: token").contains("The value is: token"));
    }
}

// Updaters that start at the same moment all miss a running one; exactly one of them may take the
// instance, and the others must hand over to it instead of taking its socket away.
TEST(SingleInstanceTest, UpdatersStartedTogetherLeaveExactlyOneRunning)
{
    // Four updaters in each of five rounds. Repeating the rounds gives a race between starts more
    // chances to show.
    const int kTogether = 4;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<std::unique_ptr<QProcess>> updaters;
        for (int i = 0; i < kTogether; ++i) {
            updaters.push_back(std::make_unique<QProcess>());
            updaters.back()->setProcessChannelMode(QProcess::MergedChannels);
        }
        for (auto &updater : updaters)
            updater->start(zxtest::updaterProgram(), kLingeringRun);

        const auto ended = [&updaters] {
            int count = 0;
            for (auto &updater : updaters)
                count += updater->state() == QProcess::NotRunning ? 1 : 0;
            return count;
        };
        QDeadlineTimer deadline(20000 * kSlowdown);
        // Waits until three of the four have ended, polling each one for 20 ms in turn, for at
        // most 20 seconds (scaled).
        while (ended() < kTogether - 1 && !deadline.hasExpired()) {
            for (auto &updater : updaters)
                updater->waitForFinished(20);
        }
        // The 300 ms pause and the zero-time waits that follow refresh each process state, so a
        // fourth updater that ends late still shows in the count.
        QThread::msleep(300);
        for (auto &updater : updaters)
            updater->waitForFinished(0);

        EXPECT_EQ(ended(), kTogether - 1);
        // The one still running is killed. Every updater that ended must have exited normally with
        // 0 and printed the hand-over line.
        for (auto &updater : updaters) {
            if (updater->state() != QProcess::NotRunning) {
                updater->kill();
                updater->waitForFinished();
                continue;
            }
            EXPECT_EQ(updater->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(updater->exitCode(), 0);
            EXPECT_TRUE(updater->readAll().contains(kHandedOverLine));
        }
    }
}

TEST(SingleInstanceTest, ListenerAnswersEachClientOnLoopbackAndCloses)
{
    ASSERT_TRUE(waitForFreePort());
    UpdateListener listener;
    // The listener's QTcpServer is found as a child object so the test can check where it listens.
    auto *server = listener.findChild<QTcpServer *>();
    ASSERT_NE(server, nullptr);
    // The port can still be taken between the probe and our listen.
    QDeadlineTimer deadline(60000);
    for (listener.startListener(); !server->isListening() && !deadline.hasExpired(); listener.startListener())
        QThread::msleep(100);
    ASSERT_TRUE(server->isListening());
    EXPECT_EQ(server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(server->serverPort(), UpdateListener::kPort);

    // Whether the client sends nothing, arbitrary text or the answer text itself, it must get
    // exactly "UpdaterRuning" and then see the listener close the connection.
    for (const QByteArray &sent : {QByteArray(), QByteArray("hello\n"), QByteArray("UpdaterRuning")}) {
        SCOPED_TRACE(sent.toStdString());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, UpdateListener::kPort);
        ASSERT_TRUE(client.waitForConnected(5000));
        if (!sent.isEmpty()) {
            client.write(sent);
            client.flush();
        }
        QByteArray answer;
        QDeadlineTimer clientDeadline(5000 * kSlowdown);
        while (client.state() != QAbstractSocket::UnconnectedState && !clientDeadline.hasExpired()) {
            // QTest::qWait runs the event loop. The listener lives in this same process and can
            // only accept and answer while events are handled, which a blocking waitForReadyRead
            // would not allow.
            QTest::qWait(20);
            answer += client.readAll();
        }
        answer += client.readAll();
        EXPECT_EQ(answer, QByteArray("UpdaterRuning"));
        EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    }
}
