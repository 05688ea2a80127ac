#pragma once

// The reader's side of the state words: a local server "updater_check_state" on a thread of its
// own, because the updater blocks its thread while it waits for the reader's answer. Each
// connection delivers one word.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace zxtest {

class ReaderStateServer : public QThread
{
public:
    ReaderStateServer()
    {
        start();
        m_ready.acquire();
    }
    ~ReaderStateServer() override
    {
        m_stop = true;
        wait();
    }

    bool isListening() const { return m_listening; }

    // Every word received so far.
    QList<QByteArray> received() const
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }

    // The words received since the last call; waits up to settleMs for words still on their way.
    QList<QByteArray> take(int settleMs = 300)
    {
        QElapsedTimer timer;
        timer.start();
        while (m_open > 0 && timer.elapsed() < 10000)
            QThread::msleep(10);
        QThread::msleep(settleMs);
        QMutexLocker lock(&m_mutex);
        QList<QByteArray> words;
        words.swap(m_received);
        return words;
    }

protected:
    void run() override
    {
        QLocalServer::removeServer(QStringLiteral("updater_check_state"));
        QLocalServer server;
        m_listening = server.listen(QStringLiteral("updater_check_state"));
        m_ready.release();
        while (m_listening && !m_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            ++m_open;
            QLocalSocket *socket = server.nextPendingConnection();
            serve(socket);
            delete socket;
            --m_open;
        }
    }

private:
    void serve(QLocalSocket *socket)
    {
        QByteArray data;
        if (socket->waitForReadyRead(5000))
            data = socket->readAll();
        socket->write("ok");
        socket->flush();
        while (socket->state() == QLocalSocket::ConnectedState && socket->waitForReadyRead(5000))
            data += socket->readAll();
        data += socket->readAll();
        QMutexLocker lock(&m_mutex);
        m_received << data;
    }

    QSemaphore m_ready;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_listening{false};
    std::atomic<int> m_open{0};
    mutable QMutex m_mutex;
    QList<QByteArray> m_received;
};

} // namespace zxtest
