/*
 * Implements the log declared in uplog.h. CreateLog sets up the single shared QFile, and PrintLog
 * opens it, appends one line, flushes and closes it again for each message, so the file is closed
 * between calls.
 */
#include "uplog.h"

#include "platformsettings.h"
#include "register.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>

QFile *CUP_Log::m_pFile = nullptr;

namespace {

bool debugModeOn()
{
    const auto store = PlatformSettings::openReaderStore();
    return store->value(QStringLiteral("Preferences/General/bDebugMode")).toInt() == 1;
}

} // namespace

QString CUP_Log::LogFolder()
{
    return PlatformSettings::dataFolder() + QStringLiteral("/Zelvar Software/%1/Zelvar PDF Reader/Log/UpdaterApp")
                                                .arg(LayoutChannel());
}

void CUP_Log::CreateLog()
{
    const QString folder = LogFolder();
    qDebug() << "qsAppDataPath:" << folder;
    // Calling CreateLog again drops the previous file object before making a new one.
    delete m_pFile;
    m_pFile = nullptr;
    // If the folder cannot be made, no file is set and every later PrintLog returns at once.
    if (!QDir().mkpath(folder))
        return;
    const QString path = folder + QStringLiteral("/Update.log");
    qDebug() << "update.log: " << path;
    m_pFile = new QFile(path);
}

void CUP_Log::PrintLog(QString message)
{
    if (!m_pFile || !debugModeOn())
        return;
    if (!m_pFile->isOpen() && !m_pFile->open(QIODevice::ReadWrite | QIODevice::Append)) {
        qDebug() << "[CUP_Log::PrintLog] open file error:" << m_pFile->errorString();
        return;
    }
    // Both parts in one call: a "%1" inside the message stays as it is.
    const QString line = QStringLiteral("[CUP_Log][%1]%2\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::TextDate), message);
    m_pFile->write(line.toUtf8());
    m_pFile->flush();
    m_pFile->close();
}
