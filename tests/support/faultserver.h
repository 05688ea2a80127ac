#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace zxtest {

// One request as the fault server read it; header names are lower case.
struct FaultRequest
{
    QByteArray requestLine;
    QMap<QByteArray, QByteArray> headers;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// A plain HTTP server on 127.0.0.1, in this process and on this thread, that misbehaves on purpose in
// the ways a real web server will not: every request for any path gets the same body, delivered the
// way the chosen fault says. Each answer closes its connection.
class FaultServer : public QObject
{
    Q_OBJECT

public:
    enum class Fault {
        None,        // 200 with the body, or 206 with the rest of it for "Range: bytes=N-"
        DropMidway,  // announces the whole length, sends cutAt() bytes and closes the connection
        StallMidway, // announces the whole length, sends cutAt() bytes and then nothing more
        Silent,      // accepts the connection and never answers
        IgnoreRange, // 200 with the whole body, whatever "Range" asked for
        NoLength,    // 200 without "Content-Length": the body ends when the connection does
        NotFound,    // 404 with a short page
        Drip,        // announces the whole length and sends one byte every dripInterval() ms
        RedirectLoop, // 302 back to the same path, for ever
    };

    explicit FaultServer(QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &pathAndQuery) const;

    void setFault(Fault fault) { m_fault = fault; }
    void setBody(const QByteArray &body) { m_body = body; }
    // Where DropMidway and StallMidway stop; half the body unless set.
    void setCutAt(qint64 bytes) { m_cutAt = bytes; }
    qint64 cutAt() const { return m_cutAt >= 0 ? m_cutAt : m_body.size() / 2; }
    void setDripInterval(int milliseconds) { m_dripInterval = milliseconds; }
    int dripInterval() const { return m_dripInterval; }

    QList<FaultRequest> requests() const { return m_requests; }

    // An address on 127.0.0.1 where nothing listens, so that connecting is refused.
    static QUrl refusedUrl(const QString &pathAndQuery);

private:
    void accept();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const FaultRequest &request);
    void answerNormally(QTcpSocket *socket, const FaultRequest &request);
    void drip(QTcpSocket *socket);

    QTcpServer m_server;
    Fault m_fault = Fault::None;
    QByteArray m_body;
    qint64 m_cutAt = -1;
    int m_dripInterval = 20;
    QList<FaultRequest> m_requests;
};

} // namespace zxtest
