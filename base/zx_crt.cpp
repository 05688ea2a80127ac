#include "zx_crt.h"

#include "zx_clock_p.h"
#include "zx_system.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <unistd.h>

void ZXCRT_GetCurrentSystemTime(ZX_CURRENTTIME* pTime)
{
    if (!pTime)
        return;
    memset(pTime, 0, sizeof(*pTime));
    zx_clock::Read(*pTime, true);
    tzset();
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

int ZXCRT_Thread_WaitForSingleThread(ZX_HTHREAD hThread)
{
    return pthread_join(hThread, nullptr);
}

int ZXCRT_Thread_WaitForMultipleThreads(const ZX_HTHREAD* pThreads, int count)
{
    for (int i = 0; i < count; ++i) {
        int error = pthread_join(pThreads[i], nullptr);
        if (error)
            return error;
    }
    return 0;
}

namespace {

constexpr int kNormalPriority = 50;

// Linux gives SCHED_OTHER the single priority 0, so the scale cannot be
// expressed there: every value is set as the system's one value and reads
// back as normal. Where the system offers a range, the value is kept in it.
int systemPriority(int schedulePriority)
{
    int low = sched_get_priority_min(SCHED_OTHER);
    int high = sched_get_priority_max(SCHED_OTHER);
    if (low >= high)
        return low;
    return schedulePriority < low ? low : schedulePriority > high ? high : schedulePriority;
}

int schedulePriority(int systemValue)
{
    int low = sched_get_priority_min(SCHED_OTHER);
    int high = sched_get_priority_max(SCHED_OTHER);
    return low >= high ? kNormalPriority : systemValue;
}

} // namespace

int ZXCRT_SchedulePriority(int priority)
{
    static const int kTable[] = {1, 25, 50, 75, 99};
    return priority >= -2 && priority <= 2 ? kTable[priority + 2] : kNormalPriority;
}

int ZXCRT_PriorityOfSchedule(int schedulePriority)
{
    return ZXSYS_round(float((schedulePriority - kNormalPriority) / 25.0));
}

int ZXCRT_Thread_GetPriority(ZX_HTHREAD hThread)
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(hThread, &policy, &param) != 0)
        return 0;
    return ZXCRT_PriorityOfSchedule(schedulePriority(param.sched_priority));
}

int ZXCRT_Thread_SetPriority(ZX_HTHREAD hThread, int priority)
{
    sched_param param{};
    param.sched_priority = systemPriority(ZXCRT_SchedulePriority(priority));
    return pthread_setschedparam(hThread, SCHED_OTHER, &param);
}

bool ZXCRT_Mutex_Initialize(ZX_MUTEX* pMutex)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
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
    return __atomic_compare_exchange_n(pLock, &expected, 1, false, __ATOMIC_ACQUIRE,
                                       __ATOMIC_RELAXED);
}

void ZXCRT_SpinLock_Lock(int32_t* pLock)
{
    while (!ZXCRT_SpinLock_TryLock(pLock)) {
        while (__atomic_load_n(pLock, __ATOMIC_RELAXED) != 0)
            sched_yield();
    }
}

void ZXCRT_SpinLock_Unlock(int32_t* pLock)
{
    __atomic_store_n(pLock, 0, __ATOMIC_RELEASE);
}

bool ZXCRT_SpinLock_IsLocked(int32_t* pLock)
{
    return __atomic_load_n(pLock, __ATOMIC_ACQUIRE) != 0;
}
