#pragma once

#include "any.h"
#include "baseguiobject.h"
#include "event.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class QStandardItem;
class QWidget;

namespace TarnLib {

class Edit;
class VirtTreeItem;

// Pointer values that stand for positions rather than items. They are never dereferenced; every
// operation that wants a real item treats them like a null item.
inline QStandardItem *const TreeItemRoot = reinterpret_cast<QStandardItem *>(std::intptr_t(-0x10000));
inline QStandardItem *const TreeItemFirst = reinterpret_cast<QStandardItem *>(std::intptr_t(-0xFFFF));
inline QStandardItem *const TreeItemLast = reinterpret_cast<QStandardItem *>(std::intptr_t(-0xFFFE));

// The library's tree control over a QTreeView. In the item mode (the default) it shows a
// QStandardItemModel whose items callers address by QStandardItem*; in the virtual mode it shows
// a TreeModel of VirtTreeItem nodes. Operations of the mode that is off answer with a neutral
// result (null, false, 0, an empty text) and never throw.
class TreeView : public BaseGUIObject
{
public:
    class impl;

    enum CheckMode : int {
        NoCheck = 0,
        UserCheck = 1
    };

    enum StyleFlag : int {
        StyleNone = 0,
        StyleButtons = 1,
        StyleLines = 2,
        StyleCheckBoxes = 8,
        StyleShowSelectionAlways = 0x10,
        StyleFullRowSelect = 0x20,
        StylePlusMinusButtons = 0x40
    };

    // Where a point lies, as HitTest reports it.
    enum HitFlag : unsigned int {
        HitNowhere = 1,
        HitOnIcon = 2,
        HitOnItem = 4,
        HitOnIndent = 8,
        HitOnButton = 0x10,
        HitOnCheckBox = 0x20
    };

    // Text, value and picture index (negative: no picture) of each item of a batch.
    using ItemList = std::list<std::tuple<const std::wstring, any, int>>;
    // True when the first item (text, value) sorts before the second.
    using CompareFunction = std::function<bool(std::wstring, any, std::wstring, any)>;
    using VirtualCompareFunction = std::function<bool(VirtTreeItem *, VirtTreeItem *)>;
    // Asked before a drag-and-drop move: target, the moved items, and whether they go after it.
    using CanMoveFunction = std::function<bool(QStandardItem *, std::vector<QStandardItem *> &, bool)>;

    TreeView();
    ~TreeView() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    virtual void SetHeaderLabel(const std::wstring &text);
    virtual void SetHeaderVisible(bool show);
    virtual bool IsHeaderVisible();
    virtual QStandardItem *AddItem(const std::wstring &text, any data);
    virtual int AddItems(ItemList &items);
    virtual QStandardItem *InsertItem(const std::wstring &text, QStandardItem *parent, QStandardItem *after,
                                      any data);
    virtual int InsertItems(ItemList &items, QStandardItem *parent, QStandardItem *after);
    virtual QStandardItem *AddSubItem(const std::wstring &text, any data, QStandardItem *parent);
    virtual int AddSubItems(ItemList &items, QStandardItem *parent);
    virtual int AddPicture(QStandardItem *item, const std::wstring &path, int size, BitmapType type);
    virtual int AddPicture(QStandardItem *item, const unsigned char *data, int length, ImageTypes type, int size,
                           BitmapType bitmapType);
    virtual bool SetPicture(QStandardItem *item, int index);
    virtual std::wstring GetItemPicturePath(QStandardItem *item);
    virtual QStandardItem *CurrentItem();
    virtual int Count();
    virtual void SetCurrentItem(QStandardItem *item);
    virtual void SelectItem(QStandardItem *item, bool select);
    virtual bool IsSelectedItem(QStandardItem *item);
    virtual std::wstring GetItemText(QStandardItem *item);
    virtual bool SetItemText(QStandardItem *item, const std::wstring &text);
    virtual any GetItemData(QStandardItem *item);
    virtual bool SetItemData(QStandardItem *item, any data);
    virtual bool RemoveItemData(QStandardItem *item);
    virtual bool RemoveItem(QStandardItem *item);
    virtual bool RemoveAllItems(bool clearPictures);
    virtual void SetExpanded(QStandardItem *item, bool expand);
    virtual bool IsExpanded(QStandardItem *item);
    virtual void EnableEditItems(bool enable);
    virtual bool IsEnabledEditItems();
    virtual QStandardItem *VisibleTopLevelItem(QStandardItem *item);
    virtual QStandardItem *GetTopLevelItem(QStandardItem *item);
    virtual QStandardItem *GetRootItem();
    virtual QStandardItem *GetParentItem(QStandardItem *item);
    virtual QStandardItem *GetFirstChild(QStandardItem *item);
    virtual QStandardItem *NextSibling(QStandardItem *item);
    virtual QStandardItem *PrevSibling(QStandardItem *item);
    virtual std::vector<QStandardItem *> CheckedItems();
    virtual std::vector<QStandardItem *> SelectedItems();
    virtual void SetCheckMode(CheckMode mode);
    virtual CheckMode GetCheckMode();
    virtual void SetCheck(QStandardItem *item, bool check);
    virtual bool GetCheck(QStandardItem *item);
    virtual QStandardItem *HitTest(Point point, unsigned int *flags);
    virtual Rect GetItemRect(QStandardItem *item, bool textWidth);
    virtual bool ItemHasChildren(QStandardItem *item);
    virtual std::wstring GetItemText(VirtTreeItem *node);
    virtual bool SetItemText(VirtTreeItem *node, const std::wstring &text);
    virtual bool SetItemTooltip(VirtTreeItem *node, const std::wstring &text);
    virtual any GetItemData(VirtTreeItem *node);
    virtual bool SetItemData(VirtTreeItem *node, any data);
    virtual int AddPicture(VirtTreeItem *node, const std::wstring &path, int size, BitmapType type);
    virtual int AddPicture(VirtTreeItem *node, const unsigned char *data, int length, ImageTypes type, int size,
                           BitmapType bitmapType);
    virtual bool SetPicture(VirtTreeItem *node, int index);
    virtual std::wstring GetItemPicturePath(VirtTreeItem *node);
    virtual bool GetCheck(VirtTreeItem *node);
    virtual void RemoveAllVirtualItems();
    virtual void SetExpanded(VirtTreeItem *node, bool expand);
    virtual bool IsExpanded(VirtTreeItem *node);

