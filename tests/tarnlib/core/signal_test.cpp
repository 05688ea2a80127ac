/*
 * Tests for Signal and the types it works with. Direct slots run in connection order on the
 * emitting thread. Queued slots are posted as BoundHandlerWrapper events to the widget behind a
 * receiver control, and they only run when an event filter on that widget calls Run. Receiver is a
 * minimal control whose WidgetImpl wraps the given widget, and QueuedCallRunner is a filter that
 * runs each wrapper event it sees. The tests also cover blocking, reentrant emission and
 * connection, a slot that deletes the signal's owner, emission from other threads, argument
 * copying, and TarnUIException message text.
 */
#include "baseguiobject.h"
#include "boundhandlerwrapper.h"
#include "tarnsignal.h"
#include "tarnuiexception.h"
#include "widgetimpl.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace TarnLib;
using tarnlibtest::WidgetImpl;

namespace {

class Receiver : public BaseGUIObject
{
public:
    // The label type is set only so that the object reports a valid control type. The widget is
    // borrowed and may be deleted before the Receiver is.
    explicit Receiver(QWidget *widget)
        : m_impl(std::make_shared<WidgetImpl>(widget))
    {
        SetControlType(ControlLabel);
    }
    bool Create(QWidget *parent) override { return m_impl->Create(parent); }
    std::shared_ptr<BaseImpl> GetBaseImpl() const override { return m_impl; }

private:
    std::shared_ptr<WidgetImpl> m_impl;
};

// Stands in for the event filter of a form-built dialog, which runs queued calls.
class QueuedCallRunner : public QObject
{
protected:
    // Wrapper events are run on the spot. Returning false lets every event, wrapper or not,
    // continue to the widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == BoundHandlerWrapper::EventType)
            static_cast<BoundHandlerWrapper *>(event)->Run();
        return false;
    }
};

} // namespace

TEST(SignalTest, DirectSlotsRunInConnectionOrderAndAThrowEndsTheEmission)
{
    Signal<int> signal;
    std::vector<std::string> calls;
    bool throwInB = true;
    signal.Connect([&](int v) { calls.push_back("A" + std::to_string(v)); });
    signal.Connect([&](int v) {
        calls.push_back("B" + std::to_string(v));
        if (throwInB)
            throw std::runtime_error("handler failed");
    });
    signal.Connect([&](int v) { calls.push_back("C" + std::to_string(v)); });

    // B's exception ends the emission before C, but it does not reach the caller of the signal.
    EXPECT_NO_THROW(signal(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"A1", "B1"}));

    calls.clear();
    throwInB = false;
    signal(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A2", "B2", "C2"}));
}

TEST(SignalTest, EmptyHandlerAndUnknownKindsAreHarmless)
{
    Signal<std::wstring, std::wstring> signal;
    std::vector<std::wstring> seen;
    // A slot with the unknown kind 2, and a queued slot with no receiver, never run. Only the
    // direct slot sees the emission.
    signal.ConnectSlot(
        2, [&](std::wstring a, std::wstring) { seen.push_back(a); }, nullptr);
    signal.ConnectSlot(
        Signal<std::wstring, std::wstring>::Queued, [&](std::wstring a, std::wstring) { seen.push_back(a); },
        nullptr);
    signal.Connect([&](std::wstring a, std::wstring b) { seen.push_back(a + b); });
    signal(L"x", L"y");
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"xy"}));

    // An empty handler is skipped without ending the emission, so the slot connected after it
    // still runs.
    signal.Connect(nullptr);
    signal.Connect([&](std::wstring a, std::wstring) { seen.push_back(a); });
    EXPECT_NO_THROW(signal(L"p", L"q"));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"xy", L"pq"}));
}

