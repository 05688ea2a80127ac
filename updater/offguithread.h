#pragma once

#include <QEventLoop>
#include <QThread>

#include <memory>

// Runs work on a thread of its own and returns its result. Meanwhile the calling
// thread waits in a local event loop, so its windows keep painting and answering;
// as around any modal loop, the caller must expect its objects to change or go
// away while it waits. work must not touch objects of the calling thread.
template<typename Work>
auto runOffGuiThread(Work work) -> decltype(work())
{
    decltype(work()) result{};
    const std::unique_ptr<QThread> thread(QThread::create([&result, &work] { result = work(); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The loop also ends when the application quits; the work is still ours to wait for.
    thread->wait();
    return result;
}
