#pragma once

#include "baseguiobject.h"

#include <list>
#include <memory>
#include <vector>

class QWidget;

namespace TarnLib {

// A form's splitter: pane sizes, handle width and live resizing. The panes come from the form.
// Once the widget is gone the operations do nothing and DynamicResizing reads false.
class Splitter : public BaseGUIObject
{
public:
    class impl;

    Splitter();
    ~Splitter() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Whether the panes follow the handle while it is dragged.
    bool DynamicResizing() const;
    void SetDynamicResizing(bool dynamic);
    // Pane sizes in pixels, in pane order; sizes beyond the last pane are ignored.
    void SetSizes(std::list<int> sizes);
    void SetHandleWidth(int width);
    // Panes are added only through the form; this does nothing.
    void AddView(BaseGUIObject *view);
    // Always empty.
    std::vector<BaseGUIObject *> GetViews() const;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
