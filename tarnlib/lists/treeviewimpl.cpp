/*
 * Builds the private side of TreeView: a QTreeView-based widget with a QStandardItemModel, an item
 * delegate and a custom style, and wires the widget's Qt signals to the owner's signals. Every
 * signal lambda captures the owner by reference, so DetachOwner must disconnect them before the
 * owner goes away. Removals from either model pass through rowsAboutToBeRemoved, which clears
 * stored pointers to the departing rows before Qt deletes them. In multi-selection with check
 * boxes, clicks run through CheckClick, CheckShiftRange and SelItemRange, which check runs of
 * siblings and spread states to children and the immediate parent. Column fitting is coalesced
 * through a zero-interval timer, and tooltips come from stored item text or from virtual nodes.
 */
#include "treeviewimpl.h"

#include "edit.h"
#include "imagehashlist.h"
#include "treemodel.h"
#include "treeviewitemdelegate.h"
#include "treeviewqt.h"
#include "treeviewstyle.h"
#include "virttreeitem.h"
#include "virtualtreedelegate.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QToolTip>

#include <algorithm>

namespace TarnLib {

TreeView::impl::impl(TreeView &owner)
    : ControlImplQt<TreeViewQt>(&owner)
    , owner_(&owner)
{
    TreeViewQt *view = widget();
    // The model is a child of the view, so Qt deletes it together with the widget.
    model_ = new QStandardItemModel(view);
    item_delegate_ = new TreeViewItemDelegate(&owner, view);
    view->setItemDelegate(item_delegate_);
    view->setModel(model_);
    view->setUniformRowHeights(true);
    // Must follow setModel: SetConnections takes the selection model and the model from the view
    // in order to connect to them.
    SetConnections();
    // Qt's own edit triggers are off, so a double-click or a key press opens no editor by itself.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    style_sheet_ = view->styleSheet();
    // A visible header gets one column with an empty label, which gives the item model exactly one
    // column from the start.
    if (!view->isHeaderHidden())
        model_->setHorizontalHeaderLabels(QStringList(QString()));
    custom_style_ = new CustomStyle();
    // The widget keeps the style for its lifetime; as its child the style goes with it.
    custom_style_->setParent(view);
    view->setStyle(custom_style_);
    // A single-shot timer with zero interval fires once after control returns to the event loop,
    // so several ScheduleFitFirstColumn calls in one pass lead to a single FitFirstColumn.
    fit_timer_.setSingleShot(true);
    fit_timer_.setInterval(0);
    // The timer is the connection's context object, and the timer is a member, so the connection
    // ends when this impl is destroyed.
    QObject::connect(&fit_timer_, &QTimer::timeout, &fit_timer_, [this] { FitFirstColumn(); });
}

TreeView::impl::~impl()
{
    // Connections go first so that no owner-signal lambda runs while the members below are torn
    // down.
    DisconnectAll();
    delete image_list_;
    image_list_ = nullptr;
    // The virtual model is told its image list is gone, because image_list_ was just deleted.
    if (tree_model_)
        tree_model_->SetImageList(nullptr);
    DetachOwner();
    // Without a widget there is no model to clear and no widget to delete.
    if (!widget())
        return;
    // The items refer to this object's sort function, data and scope, so a widget that outlives
    // the control is left empty.
    if (model_)
        model_->clear();
    DeleteUnparentedWidget();
}

void TreeView::impl::DetachOwner()
{
    // Cleared first: SetConnections returns early without an owner, so a detached impl can never
    // be reconnected to a dead control.
    owner_ = nullptr;
    // The lambdas made in SetConnections hold a reference to the owner; disconnecting them keeps a
    // late signal from reaching a destroyed control.
    DisconnectAll();
    if (TreeViewQt *view = widget())
        view->DetachOwner();
    if (item_delegate_)
        item_delegate_->DetachOwner();
}

QStandardItemModel *TreeView::impl::ItemModel() const
{
    // The item model only while item mode is on and a widget exists; IsLiveItem relies on the null
    // result to reject every item in virtual mode.
    return widget() && !virtual_mode_ ? model_ : nullptr;
}

TreeModel *TreeView::impl::VirtualModel() const
{
    return widget() && virtual_mode_ ? tree_model_ : nullptr;
}

bool TreeView::impl::IsLiveItem(QStandardItem *item) const
{
    // True only in item mode, for a real item whose index is valid; an item taken out of its model
    // has an invalid index and fails here.
    return ItemModel() && IsRealTreeItem(item) && item->index().isValid();
}

bool TreeView::impl::IsChecked(QStandardItem *item) const
{
    if (!IsRealTreeItem(item))
        return false;
    // Any nonzero check state counts: Qt::PartiallyChecked (1) reads as checked just like
    // Qt::Checked (2), while an item with no check-state data reads 0.
    return item->data(Qt::CheckStateRole).toInt() != 0;
}

void TreeView::impl::SetConnections()
{
    TreeViewQt *view = widget();
    if (!view || !owner_)
        return;
    TreeView &owner = *owner_;
    ConnectWidget(&QAbstractItemView::clicked,
                  [this, &owner](const QModelIndex &index) { OnItemClick(owner, index); });
    // Double-clicks are reported only in item mode; the owner has no virtual double-click signal.
    ConnectWidget(&QAbstractItemView::doubleClicked, [this, &owner](const QModelIndex &index) {
        if (!virtual_mode_ && model_)
            owner.ItemDoubleClicked(model_->itemFromIndex(index));
    });
    KeepConnection(QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view,
                                    [this, &owner](const QItemSelection &selected, const QItemSelection &deselected) {
                                        // in_selection_change_ is true only for the duration of
                                        // the SelectionChanged call below.
                                        in_selection_change_ = true;
                                        SelectionChanged(owner, selected, deselected);
                                        in_selection_change_ = false;
                                    }));
    // In item mode selection works per cell rather than per row; the repaint shows the change at
    // once.
    if (!virtual_mode_) {
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->viewport()->repaint();
    }
    // Expanding or collapsing changes the visible rows, so in item mode the first column is
    // refitted; virtual mode only reports the node.
    ConnectWidget(&QTreeView::expanded, [this, &owner](const QModelIndex &index) {
        if (virtual_mode_) {
            owner.VirtualItemExpanded(tree_model_ ? tree_model_->ItemFromIndex(index) : nullptr);
            return;
        }
        owner.ItemExpanded(model_ ? model_->itemFromIndex(index) : nullptr);
        ScheduleFitFirstColumn();
    });
    ConnectWidget(&QTreeView::collapsed, [this, &owner](const QModelIndex &index) {
        if (virtual_mode_) {
            owner.VirtualItemCollapsed(tree_model_ ? tree_model_->ItemFromIndex(index) : nullptr);
            return;
        }
        owner.ItemCollapsed(model_ ? model_->itemFromIndex(index) : nullptr);
        ScheduleFitFirstColumn();
    });
    // When the delegate's editor closes, LabelEditFinished is raised for the edited item unless
    // ForgetItem has cleared it, and the editor the delegate hands back is deleted here; deleting
    // a null editor does nothing.
    KeepConnection(QObject::connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, view, [this, &owner]() {
        if (virtual_mode_ || !item_delegate_)
            return;
        if (edited_item_)
            owner.LabelEditFinished(edited_item_);
        delete item_delegate_->TakeEditor();
    }));
    // This is the model set on the view at connection time; the connections below stay with it and
    // do not follow a later model.
    QAbstractItemModel *model = view->model();
    // Insertions and removals change the widest text, so item mode schedules a refit of the first
    // column.
    KeepConnection(QObject::connect(model, &QAbstractItemModel::rowsInserted, view, [this]() {
        if (!virtual_mode_)
            ScheduleFitFirstColumn();
    }));
    KeepConnection(QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, [this]() {
        if (!virtual_mode_)
            ScheduleFitFirstColumn();
    }));
    // Rows and nodes that go by any path (a move included) must not stay behind in the bookkeeping.
    KeepConnection(QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, view,
                                    [this](const QModelIndex &parent, int first, int last) {
                                        // Virtual mode clears node pointers and item mode clears
                                        // item bookkeeping, each before the rows leave the model.
                                        if (virtual_mode_)
                                            ForgetNodes(parent, first, last);
                                        else
                                            ForgetRows(parent, first, last);
                                    }));
}

