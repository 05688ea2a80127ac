#pragma once

#include "baseimplqt.h"

#include <QPointer>
#include <QWidget>

namespace tarnlibtest {

// A control implementation over a widget the test hands in, so that tests of the control base
// need no real control.
class WidgetImpl : public TarnLib::BaseImplQt
{
public:
    explicit WidgetImpl(QWidget *widget)
        : m_widget(widget)
    { }
    QWidget *GetPtr() const override { return m_widget.data(); }

private:
    QPointer<QWidget> m_widget;
};

} // namespace tarnlibtest
