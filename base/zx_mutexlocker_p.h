// Holds a base-library mutex for the lifetime of a scope.
#ifndef ZX_MUTEXLOCKER_P_H
#define ZX_MUTEXLOCKER_P_H

#include "zx_lock.h"

class CZX_MutexLocker {
public:
    explicit CZX_MutexLocker(ZX_MUTEX* pMutex) : m_pMutex(pMutex) { ZX_Mutex_Lock(m_pMutex); }
    ~CZX_MutexLocker() { ZX_Mutex_Unlock(m_pMutex); }
    CZX_MutexLocker(const CZX_MutexLocker&) = delete;
    CZX_MutexLocker& operator=(const CZX_MutexLocker&) = delete;

private:
    ZX_MUTEX* m_pMutex;
};

#endif
