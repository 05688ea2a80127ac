/*
 * Declares the tree control's Qt widget, which takes over mouse and key handling for the library's
 * multi-selection and performs drag-and-drop moves itself. It reaches the control's shared state
 * through the owner's impl, so owner_ must stay valid until DetachOwner clears it.
 */
#pragma once

#include "treeview.h"

#include <QElapsedTimer>
#include <QTreeView>

#include <vector>

class QStandardItem;
class QStandardItemModel;

namespace TarnLib {

// The tree control's widget: the library's own multi-selection (Shift ranges and Ctrl toggles
// among siblings), right-button and key-release notices, a drag-start delay, moving items by
// drag and drop, and the notices of changed item texts.
class TreeViewQt : public QTreeView
{
    Q_OBJECT

public:
    explicit TreeViewQt(TreeView *owner);
    ~TreeViewQt() override;

    void DetachOwner() { owner_ = nullptr; }

    void SelectItem(QStandardItem *item, bool setCurrent);
    void DeselectItem(QStandardItem *item, bool flag);
    bool SelectItems(QStandardItem *from, QStandardItem *to);
    // keep is still selected after the clear if it was in the list.
    void ClearSelectedItems(QStandardItem *keep);
    void ClearAllChildNodeState(QStandardItem *item);
    bool IsAnyParentNodeSelected(QStandardItem *item);
    QStandardItem *GetTopItem(std::vector<QStandardItem *> &items);
    // The stored callback is consulted on each drag move and again before a drop moves anything.
    void SetDragAndDropCanMove(const TreeView::CanMoveFunction &canMove) { can_move_ = canMove; }
    void MoveTreeItems(std::vector<QStandardItem *> &items, QStandardItem *target, bool into);
    // Returns the copy and leaves the original in the model.
    QStandardItem *MoveItem(QStandardItem *item, QStandardItem *parent, QStandardItem *after);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;

private:
    TreeView::impl *Impl() const;
    QStandardItemModel *ItemModel() const;
    QStandardItem *CurrentIndexItem() const;
    QStandardItem *HitTestCursor(unsigned int *flags) const;
    bool LibraryMultiSelection() const;
    bool RowsDraggable() const;
    bool Selected(QStandardItem *item) const;
    void ShiftPress(QStandardItem *hit);
    void CtrlPress(QStandardItem *hit);

    TreeView *owner_;
    // Started at a left press when rows can be dragged; while it is invalid, no press is being
    // timed.
    QElapsedTimer press_timer_;
    // Item under the cursor at the last press, used when a release collapses the selection.
    QStandardItem *pressed_item_ = nullptr;
    TreeView::CanMoveFunction can_move_;
    // Set by a drag move over an item and cleared by dropEvent; tells the release whether a drag
    // happened.
    bool dragging_ = false;
};

} // namespace TarnLib
