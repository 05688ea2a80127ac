/*
 * Extends QDoubleSpinBox with a decimal character of its own, a step kept apart from Qt's, bound
 * signals from arrows and keys, optional clamping of typed out-of-range values, and a pica mode.
 * In pica mode Qt's double is the value in plain picas (3.5 for 3p6). textFromValue and
 * valueFromText convert it to and from picas-and-points text through fromPicas, PrintPicaValue,
 * GetPicaFromString and toPicas. supportPicaPoints switches the mode: it installs the
 * CustomLineEdit and sets Qt's decimals to 10, keeping the points decimals in m_pointDecimals.
 * m_owner is read in focusOutEvent to reach PicaValueChanged.
 */
#include "doublespineditqt.h"

#include "customlineedit.h"
#include "doublespinedit.h"
#include "tarnlibconfig.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

namespace TarnLib {

namespace {

// A whole double as a 64-bit integer, held at the ends of the range.
long long saturated(double whole)
{
    // NaN maps to 0. Since 9.2e18 sits just under LLONG_MAX, anything at or beyond it saturates
    // instead of overflowing the cast.
    if (std::isnan(whole))
        return 0;
    if (whole >= 9.2e18)
        return LLONG_MAX;
    if (whole <= -9.2e18)
        return LLONG_MIN;
    return static_cast<long long>(whole);
}

long long saturatedAdd(long long a, long long b)
{
    long long sum = 0;
    // Overflow needs both operands of the same sign, so b's sign tells which end to clamp to.
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? LLONG_MIN : LLONG_MAX;
    return sum;
}

// Moves whole dozens of points into the picas, away from zero for negative picas.
void carryPoints(long long &picas, double &points)
{
    const double whole = std::trunc(points);
    // Written as !(>=) so that NaN, negative or under-12 points leave both values untouched.
    if (!(whole >= 12.0))
        return;
    // For example, 30 points move 2 dozens to the picas and keep 6 points; with -1 picas the
    // result is -3p6.
    const long long dozens = saturated(std::floor(whole / 12.0));
    points = std::fmod(points, 12.0);
    picas = picas < 0 ? saturatedAdd(picas, -dozens) : saturatedAdd(picas, dozens);
}

// Qt rounds its value to its decimals: in pica mode far more than the points are shown with.
constexpr int picaValueDecimals = 10;

QChar localeDecimalPoint()
{
    return QLocale().decimalPoint();
}

PicaPoint picaFromSplit(const QStringList &split)
{
    // Picas come from capture 1, and the points join whole points and fraction, so "6" and ".5"
    // give 6.5.
    return PicaPoint{split.at(1).toLongLong(), (split.at(2) + split.at(3)).toDouble()};
}

} // namespace

DoubleSpinEditQt::DoubleSpinEditQt(DoubleSpinEdit *owner)
    : m_owner(owner)
    , m_step(singleStep())
{ }

void DoubleSpinEditQt::setDecimalChar(char c)
{
    m_decimalChar = c;
    // Setting the same value again rewrites the shown text with the new character.
    setValue(value());
}

void DoubleSpinEditQt::setNanTexts(const QString &title, const QString &text)
{
    m_nanTitle = title;
    m_nanText = text;
}

QString DoubleSpinEditQt::withoutSuffix(const QString &text) const
{
    const QString suffix = this->suffix();
    // Only a trailing suffix is stripped; text without it is returned unchanged.
    if (suffix.isEmpty() || !text.endsWith(suffix))
        return text;
    return text.left(text.length() - suffix.length());
}

QString DoubleSpinEditQt::textFromValue(double value) const
{
    // For example, 3.5 with two point decimals prints as picas 3 and points 6.00.
    if (m_pica)
        return PrintPicaValue(fromPicas(value));
    // Formats with decimals() digits, then swaps the locale's decimal point for the own character.
    if (m_decimalChar)
        return QString::number(value, 'f', decimals()).replace(localeDecimalPoint(), QChar::fromLatin1(m_decimalChar));
    return QDoubleSpinBox::textFromValue(value);
}

// Qt hands over the displayed text, suffix included; the suffix is no part of the number.
double DoubleSpinEditQt::valueFromText(const QString &text) const
{
    if (m_pica) {
        const QStringList split = GetPicaFromString(withoutSuffix(text));
        // Text that does not parse counts as 0 picas.
        return split.isEmpty() ? 0.0 : toPicas(picaFromSplit(split));
    }
    if (!m_decimalChar)
        return QDoubleSpinBox::valueFromText(text);
    QString number = withoutSuffix(text);
    number.replace(QChar::fromLatin1(m_decimalChar), localeDecimalPoint());
    bool ok = false;
    const double value = QLocale().toDouble(number, &ok);
    // Unparsable text reads as 0.
    return ok ? value : 0.0;
}

QValidator::State DoubleSpinEditQt::validate(QString &input, int &position) const
{
    const QString suffix = this->suffix();
    if (!suffix.isEmpty() && input.endsWith(suffix))
        input.remove(suffix);
    // Pica text is governed by the pica line edit's own pattern.
    if (m_pica)
        return QValidator::Invalid;
    const QChar ownPoint = QChar::fromLatin1(m_decimalChar);
    // The own character goes back to the locale point so that Qt's validator can read the number.
    if (m_decimalChar)
        input.replace(ownPoint, localeDecimalPoint());
    // A bound in Qt's exponent form ("2.5e+06") would be refused: write it with the decimals.
    double typed = input.toDouble();
    // With correction off, a positive value above the maximum is rewritten as the maximum; for a
    // range of 0 to 100 with 2 decimals, a typed 250 becomes 100.00.
    if (maximum() < typed && typed > 0 && !m_lastValidCorrection)
        input = QString::number(maximum(), 'f', decimals());
    typed = input.toDouble();
    // The same happens for a negative value below the minimum, read from the possibly rewritten
    // text.
    if (minimum() > typed && typed < 0 && !m_lastValidCorrection)
        input = QString::number(minimum(), 'f', decimals());
    const QValidator::State state = QDoubleSpinBox::validate(input, position);
    if (!suffix.isEmpty() && !input.endsWith(suffix))
        input += suffix;
    if (m_decimalChar)
        input.replace(localeDecimalPoint(), ownPoint);
    return state;
}

void DoubleSpinEditQt::stepBy(int steps)
{
    // Reapplying m_step here is what makes setStep take effect at the next arrow step.
    if (singleStep() != m_step)
        setSingleStep(m_step);
    if (m_pica)
        stepPica(steps);
    else
        QDoubleSpinBox::stepBy(steps);
    // The step reported is the signed total, for example -0.5 for two steps down of 0.25.
    Q_EMIT arrowValueChanged(value(), singleStep() * steps);
}

void DoubleSpinEditQt::stepPica(int steps)
{
    // Steps from the value read back as picas and points, so the start is first rounded to the
    // points decimals.
    setValue(singleStep() * steps + toPicas(picaValue()));
}

void DoubleSpinEditQt::keyPressEvent(QKeyEvent *event)
{
    QDoubleSpinBox::keyPressEvent(event);
    const int key = event->key();
    const double current = value();
    // Qt has already handled the key. An unchanged value sitting on a bound means the arrow was
    // pressed against it, which is reported as a step of 0.
    if (key == Qt::Key_Down && current == m_lastValue && current == minimum())
        Q_EMIT arrowValueChanged(minimum(), 0);
    else if (key == Qt::Key_Up && current == m_lastValue && current == maximum())
        Q_EMIT arrowValueChanged(maximum(), 0);
    // m_lastValue is shared with mousePressEvent, so a bound is reported only when a press leaves
    // the value where the previous press left it.
    m_lastValue = current;
    const QString suffix = this->suffix();
    if (key != Qt::Key_Backspace || suffix.isEmpty())
        return;
    QLineEdit *edit = lineEdit();
    const int suffixStart = edit->text().lastIndexOf(suffix);
    // After a Backspace, a cursor inside or after the suffix is moved back in front of it.
    if (suffixStart >= 0 && edit->cursorPosition() > suffixStart)
        edit->setCursorPosition(suffixStart);
}

QRect DoubleSpinEditQt::arrowRect(QStyle::SubControl arrow) const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, nullptr);
}

