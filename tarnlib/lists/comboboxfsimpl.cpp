/*
 * Builds and drives the folder combo box. SetComboBoxReady clears the widget and adds the six
 * standard folders, then the browse entry. Every add wraps the item's fields in a record that the
 * widget adopts, then widens the open list. The currentIndexChanged handler remembers the last
 * index that is not the browse entry and forwards SelectionChanged. The activated handler opens a
 * folder dialog when the browse entry is chosen, then selects or adds the folder, or goes back to
 * the remembered index on cancel, before emitting ItemActivated.
 */
#include "comboboxfsimpl.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStandardPaths>

namespace TarnLib {

namespace {

const QStandardPaths::StandardLocation standardFolders[] = {
    QStandardPaths::DocumentsLocation, QStandardPaths::DesktopLocation, QStandardPaths::DownloadLocation,
    QStandardPaths::PicturesLocation,  QStandardPaths::MusicLocation,   QStandardPaths::MoviesLocation,
};

void registerRecordType()
{
    // The function-local static registers the pointer type with Qt's meta-type system once,
    // however many controls are built.
    static const int id = qRegisterMetaType<ZxLPMRUComboBoxItem_Qt>("ZxLPMRUComboBoxItem_Qt");
    Q_UNUSED(id);
}

QString dialogTitle()
{
    return QCoreApplication::translate("QObject", "Select the folder you want to search.");
}

} // namespace

ComboBoxFS::impl::impl(ComboBoxFS *owner)
    : ControlImplQt<ComboBoxFSQt>(owner)
    , m_owner(owner)
{
    registerRecordType();
    // activated fires on every user choice, even one that reselects the current item, so picking
    // the browse entry again reopens the dialog.
    ConnectWidget(QOverload<int>::of(&QComboBox::activated), [this] { onActivated(); });
    ConnectWidget(QOverload<int>::of(&QComboBox::currentIndexChanged),
                  [this](int index) { onCurrentIndexChanged(index); });
}

void ComboBoxFS::impl::detachOwner()
{
    DisconnectAll();
    m_owner = nullptr;
    if (ComboBoxFSQt *w = widget())
        w->DetachControl();
}

void ComboBoxFS::impl::InitComboFS()
{
    SetComboBoxReady();
}

void ComboBoxFS::impl::SetComboBoxReady()
{
    ComboBoxFSQt *w = widget();
    if (!w)
        return;
    w->clear();
    for (const QStandardPaths::StandardLocation location : standardFolders) {
        const QString name = QStandardPaths::displayName(location);
        // canonicalFilePath is empty for a folder that does not exist, so such a standard folder
        // keeps an empty path, gets no icon and is spared by the widget's pruning.
        const QString path = QFileInfo(QStandardPaths::writableLocation(location)).canonicalFilePath();
        AddSearchFolderItem(name, StandardFolderItem, 0, path, name);
    }
    const QString browse = ComboBoxFSQt::BrowseText();
    AddSearchFolderItem(browse, BrowseItem, 0, browse, browse);
    w->setCurrentIndex(0);
}

bool ComboBoxFS::impl::GetIconFromPath(const QString &path, QIcon &icon)
{
    const QFileInfo info(path);
    // An empty or missing path gives false and leaves icon as it was.
    if (path.isEmpty() || !info.exists())
        return false;
    icon = QFileIconProvider().icon(info);
    return true;
}

std::unique_ptr<ZxTagMRUComboBoxItem_Qt> ComboBoxFS::impl::GetLPMRU_Qt(const FSData &data)
{
    auto record = std::make_unique<ZxTagMRUComboBoxItem_Qt>();
    record->itemType = data.itemType;
    record->value = data.value;
    record->path = QString::fromStdWString(data.path);
    record->name = QString::fromStdWString(data.name);
    return record;
}

int ComboBoxFS::impl::insertRecord(int index, const QString &text, std::unique_ptr<ZxTagMRUComboBoxItem_Qt> record,
                                   const QIcon &icon)
{
    ComboBoxFSQt *w = widget();
    // Out-of-range indexes append: with 7 items, -1 and 9 both insert at 7.
    const int position = index < 0 || index > w->count() ? w->count() : index;
    w->insertItem(position, icon, text, w->AdoptRecord(std::move(record)));
    AutoUpdateComboboxViewWidth();
    return position;
}

int ComboBoxFS::impl::AddSearchFolderItem(const QString &text, int type, int value, const QString &path,
                                          const QString &name)
{
    if (!widget())
        return -1;
    QIcon icon;
    GetIconFromPath(path, icon);
    auto record = std::make_unique<ZxTagMRUComboBoxItem_Qt>();
    record->itemType = type;
    record->value = value;
    record->path = path;
    record->name = name;
    const bool isBrowse = text == ComboBoxFSQt::BrowseText();
    return insertRecord(widget()->count(), text, std::move(record), isBrowse ? QIcon() : icon);
}

int ComboBoxFS::impl::AddSearchFolderItem(const QString &text, const FSData &data)
{
    return InsertSearchFolderItem(widget() ? widget()->count() : -1, text, data);
}

int ComboBoxFS::impl::InsertSearchFolderItem(int index, const QString &text, const FSData &data)
{
    std::unique_ptr<ZxTagMRUComboBoxItem_Qt> record = GetLPMRU_Qt(data);
    QIcon icon;
    // Unlike the five-argument overload, this refuses an item whose path does not exist.
    if (!widget() || !GetIconFromPath(record->path, icon))
        return -1;
    return insertRecord(index, text, std::move(record), icon);
}

void ComboBoxFS::impl::AutoUpdateComboboxViewWidth()
{
    if (widget())
        ComboBoxFSQt::UpdateViewWidth(widget());
}

void ComboBoxFS::impl::onCurrentIndexChanged(int index)
{
    const bool isBrowse = widget()
        && widget()->itemText(index).compare(ComboBoxFSQt::BrowseText(), Qt::CaseInsensitive) == 0;
    // The browse entry is never remembered, so a cancelled dialog returns to the last real folder.
    // The -1 that clearing emits is not stored either.
    if (index >= 0 && !isBrowse)
        m_lastFolderIndex = index;
    if (m_owner)
        m_owner->SelectionChanged(index);
}

void ComboBoxFS::impl::onActivated()
{
    // The folder dialog runs an event loop in which the control may go.
    const std::shared_ptr<impl> keepAlive = shared_from_this();
    if (!widget() || widget()->currentIndex() == -1)
        return;
    const QString browse = ComboBoxFSQt::BrowseText();
    if (widget()->itemText(widget()->currentIndex()).compare(browse, Qt::CaseInsensitive) == 0)
        browseForFolder();
    // The dialog's event loop may have destroyed the widget or detached the owner, so both are
    // checked again before use.
    if (!widget() || !m_owner)
        return;
    widget()->setFocus(Qt::OtherFocusReason);
    m_owner->ItemActivated(widget()->currentIndex());
}

void ComboBoxFS::impl::browseForFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        nullptr, dialogTitle(), QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
        QFileDialog::ShowDirsOnly);
    ComboBoxFSQt *w = widget();
    if (!w)
        return;
    if (chosen.isEmpty()) {
        // On cancel, selection goes back to the last folder item, or to -1 (no selection) if none
        // was ever current.
        w->setCurrentIndex(m_lastFolderIndex);
        return;
    }
    // Item texts are compared with the dialog's answer, not with display names. Choosing a
    // standard folder therefore adds it again as a chosen item whose text is its canonical path.
    int match = -1;
    // Scanning downwards and overwriting keeps the smallest matching index: if items 2 and 5 both
    // match, item 2 is selected.
    for (int i = w->count() - 1; i >= 0; --i) {
        if (w->itemText(i).compare(chosen, Qt::CaseInsensitive) == 0)
            match = i;
    }
    if (match >= 0) {
        w->setCurrentIndex(match);
        return;
    }
    const QString canonical = QFileInfo(chosen).canonicalFilePath();
    AddSearchFolderItem(canonical, ChosenFolderItem, 1, canonical, canonical);
    // Selecting the new item fires currentIndexChanged, which moves m_lastFolderIndex to it.
    w->setCurrentIndex(w->findText(canonical, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace TarnLib
