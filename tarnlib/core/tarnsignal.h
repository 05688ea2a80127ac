#pragma once

#include "boundhandlerwrapper.h"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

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
        std::lock_guard<std::mutex> lock(mutex);
        slotList.push_back(Slot{kind, std::move(handler), receiver});
    }

    bool IsBlocked() const { return blocked; }
    void SetBlocked(bool block) { blocked = block; }

    // Calls the slots in connection order; an exception of a handler ends the emission and is
    // dropped. The slots run from a copy of the list with no lock held, so a slot may connect,
    // emit, wait for another thread's emission or destroy the signal's owner; once the owner is
    // gone the remaining slots are not called.
    void operator()(const Args &...args)
    {
        if (blocked)
            return;
        try {
            const std::weak_ptr<const bool> alive = m_alive;
            for (const Slot &slot : snapshot()) {
                if (slot.kind == Direct)
                    slot.handler(args...);
                else if (slot.kind == Queued)
                    postQueued(slot, args...);
                if (alive.expired())
                    return;
            }
        } catch (...) {
        }
    }

    std::list<Slot> slotList;
    std::mutex mutex;
    bool blocked = false;

private:
    std::vector<Slot> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::vector<Slot>(slotList.begin(), slotList.end());
    }

    static void postQueued(const Slot &slot, const Args &...args)
    {
        if (!BoundHandlerWrapper::TargetWidget(slot.receiver))
            return;
        BoundHandlerWrapper::Post(slot.receiver, std::bind(slot.handler, args...));
    }

    // Expires with the signal: tells a running emission that its owner is gone.
    const std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace TarnLib