void DoubleSpinEditQt::mousePressEvent(QMouseEvent *event)
{
    QDoubleSpinBox::mousePressEvent(event);
    const double current = value();
    // Same bound test as for keys, but decided by which arrow rectangle the press falls in.
    if (current == m_lastValue) {
        if (arrowRect(QStyle::SC_SpinBoxUp).contains(event->pos()) && current == maximum())
            Q_EMIT arrowValueChanged(maximum(), 0);
        else if (arrowRect(QStyle::SC_SpinBoxDown).contains(event->pos()) && current == minimum())
            Q_EMIT arrowValueChanged(minimum(), 0);
    }
    m_lastValue = current;
}

void DoubleSpinEditQt::focusOutEvent(QFocusEvent *event)
{
    // validate may have written a bound into the text without Qt taking it as the value. It is
    // committed here when the text reads exactly as one.
    if (!m_lastValidCorrection) {
        // Commits a bound that validation wrote into the text.
        const double typed = valueFromText(lineEdit()->text());
        if (typed == minimum())
            setValue(minimum());
        else if (typed == maximum())
            setValue(maximum());
    }
    PicaPoint typedPica;
    if (picaActive() && picaTextValue(typedPica)) {
        // The typed text becomes the value without a notification of its own.
        Signal<PicaPoint> *changed = m_owner ? &m_owner->PicaValueChanged : nullptr;
        // The earlier blocked state is restored, so a caller who had already blocked the signal
        // keeps it blocked.
        const bool wasBlocked = changed && changed->IsBlocked();
        if (changed)
            changed->SetBlocked(true);
        setPicaValue(typedPica);
        if (changed)
            changed->SetBlocked(wasBlocked);
    }
    // Qt's own handling runs last, after the value has been settled.
    QDoubleSpinBox::focusOutEvent(event);
}

