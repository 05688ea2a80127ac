#pragma once

// A control kept in storage of its own, for tests of a widget that outlives its control.

#include <new>
#include <utility>

namespace tarnlibtest {

// Replace() ends the control's life as any owner would and makes a fresh control of the same
// type in the same place. A call that the widget or the implementation still makes through its
// pointer to the old control then reaches the successor, which the test watches, instead of
// freed memory that only a sanitizer would notice.
template<typename Control>
class ControlSlot
{
public:
    template<typename... Args>
    explicit ControlSlot(Args &&...args)
        : m_control(new (m_storage) Control(std::forward<Args>(args)...))
    { }

    ~ControlSlot() { m_control->~Control(); }

    ControlSlot(const ControlSlot &) = delete;
    ControlSlot &operator=(const ControlSlot &) = delete;

    Control *operator->() const { return m_control; }
    Control &operator*() const { return *m_control; }

    template<typename... Args>
    Control &Replace(Args &&...args)
    {
        m_control->~Control();
        m_control = new (m_storage) Control(std::forward<Args>(args)...);
        return *m_control;
    }

private:
    alignas(Control) unsigned char m_storage[sizeof(Control)];
    Control *m_control;
};

} // namespace tarnlibtest
