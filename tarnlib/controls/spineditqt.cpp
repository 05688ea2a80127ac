/*
 * Implements a 64-bit integer spin box on QAbstractSpinBox, keeping its own bounds, step, suffix
 * and committed value m_value in place of Qt's int state. validate checks each edit: it strips and
 * re-adds the suffix and records m_typedValue. LineEditEditingFinalize parses the text and commits
 * it through SetValue, which clamps, rewrites the text and emits valueChanged on a change. stepBy
 * commits pending text before stepping in 128-bit arithmetic. The key, mouse and focus handlers
 * commit or restore the text and report steps at a bound.
 */
#include "spineditqt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace TarnLib {

namespace {

// Wide enough for a 64-bit value plus an int times a 64-bit step.
__extension__ typedef __int128 WideInt;

// A wide value held at the ends of the 64-bit range.
long long saturated(WideInt value)
{
    // For example, LLONG_MAX plus 5 gives LLONG_MAX.
    if (value > LLONG_MAX)
        return LLONG_MAX;
    if (value < LLONG_MIN)
        return LLONG_MIN;
    return static_cast<long long>(value);
}

} // namespace

SpinEditQt::SpinEditQt()
{
    // Clamps 0 into the initial bounds and writes the first text into the line edit.
    SetValue(0);
}

void SpinEditQt::SetValue(long long expectedNewValue)
{
    const long long value = std::max(std::min(expectedNewValue, m_maximum), m_minimum);
    // The text is rewritten even when the value is unchanged, which replaces rejected or partial
    // typing with the committed value.
    lineEdit()->setText(QString::number(value) + m_suffix);
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

void SpinEditQt::setRange(long long minimum, long long maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // The size hints measure the bound texts, so the layout must ask again.
    updateGeometry();
}

void SpinEditQt::setSuffix(const QString &suffix)
{
    m_suffix = suffix;
    updateGeometry();
}

// Qt's spin boxes measure the texts of their bounds; QAbstractSpinBox has none of its own.
QSize SpinEditQt::sizeHint() const
{
    return sizeForText(lineEdit()->sizeHint().height(), m_suffix);
}

QSize SpinEditQt::minimumSizeHint() const
{
    // The minimum size leaves the suffix out of the measurement.
    return sizeForText(lineEdit()->minimumSizeHint().height(), QString());
}

QSize SpinEditQt::sizeForText(int height, const QString &suffix) const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (const long long bound : {m_minimum, m_maximum}) {
        QString text = QString::number(bound);
        // At most 18 characters are measured, so LLONG_MIN's 20-character text is measured as 18.
        text.truncate(18);
        width = std::max(width, metrics.horizontalAdvance(text + suffix + QLatin1Char(' ')));
    }
    // Room for the blinking cursor.
    width += 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, height), this)
        .expandedTo(QApplication::globalStrut());
}

void SpinEditQt::setNanTexts(const QString &title, const QString &text)
{
    m_nanTitle = title;
    m_nanText = text;
}

QString SpinEditQt::committedText() const
{
    return QString::number(m_value) + m_suffix;
}

bool SpinEditQt::fewerTensThanMinimum(long long value) const
{
    // Compares magnitudes without the last digit. With a minimum of 25, typing 3 gives 0 <= 2 and
    // typing 24 gives 2 <= 2, so both are allowed as partial entries.
    return std::llabs(value / 10) <= std::llabs(m_minimum / 10);
}

void SpinEditQt::LineEditEditingFinalize()
{
    const QString text = lineEdit()->text();
    bool ok = false;
    // The whole text is tried first, which covers text typed without the suffix.
    long long typed = text.toLongLong(&ok, 10);
    if (ok) {
        SetValue(typed);
        return;
    }
    if (m_suffix.isEmpty() || text.endsWith(m_suffix)) {
        // Cuts the suffix off the end and parses the rest; for example, "42 px" with the suffix "
        // px" gives 42.
        typed = text.left(text.length() - m_suffix.length()).toLongLong(&ok, 10);
        if (ok) {
            SetValue(typed);
            return;
        }
    }
    // Unparsable text, an empty box included, falls back to the committed value.
    SetValue(m_value);
}

