/*
 * Backs the ListBox with a ListBoxQt table widget: it sets the table up, passes Qt's click,
 * selection, header, model and editor notices on to the owner's Signals, and carries out the
 * owner's row, column, picture, check, sorting and editing calls on the table. Attached values
 * live in m_itemData under an integer key, which is kept in the UserRole of column 0 and usually
 * of the other cells too; removing rows erases their entries through the model's
 * rowsAboutToBeRemoved notice. With sorting on, each new row goes in under a parked sort indicator
 * (SortHold) and is then moved to its sorted place by a binary search over the rows, so the whole
 * list is never sorted again. Selection is compared with the last rows noted as selected, so that
 * a signal goes out for each row that changed. Column widths hold a pixel width, -1 (no fixed
 * width) or -2 (fit to content), and a row-button image adds one fixed column after the
 * m_columnCount data columns.
 */
#include "listboximpl.h"

#include "headerproxystyle.h"
#include "itemdelegate.h"
#include "listboxqt.h"
#include "tarnlibutils.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <iterator>

namespace TarnLib {

namespace {

// Turns sorting off for a scope and restores what it found.
class SortingPause
{
public:
    // Notes whether sorting was on before turning it off.
    explicit SortingPause(QTableWidget *table)
        : m_table(table)
        , m_wasOn(table->isSortingEnabled())
    {
        m_table->setSortingEnabled(false);
    }
    // The QPointer is null once the table has been destroyed inside the scope, and restoring is
    // then skipped. Turning sorting back on makes Qt sort the table again by the current
    // indicator.
    ~SortingPause()
    {
        if (m_table)
            m_table->setSortingEnabled(m_wasOn);
    }
    SortingPause(const SortingPause &) = delete;
    SortingPause &operator=(const SortingPause &) = delete;

private:
    QPointer<QTableWidget> m_table;
    bool m_wasOn;
};

// Keeps the widget's sorting on while rows go in, but stops Qt from sorting behind the list's back:
// the sort indicator is parked off its section, unannounced, and put back on exit. Rows then go
// where the list places them, and the whole list is not sorted again.
class SortHold
{
public:
    explicit SortHold(QTableWidget *table)
        : m_table(table)
        , m_section(table->horizontalHeader()->sortIndicatorSection())
        , m_order(table->horizontalHeader()->sortIndicatorOrder())
        , m_held(table->isSortingEnabled())
    {
        // Nothing is parked when sorting is off, and the destructor then leaves the indicator
        // alone.
        if (m_held)
            park(-1);
    }
    ~SortHold()
    {
        // Putting back the saved section does not re-sort, because park blocks the header's
        // signals.
        if (m_table && m_held)
            park(m_section);
    }
    SortHold(const SortHold &) = delete;
    SortHold &operator=(const SortHold &) = delete;

private:
    void park(int section)
    {
        QHeaderView *header = m_table->horizontalHeader();
        // With the header quiet, sortIndicatorChanged does not go out, so m_sortColumn (see
        // connectWidget) keeps the real sort column while the indicator is parked, and placeSorted
        // can still use it.
        const QSignalBlocker quiet(header);
        header->setSortIndicator(section, m_order);
    }

    QPointer<QTableWidget> m_table;
    int m_section;
    Qt::SortOrder m_order;
    bool m_held;
};

// The first position in [begin, end) at which test holds; test is false before it and true after.
template<typename Test>
int firstWhere(int begin, int end, Test test)
{
    // Binary search; test must be false and then true across the range. Example: test true from 3
    // in [0, 5): middle 2 is false so begin is 3, middle 4 is true so end is 4, middle 3 is true
    // so end is 3, and 3 is returned.
    while (begin < end) {
        const int middle = begin + (end - begin) / 2;
        if (test(middle))
            end = middle;
        else
            begin = middle + 1;
    }
    // Equals the original end when test holds nowhere.
    return begin;
}

// Blocks a library signal for a scope and restores the state it found.
template<typename... Args>
class SignalBlocker
{
public:
    // A null signal is accepted and nothing is blocked. The earlier state is kept so that nested
    // blockers restore one another in the right order.
    explicit SignalBlocker(Signal<Args...> *signal)
        : m_signal(signal)
        , m_wasBlocked(signal && signal->blocked)
    {
        if (m_signal)
            m_signal->blocked = true;
    }
    ~SignalBlocker()
    {
        if (m_signal)
            m_signal->blocked = m_wasBlocked;
    }
    SignalBlocker(const SignalBlocker &) = delete;
    SignalBlocker &operator=(const SignalBlocker &) = delete;

private:
    Signal<Args...> *m_signal;
    bool m_wasBlocked;
};

// Sets one role of every colour group to an opaque colour made from 0xRRGGBB.
void setPaletteColor(QWidget *widget, QPalette::ColorRole role, int rgb)
{
    QPalette palette = widget->palette();
    // QColor built from a QRgb ignores the alpha byte, so the colour is always opaque.
    palette.setBrush(role, QBrush(QColor(QRgb(static_cast<unsigned int>(rgb)))));
    widget->setPalette(palette);
}

QPixmap pixmapFromBytes(const unsigned char *data, int length, ImageTypes type)
{
    QPixmap pixmap;
    // A length of zero or less leaves a null pixmap. The format name comes from
    // TarnLibUtils::ImageTypeToStr.
    if (length > 0)
        pixmap.loadFromData(data, static_cast<uint>(length), TarnLibUtils::ImageTypeToStr(type).c_str());
    return pixmap;
}

QIcon iconOf(const QPixmap &pixmap)
{
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    return icon;
}

QString toQString(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

} // namespace

// The order matters: connectWidget connects to the delegate, so the delegate must exist first, and
// m_owner must be set before setUpWidget, which reaches Clear through SetColumnsCount.
ListBoxImpl::ListBoxImpl(ListBox &owner)
    : ControlImplQt<ListBoxQt>(&owner)
    , m_owner(&owner)
{
    ListBoxQt *w = widget();
    m_itemDelegate = new ItemDelegate(w, this);
    w->setItemDelegate(m_itemDelegate);
    setUpWidget();
    connectWidget();
    m_headerStyle = new HeaderProxyStyle;
    // Made after the header, so Qt deletes it after the header when the widget goes.
    m_headerStyle->setParent(w);
    w->horizontalHeader()->setStyle(m_headerStyle);
    // Taken once the widget is set up; ShowSelection(true) later puts back exactly this palette.
    m_normalPalette = w->palette();
    w->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tells the delegate to show selection and closes any open editor.
    ShowSelection(true, true);
}

ListBoxImpl::~ListBoxImpl()
{
    // Cuts the connections first, so no Qt notice reaches the lambdas that capture this while it
    // is being torn down.
    DisconnectAll();
    // The delegate keeps a pointer back to this object and is told to drop it.
    if (m_itemDelegate)
        m_itemDelegate->DetachOwner();
    ListBoxQt *w = widget();
    if (!w)
        return;
    w->DetachListBox();
    // The cells point at this object's sorting settings and data: a widget that stays with its
    // parent keeps cells that no longer do, and one without a parent goes with its cells.
    for (int row = 0; row < w->rowCount(); ++row) {
        for (int column = 0; column < w->columnCount(); ++column) {
            if (auto *cell = dynamic_cast<CustomQTableWidgetItem *>(w->item(row, column)))
                cell->DetachList();
        }
    }
    // Removes the widget only when it has no parent; a parented widget stays with its parent.
    DeleteUnparentedWidget();
}

void ListBoxImpl::setUpWidget()
{
    ListBoxQt *w = widget();
    w->setShowGrid(false);
    w->verticalHeader()->hide();
    w->horizontalHeader()->hide();
    w->horizontalHeader()->setMinimumSectionSize(10);
    w->verticalHeader()->setMinimumSectionSize(10);
    // Rows start at m_defaultRowHeight but are sized to their content until SetItemsHeight fixes
    // them.
    w->verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);
    w->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    w->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    w->horizontalHeader()->setStretchLastSection(true);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    // Creates the first column through the normal path, which also sets up the width states and
    // the default name.
    SetColumnsCount(1);
    w->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Selection always covers whole rows, so the rest of the code reads selection and check state
    // from column 0 alone.
    w->setSelectionBehavior(QAbstractItemView::SelectRows);
    w->setWordWrap(false);
    w->setTabKeyNavigation(false);
}

void ListBoxImpl::connectWidget()
{
    // The item check drops clicks on cells that hold no item.
    ConnectWidget(&QTableWidget::cellClicked, [this](int row, int column) {
        if (item(row, column) && m_owner)
            m_owner->ItemClicked(row);
    });
    ConnectWidget(&QTableWidget::cellDoubleClicked, [this](int row, int column) {
        if (item(row, column) && m_owner)
            m_owner->ItemDoubleClicked(row);
    });
    ConnectWidget(&QTableWidget::itemSelectionChanged, [this] { OnSelectionChanged(); });
    ListBoxQt *w = widget();
    QHeaderView *header = w->horizontalHeader();
    // Header clicks go out whether or not sorting is on.
    KeepConnection(QObject::connect(header, &QHeaderView::sectionClicked, w, [this](int column) {
        if (m_owner)
            m_owner->HeaderClicked(column);
    }));
    // Made before sorting is first turned on, so this runs before the view sorts by a new section.
    m_sortColumn = header->sortIndicatorSection();
    // Keeps m_sortColumn in step with the indicator. Changes made through SortHold are silent and
    // leave it as it was.
    KeepConnection(QObject::connect(header, &QHeaderView::sortIndicatorChanged, w,
                                    [this](int column) { m_sortColumn = column; }));
    QAbstractItemModel *model = w->model();
    // The widget's item-changed signal carries the cell, whose row is a search through the table
    // once rows have moved; the model's notice carries the row.
    KeepConnection(QObject::connect(model, &QAbstractItemModel::dataChanged, w, [this](const QModelIndex &index) {
        if (m_owner && item(index.row(), index.column()))
            m_owner->ItemChanged(index.row());
    }));
    // Runs for every row removal that goes through the model, such as removeRow and removeRows,
    // and drops the values stored under the removed rows' keys.
    KeepConnection(QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, w,
                                    [this](const QModelIndex &, int first, int last) { eraseRowValues(first, last); }));
    // Sorting moves selected rows without a selection change; the rows noted as selected follow.
    KeepConnection(QObject::connect(model, &QAbstractItemModel::layoutChanged, w,
                                    [this] { m_previousSelection = SelectedItemsIndexes(); }));
    // Forwards resizes so that widths dragged by the user are recorded.
    KeepConnection(QObject::connect(header, &QHeaderView::sectionResized, w,
                                    [this](int column, int, int newSize) { OnSectionResized(column, newSize); }));
    KeepConnection(QObject::connect(m_itemDelegate, &QAbstractItemDelegate::closeEditor, m_itemDelegate,
                                    [this] { onEditorClosed(); }));
}

