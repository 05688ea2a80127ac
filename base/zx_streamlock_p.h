// The recursive mutex of a thread-safe stream and a scope that holds it.
#ifndef ZX_STREAMLOCK_P_H
#define ZX_STREAMLOCK_P_H

#include "zx_lock.h"

namespace zx_streams {

class RecursiveMutex {
public:
    RecursiveMutex() : m_bValid(ZX_Mutex_Initialize(&m_Mutex)) {}
    ~RecursiveMutex()
    {
        if (m_bValid)
            ZX_Mutex_Destroy(&m_Mutex);
    }
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    // A mutex the system refused leaves the object usable by one thread.
    void Lock()
    {
        if (m_bValid)
            ZX_Mutex_Lock(&m_Mutex);
    }
    void Unlock()
    {
        if (m_bValid)
            ZX_Mutex_Unlock(&m_Mutex);
    }

private:
    ZX_MUTEX m_Mutex;
    bool m_bValid;
};

class Locker {
public:
    explicit Locker(RecursiveMutex& mutex) : m_Mutex(mutex) { m_Mutex.Lock(); }
    ~Locker() { m_Mutex.Unlock(); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    RecursiveMutex& m_Mutex;
};

// Drops one hold of a reference-counted object under its mutex; true when
// that was the last one and the caller is to destroy the object.
inline bool DropReference(RecursiveMutex& mutex, int32_t& count)
{
    Locker lock(mutex);
    return --count == 0;
}

} // namespace zx_streams

#endif
