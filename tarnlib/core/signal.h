#pragma once

#include "boundhandlerwrapper.h"

#include <functional>
#include <list>
#include <mutex>

namespace TarnLib {

class BaseGUIObject;

// The library's own notification: direct slots run inside the emission, queued slots are posted
// to the receiving control's widget and run later from the event loop.
template<typename... Args>
class Signal
{
public:
    using Handler = std::function<void(Args...)>;

    enum SlotKind : int {
        Direct = 0,
        Queued = 1
    };

    struct Slot
    {
        int kind;
        Handler handler;
        BaseGUIObject *receiver;
    };

    Signal() = default;
    Signal(const Signal &) = delete;
    Signal &operator=(const Signal &) = delete;

    void Connect(Handler handler) { ConnectSlot(Direct, std::move(handler), nullptr); }

    void ConnectQueued(BaseGUIObject *receiver, Handler handler)
    {
        ConnectSlot(Queued, std::move(handler), receiver);
    }

    void ConnectSlot(int kind, Handler handler, BaseGUIObject *receiver)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        slotList.push_back(Slot{kind, std::move(handler), receiver});
    }

    bool IsBlocked() const { return blocked; }
    void SetBlocked(bool block) { blocked = block; }

    // Calls the slots in connection order; an exception of a handler ends the emission and is
    // dropped.
    void operator()(const Args &...args)
    {
        if (blocked)
            return;
        try {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            for (const Slot &slot : slotList) {
                if (slot.kind == Direct)
                    slot.handler(args...);
                else if (slot.kind == Queued)
                    postQueued(slot, args...);
            }
        } catch (...) {
        }
    }

    std::list<Slot> slotList;
    // Recursive so that a handler may emit or connect to the signal that is calling it.
    std::recursive_mutex mutex;
    bool blocked = false;

private:
    static void postQueued(const Slot &slot, const Args &...args)
    {
        if (!BoundHandlerWrapper::TargetWidget(slot.receiver))
            return;
        BoundHandlerWrapper::Post(slot.receiver, std::bind(slot.handler, args...));
    }
};

} // namespace TarnLib
