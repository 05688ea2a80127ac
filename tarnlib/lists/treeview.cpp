/*
 * Implements the public TreeView control as a thin front over a shared impl object. Each method
 * passes its arguments on to the matching impl method, and a few state queries read impl fields
 * directly. The impl is built in the constructor with a reference back to this control. It lives
 * as long as anything holding GetBaseImpl's pointer does, so the destructor cuts the impl's link
 * to the control rather than relying on the impl dying with it. Item-mode calls take QStandardItem
 * pointers and virtual-mode calls take VirtTreeItem pointers; both reach the same impl, whose
 * virtual_mode_ flag decides which model answers.
 */
#include "treeview.h"

#include "tarnlibconfig.h"
#include "treeviewimpl.h"

namespace TarnLib {

// The impl receives this control by reference and keeps it as its owner, through which it raises
// this control's signals; holding it in a shared_ptr is what lets GetBaseImpl hand out shared
// ownership.
TreeView::TreeView()
    : m_impl(std::make_shared<impl>(*this))
{
    // Records the control kind on the base object.
    SetControlType(ControlTreeView);
}

TreeView::~TreeView()
{
    // The impl can outlive this object because GetBaseImpl shares it, so its owner pointer is
    // cleared and its widget connections are dropped here; otherwise signal lambdas that captured
    // a reference to this control could run on a destroyed object.
    m_impl->DetachOwner();
}

bool TreeView::Create(QWidget *parent)
{
    // The parent is stored on the base object first and the return value is the impl's alone, so a
    // failed impl Create still leaves the parent recorded.
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size TreeView::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> TreeView::GetBaseImpl() const
{
    // Hands out the same shared impl, so any holder keeps the impl alive past this control's
    // destruction.
    return m_impl;
}

SkinManager &TreeView::GetSkinManager()
{
    // Every tree view answers with the one global skin manager; this method keeps no per-control
    // instance.
    return GetGlobalSkinManager();
}

void TreeView::SetHeaderLabel(const std::wstring &text)
{
    m_impl->SetHeaderLabel(text);
}

void TreeView::SetHeaderVisible(bool show)
{
    m_impl->SetHeaderVisible(show);
}

bool TreeView::IsHeaderVisible()
{
    return m_impl->IsHeaderVisible();
}

QStandardItem *TreeView::AddItem(const std::wstring &text, any data)
{
    return m_impl->AddItem(text, data);
}

int TreeView::AddItems(ItemList &items)
{
    // The callback given to AddBatch calls the virtual AddItem of this object, so an override in a
    // subclass also takes part in batch additions.
    return m_impl->AddBatch(items, [this](const std::wstring &text, const any &data) { return AddItem(text, data); });
}

QStandardItem *TreeView::InsertItem(const std::wstring &text, QStandardItem *parent, QStandardItem *after, any data)
{
    return m_impl->InsertItem(text, parent, after, data);
}

int TreeView::InsertItems(ItemList &items, QStandardItem *parent, QStandardItem *after)
{
    // No callback is passed here, unlike AddItems and AddSubItems; the list, parent and after
    // position go straight to the impl.
    return m_impl->InsertItems(items, parent, after);
}

QStandardItem *TreeView::AddSubItem(const std::wstring &text, any data, QStandardItem *parent)
{
    return m_impl->AddSubItem(text, data, parent);
}

int TreeView::AddSubItems(ItemList &items, QStandardItem *parent)
{
    // parent is captured by value, so every item of the batch is offered to the same parent; the
    // call again goes through the virtual AddSubItem.
    return m_impl->AddBatch(items, [this, parent](const std::wstring &text, const any &data) {
        return AddSubItem(text, data, parent);
    });
}

int TreeView::AddPicture(QStandardItem *item, const std::wstring &path, int size, BitmapType)
{
    // The bitmap type parameter is unnamed and not forwarded: the impl receives only the item, the
    // path and the size.
    return m_impl->AddPicture(item, path, size);
}

int TreeView::AddPicture(QStandardItem *item, const unsigned char *data, int length, ImageTypes type, int size,
                         BitmapType)
{
    // As with the path overload, the bitmap type is dropped; the image bytes, their length, their
    // format and the size go to the impl.
    return m_impl->AddPicture(item, data, length, type, size);
}

bool TreeView::SetPicture(QStandardItem *item, int index)
{
    return m_impl->SetPicture(item, index);
}

std::wstring TreeView::GetItemPicturePath(QStandardItem *item)
{
    return m_impl->GetItemPicturePath(item);
}

QStandardItem *TreeView::CurrentItem()
{
    return m_impl->CurrentItem();
}

int TreeView::Count()
{
    return m_impl->Count();
}

void TreeView::SetCurrentItem(QStandardItem *item)
{
    m_impl->SetCurrentItem(item);
}

void TreeView::SelectItem(QStandardItem *item, bool select)
{
    m_impl->SelectItem(item, select);
}

bool TreeView::IsSelectedItem(QStandardItem *item)
{
    return m_impl->IsSelectedItem(item);
}

std::wstring TreeView::GetItemText(QStandardItem *item)
{
    return m_impl->GetItemText(item);
}

bool TreeView::SetItemText(QStandardItem *item, const std::wstring &text)
{
    return m_impl->SetItemText(item, text);
}

any TreeView::GetItemData(QStandardItem *item)
{
    return m_impl->GetItemData(item);
}

bool TreeView::SetItemData(QStandardItem *item, any data)
{
    return m_impl->SetItemData(item, data);
}

bool TreeView::RemoveItemData(QStandardItem *item)
{
    return m_impl->RemoveItemData(item);
}

bool TreeView::RemoveItem(QStandardItem *item)
{
    return m_impl->RemoveItem(item);
}

bool TreeView::RemoveAllItems(bool clearPictures)
{
    return m_impl->RemoveAllItems(clearPictures);
}

void TreeView::SetExpanded(QStandardItem *item, bool expand)
{
    m_impl->SetExpanded(item, expand);
}

bool TreeView::IsExpanded(QStandardItem *item)
{
    return m_impl->IsExpanded(item);
}

void TreeView::EnableEditItems(bool enable)
{
    m_impl->EnableEditItems(enable);
}

bool TreeView::IsEnabledEditItems()
{
    return m_impl->IsEnabledEditItems();
}

QStandardItem *TreeView::VisibleTopLevelItem(QStandardItem *item)
{
    return m_impl->VisibleTopLevelItem(item);
}

QStandardItem *TreeView::GetTopLevelItem(QStandardItem *item)
{
    return m_impl->GetTopLevelItem(item);
}

QStandardItem *TreeView::GetRootItem()
{
    return m_impl->GetRootItem();
}

QStandardItem *TreeView::GetParentItem(QStandardItem *item)
{
    return m_impl->GetParentItem(item);
}

QStandardItem *TreeView::GetFirstChild(QStandardItem *item)
{
    return m_impl->GetFirstChild(item);
}

QStandardItem *TreeView::NextSibling(QStandardItem *item)
{
    return m_impl->NextSibling(item);
}

QStandardItem *TreeView::PrevSibling(QStandardItem *item)
{
    return m_impl->PrevSibling(item);
}

std::vector<QStandardItem *> TreeView::CheckedItems()
{
    return m_impl->CheckedItems();
}

std::vector<QStandardItem *> TreeView::SelectedItems()
{
    return m_impl->SelectedItems();
}

// In the impl, UserCheck is the mode in which multi-selection clicks go through the check-box
// rules, while under NoCheck a Ctrl-click in multi-selection is not reported.
void TreeView::SetCheckMode(CheckMode mode)
{
    m_impl->SetCheckMode(mode);
}

TreeView::CheckMode TreeView::GetCheckMode()
{
    return m_impl->GetCheckMode();
}

void TreeView::SetCheck(QStandardItem *item, bool check)
{
    m_impl->SetCheck(item, check);
}

bool TreeView::GetCheck(QStandardItem *item)
{
    return m_impl->GetCheck(item);
}

// flags is an out parameter filled with HitFlag bits; the impl itself treats only HitOnIcon,
// HitOnItem and HitOnCheckBox as a hit on an item when it handles clicks and tooltips.
QStandardItem *TreeView::HitTest(Point point, unsigned int *flags)
{
    return m_impl->HitTest(point, flags);
}

// The impl uses the top of this rectangle, taken with textWidth true, to order items vertically in
// its Shift-click range handling.
Rect TreeView::GetItemRect(QStandardItem *item, bool textWidth)
{
    return m_impl->GetItemRect(item, textWidth);
}

bool TreeView::ItemHasChildren(QStandardItem *item)
{
    return m_impl->ItemHasChildren(item);
}

std::wstring TreeView::GetItemText(VirtTreeItem *node)
{
    return m_impl->GetItemText(node);
}

bool TreeView::SetItemText(VirtTreeItem *node, const std::wstring &text)
{
    return m_impl->SetItemText(node, text);
}

bool TreeView::SetItemTooltip(VirtTreeItem *node, const std::wstring &text)
{
    return m_impl->SetItemTooltip(node, text);
}

any TreeView::GetItemData(VirtTreeItem *node)
{
    return m_impl->GetItemData(node);
}

bool TreeView::SetItemData(VirtTreeItem *node, any data)
{
    return m_impl->SetItemData(node, data);
}

int TreeView::AddPicture(VirtTreeItem *node, const std::wstring &path, int size, BitmapType)
{
    return m_impl->AddPicture(node, path, size);
}

int TreeView::AddPicture(VirtTreeItem *node, const unsigned char *data, int length, ImageTypes type, int size,
                         BitmapType)
{
    return m_impl->AddPicture(node, data, length, type, size);
}

bool TreeView::SetPicture(VirtTreeItem *node, int index)
{
    return m_impl->SetPicture(node, index);
}

std::wstring TreeView::GetItemPicturePath(VirtTreeItem *node)
{
    return m_impl->GetItemPicturePath(node);
}

bool TreeView::GetCheck(VirtTreeItem *node)
{
    return m_impl->GetCheck(node);
}

void TreeView::RemoveAllVirtualItems()
{
    m_impl->RemoveAllVirtualItems();
}

void TreeView::SetExpanded(VirtTreeItem *node, bool expand)
{
    m_impl->SetExpanded(node, expand);
}

bool TreeView::IsExpanded(VirtTreeItem *node)
{
    return m_impl->IsExpanded(node);
}

void TreeView::SetUpdatesEnabled(bool enable)
{
    m_impl->SetUpdatesEnabled(enable);
}

void TreeView::SetItemBold(QStandardItem *item, bool bold)
{
    m_impl->SetItemBold(item, bold);
}

bool TreeView::IsItemBold(QStandardItem *item)
{
    return m_impl->IsItemBold(item);
}

void TreeView::SetFont(const FontData &font, bool applyToItems)
{
    m_impl->SetFont(font, applyToItems);
}

FontData TreeView::GetFont()
{
    return m_impl->GetFont();
}

void TreeView::SetBackgroundColor(RGBColor color)
{
    m_impl->SetBackgroundColor(color);
}

void TreeView::SetTextColor(int color, bool applyToItems)
{
    m_impl->SetTextColor(color, applyToItems);
}

int TreeView::GetTextColor()
{
    return m_impl->GetTextColor();
}

int TreeView::GetItemTextColor(QStandardItem *item)
{
    return m_impl->GetItemTextColor(item);
}

FontData TreeView::GetItemFont(QStandardItem *item)
{
    return m_impl->GetItemFont(item);
}

void TreeView::SetItemFont(QStandardItem *item, const FontData &font)
{
    m_impl->SetItemFont(item, font);
}

void TreeView::SetItemTextColor(QStandardItem *item, int color)
{
    m_impl->SetItemTextColor(item, color);
}

void TreeView::SetSelectionColors(int textColor, int backgroundColor)
{
    m_impl->SetSelectionColors(textColor, backgroundColor);
}

void TreeView::SetItemHeight(int height)
{
    m_impl->SetItemHeight(height);
}

int TreeView::GetItemHeight()
{
    return m_impl->GetItemHeight();
}

void TreeView::SetStyle(StyleFlag remove, StyleFlag add)
{
    m_impl->SetStyle(remove, add);
}

bool TreeView::EnableRowsDragAndDrop(bool enable)
{
    return m_impl->EnableRowsDragAndDrop(enable);
}

// Reads the impl's rows_drag_and_drop_ field directly; the impl's SetAcceptDrop also consults that
// field when deciding whether the widget accepts drops.
bool TreeView::IsEnableRowsDragAndDrop()
{
    return m_impl->rows_drag_and_drop_;
}

void TreeView::SetDragAndDropCanMove(const CanMoveFunction &canMove)
{
    m_impl->SetDragAndDropCanMove(canMove);
}

Edit *TreeView::EditLabel(QStandardItem *item)
{
    return m_impl->EditLabel(item);
}

void TreeView::EndEditLabel(bool keep)
{
    m_impl->EndEditLabel(keep);
}

void TreeView::DisableEditLabel(QStandardItem *item, bool disable)
{
    m_impl->DisableEditLabel(item, disable);
}

bool TreeView::IsDisabledEditLabel(QStandardItem *item)
{
    return m_impl->IsDisabledEditLabel(item);
}

void TreeView::SetItemTooltip(QStandardItem *item, const std::wstring &text)
{
    m_impl->SetItemTooltip(item, text);
}

std::wstring TreeView::GetItemToolTip(QStandardItem *item)
{
    return m_impl->GetItemToolTip(item);
}

void TreeView::SetItemToolTipMaxWidth(int width)
{
    m_impl->SetItemToolTipMaxWidth(width);
}

void TreeView::EnableWordWrapText(bool enable)
{
    m_impl->EnableWordWrapText(enable);
}

bool TreeView::IsEnabledWordWrapText()
{
    return m_impl->IsEnabledWordWrapText();
}

void TreeView::DisableAutomaticTooltips(bool)
{
}

void TreeView::SetMultiSelection(bool enable)
{
    m_impl->SetMultiSelection(enable);
}

bool TreeView::IsSetMultiSelection()
{
    // Reads the impl field directly; in the impl this flag decides whether clicks go through the
    // Ctrl and Shift checking rules and whether MultiSelectionFinished follows a reported click.
    return m_impl->multi_selection_;
}

void TreeView::SetSingleRoot(bool singleRoot)
{
    m_impl->SetSingleRoot(singleRoot);
}

bool TreeView::IsSingleRoot()
{
    return m_impl->single_root_;
}

int TreeView::ChildCount(QStandardItem *item, bool recursive)
{
    return m_impl->ChildCount(item, recursive);
}

bool TreeView::SetSortFunc(const CompareFunction &compare)
{
    return m_impl->SetSortFunc(compare);
}

void TreeView::SortChildren(QStandardItem *item, bool recursive)
{
    m_impl->SortChildren(item, recursive);
}

void TreeView::SetVirtualMode(bool enable)
{
    m_impl->SetVirtualMode(enable);
}

bool TreeView::IsVirtualModeEnabled()
{
    // The same flag decides in the impl which model answers: the standard item model when false,
    // the virtual TreeModel when true.
    return m_impl->virtual_mode_;
}

VirtTreeItem *TreeView::AddVirtualTreeItem(const std::wstring &text, VirtTreeItem *parent, any data)
{
    return m_impl->AddVirtualTreeItem(text, parent, data);
}

int TreeView::GetLevel(VirtTreeItem *node)
{
    return m_impl->GetLevel(node);
}

void TreeView::UpdateVirtualView()
{
    m_impl->UpdateVirtualView();
}

void TreeView::SetCurrentVirtualItem(VirtTreeItem *node)
{
    m_impl->SetCurrentVirtualItem(node);
}

VirtTreeItem *TreeView::CurrentVirtualItem()
{
    // The impl sets this field when a node becomes selected in virtual mode and clears it when the
    // node's row, or an ancestor's row, is about to be removed, so it can be null even after a
    // selection was made.
    return m_impl->current_virtual_item_;
}

VirtTreeItem *TreeView::RootItem()
{
    return m_impl->RootItem();
}

VirtTreeItem *TreeView::GetParentItem(VirtTreeItem *node)
{
    return m_impl->GetParentItem(node);
}

VirtTreeItem *TreeView::GetChildItem(VirtTreeItem *node, int index)
{
    return m_impl->GetChildItem(node, index);
}

int TreeView::ChildCount(VirtTreeItem *node)
{
    return m_impl->ChildCount(node);
}

void TreeView::EnableVirtualItemCheckboxes(bool enable)
{
    m_impl->EnableVirtualItemCheckboxes(enable);
}

void TreeView::SetCheck(VirtTreeItem *node, bool check, bool withChildren)
{
    m_impl->SetCheck(node, check, withChildren);
}

void TreeView::SetCheckAllVirtualItems(bool check)
{
    m_impl->SetCheckAllVirtualItems(check);
}

bool TreeView::IsCheckedAllVirtualItems()
{
    return m_impl->IsCheckedAllVirtualItems();
}

bool TreeView::SetSortFunc(const VirtualCompareFunction &compare)
{
    return m_impl->SetSortFunc(compare);
}

void TreeView::SortVirtChildren(VirtTreeItem *node, bool recursive)
{
    m_impl->SortVirtChildren(node, recursive);
}

bool TreeView::SetBoldTextPosition(VirtTreeItem *node, int first, int last)
{
    return m_impl->SetBoldTextPosition(node, first, last);
}

} // namespace TarnLib
