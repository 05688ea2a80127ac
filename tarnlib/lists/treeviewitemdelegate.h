#pragma once

#include <QStyledItemDelegate>

namespace TarnLib {

class Edit;
class TreeView;

// The item mode's delegate: edits a label with the library's Edit control and announces the
// editor through the owning control's signals. It owns the one editor control it made last.
class TreeViewItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TreeViewItemDelegate(TreeView *owner, QObject *parent);
    ~TreeViewItemDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

    Edit *Editor() const { return editor_; }
    // Hands the editor control over to the caller.
    Edit *TakeEditor();
    void DetachOwner() { owner_ = nullptr; }

private:
    TreeView *owner_;
    mutable Edit *editor_ = nullptr;
};

} // namespace TarnLib
