/*
 * Serves one configured body over raw TCP on the loopback address and answers each connection as
 * the chosen fault says. A connection's bytes are gathered on the socket itself until the blank
 * line that ends the request head arrives. The head is then parsed, recorded in m_requests and
 * handed to answer(), which picks the reply for m_fault. Silent, StallMidway and Drip leave the
 * connection open; every other reply closes it after writing, and sockets delete themselves once
 * disconnected.
 */
#include "faultserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace zxtest {

namespace {

const char kRequestEnd[] = "\r\n\r\n";

// Splits on '\n' only; trimmed() strips the '\r' each line still carries. Lines with no colon, or
// a colon first, are skipped, and a repeated header keeps its last value because insert()
// replaces. Names are lowercased to match FaultRequest::header().
FaultRequest parseRequest(const QByteArray &head)
{
    FaultRequest request;
    const QList<QByteArray> lines = head.split('\n');
    request.requestLine = lines.value(0).trimmed();
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    return request;
}

QByteArray statusHead(const QByteArray &status, const QList<QByteArray> &headers)
{
    // Every head announces "Connection: close", which matches each answer closing its connection;
    // the final empty line ends the head.
    QByteArray head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
    for (const QByteArray &header : headers)
        head += header + "\r\n";
    return head + "\r\n";
}

QByteArray lengthHeader(qint64 length)
{
    return "Content-Length: " + QByteArray::number(length);
}

// The first byte of an open-ended "bytes=N-" range, or -1.
qint64 rangeStart(const QByteArray &range)
{
    if (!range.startsWith("bytes=") || !range.endsWith('-'))
        return -1;
    bool ok = false;
    // For "bytes=100-" the size is 10, so mid(6, 3) gives "100". A closed range such as
    // "bytes=0-99" fails the endsWith() check, and "bytes=-" leaves an empty number that
    // toLongLong() rejects, so both give -1.
    const qint64 start = range.mid(6, range.size() - 7).toLongLong(&ok);
    return ok ? start : -1;
}

} // namespace

FaultServer::FaultServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FaultServer::accept);
}

bool FaultServer::listen()
{
    // Port 0 lets the system choose a free port; port() and url() read it back.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl FaultServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

QUrl FaultServer::refusedUrl(const QString &pathAndQuery)
{
    quint16 port = 0;
    {
        // The probe releases its port when it leaves this scope, so nothing listens there
        // afterwards unless another process takes it; if listening fails the port stays 0.
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, 0))
            port = probe.serverPort();
    }
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
}

void FaultServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // deleteLater() on disconnect is the only thing that frees a socket; the server keeps no
        // list of them.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void FaultServer::readRequest(QTcpSocket *socket)
{
    // A partial head is kept in a dynamic property between readyRead signals. Bytes after the
    // blank line, such as a request body, are never read.
    QByteArray head = socket->property("zxtestHead").toByteArray() + socket->readAll();
    const int end = head.indexOf(kRequestEnd);
    if (end < 0) {
        socket->setProperty("zxtestHead", head);
        return;
    }
    // Without this, further data on the same socket would start a second answer.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const FaultRequest request = parseRequest(head.left(end));
    m_requests.append(request);
    answer(socket, request);
}

void FaultServer::answer(QTcpSocket *socket, const FaultRequest &request)
{
    switch (m_fault) {
    case Fault::None:
        answerNormally(socket, request);
        return;
    case Fault::DropMidway:
        // Content-Length claims the whole body but only cutAt() bytes follow: with a 1000-byte
        // body and no cut set, 500 bytes are sent before the close.
        socket->write(statusHead("200 OK", {lengthHeader(m_body.size())}) + m_body.left(cutAt()));
        socket->disconnectFromHost();
        return;
    case Fault::StallMidway:
        socket->write(statusHead("200 OK", {lengthHeader(m_body.size())}) + m_body.left(cutAt()));
        return;
    case Fault::Silent:
        return;
    case Fault::IgnoreRange:
        socket->write(statusHead("200 OK", {lengthHeader(m_body.size())}) + m_body);
        socket->disconnectFromHost();
        return;
    case Fault::NoLength:
        socket->write(statusHead("200 OK", {}) + m_body);
        socket->disconnectFromHost();
        return;
    case Fault::Drip:
        socket->write(statusHead("200 OK", {lengthHeader(m_body.size())}));
        drip(socket);
        return;
    case Fault::RedirectLoop: {
        // The second field of "GET /a?b HTTP/1.1" is "/a?b", so a client that follows Location
        // asks for the same target again.
        const QByteArray path = request.requestLine.split(' ').value(1);
        socket->write(statusHead("302 Found", {"Location: " + path, lengthHeader(0)}));
        socket->disconnectFromHost();
        return;
    }
    case Fault::NotFound: {
        const QByteArray page = "<html><body>404 Not Found</body></html>";
        socket->write(statusHead("404 Not Found", {lengthHeader(page.size()), "Content-Type: text/html"}) + page);
        socket->disconnectFromHost();
        return;
    }
    }
}

// One byte now and the next one later, until the body is sent or the client goes away.
void FaultServer::drip(QTcpSocket *socket)
{
    // Progress lives in a socket property. Once the client disconnects or the whole body is out,
    // no more timers are queued.
    const qint64 sent = socket->property("zxtestSent").toLongLong();
    if (socket->state() != QAbstractSocket::ConnectedState || sent >= m_body.size())
        return;
    socket->write(m_body.mid(int(sent), 1));
    socket->setProperty("zxtestSent", sent + 1);
    // The socket may be deleted by deleteLater() before the timer fires; the timer's context is
    // this, so it is also dropped with the server.
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(m_dripInterval, this, [this, alive] {
        if (alive)
            drip(alive);
    });
}

void FaultServer::answerNormally(QTcpSocket *socket, const FaultRequest &request)
{
    // Example with a 1000-byte body: no Range header gives 200 with all of it; "bytes=400-" gives
    // 206 with 600 bytes and "Content-Range: bytes 400-999/1000"; "bytes=1000-" or any closed
    // range gives 416. With an empty body, every Range header gives 416.
    const QByteArray range = request.header("range");
    const qint64 start = rangeStart(range);
    if (range.isEmpty()) {
        socket->write(statusHead("200 OK", {lengthHeader(m_body.size())}) + m_body);
    } else if (start < 0 || start >= m_body.size()) {
        socket->write(statusHead("416 Range Not Satisfiable",
                                 {lengthHeader(0), "Content-Range: bytes */" + QByteArray::number(m_body.size())}));
    } else {
        const QByteArray rest = m_body.mid(start);
        const QByteArray contentRange = "Content-Range: bytes " + QByteArray::number(start) + '-'
            + QByteArray::number(m_body.size() - 1) + '/' + QByteArray::number(m_body.size());
        socket->write(statusHead("206 Partial Content", {lengthHeader(rest.size()), contentRange}) + rest);
    }
    socket->disconnectFromHost();
}

} // namespace zxtest
