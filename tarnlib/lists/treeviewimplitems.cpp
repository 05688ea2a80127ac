// The item mode's structure, data, selection, check boxes, hit testing and sorting.
#include "treeviewimpl.h"

#include "imagehashlist.h"
#include "treeviewqt.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace TarnLib {

CustStandardItem *TreeView::impl::NewItem(const QString &text)
{
    // The item keeps pointers to sort_func_, item_data_ and sort_scope_, not copies of them, so a
    // later SetSortFunc or SortChildren call affects items that already exist. The text is stored
    // a second time under Qt::UserRole + 1, and the item is made checkable whenever a check mode
    // is active, so it matches the items converted by SetCheckMode.
    auto *item = new CustStandardItem(text, &sort_func_, &item_data_, &sort_scope_);
    item->setData(text, Qt::UserRole + 1);
    if (check_mode_ != NoCheck)
        item->setCheckable(true);
    return item;
}

// Runs only after the item has been placed in the model. Empty data is refused by SetItemData, so
// such an item gets no data key. The size hint is recomputed only when the view wraps words.
void TreeView::impl::FinishNewItem(QStandardItem *item, const any &data)
{
    SetItemData(item, data);
    if (widget() && widget()->wordWrap())
        SetWrappedTextSizeHint(item, false);
}

// Takes ownership of item. When single_root_ is set and a top-level row already exists, the item
// is deleted and false is returned, so the caller must not touch the pointer afterwards.
bool TreeView::impl::PlaceTopLevel(QStandardItem *item, int row)
{
    if (single_root_ && model_->rowCount() > 0) {
        delete item;
        return false;
    }
    model_->insertRow(row, item);
    return true;
}

// The new item becomes the last sibling of the current item. With no current item, or with a
// top-level current item, it is appended at the top level and may be refused by the single-root
// rule.
QStandardItem *TreeView::impl::AddItem(const std::wstring &text, const any &data)
{
    if (!ItemModel())
        return nullptr;
    QStandardItem *current = CurrentItem();
    QStandardItem *parent = current ? current->parent() : nullptr;
    CustStandardItem *item = NewItem(QString::fromStdWString(text));
    if (parent)
        parent->appendRow(item);
    else if (!PlaceTopLevel(item, model_->rowCount()))
        return nullptr;
    FinishNewItem(item, data);
    return item;
}

QStandardItem *TreeView::impl::InsertItem(const std::wstring &text, QStandardItem *parent, QStandardItem *after,
                                          const any &data)
{
    // TreeItemFirst and TreeItemLast are only meaningful as positions, so they are rejected as
    // parents. A null parent or TreeItemRoot means the top level.
    if (!ItemModel() || parent == TreeItemFirst || parent == TreeItemLast)
        return nullptr;
    const bool topLevel = !parent || parent == TreeItemRoot;
    if (!topLevel && !IsLiveItem(parent))
        return nullptr;
    const int end = topLevel ? model_->rowCount() : parent->rowCount();
    int row = end;
    // A null after or TreeItemFirst inserts at row 0, and TreeItemRoot or TreeItemLast appends.
    // Any other item inserts just below its own row: if after is row 1 under a parent with 3
    // children, the new item goes to row 2. For a top-level insert, an after that has a parent
    // leaves row at the end.
    if (!after || after == TreeItemFirst)
        row = 0;
    else if (after == TreeItemRoot || after == TreeItemLast)
        row = end;
    else if (!topLevel || !after->parent())
        row = after->row() + 1;
    // An item of another parent may name a row that this parent does not have.
    if (row < 0 || row > end)
        return nullptr;

    CustStandardItem *item = NewItem(QString::fromStdWString(text));
    if (!topLevel)
        parent->insertRow(row, item);
    else if (!PlaceTopLevel(item, row))
        return nullptr;
    FinishNewItem(item, data);
    return item;
}

QStandardItem *TreeView::impl::AddSubItem(const std::wstring &text, const any &data, QStandardItem *parent)
{
    // A given parent must be a real item, not a position marker. With no parent the current item
    // is used, and the call fails when that does not yield a live item.
    if (!ItemModel() || (parent && !IsRealTreeItem(parent)))
        return nullptr;
    if (!parent)
        parent = CurrentItem();
    if (!IsLiveItem(parent))
        return nullptr;
    CustStandardItem *item = NewItem(QString::fromStdWString(text));
    parent->appendRow(item);
    FinishNewItem(item, data);
    return item;
}

