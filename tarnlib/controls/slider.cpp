/*
 * Wraps a SliderQt as a library control. Lambdas capturing the raw owner connect sliderReleased to
 * Released and valueChanged to ValueChanged, and the destructor disconnects them. The setters pass
 * straight to the widget and do nothing when it is absent.
 */
#include "slider.h"

#include "controlimplqt.h"
#include "sliderqt.h"
#include "tarnlibconfig.h"

namespace TarnLib {

class Slider::impl : public ControlImplQt<SliderQt>
{
public:
    explicit impl(Slider *owner)
    {
        ConnectWidget(&QSlider::sliderReleased, [owner] { owner->Released(); });
        ConnectWidget(&QSlider::valueChanged, [owner](int value) { owner->ValueChanged(value); });
    }
};

Slider::Slider()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlSlider);
}

Slider::~Slider()
{
    m_impl->DisconnectAll();
}

bool Slider::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size Slider::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> Slider::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &Slider::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void Slider::SetPageSize(int size)
{
    if (SliderQt *w = m_impl->widget())
        w->setPageStep(size);
}

void Slider::SetLineSize(int size)
{
    if (SliderQt *w = m_impl->widget())
        w->setSingleStep(size);
}

void Slider::SetRange(int minimum, int maximum)
{
    if (SliderQt *w = m_impl->widget())
        w->setRange(minimum, maximum);
}

void Slider::SetValue(int value)
{
    // QSlider clamps the value into its range and emits valueChanged only when the stored value
    // actually changes.
    if (SliderQt *w = m_impl->widget())
        w->setValue(value);
}

int Slider::GetValue()
{
    SliderQt *w = m_impl->widget();
    return w ? w->value() : 0;
}

} // namespace TarnLib
