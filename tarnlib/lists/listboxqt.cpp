/*
 * Table widget that serves as the list box's view, passing its mouse, key, focus and drop events
 * through the owning ListBox before Qt's own handling. A mouse press hit-tests the point, signals
 * the start of a multi-selection, may clear the selection quietly and toggles check boxes by the
 * check mode; the release then signals its end. The flags m_hadFocus and m_pendingDeselect carry
 * state from focus-in to press and from press to move and release, so the click that gives focus
 * does not undo the selection that select-on-focus made. HitTest and GetTextRect measure column-0
 * cells through the style, using the option cellOption builds.
 */
#include "listboxqt.h"

#include "itemdelegate.h"
#include "listbox.h"
#include "listboximpl.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace TarnLib {

namespace {

// The ListBox's base implementation viewed as ListBoxImpl; null when there is no ListBox, as after
// DetachListBox.
ListBoxImpl *implOf(const ListBox *listBox)
{
    return listBox ? static_cast<ListBoxImpl *>(listBox->GetBaseImpl().get()) : nullptr;
}

} // namespace

ListBoxQt::ListBoxQt(ListBox *listBox)
    : m_listBox(listBox)
{ }

ListBoxQt::~ListBoxQt() = default;

bool ListBoxQt::isExtendedSelection() const
{
    return m_listBox && !m_listBox->IsSingleSelection();
}

int ListBoxQt::checkMode() const
{
    return m_listBox ? m_listBox->GetCheckMode() : ListBox::NoCheck;
}

bool ListBoxQt::isMultiSelectionKey(const QKeyEvent *event) const
{
    // Key A with any modifier held, Ctrl+A for instance, in extended selection; its press and
    // release bracket the ListBox's multi-selection signals.
    return isExtendedSelection() && event->key() == Qt::Key_A && event->modifiers() != Qt::NoModifier;
}

// Without repainting between the clear and the selection that the press makes.
void ListBoxQt::clearSelectionQuietly()
{
    setUpdatesEnabled(false);
    clearSelection();
    setUpdatesEnabled(true);
}

void ListBoxQt::toggleCheck(int row)
{
    m_listBox->SetCheck(row, !m_listBox->GetCheck(row));
}

// ClickCheck toggles a row only when the press lands on its check box. SelectionCheck toggles on
// every press in single selection; in multi selection, a press on the check box first clears the
// ListBox's selection, and a Shift press checks the current row. Other modes leave checks alone.
void ListBoxQt::handleCheckOnPress(int row, unsigned int flags)
{
    const int mode = checkMode();
    if (mode == ListBox::ClickCheck) {
        if (flags & HitCheckBox)
            toggleCheck(row);
        return;
    }
    if (mode != ListBox::SelectionCheck)
        return;
    if (m_listBox->IsSingleSelection()) {
        toggleCheck(row);
        return;
    }
    if (flags & HitCheckBox)
        m_listBox->ClearSel();
    if (QApplication::queryKeyboardModifiers() == Qt::ShiftModifier) {
        m_listBox->SetCheck(selectionModel()->currentIndex().row(), true);
        m_listBox->SetCheck(row, m_listBox->GetCheck(row));
    } else {
        toggleCheck(row);
    }
}

void ListBoxQt::mousePressEvent(QMouseEvent *event)
{
    // The point is the cursor's present position, mapped into viewport coordinates as HitTest
    // expects.
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    unsigned int flags = 0;
    int column = -1;
    QTableWidgetItem *cell = HitTest(Point(point), &flags, &column, nullptr);
    // Signalled before Qt's handler changes the selection; mouseReleaseEvent signals the end.
    if (isExtendedSelection())
        m_listBox->MultiSelectionStarted();
    if (cell && m_listBox) {
        const int hitRow = row(cell);
        // Example: rows 2 and 5 selected and a press on 5 gives hitSelected true with size 2, so
        // m_pendingDeselect stops mouseMoveEvent from drag-selecting until release. The selection
        // is cleared only once the widget had focus, so the click that gave focus keeps the row
        // focusInEvent selected.
        if (m_selectOnFocus) {
            const std::vector<int> selected = m_listBox->SelectedItemsIndexes();
            const bool hitSelected = std::find(selected.begin(), selected.end(), hitRow) != selected.end();
            m_pendingDeselect = hitSelected && selected.size() > 1;
            if (m_hadFocus && hitSelected)
                clearSelectionQuietly();
        }
        handleCheckOnPress(hitRow, flags);
    } else if (!cell) {
        if (m_hadFocus && isExtendedSelection() && event->button() == Qt::LeftButton
            && !m_listBox->SelectedItemsIndexes().empty())
            clearSelectionQuietly();
        m_pendingDeselect = m_selectOnFocus;
    }
    // Every later press counts as having focus, until focusOutEvent resets it.
    m_hadFocus = true;
    QTableWidget::mousePressEvent(event);
}