int TreeView::impl::AddBatch(TreeView::ItemList &items, const ItemAdder &add)
{
    TreeViewQt *view = widget();
    // Virtual mode has its own nodes, so a batch adds nothing there.
    if (!view || virtual_mode_ || items.empty())
        return 0;
    // Repainting is switched off for the whole loop and then set back to updates_enabled_, not to
    // true, so a view the caller had frozen stays frozen.
    view->setUpdatesEnabled(false);
    std::vector<QStandardItem *> added;
    for (const auto &[text, data, picture] : items) {
        QStandardItem *item = add(text, data);
        // Entries that the adder rejects are skipped, so the return value counts only the items
        // that were actually created. A negative picture index means no picture.
        if (!item)
            continue;
        added.push_back(item);
        if (picture >= 0)
            SetPicture(item, picture);
    }
    view->setUpdatesEnabled(updates_enabled_);
    if (view->wordWrap()) {
        for (QStandardItem *item : added)
            SetWrappedTextSizeHint(item, false);
    }
    return static_cast<int>(added.size());
}

int TreeView::impl::InsertItems(TreeView::ItemList &items, QStandardItem *parent, QStandardItem *after)
{
    // after is captured by reference and moved to each new item, so the batch keeps its order:
    // inserting A, B and C after X gives X, A, B, C rather than X, C, B, A.
    return AddBatch(items, [this, parent, &after](const std::wstring &text, const any &data) {
        QStandardItem *item = InsertItem(text, parent, after, data);
        if (item)
            after = item;
        return item;
    });
}

bool TreeView::impl::RemoveItem(QStandardItem *item)
{
    if (!IsLiveItem(item) || !owner_)
        return false;
    // The persistent index of the last click is reset before the row goes away, so it cannot keep
    // pointing into the removed subtree.
    if (last_clicked_index_ == item->index())
        last_clicked_index_ = QPersistentModelIndex();
    ForgetItem(item);
    // The owner is told while the item and its data still exist.
    owner_->ItemAboutToBeRemoved(item);
    std::vector<QStandardItem *> descendants;
    // removeRow deletes the whole subtree, so the tooltips, data entries and bookkeeping of every
    // descendant are dropped first. Otherwise their item_data_ entries would stay in the store.
    GetChildItems(item, &descendants);
    for (QStandardItem *each : descendants) {
        SetItemTooltip(each, std::wstring());
        RemoveItemData(each);
        ForgetItem(each);
    }
    RemoveItemData(item);
    SetItemTooltip(item, std::wstring());
    // When the index is no longer valid, the cleanup above has still happened but no row is
    // removed, and false is returned.
    if (!item->index().isValid())
        return false;
    const QModelIndex parent = item->index().parent();
    return model_->removeRow(item->row(), parent);
}

bool TreeView::impl::RemoveAllItems(bool clearPictures)
{
    if (!ItemModel() || !owner_)
        return false;
    // Every cached item pointer is reset before model_->clear() deletes the items, so none of them
    // can dangle.
    range_anchor_ = nullptr;
    range_end_ = nullptr;
    multi_selection_list_.clear();
    edited_item_ = nullptr;
    last_clicked_item_ = nullptr;
    last_clicked_index_ = QPersistentModelIndex();
    sort_scope_.first = nullptr;
    own_font_items_.clear();
    own_color_items_.clear();
    owner_->AllItemsAboutToBeRemoved();
    item_data_.entries_.clear();
    // clearPictures chooses between dropping the images themselves and only forgetting which items
    // used them.
    if (image_list_ && clearPictures)
        image_list_->Clear();
    else if (image_list_)
        image_list_->ForgetItems();
    tooltips_.clear();
    tooltip_sources_.clear();
    model_->clear();
    return true;
}

int TreeView::impl::Count()
{
    // Counts every row in the model, nested ones included.
    return ItemModel() ? countRowsOfIndex(QModelIndex(), true) : 0;
}