void TreeView::impl::ForgetRows(const QModelIndex &parent, int first, int last)
{
    if (!model_)
        return;
    for (int row = first; row <= last; ++row) {
        QStandardItem *item = model_->itemFromIndex(model_->index(row, 0, parent));
        if (!item)
            continue;
        // Runs while the rows are still in the model, so their indexes are valid and
        // GetChildItems, which needs a live item, can still collect descendants. Each removed row
        // is forgotten with its whole subtree: removing row 2 whose children are 2.0 and 2.1
        // forgets three items.
        std::vector<QStandardItem *> gone{item};
        GetChildItems(item, &gone);
        for (QStandardItem *each : gone)
            ForgetItem(each);
    }
}

// The current and the tooltip node go when they lie in the removed rows or below them.
void TreeView::impl::ForgetNodes(const QModelIndex &parent, int first, int last)
{
    if (!tree_model_)
        return;
    VirtTreeItem *parentNode = parent.isValid() ? tree_model_->ItemFromIndex(parent) : tree_model_->Root();
    // Walks up from node to the ancestor whose parent is the removal's parent and tests that
    // ancestor's row. Example: rows 1 to 2 of the root go, and the current node is a grandchild
    // under the root's row-2 child; the walk stops at that child, row 2 lies in 1..2, so the node
    // is forgotten. A null node, or one whose chain never meets parentNode, is kept.
    const auto removed = [parentNode, first, last](VirtTreeItem *node) {
        for (; node; node = node->ParentItem()) {
            if (node->ParentItem() == parentNode) {
                const int row = parentNode->GetChildItems().indexOf(node);
                return row >= first && row <= last;
            }
        }
        return false;
    };
    if (removed(current_virtual_item_))
        current_virtual_item_ = nullptr;
    if (removed(tooltip_virtual_item_))
        tooltip_virtual_item_ = nullptr;
}

