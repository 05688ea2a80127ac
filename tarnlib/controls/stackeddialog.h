#pragma once

#include "baseguiobject.h"

#include <memory>

class QWidget;

namespace TarnLib {

class ChildDialog;

// Pages without tabs, one visible at a time, over a QStackedWidget.
class StackedDialog : public BaseGUIObject
{
public:
    class impl;

    StackedDialog();
    ~StackedDialog() override;

    bool Create(QWidget *parent) override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    virtual void SetCurrentIndex(int index);
    // 0 once the widget is gone.
    virtual int GetCurrentIndex();
    // Null for an index without a page; throws TarnUIException once the widget is gone.
    virtual QWidget *GetPage(int index);

    // The index the page got; 0 once the widget is gone, -1 for a null page.
    int InsertChildDialog(int index, QWidget *page);
    // Pages come from the form; this does nothing.
    void AddChildDialog(ChildDialog *page);
    // As TabView::EnablePage.
    void EnablePage(int index, bool enable, bool recursive);

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
