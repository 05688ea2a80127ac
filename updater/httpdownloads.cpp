/*
 * Downloads one URL into a file with Qt's network manager, resuming from the count that the
 * caller's byte counter holds by sending a "Range" header. The reply's readyRead,
 * downloadProgress, errorOccurred and finished signals drive m_outcome: Waiting until the first
 * body's status is judged, Receiving once it is accepted, or a failure outcome whose first reason
 * is kept. A single-shot response timer aborts when no sign of an answer came in time, and a
 * periodic watchdog aborts when too few bytes arrive per interval. Replies that finish or are
 * aborted end in endTransfer, which closes the file, writes the received count back to the counter
 * and emits oneDownLoadFinish or errorfinish. Pausing and restarting drop the reply without either
 * signal.
 */
#include "httpdownloads.h"

#include "platformsettings.h"
#include "uplog.h"
#include "urlencode.h"

#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The response timer's interval until setResponseTimeout changes it.
const int kDefaultTimeout = 90000;

// Lets the network thread run ahead of the file by this much and no more.
const qint64 kReadBuffer = 1024 * 1024;

// The first byte of a "Content-Range: bytes first-last/size" value, or -1.
qint64 contentRangeStart(const QByteArray &value)
{
    const QByteArray prefix = "bytes ";
    const int dash = value.indexOf('-');
    if (!value.startsWith(prefix) || dash < 0)
        return -1;
    bool ok = false;
    const qint64 first = value.mid(prefix.size(), dash - prefix.size()).trimmed().toLongLong(&ok);
    return ok ? first : -1;
}

} // namespace

// A non-null byteCounter is owned by the caller: it turns on resuming with "Range" and receives
// the byte count at each end of a transfer.
QHttpDownLoadS::QHttpDownLoadS(QObject *parent, QProgressBar *, QLabel *, qint64 *byteCounter)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_byteCounter(byteCounter)
    , m_responseTimer(new QTimer(this))
    , m_stallMinimum(PlatformSettings::stallMinimumBytes())
{
    // Fires once per start; slotsHasHttpReponse gives up only if no signal of the reply came in
    // the meantime.
    m_responseTimer->setSingleShot(true);
    m_responseTimer->setInterval(kDefaultTimeout);
    connect(m_responseTimer, &QTimer::timeout, this, &QHttpDownLoadS::slotsHasHttpReponse);
}

QHttpDownLoadS::~QHttpDownLoadS()
{
    stopWatchdog();
    // The reply's connections to this object are cut first so that nothing it emits while going
    // down reaches a half-destroyed object.
    if (m_reply)
        disconnect(m_reply, nullptr, this, nullptr);
    delete m_manager;
    m_file.close();
}

void QHttpDownLoadS::setProgressBar(QProgressBar *)
{
}

void QHttpDownLoadS::setResponseTimeout(int milliseconds)
{
    m_responseTimer->setInterval(milliseconds);
}

void QHttpDownLoadS::setStallInterval(int milliseconds)
{
    // Takes effect at the next startWatchdog, as the running watchdog keeps its interval.
    m_stallInterval = milliseconds;
}

void QHttpDownLoadS::setStallMinimumBytes(qint64 bytes)
{
    m_stallMinimum = bytes;
}

void QHttpDownLoadS::setMaximumSize(qint64 bytes)
{
    // Zero or less means no limit, as refuseOversized checks nothing then.
    m_maxSize = bytes;
}

bool QHttpDownLoadS::setUrlAndFilePath(const QUrl &url, const QString &path)
{
    // Refuses an invalid URL, a URL with no path and an empty target path.
    if (!url.isValid() || url.path(QUrl::FullyDecoded).isEmpty() || path.isEmpty())
        return false;
    m_url = url;
    m_filePath = path;
    // With the file gone, openTarget clamps the counter to size 0, so the next start asks from
    // byte 0.
    QFile::remove(path);
    return true;
}

