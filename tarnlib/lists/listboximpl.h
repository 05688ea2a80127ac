#pragma once

#include "controlimplqt.h"
#include "customqtablewidgetitem.h"
#include "dataholder.h"
#include "listbox.h"
#include "listboxqt.h"

#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class QTableWidgetItem;

namespace TarnLib {

class HeaderProxyStyle;
class ItemDelegate;

// The list box's Qt side: owns the widget until it gets a parent, and keeps the columns, the
// attached values, the sorting and editing settings and the selection bookkeeping.
class ListBoxImpl : public ControlImplQt<ListBoxQt>
{
public:
    explicit ListBoxImpl(ListBox &owner);
    ~ListBoxImpl() override;

    Point ScreenToClient(Point point) override;
    Point ClientToScreen(Point point) override;
    void SetAcceptDrop(bool accept) override;
    bool IsAcceptDrop() override;
    bool ShowTooltip(Point globalPosition) override;
    virtual void ClearSel();

    // The list box is going; nothing calls it any more.
    void DetachOwner();
    ListBox *Owner() const { return m_owner; }

    void SetBackgroundColor(int color);
    int GetBackgroundColor() const { return m_backgroundColor; }
    void SetTextColor(int color);
    int GetTextColor() const { return m_textColor; }

    int InsertItem(int row, const std::wstring &text, const any &data);
    int InsertItemEx(int row, const std::vector<std::wstring> &texts, const any &data);
    int InserRow(int row, const std::vector<std::wstring> &texts, const std::vector<any> &values);
    void AddPicture(int row, int column, const std::wstring &path, int size);
    void AddPicture(int row, int column, const unsigned char *data, int length, ImageTypes type, int size);
    void AddPictureSysIcon(int row, int column, const std::wstring &path);
    void Clear();
    int Count() const;
    std::wstring GetText(int row, int column) const;
    std::vector<std::wstring> GetTextEx(int row) const;
    int GetItemIndex(const std::wstring &text) const;
    bool DeleteItem(int row);
    bool DeleteItems(int first, int count);
    bool DeleteSelItems();

    void SetSel(int row, bool select, bool repaint);
    std::vector<std::wstring> SelectedItems() const;
    std::vector<int> SelectedItemsIndexes() const;
    void ShowSelection(bool show, bool closeEditor);

    void SetCheckMode(ListBox::CheckMode mode) { m_checkMode = mode; }
    ListBox::CheckMode GetCheckMode() const { return m_checkMode; }
    void SetCheck(int row, bool check, bool repaint);
    bool GetCheck(int row) const;
    std::vector<std::wstring> CheckedItems() const;
    std::vector<int> CheckedItemsIndexes() const;
    bool IsSingleSelection() const;
    void SetSingleSelection(bool single);
    bool EnsureVisible(int row);

    any GetItemData(int row) const;
    any GetItemDataEx(int row, int column) const;
    bool SetItemData(int row, const any &data);
    bool SetItemDataEx(int row, int column, const any &data);
    bool RemoveItemData(int row);
    bool SetItemText(int row, int column, const std::wstring &text);
    bool SetItemTextEx(int row, const std::vector<std::wstring> &texts);
    void SetShowGridlines(bool show);
    int FindString(const std::wstring &text, int start) const;
    int HitTest(Point point, unsigned int *flags, int *column) const;
    void AddRowButton(const unsigned char *data, int length, ImageTypes type);
    void AddRowButton(const std::wstring &path);
    void SetItemsHeight(int height);
    void SetItemTextColor(int row, RGBColor color);
    void UnderlineItems(bool underline);
    bool IsUnderline() const { return m_underline; }
    void EnableRowsDragAndDrop(bool enable);
    bool IsEnableRowsDragAndDrop() const { return m_rowsDragAndDrop; }
    void EnableItemsAutoTooltip(bool enable) { m_autoTooltip = enable; }
    void EnableWordWrapText(bool enable);
    bool IsEnableWordWrapText() const { return m_wordWrap; }
    void SelectItemOnSetFocus(bool select);
    void SetAutomaticSearch(bool search);

