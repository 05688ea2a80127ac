/*
 * Implements the tree control's widget on top of QTreeView. When the control asks for
 * multi-selection and has no check boxes, the widget replaces the view's selection handling with
 * its own: Shift presses select the run of siblings between an anchor and the hit item, Ctrl
 * presses toggle one item, and Shift with Up or Down extends the run by keyboard. The selection
 * helpers keep the impl's multi_selection_list_ in step with the selection model. Drag and drop
 * moves items by rebuilding them at the target and removing the originals, once the optional
 * can-move callback agrees. Text edits in the model are reported to the owner with both the old
 * and the new text.
 */
#include "treeviewqt.h"

#include "contextmenu.h"
#include "event.h"
#include "treeviewimpl.h"
#include "virttreeitem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <algorithm>

namespace TarnLib {

namespace {

// Compares the whole modifier state, so Shift held together with Ctrl counts as neither Shift
// alone nor Ctrl alone.
bool exactly(Qt::KeyboardModifiers modifiers)
{
    return QGuiApplication::queryKeyboardModifiers() == modifiers;
}

// Hit flags meaning the cursor is over the item itself rather than its indent, button or empty
// space.
constexpr unsigned int kOnItem = TreeView::HitOnIcon | TreeView::HitOnItem | TreeView::HitOnCheckBox;

// Removes only the first match; SelectItem adds an item only when it is absent, so one removal
// clears it.
void eraseFirst(std::vector<QStandardItem *> &list, QStandardItem *item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        list.erase(found);
}

} // namespace

TreeViewQt::TreeViewQt(TreeView *owner)
    : owner_(owner)
{
}

TreeViewQt::~TreeViewQt() = default;

TreeView::impl *TreeViewQt::Impl() const
{
    return owner_ ? static_cast<TreeView::impl *>(owner_->GetBaseImpl().get()) : nullptr;
}

QStandardItemModel *TreeViewQt::ItemModel() const
{
    return selectionModel() ? qobject_cast<QStandardItemModel *>(selectionModel()->model()) : nullptr;
}

QStandardItem *TreeViewQt::CurrentIndexItem() const
{
    QStandardItemModel *model = ItemModel();
    return model ? model->itemFromIndex(currentIndex()) : nullptr;
}

QStandardItem *TreeViewQt::HitTestCursor(unsigned int *flags) const
{
    *flags = 0;
    // The global cursor position is mapped into viewport coordinates before the hit test; flags is
    // reset first so that a miss reports no parts.
    return owner_ ? owner_->HitTest(Point(viewport()->mapFromGlobal(QCursor::pos())), flags) : nullptr;
}

bool TreeViewQt::LibraryMultiSelection() const
{
    // Any check mode other than NoCheck leaves selection to QTreeView itself.
    return owner_ && owner_->IsSetMultiSelection() && owner_->GetCheckMode() == TreeView::NoCheck;
}

bool TreeViewQt::RowsDraggable() const
{
    return owner_ && owner_->IsEnableRowsDragAndDrop();
}

bool TreeViewQt::Selected(QStandardItem *item) const
{
    return item && selectionModel() && selectionModel()->isSelected(item->index());
}

void TreeViewQt::SelectItem(QStandardItem *item, bool setCurrent)
{
    TreeView::impl *d = Impl();
    if (!d || !item || !item->index().isValid())
        return;
    const QModelIndex index = item->index();
    if (d->multi_selection_) {
        // In multi-selection the item joins the existing selection and the list; NoUpdate moves
        // the current index without touching the selection. Single selection replaces everything
        // with ClearAndSelect.
        if (setCurrent)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        selectionModel()->select(index, QItemSelectionModel::Select);
        auto &list = d->multi_selection_list_;
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

void TreeViewQt::DeselectItem(QStandardItem *item, bool)
{
    TreeView::impl *d = Impl();
    if (!d || !item || !item->index().isValid())
        return;
    selectionModel()->select(item->index(), QItemSelectionModel::Deselect);
    // Single selection also drops the current index, so nothing stays current once the only
    // selected item is deselected.
    if (d->multi_selection_)
        eraseFirst(d->multi_selection_list_, item);
    else
        setCurrentIndex(QModelIndex());
}

void TreeViewQt::ClearSelectedItems(QStandardItem *keep)
{
    TreeView::impl *d = Impl();
    if (!d || d->multi_selection_list_.empty())
        return;
    // Updates are paused so that deselecting many entries repaints only once.
    setUpdatesEnabled(false);
    // keep is reselected only if it was in the list: with the list {A, B, C} and keep B, A and C
    // are deselected, the list is cleared, and B is selected again so the list becomes {B}.
    bool kept = false;
    const std::vector<QStandardItem *> entries = d->multi_selection_list_;
    for (QStandardItem *entry : entries) {
        if (entry == keep)
            kept = true;
        if (!entry || entry == keep || !entry->index().isValid())
            continue;
        selectionModel()->select(entry->index(), QItemSelectionModel::Deselect);
        if (d->multi_selection_)
            selectionModel()->setCurrentIndex(entry->index(), QItemSelectionModel::NoUpdate);
    }
    d->multi_selection_list_.clear();
    if (keep && kept)
        SelectItem(keep, true);
    setUpdatesEnabled(true);
}

void TreeViewQt::ClearAllChildNodeState(QStandardItem *item)
{
    TreeView::impl *d = Impl();
    if (!d)
        return;
    // Depth-first over all descendants: every selected one is deselected and removed from the
    // list, so after a call on item nothing below it stays selected.
    for (QStandardItem *child = d->GetFirstChild(item); child; child = d->NextSibling(child)) {
        if (!child->index().isValid())
            continue;
        if (Selected(child)) {
            selectionModel()->select(child->index(), QItemSelectionModel::Deselect);
            eraseFirst(d->multi_selection_list_, child);
        }
        ClearAllChildNodeState(child);
    }
}

bool TreeViewQt::IsAnyParentNodeSelected(QStandardItem *item)
{
    TreeView::impl *d = Impl();
    if (!d)
        return false;
    // Walks every ancestor up to the top level; a selected ancestor stops a Ctrl press from
    // toggling the item beneath it.
    for (QStandardItem *up = d->GetParentItem(item); up; up = d->GetParentItem(up)) {
        if (Selected(up))
            return true;
    }
    return false;
}

QStandardItem *TreeViewQt::GetTopItem(std::vector<QStandardItem *> &items)
{
    TreeView::impl *d = Impl();
    return d ? d->GetTopItem(items) : nullptr;
}

bool TreeViewQt::SelectItems(QStandardItem *from, QStandardItem *to)
{
    TreeView::impl *d = Impl();
    // A one-item range while nothing is selected, or ends with different parents, returns false
    // without touching the selection.
    if (!d || !from || (from == to && d->multi_selection_list_.empty())
        || d->GetParentItem(from) != d->GetParentItem(to))
        return false;
    setUpdatesEnabled(false);
    ClearSelectedItems(nullptr);
    std::vector<QStandardItem *> ends{from, to};
    // If GetTopItem returns from, the walk goes down with NextSibling, otherwise up with
    // PrevSibling; from row 5 to row 2 selects 5, 4, 3 and 2.
    const bool down = GetTopItem(ends) == from;
    // If to is never reached, the walk stops at the last sibling in that direction.
    for (QStandardItem *item = from; item; item = down ? d->NextSibling(item) : d->PrevSibling(item)) {
        SelectItem(item, true);
        if (item == to)
            break;
    }
    setUpdatesEnabled(true);
    return true;
}

void TreeViewQt::mousePressEvent(QMouseEvent *event)
{
    TreeView::impl *d = Impl();
    // Without library multi-selection the list is emptied and QTreeView handles the press.
    if (!d || !LibraryMultiSelection()) {
        if (d)
            d->multi_selection_list_.clear();
        QTreeView::mousePressEvent(event);
        return;
    }
    // Starts the drag delay that mouseMoveEvent checks.
    if (RowsDraggable())
        press_timer_.restart();
    if (event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    unsigned int flags = 0;
    QStandardItem *hit = HitTestCursor(&flags);
    pressed_item_ = hit;
    // Presses outside an item go on to QTreeView only when neither Shift nor Ctrl is held; with
    // either held they are dropped.
    if (!hit || !(flags & kOnItem)) {
        if (!exactly(Qt::ShiftModifier) && !exactly(Qt::ControlModifier))
            QTreeView::mousePressEvent(event);
        return;
    }
    d->range_end_ = hit;
    if (exactly(Qt::ShiftModifier)) {
        ShiftPress(hit);
        return;
    }
    if (exactly(Qt::ControlModifier)) {
        CtrlPress(hit);
        return;
    }
    d->range_anchor_ = nullptr;
    owner_->MultiSelectionStarted();
    // When rows can be dragged, pressing an item that is already selected keeps the selection so
    // the whole group can be dragged; mouseReleaseEvent collapses it later if no drag happened.
    if (!RowsDraggable()
        || std::find(d->multi_selection_list_.begin(), d->multi_selection_list_.end(), hit)
               == d->multi_selection_list_.end())
        ClearSelectedItems(hit);
    d->range_end_ = hit;
    QTreeView::mousePressEvent(event);
}

void TreeViewQt::ShiftPress(QStandardItem *hit)
{
    TreeView::impl *d = Impl();
    // The anchor is taken from the current item once per range and stays until a plain or Ctrl
    // click clears it, so later Shift clicks extend from the same anchor.
    if (!d->range_anchor_)
        d->range_anchor_ = CurrentIndexItem();
    QStandardItem *anchor = d->range_anchor_;
    // A Shift click on an item with a different parent from the anchor is ignored and sends no
    // signals.
    if (!anchor || d->GetParentItem(hit) != d->GetParentItem(anchor))
        return;
    owner_->MultiSelectionStarted();
    SelectItems(anchor, hit);
    owner_->ItemClicked(hit);
    owner_->MultiSelectionFinished();
}

void TreeViewQt::CtrlPress(QStandardItem *hit)
{
    TreeView::impl *d = Impl();
    TreeView *owner = owner_;
    owner->MultiSelectionStarted();
    // An item under a selected ancestor is not toggled.
    if (IsAnyParentNodeSelected(hit))
        return;
    // The current item and its state are read first, because SelectItem below moves the current
    // index to hit.
    QStandardItem *current = CurrentIndexItem();
    const bool currentSelected = Selected(current);
    const bool deselect = Selected(hit);
    if (deselect) {
        // Selection reporting is switched off around the deselect, and ItemSelectionChanged is
        // then sent once directly for hit.
        d->report_selection_ = false;
        DeselectItem(hit, false);
        d->report_selection_ = true;
        owner->ItemSelectionChanged(hit);
    } else {
        SelectItem(hit, true);
    }
    owner->ItemClicked(hit);
    owner->MultiSelectionFinished();
    // Reasserts the previous current item's own selection state after hit has been toggled.
    if (current && current != hit) {
        if (currentSelected)
            SelectItem(current, false);
        else
            DeselectItem(current, false);
    }
    ClearAllChildNodeState(hit);
    if (deselect)
        eraseFirst(d->multi_selection_list_, hit);
    d->range_anchor_ = nullptr;
}

void TreeViewQt::mouseReleaseEvent(QMouseEvent *event)
{
    // A release ends the drag delay, so later moves without a press go straight to QTreeView.
    if (press_timer_.isValid())
        press_timer_.invalidate();
    if (!owner_ || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->pos());
        // A right release on empty space is swallowed, with no notice and no menu.
        if (!index.isValid())
            return;
        // In virtual mode the index's internal pointer is taken as the VirtTreeItem.
        if (owner_->IsVirtualModeEnabled()) {
            owner_->VirtualItemRightClicked(static_cast<VirtTreeItem *>(index.internalPointer()));
        } else {
            auto *model = qobject_cast<QStandardItemModel *>(this->model());
            owner_->ItemRightClicked(model ? model->itemFromIndex(index) : nullptr);
        }
        if (std::shared_ptr<ContextMenu> menu = owner_ ? owner_->GetContextMenu() : nullptr)
            menu->Show(true);
        return;
    }
    // Turns on editing by clicking an already selected item when the control allows edits and the
    // current item's label is not disabled.
    if (owner_->IsEnabledEditItems() && !owner_->IsDisabledEditLabel(owner_->CurrentItem()))
        setEditTriggers(QAbstractItemView::SelectedClicked);
    if (!owner_->IsSetMultiSelection()) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    unsigned int flags = 0;
    QStandardItem *hit = owner_->HitTest(Point(event->pos()), &flags);
    // A release on an item's indent or another part that is not the item is swallowed; a release
    // on empty space (no hit) goes on.
    if (hit && !(flags & (kOnItem | TreeView::HitOnButton)))
        return;
    // A plain release after pressing a selected row that can be dragged, with no drag in between,
    // now collapses the selection to the pressed item.
    if (!exactly(Qt::ShiftModifier) && !exactly(Qt::ControlModifier) && RowsDraggable() && !dragging_)
        ClearSelectedItems(pressed_item_);
    QTreeView::mouseReleaseEvent(event);
}

void TreeViewQt::mouseMoveEvent(QMouseEvent *event)
{
    if (RowsDraggable()) {
        // While rows can be dragged, a move reaches QTreeView (and so may start a drag) only when
        // no press is being timed, or once more than 199 ms have passed since a press on an item;
        // earlier moves are ignored.
        if (!press_timer_.isValid() || (press_timer_.elapsed() > 199 && pressed_item_))
            QTreeView::mouseMoveEvent(event);
        else
            event->ignore();
        return;
    }
    // Without row dragging QTreeView never sees moves; left-button moves are also marked ignored,
    // so they propagate to the parent widget.
    if (event->buttons() & Qt::LeftButton)
        event->ignore();
}

void TreeViewQt::keyPressEvent(QKeyEvent *event)
{
    TreeView::impl *d = Impl();
    const bool rangeKey = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Only Shift with Up or Down under library multi-selection is handled here; every other key
    // goes to QTreeView.
    if (!LibraryMultiSelection() || !d || !(event->modifiers() & Qt::ShiftModifier) || !rangeKey) {
        QTreeView::keyPressEvent(event);
        return;
    }
    owner_->MultiSelectionStarted();
    if (!d->range_anchor_)
        d->range_anchor_ = CurrentIndexItem();
    if (!d->range_anchor_)
        return;
    QStandardItem *current = CurrentIndexItem();
    // Steps only among the current item's siblings; at the first or last sibling nothing happens.
    QStandardItem *next = event->key() == Qt::Key_Up ? d->PrevSibling(current) : d->NextSibling(current);
    if (!next)
        return;
    // Stepping back onto a selected neighbour shrinks the range: with rows 2..4 selected and 4
    // current, Shift+Up deselects 4 and makes 3 current.
    if (Selected(next))
        DeselectItem(current, false);
    SelectItem(next, true);
    ClearAllChildNodeState(next);
}

void TreeViewQt::keyReleaseEvent(QKeyEvent *event)
{
    if (!owner_) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Every key release is forwarded to the owner before any other handling.
    owner_->KeyReleased(static_cast<Event::Key>(SysKeyToTarnKey(event->key())));
    if (!owner_ || !owner_->IsSetMultiSelection() || owner_->GetCheckMode() != TreeView::UserCheck) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    TreeView::impl *d = Impl();
    // Releasing Shift ends the range by resetting the anchor, the end and the list.
    if (d && event->key() == Qt::Key_Shift) {
        d->range_anchor_ = nullptr;
        d->range_end_ = nullptr;
        d->multi_selection_list_.clear();
    }
}

void TreeViewQt::dragMoveEvent(QDragMoveEvent *event)
{
    TreeView::impl *d = Impl();
    unsigned int flags = 0;
    // A drag over empty space (no hit) returns without calling QTreeView.
    QStandardItem *hit = owner_ ? owner_->HitTest(Point(event->pos()), &flags) : nullptr;
    if (!d || !hit)
        return;
    dragging_ = true;
    QTreeView::dragMoveEvent(event);
    // The position is read after QTreeView has computed it for this move.
    const DropIndicatorPosition position = dropIndicatorPosition();
    const bool beside = position == AboveItem || position == BelowItem;
    // With a single root, a drop beside a top-level item would add another top-level item, so it
    // is refused and no indicator is shown.
    if (owner_->IsSingleRoot() && beside && !d->GetParentItem(hit)) {
        event->setDropAction(Qt::IgnoreAction);
        setDropIndicatorShown(false);
        return;
    }
    bool show = true;
    if (can_move_) {
        std::vector<QStandardItem *> items = owner_->SelectedItems();
        switch (position) {
        case OnItem:
            show = can_move_(hit, items, false);
            break;
        case BelowItem:
            show = can_move_(hit, items, true);
            break;
        case AboveItem:
            // Above an item, the callback is asked about the slot after the previous sibling, else
            // the first slot inside the parent, else the top of the tree; dropEvent maps AboveItem
            // the same way.
            if (QStandardItem *previous = d->PrevSibling(hit))
                show = can_move_(previous, items, true);
            else if (QStandardItem *parent = d->GetParentItem(hit))
                show = can_move_(parent, items, false);
            else
                show = can_move_(nullptr, items, true);
            break;
        case OnViewport:
            show = can_move_(hit, items, true);
            break;
        }
    }
    setDropIndicatorShown(show);
}

void TreeViewQt::dropEvent(QDropEvent *event)
{
    TreeView::impl *d = Impl();
    // Only moves that start in this view are rebuilt here; every other drop goes to
    // QAbstractItemView.
    if (!d || event->source() != this
        || (event->dropAction() != Qt::MoveAction && dragDropMode() != QAbstractItemView::InternalMove)) {
        QAbstractItemView::dropEvent(event);
        dragging_ = false;
        return;
    }
    unsigned int flags = 0;
    QStandardItem *hit = owner_->HitTest(Point(event->pos()), &flags);
    if (!hit) {
        dragging_ = false;
        return;
    }
    std::vector<QStandardItem *> items = owner_->SelectedItems();
    switch (dropIndicatorPosition()) {
    case BelowItem:
        MoveTreeItems(items, hit, false);
        break;
    case AboveItem:
        if (QStandardItem *previous = d->PrevSibling(hit))
            MoveTreeItems(items, previous, false);
        else if (QStandardItem *parent = d->GetParentItem(hit))
            MoveTreeItems(items, parent, true);
        else
            MoveTreeItems(items, nullptr, false);
        break;
    // OnItem and OnViewport make the items children of hit; because MoveTreeItems then passes hit
    // as both parent and after, they land at the top of hit's children.
    case OnItem:
    case OnViewport:
        MoveTreeItems(items, hit, true);
        break;
    }
    if (TreeView::impl *after = Impl())
        after->multi_selection_list_.clear();
    dragging_ = false;
}

void TreeViewQt::MoveTreeItems(std::vector<QStandardItem *> &items, QStandardItem *target, bool into)
{
    TreeView::impl *d = Impl();
    QStandardItemModel *model = ItemModel();
    // The callback is asked again with the final target, and a refusal cancels the whole move.
    if (!d || !model || (can_move_ && !can_move_(target, items, !into)))
        return;
    // A selection holding both an item and one of its descendants would copy the descendant twice
    // and remove it before its ancestor; only the outermost selected items move.
    std::vector<QStandardItem *> moving;
    for (QStandardItem *item : items) {
        bool nested = false;
        for (QStandardItem *up = item ? item->parent() : nullptr; up && !nested; up = up->parent())
            nested = std::find(items.begin(), items.end(), up) != items.end();
        // Moving an item into itself or below one of its own descendants would lose it.
        for (QStandardItem *up = target; up && !nested; up = up->parent())
            nested = up == item;
        if (item && !nested)
            moving.push_back(item);
    }
    if (moving.empty())
        return;
    // into places the items under target; otherwise they go beside target under its parent, or at
    // the top level when target is null or top-level.
    QStandardItem *parent = into ? target : (target ? target->parent() : nullptr);
    owner_->ItemsAboutToMove(target, items, !into);
    std::vector<QStandardItem *> moved;
    QStandardItem *after = target;
    for (QStandardItem *item : moving) {
        // Each copy goes after the one before it, so the moved items keep their order: moving A
        // and B below T gives T, A', B'.
        QStandardItem *copy = MoveItem(item, parent, after);
        moved.push_back(copy);
        // Only the first copy's parent is expanded, since every copy is given the same parent.
        if (moved.size() == 1 && copy->parent())
            d->SetExpanded(copy->parent(), true);
        SelectItem(copy, true);
        // The original is removed only after its copy exists; its row is read now because
        // inserting the copy may have shifted it.
        const QModelIndex parentIndex = item->parent() ? item->parent()->index() : QModelIndex();
        model->removeRows(item->row(), 1, parentIndex);
        after = copy;
    }
    if (owner_)
        owner_->ItemsMoved(target, moved, !into);
}

QStandardItem *TreeViewQt::MoveItem(QStandardItem *item, QStandardItem *parent, QStandardItem *after)
{
    TreeView::impl *d = Impl();
    QStandardItemModel *model = ItemModel();
    // Copies the text, whatever CarryItem transfers, the attached data and then the children,
    // recursively and in order; the original stays for the caller to remove.
    QStandardItem *copy = d->NewItem(item->data(Qt::DisplayRole).toString());
    d->CarryItem(item, copy);
    // A null after inserts at row 0; after equal to parent (from a move into an item) also means
    // the first child row.
    if (!parent)
        model->insertRow(after ? after->row() + 1 : 0, copy);
    else
        parent->insertRow(!after || after == parent ? 0 : after->row() + 1, copy);
    d->SetItemData(copy, d->GetItemData(item));
    QStandardItem *previous = nullptr;
    // Each child goes after the child copied before it, starting at row 0, so the subtree keeps
    // its order.
    for (QStandardItem *child = d->GetFirstChild(item); child; child = d->NextSibling(child))
        previous = MoveItem(child, copy, previous);
    return copy;
}

void TreeViewQt::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    TreeView::impl *d = Impl();
    // Only single-cell changes in item mode are reported; range changes and virtual-mode changes
    // just reach QTreeView.
    if (d && topLeft.isValid() && topLeft == bottomRight && !d->virtual_mode_ && d->model_) {
        if (roles.contains(Qt::DisplayRole)) {
            QStandardItem *item = d->model_->itemFromIndex(topLeft);
            const QString now = item->data(Qt::DisplayRole).toString();
            // UserRole + 1 holds the text as last reported, so before is the old text; it is
            // updated after both signals so that the next change compares against this one.
            const QString before = item->data(Qt::UserRole + 1).toString();
            owner_->ItemTextChanged(item, now.toStdWString());
            owner_->ItemTextReplaced(item, before.toStdWString(), now.toStdWString());
            item->setData(item->data(Qt::DisplayRole), Qt::UserRole + 1);
            d->ScheduleFitFirstColumn();
        } else if (roles.contains(Qt::EditRole) || roles.contains(Qt::DecorationRole)) {
            d->ScheduleFitFirstColumn();
        }
    }
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

} // namespace TarnLib
