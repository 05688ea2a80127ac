#pragma once

#include "baseimplqt.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace TarnLib {

// The implementation base of a control whose widget is one Qt widget of type W: the widget is
// made here without a parent and watched through a guarded pointer. Qt connections that call
// back into the control are tracked so the control can cut them when it dies before its widget.
template<typename W>
class ControlImplQt : public BaseImplQt
{
public:
    template<typename... Args>
    explicit ControlImplQt(Args &&...args)
        : m_widget(new W(std::forward<Args>(args)...))
    { }

    ControlImplQt(const ControlImplQt &) = delete;
    ControlImplQt &operator=(const ControlImplQt &) = delete;

    ~ControlImplQt() override
    {
        DisconnectAll();
        DeleteUnparentedWidget();
    }

    QWidget *GetPtr() const override { return m_widget.data(); }

    // The widget, or null once Qt has deleted it.
    W *widget() const { return m_widget.data(); }

    template<typename Signal, typename Functor>
    void ConnectWidget(Signal signal, Functor functor)
    {
        KeepConnection(QObject::connect(m_widget.data(), signal, m_widget.data(), std::move(functor)));
    }

    // Tracks a connection made with another sender or context, so that DisconnectAll cuts it too.
    void KeepConnection(QMetaObject::Connection connection) { m_connections.push_back(std::move(connection)); }

    void DisconnectAll()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
        m_connections.clear();
    }

protected:
    // A widget that was never placed under a parent belongs to nobody else. An implementation
    // whose members the widget still uses while it goes calls this before they are destroyed.
    void DeleteUnparentedWidget()
    {
        if (m_widget && !m_widget->parent())
            delete m_widget.data();
    }

private:
    QPointer<W> m_widget;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace TarnLib
