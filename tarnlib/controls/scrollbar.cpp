/*
 * Wraps a ScrollBarQt as a library control. The widget's valueChanged is forwarded to the owner's
 * ValueChanged, and page size, line size, range and value go straight to the widget. Each of these
 * does nothing when there is no widget. The background colour is kept in the impl only so
 * GetBackgroundColor can read it back.
 */
#include "scrollbar.h"

#include "controlimplqt.h"
#include "scrollbarqt.h"
#include "tarnlibconfig.h"

#include <QPalette>

namespace TarnLib {

class ScrollBar::impl : public ControlImplQt<ScrollBarQt>
{
public:
    explicit impl(ScrollBar *owner)
    {
        ConnectWidget(&QScrollBar::valueChanged, [owner](int value) { owner->ValueChanged(value); });
        // The page step starts at 1, so a page click moves by one until SetPageSize changes it.
        widget()->setPageStep(1);
    }

    int m_backgroundColor = -1;
};

ScrollBar::ScrollBar()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlScrollBar);
}

ScrollBar::~ScrollBar()
{
    // The valueChanged lambda captures this control's raw pointer.
    m_impl->DisconnectAll();
}

bool ScrollBar::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size ScrollBar::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> ScrollBar::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &ScrollBar::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void ScrollBar::SetPageSize(int size)
{
    if (ScrollBarQt *w = m_impl->widget())
        w->setPageStep(size);
}

void ScrollBar::SetLineSize(int size)
{
    if (ScrollBarQt *w = m_impl->widget())
        w->setSingleStep(size);
}

void ScrollBar::SetRange(int minimum, int maximum)
{
    if (ScrollBarQt *w = m_impl->widget())
        w->setRange(minimum, maximum);
}

void ScrollBar::SetValue(int value)
{
    if (ScrollBarQt *w = m_impl->widget())
        w->setValue(value);
}

int ScrollBar::GetValue()
{
    ScrollBarQt *w = m_impl->widget();
    return w ? w->value() : 0;
}

void ScrollBar::SetBackgroundColor(int colour)
{
    ScrollBarQt *w = m_impl->widget();
    if (!w)
        return;
    // Stored only after the widget check, so a colour set without a widget is not remembered and
    // GetBackgroundColor keeps -1.
    m_impl->m_backgroundColor = colour;
    // Without auto fill, the palette's background role would not be painted behind the bar.
    w->setAutoFillBackground(true);
    // Read as 0xRRGGBB; any alpha byte is dropped.
    const QRgb rgb = static_cast<QRgb>(colour);
    QPalette palette = w->palette();
    palette.setBrush(QPalette::All, w->backgroundRole(),
                     QBrush(QColor(qRed(rgb), qGreen(rgb), qBlue(rgb)), Qt::SolidPattern));
    w->setPalette(palette);
}

int ScrollBar::GetBackgroundColor()
{
    return m_impl->m_backgroundColor;
}

} // namespace TarnLib