void TreeView::impl::ForgetItem(QStandardItem *item)
{
    const auto drop = [item](std::vector<QStandardItem *> &list) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    };
    // Every stored reference to item is cleared so that nothing keeps a pointer to an item Qt is
    // about to delete: pointer fields are nulled and the item leaves the lists, tooltip maps and
    // image list.
    if (range_anchor_ == item)
        range_anchor_ = nullptr;
    if (range_end_ == item)
        range_end_ = nullptr;
    if (edited_item_ == item)
        edited_item_ = nullptr;
    if (last_clicked_item_ == item)
        last_clicked_item_ = nullptr;
    if (sort_scope_.first == item)
        sort_scope_.first = nullptr;
    drop(multi_selection_list_);
    drop(own_font_items_);
    drop(own_color_items_);
    tooltips_.erase(item);
    tooltip_sources_.erase(item);
    if (image_list_)
        image_list_->ForgetItem(item);
    // Qt::UserRole holds the item's key into item_data_; an item with no stored key reads 0 and
    // owns no entry, so only positive keys are erased.
    const int key = item->data(Qt::UserRole).toInt();
    if (key > 0)
        item_data_.entries_.erase(key);
}

void TreeView::impl::FitFirstColumn()
{
    TreeViewQt *view = widget();
    // No fit while word wrap is on or updates are disabled; ScheduleFitFirstColumn checks the same
    // conditions before starting the timer.
    if (!view || view->wordWrap() || !view->updatesEnabled())
        return;
    view->header()->resizeSection(0, 0);
    view->resizeColumnToContents(0);
}

