/*
 * Runs a real nginx as a child process out of a temporary folder. start() makes the folder layout
 * and, with the openssl command, a certificate authority and a server certificate. It then tries
 * up to five ports, each time writing nginx.conf and launching nginx, until an attempt accepts
 * connections. The configuration logs every request in a tab-separated format that requests()
 * reads back from access.log and parseLogLine() turns into NginxRequest values. Failures are
 * reported as false with the reason in m_error. Mapped paths and rate limits are read only while
 * the configuration is written.
 */
#include "nginxserver.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace zxtest {

namespace {

// nginx goes when the test process goes, even when that one crashes.
class ChildProcess : public QProcess
{
protected:
    // Runs in the child between fork and exec; PR_SET_PDEATHSIG makes the kernel send SIGTERM to
    // nginx when its parent dies.
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

const char kOpensslConfig[] = R"([req]
distinguished_name = dn
prompt = no
x509_extensions = authority
[dn]
CN = zxtest local authority
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QString readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty string, so requests() yields nothing before
    // nginx has logged.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A port that was free a moment ago; nginx may still lose it to another process, so start() retries.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString nginxProgram()
{
    // PATH first, then the two sbin folders.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}

bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

NginxRequest parseLogLine(const QString &line)
{
    // Fields come in the order of the log_format in writeConfiguration(): request, args, Range
    // header, status, body bytes; nginx writes "-" for an empty value. "GET /a?x=1
    // HTTP/1.1\tx=1\t-\t200\t5" gives path "/a", query "x=1", no range, status 200, 5 bytes. A
    // line with fewer than five fields gives a default request with status 0.
    const QStringList fields = line.split(QLatin1Char('\t'));
    NginxRequest request;
    if (fields.size() < 5)
        return request;
    request.requestLine = fields.at(0);
    const QString target = request.requestLine.section(QLatin1Char(' '), 1, 1);
    request.path = target.section(QLatin1Char('?'), 0, 0);
    request.query = fields.at(1) == QLatin1String("-") ? QString() : fields.at(1);
    request.range = fields.at(2) == QLatin1String("-") ? QString() : fields.at(2);
    request.status = fields.at(3).toInt();
    request.bytesSent = fields.at(4).toLongLong();
    return request;
}

} // namespace

NginxServer::NginxServer()
    : m_process(std::make_unique<ChildProcess>())
{
}

NginxServer::~NginxServer()
{
    stop();
}

void NginxServer::mapPath(const QString &urlPath, const QString &file)
{
    // Stored absolute so that nginx, which runs with the temporary folder as its prefix, finds the
    // file whatever the test's working directory is.
    m_mappedPaths.insert(urlPath, QFileInfo(file).absoluteFilePath());
}

void NginxServer::limitRate(const QString &urlPrefix, qint64 bytesPerSecond)
{
    m_rateLimits.insert(urlPrefix, bytesPerSecond);
}

QString NginxServer::filePath(const QString &name) const
{
    return m_folder.filePath(name);
}

QString NginxServer::documentRoot() const
{
    return filePath(QStringLiteral("www"));
}

QString NginxServer::caFile() const
{
    return filePath(QStringLiteral("ca.pem"));
}

QString NginxServer::addFile(const QString &relativePath, const QByteArray &content)
{
    const QString path = documentRoot() + QLatin1Char('/') + relativePath;
    // Creates the parent folders of a nested relative path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(path, content) ? path : QString();
}

QUrl NginxServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery));
}

bool NginxServer::isRunning() const
{
    return m_process->state() == QProcess::Running;
}

bool NginxServer::start()
{
    // QTemporaryDir can fail to create its folder; nothing else here works without it.
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QDir(m_folder.path()).mkpath(QStringLiteral("www"));
    QDir(m_folder.path()).mkpath(QStringLiteral("temp"));
    if (!makeCertificates())
        return false;
    // The port from freePort() may be taken before nginx binds it; launch() then fails and another
    // port is tried. The configuration is rewritten each time because it holds the port, while the
    // certificates are made once. After five failures m_error holds the last reason.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        if (m_port && writeConfiguration() && launch())
            return true;
    }
    return false;
}

void NginxServer::stop()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    // SIGTERM first, with a kill only if nginx has not ended within five seconds.
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool NginxServer::makeCertificates()
{
    const QString config = filePath(QStringLiteral("openssl.cnf"));
    if (!writeFile(config, kOpensslConfig)) {
        m_error = QStringLiteral("cannot write ") + config;
        return false;
    }
    const QString ecKey = QStringLiteral("ec_paramgen_curve:prime256v1");
    // The order matters: the third step signs, with the authority's key, the request that the
    // second step wrote. Keys are prime256v1 EC keys, and -nodes leaves them unencrypted so nginx
    // can load them without a passphrase.
    const QList<QStringList> steps = {
        {"req", "-x509", "-config", config, "-newkey", "ec", "-pkeyopt", ecKey, "-nodes",
         "-keyout", filePath("ca.key"), "-out", caFile(), "-days", "2"},
        {"req", "-new", "-config", config, "-subj", "/CN=127.0.0.1", "-newkey", "ec", "-pkeyopt", ecKey,
         "-nodes", "-keyout", filePath("server.key"), "-out", filePath("server.csr")},
        {"x509", "-req", "-in", filePath("server.csr"), "-CA", caFile(), "-CAkey", filePath("ca.key"),
         "-set_serial", "2", "-days", "2", "-extfile", config, "-extensions", "server",
         "-out", filePath("server.pem")},
    };
    for (const QStringList &arguments : steps) {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), arguments);
        // Output is merged so that the error text carries openssl's own message.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit
            || openssl.exitCode() != 0) {
            m_error = QStringLiteral("openssl %1 failed: %2")
                          .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(openssl.readAll()));
            return false;
        }
    }
    return true;
}