ItemDelegate *ListBoxImpl::Delegate() const
{
    return m_itemDelegate;
}

void ListBoxImpl::DetachOwner()
{
    m_owner = nullptr;
    if (ListBoxQt *w = widget())
        w->DetachListBox();
}

QTableWidgetItem *ListBoxImpl::item(int row, int column) const
{
    return widget() ? widget()->item(row, column) : nullptr;
}

CustomQTableWidgetItem *ListBoxImpl::newCell(const QString &text)
{
    // Each cell keeps pointers to this object's case flag, compare functions, values and sort
    // column, so it compares by the settings in force at that moment; this is why the destructor
    // detaches every cell.
    return new CustomQTableWidgetItem(text, &m_caseSensitiveSorting, &m_compareFunctions, &m_itemData, &m_sortColumn);
}

void ListBoxImpl::setUpCheckBox(QTableWidgetItem *cell) const
{
    // In ClickCheck and SelectionCheck modes the user cannot toggle the box directly; the library
    // code sets the check state.
    if (m_checkMode == ListBox::ClickCheck || m_checkMode == ListBox::SelectionCheck)
        cell->setFlags(cell->flags() & ~Qt::ItemIsUserCheckable);
    // Giving the cell a check state is what makes Qt draw a box; in NoCheck mode cells get none.
    if (m_checkMode != ListBox::NoCheck)
        cell->setCheckState(Qt::Unchecked);
}

void ListBoxImpl::refitColumn(int column)
{
    // Only columns marked -2 by ResizeColumnToContent are refitted; any other column keeps its
    // width.
    if (!widget() || column < 0 || column >= m_columnCount || m_columnWidths[size_t(column)] != -2)
        return;
    widget()->resizeColumnToContents(column);
    // Fitting a column turns word wrap off in both the stored flag and the widget, so
    // IsEnableWordWrapText then reads false.
    m_wordWrap = false;
    widget()->setWordWrap(false);
}

void ListBoxImpl::repaint()
{
    if (widget())
        widget()->repaint();
}

int ListBoxImpl::keyOf(int row) const
{
    // Rows without a cell or without a key give 0, since an invalid QVariant converts to 0.
    const QTableWidgetItem *cell = item(row, 0);
    return cell ? cell->data(Qt::UserRole).toInt() : 0;
}

// ---- appearance ----

void ListBoxImpl::SetBackgroundColor(int color)
{
    m_backgroundColor = color;
    // Sets the Base role, which fills the cell area.
    if (widget())
        setPaletteColor(widget(), QPalette::Base, color);
}

void ListBoxImpl::SetTextColor(int color)
{
    m_textColor = color;
    if (!widget())
        return;
    // Turns on background filling before changing the Text role.
    widget()->setAutoFillBackground(true);
    setPaletteColor(widget(), QPalette::Text, color);
}

// ---- rows ----

bool ListBoxImpl::resolveInsertRow(int &row) const
{
    if (!widget())
        return false;
    // -1 appends. The accepted range is 0 to Count inclusive: with 3 rows, -1 becomes 3 and 4 is
    // refused.
    if (row == -1)
        row = Count();
    return row >= 0 && row <= Count();
}