int TreeView::impl::ChildCount(QStandardItem *item, bool recursive)
{
    if (!ItemModel())
        return 0;
    // A null item stands for the top level.
    if (!item)
        return countRowsOfIndex(QModelIndex(), recursive);
    return IsLiveItem(item) ? countRowsOfIndex(item->index(), recursive) : 0;
}

QStandardItem *TreeView::impl::CurrentItem()
{
    // itemFromIndex returns null for an invalid index, so this is null when the view has no
    // current item.
    return ItemModel() ? model_->itemFromIndex(widget()->currentIndex()) : nullptr;
}

void TreeView::impl::SetCurrentItem(QStandardItem *item)
{
    if (!ItemModel())
        return;
    // A null item clears the current index. An item that is not live is ignored.
    if (!item)
        widget()->setCurrentIndex(QModelIndex());
    else if (IsLiveItem(item))
        widget()->setCurrentIndex(item->index());
}

QStandardItem *TreeView::impl::GetRootItem()
{
    // This is the first top-level row, and it is null when the model is empty.
    return ItemModel() ? model_->item(0) : nullptr;
}

QStandardItem *TreeView::impl::GetParentItem(QStandardItem *item)
{
    return IsLiveItem(item) ? item->parent() : nullptr;
}

QStandardItem *TreeView::impl::GetFirstChild(QStandardItem *item)
{
    return IsLiveItem(item) ? item->child(0, 0) : nullptr;
}

QStandardItem *TreeView::impl::NextSibling(QStandardItem *item)
{
    if (!IsLiveItem(item))
        return nullptr;
    QStandardItem *parent = item->parent();
    // child() and item() return null past the last row, so the last sibling yields null.
    return parent ? parent->child(item->row() + 1) : model_->item(item->row() + 1);
}

QStandardItem *TreeView::impl::PrevSibling(QStandardItem *item)
{
    // Row 0 is checked here because row - 1 would be -1.
    if (!IsLiveItem(item) || item->row() == 0)
        return nullptr;
    QStandardItem *parent = item->parent();
    return parent ? parent->child(item->row() - 1) : model_->item(item->row() - 1);
}

bool TreeView::impl::ItemHasChildren(QStandardItem *item)
{
    return GetFirstChild(item) != nullptr;
}

QStandardItem *TreeView::impl::GetTopLevelItem(QStandardItem *item)
{
    if (!IsLiveItem(item))
        return nullptr;
    while (item->parent())
        item = item->parent();
    return item;
}

QStandardItem *TreeView::impl::VisibleTopLevelItem(QStandardItem *item)
{
    QStandardItem *top = GetTopLevelItem(item);
    if (!top)
        return nullptr;
    const QRect rect = widget()->visualRect(top->index());
    // The top-level row counts as visible only if its rectangle is valid and does not start above
    // the viewport. Once it has been scrolled upward its top is negative and null is returned.
    return rect.isValid() && rect.top() >= 0 ? top : nullptr;
}

std::wstring TreeView::impl::GetItemText(QStandardItem *item)
{
    return IsLiveItem(item) ? item->text().toStdWString() : std::wstring();
}

bool TreeView::impl::SetItemText(QStandardItem *item, const std::wstring &text)
{
    if (!IsLiveItem(item))
        return false;
    item->setText(QString::fromStdWString(text));
    if (widget() && widget()->wordWrap())
        SetWrappedTextSizeHint(item, false);
    return true;
}

any TreeView::impl::GetItemData(QStandardItem *item)
{
    return IsLiveItem(item) ? TreeItemData(*item, &item_data_) : any();
}

bool TreeView::impl::SetItemData(QStandardItem *item, const any &data)
{
    // Empty data is refused and the existing data stays in place. Otherwise the old entry is
    // dropped first, so the store does not keep an orphan, and the new key from AddData is kept in
    // Qt::UserRole.
    if (!IsLiveItem(item) || data.empty())
        return false;
    RemoveItemData(item);
    item->setData(item_data_.AddData(data, 0), Qt::UserRole);
    return true;
}

bool TreeView::impl::RemoveItemData(QStandardItem *item)
{
    if (!IsLiveItem(item))
        return false;
    const int key = item->data(Qt::UserRole).toInt();
    // Only positive keys name stored entries. The role is set to -1 in every case, so later reads
    // see no key, and the return value tells whether an entry was actually erased.
    const bool erased = key > 0 && item_data_.entries_.erase(key) > 0;
    item->setData(-1, Qt::UserRole);
    return erased;
}

