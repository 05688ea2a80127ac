/*
 * Shows the download list and drives a module manager through it. InitDialog either lists the
 * manager's selection at once (the update-list and auto-updater types) or, when nothing is
 * selected, starts a query on the next event-loop turn. Rows are keyed by module title in three
 * maps, which the manager's progress signals use to find their cell. The download button moves
 * through Listed, Downloading, Paused and Finished. The close box asks for confirmation only while
 * that button is enabled; Escape always asks.
 */
#include "dlgfound.h"
#include "ui_dlgfound.h"

#include "appearanceobserver.h"
#include "dialogresources.h"
#include "dlgdownload.h"
#include "moduleinfo.h"
#include "readermodulemanager.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTimer>

dlgfound *g_curr_dlgfound_ptr = nullptr;

namespace {

const QSize kTitleImageSize(319, 48);
const int kTitleColumnWidth = 220;
const int kSizeColumnWidth = 130;

// The size text is a byte count, possibly followed by "B"; packages of 2 GiB
// and more exist, so it is read as 64-bit.
QString megabytesText(const std::string &size)
{
    bool ok = false;
    // Every "B" is removed, not only a trailing one: "1048576B" gives 1048576 and so "1.00MB";
    // text that still fails to parse shows "0.00MB".
    const qint64 bytes = QString::fromStdString(size).remove(QLatin1Char('B')).toLongLong(&ok);
    return dlgfound::tr("%1MB").arg((ok ? bytes : 0) / 1024.0 / 1024.0, 0, 'f', 2);
}

} // namespace

dlgfound::dlgfound(const std::string &type, bool, bool, bool autoStart, bool, CReaderModuleManager *manager,
                   QWidget *parent)
    : QDialog(parent)
    , m_pUi(new Ui_dlgfound)
{
    initDialogResources();
    m_pUi->setupUi(this);
    setWindowTitle(tr(""));
    // Replaces the window flags with the defaults, dropping any the form set.
    setWindowFlags(Qt::WindowFlags());

    // A manager of our own dies with the dialog; the opener's outlives it.
    m_pModuleManager = manager ? manager : new CReaderModuleManager(QString::fromStdString(type), this);

    m_pUi->txt_desc->setReadOnly(true);
    m_pUi->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pUi->treeView->setAccessibleDescription(QObject::tr("table"));
    setTitleImage(false);

    m_bAutoStart = autoStart;
    m_strType = type;
    const std::string version = theApp && theApp->m_pCmdLine ? theApp->m_pCmdLine->GetReaderVersion() : std::string();
    m_pUi->lbl_version->setText(QStringLiteral("Version: ") + QString::fromStdString(version));

    connect(m_pUi->btn_close, SIGNAL(clicked()), this, SLOT(OnCancel()));
    connect(m_pUi->btn_download, SIGNAL(clicked()), this, SLOT(downloadInstall()));
    connect(m_pUi->treeView, SIGNAL(clicked(QModelIndex)), this, SLOT(OnTreeViewClicked(QModelIndex)));
    connect(m_pModuleManager, SIGNAL(sSendDownloadProgress(QString,double)), this,
            SLOT(showDownloadProgress(QString,double)));
    connect(m_pModuleManager, SIGNAL(sSendInstallProgress(QString,int)), this, SLOT(showInstallProgress(QString,int)));
    connect(m_pModuleManager, SIGNAL(sSendInstallPkg(QString)), this, SLOT(startInstallPkg(QString)));

    auto *observer = new CAppearanceObserver(this);
    // The dialog is styled for the current mode before it starts listening for changes.
    OnAppearanceSetting(observer->isDarkMode());
    connect(observer, SIGNAL(signal_appearanceChanged(bool)), this, SLOT(OnAppearanceSetting(bool)));

    InitDialog();
}

dlgfound::~dlgfound()
{
    delete m_pUi;
}

