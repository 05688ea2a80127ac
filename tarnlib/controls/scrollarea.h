#pragma once

#include "baseguiobject.h"

#include <memory>

class QWidget;

namespace TarnLib {

// A form's scroll area as a library control; its widget stays a plain QScrollArea.
class ScrollArea : public BaseGUIObject
{
public:
    class impl;

    ScrollArea();
    ~ScrollArea() override;

    bool Create(QWidget *parent) override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