void TreeView::impl::SelectItem(QStandardItem *item, bool select)
{
    if (!IsLiveItem(item))
        return;
    if (!select) {
        widget()->DeselectItem(item, false);
        return;
    }
    // In multi-selection, an item under a selected ancestor is left unselected.
    if (multi_selection_ && widget()->IsAnyParentNodeSelected(item))
        return;
    widget()->ClearAllChildNodeState(item);
    widget()->SelectItem(item, true);
}

bool TreeView::impl::IsSelectedItem(QStandardItem *item)
{
    if (!IsLiveItem(item))
        return false;
    const QModelIndexList selected = widget()->selectionModel()->selectedIndexes();
    // This is a linear scan over every selected index.
    return std::any_of(selected.begin(), selected.end(),
                       [this, item](const QModelIndex &index) { return model_->itemFromIndex(index) == item; });
}

std::vector<QStandardItem *> TreeView::impl::SelectedItems()
{
    std::vector<QStandardItem *> items;
    if (!ItemModel())
        return items;
    const QModelIndexList selected = widget()->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return items;
    // While deselected items are reported the selection is not yet settled.
    if (in_selection_change_ && reported_selection_.isEmpty() && multi_selection_list_.empty())
        return items;
    for (const QModelIndex &index : selected)
        items.push_back(model_->itemFromIndex(index));
    return items;
}

void TreeView::impl::SetMultiSelection(bool enable)
{
    if (!ItemModel())
        return;
    multi_selection_ = enable;
    if (enable) {
        widget()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return;
    }
    // When leaving multi-selection, only the last clicked index stays selected. The selection is
    // trimmed before the mode switch.
    widget()->clearSelection();
    if (last_clicked_index_.isValid())
        widget()->selectionModel()->select(last_clicked_index_, QItemSelectionModel::Select);
    widget()->setSelectionMode(QAbstractItemView::SingleSelection);
}

void TreeView::impl::SetSingleRoot(bool singleRoot)
{
    // Only later top-level insertions are affected. Extra top-level rows that already exist are
    // kept, and virtual mode ignores the setting.
    if (!virtual_mode_)
        single_root_ = singleRoot;
}

void TreeView::impl::SetExpanded(QStandardItem *item, bool expand)
{
    if (IsLiveItem(item))
        widget()->setExpanded(item->index(), expand);
}

bool TreeView::impl::IsExpanded(QStandardItem *item)
{
    return IsLiveItem(item) && widget()->isExpanded(item->index());
}

void TreeView::impl::SetCheckMode(TreeView::CheckMode mode)
{
    if (!ItemModel())
        return;
    // Check boxes force extended selection and turn off row drag and drop. Going back to NoCheck
    // leaves multi_selection_ as it was.
    if (mode != NoCheck) {
        SetCheckableItems(true, nullptr);
        multi_selection_ = true;
        widget()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        EnableRowsDragAndDrop(false);
    } else {
        SetCheckableItems(false, nullptr);
    }
    // The mode is stored after the existing items are converted, and NewItem reads it for items
    // added from then on.
    check_mode_ = mode;
}

TreeView::CheckMode TreeView::impl::GetCheckMode()
{
    return ItemModel() ? check_mode_ : NoCheck;
}

