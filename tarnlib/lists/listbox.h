#pragma once

#include "any.h"
#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace TarnLib {

class Edit;
class ListBoxImpl;

// Declared for the tree-shaped operations, which a list box does not support.
struct ListBoxTreeItem;

// The library's multi-column list over a QTableWidget: rows of cells with texts, pictures and
// attached values, check boxes, single or extended selection, pinned rows, sorting, in-place cell
// editing and a column of row buttons. Column 0 stands for its row: selection, check state and
// the row's data key are kept there.
class ListBox : public BaseGUIObject
{
public:
    enum CheckMode : int {
        NoCheck = 0,
        UserCheck = 1,
        ClickCheck = 2,
        SelectionCheck = 3
    };

    enum SortMode : int {
        SortAscending = 0,
        SortDescending = 1
    };

    enum HeaderStyle : int {
        HeaderPictureDefault = 0,
        HeaderPictureAfterText = 1
    };

    enum Editable : int {
        EditNone = 0,
        EditFirstColumn = 1,
        EditFirstColumnPlain = 2,
        EditAllColumns = 3
    };

    enum EditMode : int {
        EditModeNone = 0,
        EditModeEdit = 1,
        EditModeComboBox = 2
    };

    // True when the first cell (text, value) sorts before the second.
    using CompareFunction = std::function<bool(const std::wstring &, const any &, const std::wstring &, const any &)>;

    ListBox();
    ~ListBox() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Colours are 0xRRGGBB; -1 until set.
    virtual void SetBackgroundColor(int color);
    virtual int GetBackgroundColor();
    virtual void SetTextColor(int color);
    virtual int GetTextColor();
    virtual void AddPictureToHeader(int column, const std::wstring &path, int size, BitmapType type);
    virtual void AddPictureToHeader(int column, const unsigned char *data, int length, ImageTypes type, int size,
                                    BitmapType bitmapType);
    virtual int AddItem(const std::wstring &text, any data);
    virtual int AddItemEx(const std::vector<std::wstring> &texts, any data);
    virtual int AddRow(const std::vector<std::wstring> &texts, const std::vector<any> &values);
    // The row where the new row stands after sorting; -1 on failure.
    virtual int InsertItem(int row, const std::wstring &text, any data);
    // The row where the row was inserted, before sorting; -1 on failure.
    virtual int InsertItemEx(int row, const std::vector<std::wstring> &texts, any data);
    virtual int InsertRow(int row, const std::vector<std::wstring> &texts, const std::vector<any> &values);
    virtual bool DeleteItem(ListBoxTreeItem *item);
    virtual void AddPictureEx(int row, int column, const std::wstring &path, int size, BitmapType type);
    virtual void AddPictureEx(int row, int column, const unsigned char *data, int length, ImageTypes type, int size,
                              BitmapType bitmapType);
    virtual void AddPicture(int row, const std::wstring &path, int size, BitmapType type);
    virtual void AddPicture(int row, const unsigned char *data, int length, ImageTypes type, int size,
                            BitmapType bitmapType);
    virtual void AddPictureSysIcon(int row, const std::wstring &path);
    virtual void AddPictureSysIconEx(int row, int column, const std::wstring &path);
    virtual void Clear();
    virtual int Count();
    virtual std::wstring GetItem(int row, int column);
    virtual std::vector<std::wstring> GetItemEx(int row);
    virtual int GetItemIndex(const std::wstring &text);
    virtual bool DeleteItem(int row);
    virtual bool DeleteItems(int first, int count);
    virtual bool DeleteSelItems();
    virtual void SetSel(int row, bool select);
    virtual void ClearSel();
    virtual std::vector<std::wstring> SelectedItems();
    virtual std::vector<int> SelectedItemsIndexes();
    virtual void SetCheckMode(CheckMode mode);
    virtual CheckMode GetCheckMode();
    virtual void SetCheck(int row, bool check);
    virtual bool GetCheck(int row);
    virtual std::vector<std::wstring> CheckedItems();
    virtual std::vector<int> CheckedItemsIndexes();
    virtual bool IsSingleSelection();
    virtual void SetSingleSelection(bool single);
    virtual bool IsSortingEnabled();
    virtual void SortingEnable(bool on);
    virtual bool EnsureVisible(int row);
    virtual any GetItemData(int row);
    virtual any GetItemDataEx(int row, int column);
    virtual bool SetItemData(int row, any data);
    virtual bool SetItemDataEx(int row, int column, any data);
    virtual bool SetItemText(int row, const std::wstring &text);
    virtual bool SetItemText(int row, int column, const std::wstring &text);
    virtual bool SetItemTextEx(int row, const std::vector<std::wstring> &texts);
    virtual bool RemoveItemData(int row);
    virtual void SetShowGridlines(bool show);
    // The first row after start whose column-0 text begins with text in any case, wrapping round.
    virtual int FindString(const std::wstring &text, int start);
    virtual int HitTest(Point point, unsigned int *flags, int *column);
    virtual void AddRowButton(const unsigned char *data, int length, ImageTypes type);