int ListBoxImpl::InsertItem(int row, const std::wstring &text, const any &data)
{
    if (!resolveInsertRow(row))
        return -1;
    // Only column 0 gets a cell here; the other columns stay empty.
    CustomQTableWidgetItem *cell = newCell(toQString(text));
    int placed = row;
    {
        // The hold ends with this block, so the indicator is back in place before the column is
        // refitted.
        const SortHold hold(widget());
        widget()->insertRow(row);
        // Empty data gets no key, and keyOf then reads 0 for the row.
        if (!data.empty())
            cell->setData(Qt::UserRole, m_itemData.AddData(data, 0));
        setUpCheckBox(cell);
        widget()->setItem(row, 0, cell);
        // The final row, which is the result the header describes for this call.
        placed = placeSorted(row);
    }
    refitColumn(0);
    return placed;
}

// The result is the insertion row, also when sorting moved the new row elsewhere.
int ListBoxImpl::InsertItemEx(int row, const std::vector<std::wstring> &texts, const any &data)
{
    if (!resolveInsertRow(row))
        return -1;
    // The hold lasts until the function returns, after the move.
    const SortHold hold(widget());
    insertRowCells(row, texts, data);
    placeSorted(row);
    return row;
}

// The values belong to the new row wherever sorting puts it.
int ListBoxImpl::InserRow(int row, const std::vector<std::wstring> &texts, const std::vector<any> &values)
{
    // Empty texts are refused before anything is inserted.
    if (texts.empty() || !resolveInsertRow(row))
        return -1;
    const SortHold hold(widget());
    // No key yet; SetItemDataEx below gives the row one when the first value is set.
    insertRowCells(row, texts, any());
    // Values are set while the row is still at the insertion row, before it is moved. Values past
    // m_columnCount are refused by SetItemDataEx and dropped.
    for (size_t column = 0; column < values.size(); ++column)
        SetItemDataEx(row, int(column), values[column]);
    placeSorted(row);
    return row;
}

void ListBoxImpl::insertRowCells(int row, const std::vector<std::wstring> &texts, const any &data)
{
    widget()->insertRow(row);
    // Set while handling column 0 and copied into every later cell, so all cells of the row share
    // column 0's key.
    int key = 0;
    for (int column = 0; column < m_columnCount; ++column) {
        const size_t index = size_t(column);
        // Missing texts leave cells empty, and texts beyond m_columnCount are ignored.
        CustomQTableWidgetItem *cell = newCell(index < texts.size() ? toQString(texts[index]) : QString());
        if (column == 0) {
            if (!data.empty())
                key = m_itemData.AddData(data, 0);
            setUpCheckBox(cell);
        }
        if (key)
            cell->setData(Qt::UserRole, key);
        widget()->setItem(row, column, cell);
        refitColumn(column);
    }
}

int ListBoxImpl::placeSorted(int row)
{
    // A handler of the new cells' change notices may have destroyed the widget.
    if (!widget() || !widget()->isSortingEnabled() || m_sortColumn < 0)
        return row;
    // The order is read from the header; SortHold keeps it while it parks the section.
    const int target = sortedRow(row, m_sortColumn, widget()->horizontalHeader()->sortIndicatorOrder());
    if (target != row)
        moveRow(row, target);
    return target;
}

// Where a stable sort of the whole list would put row, all other rows being in order already:
// rows without a cell in the sort column come last, pinned rows first, and among equal rows the
// row keeps its place. Positions count the rows other than row.
int ListBoxImpl::sortedRow(int row, int column, Qt::SortOrder order) const
{
    // Maps a position among the other rows to a real row by skipping row itself. For row 2,
    // positions 0 and 1 are rows 0 and 1, and position 2 is row 3.
    const auto other = [this, row, column](int position) { return item(position < row ? position : position + 1, column); };
    const int others = Count() - 1;
    // Rows without a cell in the sort column form a tail; sortable is where that tail starts.
    const int sortable = firstWhere(0, others, [&other](int position) { return !other(position); });
    const QTableWidgetItem *cell = item(row, column);
    // A row without a cell stays where it is if it already lies in the tail, and otherwise goes to
    // the start of the tail. Example: sortable 5, row 2 gives 5.
    if (!cell)
        return std::max(row, sortable);
    const auto before = [order](const QTableWidgetItem *a, const QTableWidgetItem *b) {
        return order == Qt::AscendingOrder ? *a < *b : *b < *a;
    };
    // Pinned rows stay on top; the search starts below them.
    const int pinned = std::clamp(m_pinnedRowCount, 0, sortable);
    // low is the first row that is not before the new cell and high is the first row the new cell
    // is before, so [low, high] are the places among equal rows. Ascending others a, b, b, d with
    // a new b appended at row 4: low 1, high 3, clamp(4, 1, 3) gives 3; inserted at row 0, the
    // result is 1.
    const int low = firstWhere(pinned, sortable, [&](int position) { return !before(other(position), cell); });
    const int high = firstWhere(low, sortable, [&](int position) { return before(cell, other(position)); });
    return std::clamp(row, low, high);
}

void ListBoxImpl::moveRow(int from, int to)
{
    QTableWidget *w = widget();
    std::vector<QTableWidgetItem *> cells;
    for (int column = 0; column < w->columnCount(); ++column)
        cells.push_back(w->takeItem(from, column));
    w->removeRow(from);
    // to counts the rows other than from, which matches the row numbers once from is removed.
    w->insertRow(to);
    for (int column = 0; column < int(cells.size()); ++column) {
        if (cells[size_t(column)])
            w->setItem(to, column, cells[size_t(column)]);
    }
}

void ListBoxImpl::eraseRowValues(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < widget()->columnCount(); ++column) {
            if (const QTableWidgetItem *cell = item(row, column))
                m_itemData.entries_.erase(cell->data(Qt::UserRole).toInt());
        }
    }
}

void ListBoxImpl::Clear()
{
    if (!widget())
        return;
    // Emptying the list is not a selection change that callers hear of.
    const SignalBlocker<> quietSelection(m_owner ? &m_owner->SelectionChanged : nullptr);
    const SignalBlocker<int> quietItemSelection(m_owner ? &m_owner->ItemSelectionChanged : nullptr);
    // clearContents deletes the cells first, so the removal notice from setRowCount finds no keys;
    // hence the explicit clear below.
    widget()->clearContents();
    widget()->setRowCount(0);
    // No row can reach these values any more; keys still count on.
    m_itemData.entries_.clear();
    // All pinned rows are gone, so the count starts again.
    m_pinnedRowCount = 0;
    // Fit-to-content columns shrink back to their now empty content.
    for (int column = 0; column < m_columnCount; ++column)
        refitColumn(column);
}

int ListBoxImpl::Count() const
{
    // -1 without a widget, so callers can tell that apart from an empty list.
    return widget() ? widget()->rowCount() : -1;
}

std::wstring ListBoxImpl::GetText(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text().toStdWString() : std::wstring();
}

std::vector<std::wstring> ListBoxImpl::GetTextEx(int row) const
{
    std::vector<std::wstring> texts;
    if (!widget())
        return texts;
    for (int column = 0; column < widget()->columnCount(); ++column) {
        // Missing cells are skipped, so the vector can be shorter than the column count, and later
        // texts then move to lower indexes.
        if (const QTableWidgetItem *cell = item(row, column))
            texts.push_back(cell->text().toStdWString());
    }
    return texts;
}

