/*
 * Implements the list box cell delegate on top of ListBoxImpl. It asks ListBoxImpl for edit modes,
 * the row button image and the owning ListBox, and tells it which cell is being edited.
 * createEditor decides whether a cell may be edited and builds a ComboBox or an Edit control.
 * These are held in mutable members because Qt calls the editor hooks as const. The returned
 * editor is the control's widget, parented to the table. paint draws the default cell and then the
 * underline, row button and selected picture on top. After DetachOwner, createEditor returns no
 * editor and paint draws only the default cell and selected pictures.
 */
#include "itemdelegate.h"

#include "combobox.h"
#include "edit.h"
#include "listbox.h"
#include "listboximpl.h"
#include "listboxqt.h"
#include "tarnuiexception.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace TarnLib {

namespace {

// Creates the control on parent; null when it cannot be made or has no widget.
template<typename Control>
std::unique_ptr<Control> createControl(QWidget *parent)
{
    // A false Create, a missing platform widget and a TarnUIException from Create all give null,
    // so callers only test the pointer.
    auto control = std::make_unique<Control>();
    try {
        if (!control->Create(parent) || !control->GetPlatformHandle())
            return nullptr;
    } catch (const TarnUIException &) {
        return nullptr;
    }
    return control;
}

} // namespace

ItemDelegate::ItemDelegate(QTableWidget *table, ListBoxImpl *owner)
    : QStyledItemDelegate(table)
    , m_owner(owner)
{ }

ItemDelegate::~ItemDelegate()
{
    // The combo box is destroyed before the edit here, the reverse of ReleaseEditorControls.
    m_comboBox.reset();
    m_edit.reset();
}

void ItemDelegate::ReleaseEditorControls()
{
    // Moving each control out first leaves the member null before the control itself is destroyed.
    std::unique_ptr<Edit> edit = std::move(m_edit);
    edit.reset();
    std::unique_ptr<ComboBox> comboBox = std::move(m_comboBox);
    comboBox.reset();
}

QWidget *ItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    if (!index.isValid() || !index.model() || !m_owner)
        return nullptr;
    // Reset first so that a cell refused by its column mode keeps no text from an earlier edit.
    m_startText.clear();
    ListBox::EditMode columnMode = ListBox::EditModeNone;
    // ColumnEditMode tells whether the column has a mode of its own. A column set to EditModeNone
    // refuses editing whatever the item's mode.
    const bool hasColumnMode = m_owner->ColumnEditMode(index.column(), &columnMode);
    if (hasColumnMode && columnMode == ListBox::EditModeNone)
        return nullptr;
    const int itemMode = m_owner->IsDisabledEditItem(index.row(), index.column());
    m_startText = index.data(Qt::EditRole).toString().toStdWString();
    // Columns other than 0 open an editor only under EditAllColumns.
    if (index.column() != 0 && m_owner->IsSetEditItems() != ListBox::EditAllColumns)
        return nullptr;
    // Qt passes the viewport as parent. Its parent, the table, becomes the editor's parent, which
    // updateEditorGeometry relies on when it adds the header height.
    QWidget *table = parent ? parent->parentWidget() : nullptr;
    // A combo box is tried when the item or the column asks for one. If it cannot be made, control
    // falls through to the text editor test below.
    if (itemMode == ListBox::EditModeComboBox || (hasColumnMode && columnMode == ListBox::EditModeComboBox)) {
        if (QWidget *editor = createComboBoxEditor(table, option, index))
            return editor;
    }
    // A column without its own mode gets the text editor by default.
    if (itemMode == ListBox::EditModeEdit || !hasColumnMode || columnMode == ListBox::EditModeEdit)
        return createTextEditor(table, option, index);
    return nullptr;
}

QWidget *ItemDelegate::createComboBoxEditor(QWidget *table, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    m_comboBox = createControl<ComboBox>(table);
    if (!m_comboBox)
        return nullptr;
    QWidget *editor = m_comboBox->GetPlatformHandle();
    editor->setFont(option.font);
    // Selection display is switched off while editing, and the owner learns the edited cell before
    // listeners hear of the editor.
    m_owner->ShowSelection(false, false);
    m_owner->SetEditingCell(index.row(), index.column());
    // Listeners are told only while the owner still has both its widget and its ListBox.
    if (m_owner->GetPtr() && m_owner->Owner())
        m_owner->Owner()->CellEditorCreated(index.row(), index.column(), m_comboBox.get());
    return editor;
}

QWidget *ItemDelegate::createTextEditor(QWidget *table, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    m_edit = createControl<Edit>(table);
    if (!m_edit)
        return nullptr;
    QWidget *editor = m_edit->GetWndPtr();
    editor->setFont(option.font);
    m_owner->ShowSelection(false, false);
    m_owner->SetEditingCell(index.row(), index.column());
    const ListBox::Editable editable = m_owner->IsSetEditItems();
    // Under EditFirstColumnPlain the edit loses its frame. Every other editable setting gives it a
    // one-pixel border in the palette's highlight colour, written in hex and appended to its
    // existing style sheet.
    if (editable != ListBox::EditNone) {
        editor->setAttribute(Qt::WA_MacShowFocusRect, false);
        if (editable == ListBox::EditFirstColumnPlain) {
            m_edit->SetFrameMode(false);
        } else {
            const QRgb highlight = QPalette().brush(QPalette::Highlight).color().rgb();
            editor->setStyleSheet(editor->styleSheet() + QStringLiteral("border: 1px solid #%1;").arg(highlight, 0, 16));
        }
    }
    ListBox *listBox = m_owner->Owner();
    if (m_owner->GetPtr() && listBox) {
        // EditControlCreated is sent only when not every column is editable; CellEditorCreated is
        // always sent after it.
        if (editable != ListBox::EditAllColumns)
            listBox->EditControlCreated(index.row(), m_edit.get());
        listBox->CellEditorCreated(index.row(), index.column(), m_edit.get());
    }
    return editor;
}

void ItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *lineEdit = qobject_cast<QLineEdit *>(editor);
    // Only the text editor is filled here; a combo box editor is not a QLineEdit and stays as
    // created.
    if (!index.isValid() || !index.model() || !lineEdit || !m_edit)
        return;
    lineEdit->setText(index.data(Qt::EditRole).toString());
    if (m_owner && m_owner->IsSetEditItems() == ListBox::EditFirstColumnPlain)
        QTimer::singleShot(0, lineEdit, &QLineEdit::deselect);
}

// The editor lives on the table, not on its viewport: below the header, starting where the
// text of column 0 starts.
void ItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const QRect r = option.rect;
    int headerHeight = 0;
    int dx = 1;
    // When the editor sits on the table, the cell rectangle, given in viewport coordinates, is
    // shifted down by the header's height.
    if (auto *table = qobject_cast<QTableWidget *>(editor->parentWidget())) {
        headerHeight = table->horizontalHeader()->height();
        if (m_owner && m_owner->widget())
            dx = m_owner->widget()->GetTextRect(table, index.row()).left() + 1;
    }
    // For a 20-pixel row at y 40 under a 25-pixel header, r.bottom() is 59. The editor then spans
    // y 66 (40 + 25 + 1) to 83 (59 + 25 - 1).
    editor->setGeometry(
        QRect(QPoint(r.left() + dx, r.top() + headerHeight + 1), QPoint(r.right() + 1, r.bottom() + headerHeight - 1)));
}

void ItemDelegate::CloseEditor()
{
    // Each control's widget is closed if it exists. Both signals go out when both controls are
    // alive.
    if (m_edit && m_edit->GetWndPtr())
        emit closeEditor(m_edit->GetWndPtr(), NoHint);
    if (m_comboBox && m_comboBox->GetPlatformHandle())
        emit closeEditor(m_comboBox->GetPlatformHandle(), NoHint);
    m_startText.clear();
}

void ItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem copy = option;
    // initStyleOption fills the copy with the item's icon, state and features, which the extras
    // below read.
    initStyleOption(&copy, index);
    QStyledItemDelegate::paint(painter, copy, index);
    const QRect r = option.rect;
    // save and restore keep the pens set below from carrying over to later cells.
    painter->save();
    if (m_owner) {
        if (m_owner->IsUnderline()) {
            painter->setPen(QPen(QPalette().brush(QPalette::Midlight), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        }
        paintRowButton(painter, copy, index, r);
    }
    // Drawn last so the light strip covers the selection colour behind the picture.
    if ((copy.state & QStyle::State_Selected) && !copy.icon.isNull())
        paintSelectedPicture(painter, copy, r);
    painter->restore();
}

// The first paint of a button cell gives it an item, so that the row's selected items include it.
void ItemDelegate::paintRowButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                                  QRect rect) const
{
    const QImage &image = m_owner->RowButtonImage();
    auto *table = qobject_cast<QTableWidget *>(m_owner->GetPtr());
    // The button column is the one just past the configured columns: with 3 columns it is column
    // 3.
    if (image.isNull() || index.column() != m_owner->GetColumnsCount() || !table)
        return;
    if (!table->item(index.row(), index.column()))
        table->setItem(index.row(), index.column(), new QTableWidgetItem(QString()));
    if (option.state & QStyle::State_Selected)
        painter->fillRect(rect, QPalette().brush(QPalette::Light));
    // The image is centred. A 16-wide image in a 40-wide cell starts 12 pixels in.
    painter->drawImage(QPoint(rect.left() + (rect.width() - image.width()) / 2,
                              rect.top() + (rect.height() - image.height()) / 2),
                       image);
}

// Keeps the picture of a selected cell on a light strip instead of the selection colour.
void ItemDelegate::paintSelectedPicture(QPainter *painter, const QStyleOptionViewItem &option, QRect rect) const
{
    const QSize decoration = option.decorationSize;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int gap = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, option.widget) + 1;
    const int dy = (rect.height() - decoration.height()) / 2;
    int x = rect.left();
    if (option.features & QStyleOptionViewItem::HasCheckIndicator) {
        const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, nullptr);
        // With a check box, the strip starts after it. A check box at x 4 and 16 wide puts the
        // strip 2*4 + 16 = 24 pixels in.
        x = rect.left() + 2 * check.left() + check.width();
    }
    // The strip is as wide as the picture plus one gap on each side. The picture sits one gap in
    // and is centred vertically.
    painter->fillRect(QRect(QPoint(x, rect.top()), QPoint(x + decoration.width() + 2 * gap, rect.bottom())),
                      QPalette().brush(QPalette::Light));
    painter->drawPixmap(QPoint(x + gap, rect.top() + dy), option.icon.pixmap(decoration, QIcon::Normal, QIcon::Off));
}

} // namespace TarnLib
