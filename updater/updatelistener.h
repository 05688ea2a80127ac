#pragma once

#include <QObject>

class QTcpServer;
class QTcpSocket;

// Answers every connection on the local host's port 8999 with "UpdaterRuning",
// so that other programs can see that an updater is at work.
class UpdateListener : public QObject
{
    Q_OBJECT

public:
    explicit UpdateListener(QObject *parent = nullptr);
    ~UpdateListener() override;

    void startListener();

    static constexpr quint16 kPort = 8999;

public slots:
    void newLocalConnection();

private:
    QTcpServer *m_pTcpServer = nullptr;
    QTcpSocket *m_pCurrentConnection = nullptr;
};