bool DoubleSpinEditQt::picaActive() const
{
    return m_pica && qobject_cast<CustomLineEdit *>(lineEdit());
}

CustomLineEdit *DoubleSpinEditQt::supportPicaPoints(bool on)
{
    // The decimal character becomes 'p' whether the mode goes on or off, and GetPicaFromString
    // uses it as the pica separator.
    m_decimalChar = 'p';
    // Decimals are swapped only on a real change of mode, so repeated calls do not overwrite the
    // saved points decimals with 10.
    if (on && !m_pica) {
        m_pointDecimals = decimals();
        setDecimals(picaValueDecimals);
    } else if (!on && m_pica) {
        setDecimals(m_pointDecimals);
    }
    m_pica = on;
    // Each call replaces the line edit with a new CustomLineEdit parented to this box.
    auto *edit = new CustomLineEdit(this);
    setLineEdit(edit);
    setValue(value());
    // Every keystroke re-emits valueChanged, and the control then parses the text itself.
    connect(edit, &QLineEdit::textChanged, this, &DoubleSpinEditQt::onPicaTextChanged);
    return edit;
}

void DoubleSpinEditQt::onPicaTextChanged(const QString &text)
{
    // Lets the control report the typed pica value at every keystroke.
    Q_EMIT valueChanged(text.toDouble());
}

double DoubleSpinEditQt::toPicas(PicaPoint value)
{
    long long picas = value.picas;
    double points = value.points;
    carryPoints(picas, points);
    // {3, 6} gives 3.5, and {1, 30} carries to 3p6, also 3.5. Either part negative makes the
    // result negative, so {0, -6} gives -0.5.
    const double plain = std::fabs(static_cast<double>(picas)) + std::fabs(points / 12.0);
    return picas < 0 || points < 0 ? -plain : plain;
}

