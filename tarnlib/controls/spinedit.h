#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// The library's spin box for 64-bit integers (SpinEditQt). Typed text is validated keystroke
// by keystroke and committed on Return or Enter, on focus loss and before a step; a typed
// value outside the range is either replaced by the nearer bound at once or, by default,
// dropped for the last valid value when the box loses the focus.
class SpinEdit : public BaseGUIObject
{
public:
    class impl;

    SpinEdit();
    ~SpinEdit() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // The bounds in either order.
    virtual void SetRange(long long a, long long b);
    // The value of the text as last accepted, committed or not.
    virtual long long GetValue();
    virtual void SetValue(long long value);
    virtual void SetStep(long long step);

    void SetSuffix(const std::wstring &suffix);
    std::wstring GetSuffix() const;
    // Kept for callers; the spin box shows neither text.
    void SetBalloonNaNtext(const std::wstring &title, const std::wstring &text);
    // On (the default): a typed value outside the range is tolerated while typing and
    // replaced by the last valid value on focus loss. Off: it is replaced by the nearer bound
    // at once.
    void LastValidValueCorrection(bool correction);
    void SetBorderRadius(int radius);

    Signal<long long> ValueChanged;
    // The value after an arrow step and the step taken; 0 when the arrow stood at its bound.
    Signal<long long, long long> ArrowValueChanged;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
