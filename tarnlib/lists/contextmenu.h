#pragma once

#include "tarnlibtypes.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

class SkinManager;

// The library's popup menu: items with callbacks, separators and submenus, each addressed by an
// id that the root menu hands out. Controls hold it as a shared pointer and show it on demand.
class ContextMenu
{
public:
    class impl;

    using Callback = std::function<void()>;
    using IdCallback = std::function<void(int)>;

    // Item flag bits.
    enum ItemFlag : int {
        DisabledIfReadOnly = 1,
        DisabledIfEmptyClipBoard = 2,
        Checkable = 4,
        Checked = 8
    };

    ContextMenu();
    virtual ~ContextMenu();

    ContextMenu(const ContextMenu &) = delete;
    ContextMenu &operator=(const ContextMenu &) = delete;

    // Makes the menu widget as a child of parent, replacing any previous content; false for a
    // null parent.
    virtual bool Create(QWidget *parent);
    // true: runs the menu at the mouse cursor until it closes; false: closes it.
    virtual void Show(bool show);
    // Runs the menu at the screen point until it closes.
    virtual void Show(int x, int y);

    // The new item's id, or -1 (empty callback, text already used on this level, not created).
    virtual int AddItem(const std::wstring &text, Callback callback, int flags);
    virtual int AddItem(const std::wstring &text, IdCallback callback, int flags);
    virtual int InsertItem(int index, const std::wstring &text, Callback callback, int flags);
    virtual int InsertItem(int index, const std::wstring &text, IdCallback callback, int flags);
    virtual int AddSeparator();
    virtual int InsertSeparator(int index);
    // Removes the entry with the id from this menu or one of its submenus.
    virtual bool RemoveItem(int id);
    // Searches the whole tree; the second flag is not used.
    virtual bool EnableItem(int id, bool enable, bool unused);
    virtual bool IsEnabledItem(int id);
    // Items, separators and submenus of this level; -1 before Create.
    virtual int Count();
    // Position among the actions of this level only; -1 when none has the id.
    virtual int GetMenuItemIndex(int id);
    virtual int GetMenuItemID(int index);
    // false when no checkable action has the id.
    virtual bool CheckItem(int id, bool check);
    virtual bool IsCheckedItem(int id);
    // Gives the item its picture for the checked or the unchecked state; the first picture of a
    // state stays. The int and the bitmap type are not used.
    virtual void AddPictureToItem(int id, const std::wstring &path, bool checkedState, int unused,
                                  BitmapType type);
    virtual void AddPictureToItem(int id, const unsigned char *data, int length, ImageTypes imageType,
                                  int unused, BitmapType type, bool checkedState);

    // The new submenu, filled like any menu; empty on failure. InsertSubmenu needs an index of an
    // existing action.
    std::shared_ptr<ContextMenu> AddSubmenu(const std::wstring &text);
    std::shared_ptr<ContextMenu> InsertSubmenu(int index, const std::wstring &text);

    // Ids of the whole tree whose entries carry the flag bit, in menu order.
    std::list<int> ItemsDisabledIfReadOnly();
    std::list<int> ItemsDisabledIfEmptyClipBoard();
    std::list<int> ItemsCheckable();
    // The ids of ItemsCheckable whose actions are checked now.
    std::list<int> ItemsChecked();
    // Flags of the entry with the id on this level only; 0 when none.
    int GetItemFlags(int id);

    SkinManager &GetSkinManager();

private:
    std::unique_ptr<impl> m_impl;
};

} // namespace TarnLib
