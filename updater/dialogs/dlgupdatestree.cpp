/*
 * Builds and runs the checkable tree of available updates: the constructor fills the tree from the
 * module manager's available list through InitDialog, and clicks keep parent and child check
 * states consistent and keep only one group ticked at a time. The ticked rows are mapped back to
 * module records by title through two maps. Each decision (download, skip, close, remind later,
 * never remind) writes its choice to the registry or to the manager's selection and ends the modal
 * loop with reject(). FilterUpgrade, CheckZhAutoAvailableModule and removeAvailableModule prune
 * the manager's list itself and keep the title-to-record map in step with it.
 */
#include "dlgupdatestree.h"

#include "appearanceobserver.h"
#include "dialogresources.h"
#include "readermodulemanager.h"
#include "register.h"
#include "setupcommandline.h"
#include "ui_dlgupdatestree.h"
#include "updaterapp.h"
#include "upgradepage.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStandardItemModel>

#include <iterator>

namespace {

const char kCurrentUserPrefix[] = "HKEY_CURRENT_USER\\";
const char kReaderType[] = "updater";
const char kAutoUpdaterType[] = "Auto Updater";
const QSize kLogoSize(319, 48);
const int kTitleColumnWidth = 290;
const quint32 kMajorUpdateChecked = 3;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

bool isReaderUpdate(const MODULEINFO *module)
{
    return module->module_type == kReaderType;
}

bool isAddon(const MODULEINFO *module)
{
    return module->module_type == "service" || module->module_type == "basic";
}

// The integer before the first "." of a version.
int majorNumber(const std::string &version)
{
    // Takes everything before the first dot, so "12.1.0" gives 12; text that is not a number gives
    // 0.
    return qs(version).section(QLatin1Char('.'), 0, 0).toInt();
}

// The package size in MB, from a byte count that may carry "B"s; read as 64-bit,
// since packages reach 2 GiB and more.
QString sizeText(const std::string &size)
{
    // Every "B" is stripped, not only a trailing one; "1572864B" gives 1572864 bytes, shown as
    // "1.50MB", and unreadable text becomes 0, shown as "0.00MB".
    const qint64 bytes = qs(size).remove(QLatin1Char('B')).toLongLong(nullptr, 10);
    return DlgUpdatesTree::tr("%1MB").arg(double(bytes) / 1024 / 1024, 0, 'f', 2);
}

// Releases the group items that never made it into the model.
void deleteIfDetached(QStandardItem *item)
{
    // A group still in the model belongs to the model and is freed with it; deleting it here as
    // well would free it twice.
    if (item && !item->model())
        delete item;
}

} // namespace

DlgUpdatesTree::DlgUpdatesTree(CReaderModuleManager *manager, UpdaterApp *app, QWidget *parent)
    : QDialog(parent)
    , m_pModuleManager(manager)
    , m_pApp(app)
    , m_pUi(new Ui_DlgUpdatesTree)
{
    initDialogResources();
    m_pUi->setupUi(this);
    // Gives the dialog its own top-level window frame instead of the dialog decoration.
    setWindowFlags(Qt::Window);

    m_pUi->textEdit->setReadOnly(true);
    m_pUi->treeView_4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWindowTitle(tr(""));
    m_pUi->btn_skip->hide();
    // Shows the light logo until the appearance observer below reports the actual mode.
    setLogo(false);

    // Without an app or command line the label shows "Version: " with nothing after it.
    const std::string version = (m_pApp && m_pApp->m_pCmdLine) ? m_pApp->m_pCmdLine->GetReaderVersion() : std::string();
    m_pUi->label_version->setText(tr("Version: ") + qs(version));
    m_pUi->label_available_updates->setText(tr("Available Updates"));
    m_pUi->button_download->setText(tr("Download and Install"));
    m_pUi->button_cancel->setText(tr("Close"));

    // Needs the manager set first, since the tree is filled from the manager's available list.
    InitDialog();

    connect(m_pUi->button_download, &QPushButton::clicked, this, &DlgUpdatesTree::OnOK);
    connect(m_pUi->btn_skip, &QPushButton::clicked, this, &DlgUpdatesTree::OnSkip);
    connect(m_pUi->button_cancel, &QPushButton::clicked, this, &DlgUpdatesTree::OnCancel);
    connect(m_pUi->treeView_4, &QTreeView::clicked, this, &DlgUpdatesTree::OnTreeViewClicked);
    m_pUi->treeView_4->setAccessibleDescription(QObject::tr("table"));

    // Parented to the dialog, so it lives exactly as long as the dialog and keeps delivering
    // appearance changes.
    auto *observer = new CAppearanceObserver(this);
    setLogo(observer->isDarkMode());
    OnAppearanceSetting(observer->isDarkMode());
    connect(observer, &CAppearanceObserver::signal_appearanceChanged, this, &DlgUpdatesTree::OnAppearanceSetting);
}

