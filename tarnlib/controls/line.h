#pragma once

#include "baseguiobject.h"

#include <memory>

class QWidget;

namespace TarnLib {

// A horizontal or vertical separator line; a form gives it its orientation.
class Line : public BaseGUIObject
{
public:
    class impl;

    Line();
    ~Line() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // 0xRRGGBB, drawn opaque.
    void SetLineColor(unsigned int colour);
    // Null once the widget is gone.
    QWidget *GetWndPtr();

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