// Fitting measures up to a thousand rows of text; adding items one by one must not pay that for
// every item.
void TreeView::impl::ScheduleFitFirstColumn()
{
    TreeViewQt *view = widget();
    // An active timer means a fit is already pending. Example: adding 500 items in one loop raises
    // rowsInserted 500 times, but only the first call starts the timer and a single fit runs once
    // the loop returns to the event loop.
    if (!view || view->wordWrap() || !view->updatesEnabled() || fit_timer_.isActive())
        return;
    fit_timer_.start();
}

void TreeView::impl::CarryItem(QStandardItem *from, QStandardItem *to)
{
    // Copies every role except Qt::UserRole, plus the flags, membership in the own-font and
    // own-color lists, the tooltip and its source, and the picture. UserRole stays out because it
    // holds from's key into item_data_, which ForgetItem erases when from is removed; a copied key
    // would point to a vanished entry. from must still be an item of model_, since its roles are
    // read through its index.
    const QMap<int, QVariant> roles = model_->itemData(from->index());
    for (auto role = roles.begin(); role != roles.end(); ++role) {
        if (role.key() != Qt::UserRole)
            to->setData(role.value(), role.key());
    }
    to->setFlags(from->flags());
    const auto carry = [from, to](std::vector<QStandardItem *> &list) {
        if (std::find(list.begin(), list.end(), from) != list.end())
            list.push_back(to);
    };
    carry(own_font_items_);
    carry(own_color_items_);
    if (const auto tooltip = tooltips_.find(from); tooltip != tooltips_.end())
        tooltips_[to] = tooltip->second;
    if (const auto source = tooltip_sources_.find(from); source != tooltip_sources_.end())
        tooltip_sources_[to] = source->second;
    if (image_list_)
        image_list_->SetItemImage(to, image_list_->GetItemImage(from));
}

void TreeView::impl::OnItemClick(TreeView &owner, const QModelIndex &index)
{
    // The index of every click is stored, whatever the mode and whether or not the click is
    // reported.
    last_clicked_index_ = index;
    if (virtual_mode_) {
        owner.VirtualItemClicked(tree_model_ ? tree_model_->ItemFromIndex(index) : nullptr);
    } else {
        if (!ReportsItemClick(owner, index))
            return;
        owner.ItemClicked(model_ ? model_->itemFromIndex(index) : nullptr);
    }
    // Follows every reported click in either mode, and therefore every click in virtual mode.
    if (multi_selection_)
        owner.MultiSelectionFinished();
}

bool TreeView::impl::ReportsItemClick(TreeView &owner, const QModelIndex &index)
{
    // Outside multi-selection every click is reported. The modifier tests are exact, so Ctrl alone
    // counts and Ctrl+Shift does not. Without check boxes (NoCheck) a Ctrl-click is dropped and
    // other clicks are reported; with UserCheck the decision goes to CheckClick.
    if (!multi_selection_)
        return true;
    const bool control = QGuiApplication::queryKeyboardModifiers() == Qt::ControlModifier;
    if (control && (!widget() || check_mode_ == NoCheck))
        return false;
    if (!widget() || check_mode_ != UserCheck)
        return true;
    return CheckClick(owner, index);
}

