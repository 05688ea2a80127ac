/*
 * Reports the outcome of an update check to the reader over the local socket
 * "updater_check_state". When an internal update address was given on the command line, it also
 * leaves a marker file in the platform's marker folder. NotifyMainCallBack maps the state to a
 * word and a file name, then sendStateWord connects to the socket, writes the word and waits for
 * any reply.
 */
#include "updaterapp.h"

#include "platformsettings.h"
#include "setupcommandline.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QLocalSocket>

#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Each wait in sendStateWord blocks for up to 30 seconds, so a single notification can hold the
// caller up for about a minute.
const int kConnectTimeoutMs = 30000;
const int kAnswerTimeoutMs = 30000;

struct StateMessage
{
    const char *word;
    const char *markerFile;
};

// A state's numeric value selects a row of the table in order; any value outside 0 to 3 gives
// null, and NotifyMainCallBack then sends nothing.
const StateMessage *stateMessage(UPDATE_CHECK_STATE state)
{
    static const StateMessage messages[] = {
        {"errornetwork", "ZelvarDataerrornetwork.txt"},
        {"update finished", "ZelvarDataupdatefinished.txt"},
        {"close", "ZelvarDataclose.txt"},
        {"autoclose", "ZelvarDataautoclose.txt"},
    };
    const int index = static_cast<int>(state);
    if (index < 0 || index >= static_cast<int>(std::size(messages)))
        return nullptr;
    return &messages[index];
}

// The marker folder may be shared with other users: a planted symbolic link
// must not make us create or empty a file elsewhere, nor a planted pipe block us.
void writeMarkerFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // The file is created empty, or an existing one is truncated, and closed at once with nothing
    // written; a failing open is silently ignored.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

void UpdaterApp::NotifyMainCallBack(UPDATE_CHECK_STATE state)
{
    // The marker file is written after the socket attempt, whether that attempt succeeded or not.
    const bool internalService = m_pCmdLine && !m_pCmdLine->GetInternalUpdateURL().empty();
    const StateMessage *message = stateMessage(state);
    if (!message)
        return;
    sendStateWord(QByteArray(message->word));
    if (internalService)
        writeMarkerFile(PlatformSettings::markerFolder() + QLatin1Char('/') + QLatin1String(message->markerFile));
}

void UpdaterApp::SendProcData(const std::string &)
{
}

// The socket is created once and reused; every call reconnects. The result is true only if the
// server sent something within the answer timeout, and that answer is never read.
bool UpdaterApp::sendStateWord(const QByteArray &word)
{
    if (!m_pStateSocket)
        m_pStateSocket = new QLocalSocket(this);
    m_pStateSocket->connectToServer(QStringLiteral("updater_check_state"), QIODevice::ReadWrite);
    if (!m_pStateSocket->waitForConnected(kConnectTimeoutMs)) {
        qDebug().noquote() << "[debug] ==== Cannot connect to server : " + m_pStateSocket->errorString();
        m_pStateSocket->abort();
        return false;
    }
    m_pStateSocket->write(word);
    m_pStateSocket->flush();
    const bool answered = m_pStateSocket->waitForReadyRead(kAnswerTimeoutMs);
    m_pStateSocket->close();
    return answered;
}
