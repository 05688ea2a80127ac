/*
 * Thin POSIX wrappers for the current time with its time-zone offset, process and thread
 * identities, thread joining, thread priorities on a five-step scale, recursive mutexes and spin
 * locks on a caller-owned 32-bit word. Priorities -2 to 2 map to schedule values 1 to 99. Where
 * SCHED_OTHER has a single system priority, the chosen value is kept in a process-wide memo so
 * that it reads back, and entries leave the memo at thread exit or at join. The spin lock needs no
 * setup, but its word must start at 0.
 */
#include "zx_crt.h"

#include "zx_clock_p.h"
#include "zx_system.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <sched.h>
#include <unistd.h>

void ZXCRT_GetCurrentSystemTime(ZX_CURRENTTIME* pTime)
{
    if (!pTime)
        return;
    memset(pTime, 0, sizeof(*pTime));
    zx_clock::Read(*pTime, true);
    tzset();
    // After tzset, timezone is seconds west of UTC. Hours truncate toward zero and minutes come
    // from the absolute remainder, so UTC+5:30 (west = -19800) gives tzHour -5 and tzMinute 30.
    long west = timezone;
    pTime->tzHour = int32_t(west / 3600);
    pTime->tzMinute = uint16_t((labs(west) % 3600) / 60);
}

int ZXCRT_GetProcessID()
{
    return int(getpid());
}

ZX_HTHREAD ZXCRT_GetThreadHandle()
{
    return pthread_self();
}

void ZXCRT_ExitThread()
{
    pthread_exit(nullptr);
}

void ZXCRT_Thread_Yield()
{
    sched_yield();
}

namespace {

constexpr int kNormalPriority = 50;

// Linux gives SCHED_OTHER the single priority 0, so the scale cannot be
// expressed there: the system is given its one value and the priority set
// is remembered per thread, so that it reads back. An entry goes when its
// thread ends or is joined, before the handle can be reused.
class PriorityMemo {
public:
    // Never destroyed: threads may still end after static destruction.
    static PriorityMemo& instance()
    {
        static PriorityMemo* pMemo = new PriorityMemo;
        return *pMemo;
    }

    void remember(ZX_HTHREAD hThread, int schedulePriority)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A repeat call for the same handle overwrites the earlier value.
        m_Priorities[hThread] = schedulePriority;
    }

    void forget(ZX_HTHREAD hThread)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Priorities.erase(hThread);
    }

    int recall(ZX_HTHREAD hThread)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Priorities.find(hThread);
        // A thread never given a priority reads as normal, which is 0 on the scale.
        return found == m_Priorities.end() ? kNormalPriority : found->second;
    }

private:
    std::mutex m_Mutex;
    std::map<ZX_HTHREAD, int> m_Priorities;
};

// Forgets the calling thread's priority when the thread ends.
struct ThreadExitForget {
    ~ThreadExitForget() { PriorityMemo::instance().forget(pthread_self()); }
};

bool systemHasPriorityRange()
{
    // Equal bounds mean a single system priority, so readings must come from the memo.
    return sched_get_priority_min(SCHED_OTHER) < sched_get_priority_max(SCHED_OTHER);
}

// Where the system offers a range, the value is kept in it.
int systemPriority(int schedulePriority)
{
    int low = sched_get_priority_min(SCHED_OTHER);
    int high = sched_get_priority_max(SCHED_OTHER);
    // With both bounds at 0, every schedule value becomes 0.
    if (low >= high)
        return low;
    return schedulePriority < low ? low : schedulePriority > high ? high : schedulePriority;
}

void rememberPriority(ZX_HTHREAD hThread, int schedulePriority)
{
    // Only a thread that sets its own priority gets the exit hook. A priority set on another
    // thread leaves the memo only through a successful ZXCRT_Thread_WaitForSingleThread.
    if (pthread_equal(hThread, pthread_self())) {
        static thread_local ThreadExitForget exitForget;
        (void)exitForget;
    }
    PriorityMemo::instance().remember(hThread, schedulePriority);
}

} // namespace

int ZXCRT_Thread_WaitForSingleThread(ZX_HTHREAD hThread)
{
    const int error = pthread_join(hThread, nullptr);
    if (!error)
        PriorityMemo::instance().forget(hThread);
    return error;
}