int ListBoxImpl::GetItemIndex(const std::wstring &text) const
{
    if (!widget())
        return -1;
    const QString wanted = toQString(text);
    for (int row = 0; row < widget()->rowCount(); ++row) {
        for (int column = 0; column < widget()->columnCount(); ++column) {
            const QTableWidgetItem *cell = item(row, column);
            // Matches the whole text of a cell in any column, ignoring case; the first matching
            // row wins.
            if (cell && cell->text().compare(wanted, Qt::CaseInsensitive) == 0)
                return row;
        }
    }
    return -1;
}

// Removing rows leaves a sorted list sorted, so sorting stays on.
bool ListBoxImpl::DeleteItem(int row)
{
    // Without a widget this reports success.
    if (!widget())
        return true;
    const auto *cell = dynamic_cast<const CustomQTableWidgetItem *>(item(row, 0));
    if (!item(row, 0))
        return false;
    // Pinned rows are contiguous at the top, so removing one only lowers the count.
    if (cell && cell->IsPinned())
        --m_pinnedRowCount;
    // In extended mode with nothing selected, the current index moves to the next row (or the
    // previous one when the last row goes) without selecting it, so the keyboard position stays
    // next to the deleted row.
    if (!IsSingleSelection() && SelectedItemsIndexes().empty()) {
        QAbstractItemModel *model = widget()->model();
        const QModelIndex next = model->index(row + 1, 0);
        const QModelIndex current = next.isValid() ? next : model->index(row - 1, 0);
        if (current.isValid())
            widget()->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    // The removal notice erases the row's values.
    widget()->removeRow(row);
    return true;
}

bool ListBoxImpl::DeleteItems(int first, int count)
{
    if (!widget())
        return true;
    // A range that does not fit deletes nothing and counts nothing.
    if (!item(first, 0) || count < 1 || count > Count() - first)
        return false;
    // Pinned rows are counted off before the rows go.
    for (int row = first; row < first + count; ++row) {
        const auto *cell = dynamic_cast<const CustomQTableWidgetItem *>(item(row, 0));
        if (cell && cell->IsPinned())
            --m_pinnedRowCount;
    }
    // One model call removes the whole range, and the removal notice erases the values.
    widget()->model()->removeRows(first, count);
    return true;
}

// Runs of consecutive rows go in one call each, the lowest run first, so that the row numbers
// of the runs still to delete stay valid.
bool ListBoxImpl::DeleteSelItems()
{
    if (!widget())
        return false;
    const std::vector<int> rows = SelectedItemsIndexes();
    // The walk starts at the end of the ascending list, so each run is found from its highest row
    // back to its lowest. Rows [1, 2, 5, 6, 7] give DeleteItems(5, 3) and then DeleteItems(1, 2).
    // The result is true whatever DeleteItems returns.
    size_t end = rows.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] + 1 == rows[begin])
            --begin;
        DeleteItems(rows[begin], int(end - begin));
        end = begin;
    }
    return true;
}

// ---- pictures ----

void ListBoxImpl::AddPicture(int row, int column, const std::wstring &path, int size)
{
    if (!widget())
        return;
    // The icon size belongs to the whole widget and is changed even when the cell does not exist.
    widget()->setIconSize(QSize(size, size));
    QTableWidgetItem *cell = item(row, column);
    if (!cell)
        return;
    cell->setIcon(QIcon(toQString(path)));
    refitColumn(column);
    repaint();
}

void ListBoxImpl::AddPicture(int row, int column, const unsigned char *data, int length, ImageTypes type, int size)
{
    // Null data removes the cell's picture; the icon size is changed only when a picture is given.
    if (QTableWidgetItem *cell = item(row, column)) {
        if (data) {
            const QPixmap pixmap = pixmapFromBytes(data, length, type);
            widget()->setIconSize(QSize(size, size));
            cell->setIcon(iconOf(pixmap));
        } else {
            cell->setIcon(QIcon());
        }
        refitColumn(column);
    }
    repaint();
}

void ListBoxImpl::AddPictureSysIcon(int row, int column, const std::wstring &path)
{
    const QFileInfo file(toQString(path));
    QTableWidgetItem *cell = item(row, column);
    // Nothing happens for a file that does not exist. The icon comes from the platform's file icon
    // provider, and the icon size is left as it is.
    if (!cell || !file.exists())
        return;
    cell->setIcon(QFileIconProvider().icon(file));
    refitColumn(column);
    repaint();
}

// ---- selection ----

void ListBoxImpl::SetSel(int row, bool select, bool repaintNow)
{
    // The row must have a cell in column 0.
    if (!item(row, 0))
        return;
    const QModelIndex index = widget()->model()->index(row, 0);
    if (!index.isValid())
        return;
    // A selection handler that selects rows must not start the bookkeeping again inside itself.
    const bool wasBlocked = widget()->signalsBlocked();
    // m_inSelectionUpdate is set while OnSelectionChanged runs. Blocking the widget's signals
    // keeps itemSelectionChanged from reaching OnSelectionChanged again, and that handler reads
    // the selection afresh when it finishes.
    if (m_inSelectionUpdate)
        widget()->blockSignals(true);
    QItemSelectionModel *selection = widget()->selectionModel();
    // Moves the current index without touching the selection.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (!select)
        selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    else if (m_singleSelection)
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // In SelectionCheck mode the check box follows the selection, except while the widget reports
    // IsFocusSelecting.
    if (m_checkMode == ListBox::SelectionCheck && !widget()->IsFocusSelecting())
        SetCheck(row, select, false);
    if (repaintNow)
        widget()->repaint();
    // Signals are restored to their earlier state before scrolling.
    widget()->blockSignals(wasBlocked);
    widget()->scrollTo(index);
}

void ListBoxImpl::ClearSel()
{
    if (!widget())
        return;
    // The start and finish signals go out only in extended selection mode.
    const bool extended = !m_singleSelection;
    if (extended && m_owner)
        m_owner->MultiSelectionStarted();
    // A handler of the start signal may have destroyed the widget.
    if (widget())
        widget()->clearSelection();
    if (extended && m_owner)
        m_owner->MultiSelectionFinished();
}

std::vector<std::wstring> ListBoxImpl::SelectedItems() const
{
    std::vector<std::wstring> texts;
    for (int row : SelectedItemsIndexes())
        texts.push_back(GetText(row, 0));
    return texts;
}