    // Columns, header, sorting and editing.
    void SetColumnsCount(int count);
    int GetColumnsCount() const { return m_columnCount; }
    bool SetColumnName(int column, const std::wstring &name);
    const QStringList &ColumnNames() const { return m_columnNames; }
    void EnableColumnNames(bool enable);
    void SetHeaderTooltip(int column, const std::wstring &text);
    void AddPictureToHeader(int column, const std::wstring &path, int size);
    void AddPictureToHeader(int column, const unsigned char *data, int length, ImageTypes type, int size);
    void SetHeaderPictureAlign(int column, ListBox::HeaderStyle style);
    ListBox::HeaderStyle GetHeaderPictureAlign(int column) const;
    void SetColumnWidth(int column, int width);
    void ResizeColumnToContent(int column, bool fit);
    bool IsSetResizeColumnToContent(int column) const;
    std::vector<int> GetColumnsWidth() const { return m_columnWidths; }
    // Records a width that the user dragged with the left button held.
    void OnSectionResized(int column, int newSize);
    bool IsSortingEnabled() const;
    void SortingEnable(bool on);
    bool SortColumn(int column, bool caseSensitive);
    bool SortColumn(int column, ListBox::SortMode mode, bool caseSensitive);
    void SetColumnSortFunc(int column, const ListBox::CompareFunction &function);
    void DisableSortingForRow(int row);
    int PinnedRowCount() const { return m_pinnedRowCount; }
    void SetEditItems(ListBox::Editable editable);
    ListBox::Editable IsSetEditItems() const { return m_editable; }
    void SetItemEditMode(int row, int column, ListBox::EditMode mode);
    void SetColumnEditMode(int column, ListBox::EditMode mode);
    // The column's recorded mode; false when none is recorded.
    bool ColumnEditMode(int column, ListBox::EditMode *mode) const;
    // The edit mode that the cell's own settings give; EditModeEdit (1) for a missing cell.
    int IsDisabledEditItem(int row, int column) const;

    // Adds (false) or removes (true) the column of row buttons; nothing without a button image.
    void SetColumnForButtons(bool remove);
    const QImage &RowButtonImage() const { return m_rowButtonImage; }

    int EditingRow() const { return m_editingRow; }
    int EditingColumn() const { return m_editingColumn; }
    void SetEditingCell(int row, int column);
    ItemDelegate *Delegate() const;

    // Runs whenever the widget reports a selection change.
    void OnSelectionChanged();
    bool InSelectionUpdate() const { return m_inSelectionUpdate != 0; }

private:
    void setUpWidget();
    void connectWidget();
    void onEditorClosed();
    QTableWidgetItem *item(int row, int column) const;
    // -1 stands for the end; false for a row outside the list or a widget that is gone.
    bool resolveInsertRow(int &row) const;
    // Inserts a row of cells at row without sorting it; the row must be valid.
    void insertRowCells(int row, const std::vector<std::wstring> &texts, const any &data);
    // With sorting on, moves the row where a stable sort of the list puts it; its new row.
    int placeSorted(int row);
    int sortedRow(int row, int column, Qt::SortOrder order) const;
    void moveRow(int from, int to);
    // Rows that go take their values with them.
    void eraseRowValues(int first, int last);
    CustomQTableWidgetItem *newCell(const QString &text);
    void setUpCheckBox(QTableWidgetItem *cell) const;
    void refitColumn(int column);
    void repaint();
    int keyOf(int row) const;

    ListBox *m_owner;
    int m_backgroundColor = -1;
    int m_textColor = -1;
    bool m_singleSelection = true;
    int m_editingRow = -1;
    int m_editingColumn = -1;
    bool m_underline = false;
    QPointer<ItemDelegate> m_itemDelegate;
    QImage m_rowButtonImage;
    int m_columnCount = 0;
    std::vector<int> m_columnWidths;
    std::map<int, ListBox::EditMode> m_columnEditModes;
    QStringList m_columnNames{QStringLiteral("Col 1")};
    int m_defaultRowHeight = 14;
    ListBox::CheckMode m_checkMode = ListBox::NoCheck;
    DataHolder m_itemData;
    int m_pinnedRowCount = 0;
    bool m_caseSensitiveSorting = true;
    bool m_rowsDragAndDrop = false;
    bool m_acceptDrops = false;
    std::vector<int> m_previousSelection;
    CustomQTableWidgetItem::CompareFunctions m_compareFunctions;
    QPointer<HeaderProxyStyle> m_headerStyle;
    bool m_autoTooltip = false;
    bool m_wordWrap = false;
    ListBox::Editable m_editable = ListBox::EditNone;
    QPalette m_normalPalette;
    int m_inSelectionUpdate = 0;
    // The column that the widget sorts by: the header's sort indicator, followed as it changes.
    int m_sortColumn = -1;
};

} // namespace TarnLib
