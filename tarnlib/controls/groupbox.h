#pragma once

#include "baseguiobject.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// A titled frame around other controls.
class GroupBox : public BaseGUIObject
{
public:
    class impl;

    GroupBox();
    ~GroupBox() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    void SetText(const std::wstring &title);
    std::wstring GetText() const;
    // The frame takes its colours from the style; kept for callers that pass some.
    void SetColors(unsigned long frame, unsigned long text);

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