void ListBoxQt::mouseReleaseEvent(QMouseEvent *event)
{
    const bool extended = isExtendedSelection();
    // With select-on-focus, the release is handled in single-selection mode, then extended mode
    // returns; any pending deselect ends here.
    if (extended && m_selectOnFocus) {
        setSelectionMode(SingleSelection);
        QTableWidget::mouseReleaseEvent(event);
        setSelectionMode(ExtendedSelection);
        m_pendingDeselect = false;
    } else {
        QTableWidget::mouseReleaseEvent(event);
    }
    if (extended && m_listBox)
        m_listBox->MultiSelectionFinished();
    // IsLeftDragging thus reports a move with the left button held since the last release.
    m_leftDrag = false;
}

void ListBoxQt::mouseMoveEvent(QMouseEvent *event)
{
    if (QApplication::mouseButtons() & Qt::LeftButton)
        m_leftDrag = true;
    // While a press on one of several selected rows is pending, moves do not reach Qt, so the
    // selection is not extended.
    if (m_pendingDeselect)
        return;
    QTableWidget::mouseMoveEvent(event);
}

void ListBoxQt::wheelEvent(QWheelEvent *event)
{
    // An open editor closes before the view scrolls away from it; the wheel then goes straight to
    // the scroll area's handler.
    ListBoxImpl *impl = implOf(m_listBox);
    if (impl && impl->Delegate())
        impl->Delegate()->CloseEditor();
    QAbstractScrollArea::wheelEvent(event);
}

void ListBoxQt::keyPressEvent(QKeyEvent *event)
{
    if (isMultiSelectionKey(event))
        m_listBox->MultiSelectionStarted();
    QTableWidget::keyPressEvent(event);
}

void ListBoxQt::keyReleaseEvent(QKeyEvent *event)
{
    if (isMultiSelectionKey(event))
        m_listBox->MultiSelectionFinished();
    QWidget::keyReleaseEvent(event);
}

void ListBoxQt::focusInEvent(QFocusEvent *event)
{
    // Focus given by a click under select-on-focus leaves m_hadFocus false, so the press that
    // follows does not clear what is selected below.
    m_hadFocus = !(event->reason() == Qt::MouseFocusReason && m_selectOnFocus);
    ListBoxImpl *impl = implOf(m_listBox);
    if (auto *delegate = qobject_cast<ItemDelegate *>(itemDelegate()); delegate && impl)
        impl->ShowSelection(delegate->IsShowSelection(), false);
    QTableWidget::focusInEvent(event);
    // With nothing selected, the current row is selected. m_focusSelecting stays true during
    // SetSel, so handlers can tell this selection from the user's through IsFocusSelecting. A
    // current row of -1 gives an invalid index and selects nothing.
    if (!m_selectOnFocus || !m_listBox || !m_listBox->SelectedItems().empty())
        return;
    const int current = currentRow();
    if (!model()->index(current, 0).isValid())
        return;
    m_focusSelecting = true;
    m_listBox->SetSel(current, true);
    m_focusSelecting = false;
}

void ListBoxQt::focusOutEvent(QFocusEvent *event)
{
    m_hadFocus = false;
    QTableWidget::focusOutEvent(event);
}

void ListBoxQt::keyboardSearch(const QString &search)
{
    // With keyboard search off, typed letters do not move the current item.
    if (m_keyboardSearch)
        QTableWidget::keyboardSearch(search);
}

void ListBoxQt::dropEvent(QDropEvent *event)
{
    // Only moves within this widget are handled; any other drop returns without Qt's own drop
    // handling.
    const bool ownMove = event->source() == this
        && (event->dropAction() == Qt::MoveAction || dragDropMode() == InternalMove);
    if (!ownMove)
        return;
    // Sorting is turned off so the moved rows keep their new order, while the header still shows
    // the sort indicator.
    if (isSortingEnabled()) {
        setSortingEnabled(false);
        horizontalHeader()->setSortIndicatorShown(true);
    }
    // A drop below the last row gives row -1, which appends the rows at the end.
    const int target = indexAt(event->posF().toPoint()).row();
    MoveSelectedRows(target < 0 ? rowCount() : target);
}

