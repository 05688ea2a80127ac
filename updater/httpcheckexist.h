#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Asks a trust-list address, before the list is fetched, whether there is anything new: the service
// answers "nothing new" with a short JSON text that carries "code":1000003.
class QHttpCheckExist : public QObject
{
    Q_OBJECT

public:
    QHttpCheckExist(QObject *parent, const QString &url);
    ~QHttpCheckExist() override;

    // Waits until the answer has been read or the time limit has passed; always true.
    bool checkExit();

    // The longest wait for the answer (default 90000 ms).
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

    // Set by the probe when the service said that there is nothing new to fetch.
    bool m_bNothingToFetch = false;

public slots:
    void readyRead();

private:
    void stopReading();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QUrl m_url;
    QByteArray m_answer;
    int m_timeout = 90000;
};
