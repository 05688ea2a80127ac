#include "dlgdownload.h"
#include "ui_dlgdownload.h"

#include "httpdownloads.h"
#include "moduleinfo.h"
#include "setupcommandline.h"
#include "updaterapp.h"
#include "uplog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <climits>

namespace {

const int kStartInstallDelayMs = 3000;

// The package's file name: the URL's text after its last "/", with anything
// after "zelpak" (a query, say) dropped. Empty for a name that is no file name.
QString packageFileName(const std::string &url)
{
    const QString text = QString::fromStdString(url);
    QString name = text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
    const int zelpak = name.indexOf(QLatin1String("zelpak"));
    if (zelpak >= 0)
        name = name.left(zelpak) + QLatin1String("zelpak");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

// The module's size text up to its first "B", as a 64-bit number (packages
// reach 2 GiB and more); 0 when it is none.
qint64 announcedSize(const std::string &size)
{
    QString text = QString::fromStdString(size);
    const int unit = text.indexOf(QLatin1Char('B'));
    if (unit >= 0)
        text.truncate(unit);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// An internal service's reply names a package by its path alone: a file: url
// names a file on this machine, any other url a file on the service itself.
QUrl packageSource(const MODULEINFO &module)
{
    const QString url = QString::fromStdString(module.url);
    const bool internalService = theApp && theApp->m_bInternalService && theApp->m_pCmdLine;
    if (!internalService || !QUrl(url, QUrl::TolerantMode).scheme().isEmpty())
        return QUrl(url);
    if (QUrl(QString::fromStdString(module.originUrl), QUrl::TolerantMode).isLocalFile())
        return QUrl::fromLocalFile(url);
    const QUrl service(QString::fromStdString(theApp->m_pCmdLine->GetInternalUpdateURL()), QUrl::TolerantMode);
    QUrl source;
    source.setScheme(service.scheme());
    source.setHost(service.host());
    source.setPort(service.port());
    source.setPath(url, QUrl::DecodedMode);
    return source;
}

// Modules that the reader does not depend on install while it runs.
bool needsReaderClosed(const MODULEINFO *module)
{
    return !module || (module->module_type != "service" && module->module_type != "basic");
}

} // namespace

DlgDownload::DlgDownload(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::DlgDownload)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    connect(ui->cancelButton, &QPushButton::clicked, this, &DlgDownload::cancel);
    setWindowTitle(tr("Zelvar Updater"));
    setFixedSize(size());
    ui->descriptionEdit->setReadOnly(true);

    m_pStartInstallTimer = new QTimer(this);
    connect(m_pStartInstallTimer, &QTimer::timeout, this, &DlgDownload::announcePendingPackage);
    m_pRaiseInstallerTimer = new QTimer(this);
    connect(m_pRaiseInstallerTimer, &QTimer::timeout, this, &DlgDownload::raiseInstaller);
    hide();
}

DlgDownload::~DlgDownload()
{
    delete m_pDownloader;
    delete ui;
}

void DlgDownload::setSelectUpdates(QVector<MODULEINFO *> modules)
{
    m_vecSelected = modules;
}

void DlgDownload::startShowDownload()
{
    if (m_vecSelected.isEmpty())
        return;
    m_nIndex = 0;
    downloadUpates(0);
}

void DlgDownload::pauseDown()
{
    if (m_pDownloader)
        m_pDownloader->pauseDownloads();
}

void DlgDownload::new_continue_download()
{
    if (m_pDownloader)
        m_pDownloader->continueDownload();
}

void DlgDownload::downloadUpates(int work)
{
    m_nIndex = work;
    if (work < 0 || work >= m_vecSelected.size()) {
        close();
        return;
    }
    qDebug() << "Begin to download:";
    MODULEINFO *module = m_vecSelected.at(work);
    emit SignalSetCurrentDownloadModule(QString::fromStdString(module->name));
    m_strTitle = QString::fromStdString(module->title);
    ui->descriptionEdit->setText(QString::fromStdString(module->description));
    ui->timeRemainLabel->clear();
    m_pCurrentModule = module;
    replaceDownloader();

    QString folder;
    if (!prepareDownloadFolder(folder)) {
        failModule();
        return;
    }
    const QString name = packageFileName(module->url);
    if (name.isEmpty()) {
        CUP_Log::PrintLog(QStringLiteral("no package file name in the url: ") + QString::fromStdString(module->url));
        failModule();
        return;
    }
    const QString target = folder + QLatin1Char('/') + name;
    const QPointer<DlgDownload> alive(this);
    const bool complete = isPackageComplete(target);
    if (!alive)
        return;
    if (!complete) {
        startDownload(target);
        return;
    }
    const qint64 size = announcedSize(module->size);
    m_pDownloader->downloadProgress(size, size);
    emit SignalInstallProgress(m_strTitle, 0);
    if (theApp)
        theApp->m_bQuit = true;
    m_strPendingPackage = target;
    m_pStartInstallTimer->start(kStartInstallDelayMs);
}

void DlgDownload::continueDownload()
{
    downloadUpates(m_nIndex + 1);
}

void DlgDownload::oneDownloadFinish(QString filePath)
{
    detachEngineEnds();
    hide();
    const QPointer<PackageInstaller> installer = newInstaller();
    const QPointer<DlgDownload> alive(this);
    const QString md5 = m_pCurrentModule ? QString::fromStdString(m_pCurrentModule->md5) : QString();
    // A package that fails its check has ended its run, and installEnded has moved on.
    if (!installer->verify(filePath, md5) || !alive || !installer)
        return;
    const QString fileName = filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (!filePath.isEmpty() && fileName.startsWith(QLatin1String("JS"))) {
        finishScript();
        return;
    }
    QString folder = UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/uncompress/");
    Comm::deleteDir(folder);
    folder += QString::number(QDateTime::currentSecsSinceEpoch());
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        qDebug().noquote() << "can not make path for uncompress the updater:" << folder;
        failModule();
        return;
    }
    installPackage(installer, filePath, folder, true, needsReaderClosed(m_pCurrentModule));
}