QString DoubleSpinEditQt::PrintPicaValue(PicaPoint value) const
{
    long long picas = value.picas;
    double points = value.points;
    carryPoints(picas, points);
    // With zero picas the sign lives in the points, so it is written in front; {0, -6} with 0
    // point decimals prints as -0p6.
    QString text = picas == 0 && points < 0 ? QStringLiteral("-") : QString();
    text += QString::number(picas) + QLatin1Char('p') + QString::number(std::fabs(points), 'f', m_pointDecimals);
    return text.replace(QLatin1Char('.'), QChar::fromLatin1(GetDecimalChar()));
}

QStringList DoubleSpinEditQt::GetPicaFromString(const QString &text) const
{
    const QChar separator = QChar::fromLatin1(m_decimalChar);
    // A leading separator means zero picas, so "p6" is read as "0p6".
    const QString pica = text.startsWith(separator) ? QStringLiteral("0") + text : text;
    if (!pica.contains(separator)) {
        // A plain number of picas.
        const double value = pica.toDouble();
        const double picas = std::trunc(value);
        const double points = (value - picas) * 12.0;
        const double wholePoints = std::trunc(points);
        // For example, 1.0625 gives picas 1 and points 0.75, that is "1", "0" and ".75", where
        // mid(1) drops the fraction's leading 0.
        return {pica, QString::number(picas, 'f', 0), QString::number(wholePoints, 'f', 0),
                QString::number(points - wholePoints).mid(1)};
    }
    // With separator p and point '.', "3p6.5" captures "3", "6" and ".5". The match need not cover
    // the whole text.
    const QRegularExpression pattern(QStringLiteral("(\\d+)") + QRegularExpression::escape(separator)
                                     + QStringLiteral("(\\d*)(\\") + localeDecimalPoint() + QStringLiteral("\\d*)?"));
    const QRegularExpressionMatch match = pattern.match(pica);
    // An empty list tells callers the text does not parse.
    if (!match.hasMatch())
        return {};
    return {match.captured(0), match.captured(1), match.captured(2), match.captured(3)};
}

void DoubleSpinEditQt::setPicaValue(PicaPoint value)
{
    setValue(toPicas(value));
}

PicaPoint DoubleSpinEditQt::picaValue() const
{
    return fromPicas(value());
}

PicaPoint DoubleSpinEditQt::fromPicas(double picas) const
{
    const double whole = std::trunc(picas);
    // Beyond nine decimals a double carries no more digits of the points worth keeping.
    const double scale = std::pow(10.0, std::clamp(m_pointDecimals, 0, 9));
    // Points are rounded to the points decimals: 3.5 with 2 decimals gives whole 3, then 0.5 × 12
    // × 100 = 600, divided back to 6.
    PicaPoint result{saturated(whole), std::round(std::fabs(picas - whole) * 12.0 * scale) / scale};
    // Rounding can reach a full 12 points. For example, 3.9999 with 2 decimals gives 11.9988,
    // which rounds to 12.00 and becomes 4p0.
    if (result.points >= 12.0) {
        result.points -= 12.0;
        result.picas = saturatedAdd(result.picas, picas < 0 ? -1 : 1);
    }
    // For -0.5 the picas truncate to 0, so the sign moves to the points, giving {0, -6}.
    if (result.picas == 0 && picas < 0)
        result.points = -result.points;
    return result;
}

void DoubleSpinEditQt::setPrecision(int decimals)
{
    if (!m_pica) {
        setDecimals(decimals);
        return;
    }
    // In pica mode Qt's decimals stay at 10 and only the points decimals change. Setting the value
    // again redraws the text.
    m_pointDecimals = decimals;
    setValue(value());
}

bool DoubleSpinEditQt::picaTextValue(PicaPoint &value) const
{
    // Parses what is typed rather than Qt's committed value, so while editing it can differ from
    // picaValue.
    const QStringList split = GetPicaFromString(lineEdit()->text());
    if (split.isEmpty())
        return false;
    value = picaFromSplit(split);
    return true;
}

} // namespace TarnLib