// A click in multi-selection with check boxes: a hit check box spreads its new state through the
// tree, and a Shift-click checks the run of siblings from the previous click. Only a Shift-click
// is reported.
bool TreeView::impl::CheckClick(TreeView &owner, const QModelIndex &index)
{
    TreeViewQt *view = widget();
    unsigned int flags = 0;
    // The hit test uses the current cursor position mapped into the viewport, not the position of
    // the clicked index.
    QStandardItem *hit = HitTest(Point(view->viewport()->mapFromGlobal(QCursor::pos())), &flags);
    QStandardItem *prev = nullptr;
    if (hit && (flags & (HitOnIcon | HitOnItem | HitOnCheckBox))) {
        // Read before last_clicked_item_ is overwritten below, so prev holds the item of the
        // previous click, which becomes the range anchor.
        prev = last_clicked_item_;
        if (IsRealTreeItem(hit) && widget())
            view->setCurrentIndex(hit->index());
        if (flags & HitOnCheckBox) {
            owner.CheckBoxClicked(hit);
            // The box's state as read after the click is applied again through SetCheck, then
            // spread to the descendants and to the immediate parent.
            const bool checked = IsChecked(hit);
            SetCheck(hit, checked);
            SetChildCheck(hit, checked);
            SetParentCheck(hit, checked);
        }
    }
    if (index.isValid() && model_)
        last_clicked_item_ = model_->itemFromIndex(index);
    // Exactly Shift only; any other modifier combination ends here with the click unreported.
    if (QGuiApplication::queryKeyboardModifiers() != Qt::ShiftModifier)
        return false;
    // A range needs a hit and either a previous click or an anchor kept from an earlier
    // Shift-click.
    if (hit && (prev || range_anchor_)) {
        if (prev)
            range_anchor_ = prev;
        CheckShiftRange(hit, flags & HitOnCheckBox);
    }
    return true;
}

void TreeView::impl::CheckShiftRange(QStandardItem *hit, bool onBox)
{
    // a is the anchor, b the end of the previous Shift range, c the newly clicked item.
    QStandardItem *a = range_anchor_;
    QStandardItem *b = range_end_;
    QStandardItem *c = hit;
    // Ranges run only between siblings and only from a checked anchor.
    if (!IsChecked(a) || GetParentItem(a) != GetParentItem(c))
        return;
    const auto topOf = [this](QStandardItem *x, QStandardItem *y) {
        std::vector<QStandardItem *> pair{x, y};
        return GetTopItem(pair);
    };
    // With nothing recorded yet, the first range runs from the anchor to the clicked item.
    if (multi_selection_list_.empty()) {
        range_end_ = c;
        SelItemRange(a, c, onBox, topOf(a, c) == a, IsChecked(c));
        return;
    }
    // Items are ordered by the tops of their rectangles. With ya=0 and yb=80: yc=120 lies beyond b
    // and the range grows from b to c; yc=40 lies between them and the range shrinks from c to b;
    // yc=-40 lies on a's other side, so a..b is redone with the state opposite to c's and a..c
    // then gets c's state.
    const int ya = GetItemRect(a, true).top;
    const int yb = GetItemRect(b, true).top;
    const int yc = GetItemRect(c, true).top;
    if ((ya < yb && yb < yc) || (yc < yb && yb < ya)) {
        // C lies beyond B, away from A: the range grows.
        SelItemRange(b, c, onBox, topOf(b, c) == b, true);
        range_end_ = c;
    } else if ((ya <= yc && yc < yb) || (yb < yc && yc < ya)) {
        // C lies between A and B: the range shrinks back to C.
        SelItemRange(c, b, onBox, topOf(c, b) == c, false);
        range_end_ = c;
        if (!onBox && IsRealTreeItem(c) && widget())
            c->setCheckState(Qt::Checked);
    } else {
        const bool k = IsChecked(c);
        SelItemRange(a, b, onBox, topOf(a, b) == a, !k);
        SelItemRange(a, c, onBox, topOf(a, c) == a, k);
        range_end_ = c;
    }
}

