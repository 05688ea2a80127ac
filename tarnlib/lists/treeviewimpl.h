#pragma once

#include "controlimplqt.h"
#include "dataholder.h"
#include "treeview.h"
#include "treeviewitem.h"
#include "treeviewqt.h"

#include <QByteArray>
#include <QItemSelection>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QFont;
class QStandardItemModel;

namespace TarnLib {

class CustomStyle;
class ImageHashList;
class TreeModel;
class TreeViewItemDelegate;
class VirtualTreeDelegate;

// The tree control's Qt side and state: it builds the widget, the models, the delegates and the
// proxy style, turns the view's notices into the control's signals and carries every operation
// of the control. The widget stays with its Qt parent; without one it is deleted here.
class TreeView::impl : public ControlImplQt<TreeViewQt>
{
public:
    explicit impl(TreeView &owner);
    ~impl() override;

    void SetAcceptDrop(bool accept) override;
    bool IsAcceptDrop() override;
    bool ShowTooltip(Point globalPosition) override;
    virtual FontData GetFont();

    // The control is going; nothing calls it any more.
    void DetachOwner();
    TreeView *Owner() const { return owner_; }
    // The item model while the widget exists and the item mode is on, else null.
    QStandardItemModel *ItemModel() const;
    // The node model while the widget exists and the virtual mode is on, else null.
    TreeModel *VirtualModel() const;
    // A real item of the item model with a valid index.
    bool IsLiveItem(QStandardItem *item) const;
    bool IsChecked(QStandardItem *item) const;

    void SetConnections();
    void OnItemClick(TreeView &owner, const QModelIndex &index);
    void SelectionChanged(TreeView &owner, const QItemSelection &selected, const QItemSelection &deselected);
    void SetChildCheck(QStandardItem *item, bool checked);
    void SetParentCheck(QStandardItem *item, bool checked);
    QStandardItem *GetTopItem(std::vector<QStandardItem *> &items);
    bool SelItemRange(QStandardItem *from, QStandardItem *to, bool onCheckBox, bool fromIsTop, bool check);
    void GetCheckedItems(std::vector<QStandardItem *> *out, QStandardItem *start);
    void SetCheckableItems(bool checkable, QStandardItem *start);
    void GetChildItems(QStandardItem *&item, std::vector<QStandardItem *> *out);
    int countRowsOfIndex(const QModelIndex &index, bool recursive);
    void Iterate(const QModelIndex &index, const QAbstractItemModel *model,
                 const std::function<void(const QModelIndex &, int)> &visit, int depth);
    void UpdateWrappedTextSizeHint(bool remove);
    void SetWrappedTextSizeHint(QStandardItem *item, bool remove);
    void FitFirstColumn();
    // Fits the first column once the event loop turns, however often it is asked to meanwhile.
    void ScheduleFitFirstColumn();
    // Gives to, a new item that is not placed yet, everything of from but its data.
    void CarryItem(QStandardItem *from, QStandardItem *to);

    // Items.
    QStandardItem *AddItem(const std::wstring &text, const any &data);
    QStandardItem *InsertItem(const std::wstring &text, QStandardItem *parent, QStandardItem *after,
                              const any &data);
    QStandardItem *AddSubItem(const std::wstring &text, const any &data, QStandardItem *parent);
    using ItemAdder = std::function<QStandardItem *(const std::wstring &, const any &)>;
    // Adds each listed item with add while the widget's updates are off; the number added.
    int AddBatch(TreeView::ItemList &items, const ItemAdder &add);
    int InsertItems(TreeView::ItemList &items, QStandardItem *parent, QStandardItem *after);
    bool RemoveItem(QStandardItem *item);
    bool RemoveAllItems(bool clearPictures);
    // A new item of this control, not yet placed; moved items are made here too.
    CustStandardItem *NewItem(const QString &text);
    int Count();
    int ChildCount(QStandardItem *item, bool recursive);
    QStandardItem *CurrentItem();
    void SetCurrentItem(QStandardItem *item);
    QStandardItem *GetRootItem();
    QStandardItem *GetParentItem(QStandardItem *item);
    QStandardItem *GetFirstChild(QStandardItem *item);
    QStandardItem *NextSibling(QStandardItem *item);
    QStandardItem *PrevSibling(QStandardItem *item);
    bool ItemHasChildren(QStandardItem *item);
    QStandardItem *GetTopLevelItem(QStandardItem *item);
    QStandardItem *VisibleTopLevelItem(QStandardItem *item);
    std::wstring GetItemText(QStandardItem *item);
    bool SetItemText(QStandardItem *item, const std::wstring &text);
    any GetItemData(QStandardItem *item);
    bool SetItemData(QStandardItem *item, const any &data);
    bool RemoveItemData(QStandardItem *item);
    void SelectItem(QStandardItem *item, bool select);
    bool IsSelectedItem(QStandardItem *item);
    std::vector<QStandardItem *> SelectedItems();
    void SetMultiSelection(bool enable);
    void SetSingleRoot(bool singleRoot);
    void SetExpanded(QStandardItem *item, bool expand);
    bool IsExpanded(QStandardItem *item);
    void SetCheckMode(TreeView::CheckMode mode);
    TreeView::CheckMode GetCheckMode();
    void SetCheck(QStandardItem *item, bool check);
    bool GetCheck(QStandardItem *item);
    std::vector<QStandardItem *> CheckedItems();
    QStandardItem *HitTest(Point point, unsigned int *flags);
    Rect GetItemRect(QStandardItem *item, bool textWidth);
    bool SetSortFunc(const TreeView::CompareFunction &compare);
    void SortChildren(QStandardItem *item, bool recursive);