TEST(SignalTest, BlockedSignalCallsNothingAndDoesNotLock)
{
    Signal<> signal;
    int calls = 0;
    signal.Connect([&] { ++calls; });
    signal.SetBlocked(true);

    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        // Another thread holds the signal's mutex while the emission runs. A blocked signal must
        // return within the 5-second bound, which it can only do if it returns before taking the
        // lock.
        std::lock_guard<std::mutex> lock(signal.mutex);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    auto emission = std::async(std::launch::async, [&] { signal(); });
    const bool finished = emission.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release.set_value();
    holder.join();
    emission.wait();

    EXPECT_TRUE(finished);
    EXPECT_EQ(calls, 0);
    signal.SetBlocked(false);
    signal();
    EXPECT_EQ(calls, 1);
}

TEST(SignalTest, HandlerMayEmitAndConnectReentrantly)
{
    Signal<int> signal;
    std::vector<int> seen;
    // The nested emission with 1 runs the slot again without deadlocking. The slot connected
    // during emission 0 is first called at signal(5), after the original slot, which gives 105.
    signal.Connect([&](int depth) {
        seen.push_back(depth);
        if (depth == 0) {
            signal(1);
            signal.Connect([&](int d) { seen.push_back(100 + d); });
        }
    });
    auto emission = std::async(std::launch::async, [&] { signal(0); });
    ASSERT_EQ(emission.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(seen, (std::vector<int>{0, 1})) << "a slot connected meanwhile waits for the next emission";
    signal(5);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 5, 105}));
}

TEST(SignalTest, SlotMayDestroyTheSignalsOwner)
{
    struct Owner
    {
        Signal<std::wstring> changed;
    };
    struct Case
    {
        const char *name;
        int slotThatDestroys;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"first of three", 0, {0}},
        {"middle of three", 1, {0, 1}},
        {"last of three", 2, {0, 1, 2}},
    };
    // Each case deletes the owner from a different slot. No later slot runs, and the argument
    // stays readable in every slot up to and including the one that deletes.
    for (const Case &c : cases) {
        auto *owner = new Owner;
        std::vector<int> calls;
        for (int i = 0; i < 3; ++i) {
            owner->changed.Connect([&calls, &owner, i, c](std::wstring text) {
                calls.push_back(i);
                EXPECT_EQ(text, L"long enough to live on the heap, not in the string itself");
                if (i == c.slotThatDestroys) {
                    delete owner;
                    owner = nullptr;
                }
            });
        }
        owner->changed(L"long enough to live on the heap, not in the string itself");
        EXPECT_EQ(owner, nullptr) << c.name;
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST(SignalTest, SlotMayWaitForAnotherThreadsEmissionOfTheSameSignal)
{
    Signal<int> signal;
    std::vector<int> seen;
    std::mutex seenLock;
    bool workerFinished = false;
    signal.Connect([&](int value) {
        {
            std::lock_guard<std::mutex> lock(seenLock);
            seen.push_back(value);
        }
        if (value != 0)
            return;
        // The slot for 0 waits for another thread's emission of 1 on the same signal. That
        // emission can only finish if the first thread holds no lock while its slots run.
        auto worker = std::async(std::launch::async, [&] { signal(1); });
        // Bounded, so that a signal that still holds its lock fails here instead of hanging.
        workerFinished = worker.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    });
    signal(0);
    EXPECT_TRUE(workerFinished);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(SignalTest, QueuedSlotRunsLaterWithTheEmittedValues)
{
    QWidget widget;
    QueuedCallRunner runner;
    widget.installEventFilter(&runner);
    Receiver receiver(&widget);

    Signal<std::wstring, int> signal;
    std::vector<std::wstring> seen;
    signal.ConnectQueued(&receiver,
                         [&](std::wstring text, int n) { seen.push_back(text + std::to_wstring(n)); });
    signal.Connect([&](std::wstring text, int) { seen.push_back(L"direct " + text); });

    std::wstring text = L"first";
    // The direct slot runs at once, and the queued one waits for posted events. Changing text
    // afterwards is not seen, because the queued call holds its own copy of the arguments.
    signal(text, 1);
    text = L"changed";
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"direct first"}));

    QCoreApplication::sendPostedEvents(&widget, BoundHandlerWrapper::EventType);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"direct first", L"first1"}));
}