DlgUpdatesTree::~DlgUpdatesTree()
{
    deleteIfDetached(m_pReaderUpdatesItem);
    // Pointers nulled in InitDialog belong to rows already removed from the model, so they are
    // skipped here.
    deleteIfDetached(m_pAddonsItem);
    deleteIfDetached(m_pOcrItem);
    delete m_pUi;
}

void DlgUpdatesTree::InitDialog()
{
    QTreeView *tree = m_pUi->treeView_4;
    tree->header()->hide();
    tree->header()->setStretchLastSection(true);

    const std::string type = (m_pApp && m_pApp->m_pCmdLine) ? m_pApp->m_pCmdLine->GetUpdaterType() : std::string();
    // Only the automatic updater gets the remind-me choices; an interactive run hides the combo.
    if (type == kAutoUpdaterType) {
        m_pUi->combo_remind->addItems({tr("Remind Me Later"), tr("After one hour"), tr("After six hours"),
                                       tr("After one day"), tr("Never remind me")});
        m_pUi->button_cancel->setVisible(true);
        connect(m_pUi->combo_remind, &QComboBox::textActivated, this,
                &DlgUpdatesTree::OnComboxResolve);
    } else {
        m_pUi->combo_remind->hide();
    }

    m_pModel = new QStandardItemModel(tree);
    // Created before the count check so that the destructor always has the group items to release,
    // even when no row is added.
    m_pReaderUpdatesItem = new QStandardItem(tr("Zelvar PDF Reader Updates"));
    m_pAddonsItem = new QStandardItem(tr("Add-ons"));
    m_pAddonsItem->setCheckable(true);
    m_pOcrItem = new QStandardItem(tr("OCR"));
    m_pOcrItem->setCheckable(true);
    // Stays disabled until a module row is ticked; see updateDownloadButton.
    m_pUi->button_download->setEnabled(false);
    tree->setModel(m_pModel);
    tree->setColumnWidth(0, kTitleColumnWidth);

    const int available = m_pModuleManager ? m_pModuleManager->CountAvailableModule() : 0;
    // With nothing available the model stays empty and neither group is shown.
    if (available == 0)
        return;

    m_pModel->appendRow(m_pReaderUpdatesItem);
    m_pModel->appendRow(m_pAddonsItem);
    tree->setColumnWidth(0, kTitleColumnWidth);

    for (int i = 0; i < available; ++i) {
        MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i);
        if (!module)
            continue;
        if (isAddon(module))
            placeAddon(module);
        else if (isReaderUpdate(module) && !(module->bMajorUpgrade && available >= 2))
            placeReaderUpdate(module);
    }

    // Sorted once after all rows are placed: sorting per row made long lists quadratic.
    m_pOcrItem->sortChildren(0);
    m_pAddonsItem->sortChildren(0);
    m_pReaderUpdatesItem->setCheckable(true);
    m_pReaderUpdatesItem->sortChildren(0);

    // removeRow deletes the group item, so the pointer is nulled to keep the destructor and the
    // group checks from touching it. If the reader group is removed, the add-ons group moves up to
    // row 0.
    if (!m_bHasReaderUpdate) {
        m_pModel->removeRow(0);
        m_pReaderUpdatesItem = nullptr;
    } else if (!m_bHasAddons) {
        m_pModel->removeRow(1);
        m_pAddonsItem = nullptr;
    }
    tree->expandAll();
}

