#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// A drop-down list of folders: the user's standard folders, folders chosen through its last entry
// "<Browse...>", and folders that callers add. Each item carries a small record; folders that
// disappear from the disk drop out when the user clicks the box.
class ComboBoxFS : public BaseGUIObject
{
public:
    class impl;

    enum ItemType : int {
        StandardFolderItem = 0,
        BrowseItem = 1,
        ChosenFolderItem = 2
    };

    // The record of an item as callers see it.
    struct FSData
    {
        ItemType itemType = StandardFolderItem;
        // 0 for standard folders and the browse entry, 1 for a chosen folder.
        int value = 0;
        // The folder; for the browse entry its text.
        std::wstring path;
        std::wstring name;
    };

    ComboBoxFS();
    ~ComboBoxFS() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Starts over with the standard folders and the browse entry; the first item becomes current.
    virtual void InitComboBoxFS();

    // Appends an item even when the path does not exist (then without an icon); returns its index.
    int AddSearchFolderItem(const std::wstring &text, ItemType type, int value, const std::wstring &path,
                            const std::wstring &name);
    // Only for an existing path; -1 otherwise.
    int AddSearchFolderItem(const std::wstring &text, const FSData &data);
    int InsertSearchFolderItem(int index, const std::wstring &text, const FSData &data);
    int Count();
    // false, leaving data alone, for an item without a record.
    bool GetCurSearchFolderItem(FSData &data);
    bool GetSearchFolderItem(FSData &data, int index);
    void SetCurSel(int index);
    // Keeps the open list at least as wide as the widest item text.
    void AutoUpdateComboboxViewWidth();
    void UpdateCustomColors();

    // Every change of the current index, those of filling and pruning included.
    Signal<int> SelectionChanged;
    // The user chose an item (a browsed folder already added and selected); the current index.
    Signal<int> ItemActivated;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