TEST(SignalTest, QueuedSlotWithoutLiveWidgetIsSkipped)
{
    auto *widget = new QWidget;
    Receiver receiver(widget);
    delete widget;

    Signal<int> signal;
    int queued = 0;
    int direct = 0;
    // One queued slot's receiver has lost its widget, and the other has no receiver. Both are
    // skipped, while the direct slot still runs once.
    signal.ConnectQueued(&receiver, [&](int) { ++queued; });
    signal.ConnectQueued(nullptr, [&](int) { ++queued; });
    signal.Connect([&](int) { ++direct; });
    signal(5);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(direct, 1);
}

TEST(SignalTest, QueuedCallToWidgetWithoutRunnerIsLost)
{
    QWidget widget;
    Receiver receiver(&widget);
    Signal<> signal;
    int calls = 0;
    signal.ConnectQueued(&receiver, [&] { ++calls; });
    // Without a filter to run it, delivering the posted wrapper event calls nothing.
    signal();
    QCoreApplication::sendPostedEvents(&widget, BoundHandlerWrapper::EventType);
    EXPECT_EQ(calls, 0);
}

TEST(SignalTest, ReferenceArgumentReachesDirectSlotsAndIsCopiedForQueuedOnes)
{
    QWidget widget;
    QueuedCallRunner runner;
    widget.installEventFilter(&runner);
    Receiver receiver(&widget);

    Signal<int, std::vector<int> &, bool> signal;
    std::vector<int> queuedSeen;
    // The direct slot appends to the caller's vector through the reference. The queued slot gets a
    // copy taken after that append, so it sees {1, 2} and not the 3 added later.
    signal.Connect([](int value, std::vector<int> &items, bool) { items.push_back(value); });
    signal.ConnectQueued(&receiver, [&](int, std::vector<int> &items, bool) { queuedSeen = items; });

    std::vector<int> items{1};
    signal(2, items, true);
    EXPECT_EQ(items, (std::vector<int>{1, 2}));
    items.push_back(3);
    QCoreApplication::sendPostedEvents(&widget, BoundHandlerWrapper::EventType);
    EXPECT_EQ(queuedSeen, (std::vector<int>{1, 2}));
}

TEST(SignalTest, WrapperIsTheQueuedCallEventAndDropsExceptions)
{
    int calls = 0;
    BoundHandlerWrapper wrapper([&] {
        ++calls;
        throw std::runtime_error("late failure");
    });
    // Run swallows the handler's exception. A null handler does nothing, and Post to a null target
    // reports failure.
    EXPECT_EQ(static_cast<int>(wrapper.type()), 0x8001);
    EXPECT_NO_THROW(wrapper.Run());
    EXPECT_EQ(calls, 1);
    EXPECT_NO_THROW(BoundHandlerWrapper(nullptr).Run());
    EXPECT_FALSE(BoundHandlerWrapper::Post(nullptr, [] {}));
}

TEST(TarnUIExceptionTest, MessageForm)
{
    struct Case
    {
        const char *file;
        int line;
        const char *message;
        std::string expected;
    };
    // With an empty or null file, the message stands alone whatever the line. Otherwise the text
    // is file, colon, line, a space and a quote, then the message, and a null message leaves
    // nothing after the quote.
    const std::vector<Case> cases = {
        {"", 0, "Control is not valid.", "Control is not valid."},
        {"", 7, "m", "m"},
        {nullptr, 7, "m", "m"},
        {"f", 7, "m", "f: 7 \"m"},
        {"../src/Dialog", 69, "Create from ui fails", "../src/Dialog: 69 \"Create from ui fails"},
        {"f", -3, nullptr, "f: -3 \""},
    };
    for (const Case &c : cases) {
        const TarnUIException exception(c.file, c.line, c.message);
        EXPECT_EQ(std::string(exception.what()), c.expected);
    }
}