// Returns false only when the target cannot be opened; with sync true it waits in a local event
// loop until the reply ends.
bool QHttpDownLoadS::startDownLoads(bool sync)
{
    // A transfer still under way is given up without a signal; this start replaces it.
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        releaseReply();
        reply->abort();
    }
    stopWatchdog();
    m_responseTimer->stop();
    if (!openTarget())
        return false;
    sendRequest();
    // Cleared for the new reply; readyRead, downloadProgress or replyFinished set it again before
    // the response timer checks it.
    m_hasResponse = false;
    startWatchdog();
    m_responseTimer->start();
    if (!sync)
        return true;

    QEventLoop loop;
    connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply released by an abort is deleted later, so its destruction also ends the wait.
    connect(m_reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

// The target holds the bytes that this transfer continues and nothing after them.
bool QHttpDownLoadS::openTarget()
{
    m_file.close();
    m_file.setFileName(m_filePath);
    m_outcome = Outcome::Waiting;
    m_errorString.clear();
    // Append keeps the bytes already on disk, which the resume continues.
    if (!m_file.open(QIODevice::Append | QIODevice::Unbuffered)) {
        fail(Outcome::CannotOpenTarget, QStringLiteral("cannot open %1: %2").arg(m_filePath, m_file.errorString()));
        return false;
    }
    // The counter is clamped to what the file holds: counter 5000 with a 3000-byte file resumes at
    // 3000; counter 2000 with a 3000-byte file cuts the file to 2000 and resumes there; without a
    // counter the base is 0 and the file is emptied.
    m_base = m_byteCounter ? qBound<qint64>(0, *m_byteCounter, m_file.size()) : 0;
    if (m_file.size() > m_base && !m_file.resize(m_base)) {
        fail(Outcome::CannotOpenTarget, QStringLiteral("cannot cut %1 to %2 bytes: %3").arg(m_filePath).arg(m_base).arg(m_file.errorString()));
        m_file.close();
        return false;
    }
    m_received = m_base;
    return true;
}

void QHttpDownLoadS::sendRequest()
{
    // Personal query values are masked before the URL reaches the debug output.
    qDebug() << "url:" << MaskPersonalQueryValues(m_url.toString());
    QNetworkRequest request(m_url);
    if (m_bFollowRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(PlatformSettings::sslConfiguration());
    // Sent whenever a counter exists, even as "bytes=0-", so statusAccepted may see either 206 or
    // 200.
    if (m_byteCounter)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_base) + '-');

    m_reply = m_manager->get(request);
    // Bounds the reply's buffer so unread data in memory stays within kReadBuffer.
    m_reply->setReadBufferSize(kReadBuffer);
    connect(m_reply, &QNetworkReply::readyRead, this, &QHttpDownLoadS::readyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &QHttpDownLoadS::downloadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &QHttpDownLoadS::slotError);
    connect(m_reply, &QNetworkReply::finished, this, &QHttpDownLoadS::replyFinished);
}

void QHttpDownLoadS::readyRead()
{
    // Any data counts as an answer for the response timer, even a body that is refused below.
    m_hasResponse = true;
    if (!m_reply)
        return;
    const QByteArray data = m_reply->readAll();
    if (refuseOversized(data.size()))
        return;
    // The body of an answer that is not the file (an error page, a wrong part) never reaches the target.
    if (bodyAccepted())
        writeBody(data);
}

// An answer beyond the limit is no answer we asked for: it is not read further.
bool QHttpDownLoadS::refuseOversized(qint64 incoming)
{
    if (m_maxSize <= 0 || !m_reply)
        return false;
    // With a limit of 1000 and 900 bytes received, 200 incoming bytes make 1100 and are refused,
    // as is any announced total above 1000.
    const qint64 announced = announcedTotal();
    if (announced <= m_maxSize && m_received + incoming <= m_maxSize)
        return false;
    fail(Outcome::TooLarge, QStringLiteral("the answer for %1 is larger than %2 bytes; it is refused")
                                .arg(m_filePath)
                                .arg(m_maxSize));
    // abortTransfer then ends the transfer with errorfinish; error_network comes first.
    emit error_network();
    abortTransfer();
    return true;
}

bool QHttpDownLoadS::bodyAccepted()
{
    if (!m_reply)
        return true;
    // The status is judged once, at the first body or progress; after that the outcome alone
    // decides.
    if (m_outcome == Outcome::Waiting && statusAccepted())
        m_outcome = Outcome::Receiving;
    // ConnectionLost still accepts bytes: an accepted reply that reported an error keeps writing
    // what arrives until it finishes.
    return m_outcome == Outcome::Receiving || m_outcome == Outcome::ConnectionLost;
}

bool QHttpDownLoadS::statusAccepted()
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200) {
        // A 200 to a resume means the server ignored "Range" and sends the file from its start.
        if (m_base > 0)
            restartFromZero();
        return true;
    }
    // A 206 is taken only when its range starts at m_base: with base 3000 it must read "bytes
    // 3000-…"; any other start would splice wrong bytes in.
    if (status == 206 && m_byteCounter && contentRangeStart(m_reply->rawHeader("Content-Range")) == m_base)
        return true;
    fail(Outcome::Refused, QStringLiteral("download of %1 refused: HTTP status %2, Content-Range \"%3\"")
                               .arg(m_url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))
                               .arg(status)
                               .arg(QString::fromLatin1(m_reply->rawHeader("Content-Range"))));
    return false;
}