bool TreeView::impl::SelItemRange(QStandardItem *from, QStandardItem *to, bool onCheckBox, bool fromIsTop,
                                  bool check)
{
    // A one-item range, or one between items of different parents, does nothing and returns false.
    if (to == from || GetParentItem(from) != GetParentItem(to))
        return false;
    // state equals check when the click hit the box and is its inverse otherwise: onCheckBox true
    // with check false gives false, onCheckBox false with check false gives true.
    const bool state = !(onCheckBox != check);
    QStandardItem *item = from;
    // Covers from up to but not including to, stepping down the siblings when from is the upper
    // one and up otherwise. With siblings A, B, C, D, from=A, to=D and fromIsTop, A, B and C are
    // changed and D is checked below. A walk that runs off the sibling list returns true without
    // touching to.
    while (item != to) {
        if (!item)
            return true;
        // Only items whose state changes are recorded and propagated, so each one enters or leaves
        // multi_selection_list_ at most once per call.
        if (IsChecked(item) != state) {
            SetCheck(item, state);
            if (state) {
                multi_selection_list_.push_back(item);
            } else {
                const auto found = std::find(multi_selection_list_.begin(), multi_selection_list_.end(), item);
                if (found != multi_selection_list_.end())
                    multi_selection_list_.erase(found);
            }
            SetChildCheck(item, state);
            SetParentCheck(item, state);
        }
        item = fromIsTop ? NextSibling(item) : PrevSibling(item);
    }
    // Once the walk reaches it, to is set checked whatever state the rest of the range took.
    if (widget() && !virtual_mode_ && IsRealTreeItem(to))
        to->setCheckState(Qt::Checked);
    return true;
}

