/*
 * Implements ListBox as a facade: nearly every method forwards to the ListBoxImpl held in m_impl,
 * which the constructor builds with a reference back to this object. The impl is shared, and
 * GetBaseImpl hands out further owners, so it can outlive the ListBox. The destructor therefore
 * detaches it. The Add methods insert at Count(), and column-less picture and text calls use
 * column 0. BitmapType arguments are accepted but never passed on, and the tree-shaped operations
 * are fixed answers.
 */
#include "listbox.h"

#include "listboximpl.h"
#include "tarnlibconfig.h"

namespace TarnLib {

ListBox::ListBox()
    : m_impl(std::make_shared<ListBoxImpl>(*this))
{
    SetControlType(ControlListBox);
}

ListBox::~ListBox()
{
    // Without this, an impl kept alive by another owner would still hold a reference to this
    // destroyed ListBox.
    m_impl->DetachOwner();
}

bool ListBox::Create(QWidget *parent)
{
    // The parent is recorded on the base before the impl builds its widget. The result is the
    // impl's own success flag.
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size ListBox::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> ListBox::GetBaseImpl() const
{
    // The caller receives a shared owner of the same impl this ListBox uses.
    return m_impl;
}

SkinManager &ListBox::GetSkinManager()
{
    // Every list box answers with the global skin manager rather than one of its own.
    return GetGlobalSkinManager();
}

void ListBox::SetBackgroundColor(int color)
{
    m_impl->SetBackgroundColor(color);
}

int ListBox::GetBackgroundColor()
{
    return m_impl->GetBackgroundColor();
}

void ListBox::SetTextColor(int color)
{
    m_impl->SetTextColor(color);
}

int ListBox::GetTextColor()
{
    return m_impl->GetTextColor();
}

void ListBox::AddPictureToHeader(int column, const std::wstring &path, int size, BitmapType)
{
    // The size goes to the impl, but the BitmapType does not.
    m_impl->AddPictureToHeader(column, path, size);
}

void ListBox::AddPictureToHeader(int column, const unsigned char *data, int length, ImageTypes type, int size,
                                 BitmapType)
{
    m_impl->AddPictureToHeader(column, data, length, type, size);
}

int ListBox::AddItem(const std::wstring &text, any data)
{
    // Appending is insertion at the current row count: with 5 rows, the new item goes to row 5.
    return InsertItem(Count(), text, std::move(data));
}

int ListBox::AddItemEx(const std::vector<std::wstring> &texts, any data)
{
    return InsertItemEx(Count(), texts, std::move(data));
}

int ListBox::AddRow(const std::vector<std::wstring> &texts, const std::vector<any> &values)
{
    return InsertRow(Count(), texts, values);
}

int ListBox::InsertItem(int row, const std::wstring &text, any data)
{
    return m_impl->InsertItem(row, text, data);
}

int ListBox::InsertItemEx(int row, const std::vector<std::wstring> &texts, any data)
{
    return m_impl->InsertItemEx(row, texts, data);
}

int ListBox::InsertRow(int row, const std::vector<std::wstring> &texts, const std::vector<any> &values)
{
    // Texts and values go to the impl together, as one row.
    return m_impl->InserRow(row, texts, values);
}

bool ListBox::DeleteItem(ListBoxTreeItem *)
{
    // Always false: a list box has no tree items to delete.
    return false;
}

void ListBox::AddPictureEx(int row, int column, const std::wstring &path, int size, BitmapType)
{
    m_impl->AddPicture(row, column, path, size);
}

void ListBox::AddPictureEx(int row, int column, const unsigned char *data, int length, ImageTypes type, int size,
                           BitmapType)
{
    m_impl->AddPicture(row, column, data, length, type, size);
}

void ListBox::AddPicture(int row, const std::wstring &path, int size, BitmapType type)
{
    // The column-less picture forms put the picture in column 0.
    AddPictureEx(row, 0, path, size, type);
}

void ListBox::AddPicture(int row, const unsigned char *data, int length, ImageTypes type, int size,
                         BitmapType bitmapType)
{
    AddPictureEx(row, 0, data, length, type, size, bitmapType);
}

void ListBox::AddPictureSysIcon(int row, const std::wstring &path)
{
    // The system icon for path is placed in column 0, as with the other column-less forms.
    m_impl->AddPictureSysIcon(row, 0, path);
}

void ListBox::AddPictureSysIconEx(int row, int column, const std::wstring &path)
{
    m_impl->AddPictureSysIcon(row, column, path);
}

void ListBox::Clear()
{
    m_impl->Clear();
}

int ListBox::Count()
{
    // This count is also the row that AddItem, AddItemEx and AddRow insert at.
    return m_impl->Count();
}

std::wstring ListBox::GetItem(int row, int column)
{
    return m_impl->GetText(row, column);
}

std::vector<std::wstring> ListBox::GetItemEx(int row)
{
    return m_impl->GetTextEx(row);
}

int ListBox::GetItemIndex(const std::wstring &text)
{
    return m_impl->GetItemIndex(text);
}

bool ListBox::DeleteItem(int row)
{
    return m_impl->DeleteItem(row);
}

bool ListBox::DeleteItems(int first, int count)
{
    // count rows from first are removed; the result is the impl's.
    return m_impl->DeleteItems(first, count);
}

bool ListBox::DeleteSelItems()
{
    return m_impl->DeleteSelItems();
}

void ListBox::SetSel(int row, bool select)
{
    // The public SetSel always passes true as the impl's third argument.
    m_impl->SetSel(row, select, true);
}

void ListBox::ClearSel()
{
    m_impl->ClearSel();
}

std::vector<std::wstring> ListBox::SelectedItems()
{
    return m_impl->SelectedItems();
}

std::vector<int> ListBox::SelectedItemsIndexes()
{
    return m_impl->SelectedItemsIndexes();
}

void ListBox::SetCheckMode(CheckMode mode)
{
    m_impl->SetCheckMode(mode);
}

ListBox::CheckMode ListBox::GetCheckMode()
{
    return m_impl->GetCheckMode();
}

void ListBox::SetCheck(int row, bool check)
{
    // As with SetSel, the public SetCheck always passes true as the third argument.
    m_impl->SetCheck(row, check, true);
}

bool ListBox::GetCheck(int row)
{
    return m_impl->GetCheck(row);
}

std::vector<std::wstring> ListBox::CheckedItems()
{
    return m_impl->CheckedItems();
}

std::vector<int> ListBox::CheckedItemsIndexes()
{
    return m_impl->CheckedItemsIndexes();
}

bool ListBox::IsSingleSelection()
{
    return m_impl->IsSingleSelection();
}

void ListBox::SetSingleSelection(bool single)
{
    m_impl->SetSingleSelection(single);
}

bool ListBox::IsSortingEnabled()
{
    return m_impl->IsSortingEnabled();
}

void ListBox::SortingEnable(bool on)
{
    m_impl->SortingEnable(on);
}

bool ListBox::EnsureVisible(int row)
{
    return m_impl->EnsureVisible(row);
}

any ListBox::GetItemData(int row)
{
    return m_impl->GetItemData(row);
}

any ListBox::GetItemDataEx(int row, int column)
{
    return m_impl->GetItemDataEx(row, column);
}

bool ListBox::SetItemData(int row, any data)
{
    return m_impl->SetItemData(row, data);
}

bool ListBox::SetItemDataEx(int row, int column, any data)
{
    return m_impl->SetItemDataEx(row, column, data);
}

bool ListBox::SetItemText(int row, const std::wstring &text)
{
    // The column-less SetItemText edits column 0.
    return m_impl->SetItemText(row, 0, text);
}

bool ListBox::SetItemText(int row, int column, const std::wstring &text)
{
    return m_impl->SetItemText(row, column, text);
}

bool ListBox::SetItemTextEx(int row, const std::vector<std::wstring> &texts)
{
    return m_impl->SetItemTextEx(row, texts);
}

bool ListBox::RemoveItemData(int row)
{
    return m_impl->RemoveItemData(row);
}

void ListBox::SetShowGridlines(bool show)
{
    m_impl->SetShowGridlines(show);
}

int ListBox::FindString(const std::wstring &text, int start)
{
    return m_impl->FindString(text, start);
}

int ListBox::HitTest(Point point, unsigned int *flags, int *column)
{
    return m_impl->HitTest(point, flags, column);
}

void ListBox::AddRowButton(const unsigned char *data, int length, ImageTypes type)
{
    m_impl->AddRowButton(data, length, type);
}

bool ListBox::SetColumnName(int column, const std::wstring &name)
{
    return m_impl->SetColumnName(column, name);
}

void ListBox::SetHeaderPictureAlign(int column, HeaderStyle style)
{
    m_impl->SetHeaderPictureAlign(column, style);
}

ListBox::HeaderStyle ListBox::GetHeaderPictureAlign(int column)
{
    return m_impl->GetHeaderPictureAlign(column);
}

void ListBox::SetHeaderTooltip(int column, const std::wstring &text)
{
    m_impl->SetHeaderTooltip(column, text);
}

void ListBox::EnableColumnNames(bool enable)
{
    m_impl->EnableColumnNames(enable);
}

void ListBox::SetColumnsCount(int count)
{
    m_impl->SetColumnsCount(count);
}

int ListBox::GetColumnsCount()
{
    return m_impl->GetColumnsCount();
}

void ListBox::SetColumnWidth(int column, int width)
{
    m_impl->SetColumnWidth(column, width);
}

void ListBox::ResizeColumnToContent(int column, bool fit)
{
    m_impl->ResizeColumnToContent(column, fit);
}

bool ListBox::IsSetResizeColumnToContent(int column)
{
    return m_impl->IsSetResizeColumnToContent(column);
}

std::vector<int> ListBox::GetColumnsWidth()
{
    return m_impl->GetColumnsWidth();
}

bool ListBox::SortColumn(int column, bool caseSensitive)
{
    // Without a SortMode, the choice of mode is left to the impl.
    return m_impl->SortColumn(column, caseSensitive);
}

bool ListBox::SortColumn(int column, SortMode mode, bool caseSensitive)
{
    return m_impl->SortColumn(column, mode, caseSensitive);
}

void ListBox::SetColumnSortFunc(int column, CompareFunction function)
{
    m_impl->SetColumnSortFunc(column, function);
}

void ListBox::DisableSortingForRow(int row)
{
    m_impl->DisableSortingForRow(row);
}

void ListBox::SetEditItems(Editable editable)
{
    m_impl->SetEditItems(editable);
}

ListBox::Editable ListBox::IsSetEditItems()
{
    // Returns the Editable setting itself, not a bool, despite the Is prefix.
    return m_impl->IsSetEditItems();
}

void ListBox::SetItemEditMode(int row, int column, EditMode mode)
{
    m_impl->SetItemEditMode(row, column, mode);
}

void ListBox::SetColumnEditMode(int column, EditMode mode)
{
    m_impl->SetColumnEditMode(column, mode);
}

void ListBox::AddRowButton(const std::wstring &path)
{
    m_impl->AddRowButton(path);
}

void ListBox::SetItemsHeight(int height)
{
    m_impl->SetItemsHeight(height);
}

void ListBox::SetItemTextColor(int row, RGBColor color)
{
    m_impl->SetItemTextColor(row, color);
}

void ListBox::UnderlineItems(bool underline)
{
    m_impl->UnderlineItems(underline);
}

void ListBox::ShowSelection(bool show)
{
    // The public call passes true as the second flag, while the delegate's own calls pass false
    // for both.
    m_impl->ShowSelection(show, true);
}

void ListBox::EnableRowsDragAndDrop(bool enable)
{
    m_impl->EnableRowsDragAndDrop(enable);
}

bool ListBox::IsEnableRowsDragAndDrop()
{
    return m_impl->IsEnableRowsDragAndDrop();
}

void ListBox::EnableItemsAutoTooltip(bool enable)
{
    m_impl->EnableItemsAutoTooltip(enable);
}

void ListBox::EnableWordWrapText(bool enable)
{
    m_impl->EnableWordWrapText(enable);
}

bool ListBox::IsEnableWordWrapText()
{
    return m_impl->IsEnableWordWrapText();
}

void ListBox::SelectItemOnSetFocus(bool select)
{
    m_impl->SelectItemOnSetFocus(select);
}

void ListBox::SetAutomaticSearch(bool search)
{
    m_impl->SetAutomaticSearch(search);
}

// A list box holds no tree: the tree-shaped operations answer with nothing.

ListBoxTreeItem *ListBox::AddRootItem(const std::vector<std::wstring> &, const std::vector<any> &)
{
    return nullptr;
}

ListBoxTreeItem *ListBox::InsertRootItem(int, const std::vector<std::wstring> &, const std::vector<any> &)
{
    return nullptr;
}

ListBoxTreeItem *ListBox::AddSubitem(ListBoxTreeItem *, const std::vector<std::wstring> &, const std::vector<any> &)
{
    return nullptr;
}

ListBoxTreeItem *ListBox::InsertSubitem(ListBoxTreeItem *, int, const std::vector<std::wstring> &,
                                        const std::vector<any> &)
{
    return nullptr;
}

ListBoxTreeItem *ListBox::GetTreeItem(int)
{
    return nullptr;
}

ListBoxTreeItem *ListBox::GetParentItem(ListBoxTreeItem *)
{
    return nullptr;
}

std::vector<ListBoxTreeItem *> ListBox::GetRootItems()
{
    return {};
}

std::vector<ListBoxTreeItem *> ListBox::GetChildItems(ListBoxTreeItem *)
{
    return {};
}

std::vector<std::wstring> ListBox::GetItemTexts(ListBoxTreeItem *)
{
    return {};
}

std::vector<any> ListBox::GetItemDatas(ListBoxTreeItem *)
{
    return {};
}

std::vector<int> ListBox::GetItemImageIndexes(ListBoxTreeItem *)
{
    return {};
}

int ListBox::SetExpanded(ListBoxTreeItem *, bool)
{
    // The int-returning tree operations give -1 rather than 0, since no index exists.
    return -1;
}

int ListBox::GetTreeItemIndex(ListBoxTreeItem *)
{
    return -1;
}

} // namespace TarnLib