// Whole rows move, with every cell they have: a row may lack cells in some columns, so the rows are
// read from the selection, not counted from its cells.
void ListBoxQt::MoveSelectedRows(int target)
{
    // Each selected row once, in ascending order, whatever the order of the selection ranges.
    std::vector<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty() || columnCount() == 0)
        return;
    const int count = int(rows.size());
    // Empty rows are inserted at target first; cells are then taken from their old rows into them,
    // and the old rows are removed.
    for (int i = 0; i < count; ++i)
        insertRow(target);
    // Rows at or below target moved down by the inserted rows.
    const auto source = [target, count](int row) { return row < target ? row : row + count; };
    // Example: rows {1, 3}, target 0, count 2: two rows go in at 0, source(1) = 3 and source(3) =
    // 5 fill rows 0 and 1, and rows 5 then 3 are removed.
    int destination = target;
    for (int row : rows) {
        for (int column = 0; column < columnCount(); ++column) {
            if (QTableWidgetItem *cell = takeItem(source(row), column))
                setItem(destination, column, cell);
        }
        ++destination;
    }
    // Removed from the bottom up, so each removal leaves the rows still to go where source says
    // they are.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        removeRow(source(*row));
}

// The view-item option that the style lays a column-0 cell out with.
QStyleOptionViewItem ListBoxQt::cellOption(const QTableWidget *table, const QTableWidgetItem *cell) const
{
    QStyleOptionViewItem option;
    option.font = table->font();
    option.fontMetrics = table->fontMetrics();
    const int alignment = cell->data(Qt::TextAlignmentRole).toInt();
    // An alignment of 0, none set, falls back to left and vertically centred.
    option.displayAlignment = alignment ? Qt::Alignment(alignment) : Qt::AlignLeft | Qt::AlignVCenter;
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = cell->text();
    // The rectangle is in the table's viewport coordinates, so the style's sub-element rectangles
    // come out in those coordinates too.
    option.rect = table->visualItemRect(cell);
    const QIcon icon = cell->icon();
    if (!icon.isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = icon;
        option.decorationSize = iconSize();
    }
    if (checkMode() != ListBox::NoCheck)
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return option;
}

QRect ListBoxQt::GetTextRect(QTableWidget *table, int row) const
{
    const QTableWidgetItem *cell = table->item(row, 0);
    // A row with no column-0 cell gives an empty rectangle.
    if (!cell)
        return QRect();
    const QModelIndex index = table->model()->index(row, 0);
    if (!index.isValid())
        return table->visualRect(index);
    const QStyleOptionViewItem option = cellOption(table, cell);
    return table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, nullptr);
}

// Column 0 is measured through the style, so the check-box and picture areas match where they are
// drawn. The flags combine: a point can hit both the check box and the picture, and HitCell is
// given only when neither is hit.
QTableWidgetItem *ListBoxQt::HitTest(Point point, unsigned int *flags, int *column, Size *size) const
{
    const QPoint p = point.ToQPoint();
    QTableWidgetItem *cell = itemAt(p);
    // Outside every cell: column -1 and HitNowhere.
    if (!cell) {
        if (column)
            *column = -1;
        if (flags)
            *flags = HitNowhere;
        return nullptr;
    }
    const int hitColumn = indexAt(p).column();
    const QRect cellRect = visualItemRect(cell);
    unsigned int hit = 0;
    int reportedColumn = hitColumn;
    int width = 0;
    if (hitColumn != 0) {
        hit = cellRect.contains(p) ? unsigned(HitCell) : 0u;
        const ListBoxImpl *impl = implOf(m_listBox);
        // With a row button image, the column one past the list box's data columns holds the
        // button; the hit is reported against the last data column, with HitButton alone.
        if (impl && !impl->RowButtonImage().isNull() && hitColumn == impl->GetColumnsCount()) {
            reportedColumn = hitColumn - 1;
            hit = HitButton;
        }
        width = fontMetrics().horizontalAdvance(cell->text());
    } else {
        const QStyleOptionViewItem option = cellOption(this, cell);
        const bool hasCheck = option.features & QStyleOptionViewItem::HasCheckIndicator;
        const QStyle *s = style();
        const QRect check = s->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, nullptr);
        QRect decoration;
        if (!option.icon.isNull()) {
            decoration = s->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, nullptr);
            // The picture rectangle is shifted right to the check box's left edge, or by 6 without
            // one, and down by half the height the cell has beyond it, plus 3.
            decoration.translate(hasCheck ? check.left() : 6, (cellRect.height() - decoration.height()) / 2 + 3);
        }
        if (check.contains(p))
            hit |= HitCheckBox;
        if (decoration.contains(p))
            hit |= HitPicture;
        if (!hit)
            hit = cellRect.contains(p) ? unsigned(HitCell) : 0u;
        const QRect text = s->subElementRect(QStyle::SE_ItemViewItemText, &option, nullptr);
        // The width spans the text plus the right edge of the picture, or of the check box when
        // there is no picture.
        width = text.width() + (decoration.width() > 0 ? decoration.right() : check.right());
    }
    if (column)
        *column = reportedColumn;
    if (flags)
        *flags = hit;
    if (size)
        *size = Size(width + 11, cellRect.height());
    return cell;
}

} // namespace TarnLib