QStandardItem *TreeView::impl::GetTopItem(std::vector<QStandardItem *> &items)
{
    if (items.empty())
        return nullptr;
    std::vector<std::pair<QStandardItem *, int>> tops;
    for (QStandardItem *item : items)
        tops.emplace_back(item, GetItemRect(item, true).top);
    // The item with the smallest rectangle top, the one drawn highest; std::sort is not stable, so
    // which of two items with equal tops is returned is not fixed.
    std::sort(tops.begin(), tops.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return tops.front().first;
}

void TreeView::impl::SetChildCheck(QStandardItem *item, bool checked)
{
    if (!IsLiveItem(item))
        return;
    for (QStandardItem *child = GetFirstChild(item); child; child = NextSibling(child)) {
        // A child already in the wanted state is skipped together with its subtree, so
        // grandchildren under it keep their own states.
        if (IsChecked(child) == checked)
            continue;
        SetCheck(child, checked);
        SetChildCheck(child, checked);
    }
}

void TreeView::impl::SetParentCheck(QStandardItem *item, bool checked)
{
    // Only the immediate parent is updated; grandparents are not revisited.
    QStandardItem *parent = GetParentItem(item);
    if (!parent)
        return;
    // Checking makes the parent checked only once all its children are checked; a single unchecked
    // child leaves it as it is.
    if (checked && !IsChecked(parent)) {
        for (QStandardItem *child = GetFirstChild(parent); child; child = NextSibling(child)) {
            if (!IsChecked(child))
                return;
        }
        SetCheck(parent, true);
    } else if (!checked && IsChecked(parent) && widget() && !virtual_mode_) {
        // When unchecking, one unchecked child unchecks a checked parent, set on the item directly
        // instead of through SetCheck.
        parent->setCheckState(Qt::Unchecked);
    }
}

void TreeView::impl::SelectionChanged(TreeView &owner, const QItemSelection &selected,
                                      const QItemSelection &deselected)
{
    // With report_selection_ off, no selection signal is raised in either mode.
    if (!report_selection_)
        return;
    reported_selection_ = QItemSelection();
    const auto report = [this, &owner](const QModelIndex &index, bool joined) {
        if (virtual_mode_) {
            VirtTreeItem *node = tree_model_ ? tree_model_->ItemFromIndex(index) : nullptr;
            // In virtual mode a newly selected node becomes the current virtual node.
            if (joined)
                current_virtual_item_ = node;
            owner.VirtualItemSelectionChanged(node);
        } else {
            owner.ItemSelectionChanged(model_ ? model_->itemFromIndex(index) : nullptr);
        }
    };
    // Deselected indexes are reported before selected ones, with one signal per index.
    for (const QModelIndex &index : deselected.indexes())
        report(index, false);
    for (const QModelIndex &index : selected.indexes()) {
        // reported_selection_ holds the whole new selection only while a selected index is being
        // reported, and is empty otherwise.
        reported_selection_ = selected;
        report(index, true);
        reported_selection_ = QItemSelection();
    }
}

void TreeView::impl::GetCheckedItems(std::vector<QStandardItem *> *out, QStandardItem *start)
{
    if (!start)
        start = GetRootItem();
    // Depth-first in pre-order: each item is tested before its children, then its next sibling
    // follows; with no start, the walk begins at GetRootItem.
    for (QStandardItem *item = start; item; item = NextSibling(item)) {
        if (IsChecked(item))
            out->push_back(item);
        if (QStandardItem *child = GetFirstChild(item))
            GetCheckedItems(out, child);
    }
}

void TreeView::impl::SetCheckableItems(bool checkable, QStandardItem *start)
{
    if (!start)
        start = GetRootItem();
    // The same pre-order walk as GetCheckedItems, over start, its following siblings and all their
    // descendants.
    for (QStandardItem *item = start; item; item = NextSibling(item)) {
        item->setCheckable(checkable);
        // An item that cannot be checked shows no check box.
        if (!checkable)
            item->setData(QVariant(), Qt::CheckStateRole);
        if (QStandardItem *child = GetFirstChild(item))
            SetCheckableItems(checkable, child);
    }
}

void TreeView::impl::GetChildItems(QStandardItem *&item, std::vector<QStandardItem *> *out)
{
    if (!IsLiveItem(item))
        return;
    // Collects every descendant of item in pre-order, but not item itself; an item that is not
    // live adds nothing.
    for (QStandardItem *child = GetFirstChild(item); child; child = NextSibling(child)) {
        out->push_back(child);
        GetChildItems(child, out);
    }
}

int TreeView::impl::countRowsOfIndex(const QModelIndex &index, bool recursive)
{
    if (virtual_mode_ || !model_)
        return 0;
    const int rows = model_->rowCount(index);
    if (rows <= 0 || !recursive)
        return rows;
    // Each row adds its own descendant count: two top rows, the first with three children, give 2
    // + 3 = 5.
    int total = rows;
    for (int row = 0; row < rows; ++row)
        total += countRowsOfIndex(model_->index(row, 0, index), true);
    return total;
}

void TreeView::impl::Iterate(const QModelIndex &index, const QAbstractItemModel *model,
                             const std::function<void(const QModelIndex &, int)> &visit, int depth)
{
    if (virtual_mode_ || !model)
        return;
    // The starting index is visited only when valid, so the invisible root is skipped and its rows
    // are visited at depth 1.
    if (index.isValid())
        visit(index, depth);
    if (!model->hasChildren(index))
        return;
    const int rows = model->rowCount(index);
    const int columns = model->columnCount(index);
    for (int row = 0; row < rows; ++row) {
        // Every column of each row is visited and descended into, not only column 0.
        for (int column = 0; column < columns; ++column)
            Iterate(model->index(row, column, index), model, visit, depth + 1);
    }
}

void TreeView::impl::UpdateWrappedTextSizeHint(bool remove)
{
    TreeViewQt *view = widget();
    if (!view || !model_ || virtual_mode_)
        return;
    // Every item reachable from the view's root gets SetWrappedTextSizeHint, with remove passed
    // through unchanged.
    Iterate(view->rootIndex(), view->model(), [this, remove](const QModelIndex &index, int) {
        if (index.isValid())
            SetWrappedTextSizeHint(model_->itemFromIndex(index), remove);
    }, 0);
}

bool TreeView::impl::ShowTooltip(Point globalPosition)
{
    TreeViewQt *view = widget();
    if (!view)
        return false;
    const QPoint screen = globalPosition.ToQPoint();
    const QPoint local = view->viewport()->mapFromGlobal(screen);
    // Item-mode tooltips are looked up first, and only a hit on the icon, the text or the check
    // box shows one.
    if (!tooltips_.empty()) {
        unsigned int flags = 0;
        QStandardItem *hit = HitTest(Point(local), &flags);
        const auto found = hit ? tooltips_.find(hit) : tooltips_.end();
        if (found != tooltips_.end() && (flags & (HitOnIcon | HitOnItem | HitOnCheckBox))) {
            QToolTip::showText(screen, QString::fromStdWString(found->second));
            return true;
        }
    }
    // The cast yields null unless the view shows the virtual TreeModel, and then no tooltip is
    // shown.
    auto *nodes = qobject_cast<TreeModel *>(view->model());
    if (!nodes)
        return false;
    VirtTreeItem *node = nodes->ItemFromIndex(view->indexAt(local));
    if (!node)
        return false;
    // Moving to another node first hides the current tooltip with an empty text, then shows the
    // new node's.
    if (node != tooltip_virtual_item_)
        QToolTip::showText(screen, QString());
    QToolTip::showText(screen, QString::fromStdWString(node->GetTooltip()));
    tooltip_virtual_item_ = node;
    return true;
}

QString TreeView::impl::WrapText(const std::wstring &text, int width)
{
    QString rest = QString::fromStdWString(text);
    QString out;
    const QFontMetrics metrics(QToolTip::font());
    // Text is broken only when width is positive, the text is wider than width in the tooltip font
    // and it has at least two characters; otherwise it comes back whole, still inside the div.
    if (width > 0 && metrics.horizontalAdvance(rest) > width && rest.size() >= 2) {
        static const QRegularExpression space(QStringLiteral("\\s"));
        // Two pixels of slack over width before a line counts as too wide.
        const int limit = width + 2;
        for (int c = 1; c < rest.size(); ++c) {
            // A newline ends the line there: it is dropped, replaced by <br>, and scanning
            // restarts on the remaining text.
            if (rest.at(c) == QLatin1Char('\n')) {
                out += rest.left(c) + QStringLiteral("<br>");
                rest = rest.mid(c + 1);
                c = 0;
            }
            // When the prefix up to c grows too wide, the cut falls just after the last whitespace
            // at or before c, or at c when there is none; a blank at position 0 also counts as
            // none. If 'aaa b' is the first too-wide prefix, the blank at 3 gives a cut at 4, so
            // 'aaa ' ends the line and 'b' starts the next.
            if (metrics.horizontalAdvance(rest.left(c + 1)) > limit) {
                const int blank = rest.lastIndexOf(space, c);
                const int cut = blank > 0 ? blank + 1 : c;
                out += rest.left(cut) + QStringLiteral("<br>");
                rest = rest.mid(cut);
                c = 0;
            }
        }
    }
    // white-space:pre keeps the text's own spaces in the rich-text tooltip.
    return QStringLiteral("<div style = 'white-space:pre'>") + out + rest + QStringLiteral("</div>");
}

FontData TreeView::impl::GetFont()
{
    FontData data;
    // symbolFont is -1 in every result, including the default one returned without a widget or in
    // virtual mode.
    data.symbolFont = -1;
    TreeViewQt *view = widget();
    if (!view || virtual_mode_)
        return data;
    // QFontInfo reports the font actually used for display, which can differ from the one
    // requested.
    const QFontInfo info(view->font());
    data.faceName = info.family().toStdWString();
    data.pointSize = info.pointSizeF();
    data.bold = info.weight() > 50;
    data.italic = info.italic();
    data.underline = info.underline();
    return data;
}

void TreeView::impl::SetAcceptDrop(bool accept)
{
    if (TreeViewQt *view = widget(); view && !virtual_mode_)
        view->setAcceptDrops(accept || rows_drag_and_drop_);
    accept_drop_ = accept;
}

bool TreeView::impl::IsAcceptDrop()
{
    // Returns the stored request, not the widget's acceptDrops state, which can be true because of
    // row drag and drop.
    return accept_drop_;
}

} // namespace TarnLib
