#pragma once

#include "baseguiobject.h"
#include "tarnsignal.h"

#include <memory>

class QWidget;

namespace TarnLib {

// An integer range control over a QSlider. Once the widget is gone the operations do nothing
// and GetValue reads 0.
class Slider : public BaseGUIObject
{
public:
    class impl;

    Slider();
    ~Slider() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    virtual void SetPageSize(int size);
    virtual void SetLineSize(int size);
    virtual void SetRange(int minimum, int maximum);
    // Clamped to the range.
    virtual void SetValue(int value);
    virtual int GetValue();

    // The user let go of the handle.
    Signal<> Released;
    // Every change of the value, by the user or by the program.
    Signal<int> ValueChanged;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
