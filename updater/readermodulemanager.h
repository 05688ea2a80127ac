#pragma once

#include "moduleinfo.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>
#include <string>
#include <vector>

class CRegisterReader;
class CSetup_CommandLine;
class CXML_Element;
class DlgDownload;
class QHttpDownLoadS;
class QProgressBar;
struct ModuleReply;
struct ModuleReplyContext;
struct ScheduleDecision;

// The updater's client of the update service and the keeper of the module records of a run:
// it sends the query, turns the reply into records, filters them and holds the selection.
class CReaderModuleManager : public QObject
{
    Q_OBJECT

public:
    explicit CReaderModuleManager(const QString &queryName, QObject *parent = nullptr);
    ~CReaderModuleManager() override;

    // Every MODULEINFO the manager hands out is its own: a pointer stays valid until the record
    // leaves the manager's lists (a removal, the next parse, ReleaseModuleInfo) or the manager goes.
    void ReleaseModuleInfo();
    void setLangParm(int language, int country);

    // The update query: 0 once the transfer has started; 1 when nothing could be sent, and the
    // query then ends as a network failure.
    int QueryModuleInfo(QProgressBar *bar, bool synchronous);
    QString GetHttpURL(const QString &queryName) const;

    // The hidden download and install engine that works through the selection.
    DlgDownload *downloadEngine() const;
    void startDownload();
    void stopDownload();
    void OnDownloadPause();
    void OnDownloadResume();
    bool QueryStopDownload() const;

    // Reply parsing: loads the file, parses it (ModuleReplyParser) and keeps what passed.
    void OnPaserModuleInfo(const QString &path);
    MODULEINFO *AddModule(const QString &queryName);
    void ParseModuleInfo(CXML_Element *element, MODULEINFO *module);
    bool CheckUpdateTime(CXML_Element *root);
    QString GetScheduleTimePath() const;
    void ParseUpdaterInfo(QVector<_UpdaterInfo *> &list);
    static void ReleaseUpdaterInfoList(QVector<_UpdaterInfo *> &list);

    // Versions and availability.
    static int CompareVersion(const QString &a, const QString &b);
    bool CheckModuleAvailable(MODULEINFO *module, QVector<_UpdaterInfo *> &installed);
    bool CheckAutoupdateModuleAvailable(MODULEINFO *module, QVector<_UpdaterInfo *> &installed);
    bool CheckUpdaterAvailable(MODULEINFO *module, bool unused = false);
    bool CheckMajorVersionUpgrade(const QString &version);
    bool CheckForcedUpgradeVersion(MODULEINFO *module, QVector<_UpdaterInfo *> &installed);
    bool CheckHasRejectForcedUpgrade(MODULEINFO *module, QVector<_HasRejectForceUpdaterInfo *> &rejected);
    bool DeletePatchUpdate();
    bool DeleteZelvarCloud();
    bool isSilentUpdate() const;
    bool CheckVersionUpdate() const;
    bool MajorUpdateChecked(MODULEINFO *module);
    MODULEINFO *CloneAvailableModuleInfo(MODULEINFO *module);

    // Rejected versions.
    void WriteRejectAutoUpdateInfo(QVector<MODULEINFO *> modules, bool unused);
    bool ParseRejectAutoUpdateInfo(const std::string &name, const std::string &version);
    void ParseHasRejectForceUpdaterInfo(QVector<_HasRejectForceUpdaterInfo *> &list);
    void ParseHasRejectAutoUpdaterInfo(QVector<_HasRejectAutoUpdaterInfo *> &list);
    void DeleteHasRejectAutoUpdaterInfo(QVector<MODULEINFO *> &modules,
                                        QVector<_HasRejectAutoUpdaterInfo *> &list);
    void WriteRejectInfo();

    // Available modules, selection and hand-off to the download engine.
    int CountAvailableModule() const;
    MODULEINFO *GetAvailabletModule(int index) const;
    void RemoveAvailableModule(int index);
    QueryResultInfo GetQueryResultInfo() const;
    void InitSelModuleInfo();
    void AddSelModule(MODULEINFO *module);
    void AddSelModule(const QString &text);
    int CountSelModules() const;
    MODULEINFO *GetSelModule(int index) const;
    int GetModuleSelIndex(const MODULEINFO *module) const;
    MODULEINFO *GetNextSelModule(const MODULEINFO *module) const;
    void SetCurDownloadModuleInfo(MODULEINFO *module);
    MODULEINFO *GetCurDownloadModule() const;
    void Download(const MODULEINFO *module);
    // Runs the download list for the manager; true once it has closed.
    bool ModuleCallback(std::string type, CReaderModuleManager *manager, bool autoStart);
    static QString GetDownloadTempFileName(const QString &url);
    QString GetLocalLangName() const;
    bool CanExitThred() const;
    static QString HMac(const QByteArray &key, const QByteArray &message);

signals:
    void sQueryModuleInfoFinish();
    void sErrorFinish();
    void sErrorNetwork();
    void sSendDownloadProgress(QString title, double percent);
    void sSendInstallProgress(QString title, int stage);
    void sSendInstallPkg(QString path);

public slots:
    void slotQueryModuleInfoFinish(QString filePath);
    void errorfinish(QString filePath);
    void error_network();
    void getDownProgress(QString name, double percent);
    void setInstallProgress(QString name, int stage);
    void startInstall(QString path);
    void Slot_SetCurrentDownloadModule(QString name);

private:
    // The run's command line; an empty one when there is no run object.
    static const CSetup_CommandLine &commandLine();
    static QString readerVersion();

    bool isLateQueryEnd();
    void failQueryLater();
    QString queryBaseUrl(QString &query);

    ModuleReplyContext replyContext(const QVector<_UpdaterInfo *> &installed);
    static bool isRejectedAutoUpdate(const CRegisterReader &store, const std::string &name,
                                     const std::string &version);
    void storeReply(ModuleReply &reply);
    QString storedSchedule() const;
    bool applySchedule(const ScheduleDecision &decision);

    MODULEINFO *adoptRecord(std::unique_ptr<MODULEINFO> record);
    void releaseRecords(const QSet<const MODULEINFO *> &records);
    void removeAvailableAt(int index);

    QueryResultInfo m_queryResult;
    QPointer<DlgDownload> m_pDownloadEngine;
    QString m_strQueryName;
    QString m_strReplyFile;
    QString m_strReaderPath;
    QHttpDownLoadS *m_pQueryDownloader = nullptr;
    int m_nLanguage = 0;
    int m_nCountry = 0;
    bool m_bStopDownload = false;
    bool m_bQueryEnded = false;
    // Owns every record; the lists below and the current module only point into it.
    std::vector<std::unique_ptr<MODULEINFO>> m_records;
    // Records handed to the download engine, which may read them until it is destroyed.
    QSet<const MODULEINFO *> m_engineRecords;
    QVector<MODULEINFO *> m_vecAllModules;
    QVector<MODULEINFO *> m_vecAvailable;
    QVector<MODULEINFO *> m_vecSelected;
    MODULEINFO *m_pCurDownloadModule = nullptr;
};
