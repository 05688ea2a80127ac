#pragma once

#include <QAbstractSpinBox>
#include <QString>
#include <QStyle>

namespace TarnLib {

// A spin box over 64-bit integers with its own range, step, value and suffix.
class SpinEditQt : public QAbstractSpinBox
{
    Q_OBJECT

public:
    SpinEditQt();

    // Limits value to the range, shows it and signals a change of the committed value.
    Q_INVOKABLE void SetValue(long long expectedNewValue);
    // The value of the text as last accepted by validation.
    Q_INVOKABLE long long GetValue() const { return m_typedValue; }

    long long value() const { return m_value; }
    long long minimum() const { return m_minimum; }
    long long maximum() const { return m_maximum; }
    void setRange(long long minimum, long long maximum);
    long long step() const { return m_step; }
    void setStep(long long step) { m_step = step; }
    const QString &suffix() const { return m_suffix; }
    void setSuffix(const QString &suffix);
    void setNanTexts(const QString &title, const QString &text);
    const QString &nanTitle() const { return m_nanTitle; }
    const QString &nanText() const { return m_nanText; }
    bool lastValidCorrection() const { return m_lastValidCorrection; }
    void setLastValidCorrection(bool correction) { m_lastValidCorrection = correction; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QValidator::State validate(QString &input, int &position) const override;
    void stepBy(int steps) override;

Q_SIGNALS:
    void valueChanged(long long i);
    void arrowValueChanged(long long i, long long s);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    StepEnabled stepEnabled() const override;

private:
    void LineEditEditingFinalize();
    void SelectCleanText();
    QString committedText() const;
    // Whether value has no more tens than the minimum, so that more digits may still bring
    // it into the range.
    bool fewerTensThanMinimum(long long value) const;
    QRect arrowRect(QStyle::SubControl arrow) const;
    // The size that fits the longer bound followed by suffix into a line edit of height.
    QSize sizeForText(int height, const QString &suffix) const;

    QString m_suffix;
    long long m_step = 1;
    long long m_minimum = 0;
    long long m_maximum = 100;
    long long m_value = 0;
    QString m_nanTitle;
    QString m_nanText;
    mutable long long m_typedValue = 0;
    long long m_lastPressValue = 0;
    bool m_lastValidCorrection = true;
};

} // namespace TarnLib
