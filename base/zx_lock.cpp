/*
 * Thin wrappers that let callers work with a lock through a pointer. Each one checks for null and
 * then forwards to the ZXCRT_ mutex and spin-lock routines, to GCC atomic builtins or to POSIX
 * read-write locks. A null pointer turns the void functions into no-ops and makes the bool ones
 * give false. POSIX requires pthread_rwlock_init before any other read-write lock call, and
 * pthread_rwlock_destroy after the last unlock.
 */
#include "zx_lock.h"

bool ZX_Mutex_Initialize(ZX_MUTEX* pMutex)
{
    return pMutex && ZXCRT_Mutex_Initialize(pMutex);
}

void ZX_Mutex_Destroy(ZX_MUTEX* pMutex)
{
    if (pMutex)
        ZXCRT_Mutex_Destroy(pMutex);
}

bool ZX_Mutex_TryLock(ZX_MUTEX* pMutex)
{
    return pMutex && ZXCRT_Mutex_TryLock(pMutex);
}

void ZX_Mutex_Lock(ZX_MUTEX* pMutex)
{
    if (pMutex)
        ZXCRT_Mutex_Lock(pMutex);
}

void ZX_Mutex_Unlock(ZX_MUTEX* pMutex)
{
    if (pMutex)
        ZXCRT_Mutex_Unlock(pMutex);
}

bool ZX_SpinLock_Initialize(int32_t* pLock)
{
    return pLock && ZXCRT_SpinLock_Initialize(pLock);
}

void ZX_SpinLock_Destroy(int32_t* pLock)
{
    if (pLock)
        ZXCRT_SpinLock_Destroy(pLock);
}

bool ZX_SpinLock_TryLock(int32_t* pLock)
{
    return pLock && ZXCRT_SpinLock_TryLock(pLock);
}

void ZX_SpinLock_Lock(int32_t* pLock)
{
    if (pLock)
        ZXCRT_SpinLock_Lock(pLock);
}

void ZX_SpinLock_Unlock(int32_t* pLock)
{
    if (pLock)
        ZXCRT_SpinLock_Unlock(pLock);
}

bool ZX_SpinLock_IsLocked(int32_t* pLock)
{
    return pLock && ZXCRT_SpinLock_IsLocked(pLock);
}

int32_t ZX_Atom_Add32(int32_t* pValue, int32_t amount)
{
    // Adds and gives back the new value in one sequentially consistent step. Two threads that each
    // add 1 to 5 therefore end at 7, one seeing 6 and the other 7.
    return __atomic_add_fetch(pValue, amount, __ATOMIC_SEQ_CST);
}

int32_t ZX_Atom_Subtract32(int32_t* pValue, int32_t amount)
{
    return __atomic_sub_fetch(pValue, amount, __ATOMIC_SEQ_CST);
}

int64_t ZX_Atom_Add64(int64_t* pValue, int64_t amount)
{
    return __atomic_add_fetch(pValue, amount, __ATOMIC_SEQ_CST);
}

int64_t ZX_Atom_Subtract64(int64_t* pValue, int64_t amount)
{
    return __atomic_sub_fetch(pValue, amount, __ATOMIC_SEQ_CST);
}

bool ZX_RWLock_Initialize(ZX_RWLOCK* pLock)
{
    // pthread_rwlock_init reports success as 0, and any error code becomes false.
    return pLock && pthread_rwlock_init(pLock, nullptr) == 0;
}

void ZX_RWLock_Destroy(ZX_RWLOCK* pLock)
{
    if (pLock)
        pthread_rwlock_destroy(pLock);
}

bool ZX_RWLock_TryReadLock(ZX_RWLOCK* pLock)
{
    // A lock already held for writing makes tryrdlock fail at once, so this gives false instead of
    // waiting.
    return pLock && pthread_rwlock_tryrdlock(pLock) == 0;
}

void ZX_RWLock_ReadLock(ZX_RWLOCK* pLock)
{
    if (pLock)
        pthread_rwlock_rdlock(pLock);
}

void ZX_RWLock_ReadUnlock(ZX_RWLOCK* pLock)
{
    // POSIX uses the single call pthread_rwlock_unlock for both modes, so ReadUnlock and
    // WriteUnlock differ only in name.
    if (pLock)
        pthread_rwlock_unlock(pLock);
}

bool ZX_RWLock_TryWriteLock(ZX_RWLOCK* pLock)
{
    return pLock && pthread_rwlock_trywrlock(pLock) == 0;
}

void ZX_RWLock_WriteLock(ZX_RWLOCK* pLock)
{
    if (pLock)
        pthread_rwlock_wrlock(pLock);
}

void ZX_RWLock_WriteUnlock(ZX_RWLOCK* pLock)
{
    if (pLock)
        pthread_rwlock_unlock(pLock);
}