void TreeView::impl::SetCheck(QStandardItem *item, bool check)
{
    if (IsLiveItem(item))
        item->setData(check ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool TreeView::impl::GetCheck(QStandardItem *item)
{
    return IsLiveItem(item) && IsChecked(item);
}

std::vector<QStandardItem *> TreeView::impl::CheckedItems()
{
    std::vector<QStandardItem *> items;
    if (ItemModel())
        GetCheckedItems(&items, nullptr);
    return items;
}

QStandardItem *TreeView::impl::HitTest(Point point, unsigned int *flags)
{
    if (!ItemModel())
        return nullptr;
    const QModelIndex index = widget()->indexAt(point.ToQPoint());
    QStandardItem *item = model_->itemFromIndex(index);
    // No item under the point reports HitNowhere.
    if (!item) {
        if (flags)
            *flags = HitNowhere;
        return nullptr;
    }

    // The style option is filled from the item's own font, alignment, text, icon and check state,
    // so the style can report where it draws the check indicator and the icon.
    QStyleOptionViewItem option;
    const QVariant font = item->data(Qt::FontRole);
    option.font = font.isValid() ? qvariant_cast<QFont>(font) : QFont();
    option.fontMetrics = QFontMetrics(option.font);
    const int alignment = item->data(Qt::TextAlignmentRole).toInt();
    option.displayAlignment = Qt::Alignment(alignment ? alignment : int(Qt::AlignLeft | Qt::AlignVCenter));
    option.text = item->text();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QRect r = widget()->visualRect(index);
    option.rect = r;
    const QIcon icon = qvariant_cast<QIcon>(item->data(Qt::DecorationRole));
    if (!icon.isNull()) {
        option.icon = icon;
        option.decorationSize = widget()->iconSize();
        option.features |= QStyleOptionViewItem::HasDecoration;
    }
    const bool checkable = item->isCheckable();
    if (checkable)
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    QStyle *style = widget()->style();
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget());

    const int h = r.height();
    QRect button;
    QRect indent;
    if (has_buttons_ && item->hasChildren()) {
        // The expand button is a square as tall as the row, ending one pixel left of the item.
        // With r.left 40 and h 20 it spans x 18 to 39, and the indent covers x 0 to 17.
        button = QRect(QPoint(r.left() - h - 2, r.top()), QPoint(r.left() - 1, r.bottom()));
        indent = QRect(QPoint(0, r.top()), QPoint(button.left() - 1, r.bottom()));
    } else {
        indent = QRect(QPoint(0, r.top()), QPoint(r.left() - 1, r.bottom()));
    }
    QRect picture;
    if (!icon.isNull()) {
        const QRect source = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, widget());
        picture = source;
        if (checkable) {
            // The icon is placed after the check box with twice the gap that lies between the
            // indent and the check box. With indent.right 39, check.left 44 and check.right 56,
            // the gap is 5 and the icon's left edge is at 66. Without a check box it is shifted 6
            // pixels right.
            const int s = check.left() - indent.right();
            picture.moveLeft(2 * s + check.right());
        } else {
            picture.translate(6, 0);
        }
        // Vertically, the icon is aligned to the row height rather than to the style's own
        // rectangle.
        picture.moveBottom(source.top() + h - 1);
    }

    const QPoint p = point.ToQPoint();
    unsigned int hits = 0;
    if (indent.contains(p))
        hits |= HitOnIndent;
    if (button.isValid() && button.contains(p))
        hits |= HitOnButton;
    if (check.contains(p))
        hits |= HitOnCheckBox;
    if (picture.isValid() && picture.contains(p))
        hits |= HitOnIcon;
    // Several region flags can be combined. HitOnItem is reported only when no finer region was
    // hit, and the item is returned even when hits ends up as 0.
    if (!hits)
        hits = r.contains(p) ? unsigned(HitOnItem) : 0u;
    if (flags)
        *flags = hits;
    return item;
}

Rect TreeView::impl::GetItemRect(QStandardItem *item, bool textWidth)
{
    if (!IsLiveItem(item))
        return Rect(0, 0, -1, -1);
    Rect rect(widget()->visualRect(item->index()));
    if (textWidth)
        rect.right = rect.left + widget()->sizeHintForIndex(item->index()).width() - 1;
    return rect;
}

bool TreeView::impl::SetSortFunc(const TreeView::CompareFunction &compare)
{
    if (!ItemModel())
        return false;
    // Items read sort_func_ through their pointer, so the new comparator also applies to items
    // created earlier.
    sort_func_ = compare;
    return true;
}

void TreeView::impl::SortChildren(QStandardItem *item, bool recursive)
{
    if (!ItemModel() || item == TreeItemFirst || item == TreeItemLast)
        return;
    // Null and TreeItemRoot pass through and are stored as the scope. A real item must still be in
    // the model.
    if (IsRealTreeItem(item) && !item->index().isValid())
        return;
    // The scope is stored before sorting starts, because items read sort_scope_ while the view
    // sorts. The view always sorts column 0 ascending, and the order itself comes from the
    // comparator.
    sort_scope_ = {item, recursive};
    widget()->sortByColumn(0, Qt::AscendingOrder);
}

} // namespace TarnLib
