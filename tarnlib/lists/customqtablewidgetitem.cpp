/*
 * Orders table cells for sorting by their display values. A pair compares as integers when both
 * values are integer-like, as reals when either is a floating type, and otherwise as text. Text
 * comparison honours a pinned flag, per-column compare functions and a case-sensitivity setting,
 * all read through pointers into the owning list. DetachList nulls those pointers, after which the
 * fallbacks apply.
 */
#include "customqtablewidgetitem.h"

#include <QVariant>

#include <algorithm>

namespace TarnLib {

namespace {

// The declaration order matters: std::max chooses the wider class, so Int with Double gives Real,
// and Int with QString gives Text.
enum class ValueClass : int {
    Integer = 0,
    Real = 1,
    Text = 2
};

ValueClass classOf(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QChar:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return ValueClass::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueClass::Real;
    default:
        return ValueClass::Text;
    }
}

qlonglong integerOf(const QVariant &value)
{
    // A QChar compares by its UTF-16 code unit.
    if (value.userType() == QMetaType::QChar)
        return value.toChar().unicode();
    return value.toLongLong();
}

int keyOf(const QTableWidgetItem &cell)
{
    // The row key is stored in UserRole; a cell without one yields 0.
    return cell.data(Qt::UserRole).toInt();
}

} // namespace

CustomQTableWidgetItem::CustomQTableWidgetItem(const QString &text, const bool *caseSensitive,
                                               const CompareFunctions *compareFunctions, const DataHolder *itemData,
                                               const int *sortColumn)
    : QTableWidgetItem(text, Type)
    , m_caseSensitive(caseSensitive)
    , m_compareFunctions(compareFunctions)
    , m_itemData(itemData)
    , m_sortColumn(sortColumn)
{ }

CustomQTableWidgetItem::~CustomQTableWidgetItem() = default;

bool CustomQTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    const QVariant mine = data(Qt::DisplayRole);
    const QVariant theirs = other.data(Qt::DisplayRole);
    // For example, 3 and 2.5 compare as reals, and 10 with "9" compares as text, so "10" < "9".
    const ValueClass valueClass = std::max(classOf(mine), classOf(theirs));
    if (valueClass == ValueClass::Integer)
        return integerOf(mine) < integerOf(theirs);
    if (valueClass == ValueClass::Real)
        return mine.toDouble() < theirs.toDouble();
    return textLessThan(other, mine, theirs);
}

void CustomQTableWidgetItem::DetachList()
{
    m_caseSensitive = nullptr;
    m_compareFunctions = nullptr;
    m_itemData = nullptr;
    m_sortColumn = nullptr;
}

// A plain cell (one that the list did not make) counts as not pinned.
bool CustomQTableWidgetItem::textLessThan(const QTableWidgetItem &other, const QVariant &mine,
                                          const QVariant &theirs) const
{
    const auto *otherCell = dynamic_cast<const CustomQTableWidgetItem *>(&other);
    // A pinned cell is not less than any cell and no cell is less than it; false both ways makes
    // the pair count as equal.
    if (m_pinned || (otherCell && otherCell->m_pinned))
        return false;
    if (m_compareFunctions && !m_compareFunctions->empty()) {
        const int column = comparedColumn(other);
        const auto function = m_compareFunctions->find(column);
        if (function != m_compareFunctions->end()) {
            // The compare function receives each side's text and the stored value under its row
            // key for the column.
            return function->second(mine.toString().toStdWString(), valueOf(*this, column),
                                    theirs.toString().toStdWString(), valueOf(other, column));
        }
    }
    const Qt::CaseSensitivity sensitivity
        = (!m_caseSensitive || *m_caseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return QString::compare(mine.toString(), theirs.toString(), sensitivity) < 0;
}

// The table compares only cells of its sort column. Asking a cell for its column searches the
// whole table once rows have moved, which would make every sort quadratic.
int CustomQTableWidgetItem::comparedColumn(const QTableWidgetItem &other) const
{
    // The stored sort column is used when it is non-negative and the other cell belongs to a
    // table; otherwise the other cell's own column is asked.
    if (m_sortColumn && *m_sortColumn >= 0 && other.tableWidget())
        return *m_sortColumn;
    return other.column();
}

// Both sides read the value of the compared column under their own row key.
any CustomQTableWidgetItem::valueOf(const QTableWidgetItem &cell, int column) const
{
    // Without a data holder, both sides get an empty any.
    if (!m_itemData)
        return any();
    return m_itemData->GetData(keyOf(cell), column);
}

} // namespace TarnLib
