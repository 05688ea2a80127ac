#pragma once

#include "baseguiobject.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// Pages with tabs over a QTabWidget. Once the widget is gone the operations do nothing, the
// getters read -1, 0 or an empty text, and EnablePage throws.
class TabView : public BaseGUIObject
{
public:
    class impl;

    TabView();
    ~TabView() override;

    bool Create(QWidget *parent) override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    virtual void SetCurrentIndex(int index);
    // Texts end at their first NUL character.
    virtual void SetTabText(int index, const std::wstring &text);
    virtual std::wstring GetTabText(int index);
    // Recursive: the page and each widget below it; otherwise the page alone, whose children
    // then follow Qt's inheritance of the disabled state. An index without a page does nothing.
    virtual void EnablePage(int index, bool enable, bool recursive);

    int GetCurrentIndex() const;
    int GetItemCount() const;
    // Wraps from the last page to the first.
    void ActivateNextTab();
    // Wraps from the first page to the last.
    void ActivatePreviousTab();

    // The new current index.
    Signal<int> PageChanged;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
