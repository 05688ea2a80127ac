#include "httpcheckexist.h"

#include "platformsettings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Only an answer shorter than this can be the "nothing new" text.
const int kShortAnswer = 150;

} // namespace

QHttpCheckExist::QHttpCheckExist(QObject *parent, const QString &url)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_url(url, QUrl::TolerantMode)
{
}

QHttpCheckExist::~QHttpCheckExist()
{
    delete m_manager;
}

bool QHttpCheckExist::checkExit()
{
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(PlatformSettings::sslConfiguration());
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &QHttpCheckExist::readyRead);

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, m_reply, &QNetworkReply::abort);
    connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(m_timeout);
    loop.exec();

    m_reply->deleteLater();
    m_reply = nullptr;
    return true;
}

void QHttpCheckExist::readyRead()
{
    if (!m_reply)
        return;
    const qint64 length = m_reply->rawHeader("Content-Length").trimmed().toLongLong();
    if (length >= kShortAnswer) {
        // A list is coming, not the short answer: the download fetches it.
        stopReading();
        return;
    }
    m_answer += m_reply->readAll();
    if (QString::fromUtf8(m_answer).contains(QLatin1String("\"code\":1000003")))
        m_bNothingToFetch = true;
    // An unannounced answer that has grown past the short ones is a list as well.
    if (m_answer.size() >= kShortAnswer)
        stopReading();
}

void QHttpCheckExist::stopReading()
{
    // An error answer ends by itself; Qt reports its error once the answer is complete.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status < 300)
        m_reply->abort();
}
