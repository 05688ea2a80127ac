/*
 * Helpers for the updater's file system work and its surroundings. They cover recursive folder
 * removal, the per-channel data paths, and the package type read from the first packagetype.xml
 * that opens. They also give the language code, the reader's major.minor version, and a machine
 * identifier built from hardware addresses and the host name. The last group places windows using
 * the reader's stored position and size. deleteDir lists a folder and hands each entry to
 * removeEntry, which calls deleteDir again only for real subfolders, so a link to a folder is
 * removed as a link and never followed.
 */
#include "updaterapp.h"

#include "localeinfo.h"
#include "platformsettings.h"
#include "register.h"
#include "setupcommandline.h"
#include "uplog.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

namespace {

const char *const kProductName = "Zelvar PDF Reader";

// Removes one listed entry and reports whether it went. A real folder is removed recursively
// through Comm::deleteDir, while a link, even one pointing at a folder, is removed like a file so
// that its target stays.
bool removeEntry(const QFileInfo &entry)
{
    const QString path = entry.absoluteFilePath();
    if (entry.isDir() && !entry.isSymLink())
        return Comm::deleteDir(path);
    // Permissions only of a real file: a link's target is left alone.
    if (!entry.isSymLink())
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    // A failure is logged and returned, but deleteDir still goes on with the remaining entries.
    if (QFile::remove(path))
        return true;
    qDebug().noquote() << "remove file" << path << " faild!";
    return false;
}

} // namespace

namespace Comm {

// Empties the folder depth-first, then removes the folder itself; a folder that does not exist
// counts as removed. Every entry is tried even after a failure, and the result is false if any
// entry or the folder could not be removed.
bool deleteDir(const QString &path)
{
    QDir dir(path);
    if (!dir.exists())
        return true;
    // The native form with a trailing separator is used both for listing and for rmdir, e.g.
    // "/tmp/a" becomes "/tmp/a/".
    QString native = QDir::toNativeSeparators(path);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();

    bool ok = true;
    // Hidden and system entries are listed too, so none of them is left behind to keep the folder
    // from being removed; "." and ".." are excluded so the loop never recurses into the folder
    // itself or its parent.
    const QFileInfoList entries = QDir(native).entryInfoList(
        QDir::AllEntries | QDir::Drives | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries)
        ok = removeEntry(entry) && ok;

    // rmdir succeeds only on an empty folder, so any entry that survived the loop makes this fail
    // too.
    if (!QDir().rmdir(native)) {
        qDebug().noquote() << "remove dir" << native << " faild!";
        ok = false;
    }
    return ok;
}

} // namespace Comm

// The channel's root below the data folder, ending in a slash; GetAppDatePath adds the product's
// own folder below it.
QString UpdaterApp::GetAppDateRootPath()
{
    return PlatformSettings::dataFolder() + QStringLiteral("/Zelvar Software/%1/").arg(LayoutChannel());
}

QString UpdaterApp::GetAppDatePath()
{
    return PlatformSettings::dataFolder()
        + QStringLiteral("/Zelvar Software/%1/%2/").arg(LayoutChannel(), QLatin1String(kProductName));
}

std::string UpdaterApp::GetProductName() const
{
    return kProductName;
}

// Reads the first packagetype.xml that opens, trying the resources folders in order, and returns
// its root element's "name" attribute. The result is empty when no file opens, the XML does not
// parse, or the attribute is absent.
QString UpdaterApp::GetPackageType()
{
    // One QFile is retargeted for each candidate; the loop breaks as soon as one opens, so isOpen
    // afterwards tells whether any candidate opened.
    QFile file;
    for (const QString &folder : PlatformSettings::resourcesFolders()) {
        file.setFileName(folder + QStringLiteral("/packagetype.xml"));
        if (file.open(QIODevice::ReadOnly))
            break;
    }
    if (!file.isOpen())
        return QString();
    QDomDocument document;
    if (!document.setContent(&file))
        return QString();
    return document.documentElement().attribute(QStringLiteral("name"));
}

std::string UpdaterApp::GetLang() const
{
    // A language number with no known code falls back to "en-US".
    const QString code = localeCodeForLanguage(m_nLanguage);
    return code.isEmpty() ? std::string("en-US") : code.toStdString();
}

QString UpdaterApp::GetBigVersioin() const
{
    if (!m_pCmdLine)
        return QString();
    const QStringList parts = QString::fromStdString(m_pCmdLine->GetReaderVersion())
                                  .split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return QString();
    return QStringLiteral("%1.%2").arg(parts.at(0), parts.at(1));
}

// Joins every non-empty hardware address that is not in the ignored list, with ':' turned into '-'
// and each followed by '|', then appends the host name. For example, one interface gives
// "AA-BB-CC-DD-EE-FF|host".
std::string UpdaterApp::GetMacAddress() const
{
    static const QStringList ignored = {QStringLiteral("00-00-00-00-00-00"), QStringLiteral("00-50-56-C0-00-01"),
                                        QStringLiteral("00-50-56-C0-00-08")};
    QString result;
    for (const QNetworkInterface &networkInterface : QNetworkInterface::allInterfaces()) {
        const QString address = networkInterface.hardwareAddress().replace(QLatin1Char(':'), QLatin1Char('-'));
        if (address.isEmpty() || ignored.contains(address))
            continue;
        result += address + QLatin1Char('|');
    }
    result += QHostInfo::localHostName();
    return result.toStdString();
}

std::string UpdaterApp::GetCurrentUserPlist()
{
    const QString path = PlatformSettings::userPreferencesFile();
    CUP_Log::PrintLog(QStringLiteral("plist path: ") + path);
    return path.toStdString();
}

// Returns the centre of the reader's last window, taken from "Window Position" and "Window Size"
// in the user's preferences file. For example, position (100,50) and size (800,600) make a rect
// ending at (899,649), whose centre is (499,349). If either the position or that centre is (0,0),
// the centre of the primary screen's available area is used instead, or (0,0) when there is no
// screen.
QPoint UpdaterApp::GetMainAppCenterPos()
{
    const QString plist = QString::fromStdString(GetCurrentUserPlist());
    const QPoint position =
        CRegister::regGetVariant(QStringLiteral("Window Position"), QPoint(), plist, QString(), QString()).toPoint();
    const QSize size =
        CRegister::regGetVariant(QStringLiteral("Window Size"), QSize(), plist, QString(), QString()).toSize();
    CUP_Log::PrintLog(QStringLiteral("UpdaterApp::GetMainAppCenterPos()---position:(%1,%2), size:(%3,%4)")
                          .arg(position.x())
                          .arg(position.y())
                          .arg(size.width())
                          .arg(size.height()));
    const QPoint center = QRect(position, size).center();
    CUP_Log::PrintLog(
        QStringLiteral("UpdaterApp::GetMainAppCenterPos()---centerPos:(%1,%2)").arg(center.x()).arg(center.y()));
    if (!center.isNull() && !position.isNull())
        return center;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().center() : QPoint();
}

// Centres the widget on rect using the widget's current size, e.g. rect (0,0,1000,800) and a
// 400x300 widget move it to (300,250). Nothing happens without a widget or for an empty or invalid
// rect.
void UpdaterApp::ResetPostion(QRect rect, QWidget *widget)
{
    if (!widget || rect.isEmpty() || !rect.isValid())
        return;
    widget->move(rect.left() + rect.width() / 2 - widget->width() / 2,
                 rect.top() + rect.height() / 2 - widget->height() / 2);
}
