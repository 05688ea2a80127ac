/*
 * Creates the label editor for a tree item from the library's Edit control and sizes it to fill
 * the row from the cell's left edge to the viewport's right edge. It then tells the owning control
 * which item is being edited. The delegate keeps the last editor it made until a new one replaces
 * it, TakeEditor hands it out, or the delegate is destroyed.
 */
#include "treeviewitemdelegate.h"

#include "edit.h"
#include "treeview.h"
#include "treeviewimpl.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

namespace TarnLib {

TreeViewItemDelegate::TreeViewItemDelegate(TreeView *owner, QObject *parent)
    : QStyledItemDelegate(parent)
    , owner_(owner)
{
}

TreeViewItemDelegate::~TreeViewItemDelegate()
{
    delete editor_;
}

Edit *TreeViewItemDelegate::TakeEditor()
{
    Edit *editor = editor_;
    editor_ = nullptr;
    return editor;
}

QWidget *TreeViewItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (!index.isValid() || !parent)
        return nullptr;
    // The new editor is stored before the previous one is deleted, so each createEditor call
    // discards the editor made by the call before unless TakeEditor took it.
    Edit *previous = editor_;
    editor_ = new Edit();
    delete previous;

    // parent is the view's viewport, so its parent is the QTreeView itself; the Edit is created on
    // that widget rather than on the viewport.
    auto *view = qobject_cast<QTreeView *>(parent->parent());
    editor_->Create(parent->parentWidget());
    QWidget *field = editor_->GetWndPtr();
    if (!field)
        return nullptr;
    const QRect area = parent->geometry();
    // With a viewport spanning 0..199 and a cell at x 20, the width is 199 - 0 + 1 - 20 + 2 = 182;
    // the height is the cell's plus 2.
    field->setFixedSize(area.right() - area.left() + 1 - option.rect.left() + 2, option.rect.height() + 2);
    field->setFont(option.font);

    auto *model = view ? qobject_cast<QStandardItemModel *>(view->model()) : nullptr;
    auto *impl = owner_ ? static_cast<TreeView::impl *>(owner_->GetBaseImpl().get()) : nullptr;
    if (model && impl) {
        QStandardItem *item = model->itemFromIndex(index);
        // The item is recorded before the signals are sent, so handlers of LabelEditStarted can
        // already find it in edited_item_.
        impl->edited_item_ = item;
        owner_->LabelEditStarted(item);
        owner_->EditControlCreated(item, editor_);
    }
    return field;
}

void TreeViewItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || !editor)
        return;
    if (auto *field = qobject_cast<QLineEdit *>(editor))
        field->setText(index.model()->data(index, Qt::EditRole).toString());
}

} // namespace TarnLib