void DlgUpdatesTree::placeAddon(MODULEINFO *module)
{
    m_bHasAddons = true;
    // Counted as an add-on so the group stays, but a module without a title gets no row.
    if (module->title.empty())
        return;
    // The OCR subgroup is attached only when the first OCR pack appears, so lists without one show
    // no empty OCR node.
    if (module->ocrPack && !m_bOcrGroupAdded) {
        m_pAddonsItem->appendRow(m_pOcrItem);
        m_bOcrGroupAdded = true;
    }
    addModuleRow(module, module->ocrPack ? m_pOcrItem : m_pAddonsItem);
}

void DlgUpdatesTree::placeReaderUpdate(MODULEINFO *module)
{
    m_bHasReaderUpdate = true;
    addModuleRow(module, m_pReaderUpdatesItem);
}

void DlgUpdatesTree::addModuleRow(MODULEINFO *module, QStandardItem *group)
{
    const QString title = qs(module->title);
    auto *item = new QStandardItem(title);
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
    // Keyed by title: a second module with the same title replaces the first in both maps, though
    // both rows stay in the tree.
    m_mapModules.insert(title, module);
    m_mapItems.insert(title, item);
    // Each row overwrites the text, so after filling, the description of the last placed module is
    // the one shown.
    m_pUi->textEdit->setText(qs(module->description));

    if (m_pModel->item(0, 1) == nullptr)
        m_pModel->setItem(0, 1, new QStandardItem);
    auto *size = new QStandardItem(sizeText(module->size));
    group->appendRow({item, size});
}

void DlgUpdatesTree::OnTreeViewClicked(QModelIndex index)
{
    QStandardItem *item = m_pModel ? m_pModel->itemFromIndex(index) : nullptr;
    if (!item)
        return;

    const QString text = index.data(Qt::DisplayRole).toString();
    const int available = m_pModuleManager ? m_pModuleManager->CountAvailableModule() : 0;
    // Looks the module up by the clicked row's title to show its description; a click on the size
    // column or on a group finds no title match and leaves the text unchanged.
    for (int i = 0; !text.isEmpty() && i < available; ++i) {
        const MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i);
        if (module && qs(module->title) == text) {
            m_pUi->textEdit->setText(qs(module->description));
            break;
        }
    }

    // The item's own state was already toggled by the view; this pushes it down to all children
    // and then recomputes every ancestor.
    SetChildState(item, item->checkState());
    SetParentState(item);

    // Ticking anything in one group clears the whole other group, including its group item, so the
    // selection never mixes reader updates and add-ons.
    if (item->checkState() == Qt::Checked && m_bHasReaderUpdate && m_bHasAddons) {
        const bool inReaderGroup = item == m_pReaderUpdatesItem || item->parent() == m_pReaderUpdatesItem;
        SetChildState(inReaderGroup ? m_pAddonsItem : m_pReaderUpdatesItem, Qt::Unchecked);
    }
    updateDownloadButton();
}

void DlgUpdatesTree::SetChildState(QStandardItem *item, Qt::CheckState state)
{
    if (!item)
        return;
    // Non-checkable items such as size cells are skipped, but their children are still visited.
    if (item->isCheckable())
        item->setCheckState(state);
    for (int row = 0; row < item->rowCount(); ++row)
        SetChildState(item->child(row, 0), state);
}