// The server ignored "Range" and sends the whole file: it replaces what the target held.
void QHttpDownLoadS::restartFromZero()
{
    CUP_Log::PrintLog(QStringLiteral("the server sends %1 from its start").arg(m_filePath));
    // The file was opened for appending, so after cutting to 0 the next write lands at byte 0.
    m_file.resize(0);
    m_base = 0;
    m_received = 0;
    // Without this reset the watchdog would see received minus the old tick as a negative move and
    // call it a stall.
    m_receivedAtTick = 0;
}

bool QHttpDownLoadS::writeBody(const QByteArray &data)
{
    if (data.isEmpty())
        return true;
    // A short write counts as a failure and ends the transfer, so the file never holds a gap.
    if (m_file.write(data) == data.size()) {
        m_received += data.size();
        return true;
    }
    fail(Outcome::WriteFailed, QStringLiteral("cannot write %1: %2").arg(m_filePath, m_file.errorString()));
    abortTransfer();
    return false;
}

void QHttpDownLoadS::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    CUP_Log::PrintLog(QStringLiteral("downloadProgress bytesReceived:%1, bytesTotal:%2").arg(bytesReceived).arg(bytesTotal));
    m_hasResponse = true;
    if (refuseOversized(0))
        return;
    if (bytesTotal <= 0 || !bodyAccepted())
        return;
    // A resumed transfer reports the length of the missing part only.
    if (m_total == 0)
        m_total = m_base + bytesTotal;
    const qint64 received = m_base + bytesReceived;
    const QString fileName = m_filePath.mid(m_filePath.lastIndexOf(QLatin1Char('/')) + 1);
    CUP_Log::PrintLog(QStringLiteral("Downloading ") + fileName + QLatin1Char(':')
                      + QStringLiteral("%1 of %2 = %3%").arg(received).arg(m_total).arg(double(received) / m_total * 100));
    emit signal_updateProgress(received, m_total);
}

void QHttpDownLoadS::slotError(QNetworkReply::NetworkError errorCode)
{
    qDebug() << "error:" << errorCode;
    // An answer that came is judged first: an HTTP error is refused for its status, which says more
    // than the reply's error, and the bytes of an accepted one keep arriving until the reply ends.
    // A redirect is no answer: the reply's error says why it was not followed.
    const QVariant status = m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    // A 3xx status is skipped because a redirect that was not followed has no body to judge.
    if (status.isValid() && status.toInt() / 100 != 3)
        bodyAccepted();
    // If bodyAccepted has just refused the status, fail keeps that Refused reason and this one is
    // dropped.
    fail(m_outcome == Outcome::Receiving ? Outcome::ConnectionLost : Outcome::NetworkError,
         QStringLiteral("download of %1 failed: %2")
             .arg(m_url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                  m_reply ? m_reply->errorString() : QString::number(errorCode)));
    // The transfer is not ended here; replyFinished follows and ends it.
    emit error_network();
}

void QHttpDownLoadS::replyFinished()
{
    qDebug() << "replyFinished()";
    m_hasResponse = true;
    if (!m_reply)
        return;
    const QByteArray rest = m_reply->readAll();
    if (refuseOversized(rest.size()))
        return;
    if (bodyAccepted() && !writeBody(rest))
        return;
    // Only a Receiving reply with a known total can be short here.
    if (cutShort()) {
        // Qt can end a reply whose connection closed early without an error of its own.
        fail(Outcome::CutShort, QStringLiteral("the connection for %1 closed after %2 of %3 bytes")
                                    .arg(m_filePath)
                                    .arg(m_received)
                                    .arg(announcedTotal()));
        emit error_network();
    }
    // Anything but Receiving (ConnectionLost, Refused, CutShort) is incomplete and ends with
    // errorfinish.
    endTransfer(isComplete());
}

qint64 QHttpDownLoadS::announcedTotal() const
{
    // Prefers the total fixed from progress reports; otherwise base plus Content-Length, and 0
    // when the length is unknown.
    if (m_total > 0 || !m_reply)
        return m_total;
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known && length > 0 ? m_base + length : 0;
}

bool QHttpDownLoadS::cutShort() const
{
    if (m_outcome != Outcome::Receiving)
        return false;
    const qint64 total = announcedTotal();
    return total > 0 && m_received < total;
}

bool QHttpDownLoadS::isComplete() const
{
    if (m_outcome != Outcome::Receiving)
        return false;
    const qint64 total = announcedTotal();
    // An unknown total counts as complete once the body was accepted.
    return total <= 0 || m_received == total;
}

void QHttpDownLoadS::slotsHasHttpReponse()
{
    qDebug() << "slotsHasHttpReponse:" << m_hasResponse;
    // A reply already released, or one that showed any sign of answering, is left alone.
    if (m_hasResponse || !m_reply)
        return;
    fail(Outcome::NoAnswer, QStringLiteral("no answer for %1 within %2 ms").arg(m_filePath).arg(m_responseTimer->interval()));
    abortTransfer();
}