bool NginxServer::writeConfiguration()
{
    QString text;
    QTextStream out(&text);
    const auto quoted = [](const QString &value) { return QLatin1Char('"') + value + QLatin1Char('"'); };
    const QString temp = filePath(QStringLiteral("temp"));
    // daemon off and master_process off keep nginx as the single process QProcess started, so the
    // state checks, terminate() and kill() all reach it.
    out << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
        << "pid " << quoted(filePath("nginx.pid")) << ";\n"
        << "error_log " << quoted(filePath("error.log")) << " warn;\n"
        << "events { worker_connections 256; }\n"
        << "http {\n"
        << "    default_type application/octet-stream;\n"
        << "    types { text/xml xml; application/json json; text/plain txt; }\n";
    // Every temporary path is put inside the folder, so nginx needs no write access elsewhere.
    for (const char *kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        out << "    " << kind << "_temp_path " << quoted(temp + QLatin1Char('/') + QLatin1String(kind)) << ";\n";
    // parseLogLine() splits on the tabs this format writes.
    out << "    log_format zxtest '$request\\t$args\\t$http_range\\t$status\\t$body_bytes_sent';\n"
        << "    access_log " << quoted(filePath("access.log")) << " zxtest;\n"
        << "    server {\n"
        << "        listen 127.0.0.1:" << m_port << " ssl;\n"
        << "        server_name localhost;\n"
        << "        ssl_certificate " << quoted(filePath("server.pem")) << ";\n"
        << "        ssl_certificate_key " << quoted(filePath("server.key")) << ";\n"
        << "        root " << quoted(documentRoot()) << ";\n";
    // "location =" matches the path exactly, whatever the query, and alias serves that one file.
    for (auto it = m_mappedPaths.cbegin(); it != m_mappedPaths.cend(); ++it)
        out << "        location = " << it.key() << " { alias " << quoted(it.value()) << "; }\n";
    // "^~" is a prefix match; files under it are still served from the inherited root, only at
    // limit_rate bytes per second per connection.
    for (auto it = m_rateLimits.cbegin(); it != m_rateLimits.cend(); ++it)
        out << "        location ^~ " << it.key() << " { limit_rate " << it.value() << "; }\n";
    out << "    }\n}\n";
    out.flush();
    if (writeFile(filePath(QStringLiteral("nginx.conf")), text.toUtf8()))
        return true;
    m_error = QStringLiteral("cannot write the nginx configuration");
    return false;
}

bool NginxServer::launch()
{
    const QString program = nginxProgram();
    if (program.isEmpty()) {
        m_error = QStringLiteral("nginx is not installed");
        return false;
    }
    // Removing the old log keeps a failure message to this attempt.
    QFile::remove(filePath(QStringLiteral("error.log")));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // -p sets the prefix to the folder; -e sends startup errors to this folder's error.log.
    m_process->start(program, {QStringLiteral("-p"), m_folder.path() + QLatin1Char('/'), QStringLiteral("-c"),
                              filePath(QStringLiteral("nginx.conf")), QStringLiteral("-e"),
                              filePath(QStringLiteral("error.log"))});
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start ") + program;
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // Polls every 20 ms for up to 10 s. If nginx exits first, for example because the port was
    // taken, its output and error log become the reason and start() can try another port.
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running) {
            m_error = QStringLiteral("nginx ended: ") + QString::fromLocal8Bit(m_process->readAll())
                + readFile(filePath(QStringLiteral("error.log")));
            return false;
        }
        if (acceptsConnections(m_port))
            return true;
        QThread::msleep(20);
    }
    m_error = QStringLiteral("nginx does not accept connections");
    // Stopped so that the next attempt does not start m_process while it is still running.
    stop();
    return false;
}

QList<NginxRequest> NginxServer::requests() const
{
    QList<NginxRequest> result;
    // Rereads the whole log on each call; the empty line after the final newline is skipped.
    const QStringList lines = readFile(filePath(QStringLiteral("access.log"))).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.isEmpty())
            result.append(parseLogLine(line));
    }
    return result;
}

bool NginxServer::waitForRequests(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // Sleeps on the calling thread instead of running an event loop; nginx is a separate process,
    // so it keeps logging meanwhile.
    while (requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace zxtest
