#pragma once

#include <QStyledItemDelegate>

#include <memory>
#include <string>

class QTableWidget;

namespace TarnLib {

class ComboBox;
class Edit;
class ListBoxImpl;

// The list box's cell delegate: opens a library Edit or ComboBox as cell editor, places it over
// the cell, and paints the underline, the row buttons and pictures of selected cells.
class ItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ItemDelegate(QTableWidget *table, ListBoxImpl *owner);
    ~ItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Closes the open editor without committing its text.
    void CloseEditor();

    void DetachOwner() { m_owner = nullptr; }
    const std::wstring &StartText() const { return m_startText; }
    void ClearStartText() { m_startText.clear(); }
    bool IsShowSelection() const { return m_showSelection; }
    void SetShowSelection(bool show) { m_showSelection = show; }
    // Deletes the edit control, then the combo box control.
    void ReleaseEditorControls();

private:
    QWidget *createComboBoxEditor(QWidget *table, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    QWidget *createTextEditor(QWidget *table, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintRowButton(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                        QRect rect) const;
    void paintSelectedPicture(QPainter *painter, const QStyleOptionViewItem &option, QRect rect) const;

    ListBoxImpl *m_owner;
    mutable std::wstring m_startText;
    mutable std::unique_ptr<Edit> m_edit;
    mutable std::unique_ptr<ComboBox> m_comboBox;
    bool m_showSelection = false;
};

} // namespace TarnLib