int ZXCRT_Thread_WaitForMultipleThreads(const ZX_HTHREAD* pThreads, int count)
{
    // Joins the threads in order and stops at the first error, leaving the later threads unjoined;
    // a count of 0 or less returns 0.
    for (int i = 0; i < count; ++i) {
        int error = ZXCRT_Thread_WaitForSingleThread(pThreads[i]);
        if (error)
            return error;
    }
    return 0;
}

int ZXCRT_SchedulePriority(int priority)
{
    static const int kTable[] = {1, 25, 50, 75, 99};
    // The scale -2 to 2 maps to 1, 25, 50, 75 and 99, and any other value gives normal 50.
    return priority >= -2 && priority <= 2 ? kTable[priority + 2] : kNormalPriority;
}

int ZXCRT_PriorityOfSchedule(int schedulePriority)
{
    // Inverts the table by counting 25-step distances from 50: 99 gives 1.96, rounded to 2, and 1
    // gives -1.96, rounded to -2.
    return ZXSYS_round(float((schedulePriority - kNormalPriority) / 25.0));
}

int ZXCRT_Thread_GetPriority(ZX_HTHREAD hThread)
{
    int policy = 0;
    sched_param param{};
    // A failed query reads as normal priority 0.
    if (pthread_getschedparam(hThread, &policy, &param) != 0)
        return 0;
    if (systemHasPriorityRange())
        return ZXCRT_PriorityOfSchedule(param.sched_priority);
    return ZXCRT_PriorityOfSchedule(PriorityMemo::instance().recall(hThread));
}

int ZXCRT_Thread_SetPriority(ZX_HTHREAD hThread, int priority)
{
    const int schedule = ZXCRT_SchedulePriority(priority);
    sched_param param{};
    param.sched_priority = systemPriority(schedule);
    const int error = pthread_setschedparam(hThread, SCHED_OTHER, &param);
    // The unclamped schedule value is remembered, so it reads back exactly.
    if (!error && !systemHasPriorityRange())
        rememberPriority(hThread, schedule);
    return error;
}

bool ZXCRT_Mutex_Initialize(ZX_MUTEX* pMutex)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
    // The mutex is recursive, so its holder may lock again and must unlock as many times. If the
    // type cannot be set, the mutex is left uninitialized.
    bool ok = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0
              && pthread_mutex_init(pMutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return ok;
}

void ZXCRT_Mutex_Destroy(ZX_MUTEX* pMutex)
{
    pthread_mutex_destroy(pMutex);
}

bool ZXCRT_Mutex_TryLock(ZX_MUTEX* pMutex)
{
    return pthread_mutex_trylock(pMutex) == 0;
}

void ZXCRT_Mutex_Lock(ZX_MUTEX* pMutex)
{
    pthread_mutex_lock(pMutex);
}

void ZXCRT_Mutex_Unlock(ZX_MUTEX* pMutex)
{
    pthread_mutex_unlock(pMutex);
}

// The lock word is owned and zero-filled by its holder: 0 is unlocked.
bool ZXCRT_SpinLock_Initialize(int32_t*)
{
    return true;
}

void ZXCRT_SpinLock_Destroy(int32_t*) {}

bool ZXCRT_SpinLock_TryLock(int32_t* pLock)
{
    int32_t expected = 0;
    // Succeeds only by changing 0 to 1; acquire ordering makes the previous holder's writes
    // visible.
    return __atomic_compare_exchange_n(pLock, &expected, 1, false, __ATOMIC_ACQUIRE,
                                       __ATOMIC_RELAXED);
}

void ZXCRT_SpinLock_Lock(int32_t* pLock)
{
    while (!ZXCRT_SpinLock_TryLock(pLock)) {
        // Waits with plain loads, yielding, until the word reads 0 and then retries the exchange,
        // so waiting threads do not keep writing the word.
        while (__atomic_load_n(pLock, __ATOMIC_RELAXED) != 0)
            sched_yield();
    }
}

void ZXCRT_SpinLock_Unlock(int32_t* pLock)
{
    // The release ordering pairs with the acquire in TryLock.
    __atomic_store_n(pLock, 0, __ATOMIC_RELEASE);
}

bool ZXCRT_SpinLock_IsLocked(int32_t* pLock)
{
    // The answer can be stale by the time the caller acts on it.
    return __atomic_load_n(pLock, __ATOMIC_ACQUIRE) != 0;
}