void DlgDownload::errorfinish(QString filePath)
{
    const auto *engine = qobject_cast<QHttpDownLoadS *>(sender());
    const QString reason = engine ? engine->errorString() : QString();
    detachEngineEnds();
    CUP_Log::PrintLog(QStringLiteral("download failed: %1: %2").arg(filePath, reason));
    failModule();
}

void DlgDownload::updateProgress(qint64 receiveSize, qint64 totalSize)
{
    if (totalSize <= 0)
        return;
    const double percent = double(receiveSize) / double(totalSize) * 100.0;
    ui->progressBar->setValue(int(percent));
    emit SignalCurrentProgress(m_strTitle, percent);

    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const double elapsed = clock.elapsed() / 1000.0;
    // Without bytes or time there is no rate to tell the remaining time from.
    if (receiveSize <= 0 || elapsed <= 0)
        return;
    const double remaining = double(totalSize - receiveSize) / (double(receiveSize) / elapsed);
    ui->timeRemainLabel->setText(tr("Time Remaining: %1 seconds ( %2/%3 MB)")
                                     .arg(int(qBound(0.0, remaining, double(INT_MAX))))
                                     .arg(double(receiveSize / 1024 / 1024), 0, 'f', 2)
                                     .arg(double(totalSize / 1024 / 1024), 0, 'f', 2));
    ui->timeRemainLabel->repaint();
}

void DlgDownload::cancel()
{
    close();
}

void DlgDownload::installHasDownloadUpdates(QString tempName)
{
    oneDownloadFinish(tempName);
}

void DlgDownload::announcePendingPackage()
{
    m_pStartInstallTimer->stop();
    emit SignalStartInstall(m_strPendingPackage);
}

