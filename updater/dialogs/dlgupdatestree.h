#pragma once

#include "moduleinfo.h"

#include <QDialog>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QVector>

#include <string>

class CReaderModuleManager;
class QStandardItem;
class QStandardItemModel;
class Ui_DlgUpdatesTree;
class UpdaterApp;

// Which of the two groups of the list an operation addresses.
enum E_UPDATE_TYPE {
    E_UPDATE_ADDONS = 0,
    E_UPDATE_READER = 1,
};

// The list of available updates: the reader's own update and the add-ons (with the OCR
// packs in a subgroup) as a checkable tree. Only one of the two groups can carry ticked
// modules at a time; the ticked ones go to the module manager's selection and on to the
// download list. Every decision but the appearance switch ends the modal loop with reject().
class DlgUpdatesTree : public QDialog
{
    Q_OBJECT

public:
    DlgUpdatesTree(CReaderModuleManager *manager, UpdaterApp *app, QWidget *parent = nullptr);
    ~DlgUpdatesTree() override;

    // Fills the remind choice and the tree from the manager's available list.
    void InitDialog();

    // Applies the state to the item (when checkable) and to all its descendants.
    void SetChildState(QStandardItem *item, Qt::CheckState state);
    // Recomputes the check state of the item's ancestors from their children.
    void SetParentState(QStandardItem *item);

    // Sets the state on one whole group (E_UPDATE_READER or the add-ons).
    void SetMutexCheckState(E_UPDATE_TYPE type, Qt::CheckState state);
    // Thins out the offered reader updates in the manager's available list.
    void FilterUpgrade();
    bool CheckMajorVersionUpgrade(const std::string &version);
    // Drops the add-ons that the reader does not have installed (or that install silently).
    void CheckZhAutoAvailableModule();
    bool IsModuleNeedUpdate(QVector<_UpdaterInfo *> &installed, const std::string &name);
    void AddModule(MODULEINFO *module);

    // "Never remind me": asks, then records every available version as rejected.
    void OnNotInstall();

    // Set when the user ended the list by a decision; the checking dialog then ends too.
    bool m_bClosed = false;

public slots:
    void OnComboxResolve(QString qsStr);
    void OnOK();
    void OnSkip();
    void OnCancel();
    void OnTreeViewClicked(QModelIndex index);
    void OnAppearanceSetting(bool isDarkMode);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void addModuleRow(MODULEINFO *module, QStandardItem *group);
    void placeAddon(MODULEINFO *module);
    void placeReaderUpdate(MODULEINFO *module);
    void updateDownloadButton();
    bool hasTickedModule() const;
    bool confirm(const QString &question);
    void rejectMajorUpgrade();
    void deleteModuleManager();
    void setLogo(bool dark);
    void removeAvailableModule(int index);

    QPointer<CReaderModuleManager> m_pModuleManager;
    UpdaterApp *m_pApp = nullptr;
    QStandardItemModel *m_pModel = nullptr;
    QStandardItem *m_pReaderUpdatesItem = nullptr;
    QStandardItem *m_pOcrItem = nullptr;
    QStandardItem *m_pAddonsItem = nullptr;
    bool m_bAskOnCancel = true;
    bool m_bOcrGroupAdded = false;
    Ui_DlgUpdatesTree *m_pUi = nullptr;
    QMap<QString, MODULEINFO *> m_mapModules;
    QMap<QString, QStandardItem *> m_mapItems;
    bool m_bHasAddons = false;
    bool m_bHasReaderUpdate = false;
    QVector<MODULEINFO *> m_vecRejectModules;
};
