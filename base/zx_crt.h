// The operating-system back end under the thread, time and lock functions:
// everything that differs between platforms stays behind these calls.
#ifndef ZX_CRT_H
#define ZX_CRT_H

#include <cstdint>
#include <pthread.h>

using ZX_HTHREAD = pthread_t;
using ZX_MUTEX = pthread_mutex_t;
using ZX_RWLOCK = pthread_rwlock_t;
using ZX_THREADPROC = void* (*)(void*);

// Local time of day with the zone: the day of the month comes before the day
// of the week here, unlike ZX_SYSTEMTIME.
struct ZX_CURRENTTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDay;
    uint16_t wDayOfWeek;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
    int32_t tzHour;    // hours west of UTC, negative east of it
    uint16_t tzMinute; // minutes of the zone's offset beyond whole hours
};

void ZXCRT_GetCurrentSystemTime(ZX_CURRENTTIME* pTime);

int ZXCRT_GetProcessID();
ZX_HTHREAD ZXCRT_GetThreadHandle();
ZX_HTHREAD ZXCRT_Thread_Create(int priority, unsigned long stackSize, ZX_THREADPROC proc,
                               void* param);
[[noreturn]] void ZXCRT_ExitThread();
void ZXCRT_Thread_Yield();
int ZXCRT_Thread_WaitForSingleThread(ZX_HTHREAD hThread);
int ZXCRT_Thread_WaitForMultipleThreads(const ZX_HTHREAD* pThreads, int count);
int ZXCRT_Thread_GetPriority(ZX_HTHREAD hThread);
int ZXCRT_Thread_SetPriority(ZX_HTHREAD hThread, int priority);

// The scheduling priority (1 to 99) of a value of the scale -2 to 2; any other
// value is the normal priority 50.
int ZXCRT_SchedulePriority(int priority);
// The scale value of a scheduling priority, rounded to the nearest step.
int ZXCRT_PriorityOfSchedule(int schedulePriority);

bool ZXCRT_Mutex_Initialize(ZX_MUTEX* pMutex);
void ZXCRT_Mutex_Destroy(ZX_MUTEX* pMutex);
bool ZXCRT_Mutex_TryLock(ZX_MUTEX* pMutex);
void ZXCRT_Mutex_Lock(ZX_MUTEX* pMutex);
void ZXCRT_Mutex_Unlock(ZX_MUTEX* pMutex);

bool ZXCRT_SpinLock_Initialize(int32_t* pLock);
void ZXCRT_SpinLock_Destroy(int32_t* pLock);
bool ZXCRT_SpinLock_TryLock(int32_t* pLock);
void ZXCRT_SpinLock_Lock(int32_t* pLock);
void ZXCRT_SpinLock_Unlock(int32_t* pLock);
bool ZXCRT_SpinLock_IsLocked(int32_t* pLock);

#endif
