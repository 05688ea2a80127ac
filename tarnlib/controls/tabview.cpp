/*
 * Wraps a QTabWidget-based widget as a form control whose implementation turns the widget's
 * currentChanged into the PageChanged signal. Tab texts, page enabling and the wrap-around
 * navigation read the widget afresh on each call.
 */
#include "tabview.h"

#include "controlhelpers.h"
#include "controlimplqt.h"
#include "tabviewqt.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"

namespace TarnLib {

class TabView::impl : public ControlImplQt<TabViewQt>
{
public:
    explicit impl(TabView *owner)
    {
        // Every current-index change reaches PageChanged, including the ones made by
        // SetCurrentIndex and the two Activate helpers.
        ConnectWidget(&QTabWidget::currentChanged, [owner](int index) { owner->PageChanged(index); });
    }
};

TabView::TabView()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlTabView);
}

TabView::~TabView()
{
    // Disconnects first, since the lambda holds this raw pointer and the shared implementation may
    // outlive this TabView.
    m_impl->DisconnectAll();
}

bool TabView::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

std::shared_ptr<BaseImpl> TabView::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &TabView::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void TabView::SetCurrentIndex(int index)
{
    if (TabViewQt *w = m_impl->widget())
        w->setCurrentIndex(index);
}

void TabView::SetTabText(int index, const std::wstring &text)
{
    if (TabViewQt *w = m_impl->widget())
        w->setTabText(index, untilNul(text));
}

std::wstring TabView::GetTabText(int index)
{
    TabViewQt *w = m_impl->widget();
    if (!w)
        return std::wstring();
    const std::wstring text = w->tabText(index).toStdWString();
    // Without a NUL, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find(L'\0'));
}

void TabView::EnablePage(int index, bool enable, bool recursive)
{
    TabViewQt *w = m_impl->widget();
    if (!w)
        throw TarnUIException("", 0, "Control is not valid.");
    if (index < 0 || index >= w->count())
        return;
    if (recursive)
        BaseImplQt::setEnable(w->widget(index), enable);
    else
        w->widget(index)->setEnabled(enable);
}

int TabView::GetCurrentIndex() const
{
    TabViewQt *w = m_impl->widget();
    return w ? w->currentIndex() : -1;
}

int TabView::GetItemCount() const
{
    TabViewQt *w = m_impl->widget();
    return w ? w->count() : 0;
}

void TabView::ActivateNextTab()
{
    const int count = GetItemCount();
    if (count < 1)
        return;
    // With 3 pages, current 2 selects 0, and no current page (-1) also selects 0.
    SetCurrentIndex((GetCurrentIndex() + 1) % count);
}

void TabView::ActivatePreviousTab()
{
    const int count = GetItemCount();
    if (count < 1)
        return;
    const int current = GetCurrentIndex();
    // With 3 pages, current 0 or -1 selects 2.
    SetCurrentIndex(current <= 0 ? count - 1 : current - 1);
}

} // namespace TarnLib
