#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <string>

class CReaderModuleManager;
class CSetup_CommandLine;
class QLocalSocket;
class QRect;
class QWidget;
class UpdateListener;

// How a check ended, as told to the reader that started the updater.
enum UPDATE_CHECK_STATE : int {
    UPDATE_CHECK_ERRORNETWORK = 0,
    UPDATE_CHECK_FINISHED = 1,
    UPDATE_CHECK_CLOSE = 2,
    UPDATE_CHECK_AUTOCLOSE = 3,
};

// What the component request dialog shows.
struct ComponentInfo
{
    QString strProductName;
    QString strVersion;
    QString strComponents;
    QString strLanguage;
    QString strEdition;
};

namespace Comm {

// Removes a folder tree without following symbolic links; true when everything
// was removed or the folder did not exist.
bool deleteDir(const QString &path);

} // namespace Comm

// The one run object of the updater process: it holds the command line, the
// module manager and the run flags, dispatches on the mode and answers the
// rest of the updater's questions about folders and the installed reader.
class UpdaterApp : public QObject
{
    Q_OBJECT

public:
    explicit UpdaterApp(CSetup_CommandLine *cmdLine, QObject *parent = nullptr);
    ~UpdaterApp() override;

    void runUpdate(int language, int country);
    void runUpdateVisible(int language, int country);
    // Runs the download list dialog modally; autoStart is only read.
    void ShowDownloadDlg(std::string type, bool &autoStart, bool flag2, bool flag3, bool flag4,
                         CReaderModuleManager *manager);

    // The fresh unpack folder of this run; empty until runUpdateVisible made it.
    QString unpackFolder() const;

    // Work folders and reader information.
    static QString GetAppDateRootPath();
    static QString GetAppDatePath();
    std::string GetProductName() const;
    static QString GetPackageType();
    std::string GetLang() const;
    QString GetBigVersioin() const;
    std::string GetMacAddress() const;
    static std::string GetCurrentUserPlist();
    static QPoint GetMainAppCenterPos();
    void ResetPostion(QRect rect, QWidget *widget);

    // Messages to the reader.
    void NotifyMainCallBack(UPDATE_CHECK_STATE state);
    void SendProcData(const std::string &data);

    bool RunCommandLine(const std::string &cmdLine, bool &handled);

    QPointer<QLocalSocket> m_pStateSocket;
    CSetup_CommandLine *m_pCmdLine = nullptr;
    // Guarded: the checking dialog deletes the manager when a check ends.
    QPointer<CReaderModuleManager> m_pModuleMgr;
    bool m_bCheckEnded = false;
    bool m_bInternalService = false;
    bool m_bRollback = false;
    UpdateListener *m_pUpdateListener = nullptr;
    bool m_bQuit = false;
    int m_nLanguage = 0;
    int m_nCountry = 0;
    // Texts that replace the major-upgrade notice's title, description and
    // "More Info" caption when not empty.
    QString m_qsUpgTipTitle;
    QString m_qsUpgTipContent;
    QString m_qsUpgTipBtn;
    // The service's answer holds a forced upgrade: the download list then
    // lists only the modules marked as forced.
    bool m_bForcedUpgrade = false;

private:
    bool makeUnpackFolder();
    void createModuleManager();
    void runForcedUpdate();
    void runUpdateCheck();
    void runComponentRequest();
    void runInstallFromPath();
    bool sendStateWord(const QByteArray &word);

    QString m_strUnpackFolder;
};

extern UpdaterApp *theApp;

bool RunUpdaterFromService(const QString &cmdLine);