// Read from the selection's ranges: asking each cell whether it is selected searches the table
// for the cell once rows have moved.
std::vector<int> ListBoxImpl::SelectedItemsIndexes() const
{
    std::vector<int> rows;
    if (!widget())
        return rows;
    for (const QItemSelectionRange &range : widget()->selectionModel()->selection()) {
        // Only ranges that cover column 0 count, and within them only rows that have a column-0
        // cell.
        if (range.left() > 0 || range.right() < 0)
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (item(row, 0))
                rows.push_back(row);
        }
    }
    // Ranges can overlap and come in any order; OnSelectionChanged needs the rows ascending and
    // without duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ListBoxImpl::OnSelectionChanged()
{
    const std::vector<int> current = SelectedItemsIndexes();
    // Read by SetSel to keep selections made by handlers from starting this bookkeeping again.
    m_inSelectionUpdate = 1;
    auto report = [this](int row) {
        if (!m_owner)
            return;
        m_owner->ItemSelectionChanged(row);
        m_owner->SelectionChanged();
    };
    // Both lists are ascending.
    const std::vector<int> previous = m_previousSelection;
    std::vector<int> left;
    // Example: previous [1, 3, 4] and current [3, 5] give left [1, 4] and joined [5]; rows 1, 4
    // and 5 are reported in that order.
    std::set_difference(previous.begin(), previous.end(), current.begin(), current.end(), std::back_inserter(left));
    std::vector<int> joined;
    std::set_difference(current.begin(), current.end(), previous.begin(), previous.end(), std::back_inserter(joined));
    for (int row : left)
        report(row);
    for (int row : joined)
        report(row);
    // Check boxes follow a range selection (Shift held, or a drag with the left button) in
    // extended SelectionCheck mode.
    const bool followSelection = widget() && !m_singleSelection && m_checkMode == ListBox::SelectionCheck
        && (QApplication::keyboardModifiers() == Qt::ShiftModifier || widget()->IsLeftDragging());
    if (followSelection) {
        // Updates are off while many rows change, so the widget is painted once at the end.
        widget()->setUpdatesEnabled(false);
        for (int row : left)
            SetCheck(row, false, false);
        // Every selected row is checked, not only the newly joined ones.
        for (int row : current)
            SetCheck(row, true, false);
        widget()->setUpdatesEnabled(true);
    }
    // Read again, because handlers may have changed the selection through SetSel, which does not
    // bring this handler back.
    m_previousSelection = SelectedItemsIndexes();
    m_inSelectionUpdate = 0;
}

void ListBoxImpl::ShowSelection(bool show, bool closeEditor)
{
    // closeEditor is false on the editor-closed path, so the delegate's flag is left alone and the
    // editor is not closed twice.
    if (m_itemDelegate && closeEditor) {
        m_itemDelegate->SetShowSelection(show);
        m_itemDelegate->CloseEditor();
    }
    if (!widget())
        return;
    if (show) {
        // Puts back the palette taken in the constructor, which also drops colours set later
        // through SetBackgroundColor or SetTextColor.
        widget()->setPalette(m_normalPalette);
        return;
    }
    QPalette palette = widget()->palette();
    // Selected rows take the normal base and text colours, so the selection cannot be seen.
    palette.setBrush(QPalette::Highlight, QBrush(palette.color(QPalette::Base)));
    palette.setBrush(QPalette::HighlightedText, QBrush(palette.color(QPalette::Text)));
    widget()->setPalette(palette);
}

// ---- check boxes ----

void ListBoxImpl::SetCheck(int row, bool check, bool repaintNow)
{
    QTableWidgetItem *cell = item(row, 0);
    // Ignored in NoCheck mode and for rows without a column-0 cell.
    if (m_checkMode == ListBox::NoCheck || !cell)
        return;
    cell->setCheckState(check ? Qt::Checked : Qt::Unchecked);
    if (repaintNow)
        repaint();
}

bool ListBoxImpl::GetCheck(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    if (m_checkMode == ListBox::NoCheck || !cell)
        return false;
    // Any state other than Unchecked counts here, partial included; CheckedItemsIndexes counts
    // only fully checked rows.
    return cell->data(Qt::CheckStateRole).toInt() != Qt::Unchecked;
}

std::vector<int> ListBoxImpl::CheckedItemsIndexes() const
{
    std::vector<int> rows;
    if (!widget() || m_checkMode == ListBox::NoCheck)
        return rows;
    for (int row = 0; row < widget()->rowCount(); ++row) {
        const QTableWidgetItem *cell = item(row, 0);
        // Only rows fully in the Checked state are listed.
        if (cell && cell->data(Qt::CheckStateRole).toInt() == Qt::Checked)
            rows.push_back(row);
    }
    return rows;
}

std::vector<std::wstring> ListBoxImpl::CheckedItems() const
{
    std::vector<std::wstring> texts;
    for (int row : CheckedItemsIndexes())
        texts.push_back(GetText(row, 0));
    return texts;
}

bool ListBoxImpl::IsSingleSelection() const
{
    return widget() && m_singleSelection;
}