    bool SetColumnName(int column, const std::wstring &name);
    void SetHeaderPictureAlign(int column, HeaderStyle style);
    HeaderStyle GetHeaderPictureAlign(int column);
    void SetHeaderTooltip(int column, const std::wstring &text);
    void EnableColumnNames(bool enable);
    void SetColumnsCount(int count);
    int GetColumnsCount();
    void SetColumnWidth(int column, int width);
    void ResizeColumnToContent(int column, bool fit);
    bool IsSetResizeColumnToContent(int column);
    std::vector<int> GetColumnsWidth();
    bool SortColumn(int column, bool caseSensitive);
    bool SortColumn(int column, SortMode mode, bool caseSensitive);
    void SetColumnSortFunc(int column, CompareFunction function);
    // Moves the row to just below the rows pinned so far; pinned rows stay out of text sorting.
    void DisableSortingForRow(int row);
    void SetEditItems(Editable editable);
    Editable IsSetEditItems();
    void SetItemEditMode(int row, int column, EditMode mode);
    void SetColumnEditMode(int column, EditMode mode);

    void AddRowButton(const std::wstring &path);
    void SetItemsHeight(int height);
    void SetItemTextColor(int row, RGBColor color);
    void UnderlineItems(bool underline);
    void ShowSelection(bool show);
    void EnableRowsDragAndDrop(bool enable);
    bool IsEnableRowsDragAndDrop();
    void EnableItemsAutoTooltip(bool enable);
    void EnableWordWrapText(bool enable);
    bool IsEnableWordWrapText();
    void SelectItemOnSetFocus(bool select);
    void SetAutomaticSearch(bool search);

    ListBoxTreeItem *AddRootItem(const std::vector<std::wstring> &texts, const std::vector<any> &values);
    ListBoxTreeItem *InsertRootItem(int row, const std::vector<std::wstring> &texts, const std::vector<any> &values);
    ListBoxTreeItem *AddSubitem(ListBoxTreeItem *parent, const std::vector<std::wstring> &texts,
                                const std::vector<any> &values);
    ListBoxTreeItem *InsertSubitem(ListBoxTreeItem *parent, int row, const std::vector<std::wstring> &texts,
                                   const std::vector<any> &values);
    ListBoxTreeItem *GetTreeItem(int row);
    ListBoxTreeItem *GetParentItem(ListBoxTreeItem *item);
    std::vector<ListBoxTreeItem *> GetRootItems();
    std::vector<ListBoxTreeItem *> GetChildItems(ListBoxTreeItem *item);
    std::vector<std::wstring> GetItemTexts(ListBoxTreeItem *item);
    std::vector<any> GetItemDatas(ListBoxTreeItem *item);
    std::vector<int> GetItemImageIndexes(ListBoxTreeItem *item);
    int SetExpanded(ListBoxTreeItem *item, bool expanded);
    int GetTreeItemIndex(ListBoxTreeItem *item);

    Signal<int> ItemClicked;
    Signal<int> ItemDoubleClicked;
    Signal<int> ItemChanged;
    // Once per row whose selection changed, right after ItemSelectionChanged for that row.
    Signal<> SelectionChanged;
    Signal<int> ItemSelectionChanged;
    Signal<int> HeaderClicked;
    Signal<> MultiSelectionStarted;
    Signal<> MultiSelectionFinished;
    Signal<int, Edit *> EditControlCreated;
    Signal<int, int, BaseGUIObject *> CellEditorCreated;
    Signal<int> CellEditingFinished;
    // The cell's text when its editor opened and when it closed.
    Signal<int, int, std::wstring, std::wstring> CellTextEdited;

private:
    std::shared_ptr<ListBoxImpl> m_impl;
};

} // namespace TarnLib
