#pragma once

#include "baseguiobject.h"
#include "picapoint.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// The library's spin box for real numbers (DoubleSpinEditQt): Qt's value, range, decimals and
// suffix, with a decimal character of its own, its own step, optional replacement of an
// out-of-range typed value by the nearer bound, arrow signals at the bounds, and a mode in
// which the value is shown and typed as picas and points (3p6).
class DoubleSpinEdit : public BaseGUIObject
{
public:
    class impl;

    DoubleSpinEdit();
    ~DoubleSpinEdit() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    virtual void SetRange(double minimum, double maximum);
    // Pica mode only: the range in plain picas.
    virtual void SetRange(PicaPoint minimum, PicaPoint maximum);
    virtual double GetValue();
    // {0, 0} outside pica mode.
    virtual PicaPoint GetPicaPointValue();
    virtual void SetValue(double value);
    // Pica mode only.
    virtual void SetValue(PicaPoint value);
    // Taken over at the next arrow step.
    virtual void SetStep(double step);
    // Pica mode only.
    virtual void SetStep(PicaPoint step);
    virtual void SetPrecision(int decimals);

    void SetSuffix(const std::wstring &suffix);
    std::wstring GetSuffix() const;
    // Writes and reads the text with c as decimal character; a digit is ignored, 0 goes back
    // to Qt's own text.
    void SetDecimalChar(char c);
    // On (the default): Qt's correction of typed values. Off: a typed value outside the
    // range is replaced by the nearer bound at once.
    void LastValidValueCorrection(bool correction);
    // Kept for callers; the spin box shows neither text.
    void SetBalloonNaNtext(const std::wstring &title, const std::wstring &text);
    void SetBorderRadius(int radius);
    // Installs the pica line edit; on switches pica mode on.
    void SupportPicaPoints(bool on);

    Signal<double> ValueChanged;
    Signal<double, double> ArrowValueChanged;
    Signal<PicaPoint, double> PicaArrowValueChanged;
    Signal<PicaPoint> PicaValueChanged;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