    // Appearance and editing.
    void SetHeaderLabel(const std::wstring &text);
    void SetHeaderVisible(bool show);
    bool IsHeaderVisible();
    int AddPicture(QStandardItem *item, const std::wstring &path, int size);
    int AddPicture(QStandardItem *item, const unsigned char *data, int length, ImageTypes type, int size);
    bool SetPicture(QStandardItem *item, int index);
    std::wstring GetItemPicturePath(QStandardItem *item);
    void SetUpdatesEnabled(bool enable);
    void SetItemBold(QStandardItem *item, bool bold);
    bool IsItemBold(QStandardItem *item);
    void SetFont(const FontData &font, bool applyToItems);
    FontData GetItemFont(QStandardItem *item);
    void SetItemFont(QStandardItem *item, const FontData &font);
    void SetBackgroundColor(RGBColor color);
    void SetTextColor(int color, bool applyToItems);
    int GetTextColor();
    void SetItemTextColor(QStandardItem *item, int color);
    int GetItemTextColor(QStandardItem *item);
    void SetSelectionColors(int textColor, int backgroundColor);
    void SetItemHeight(int height);
    int GetItemHeight();
    void SetStyle(int remove, int add);
    void EnableWordWrapText(bool enable);
    bool IsEnabledWordWrapText();
    void SetItemTooltip(QStandardItem *item, const std::wstring &text);
    std::wstring GetItemToolTip(QStandardItem *item);
    void SetItemToolTipMaxWidth(int width);
    void EnableEditItems(bool enable);
    bool IsEnabledEditItems();
    void DisableEditLabel(QStandardItem *item, bool disable);
    bool IsDisabledEditLabel(QStandardItem *item);
    Edit *EditLabel(QStandardItem *item);
    void EndEditLabel(bool keep);
    bool EnableRowsDragAndDrop(bool enable);
    void SetDragAndDropCanMove(const TreeView::CanMoveFunction &canMove);

    // The virtual mode.
    void SetVirtualMode(bool enable);
    VirtTreeItem *AddVirtualTreeItem(const std::wstring &text, VirtTreeItem *parent, const any &data);
    std::wstring GetItemText(VirtTreeItem *node);
    bool SetItemText(VirtTreeItem *node, const std::wstring &text);
    bool SetItemTooltip(VirtTreeItem *node, const std::wstring &text);
    any GetItemData(VirtTreeItem *node);
    bool SetItemData(VirtTreeItem *node, const any &data);
    VirtTreeItem *RootItem();
    VirtTreeItem *GetParentItem(VirtTreeItem *node);
    VirtTreeItem *GetChildItem(VirtTreeItem *node, int index);
    int ChildCount(VirtTreeItem *node);
    int GetLevel(VirtTreeItem *node);
    void UpdateVirtualView();
    void RemoveAllVirtualItems();
    int AddPicture(VirtTreeItem *node, const std::wstring &path, int size);
    int AddPicture(VirtTreeItem *node, const unsigned char *data, int length, ImageTypes type, int size);
    bool SetPicture(VirtTreeItem *node, int index);
    std::wstring GetItemPicturePath(VirtTreeItem *node);
    void SetCurrentVirtualItem(VirtTreeItem *node);
    void SetExpanded(VirtTreeItem *node, bool expand);
    bool IsExpanded(VirtTreeItem *node);
    void EnableVirtualItemCheckboxes(bool enable);
    void SetCheck(VirtTreeItem *node, bool check, bool withChildren);
    bool GetCheck(VirtTreeItem *node);
    void SetCheckAllVirtualItems(bool check);
    bool IsCheckedAllVirtualItems();
    bool SetSortFunc(const TreeView::VirtualCompareFunction &compare);
    void SortVirtChildren(VirtTreeItem *node, bool recursive);
    bool SetBoldTextPosition(VirtTreeItem *node, int first, int last);

