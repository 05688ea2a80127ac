/*
 * Wraps a QStackedWidget-based widget as a form control that shows one page at a time. Create
 * records the parent before building the widget, and the page operations look the widget up again
 * on each call rather than caching it.
 */
#include "stackeddialog.h"

#include "controlimplqt.h"
#include "stackeddialogqt.h"
#include "tarnlibconfig.h"
#include "tarnuiexception.h"

namespace TarnLib {

class StackedDialog::impl : public ControlImplQt<StackedDialogQt>
{ };

StackedDialog::StackedDialog()
    : m_impl(std::make_shared<impl>())
{
    SetControlType(ControlStackedDialog);
}

StackedDialog::~StackedDialog() = default;

bool StackedDialog::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

std::shared_ptr<BaseImpl> StackedDialog::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &StackedDialog::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void StackedDialog::SetCurrentIndex(int index)
{
    if (StackedDialogQt *w = m_impl->widget())
        w->setCurrentIndex(index);
}

int StackedDialog::GetCurrentIndex()
{
    StackedDialogQt *w = m_impl->widget();
    return w ? w->currentIndex() : 0;
}

QWidget *StackedDialog::GetPage(int index)
{
    StackedDialogQt *w = m_impl->widget();
    if (!w)
        throw TarnUIException("", 0, "Control is not valid.");
    // The range check comes before QStackedWidget::widget, so an index of -1 or count yields null
    // here, and EnablePage turns that null into no action.
    if (index < 0 || index >= w->count())
        return nullptr;
    return w->widget(index);
}

int StackedDialog::InsertChildDialog(int index, QWidget *page)
{
    StackedDialogQt *w = m_impl->widget();
    if (!w)
        return 0;
    if (!page)
        return -1;
    // QStackedWidget appends when index is out of range, so the returned index can differ from the
    // one asked for.
    return w->insertWidget(index, page);
}

void StackedDialog::AddChildDialog(ChildDialog *)
{ }

void StackedDialog::EnablePage(int index, bool enable, bool recursive)
{
    QWidget *page = GetPage(index);
    if (!page)
        return;
    if (recursive)
        BaseImplQt::setEnable(page, enable);
    else
        page->setEnabled(enable);
}

} // namespace TarnLib
