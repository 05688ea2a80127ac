#include "dlgdownload.h"

#include "dlgmessage.h"
#include "platformsettings.h"
#include "processcheck.h"
#include "setupcommandline.h"
#include "updaterapp.h"
#include "uplog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace {

// In the install-from-path mode the updater ends right after starting the installers.
bool installsFromPath()
{
    return theApp && theApp->m_pCmdLine && theApp->m_pCmdLine->IsInsatll();
}

} // namespace

void DlgDownload::InstallZelpak(QString package, QString folder, bool checkReader, bool askToClose)
{
    installPackage(newInstaller(), package, folder, checkReader, askToClose);
}

void DlgDownload::ParseSetupInfo(QString folder, QVector<_SetupInfo *> &entries)
{
    PackageInstaller::parseSetupInfo(folder, entries);
}

int DlgDownload::installUpdates(QString path, bool)
{
    if (installsFromPath())
        PackageInstaller::launch({path});
    else
        newInstaller()->install({path});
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

// The window keeps the installer of the current package. The previous one may
// be the sender of the signal that got us here, so it is deleted later, and its
// late signals no longer reach us.
PackageInstaller *DlgDownload::newInstaller()
{
    if (m_pInstaller) {
        m_pInstaller->disconnect(this);
        m_pInstaller->deleteLater();
    }
    auto *installer = new PackageInstaller(this);
    m_pInstaller = installer;
    const QString title = m_strTitle;
    connect(installer, &PackageInstaller::stageReached, this,
            [this, title](PackageInstaller::Stage stage) { emit SignalInstallProgress(title, int(stage)); });
    connect(installer, &PackageInstaller::installerStarted, this, [this] {
        if (!PlatformSettings::installerApplication().isEmpty())
            m_pRaiseInstallerTimer->start(1000);
    });
    connect(installer, &PackageInstaller::finished, this,
            [this, title](PackageInstaller::Result result, const QString &reason) { installEnded(title, result, reason); });
    return installer;
}

// The questions and the installs run event loops of their own: window and
// installer are looked at again after each.
void DlgDownload::installPackage(PackageInstaller *installer, const QString &package, const QString &folder,
                                 bool checkReader, bool askToClose)
{
    const QPointer<DlgDownload> alive(this);
    const QPointer<PackageInstaller> current(installer);
    // A package that cannot be unpacked has ended its run, and installEnded has moved on.
    if (!installer->unpack(package, folder) || !alive || !current)
        return;
    if (checkReader && askToClose && !askToCloseReader()) {
        if (alive)
            failModule();
        return;
    }
    if (!alive || !current)
        return;
    if (installsFromPath()) {
        PackageInstaller::launch(current->installers());
        return;
    }
    current->install(current->installers());
}

void DlgDownload::installEnded(const QString &title, PackageInstaller::Result result, const QString &reason)
{
    if (result != PackageInstaller::Result::Installed)
        CUP_Log::PrintLog(QStringLiteral("%1 is not installed: %2").arg(title, reason));
    if (result == PackageInstaller::Result::UnpackFailed) {
        qDebug() << "Uncompress Failed";
        const QPointer<DlgDownload> alive(this);
        QMessageBox::warning(nullptr, tr("Zelvar PDF Reader") + tr(" Updater"),
                             tr("Failed to extract the downloaded package. Please try again."), QMessageBox::Ok);
        if (!alive)
            return;
    }
    continueDownload();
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

void DlgDownload::raiseInstaller()
{
    const QString application = PlatformSettings::installerApplication();
    if (!application.isEmpty())
        QProcess::execute(PlatformSettings::openProgram(), {application});
    m_pRaiseInstallerTimer->stop();
}