    // Wraps a tooltip into HTML lines no wider than width pixels in the tooltip font.
    static QString WrapText(const std::wstring &text, int width);

    QStandardItem *range_anchor_ = nullptr;
    QStandardItem *range_end_ = nullptr;
    std::vector<QStandardItem *> multi_selection_list_;
    bool header_label_set_ = false;
    bool report_selection_ = true;
    bool in_selection_change_ = false;
    QItemSelection reported_selection_;
    QStandardItemModel *model_ = nullptr;
    TreeModel *tree_model_ = nullptr;
    QStandardItem *edited_item_ = nullptr;
    int tooltip_max_width_ = 32767;
    std::unordered_map<QStandardItem *, std::wstring> tooltips_;
    TreeView::CompareFunction sort_func_;
    DataHolder item_data_;
    TreeView::CheckMode check_mode_ = TreeView::NoCheck;
    QString style_sheet_;
    bool has_buttons_ = true;
    QStandardItem *last_clicked_item_ = nullptr;
    int item_height_ = -1;
    bool multi_selection_ = false;
    QPersistentModelIndex last_clicked_index_;
    bool virtual_mode_ = false;
    bool rows_drag_and_drop_ = false;
    bool accept_drop_ = false;
    bool single_root_ = false;
    int text_color_ = -1;
    std::vector<QStandardItem *> own_font_items_;
    std::vector<QStandardItem *> own_color_items_;
    QPointer<TreeViewItemDelegate> item_delegate_;
    QPointer<VirtualTreeDelegate> virtual_delegate_;
    ImageHashList *image_list_ = nullptr;
    VirtTreeItem *current_virtual_item_ = nullptr;
    VirtTreeItem *tooltip_virtual_item_ = nullptr;
    QPointer<CustomStyle> custom_style_;
    CustStandardItem::SortScope sort_scope_{nullptr, false};
    bool updates_enabled_ = true;

private:
    bool ReportsItemClick(TreeView &owner, const QModelIndex &index);
    bool CheckClick(TreeView &owner, const QModelIndex &index);
    void CheckShiftRange(QStandardItem *hit, bool onBox);
    void ForgetItem(QStandardItem *item);
    void ForgetRows(const QModelIndex &parent, int first, int last);
    void ForgetNodes(const QModelIndex &parent, int first, int last);
    bool PlaceTopLevel(QStandardItem *item, int row);
    void FinishNewItem(QStandardItem *item, const any &data);
    void AppendStyleSheet(const QString &rule);
    void ApplyStyleFlag(int flag, bool add);
    void SetProxyFlag(int flag, bool set);
    QFont FontFrom(const FontData &font, const FontData &current) const;
    ImageHashList &Images();
    // The file's bytes and the image type of its extension; false when it does not open or has
    // no extension.
    static bool ReadPictureFile(const std::wstring &path, QByteArray &bytes, ImageTypes &type);
    // Null bytes, no type and a leading zero byte of anything but an icon are refused.
    static bool AcceptedPicture(const unsigned char *data, ImageTypes type);
    int AddImage(const unsigned char *data, int length, ImageTypes type, int size, const std::wstring &path);
    // Adds the picture of a file; -1 when it does not read or is no image.
    int AddImageFile(const std::wstring &path, int size);
    QModelIndex VirtualIndex(VirtTreeItem *node) const;
    void EnterVirtualMode();
    void LeaveVirtualMode();

    TreeView *owner_;
    QTimer fit_timer_;
    // The unwrapped tooltip texts, so that a new width wraps them afresh.
    std::unordered_map<QStandardItem *, std::wstring> tooltip_sources_;
};

} // namespace TarnLib
