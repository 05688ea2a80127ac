#pragma once

#include "baseguiobject.h"
#include "tarnsignal.h"

#include <memory>

class QWidget;

namespace TarnLib {

// A progress bar over an integer range.
class ProgressBar : public BaseGUIObject
{
public:
    class impl;

    ProgressBar();
    ~ProgressBar() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // A value outside the new range is first moved to the new minimum, where the old range
    // allows it.
    void SetRange(int minimum, int maximum);
    // False, changing nothing, for a value outside the range or without a widget.
    bool SetValue(int value);
    // 0 once the widget is gone.
    int GetValue() const;
    int GetMinimum() const;
    int GetMaximum() const;

    // Every change of the value, whatever made it.
    Signal<int> ValueChanged;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
