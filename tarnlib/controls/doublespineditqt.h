#pragma once

#include "picapoint.h"

#include <QDoubleSpinBox>
#include <QString>
#include <QStringList>
#include <QStyle>

namespace TarnLib {

class CustomLineEdit;
class DoubleSpinEdit;

// QDoubleSpinBox with a decimal character of its own, its own step, bound replacement of
// out-of-range typed values, arrow signals at the bounds and the pica-point mode.
//
// In pica mode Qt's value and range are plain picas (3p6 is 3.5), so that Qt compares like with
// like; picas and points appear only in the text. Qt then keeps the value with more decimals
// than the points are shown with, so that no point is lost to rounding.
class DoubleSpinEditQt : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DoubleSpinEditQt(DoubleSpinEdit *owner);

    void detachOwner() { m_owner = nullptr; }

    double step() const { return m_step; }
    void setStep(double step) { m_step = step; }
    char decimalChar() const { return m_decimalChar; }
    void setDecimalChar(char c);
    bool lastValidCorrection() const { return m_lastValidCorrection; }
    void setLastValidCorrection(bool correction) { m_lastValidCorrection = correction; }
    void setNanTexts(const QString &title, const QString &text);
    const QString &nanTitle() const { return m_nanTitle; }
    const QString &nanText() const { return m_nanText; }

    bool isPica() const { return m_pica; }
    // Pica mode is on and its line edit is in place.
    bool picaActive() const;
    // Sets the separator "p", installs a fresh pica line edit and sets the mode.
    CustomLineEdit *supportPicaPoints(bool on);
    void setPicaValue(PicaPoint value);
    PicaPoint picaValue() const;
    // The decimals of the points in pica mode, of the number otherwise.
    void setPrecision(int decimals);
    // The pica line edit's current text as a value, when it reads as pica text.
    bool picaTextValue(PicaPoint &value) const;

    // Plain picas: picas + points / 12, points of 12 and more carried into the picas.
    static double toPicas(PicaPoint value);
    // The picas and points of plain picas, the points rounded to their shown decimals.
    PicaPoint fromPicas(double picas) const;
    // The written form, such as 3p6.50 with two decimals.
    QString PrintPicaValue(PicaPoint value) const;
    // The whole match, the picas, the whole points and the points' decimal part with its
    // point; empty when the text is no pica text.
    QStringList GetPicaFromString(const QString &text) const;

    QValidator::State validate(QString &input, int &position) const override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;

Q_SIGNALS:
    void arrowValueChanged(double i, double s);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onPicaTextChanged(const QString &text);
    void stepPica(int steps);
    QRect arrowRect(QStyle::SubControl arrow) const;
    QString withoutSuffix(const QString &text) const;

    DoubleSpinEdit *m_owner;
    QString m_nanTitle;
    QString m_nanText;
    double m_lastValue = 0.0;
    double m_step;
    bool m_lastValidCorrection = true;
    char m_decimalChar = 0;
    bool m_pica = false;
    int m_pointDecimals = 2;
};

} // namespace TarnLib