bool DlgDownload::prepareDownloadFolder(QString &folder)
{
    folder = UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater");
    if (QFileInfo::exists(folder) || QDir().mkpath(folder))
        return true;
    CUP_Log::PrintLog(QStringLiteral("can not make path for store the downloads: ") + folder);
    return false;
}

// The previous engine may be the sender of the signal that got us here, so it
// is stopped and deleted later, and its late signals no longer reach us.
void DlgDownload::replaceDownloader()
{
    if (m_pDownloader) {
        m_pDownloader->disconnect(this);
        m_pDownloader->stopDownLoads();
        m_pDownloader->deleteLater();
    }
    m_nDownloadedBytes = 0;
    m_pDownloader = new QHttpDownLoadS(nullptr, ui->progressBar, ui->timeRemainLabel, &m_nDownloadedBytes);
    m_pDownloader->m_bFollowRedirects = true;
    connect(m_pDownloader, &QHttpDownLoadS::signal_updateProgress, this, &DlgDownload::updateProgress);
}

void DlgDownload::startDownload(const QString &target)
{
    QFile::remove(target);
    const QUrl url = packageSource(*m_pCurrentModule);
    if (url.isLocalFile()) {
        copyLocalPackage(url.toLocalFile(), target);
        return;
    }
    if (!m_pDownloader->setUrlAndFilePath(url, target)) {
        CUP_Log::PrintLog(QStringLiteral("cannot download from the url: ") + url.toString(QUrl::RemoveUserInfo));
        failModule();
        return;
    }
    connect(m_pDownloader, &QHttpDownLoadS::oneDownLoadFinish, this, &DlgDownload::oneDownloadFinish);
    connect(m_pDownloader, &QHttpDownLoadS::errorfinish, this, &DlgDownload::errorfinish);
    const bool silent = m_pCurrentModule->SilentInstall;
    CUP_Log::PrintLog(silent ? QStringLiteral("bSilentInstall: true") : QStringLiteral("bSilentInstall: false"));
    // A synchronous start returns after the module has ended, when the engine may be replaced already.
    if (!m_pDownloader->startDownLoads(silent))
        failModule();
}

// The package goes through the download folder like a downloaded one, so that
// a failed check removes only our copy, never the file on the share.
void DlgDownload::copyLocalPackage(const QString &source, const QString &target)
{
    if (!QFile::copy(source, target)) {
        CUP_Log::PrintLog(QStringLiteral("cannot copy the package %1 to %2").arg(source, target));
        failModule();
        return;
    }
    const qint64 size = QFileInfo(target).size();
    m_pDownloader->downloadProgress(size, size);
    oneDownloadFinish(target);
}

// Complete means the announced size and, when the module has one, its md5.
bool DlgDownload::isPackageComplete(const QString &target) const
{
    const qint64 size = announcedSize(m_pCurrentModule->size);
    const QFileInfo info(target);
    if (size <= 0 || !info.isFile() || info.size() != size)
        return false;
    return PackageInstaller::hasMd5(target, QString::fromStdString(m_pCurrentModule->md5));
}

// Each transfer ends once: after its first end the engine's end signals are no longer heard.
void DlgDownload::detachEngineEnds()
{
    auto *engine = qobject_cast<QHttpDownLoadS *>(sender());
    if (!engine)
        return;
    disconnect(engine, &QHttpDownLoadS::oneDownLoadFinish, this, &DlgDownload::oneDownloadFinish);
    disconnect(engine, &QHttpDownLoadS::errorfinish, this, &DlgDownload::errorfinish);
}

// Scripts are copied into place once the last module has arrived.
void DlgDownload::finishScript()
{
    const bool last = m_nIndex >= m_vecSelected.size() - 1;
    const bool copied = !last || copyJSPlugin();
    emit SignalInstallProgress(m_strTitle, copied ? 100 : -1);
    continueDownload();
}

void DlgDownload::failModule()
{
    emit SignalInstallProgress(m_strTitle, -1);
    continueDownload();
}
