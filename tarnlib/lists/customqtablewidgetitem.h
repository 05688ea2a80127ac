#pragma once

#include "dataholder.h"
#include "listbox.h"

#include <QTableWidgetItem>

#include <map>

namespace TarnLib {

// A list box cell: numbers sort as numbers, texts by the column's compare function or by text,
// and pinned cells keep their place among texts.
class CustomQTableWidgetItem : public QTableWidgetItem
{
public:
    using CompareFunctions = std::map<int, ListBox::CompareFunction>;

    // sortColumn names the column that the table sorts by; without it a cell looks its column up.
    CustomQTableWidgetItem(const QString &text, const bool *caseSensitive, const CompareFunctions *compareFunctions,
                           const DataHolder *itemData, const int *sortColumn = nullptr);
    ~CustomQTableWidgetItem() override;

    bool operator<(const QTableWidgetItem &other) const override;

    bool IsPinned() const { return m_pinned; }
    void SetPinned(bool pinned) { m_pinned = pinned; }
    ListBox::EditMode GetEditMode() const { return m_editMode; }
    void SetEditMode(ListBox::EditMode mode) { m_editMode = mode; }
    // The list is going while its widget stays: the cell compares by text alone from now on.
    void DetachList();

private:
    bool textLessThan(const QTableWidgetItem &other, const QVariant &mine, const QVariant &theirs) const;
    int comparedColumn(const QTableWidgetItem &other) const;
    any valueOf(const QTableWidgetItem &cell, int column) const;

    bool m_pinned = false;
    ListBox::EditMode m_editMode = ListBox::EditModeNone;
    const bool *m_caseSensitive;
    const CompareFunctions *m_compareFunctions;
    const DataHolder *m_itemData;
    const int *m_sortColumn;
};

} // namespace TarnLib
