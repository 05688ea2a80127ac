/*
 * Makes a ScrollAreaQt a library control. The impl adds nothing to ControlImplQt, and Create
 * records the parent window before creating the widget.
 */
#include "scrollarea.h"

#include "controlimplqt.h"
#include "scrollareaqt.h"
#include "tarnlibconfig.h"

namespace TarnLib {

class ScrollArea::impl : public ControlImplQt<ScrollAreaQt>
{ };

ScrollArea::ScrollArea()
    : m_impl(std::make_shared<impl>())
{
    SetControlType(ControlScrollArea);
}

ScrollArea::~ScrollArea() = default;

bool ScrollArea::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

std::shared_ptr<BaseImpl> ScrollArea::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &ScrollArea::GetSkinManager()
{
    return GetGlobalSkinManager();
}

} // namespace TarnLib
