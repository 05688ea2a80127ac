/*
 * Holds the item records for the folder combo box. Each item's Qt::UserRole data is a raw pointer
 * to a record owned by m_records, and the row-removal and model-reset signals keep that vector in
 * step with the items. Reading an item copies its record through the single m_data member. A mouse
 * press first drops the items whose folders no longer exist, then resets the list width.
 */
#include "comboboxfsqt.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>

#include <algorithm>

namespace TarnLib {

ComboBoxFSQt::ComboBoxFSQt(ComboBoxFS *control)
    : m_control(control)
{
    // The about-to-be-removed signal still lets the rows' records be read and freed before Qt
    // drops the items.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { releaseRecords(first, last); });
    // A reset, as from clear(), sends no row-removal signal, so all records go at once.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_records.clear(); });
}

ComboBoxFSQt::~ComboBoxFSQt() = default;

QString ComboBoxFSQt::BrowseText()
{
    return QCoreApplication::translate("QObject", "<Browse...>");
}

QVariant ComboBoxFSQt::AdoptRecord(std::unique_ptr<ZxTagMRUComboBoxItem_Qt> record)
{
    m_records.push_back(std::move(record));
    // The variant holds only a raw pointer. The vector keeps ownership, so the pointer stays valid
    // while the record is in it.
    return QVariant::fromValue<ZxLPMRUComboBoxItem_Qt>(m_records.back().get());
}

ZxLPMRUComboBoxItem_Qt ComboBoxFSQt::recordAt(int index) const
{
    const QVariant data = itemData(index, Qt::UserRole);
    if (data.isNull() || !data.canConvert<ZxLPMRUComboBoxItem_Qt>())
        return nullptr;
    return data.value<ZxLPMRUComboBoxItem_Qt>();
}

// Records go with their items.
void ComboBoxFSQt::releaseRecords(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const ZxLPMRUComboBoxItem_Qt record = recordAt(row);
        if (!record)
            continue;
        m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                       [record](const auto &owned) { return owned.get() == record; }),
                        m_records.end());
    }
}

// Fills the one m_data member and returns it, so the next call overwrites what the reference
// shows.
const ComboBoxFS::FSData &ComboBoxFSQt::ConvertQttoLPMRU(const ZxTagMRUComboBoxItem_Qt &record)
{
    m_data.itemType = static_cast<ComboBoxFS::ItemType>(record.itemType);
    m_data.value = record.value;
    m_data.path = record.path.toStdWString();
    m_data.name = record.name.toStdWString();
    return m_data;
}

bool ComboBoxFSQt::GetSearchFolderItem(ComboBoxFS::FSData &data, int index)
{
    const ZxLPMRUComboBoxItem_Qt record = recordAt(index);
    if (!record)
        return false;
    data = ConvertQttoLPMRU(*record);
    return true;
}

bool ComboBoxFSQt::GetCurSearchFolderItem(ComboBoxFS::FSData &data)
{
    return GetSearchFolderItem(data, currentIndex());
}

void ComboBoxFSQt::UpdateViewWidth(QComboBox *box)
{
    const QFontMetrics metrics(box->view()->font());
    int width = box->sizeHint().width();
    // For example, a text 100 pixels wide with its space needs 120, which wins if the size hint is
    // narrower.
    for (int i = 0; i < box->count(); ++i)
        width = std::max(width, metrics.horizontalAdvance(box->itemText(i) + QLatin1Char(' ')) + 20);
    box->view()->setMinimumWidth(width);
}

// Standard folders without a folder on disk have an empty path and stay.
void ComboBoxFSQt::pruneMissingFolders()
{
    const QString browse = BrowseText();
    int i = 0;
    // i advances only when an item stays, because a removal shifts the next item into i.
    while (i < count()) {
        const ZxLPMRUComboBoxItem_Qt record = recordAt(i);
        const bool gone = record && itemText(i).compare(browse, Qt::CaseInsensitive) != 0 && !record->path.isEmpty()
            && !QFile::exists(record->path);
        if (gone)
            removeItem(i);
        else
            ++i;
    }
    UpdateViewWidth(this);
}

bool ComboBoxFSQt::event(QEvent *e)
{
    // Pruning runs before QComboBox handles the press, so the list it opens already lacks the
    // vanished folders.
    if (e->type() == QEvent::MouseButtonPress)
        pruneMissingFolders();
    return QComboBox::event(e);
}

} // namespace TarnLib
