#pragma once

#include "tarnlibtypes.h"

#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace TarnLib {

class ListBox;

// The list box's widget: selection on focus, check boxes that follow clicks or the selection,
// the multi-selection signals, optional keyboard search and reordering of rows by drag and drop.
class ListBoxQt : public QTableWidget
{
    Q_OBJECT

public:
    // Where a point lies, as HitTest reports it.
    enum HitFlag : unsigned int {
        HitNowhere = 1,
        HitPicture = 2,
        HitCell = 4,
        HitCheckBox = 8,
        HitButton = 0x10
    };

    explicit ListBoxQt(ListBox *listBox);
    ~ListBoxQt() override;

    void DetachListBox() { m_listBox = nullptr; }

    bool IsFocusSelecting() const { return m_focusSelecting; }
    bool IsLeftDragging() const { return m_leftDrag; }
    bool IsSelectOnFocus() const { return m_selectOnFocus; }
    void SetSelectOnFocus(bool select) { m_selectOnFocus = select; }
    void SetKeyboardSearch(bool search) { m_keyboardSearch = search; }
    void ResetPendingDeselect() { m_pendingDeselect = false; }

    // The text rectangle of the row's column-0 cell of table, in viewport coordinates.
    QRect GetTextRect(QTableWidget *table, int row) const;
    // The cell at point (viewport coordinates) or null; fills each output that is not null.
    QTableWidgetItem *HitTest(Point point, unsigned int *flags, int *column, Size *size) const;
    // Moves the selected rows, in their order, to target (the row count: below the last row).
    void MoveSelectedRows(int target);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyboardSearch(const QString &search) override;

private:
    QStyleOptionViewItem cellOption(const QTableWidget *table, const QTableWidgetItem *cell) const;
    bool isExtendedSelection() const;
    bool isMultiSelectionKey(const QKeyEvent *event) const;
    void clearSelectionQuietly();
    void handleCheckOnPress(int row, unsigned int flags);
    void toggleCheck(int row);
    int checkMode() const;

    ListBox *m_listBox;
    bool m_focusSelecting = false;
    bool m_hadFocus = false;
    bool m_selectOnFocus = true;
    bool m_leftDrag = false;
    bool m_keyboardSearch = true;
    bool m_pendingDeselect = false;
};

} // namespace TarnLib
