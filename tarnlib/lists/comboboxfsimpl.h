#pragma once

#include "comboboxfs.h"
#include "comboboxfsqt.h"
#include "controlimplqt.h"

#include <QIcon>
#include <QString>

#include <memory>

namespace TarnLib {

class ComboBoxFS::impl : public ControlImplQt<ComboBoxFSQt>, public std::enable_shared_from_this<ComboBoxFS::impl>
{
public:
    explicit impl(ComboBoxFS *owner);

    // Cuts the owner's ties before it goes, so that a surviving widget calls nothing of it.
    void detachOwner();

    void InitComboFS();
    void SetComboBoxReady();
    int AddSearchFolderItem(const QString &text, int type, int value, const QString &path, const QString &name);
    int AddSearchFolderItem(const QString &text, const FSData &data);
    int InsertSearchFolderItem(int index, const QString &text, const FSData &data);
    void AutoUpdateComboboxViewWidth();

    static bool GetIconFromPath(const QString &path, QIcon &icon);
    static std::unique_ptr<ZxTagMRUComboBoxItem_Qt> GetLPMRU_Qt(const FSData &data);

private:
    void onActivated();
    void onCurrentIndexChanged(int index);
    void browseForFolder();
    int insertRecord(int index, const QString &text, std::unique_ptr<ZxTagMRUComboBoxItem_Qt> record,
                     const QIcon &icon);

    ComboBoxFS *m_owner;
    // The item to return to when the folder dialog is cancelled.
    int m_lastFolderIndex = -1;
};

} // namespace TarnLib