void DlgUpdatesTree::SetParentState(QStandardItem *item)
{
    QStandardItem *parent = item ? item->parent() : nullptr;
    if (!parent)
        return;

    // A single child decides the parent directly, even when that child is partially checked.
    if (parent->rowCount() == 1) {
        if (parent->isCheckable())
            parent->setCheckState(item->checkState());
    } else {
        int checked = 0;
        int touched = 0;
        for (int row = 0; row < parent->rowCount(); ++row) {
            const QStandardItem *child = parent->child(row, 0);
            const Qt::CheckState state = child ? child->checkState() : Qt::Unchecked;
            // Example: three children, one checked and one partially checked, give checked 1 and
            // touched 2, so the parent becomes partially checked.
            checked += state == Qt::Checked;
            touched += state != Qt::Unchecked;
        }
        if (checked == parent->rowCount())
            parent->setCheckState(Qt::Checked);
        else
            parent->setCheckState(touched > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    // Recurses up to the top-level group, whose parent() is null and ends the walk.
    SetParentState(parent);
}

bool DlgUpdatesTree::hasTickedModule() const
{
    // Only module rows are in this map, so group items never count as ticked.
    for (const QStandardItem *item : m_mapItems) {
        if (item->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void DlgUpdatesTree::updateDownloadButton()
{
    m_pUi->button_download->setEnabled(hasTickedModule());
}

void DlgUpdatesTree::SetMutexCheckState(E_UPDATE_TYPE type, Qt::CheckState state)
{
    const bool reader = type == E_UPDATE_READER;
    // Does nothing when the addressed group was never filled.
    if (reader ? !m_bHasReaderUpdate : !m_bHasAddons)
        return;
    for (QStandardItem *item : qAsConst(m_mapItems)) {
        const QStandardItem *parent = item->parent();
        const bool inGroup = reader ? (item == m_pReaderUpdatesItem || parent == m_pReaderUpdatesItem)
                                    : (item == m_pAddonsItem || item == m_pOcrItem || parent == m_pAddonsItem
                                       || parent == m_pOcrItem);
        if (inGroup)
            item->setCheckState(state);
    }
}

bool DlgUpdatesTree::CheckMajorVersionUpgrade(const std::string &version)
{
    return m_pModuleManager && m_pModuleManager->CheckMajorVersionUpgrade(qs(version));
}

void DlgUpdatesTree::FilterUpgrade()
{
    if (!m_pModuleManager)
        return;
    CReaderModuleManager *manager = m_pModuleManager;

    int readerUpdates = 0;
    bool anyMajor = false;
    int highestMajor = 0;
    // Walks backwards so that removing an entry does not shift the entries still to be visited.
    for (int i = manager->CountAvailableModule() - 1; i >= 0; --i) {
        const MODULEINFO *module = manager->GetAvailabletModule(i);
        if (!module || !isReaderUpdate(module))
            continue;
        ++readerUpdates;
        if (module->bMajorUpgrade)
            anyMajor = true;
        else
            highestMajor = qMax(highestMajor, majorNumber(module->version));
    }

    // With no major-flagged update and at least two reader updates, every reader update below the
    // highest major number is dropped; in the example above 11.4 goes and 12.0 stays.
    if (!anyMajor && readerUpdates >= 2 && manager->CountAvailableModule() > 1) {
        for (int i = manager->CountAvailableModule() - 1; i >= 0; --i) {
            const MODULEINFO *module = manager->GetAvailabletModule(i);
            if (module && isReaderUpdate(module) && majorNumber(module->version) < highestMajor)
                removeAvailableModule(i);
        }
    }

    // Counted again because the pass above may have removed entries.
    readerUpdates = 0;
    for (int i = 0; i < manager->CountAvailableModule(); ++i) {
        const MODULEINFO *module = manager->GetAvailabletModule(i);
        readerUpdates += module && isReaderUpdate(module);
    }
    if (readerUpdates == 0 || manager->CountAvailableModule() <= 1)
        return;
    for (int i = manager->CountAvailableModule() - 1; i >= 0; --i) {
        const MODULEINFO *module = manager->GetAvailabletModule(i);
        if (!module || !isReaderUpdate(module) || !CheckMajorVersionUpgrade(module->version))
            continue;
        // A reader update that the manager reports as a major-version upgrade is dropped only
        // while two or more reader updates remain in the count or when it carries the major flag;
        // the count is not lowered as entries go.
        if (readerUpdates >= 2 || module->bMajorUpgrade)
            removeAvailableModule(i);
    }
}

bool DlgUpdatesTree::IsModuleNeedUpdate(QVector<_UpdaterInfo *> &installed, const std::string &name)
{
    for (const _UpdaterInfo *info : qAsConst(installed)) {
        if (!info || info->name != name)
            continue;
        // The first record with the name decides: no recorded paths counts as installed, otherwise
        // the first path must exist on disk. With no record it returns false.
        return info->paths.isEmpty() || QFileInfo::exists(info->paths.first());
    }
    return false;
}

void DlgUpdatesTree::CheckZhAutoAvailableModule()
{
    if (!m_pModuleManager)
        return;
    QVector<_UpdaterInfo *> installed;
    m_pModuleManager->ParseUpdaterInfo(installed);
    for (int i = m_pModuleManager->CountAvailableModule() - 1; i >= 0; --i) {
        const MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i);
        // Reader updates are left alone; only add-ons are checked against the installed records.
        if (!module || isReaderUpdate(module))
            continue;
        // An add-on stays only if it does not install silently and it is either installed or
        // marked as an internal service by the exact text "TRUE".
        const bool stays = !module->SilentInstall
            && (IsModuleNeedUpdate(installed, module->name) || module->isInternalService == "TRUE");
        if (!stays)
            removeAvailableModule(i);
    }
    // The parsed records are released once the list is pruned, so no pointer from the list is kept
    // past this point.
    CReaderModuleManager::ReleaseUpdaterInfoList(installed);
}

// The manager destroys the record; the rows forget it first, so that ticking one later selects
// nothing rather than a record that is gone.
void DlgUpdatesTree::removeAvailableModule(int index)
{
    const MODULEINFO *module = m_pModuleManager->GetAvailabletModule(index);
    for (auto it = m_mapModules.begin(); it != m_mapModules.end();)
        it = it.value() == module ? m_mapModules.erase(it) : std::next(it);
    m_pModuleManager->RemoveAvailableModule(index);
}

void DlgUpdatesTree::AddModule(MODULEINFO *module)
{
    if (m_pModuleManager)
        m_pModuleManager->AddSelModule(module);
}

void DlgUpdatesTree::OnOK()
{
    // When the cancel button no longer reads "Close", the dialog just ends without selecting
    // anything.
    if (m_pUi->button_cancel->text() != tr("Close")) {
        reject();
        m_bClosed = true;
        return;
    }
    // Walks rows by title and takes a module only if its title still maps to a record; rows whose
    // record was removed are passed over.
    for (auto it = m_mapItems.cbegin(); it != m_mapItems.cend(); ++it) {
        MODULEINFO *module = m_mapModules.value(it.key());
        if (module && it.value()->checkState() == Qt::Checked)
            AddModule(module);
    }
    m_bClosed = true;
    reject();
    // Cleared after the selection so that a later close or Escape goes without the confirmation
    // question.
    m_bAskOnCancel = false;
    if (m_pModuleManager)
        m_pModuleManager->ModuleCallback("Update List", m_pModuleManager, true);
}

void DlgUpdatesTree::rejectMajorUpgrade()
{
    const int available = m_pModuleManager ? m_pModuleManager->CountAvailableModule() : 0;
    for (int i = 0; i < available; ++i) {
        const MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i);
        // Only the first major-flagged reader update found is recorded as the rejected version,
        // together with the kMajorUpdateChecked value.
        if (module && isReaderUpdate(module) && module->bMajorUpgrade) {
            CRegister::regSetString(QLatin1String(kUpdaterSettingsKey), QStringLiteral("UpdateRejectVersion"),
                                    qs(module->version));
            CRegister::regSetDword(QLatin1String(kUpdaterSettingsKey), QStringLiteral("MajorUpdateChecked"),
                                   kMajorUpdateChecked);
            return;
        }
    }
}

void DlgUpdatesTree::OnSkip()
{
    rejectMajorUpgrade();
    reject();
    m_bClosed = true;
}

void DlgUpdatesTree::deleteModuleManager()
{
    // Deleting through a QPointer nulls every other QPointer to the manager, such as the checking
    // dialog's, so they do not dangle; a null pointer makes this a no-op.
    delete m_pModuleManager.data();
    m_pModuleManager = nullptr;
}

bool DlgUpdatesTree::confirm(const QString &question)
{
    const QString title = QObject::tr("Zelvar PDF Reader") + tr(" Updater");
    return QMessageBox::information(this, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void DlgUpdatesTree::OnCancel()
{
    // In this case the dialog records the rejected major upgrade, opens the upgrade page and ends
    // without deleting the manager or setting m_bClosed.
    if (m_pUi->button_cancel->text() != tr("Close")) {
        rejectMajorUpgrade();
        if (m_pApp)
            UpgradePage::open(*m_pApp);
        reject();
        return;
    }
    // Answering No keeps the dialog open and the manager alive.
    if (m_bAskOnCancel && !confirm(tr("Are you sure you want to cancel the installation?")))
        return;
    reject();
    deleteModuleManager();
    m_bClosed = true;
}

void DlgUpdatesTree::OnComboxResolve(QString qsStr)
{
    // The first entry acts as a placeholder and changes nothing.
    if (qsStr == tr("Remind Me Later"))
        return;
    if (qsStr == tr("Never remind me")) {
        OnNotInstall();
        return;
    }

    // Example: "After six hours" picked at 10:00 writes 16:00 of the same day as LastDay; any
    // other text writes the current time.
    QDateTime due = QDateTime::currentDateTime();
    if (qsStr == tr("After one day"))
        due = due.addDays(1);
    else if (qsStr == tr("After one hour"))
        due = due.addSecs(3600);
    else if (qsStr == tr("After six hours"))
        due = due.addSecs(21600);
    // Written under the current-user key, in Qt's text date format.
    CRegister::regSetString(QLatin1String(kCurrentUserPrefix) + QLatin1String(kUpdaterSettingsKey), QStringLiteral("LastDay"),
                            due.toString(Qt::TextDate));
    reject();
    m_bClosed = true;
}

void DlgUpdatesTree::OnNotInstall()
{
    const QString question = tr("Are you sure you want to cancel the installation? If you don't install it, the "
                                "system will skip this update until the next new version is detected.");
    if (!confirm(question)) {
        // Resets the combo to the placeholder so the same choice can be picked again.
        m_pUi->combo_remind->setCurrentIndex(0);
        return;
    }
    const int available = m_pModuleManager ? m_pModuleManager->CountAvailableModule() : 0;
    // Every available module is recorded as rejected, ticked or not, and the list grows if this
    // runs again.
    for (int i = 0; i < available; ++i) {
        if (MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i))
            m_vecRejectModules.append(module);
    }
    if (m_pModuleManager)
        m_pModuleManager->WriteRejectAutoUpdateInfo(m_vecRejectModules, true);
    reject();
    m_bClosed = true;
}

void DlgUpdatesTree::closeEvent(QCloseEvent *event)
{
    if (m_bAskOnCancel && !confirm(tr("Are you sure you want to cancel the installation?"))) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    m_bClosed = true;
    reject();
    deleteModuleManager();
    QDialog::closeEvent(event);
}

void DlgUpdatesTree::keyPressEvent(QKeyEvent *event)
{
    // Only Escape is intercepted; other keys keep the default dialog handling.
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (m_bAskOnCancel && !confirm(tr("Are you sure you want to cancel the installation?"))) {
        event->ignore();
        return;
    }
    // Unlike closing the window, Escape neither sets m_bClosed nor deletes the manager.
    reject();
}

// Drawn at 319 x 48 logical pixels: a pixmap loaded from an "@2x" file keeps its device
// pixel ratio of 2 when scaled and would show at half that size.
void DlgUpdatesTree::setLogo(bool dark)
{
    m_pUi->label_logo->setPixmap(titleImage(dark, kLogoSize));
}

void DlgUpdatesTree::OnAppearanceSetting(bool isDarkMode)
{
    // Only the dialog's text colour changes with the mode; the logo follows through setLogo.
    setStyleSheet(isDarkMode ? QStringLiteral("QDialog{color:rgb(222,222,222);}")
                             : QStringLiteral("QDialog{color:rgb(26,26,26);}"));
    setLogo(isDarkMode);
}
