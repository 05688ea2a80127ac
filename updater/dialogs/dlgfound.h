#pragma once

#include <QDialog>
#include <QMap>
#include <QModelIndex>
#include <QString>

#include <string>

class CReaderModuleManager;
class QCloseEvent;
class QKeyEvent;
class QStandardItem;
class QStandardItemModel;
class Ui_dlgfound;
struct MODULEINFO;

// The download list: one row per selected module with its title, size and a
// progress cell. It starts the manager's download engine once and then follows
// the engine's progress signals, which name each module by its title. Every way
// out rejects the dialog; leaving does not stop the engine.
class dlgfound : public QDialog
{
    Q_OBJECT

public:
    // Only autoStart (the third flag) has an effect. Without a manager the
    // dialog makes one of its own, queried under the type.
    dlgfound(const std::string &type, bool flag1, bool flag2, bool autoStart, bool flag4,
             CReaderModuleManager *manager, QWidget *parent = nullptr);
    ~dlgfound() override;

    void InitDialog();
    // Lists the selection; an empty result lists nothing, the mode "1" only
    // lists, any other mode also stops running work and resets the button.
    void OnDownloadQueryResult(const QString &result, const QString &mode);
    // The action of the download button for the current state.
    void OnDownload();
    // Starts the engine with the module after the given one (the first for null),
    // or ends the list when there is none.
    void DownloadModule(MODULEINFO *after);
    void OnExit();
    bool CanFindAppointItem(MODULEINFO *module) const;
    bool AddModuleToDownloadList(const std::string &name);
    void QueryUpdateThreadProc();

public slots:
    void OnCancel();
    void downloadInstall();
    void OnTreeViewClicked(QModelIndex index);
    void showDownloadProgress(QString title, double percent);
    void showInstallProgress(QString title, int stage);
    void startInstallPkg(QString path);
    void OnAppearanceSetting(bool dark);

protected slots:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum State { Listed = 1, Downloading = 2, Paused = 3, Finished = 4 };

    bool confirmQuit();
    QStandardItem *currentProgressItem() const;
    void setTitleImage(bool dark);

    bool m_bAutoStart = false;
    int m_nState = 0;
    std::string m_strType;
    CReaderModuleManager *m_pModuleManager = nullptr;
    QStandardItemModel *m_pModel = nullptr;
    Ui_dlgfound *m_pUi = nullptr;
    QMap<QString, MODULEINFO *> m_mapModules;
    QMap<QString, QStandardItem *> m_mapNameItems;
    QMap<QString, QStandardItem *> m_mapProgressItems;
};

// The download list while its modal loop runs; null otherwise.
extern dlgfound *g_curr_dlgfound_ptr;
