/*
 * Wraps a QSplitter-based widget as a form control. The constructor tags the control type, and
 * Create records the parent and builds the widget through the shared implementation. Each setter
 * looks the widget up first and does nothing when it is absent.
 */
#include "splitter.h"

#include "controlimplqt.h"
#include "splitterqt.h"
#include "tarnlibconfig.h"

#include <QList>

namespace TarnLib {

class Splitter::impl : public ControlImplQt<SplitterQt>
{ };

Splitter::Splitter()
    : m_impl(std::make_shared<impl>())
{
    SetControlType(ControlSplitter);
}

Splitter::~Splitter() = default;

bool Splitter::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size Splitter::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> Splitter::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &Splitter::GetSkinManager()
{
    return GetGlobalSkinManager();
}

bool Splitter::DynamicResizing() const
{
    SplitterQt *w = m_impl->widget();
    return w && w->opaqueResize();
}

void Splitter::SetDynamicResizing(bool dynamic)
{
    if (SplitterQt *w = m_impl->widget())
        w->setOpaqueResize(dynamic);
}

void Splitter::SetSizes(std::list<int> sizes)
{
    // Copies the std::list into the QList that QSplitter::setSizes takes, keeping the order.
    if (SplitterQt *w = m_impl->widget())
        w->setSizes(QList<int>(sizes.begin(), sizes.end()));
}

void Splitter::SetHandleWidth(int width)
{
    if (SplitterQt *w = m_impl->widget())
        w->setHandleWidth(width);
}

void Splitter::AddView(BaseGUIObject *)
{ }

std::vector<BaseGUIObject *> Splitter::GetViews() const
{
    return {};
}

} // namespace TarnLib
