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

namespace {

#if defined(__SANITIZE_ADDRESS__)
const int kSlowdown = 5;
#else
const int kSlowdown = 1;
#endif

const QByteArray kReadyLine = "ready to enter the  updater  main-->  eventloop";

QString serverPath()
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + MyApplication::serverName();
}

// Other test programs may run an updater of their own for a while: wait until the port is ours to take.
bool waitForFreePort(int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, UpdateListener::kPort))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// An updater without arguments: it becomes the running one and idles until it is killed.
class RunningUpdater
{
public:
    RunningUpdater()
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(zxtest::updaterProgram(), QStringList());
    }
    ~RunningUpdater()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool waitUntilIdle()
    {
        QDeadlineTimer deadline(30000 * kSlowdown);
        while (!m_output.contains(kReadyLine) && m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAll();
        }
        return m_output.contains(kReadyLine);
    }

    // Output gathered until the given text turned up or the time ran out.
    QByteArray waitForOutput(const QByteArray &text, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs * kSlowdown);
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

QByteArray readAnswer(QTcpSocket &client)
{
    QByteArray answer;
    QDeadlineTimer deadline(5000 * kSlowdown);
    while (client.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        client.waitForReadyRead(100);
        answer += client.readAll();
    }
    return answer + client.readAll();
}

QByteArray askPort8999(const QByteArray &sendFirst = QByteArray())
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, UpdateListener::kPort);
    if (!client.waitForConnected(5000 * kSlowdown))
        return "not connected";
    if (!sendFirst.isEmpty())
        client.write(sendFirst);
    return readAnswer(client);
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
    ASSERT_TRUE(waitForFreePort());
    RunningUpdater first;
    ASSERT_TRUE(first.waitUntilIdle());

    EXPECT_EQ(askPort8999(), QByteArray("UpdaterRuning"));
    // Only the current user may reach the running updater.
    const QFileInfo socketFile(serverPath());
    ASSERT_TRUE(socketFile.exists());
    EXPECT_EQ(socketFile.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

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
        QFile::remove(serverPath());
        if (plainFile) {
            QFile leftOver(serverPath());
            ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
        } else {
            RunningUpdater crashed;
            ASSERT_TRUE(crashed.waitUntilIdle());
        }
        ASSERT_TRUE(QFileInfo::exists(serverPath()));

        RunningUpdater first;
        ASSERT_TRUE(first.waitUntilIdle());
        const zxtest::UpdaterRun second = startSecondUpdater({QStringLiteral("token")});
        ASSERT_TRUE(second.finished);
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_TRUE(first.waitForOutput("The value is: token").contains("The value is: token"));
    }
}

TEST(SingleInstanceTest, ListenerAnswersEachClientOnLoopbackAndCloses)
{
    ASSERT_TRUE(waitForFreePort());
    UpdateListener listener;
    auto *server = listener.findChild<QTcpServer *>();
    ASSERT_NE(server, nullptr);
    // The port can still be taken between the probe and our listen.
    QDeadlineTimer deadline(60000);
    for (listener.startListener(); !server->isListening() && !deadline.hasExpired(); listener.startListener())
        QThread::msleep(100);
    ASSERT_TRUE(server->isListening());
    EXPECT_EQ(server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(server->serverPort(), UpdateListener::kPort);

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
            QTest::qWait(20);
            answer += client.readAll();
        }
        answer += client.readAll();
        EXPECT_EQ(answer, QByteArray("UpdaterRuning"));
        EXPECT_EQ(client.state(), QAbstractSocket::UnconnectedState);
    }
}
