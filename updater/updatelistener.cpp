/*
 * Runs a loopback TCP server whose only job is to answer each connection with a fixed word and
 * drop it, showing that an updater is running.
 */
#include "updatelistener.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

const int kWriteTimeoutMs = 60000;

} // namespace

UpdateListener::UpdateListener(QObject *parent)
    : QObject(parent)
    , m_pTcpServer(new QTcpServer(this))
{
    connect(m_pTcpServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
}

UpdateListener::~UpdateListener()
{
    delete m_pTcpServer;
}

void UpdateListener::startListener()
{
    // Loopback only: the answer is meant for programs of this machine.
    m_pTcpServer->listen(QHostAddress::LocalHost, kPort);
}

void UpdateListener::newLocalConnection()
{
    qDebug() << "UpdateListener newLocalConnection()" << Qt::endl;
    // Handles one pending connection per signal. The socket is written, waited on for up to 60 s
    // and deleted within this call, so m_pCurrentConnection is null between calls.
    m_pCurrentConnection = m_pTcpServer->nextPendingConnection();
    if (!m_pCurrentConnection)
        return;
    m_pCurrentConnection->write("UpdaterRuning");
    if (m_pCurrentConnection->waitForBytesWritten(kWriteTimeoutMs))
        m_pCurrentConnection->abort();
    delete m_pCurrentConnection;
    m_pCurrentConnection = nullptr;
}