    // Appearance and editing of the item mode.
    void SetUpdatesEnabled(bool enable);
    void SetItemBold(QStandardItem *item, bool bold);
    bool IsItemBold(QStandardItem *item);
    void SetFont(const FontData &font, bool applyToItems);
    FontData GetFont();
    void SetBackgroundColor(RGBColor color);
    void SetTextColor(int color, bool applyToItems);
    int GetTextColor();
    int GetItemTextColor(QStandardItem *item);
    FontData GetItemFont(QStandardItem *item);
    void SetItemFont(QStandardItem *item, const FontData &font);
    void SetItemTextColor(QStandardItem *item, int color);
    void SetSelectionColors(int textColor, int backgroundColor);
    void SetItemHeight(int height);
    int GetItemHeight();
    void SetStyle(StyleFlag remove, StyleFlag add);
    bool EnableRowsDragAndDrop(bool enable);
    bool IsEnableRowsDragAndDrop();
    void SetDragAndDropCanMove(const CanMoveFunction &canMove);
    // The editor of the item's label, or null when none opened.
    Edit *EditLabel(QStandardItem *item);
    void EndEditLabel(bool keep);
    void DisableEditLabel(QStandardItem *item, bool disable);
    bool IsDisabledEditLabel(QStandardItem *item);
    void SetItemTooltip(QStandardItem *item, const std::wstring &text);
    std::wstring GetItemToolTip(QStandardItem *item);
    void SetItemToolTipMaxWidth(int width);
    void EnableWordWrapText(bool enable);
    bool IsEnabledWordWrapText();
    void DisableAutomaticTooltips(bool disable);

    // Structure of the item mode.
    void SetMultiSelection(bool enable);
    bool IsSetMultiSelection();
    void SetSingleRoot(bool singleRoot);
    bool IsSingleRoot();
    // Children of item (of the top level when null); with recursive, all descendants.
    int ChildCount(QStandardItem *item, bool recursive);
    bool SetSortFunc(const CompareFunction &compare);
    // Sorts the children of item (the top level for null or TreeItemRoot) with the sort function.
    void SortChildren(QStandardItem *item, bool recursive);

    // The virtual mode.
    void SetVirtualMode(bool enable);
    bool IsVirtualModeEnabled();
    // The new node, appended as the last child of parent (the root when null); null for an
    // empty text. The view learns of it with UpdateVirtualView.
    VirtTreeItem *AddVirtualTreeItem(const std::wstring &text, VirtTreeItem *parent, any data);
    int GetLevel(VirtTreeItem *node);
    void UpdateVirtualView();
    void SetCurrentVirtualItem(VirtTreeItem *node);
    VirtTreeItem *CurrentVirtualItem();
    VirtTreeItem *RootItem();
    VirtTreeItem *GetParentItem(VirtTreeItem *node);
    VirtTreeItem *GetChildItem(VirtTreeItem *node, int index);
    int ChildCount(VirtTreeItem *node);
    void EnableVirtualItemCheckboxes(bool enable);
    void SetCheck(VirtTreeItem *node, bool check, bool withChildren);
    void SetCheckAllVirtualItems(bool check);
    bool IsCheckedAllVirtualItems();
    bool SetSortFunc(const VirtualCompareFunction &compare);
    void SortVirtChildren(VirtTreeItem *node, bool recursive);
    bool SetBoldTextPosition(VirtTreeItem *node, int first, int last);

    Signal<QStandardItem *> ItemClicked;
    Signal<QStandardItem *> ItemExpanded;
    Signal<QStandardItem *> ItemCollapsed;
    Signal<QStandardItem *> CheckBoxClicked;
    Signal<Event::Key> KeyReleased;
    Signal<QStandardItem *> ItemSelectionChanged;
    Signal<QStandardItem *> ItemRightClicked;
    Signal<QStandardItem *> ItemDoubleClicked;
    Signal<QStandardItem *, std::vector<QStandardItem *> &, bool> ItemsAboutToMove;
    Signal<QStandardItem *, std::vector<QStandardItem *> &, bool> ItemsMoved;
    Signal<QStandardItem *, std::wstring> ItemTextChanged;
    Signal<QStandardItem *, std::wstring, std::wstring> ItemTextReplaced;
    Signal<QStandardItem *> LabelEditStarted;
    Signal<QStandardItem *, Edit *> EditControlCreated;
    Signal<QStandardItem *> LabelEditFinished;
    Signal<QStandardItem *> ItemAboutToBeRemoved;
    Signal<> AllItemsAboutToBeRemoved;
    Signal<> MultiSelectionStarted;
    Signal<> MultiSelectionFinished;
    Signal<VirtTreeItem *> VirtualItemClicked;
    Signal<VirtTreeItem *> VirtualItemExpanded;
    Signal<VirtTreeItem *> VirtualItemCollapsed;
    Signal<VirtTreeItem *> VirtualItemSelectionChanged;
    Signal<VirtTreeItem *> VirtualItemRightClicked;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
