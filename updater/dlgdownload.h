#pragma once

#include "packageinstaller.h"
#include "setupinfo.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVector>

struct MODULEINFO;
class QHttpDownLoadS;
class QTimer;
namespace Ui {
class DlgDownload;
}

// The hidden engine that downloads the selected modules one after another and
// hands each package to a PackageInstaller, relaying its stages. The window owns
// what the user sees of an install: the question to close the reader and the
// warning about a package that cannot be unpacked. Every module ends with
// install stage 100 or -1, after which the next module begins.
class DlgDownload : public QMainWindow
{
    Q_OBJECT

public:
    explicit DlgDownload(QWidget *parent = nullptr);
    ~DlgDownload() override;

    void setSelectUpdates(QVector<MODULEINFO *> modules);
    void startShowDownload();
    void pauseDown();
    void new_continue_download();

    // Unpacks the package into folder and runs the installers its
    // "Setup.xml" lists, one after another.
    void InstallZelpak(QString package, QString folder, bool checkReader, bool askToClose);
    // Fills entries (new'ed, owned by the caller) from folder's "Setup.xml".
    static void ParseSetupInfo(QString folder, QVector<_SetupInfo *> &entries);
    // Starts the system installer on one file; its end is checked and moves the
    // sequence on. The install-from-path mode hands the file to "open" instead.
    int installUpdates(QString path, bool unused);
    // Moves the downloaded "JS*" scripts into the reader's script folder.
    bool copyJSPlugin();

signals:
    void SignalCurrentProgress(QString title, double percent);
    void SignalInstallProgress(QString title, int stage);
    void SignalStartInstall(QString path);
    void SignalSetCurrentDownloadModule(QString name);

public slots:
    void downloadUpates(int work);
    void continueDownload();
    void oneDownloadFinish(QString filePath);
    void errorfinish(QString filePath);
    void updateProgress(qint64 receiveSize, qint64 totalSize);
    void cancel();
    void installHasDownloadUpdates(QString tempName);

private slots:
    void announcePendingPackage();
    void raiseInstaller();

private:
    bool prepareDownloadFolder(QString &folder);
    void replaceDownloader();
    void startDownload(const QString &target);
    void copyLocalPackage(const QString &source, const QString &target);
    bool isPackageComplete(const QString &target) const;
    void detachEngineEnds();
    void finishScript();
    void failModule();

    PackageInstaller *newInstaller();
    void installPackage(PackageInstaller *installer, const QString &package, const QString &folder, bool checkReader,
                        bool askToClose);
    void installEnded(const QString &title, PackageInstaller::Result result, const QString &reason);
    bool askToCloseReader();

    Ui::DlgDownload *ui = nullptr;
    QVector<MODULEINFO *> m_vecSelected;
    QHttpDownLoadS *m_pDownloader = nullptr;
    MODULEINFO *m_pCurrentModule = nullptr;
    qint64 m_nDownloadedBytes = 0;
    int m_nIndex = 0;
    QString m_strTitle;
    QTimer *m_pStartInstallTimer = nullptr;
    QTimer *m_pRaiseInstallerTimer = nullptr;
    QString m_strPendingPackage;
    QPointer<PackageInstaller> m_pInstaller;
};