void dlgfound::InitDialog()
{
    m_pModel = new QStandardItemModel(m_pUi->treeView);
    m_pUi->treeView->setModel(m_pModel);
    m_pModel->setHorizontalHeaderLabels({tr("Module Name"), tr("Size"), tr("Progress")});
    m_pUi->treeView->setColumnWidth(0, kTitleColumnWidth);
    m_pUi->treeView->setColumnWidth(1, kSizeColumnWidth);

    // Both listed types pass the non-empty result "1" with mode "0" or "2". Either mode stops
    // running work and resets the button to Download, so the state becomes Listed.
    if (m_strType == "Update List") {
        OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("0"));
    } else if (m_strType == "Auto Updater") {
        OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("2"));
    } else if (m_pModuleManager->CountSelModules() == 0) {
        m_pUi->btn_download->setEnabled(false);
        // The manager lives on this thread; the query is started from its event loop.
        QTimer::singleShot(0, this, [this] { QueryUpdateThreadProc(); });
    }
    // State 0, left by the deferred query or by an existing selection, matches no case of
    // OnDownload, so nothing starts here.
    OnDownload();
}

void dlgfound::QueryUpdateThreadProc()
{
    m_pModuleManager->QueryModuleInfo(nullptr, false);
}

void dlgfound::OnDownloadQueryResult(const QString &result, const QString &mode)
{
    // Mode "1" only adds rows; running work, the selection and the state are left as they are.
    const bool listOnly = mode == QLatin1String("1");
    if (!listOnly)
        m_pModuleManager->stopDownload();
    // An empty result adds no rows; OnExit pauses the manager and then stops or resumes it.
    if (result.isEmpty()) {
        OnExit();
        return;
    }
    if (!listOnly) {
        m_pModuleManager->InitSelModuleInfo();
        m_nState = Listed;
        m_pUi->btn_download->setText(tr("Download"));
    }
    // During a forced upgrade, only modules flagged forcedUpgrade get a row.
    const bool forcedUpgrade = theApp && theApp->m_bForcedUpgrade;
    for (int index = 0; index < m_pModuleManager->CountSelModules(); ++index) {
        MODULEINFO *module = m_pModuleManager->GetSelModule(index);
        if (!module)
            break;
        if (forcedUpgrade && !module->forcedUpgrade)
            continue;
        // A title already in the model is skipped, so repeated results do not duplicate rows.
        if (CanFindAppointItem(module))
            continue;
        if (!listOnly)
            m_pUi->btn_download->setEnabled(true);
        m_pUi->txt_desc->setText(QString::fromStdString(module->description));

        const QString title = QString::fromStdString(module->title);
        auto *nameItem = new QStandardItem(title);
        auto *progressItem = new QStandardItem(tr("Waiting"));
        m_pModel->insertRow(m_pModel->rowCount(),
                            {nameItem, new QStandardItem(megabytesText(module->size)), progressItem});
        // All three maps key on the title that the progress signals carry; the check above keeps
        // one row per title.
        m_mapModules.insert(title, module);
        m_mapNameItems.insert(title, nameItem);
        m_mapProgressItems.insert(title, progressItem);
        m_pUi->treeView->setColumnWidth(0, kTitleColumnWidth);
        m_pUi->treeView->setColumnWidth(1, kSizeColumnWidth);

        // A module added after the list finished starts the list again.
        if (!mode.isEmpty() && m_nState == Finished) {
            m_pUi->btn_download->setEnabled(true);
            m_nState = Listed;
            m_pUi->btn_download->setText(tr("Download"));
            OnDownload();
        }
    }
    if (!listOnly && m_bAutoStart)
        OnDownload();
}

// The row of the module the engine works on is found by its title, the key the
// engine's signals use; a module without a row of its own has no cell.
QStandardItem *dlgfound::currentProgressItem() const
{
    const MODULEINFO *module = m_pModuleManager->GetCurDownloadModule();
    return module ? m_mapProgressItems.value(QString::fromStdString(module->title)) : nullptr;
}