void QHttpDownLoadS::timerEvent(QTimerEvent *event)
{
    // Timers other than the watchdog go to QObject's handling.
    if (event->timerId() != m_watchdogId) {
        QObject::timerEvent(event);
        return;
    }
    if (!m_reply)
        return;
    // Counting bytes, not progress reports: a server that drips a byte now and then reports
    // progress all the time and still never delivers.
    const qint64 moved = m_received - m_receivedAtTick;
    m_receivedAtTick = m_received;
    // Enough bytes this interval earns one later slow interval without failing.
    if (moved >= m_stallMinimum) {
        m_stallForgiven = true;
        return;
    }
    // A slow interval right after a good one is forgiven once; a second slow one in a row, or a
    // slow first one, fails.
    if (m_stallForgiven) {
        m_stallForgiven = false;
        return;
    }
    fail(Outcome::Stalled, QStringLiteral("the download of %1 stalled: %2 bytes in %3 ms")
                               .arg(m_filePath)
                               .arg(moved)
                               .arg(m_stallInterval));
    abortTransfer();
}

void QHttpDownLoadS::abortTransfer()
{
    QNetworkReply *reply = m_reply;
    // Releasing first disconnects the reply, so the finished and error signals of its abort never
    // reach replyFinished or slotError and endTransfer reports the end just once.
    releaseReply();
    reply->abort();
    endTransfer(false);
}

void QHttpDownLoadS::endTransfer(bool complete)
{
    stopWatchdog();
    m_responseTimer->stop();
    m_file.close();
    releaseReply();
    // The next start resumes from this count.
    if (m_byteCounter)
        *m_byteCounter = m_received;
    // fail keeps any earlier reason, so CutShort is logged only when nothing else explained the
    // end.
    if (!complete) {
        // A reply that ended without one of the reasons above ended short of its length.
        fail(Outcome::CutShort, QStringLiteral("the download of %1 ended after %2 of %3 bytes")
                                    .arg(m_filePath)
                                    .arg(m_received)
                                    .arg(announcedTotal()));
        CUP_Log::PrintLog(QStringLiteral("replyFinished bytesReceived:%1, bytesTotal:%2: %3")
                              .arg(m_received)
                              .arg(m_total)
                              .arg(m_errorString));
        emit errorfinish(m_filePath);
        return;
    }
    m_outcome = Outcome::Complete;
    emit oneDownLoadFinish(m_filePath);
}

bool QHttpDownLoadS::failed() const
{
    // ConnectionLost counts as failed, so its reason survives the CutShort that follows.
    return m_outcome != Outcome::Waiting && m_outcome != Outcome::Receiving && m_outcome != Outcome::Complete;
}

// The first failure is the reason: what follows from it (an abort, a short body) is no new one.
void QHttpDownLoadS::fail(Outcome outcome, const QString &reason)
{
    // Later failures are logged nowhere and do not overwrite the outcome.
    if (failed())
        return;
    m_outcome = outcome;
    m_errorString = reason;
    CUP_Log::PrintLog(reason);
}

void QHttpDownLoadS::releaseReply()
{
    if (!m_reply)
        return;
    disconnect(m_reply, nullptr, this, nullptr);
    // Deleted later because this may run inside one of the reply's own signals.
    m_reply->deleteLater();
    m_reply = nullptr;
}

void QHttpDownLoadS::pauseDownloads()
{
    if (!m_reply)
        return;
    // The reply is released before the abort, so a pause emits neither oneDownLoadFinish nor
    // errorfinish.
    QNetworkReply *reply = m_reply;
    releaseReply();
    reply->abort();
    stopWatchdog();
    m_responseTimer->stop();
    m_file.close();
    if (m_byteCounter) {
        const QFileInfo target(m_filePath);
        *m_byteCounter = target.exists() ? target.size() : 0;
    }
    m_running = false;
}

void QHttpDownLoadS::continueDownload()
{
    // Restarts only while m_running is false, as a pause leaves it.
    if (m_running)
        return;
    m_running = true;
    startDownLoads(false);
}

void QHttpDownLoadS::stopDownLoads()
{
    // The reply stays connected, so the abort's signals end the transfer through slotError and
    // replyFinished.
    if (m_manager && m_reply)
        m_reply->abort();
}

void QHttpDownLoadS::startWatchdog()
{
    stopWatchdog();
    // The baseline is the current count, so bytes from before this start do not count as movement.
    m_receivedAtTick = m_received;
    m_stallForgiven = false;
    m_watchdogId = startTimer(m_stallInterval, Qt::CoarseTimer);
}

void QHttpDownLoadS::stopWatchdog()
{
    // -1 marks no watchdog running; only a started one is killed.
    if (m_watchdogId > 0)
        killTimer(m_watchdogId);
    m_watchdogId = -1;
}
