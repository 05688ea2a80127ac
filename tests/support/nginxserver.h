#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class QProcess;

namespace zxtest {

// One request as nginx logged it.
struct NginxRequest
{
    QString requestLine; // "GET /path?query HTTP/1.1"
    QString path;        // "/path"
    QString query;       // "query", empty when there was none
    QString range;       // the "Range" header, empty when there was none
    int status = 0;
    qint64 bytesSent = 0; // body bytes nginx handed out
};

// A real nginx on 127.0.0.1 over HTTPS, with a certificate made for this server only. It serves the
// files of documentRoot() with Range support, and any path mapped with mapPath(), whatever the query.
// Everything lives in a temporary folder that goes away with the object; the process is stopped by the
// destructor. Clients trust the server through caFile().
class NginxServer
{
public:
    NginxServer();
    ~NginxServer();

    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    // Answer requests for urlPath (any query) with the given file; call before start().
    void mapPath(const QString &urlPath, const QString &file);
    // Send files under urlPrefix (such as "/slow/") no faster than this; call before start().
    void limitRate(const QString &urlPrefix, qint64 bytesPerSecond);

    // Starts nginx and waits until it accepts connections. On failure the reason is in errorText().
    bool start();
    void stop();

    bool isRunning() const;
    QString errorText() const { return m_error; }
    quint16 port() const { return m_port; }

    // Files placed here are served under "/<relative path>".
    QString documentRoot() const;
    // Writes content to a file under the document root; returns its path (empty on failure).
    QString addFile(const QString &relativePath, const QByteArray &content);

    QUrl url(const QString &pathAndQuery) const;
    // The certificate of the authority that signed the server's certificate.
    QString caFile() const;

    // The requests logged so far, oldest first; nginx logs a request once it has ended.
    QList<NginxRequest> requests() const;
    // Waits up to timeoutMs until at least count requests are logged.
    bool waitForRequests(int count, int timeoutMs = 10000) const;

private:
    bool makeCertificates();
    bool writeConfiguration();
    bool launch();
    QString filePath(const QString &name) const;

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    QMap<QString, QString> m_mappedPaths;
    QMap<QString, qint64> m_rateLimits;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace zxtest