void dlgfound::OnDownload()
{
    // The cell is read before the state changes; empty text, from no current row or from a
    // finished install, makes pause and resume skip the manager.
    QStandardItem *cell = currentProgressItem();
    const QString cellText = cell ? cell->text() : QString();
    switch (m_nState) {
    case Listed:
        m_nState = Downloading;
        m_pUi->btn_download->setText(tr("Pause"));
        m_pModuleManager->startDownload();
        DownloadModule(nullptr);
        break;
    case Downloading:
        m_nState = Paused;
        m_pUi->btn_download->setText(tr("Continue"));
        // A module that is installing is not paused: the button reads Continue and the state is
        // Paused, but the manager is not told.
        if (cellText.contains(tr("Install")) || cellText.isEmpty())
            break;
        cell->setText(tr("Suspended"));
        m_pModuleManager->OnDownloadPause();
        break;
    case Paused:
        m_nState = Downloading;
        // On resume during an install, or with no current cell, the state returns to Downloading
        // but the button keeps its Continue text.
        if (cellText.contains(QLatin1String("Install")) || cellText.isEmpty())
            break;
        m_pUi->btn_download->setText(tr("Pause"));
        cell->setText(tr("Downloading"));
        m_pModuleManager->OnDownloadResume();
        break;
    case Finished:
        reject();
        break;
    }
}

void dlgfound::DownloadModule(MODULEINFO *after)
{
    // An empty model yields no next module, so an empty list goes straight to Finished, where only
    // OK can leave.
    MODULEINFO *next = m_pModel->rowCount() > 0 ? m_pModuleManager->GetNextSelModule(after) : nullptr;
    if (!next) {
        m_pUi->btn_download->setText(tr("OK"));
        m_pUi->btn_download->setEnabled(true);
        m_pUi->btn_close->setEnabled(false);
        m_nState = Finished;
        return;
    }
    // A next module without a row, such as one skipped during a forced upgrade, is still
    // downloaded, with no cell to update.
    if (QStandardItem *cell = m_mapProgressItems.value(QString::fromStdString(next->title)))
        cell->setText(tr("Downloading"));
    m_pModuleManager->SetCurDownloadModuleInfo(next);
    m_pModuleManager->Download(next);
}

void dlgfound::OnExit()
{
    // Pauses first so the manager can be asked whether to stop; otherwise it resumes, unless the
    // user had paused.
    m_pModuleManager->OnDownloadPause();
    if (m_pModuleManager->QueryStopDownload())
        m_pModuleManager->stopDownload();
    else if (m_nState != Paused)
        m_pModuleManager->OnDownloadResume();
}

// Scans column 0 for an exact, case-sensitive title; a null module is never found.
bool dlgfound::CanFindAppointItem(MODULEINFO *module) const
{
    if (!module)
        return false;
    const QString title = QString::fromStdString(module->title);
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        if (m_pModel->item(row, 0)->text() == title)
            return true;
    }
    return false;
}

// Takes the first selected module with the name. It returns false when there is none, when it is
// already chosen, or when both it and the listed module of the same title are updaters.
bool dlgfound::AddModuleToDownloadList(const std::string &name)
{
    MODULEINFO *found = nullptr;
    for (int index = 0; !found && index < m_pModuleManager->CountSelModules(); ++index) {
        MODULEINFO *module = m_pModuleManager->GetSelModule(index);
        if (module && module->name == name)
            found = module;
    }
    if (!found || found->chosen)
        return false;
    const MODULEINFO *listed = m_mapModules.value(QString::fromStdString(found->title));
    if (listed && listed->module_type == "updater" && found->module_type == "updater")
        return false;
    // Marked chosen before it is added, so a second call with the same name returns false.
    found->chosen = true;
    m_pModuleManager->AddSelModule(found);
    return true;
}

