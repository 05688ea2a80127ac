#include "myapplication.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>

namespace {

const char *const kProductName = "Zelvar PDF Reader";
const int kConnectTimeoutMs = 500;
const int kHandOverTimeoutMs = 30000;
const int kReceiveTimeoutMs = 1000;

} // namespace

MyApplication::MyApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    if (handOverToRunningUpdater()) {
        m_bRunning = true;
        return;
    }
    becomeRunningUpdater();
}

bool MyApplication::isRunning() const
{
    return m_bRunning;
}

QString MyApplication::serverName()
{
    return QStringLiteral("%1 Update").arg(QLatin1String(kProductName));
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

void MyApplication::becomeRunningUpdater()
{
    qDebug().noquote() << QStringLiteral("%1 Updater is not running ,start One!").arg(QLatin1String(kProductName));
    m_pLocalServer = new QLocalServer(this);
    // Only this user's processes may hand anything to the running updater.
    m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pLocalServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    if (m_pLocalServer->listen(serverName()))
        return;
    // A socket file left behind by an updater that ended without closing it.
    if (m_pLocalServer->serverError() != QAbstractSocket::AddressInUseError)
        return;
    const QString leftOver = QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + serverName();
    if (QFileInfo::exists(leftOver) && QLocalServer::removeServer(serverName()))
        m_pLocalServer->listen(serverName());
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
