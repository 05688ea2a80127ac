#include "myapplication.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTextStream>
#include <QThread>

namespace {

const char *const kProductName = "Zelvar PDF Reader";
const int kConnectTimeoutMs = 500;
const int kHandOverTimeoutMs = 30000;
const int kReceiveTimeoutMs = 1000;
// How long a later updater waits for one that holds the lock to open its server.
const int kStartingUpdaterMs = 10000;
const int kRetryPauseMs = 20;
// Hand-overs read before the run ends; more only come from a flood.
const int kMaxQueuedHandOvers = 64;

QString socketPath()
{
    return QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + MyApplication::serverName();
}

} // namespace

// The lock decides between updaters that start together: only its holder may
// take a socket file that nobody answers on for a left-over, so a live server
// is never removed by an updater that merely lost the race to listen.
MyApplication::MyApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_pInstanceLock(std::make_unique<QLockFile>(instanceLockPath()))
{
    // The lock lasts as long as its holder runs, however long that is.
    m_pInstanceLock->setStaleLockTime(0);
    if (handOverToRunningUpdater() || (!m_pInstanceLock->tryLock(0) && handOverOnceListening())) {
        m_bRunning = true;
        return;
    }
    becomeRunningUpdater();
}

// The server goes first: its socket file must be gone before another updater can take the lock.
MyApplication::~MyApplication()
{
    delete m_pLocalServer;
    m_pLocalServer = nullptr;
}

bool MyApplication::isRunning() const
{
    return m_bRunning;
}

QString MyApplication::serverName()
{
    return QStringLiteral("%1 Update").arg(QLatin1String(kProductName));
}

QString MyApplication::instanceLockPath()
{
    return socketPath() + QStringLiteral(".lock");
}

bool MyApplication::handOverToRunningUpdater()
{
    QLocalSocket socket;
    socket.connectToServer(serverName(), QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;

    const QStringList args = arguments();
    QTextStream stream(&socket);
    stream << (args.size() < 2 ? QString() : args.last());
    stream.flush();
    qDebug().noquote() << QStringLiteral("%1 Updater is already running ,quit!").arg(QLatin1String(kProductName));
    socket.waitForBytesWritten(kHandOverTimeoutMs);
    return true;
}

// Another updater holds the lock and is about to listen. False when it never
// does, or when it ends first and the lock becomes ours.
bool MyApplication::handOverOnceListening()
{
    QDeadlineTimer deadline(kStartingUpdaterMs);
    while (!deadline.hasExpired()) {
        if (handOverToRunningUpdater())
            return true;
        if (m_pInstanceLock->tryLock(0))
            return false;
        QThread::msleep(kRetryPauseMs);
    }
    qDebug() << "the updater that holds" << instanceLockPath() << "does not answer";
    return false;
}

void MyApplication::becomeRunningUpdater()
{
    qDebug().noquote() << QStringLiteral("%1 Updater is not running ,start One!").arg(QLatin1String(kProductName));
    // Qt puts a new socket in place of whatever file has its name, a live one
    // included: without the lock this updater runs on without a server.
    if (!m_pInstanceLock->isLocked())
        return;
    m_pLocalServer = new QLocalServer(this);
    // Only this user's processes may hand anything to the running updater.
    m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pLocalServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    if (m_pLocalServer->listen(serverName()))
        return;
    // Holding the lock, the socket file can only be left behind by an updater
    // that ended without closing it.
    if (m_pLocalServer->serverError() != QAbstractSocket::AddressInUseError)
        return;
    if (QFileInfo::exists(socketPath()) && QLocalServer::removeServer(serverName()))
        m_pLocalServer->listen(serverName());
}

void MyApplication::answerQueuedHandOvers()
{
    for (int i = 0; i < kMaxQueuedHandOvers && m_pLocalServer && m_pLocalServer->isListening(); ++i) {
        bool timedOut = false;
        m_pLocalServer->waitForNewConnection(0, &timedOut);
        if (timedOut)
            return;
        // The server's signal may have answered it already; then there is nothing left.
        newLocalConnection();
    }
}

void MyApplication::newLocalConnection()
{
    QLocalSocket *socket = m_pLocalServer ? m_pLocalServer->nextPendingConnection() : nullptr;
    if (!socket)
        return;
    socket->waitForReadyRead(kReceiveTimeoutMs);
    QTextStream stream(socket);
    QString word;
    stream >> word;
    qDebug().noquote().nospace() << "The value is: " << word;
    delete socket;
}