void dlgfound::OnCancel()
{
    // A disabled download button, as while querying or installing, closes without asking.
    if (!m_pUi->btn_download->isEnabled() || confirmQuit())
        reject();
}

void dlgfound::downloadInstall()
{
    OnDownload();
}

void dlgfound::OnTreeViewClicked(QModelIndex index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // Only a click on a name cell counts; other columns' text, such as a size, is not a key of the
    // name map.
    if (!m_mapNameItems.value(text))
        return;
    if (const MODULEINFO *module = m_mapModules.value(text))
        m_pUi->txt_desc->setText(QString::fromStdString(module->description));
}

void dlgfound::showDownloadProgress(QString title, double percent)
{
    // Progress for a module with no row is dropped; the percentage is truncated, so 99.7 shows
    // 99%.
    QStandardItem *cell = m_mapProgressItems.value(title);
    if (!cell)
        return;
    cell->setText(tr("Download ") + QString::number(static_cast<int>(percent)) + QLatin1Char('%'));
    m_pUi->btn_download->setEnabled(true);
}

void dlgfound::showInstallProgress(QString title, int stage)
{
    if (QStandardItem *cell = m_mapProgressItems.value(title)) {
        cell->setText(tr("Install ") + QString::number(stage) + QLatin1Char('%'));
        // Stage -1 marks failure and 100 success: the cell swaps its text for a warning or success
        // icon, and its empty text then means done.
        if (stage == -1 || stage == 100) {
            cell->setIcon(QIcon(stage == 100 ? QStringLiteral(":/res/popup_success.png")
                                             : QStringLiteral(":/res/popup_warning.png")));
            cell->setText(QString());
            m_nState = Downloading;
        }
        m_pUi->btn_download->setEnabled(false);
    }
    // Runs on every call, even for an unknown title; only when every progress cell is empty is the
    // download button disabled and the close button renamed Close.
    for (const QStandardItem *item : qAsConst(m_mapProgressItems)) {
        if (!item->text().isEmpty())
            return;
    }
    m_pUi->btn_download->setText(tr("Pause"));
    m_pUi->btn_download->setEnabled(false);
    m_pUi->btn_close->setText(tr("Close"));
}

void dlgfound::startInstallPkg(QString path)
{
    DlgDownload *engine = m_pModuleManager->downloadEngine();
    if (!engine)
        return;
    engine->hide();
    // The engine's own window is hidden, so only this list shows while it installs the package at
    // path.
    engine->installHasDownloadUpdates(path);
}

void dlgfound::OnAppearanceSetting(bool dark)
{
    // Enabled widgets only: a disabled one keeps the palette's disabled text colour.
    setStyleSheet(dark ? QStringLiteral("QWidget:enabled{color:rgb(222,222,222);}")
                       : QStringLiteral("QWidget:enabled{color:rgb(26,26,26);}"));
    setTitleImage(dark);
}

void dlgfound::setTitleImage(bool dark)
{
    m_pUi->lbl_Img->setPixmap(titleImage(dark, kTitleImageSize));
}

bool dlgfound::confirmQuit()
{
    // The translated product name fills both %1 and %2; Yes is the default button, so Enter
    // confirms quitting.
    const QString product = QObject::tr("Zelvar PDF Reader");
    const auto answer = QMessageBox::information(
        this, product + QStringLiteral(" Updater"),
        tr("%1 is downloading the latest %2 version now, are you sure you want to quit?").arg(product, product),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return answer == QMessageBox::Yes;
}

void dlgfound::closeEvent(QCloseEvent *event)
{
    // No ignores the event and keeps the dialog open.
    if (m_pUi->btn_download->isEnabled() && !confirmQuit()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void dlgfound::keyPressEvent(QKeyEvent *event)
{
    // Escape always asks, whatever the button's state, in place of QDialog's own Escape handling,
    // which rejects without asking.
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (confirmQuit())
        reject();
    else
        event->ignore();
}