void ListBoxImpl::SetSingleSelection(bool single)
{
    // Without a widget the setting is not stored either.
    if (!widget())
        return;
    m_singleSelection = single;
    widget()->setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

bool ListBoxImpl::EnsureVisible(int row)
{
    QTableWidgetItem *cell = item(row, 0);
    if (!cell)
        return false;
    widget()->scrollToItem(cell, QAbstractItemView::EnsureVisible);
    return true;
}

// ---- attached values ----

any ListBoxImpl::GetItemData(int row) const
{
    // Without a column-0 cell the result is an empty any.
    return item(row, 0) ? m_itemData.GetData(keyOf(row), 0) : any();
}

any ListBoxImpl::GetItemDataEx(int row, int column) const
{
    // Rows out of range or without a column-0 cell give an empty any.
    if (row < 0 || row >= Count() || !item(row, 0))
        return any();
    return m_itemData.GetData(keyOf(row), column);
}

bool ListBoxImpl::SetItemData(int row, const any &data)
{
    QTableWidgetItem *first = item(row, 0);
    if (row < 0 || row >= Count() || !first)
        return false;
    // RemoveItemData drops the values of every column of the row and marks every cell -1, so
    // values set on other columns are lost; only column 0 gets the new key.
    RemoveItemData(row);
    first->setData(Qt::UserRole, m_itemData.AddData(data, 0));
    return true;
}

// A row whose key was removed gets a fresh key first, so that the value stays reachable.
bool ListBoxImpl::SetItemDataEx(int row, int column, const any &data)
{
    // Columns are checked against the data columns, so the buttons column gets no value.
    if (row < 0 || column < 0 || row >= Count() || column >= m_columnCount)
        return false;
    QTableWidgetItem *first = item(row, 0);
    QTableWidgetItem *cell = item(row, column);
    if (!first || !cell)
        return false;
    // A row with no key (0) or with a removed key (-1) first gets a new entry, holding the value
    // for column 0 or an empty one otherwise.
    if (!first->data(Qt::UserRole).isValid() || keyOf(row) <= 0)
        first->setData(Qt::UserRole, m_itemData.AddData(column == 0 ? data : any(), 0));
    // SetData gives back the key the value was stored under, and the cell keeps it.
    const int key = m_itemData.SetData(keyOf(row), column, data);
    cell->setData(Qt::UserRole, key);
    return true;
}

bool ListBoxImpl::RemoveItemData(int row)
{
    if (!item(row, 0))
        return false;
    const int key = keyOf(row);
    // Every cell of the row is marked -1, which SetItemDataEx takes as having no key.
    for (int column = 0; column < widget()->columnCount(); ++column) {
        if (QTableWidgetItem *cell = item(row, column))
            cell->setData(Qt::UserRole, -1);
    }
    // False when the row never had an entry, for example when no value was ever set.
    return m_itemData.entries_.erase(key) > 0;
}

// ---- texts ----

bool ListBoxImpl::SetItemText(int row, int column, const std::wstring &text)
{
    QTableWidgetItem *cell = item(row, column);
    if (!cell)
        return false;
    // The column is refitted and the list repainted after the change.
    cell->setText(toQString(text));
    refitColumn(column);
    repaint();
    return true;
}

// Texts beyond the data columns are ignored, and a row that does not exist gets no cells.
bool ListBoxImpl::SetItemTextEx(int row, const std::vector<std::wstring> &texts)
{
    if (!widget() || row < 0 || row >= Count())
        return false;
    const int count = std::min(int(texts.size()), m_columnCount);
    for (int column = 0; column < count; ++column) {
        QTableWidgetItem *cell = item(row, column);
        if (!cell) {
            // A cell made here is a plain QTableWidgetItem, not one from newCell, so it has no key
            // and the methods that cast to CustomQTableWidgetItem skip it.
            cell = new QTableWidgetItem(QString());
            widget()->setItem(row, column, cell);
        }
        cell->setText(toQString(texts[size_t(column)]));
        refitColumn(column);
    }
    repaint();
    return true;
}

void ListBoxImpl::SetShowGridlines(bool show)
{
    if (!widget())
        return;
    widget()->setShowGrid(show);
    widget()->repaint();
}

int ListBoxImpl::FindString(const std::wstring &text, int start) const
{
    const int rows = Count();
    if (rows <= 0)
        return -1;
    const QString wanted = toQString(text);
    // The search starts on the row after start, or on row 0 when that row does not exist. Five
    // rows with start 3 are checked in the order 4, 0, 1, 2, 3, so start itself comes last.
    const int from = (start + 1 >= 0 && start + 1 < rows) ? start + 1 : 0;
    for (int step = 0; step < rows; ++step) {
        const int row = (from + step) % rows;
        const QTableWidgetItem *cell = item(row, 0);
        // A case-insensitive match on the beginning of the column-0 text.
        if (cell && cell->text().startsWith(wanted, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

int ListBoxImpl::HitTest(Point point, unsigned int *flags, int *column) const
{
    if (!widget())
        return -1;
    // The widget's HitTest fills flags and column; the result is the row of the cell it found.
    const QTableWidgetItem *cell = widget()->HitTest(point, flags, column, nullptr);
    return cell ? cell->row() : -1;
}

// ---- row buttons ----

void ListBoxImpl::AddRowButton(const unsigned char *data, int length, ImageTypes type)
{
    if (!widget())
        return;
    // Non-null data replaces the image. If loading fails the image stays null and
    // SetColumnForButtons adds no column.
    if (data) {
        m_rowButtonImage = QImage();
        if (length > 0)
            m_rowButtonImage.loadFromData(data, length, TarnLibUtils::ImageTypeToStr(type).c_str());
        SetColumnForButtons(false);
    } else {
        // Null data removes the buttons column, which only happens while an image is set.
        SetColumnForButtons(true);
    }
    repaint();
}

void ListBoxImpl::AddRowButton(const std::wstring &path)
{
    if (!widget())
        return;
    m_rowButtonImage = QImage(toQString(path));
    SetColumnForButtons(false);
    repaint();
}

void ListBoxImpl::SetColumnForButtons(bool remove)
{
    // Both paths need a button image, so the removal path clears the image itself, after using the
    // check.
    if (m_rowButtonImage.isNull() || !widget())
        return;
    QHeaderView *header = widget()->horizontalHeader();
    if (remove) {
        m_rowButtonImage = QImage();
        // Drops the extra column and makes every data column resizable by the user again.
        widget()->setColumnCount(m_columnCount);
        for (int column = 0; column < m_columnCount; ++column)
            header->setSectionResizeMode(column, QHeaderView::Interactive);
        // The buttons column's name goes with the column.
        while (m_columnNames.size() > m_columnCount)
            m_columnNames.removeLast();
        widget()->setHorizontalHeaderLabels(m_columnNames);
        header->setStretchLastSection(true);
        return;
    }
    // The last data column stretches in place of the last section, and the buttons column is fixed
    // at the height of the first row, which makes it square, or 24 pixels when there are no rows.
    header->setStretchLastSection(false);
    widget()->setColumnCount(m_columnCount + 1);
    widget()->setColumnWidth(m_columnCount, widget()->rowCount() > 0 ? widget()->rowHeight(0) : 24);
    header->setSectionResizeMode(m_columnCount - 1, QHeaderView::Stretch);
    header->setSectionResizeMode(m_columnCount, QHeaderView::Fixed);
    for (int column = 0; column < m_columnCount - 1; ++column)
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    // The empty name is added only once, so adding the column again does not add more names.
    if (m_columnNames.size() == m_columnCount)
        m_columnNames.append(QString());
    widget()->setHorizontalHeaderLabels(m_columnNames);
}

void ListBoxImpl::SetItemsHeight(int height)
{
    if (height <= 0 || !widget())
        return;
    // Fixed heights replace the content-based sizing set in setUpWidget.
    widget()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    widget()->verticalHeader()->setDefaultSectionSize(height);
}

void ListBoxImpl::SetItemTextColor(int row, RGBColor color)
{
    // Only the column-0 text takes the colour.
    if (QTableWidgetItem *cell = item(row, 0))
        cell->setForeground(QBrush(QColor(QRgb(color))));
}

void ListBoxImpl::UnderlineItems(bool underline)
{
    // Stores the flag and repaints the viewport at once.
    m_underline = underline;
    if (widget())
        widget()->viewport()->repaint();
}

void ListBoxImpl::EnableRowsDragAndDrop(bool enable)
{
    if (!widget())
        return;
    widget()->setDragEnabled(enable);
    widget()->setDropIndicatorShown(enable);
    widget()->setDefaultDropAction(enable ? Qt::MoveAction : Qt::IgnoreAction);
    widget()->setDragDropMode(enable ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    widget()->setDragDropOverwriteMode(false);
    m_rowsDragAndDrop = enable;
    // Drops stay accepted while SetAcceptDrop has turned them on; SetAcceptDrop combines the two
    // flags in the same way.
    widget()->setAcceptDrops(IsAcceptDrop() || enable);
}

void ListBoxImpl::EnableWordWrapText(bool enable)
{
    m_wordWrap = enable;
    // Turning wrap on resets every column's width state to -1, which ends fit-to-content; turning
    // it off leaves the states alone.
    if (enable)
        std::fill(m_columnWidths.begin(), m_columnWidths.end(), -1);
    if (widget())
        widget()->setWordWrap(enable);
}

void ListBoxImpl::SelectItemOnSetFocus(bool select)
{
    if (!widget())
        return;
    widget()->SetSelectOnFocus(select);
    widget()->ResetPendingDeselect();
}

void ListBoxImpl::SetAutomaticSearch(bool search)
{
    if (widget())
        widget()->SetKeyboardSearch(search);
}

// ---- columns and header ----

void ListBoxImpl::SetColumnsCount(int count)
{
    // Counts below 1 and the current count are ignored. Any real change clears every row and every
    // column name first.
    if (count < 1 || count == m_columnCount || !widget())
        return;
    Clear();
    m_columnNames.clear();
    QHeaderView *header = widget()->horizontalHeader();
    if (m_headerStyle) {
        // The old columns' header pictures are cleared before the count changes.
        for (int column = 0; column < widget()->columnCount(); ++column) {
            if (QTableWidgetItem *headerItem = widget()->horizontalHeaderItem(column))
                headerItem->setIcon(QIcon());
        }
    }
    m_columnCount = count;
    widget()->setColumnCount(count);
    // The last section stops stretching while widths are worked out and is set to stretch again
    // afterwards.
    header->setStretchLastSection(false);
    const int scrollBarExtent = widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!header->isHidden()) {
        // The widget width is shared out: width 400 with a 16-pixel scroll bar over 4 columns
        // gives (400 - 16 - 2) / 4 = 95 per column.
        const int size = (widget()->width() - scrollBarExtent - 2) / count;
        if (size > 0)
            header->setDefaultSectionSize(size);
    } else if (count >= 2) {
        const int width = (header->width() - scrollBarExtent - 2) / count;
        for (int column = 0; width > 0 && column < count; ++column)
            widget()->setColumnWidth(column, width);
    }
    header->setStretchLastSection(true);
    // Every column starts with no fixed width and no fitting.
    m_columnWidths.assign(size_t(count), -1);
    for (int column = 0; column < count; ++column)
        m_columnNames.append(QStringLiteral("Col ") + QString::number(column));
    if (!m_rowButtonImage.isNull()) {
        // Removal nulls m_rowButtonImage and adding needs it, so the image is kept here and put
        // back. m_columnCount already holds the new count, so removal drops the old buttons
        // column.
        const QImage image = m_rowButtonImage;
        // Removing drops the names beyond the old count; the new names must all stay.
        const QStringList names = m_columnNames;
        SetColumnForButtons(true);
        m_columnNames = names;
        m_rowButtonImage = image;
        SetColumnForButtons(false);
    }
    repaint();
}

bool ListBoxImpl::SetColumnName(int column, const std::wstring &name)
{
    // The name list includes the buttons column's name while that column exists.
    if (column < 0 || column >= m_columnNames.size() || !widget())
        return false;
    m_columnNames[column] = toQString(name);
    // Re-applies all the labels and shows the header, even after EnableColumnNames(false).
    widget()->setHorizontalHeaderLabels(m_columnNames);
    widget()->horizontalHeader()->show();
    repaint();
    return true;
}

void ListBoxImpl::EnableColumnNames(bool enable)
{
    if (widget())
        widget()->horizontalHeader()->setVisible(enable);
}

void ListBoxImpl::SetHeaderTooltip(int column, const std::wstring &text)
{
    // Qt has no header item until labels have been set, for example by SetColumnName, and until
    // then nothing happens.
    if (QTableWidgetItem *headerItem = widget() ? widget()->horizontalHeaderItem(column) : nullptr)
        headerItem->setToolTip(toQString(text));
}

void ListBoxImpl::AddPictureToHeader(int column, const std::wstring &path, int size)
{
    QTableWidgetItem *headerItem = widget() ? widget()->horizontalHeaderItem(column) : nullptr;
    // Needs the header style, which holds the icon size for each column.
    if (!headerItem || !m_headerStyle)
        return;
    headerItem->setIcon(QIcon(toQString(path)));
    m_headerStyle->SetHeaderIconSize(column, QSize(size, size));
}

void ListBoxImpl::AddPictureToHeader(int column, const unsigned char *data, int length, ImageTypes type, int size)
{
    if (QTableWidgetItem *headerItem = widget() ? widget()->horizontalHeaderItem(column) : nullptr) {
        // Null data removes the header picture.
        if (data) {
            headerItem->setIcon(iconOf(pixmapFromBytes(data, length, type)));
            if (m_headerStyle)
                m_headerStyle->SetHeaderIconSize(column, QSize(size, size));
        } else {
            headerItem->setIcon(QIcon());
        }
    }
    repaint();
}

void ListBoxImpl::SetHeaderPictureAlign(int column, ListBox::HeaderStyle style)
{
    // Only HeaderPictureAfterText is passed on; any other value leaves the column's style as it
    // is.
    if (style == ListBox::HeaderPictureAfterText && m_headerStyle)
        m_headerStyle->SetHeaderItemStyle(column, style);
}

ListBox::HeaderStyle ListBoxImpl::GetHeaderPictureAlign(int column) const
{
    return m_headerStyle ? m_headerStyle->GetHeaderItemStyle(column) : ListBox::HeaderPictureDefault;
}

void ListBoxImpl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columnCount)
        return;
    // A width replaces the -1 or -2 state, so a fitted column stops refitting.
    m_columnWidths[size_t(column)] = width;
    if (!widget())
        return;
    widget()->setColumnWidth(column, width);
    widget()->repaint();
}

void ListBoxImpl::ResizeColumnToContent(int column, bool fit)
{
    if (column < 0 || column >= m_columnCount)
        return;
    if (!fit) {
        // -1 turns fitting off and leaves the current width alone.
        m_columnWidths[size_t(column)] = -1;
        return;
    }
    // -2 marks the column for refitting, and it is fitted at once.
    m_columnWidths[size_t(column)] = -2;
    refitColumn(column);
}

bool ListBoxImpl::IsSetResizeColumnToContent(int column) const
{
    return column >= 0 && column < m_columnCount && m_columnWidths[size_t(column)] == -2;
}

void ListBoxImpl::OnSectionResized(int column, int newSize)
{
    if (column < 0 || column >= int(m_columnWidths.size()))
        return;
    // Only resizes made while the left mouse button is down are recorded, so programmatic resizes
    // such as refitting do not replace the stored state.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        m_columnWidths[size_t(column)] = newSize;
}

// ---- sorting ----

bool ListBoxImpl::IsSortingEnabled() const
{
    return widget() && widget()->isSortingEnabled();
}

void ListBoxImpl::SortingEnable(bool on)
{
    if (!widget())
        return;
    if (!widget()->isSortingEnabled() && on)
        widget()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    widget()->setSortingEnabled(on);
}

bool ListBoxImpl::SortColumn(int column, bool caseSensitive)
{
    // Stored first, because the cells read it through a pointer while sorting.
    m_caseSensitiveSorting = caseSensitive;
    if (!widget())
        return true;
    const Qt::SortOrder indicator = widget()->horizontalHeader()->sortIndicatorOrder();
    if (!widget()->isSortingEnabled())
        widget()->setSortingEnabled(true);
    // Sorts in the opposite order of the indicator: ascending becomes descending and the other way
    // round.
    widget()->sortByColumn(column, indicator == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    return true;
}

bool ListBoxImpl::SortColumn(int column, ListBox::SortMode mode, bool caseSensitive)
{
    m_caseSensitiveSorting = caseSensitive;
    if (!widget())
        return true;
    if (!widget()->isSortingEnabled())
        widget()->setSortingEnabled(true);
    // Other mode values sort nothing, and the result is still true.
    if (mode == ListBox::SortDescending)
        widget()->sortByColumn(column, Qt::DescendingOrder);
    else if (mode == ListBox::SortAscending)
        widget()->sortByColumn(column, Qt::AscendingOrder);
    return true;
}

void ListBoxImpl::SetColumnSortFunc(int column, const ListBox::CompareFunction &function)
{
    // An empty function is ignored, so a compare function once set is never removed by this call.
    // Cells reach the map through a pointer.
    if (function)
        m_compareFunctions[column] = function;
}

// Pinning a row that is pinned already would move another pinned row instead; it is refused.
void ListBoxImpl::DisableSortingForRow(int row)
{
    // Negative rows are refused as well.
    if (row < m_pinnedRowCount || !widget())
        return;
    // Rows are moved with sorting off; restoring it makes Qt sort the list again.
    SortingPause pause(widget());
    // The new row goes in at the first free pinned place, above row, so the source moves down by
    // one. Example: 2 pinned rows, row 5: a row is inserted at 2, row 6 moves up to 2, and row 6
    // is removed.
    widget()->insertRow(m_pinnedRowCount);
    const int source = row + 1;
    for (int column = 0; column < m_columnCount; ++column) {
        QTableWidgetItem *taken = widget()->takeItem(source, column);
        // Missing cells and cells that are not CustomQTableWidgetItem are replaced by empty new
        // ones; the text of a replaced cell is lost.
        auto *cell = dynamic_cast<CustomQTableWidgetItem *>(taken);
        if (!cell) {
            delete taken;
            cell = newCell(QString());
        }
        widget()->setItem(m_pinnedRowCount, column, cell);
        // IsPinned reads this flag when rows are deleted, so the pinned count stays right.
        cell->SetPinned(true);
    }
    // The emptied row goes; its cells were taken, so no values are erased.
    widget()->removeRow(source);
    ++m_pinnedRowCount;
}

// ---- editing ----

void ListBoxImpl::SetEditItems(ListBox::Editable editable)
{
    if (editable == m_editable)
        return;
    if (widget()) {
        // Any level other than EditNone lets a double click start editing.
        widget()->setEditTriggers(editable != ListBox::EditNone ? QAbstractItemView::DoubleClicked
                                                                 : QAbstractItemView::NoEditTriggers);
    }
    m_editable = editable;
}

void ListBoxImpl::SetItemEditMode(int row, int column, ListBox::EditMode mode)
{
    if (!widget() || row < 0 || column < 0 || row >= Count() || column > widget()->columnCount())
        return;
    auto *cell = dynamic_cast<CustomQTableWidgetItem *>(item(row, column));
    if (!cell)
        return;
    cell->SetEditMode(mode);
    // Sets or clears Qt's editable flag so that it agrees with the mode.
    cell->setFlags(mode != ListBox::EditModeNone ? cell->flags() | Qt::ItemIsEditable
                                                 : cell->flags() & ~Qt::ItemIsEditable);
}

void ListBoxImpl::SetColumnEditMode(int column, ListBox::EditMode mode)
{
    if (column >= 0 && column <= m_columnCount)
        m_columnEditModes[column] = mode;
}

bool ListBoxImpl::ColumnEditMode(int column, ListBox::EditMode *mode) const
{
    // False for a column that never got a mode, and *mode is then left as it was.
    const auto found = m_columnEditModes.find(column);
    if (found == m_columnEditModes.end())
        return false;
    *mode = found->second;
    return true;
}

int ListBoxImpl::IsDisabledEditItem(int row, int column) const
{
    // Out-of-range cells, and cells that are not CustomQTableWidgetItem, report EditModeEdit; a
    // cell without the editable flag reports EditModeNone.
    if (row < 0 || column < 0 || row >= Count() || column > m_columnCount)
        return ListBox::EditModeEdit;
    const auto *cell = dynamic_cast<const CustomQTableWidgetItem *>(item(row, column));
    if (!cell)
        return ListBox::EditModeEdit;
    if (!(cell->flags() & Qt::ItemIsEditable))
        return ListBox::EditModeNone;
    return cell->GetEditMode();
}

void ListBoxImpl::SetEditingCell(int row, int column)
{
    // Noted so that onEditorClosed knows which cell was edited.
    m_editingRow = row;
    m_editingColumn = column;
}

void ListBoxImpl::onEditorClosed()
{
    // A negative row means no cell editing was noted.
    if (m_editingRow < 0)
        return;
    // CellEditingFinished does not go out at the EditAllColumns level.
    if (m_editable != ListBox::EditAllColumns && m_owner)
        m_owner->CellEditingFinished(m_editingRow);
    auto *delegate = widget() ? qobject_cast<ItemDelegate *>(widget()->itemDelegate()) : nullptr;
    if (!delegate)
        return;
    // The text is read after the editor closed, and is reported with the text the delegate noted
    // when it opened.
    const std::wstring text = GetText(m_editingRow, m_editingColumn);
    if (m_owner)
        m_owner->CellTextEdited(m_editingRow, m_editingColumn, delegate->StartText(), text);
    // Restores the selection display the delegate noted, without closing the editor again.
    ShowSelection(delegate->IsShowSelection(), false);
    delegate->ReleaseEditorControls();
    delegate->ClearStartText();
}

// ---- coordinates and tooltips ----

Point ListBoxImpl::ScreenToClient(Point point)
{
    validWidget();
    const QPoint local = widget()->mapFromGlobal(point.ToQPoint());
    const QHeaderView *header = widget()->horizontalHeader();
    const int frame = widget()->frameWidth();
    // Subtracts the frame and, when shown, the header height. Example: a local point (50, 80) with
    // frame 1 and a 20-pixel header gives (49, 59).
    return Point(local.x() - frame, local.y() - frame - (header->isHidden() ? 0 : header->height()));
}

Point ListBoxImpl::ClientToScreen(Point point)
{
    validWidget();
    const QHeaderView *header = widget()->horizontalHeader();
    const int frame = widget()->frameWidth();
    // The reverse of ScreenToClient.
    const QPoint local(point.x + frame, point.y + frame + (header->isHidden() ? 0 : header->height()));
    return Point(widget()->mapToGlobal(local));
}

void ListBoxImpl::SetAcceptDrop(bool accept)
{
    m_acceptDrops = accept;
    // Drops stay on while row drag and drop is on.
    if (widget())
        widget()->setAcceptDrops(m_rowsDragAndDrop || accept);
}

bool ListBoxImpl::IsAcceptDrop()
{
    return m_acceptDrops;
}

bool ListBoxImpl::ShowTooltip(Point globalPosition)
{
    if (!widget())
        return false;
    const QPoint global = globalPosition.ToQPoint();
    const Point p = ScreenToClient(globalPosition);
    // indexAt takes the client coordinates that ScreenToClient returns.
    const QModelIndex index = widget()->indexAt(p.ToQPoint());
    // With no cell under the point, the header's tooltip for that x is shown, if the header is
    // visible.
    if (!index.isValid()) {
        const QHeaderView *header = widget()->horizontalHeader();
        if (header->isHidden())
            return false;
        const QTableWidgetItem *headerItem = widget()->horizontalHeaderItem(header->logicalIndexAt(p.x));
        if (!headerItem)
            return false;
        QToolTip::showText(global, headerItem->data(Qt::ToolTipRole).toString());
        return true;
    }
    // Cell tooltips appear only with auto tooltips on.
    if (!m_autoTooltip)
        return false;
    int column = -1;
    Size size;
    const QTableWidgetItem *cell = widget()->HitTest(p, nullptr, &column, &size);
    if (!cell || cell->row() < 0)
        return false;
    // Fit-to-content columns show their whole text, so they get no tooltip.
    if (column >= 0 && column < m_columnCount && m_columnWidths[size_t(column)] == -2)
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect rect = widget()->visualRect(index);
    // A tooltip shows only when the width HitTest reports reaches the cell's width: 120 over a
    // 100-wide cell shows one, and 80 does not.
    if (size.width < rect.width() || text.isEmpty())
        return false;
    QToolTip::showText(global, text, widget(), rect);
    return true;
}

} // namespace TarnLib
