// Mutexes (recursive), spin locks, atomic counters and read-write locks.
// A null lock makes every lock function do nothing and give false.
#ifndef ZX_LOCK_H
#define ZX_LOCK_H

#include "zx_crt.h"

#include <cstdint>

bool ZX_Mutex_Initialize(ZX_MUTEX* pMutex);
void ZX_Mutex_Destroy(ZX_MUTEX* pMutex);
bool ZX_Mutex_TryLock(ZX_MUTEX* pMutex);
void ZX_Mutex_Lock(ZX_MUTEX* pMutex);
void ZX_Mutex_Unlock(ZX_MUTEX* pMutex);

// The lock word must start zero-filled: 0 is unlocked.
bool ZX_SpinLock_Initialize(int32_t* pLock);
void ZX_SpinLock_Destroy(int32_t* pLock);
bool ZX_SpinLock_TryLock(int32_t* pLock);
void ZX_SpinLock_Lock(int32_t* pLock);
void ZX_SpinLock_Unlock(int32_t* pLock);
bool ZX_SpinLock_IsLocked(int32_t* pLock);

// Atomic arithmetic giving the new value; the counter must not be null.
int32_t ZX_Atom_Add32(int32_t* pValue, int32_t amount);
int32_t ZX_Atom_Subtract32(int32_t* pValue, int32_t amount);
int64_t ZX_Atom_Add64(int64_t* pValue, int64_t amount);
int64_t ZX_Atom_Subtract64(int64_t* pValue, int64_t amount);

bool ZX_RWLock_Initialize(ZX_RWLOCK* pLock);
void ZX_RWLock_Destroy(ZX_RWLOCK* pLock);
bool ZX_RWLock_TryReadLock(ZX_RWLOCK* pLock);
void ZX_RWLock_ReadLock(ZX_RWLOCK* pLock);
void ZX_RWLock_ReadUnlock(ZX_RWLOCK* pLock);
bool ZX_RWLock_TryWriteLock(ZX_RWLOCK* pLock);
void ZX_RWLock_WriteLock(ZX_RWLOCK* pLock);
void ZX_RWLock_WriteUnlock(ZX_RWLOCK* pLock);

#endif