QValidator::State SpinEditQt::validate(QString &input, int &position) const
{
    if (!m_suffix.isEmpty()) {
        if (input.endsWith(m_suffix)) {
            input.remove(m_suffix);
        } else {
            // The user deleted into the suffix: drop what is left of it.
            const QString rest = m_suffix.left(m_suffix.length() - 1);
            if (!rest.isEmpty())
                input.remove(rest);
            position = input.length();
        }
    }
    QValidator::State state = QValidator::Invalid;
    bool ok = false;
    const long long typed = input.toLongLong(&ok, 10);
    // An empty box, or a lone minus when negative values are possible, is accepted as a start,
    // with m_typedValue set to 0.
    if (input.isEmpty() || (input == QLatin1String("-") && (m_minimum < 0 || m_maximum < 0))) {
        m_typedValue = 0;
        state = QValidator::Acceptable;
    } else if (!ok) {
        state = QValidator::Invalid;
    } else if (typed >= m_minimum && typed <= m_maximum) {
        m_typedValue = typed;
        state = QValidator::Acceptable;
    } else if (typed > m_maximum) {
        // With correction off, a positive entry above the maximum becomes the maximum at once;
        // with a range of 0..100, typing 150 shows 100.
        if (typed > 0 && !m_lastValidCorrection) {
            input = QString::number(m_maximum);
            m_typedValue = m_maximum;
            state = QValidator::Acceptable;
        } else if (typed < 0 && fewerTensThanMinimum(typed)) {
            m_typedValue = typed;
            state = QValidator::Acceptable;
        }
    } else if (typed < 0) {
        // A negative entry below the minimum becomes the minimum when correction is off; otherwise
        // it is rejected.
        if (!m_lastValidCorrection) {
            input = QString::number(m_minimum);
            m_typedValue = m_minimum;
            state = QValidator::Acceptable;
        }
    } else if (fewerTensThanMinimum(typed)) {
        // More digits may still reach the minimum.
        m_typedValue = typed;
        state = QValidator::Acceptable;
    }
    // The suffix is re-added only to accepted input.
    if (state == QValidator::Acceptable && !m_suffix.isEmpty())
        input += m_suffix;
    return state;
}

void SpinEditQt::stepBy(int steps)
{
    if (isReadOnly())
        return;
    // Pending typed text is committed first, so the step starts from what the user sees.
    if (lineEdit()->text() != committedText())
        LineEditEditingFinalize();
    // The 128-bit product can't overflow even for an int step count times LLONG_MAX.
    const WideInt delta = static_cast<WideInt>(steps) * m_step;
    long long next = saturated(m_value + delta);
    // Past a bound the value stops at that bound first and wraps only on the next step from it.
    // With a range of 0..10 and a step of 4, the value 8 goes to 10, then to 0.
    if (wrapping()) {
        if (next > m_maximum)
            next = m_value == m_maximum ? m_minimum : m_maximum;
        else if (next < m_minimum)
            next = m_value == m_minimum ? m_maximum : m_minimum;
    } else {
        next = std::max(std::min(next, m_maximum), m_minimum);
    }
    SetValue(next);
    // The reported step is steps times m_step, saturated, not the distance actually moved; going
    // from 8 to 10 reports 4.
    Q_EMIT arrowValueChanged(next, saturated(delta));
    SelectCleanText();
}

QAbstractSpinBox::StepEnabled SpinEditQt::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (wrapping() || m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (wrapping() || m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void SpinEditQt::SelectCleanText()
{
    // Selects from 0 up to where the suffix begins.
    lineEdit()->setSelection(0, lineEdit()->text().length() - m_suffix.length());
}

void SpinEditQt::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        SelectCleanText();
        // Return or Enter commits the typed text before the base class handles the key.
        LineEditEditingFinalize();
    }
    // At a bound, an arrow key reports a step of 0 before the base class handles the key.
    if ((key == Qt::Key_Down && m_value == m_minimum) || (key == Qt::Key_Up && m_value == m_maximum))
        Q_EMIT arrowValueChanged(m_value, 0);
    QAbstractSpinBox::keyPressEvent(event);
    if (m_suffix.isEmpty())
        return;
    // The cursor never rests inside the suffix.
    QLineEdit *edit = lineEdit();
    // lastIndexOf finds the trailing suffix even if its text also occurs earlier.
    const int suffixStart = edit->text().lastIndexOf(m_suffix);
    if (suffixStart < 0 || edit->cursorPosition() <= suffixStart)
        return;
    // Backspace or Left from inside the suffix jumps to its start, and Right jumps to the end of
    // the text.
    if (key == Qt::Key_Backspace || key == Qt::Key_Left)
        edit->setCursorPosition(suffixStart);
    else if (key == Qt::Key_Right)
        edit->setCursorPosition(edit->text().length());
}

QRect SpinEditQt::arrowRect(QStyle::SubControl arrow) const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, nullptr);
}

void SpinEditQt::mousePressEvent(QMouseEvent *event)
{
    QAbstractSpinBox::mousePressEvent(event);
    // The value is compared after the base class handled the press. An arrow press at its bound
    // that leaves the value as it was at the previous press reports a step of 0.
    if (m_value == m_lastPressValue) {
        if (arrowRect(QStyle::SC_SpinBoxUp).contains(event->pos()) && m_value == m_maximum)
            Q_EMIT arrowValueChanged(m_value, 0);
        else if (arrowRect(QStyle::SC_SpinBoxDown).contains(event->pos()) && m_value == m_minimum)
            Q_EMIT arrowValueChanged(m_value, 0);
    }
    m_lastPressValue = m_value;
}

void SpinEditQt::focusOutEvent(QFocusEvent *event)
{
    // With correction on, an out-of-range typed value is dropped by rewriting the committed value.
    // Otherwise the text is committed, clamped by SetValue.
    if (m_lastValidCorrection && (m_typedValue < m_minimum || m_typedValue > m_maximum))
        SetValue(m_value);
    else
        LineEditEditingFinalize();
    QAbstractSpinBox::focusOutEvent(event);
}

} // namespace TarnLib
