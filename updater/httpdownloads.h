#pragma once

#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QTimer;

// Downloads one URL into one file, in the background or synchronously. With a byte counter owned by
// the caller a paused transfer goes on later with a "Range" request for the bytes still missing.
//
// Every transfer that has started ends with exactly one of oneDownLoadFinish() (all of it arrived with
// status 200, or 206 for a "Range" request) and errorfinish(). A network error that the reply reports
// is announced by error_network() before errorfinish(). A pause is no end: the transfer continues
// with continueDownload().
class QHttpDownLoadS : public QObject
{
    Q_OBJECT

public:
    // bar and label are accepted for the callers' convenience and not used.
    QHttpDownLoadS(QObject *parent, QProgressBar *bar, QLabel *label, qint64 *byteCounter);
    ~QHttpDownLoadS() override;

    void setProgressBar(QProgressBar *bar);

    // False, keeping the old values, for an invalid URL, a URL without a path or an empty path.
    // Otherwise removes an existing file at path, so a new target always starts empty.
    bool setUrlAndFilePath(const QUrl &url, const QString &path);

    // False when the target cannot be opened; then nothing is sent and nothing emitted. With sync the
    // call returns once the transfer has ended (or was paused) and its end signal has been delivered.
    bool startDownLoads(bool sync);

    void pauseDownloads();
    void continueDownload();
    void stopDownLoads();

    // A transfer that receives nothing within this time ends as failed (default 90000 ms).
    void setResponseTimeout(int milliseconds);
    // The period of the stall watchdog (default 90000 ms), and the bytes a transfer must move in each
    // period (default: the platform setting). One short period after a good one is forgiven; a second
    // one, or a short first period, counts as a stall.
    void setStallInterval(int milliseconds);
    void setStallMinimumBytes(qint64 bytes);
    // An answer announced or grown larger than this fails as a network error; 0 (the default) sets no limit.
    void setMaximumSize(qint64 bytes);

    // Where the transfer under way stands, or how the last one ended.
    enum class Outcome {
        Waiting,   // no answer seen yet
        Receiving, // the answer is the file and arrives
        Complete,
        CannotOpenTarget,
        Refused,      // the answer is not the file: an HTTP error or a wrong part
        NetworkError, // the reply reported an error before an answer: refused connection, TLS, redirects
        ConnectionLost, // the reply reported an error while the file arrived
        CutShort,     // the connection closed before the announced length
        TooLarge,
        WriteFailed,
        NoAnswer,
        Stalled,
    };

    Outcome outcome() const { return m_outcome; }
    // Why the last transfer failed; empty while none has.
    QString errorString() const { return m_errorString; }

    // Follow HTTP redirects; set before the first start.
    bool m_bFollowRedirects = false;

signals:
    void oneDownLoadFinish(QString filePath);
    void errorfinish(QString filePath);
    void error_network();
    void signal_updateProgress(qint64 receiveSize, qint64 totalSize);

public slots:
    void readyRead();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void slotError(QNetworkReply::NetworkError errorCode);
    void replyFinished();
    void slotsHasHttpReponse();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    bool openTarget();
    void sendRequest();
    bool bodyAccepted();
    bool statusAccepted();
    bool failed() const;
    void fail(Outcome outcome, const QString &reason);
    void restartFromZero();
    bool writeBody(const QByteArray &data);
    bool refuseOversized(qint64 incoming);
    bool isComplete() const;
    bool cutShort() const;
    qint64 announcedTotal() const;
    void abortTransfer();
    void endTransfer(bool complete);
    void releaseReply();
    void startWatchdog();
    void stopWatchdog();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QString m_filePath;
    QFile m_file;
    QUrl m_url;
    qint64 m_total = 0;
    qint64 m_received = 0;
    qint64 *m_byteCounter = nullptr;
    QTimer *m_responseTimer = nullptr;
    bool m_hasResponse = false;
    bool m_running = true;
    int m_watchdogId = -1;
    int m_stallInterval = 90000;
    qint64 m_stallMinimum = 0;
    qint64 m_maxSize = 0;
    qint64 m_receivedAtTick = 0;
    bool m_stallForgiven = false;

    // The transfer under way.
    qint64 m_base = 0; // bytes of the target that this transfer continues
    Outcome m_outcome = Outcome::Waiting;
    QString m_errorString;
};
