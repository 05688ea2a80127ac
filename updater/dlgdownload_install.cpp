#include "dlgdownload.h"

#include "dlgmessage.h"
#include "offguithread.h"
#include "platformsettings.h"
#include "processcheck.h"
#include "setupcommandline.h"
#include "updaterapp.h"
#include "uplog.h"
#include "widestringconv.h"
#include "zelpak.h"
#include "zx_xmlelement.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

// The installers of one package. They run one after another, so that each
// one's end finds its own entry last in the install history.
struct DlgDownload::InstallRun
{
    QString title;
    QStringList installers;
    int next = 0;
    bool failed = false;
};

namespace {

// In the install-from-path mode the updater ends right after starting the installers.
bool installsFromPath()
{
    return theApp && theApp->m_pCmdLine && theApp->m_pCmdLine->IsInsatll();
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Names in "Setup.xml" come with the download: only a plain relative name that
// stays inside the unpack folder may name an installer.
bool isInside(const QString &folder, const QString &path)
{
    const QString root = withSlash(folder);
    if (!path.startsWith(root))
        return false;
    const QString name = path.mid(root.size());
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return false;
    const QFileInfo target(path);
    if (!target.exists())
        return true;
    // A link among the unpacked files must not lead out either.
    return target.canonicalFilePath().startsWith(withSlash(QFileInfo(root).canonicalFilePath()));
}

// The installers that the entries list; false when one of them is unsafe.
bool installerPaths(const QVector<_SetupInfo *> &entries, const QString &folder, QStringList &paths)
{
    for (const _SetupInfo *entry : entries) {
        if (entry->path.isEmpty())
            continue;
        if (!isInside(folder, entry->path)) {
            CUP_Log::PrintLog(QStringLiteral("Setup.xml names an installer outside the package: ") + entry->path);
            return false;
        }
        paths << entry->path;
    }
    return true;
}

void readFileEntry(const CXML_Element &element, const QString &folder, _SetupInfo &entry)
{
    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    QString fileName;
    for (int i = 0; i < element.CountAttrs(); ++i) {
        element.GetAttrByIndex(i, space, name, value);
        if (name == "name")
            fileName = Comm::ws2qs(value);
        else if (name == "parameter")
            entry.parameter = Comm::ws2qs(value);
        else if (name == "iscommon")
            entry.iscommon = Comm::ws2qs(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    entry.path = folder + fileName;
}

qint64 logInstallerStart(const QString &path)
{
    CUP_Log::PrintLog(QStringLiteral("fileinfo: %1").arg(QFileInfo(path).size()));
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    CUP_Log::PrintLog(QStringLiteral("beign open: ") + path);
    return started;
}

void logInstallerStarted(qint64 started)
{
    CUP_Log::PrintLog(QStringLiteral("open have use seconds: %1").arg(QDateTime::currentSecsSinceEpoch() - started));
}

} // namespace

void DlgDownload::InstallZelpak(QString package, QString folder, bool checkReader, bool askToClose)
{
    emit SignalInstallProgress(m_strTitle, 0);
    // Unpacking a large package takes seconds: it runs away from the window.
    const QPointer<DlgDownload> alive(this);
    QString reason;
    const int unpacked = runOffGuiThread([package, folder, &reason] {
        CZX_Zelpak zelpak;
        const int result = zelpak.Unzip2(package, folder);
        reason = zelpak.errorString();
        return result;
    });
    if (!alive)
        return;
    if (unpacked < 1) {
        qDebug() << "Uncompress Failed";
        CUP_Log::PrintLog(QStringLiteral("cannot unpack %1: %2").arg(package, reason));
        QMessageBox::warning(nullptr, tr("Zelvar PDF Reader") + tr(" Updater"),
                             tr("Failed to extract the downloaded package. Please try again."), QMessageBox::Ok);
        failModule();
        return;
    }
    emit SignalInstallProgress(m_strTitle, 20);

    QVector<_SetupInfo *> entries;
    ParseSetupInfo(folder, entries);
    QStringList installers;
    const bool safe = installerPaths(entries, folder, installers);
    qDeleteAll(entries);
    if (!safe || installers.isEmpty()) {
        CUP_Log::PrintLog(QStringLiteral("nothing to install from ") + package);
        failModule();
        return;
    }
    if (checkReader && askToClose && !askToCloseReader()) {
        failModule();
        return;
    }
    if (installsFromPath()) {
        for (const QString &path : installers) {
            qDebug().noquote() << "excute shell:" << path;
            const int result = installUpdates(path, true);
            qDebug() << "excute result:" << result;
        }
        return;
    }
    auto run = std::make_shared<InstallRun>();
    run->title = m_strTitle;
    run->installers = installers;
    startNextInstaller(run);
}

void DlgDownload::ParseSetupInfo(QString folder, QVector<_SetupInfo *> &entries)
{
    if (folder.isEmpty())
        return;
    entries.clear();
    folder = withSlash(folder);
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);

    QFile file(folder + QStringLiteral("Setup.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return;
    const std::unique_ptr<CXML_Element> root(CXML_Element::Parse(bytes.constData(), size_t(bytes.size())));
    if (!root)
        return;
    for (uint32_t i = 0; i < root->CountChildren(); ++i) {
        const CXML_Element *element = root->GetElement(i);
        if (!element)
            continue;
        auto *entry = new _SetupInfo;
        if (element->GetTagName() == "file")
            readFileEntry(*element, folder, *entry);
        entries.append(entry);
    }
}

int DlgDownload::installUpdates(QString path, bool)
{
    if (installsFromPath()) {
        const qint64 started = logInstallerStart(path);
        QProcess::startDetached(PlatformSettings::openProgram(), {path});
        logInstallerStarted(started);
        return 0;
    }
    auto run = std::make_shared<InstallRun>();
    run->title = m_strTitle;
    run->installers = QStringList{path};
    startNextInstaller(run);
    return 0;
}

bool DlgDownload::copyJSPlugin()
{
    const QDir downloads(UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/"));
    const QString target = UpdaterApp::GetAppDatePath() + QStringLiteral("SilentInstall/JavaScripts");
    bool copied = true;
    const QFileInfoList scripts = downloads.entryInfoList({QStringLiteral("JS*")}, QDir::Files);
    for (const QFileInfo &script : scripts) {
        if (!QDir().mkpath(target)) {
            CUP_Log::PrintLog(QStringLiteral("cannot make the script folder ") + target);
            copied = false;
            continue;
        }
        // A script already in place stays; the downloaded one is kept for a later attempt.
        if (!QFile::copy(script.absoluteFilePath(), target + QLatin1Char('/') + script.fileName())) {
            CUP_Log::PrintLog(QStringLiteral("cannot copy the script ") + script.absoluteFilePath());
            copied = false;
            continue;
        }
        QFile::remove(script.absoluteFilePath());
    }
    return copied;
}

// Asks until the reader has been closed; false when the user gives up.
bool DlgDownload::askToCloseReader()
{
    while (IsBrenmarRun()) {
        DlgMessage message;
        message.setInformation(tr("Download completed. Please close %1 when you complete your job, and click \"Install\".")
                                   .arg(QStringLiteral("Zelvar PDF Reader")));
        message.setOkButtonText(tr("Retry"));
        message.move(UpdaterApp::GetMainAppCenterPos() - message.rect().center());
        message.setModal(true);
        message.exec();
        if (!message.m_bOk)
            return false;
    }
    return true;
}

void DlgDownload::startNextInstaller(const std::shared_ptr<InstallRun> &run)
{
    if (run->next >= run->installers.size()) {
        finishInstallRun(*run);
        return;
    }
    const QString path = run->installers.at(run->next++);
    qDebug().noquote() << "excute shell:" << path;
    const qint64 started = logInstallerStart(path);

    // No parent: an installer goes on when the window goes away.
    auto *process = new QProcess;
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, &QObject::deleteLater);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this, run, path](int exitCode, QProcess::ExitStatus status) {
                qDebug() << "[S/W Update] Finished install with exit code" << exitCode;
                // A crashed installer installed nothing, whatever its code.
                const bool ended = status == QProcess::NormalExit && exitCode == 0;
                installerEnded(run, ended && historyConfirms(path));
            });
    connect(process, &QProcess::errorOccurred, this, [this, run, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qDebug() << "installer did not start:" << process->errorString();
        process->deleteLater();
        installerEnded(run, false);
    });
    process->start(PlatformSettings::installerProgram(), {path});
    if (!PlatformSettings::installerApplication().isEmpty())
        m_pRaiseInstallerTimer->start(1000);
    logInstallerStarted(started);
    qDebug() << "excute result:" << 0;
}

void DlgDownload::installerEnded(const std::shared_ptr<InstallRun> &run, bool installed)
{
    if (!installed)
        run->failed = true;
    startNextInstaller(run);
}

void DlgDownload::finishInstallRun(const InstallRun &run)
{
    if (run.failed) {
        emit SignalInstallProgress(run.title, -1);
    } else {
        emit SignalInstallProgress(run.title, 90);
        emit SignalInstallProgress(run.title, 100);
    }
    continueDownload();
}

// The installer confirms an install by adding an entry to the history; its
// latest entry must name the installer's package.
bool DlgDownload::historyConfirms(const QString &path)
{
    QFile file(PlatformSettings::installHistoryFile());
    if (!file.open(QIODevice::ReadOnly)) {
        CUP_Log::PrintLog(QStringLiteral("cannot read the install history ") + file.fileName());
        return false;
    }
    QDomDocument history;
    if (!history.setContent(QString::fromUtf8(file.readAll()))) {
        CUP_Log::PrintLog(QStringLiteral("the install history is not XML: ") + file.fileName());
        return false;
    }
    const QDomElement root = history.documentElement();
    if (root.tagName().compare(QLatin1String("plist"), Qt::CaseInsensitive) != 0)
        return false;
    const QDomNode latest = root.firstChild().lastChild();
    for (QDomElement value = latest.firstChildElement(); !value.isNull(); value = value.nextSiblingElement()) {
        if (value.tagName() == QLatin1String("string") && !value.text().isEmpty() && path.contains(value.text()))
            return true;
    }
    return false;
}

void DlgDownload::raiseInstaller()
{
    const QString application = PlatformSettings::installerApplication();
    if (!application.isEmpty())
        QProcess::execute(PlatformSettings::openProgram(), {application});
    m_pRaiseInstallerTimer->stop();
}
