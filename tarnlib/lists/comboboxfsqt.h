#pragma once

#include "comboboxfs.h"

#include <QComboBox>
#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

namespace TarnLib {

// The record behind one item of a folder-choice combo box.
struct ZxTagMRUComboBoxItem_Qt
{
    int itemType = 0;
    int value = 0;
    QString path;
    QString name;
};

// What an item carries in its Qt::UserRole data.
using ZxLPMRUComboBoxItem_Qt = ZxTagMRUComboBoxItem_Qt *;

// The folder-choice combo box's widget: owns the item records and, on a click, drops the items
// whose folders are gone before the list opens.
class ComboBoxFSQt : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBoxFSQt(ComboBoxFS *control);
    ~ComboBoxFSQt() override;

    // The control is going; nothing of it is called any more.
    void DetachControl() { m_control = nullptr; }

    // Keeps the record for as long as an item carries it; the item's data to store.
    QVariant AdoptRecord(std::unique_ptr<ZxTagMRUComboBoxItem_Qt> record);

    bool GetSearchFolderItem(ComboBoxFS::FSData &data, int index);
    bool GetCurSearchFolderItem(ComboBoxFS::FSData &data);
    const ComboBoxFS::FSData &ConvertQttoLPMRU(const ZxTagMRUComboBoxItem_Qt &record);

    // The translated text of the browse entry.
    static QString BrowseText();
    // At least the size hint's width, and 20 pixels more than each item text with a space.
    static void UpdateViewWidth(QComboBox *box);

protected:
    bool event(QEvent *e) override;

private:
    ZxLPMRUComboBoxItem_Qt recordAt(int index) const;
    void releaseRecords(int first, int last);
    void pruneMissingFolders();

    ComboBoxFS *m_control;
    ComboBoxFS::FSData m_data;
    std::vector<std::unique_ptr<ZxTagMRUComboBoxItem_Qt>> m_records;
};

} // namespace TarnLib

Q_DECLARE_METATYPE(TarnLib::ZxLPMRUComboBoxItem_Qt)
