#pragma once

// Answering modal windows from tests without holding up the program under test.
//
// A modal window may come up inside any event loop: a dialog's own, or a local loop that the
// program runs while it waits for a worker. Whatever answers it must return to that loop at once.
// An answer that waited there (qWait, qWaitFor, exec) would keep the loop beneath it from returning
// until the wait gave up. And an answer given inside the polling timer's own slot must not open a
// loop either, because Qt does not fire a timer again while its slot runs: every later window would
// go unanswered. So answers are posted, and conditions are checked by polling (ModalWatch).

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace zxtest {

// Offers the active modal window to the handler on each tick of a timer until the handler takes
// it by returning true; a window taken once is not offered again. The handler only decides:
// it answers through answer(), which posts the action.
class ModalWatch
{
public:
    using Handler = std::function<bool(QWidget *)>;
    using Action = std::function<void(QWidget *)>;

    explicit ModalWatch(Handler handler, int intervalMs = 20)
        : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { offer(); });
        m_timer.start(intervalMs);
    }

    // Runs the action on the window from the event loop; dropped if the window or this watch is
    // gone by then.
    void answer(QWidget *window, Action action)
    {
        QMetaObject::invokeMethod(
            &m_context,
            [target = QPointer<QWidget>(window), action = std::move(action)] {
                if (target)
                    action(target);
            },
            Qt::QueuedConnection);
    }

private:
    void offer()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (window && window != m_taken && m_handler(window))
            m_taken = window;
    }

    Handler m_handler;
    QObject m_context;
    QTimer m_timer;
    QPointer<QWidget> m_taken;
};

inline void rejectDialog(QWidget *dialog)
{
    static_cast<QDialog *>(dialog)->reject();
}

// Runs the action once the widget's window is exposed, or the fallback if it is not within the
// time; checked from a timer that belongs to the widget.
inline void whenExposed(QWidget *widget, std::function<void()> action, std::function<void()> fallback,
                        int timeoutMs = 10000)
{
    auto *poll = new QTimer(widget);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(poll, &QTimer::timeout, widget, [=] {
        const QWindow *window = widget->windowHandle();
        const bool exposed = window && window->isExposed();
        if (!exposed && !clock.hasExpired(timeoutMs))
            return;
        poll->stop();
        poll->deleteLater();
        exposed ? action() : fallback();
    });
    poll->start(10);
}

} // namespace zxtest
