/*
 * Checks the mutex, spin lock, reader-writer lock and atomic add and subtract wrappers. Whether a
 * lock is held is seen from a second, short-lived thread whose try-lock result is read after join.
 * A try-lock from the holding thread would succeed for the recursive mutex.
 */
#include "zx_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Mutex, RecursiveAndExclusive)
{
    ZX_MUTEX mutex;
    ASSERT_TRUE(ZX_Mutex_Initialize(&mutex));
    ZX_Mutex_Lock(&mutex);
    ZX_Mutex_Lock(&mutex);
    // The mutex is recursive: this third hold succeeds, and all three need unlocking before
    // another thread can take it.
    EXPECT_TRUE(ZX_Mutex_TryLock(&mutex));
    bool takenElsewhere = true;
    std::thread([&] { takenElsewhere = ZX_Mutex_TryLock(&mutex); }).join();
    EXPECT_FALSE(takenElsewhere);
    ZX_Mutex_Unlock(&mutex);
    ZX_Mutex_Unlock(&mutex);
    ZX_Mutex_Unlock(&mutex);
    std::thread([&] {
        takenElsewhere = ZX_Mutex_TryLock(&mutex);
        if (takenElsewhere)
            ZX_Mutex_Unlock(&mutex);
    }).join();
    EXPECT_TRUE(takenElsewhere);
    ZX_Mutex_Destroy(&mutex);
}

TEST(Locks, NullLocksDoNothing)
{
    // Each wrapper here accepts null: initialise and try calls give false and the rest return
    // without effect.
    EXPECT_FALSE(ZX_Mutex_Initialize(nullptr));
    EXPECT_FALSE(ZX_Mutex_TryLock(nullptr));
    ZX_Mutex_Lock(nullptr);
    ZX_Mutex_Unlock(nullptr);
    ZX_Mutex_Destroy(nullptr);
    EXPECT_FALSE(ZX_SpinLock_Initialize(nullptr));
    EXPECT_FALSE(ZX_SpinLock_TryLock(nullptr));
    EXPECT_FALSE(ZX_SpinLock_IsLocked(nullptr));
    ZX_SpinLock_Lock(nullptr);
    ZX_SpinLock_Unlock(nullptr);
    ZX_SpinLock_Destroy(nullptr);
    EXPECT_FALSE(ZX_RWLock_Initialize(nullptr));
    EXPECT_FALSE(ZX_RWLock_TryReadLock(nullptr));
    EXPECT_FALSE(ZX_RWLock_TryWriteLock(nullptr));
    ZX_RWLock_ReadLock(nullptr);
    ZX_RWLock_ReadUnlock(nullptr);
    ZX_RWLock_WriteLock(nullptr);
    ZX_RWLock_WriteUnlock(nullptr);
    ZX_RWLock_Destroy(nullptr);
}

TEST(SpinLock, States)
{
    // The spin lock is a plain int32_t; it is not recursive, so a second TryLock fails even on the
    // holding thread.
    int32_t lock = 0;
    ASSERT_TRUE(ZX_SpinLock_Initialize(&lock));
    EXPECT_FALSE(ZX_SpinLock_IsLocked(&lock));
    EXPECT_TRUE(ZX_SpinLock_TryLock(&lock));
    EXPECT_TRUE(ZX_SpinLock_IsLocked(&lock));
    EXPECT_FALSE(ZX_SpinLock_TryLock(&lock));
    ZX_SpinLock_Unlock(&lock);
    EXPECT_FALSE(ZX_SpinLock_IsLocked(&lock));
    ZX_SpinLock_Destroy(&lock);
}

// Four threads add under each lock kind; no increment may be lost.
TEST(Locks, GuardSharedCounters)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    ZX_MUTEX mutex;
    ZX_RWLOCK rwlock;
    int32_t spin = 0;
    ASSERT_TRUE(ZX_Mutex_Initialize(&mutex));
    ASSERT_TRUE(ZX_RWLock_Initialize(&rwlock));
    long byMutex = 0;
    long bySpin = 0;
    long byWriter = 0;
    // Per round atom32 gains 2 - 1 = 1 and atom64 gains 3 - 1 = 2, so the totals are 80000 and
    // 160000.
    int32_t atom32 = 0;
    int64_t atom64 = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                ZX_Mutex_Lock(&mutex);
                ++byMutex;
                ZX_Mutex_Unlock(&mutex);
                ZX_SpinLock_Lock(&spin);
                ++bySpin;
                ZX_SpinLock_Unlock(&spin);
                ZX_RWLock_WriteLock(&rwlock);
                ++byWriter;
                ZX_RWLock_WriteUnlock(&rwlock);
                ZX_Atom_Add32(&atom32, 2);
                ZX_Atom_Subtract32(&atom32, 1);
                ZX_Atom_Add64(&atom64, 3);
                ZX_Atom_Subtract64(&atom64, 1);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(byMutex, kThreads * kRounds);
    EXPECT_EQ(bySpin, kThreads * kRounds);
    EXPECT_EQ(byWriter, kThreads * kRounds);
    EXPECT_EQ(atom32, kThreads * kRounds);
    EXPECT_EQ(atom64, 2 * kThreads * kRounds);
    ZX_Mutex_Destroy(&mutex);
    ZX_RWLock_Destroy(&rwlock);
}

TEST(Atom, GivesNewValues)
{
    int32_t counter = 1;
    // The atomics return the new value: 1 - 1 = 0, then 0 + (-5) = -5.
    EXPECT_EQ(ZX_Atom_Subtract32(&counter, 1), 0);
    EXPECT_EQ(ZX_Atom_Add32(&counter, -5), -5);
    int64_t big = int64_t(1) << 40;
    EXPECT_EQ(ZX_Atom_Add64(&big, 1), (int64_t(1) << 40) + 1);
    EXPECT_EQ(ZX_Atom_Subtract64(&big, int64_t(1) << 40), 1);
}

TEST(RWLock, ManyReadersOrOneWriter)
{
    ZX_RWLOCK lock;
    ASSERT_TRUE(ZX_RWLock_Initialize(&lock));
    ZX_RWLock_ReadLock(&lock);
    bool read = false;
    bool write = true;
    std::thread([&] {
        read = ZX_RWLock_TryReadLock(&lock);
        // The second reader releases before trying to write, so only the main thread's read lock
        // blocks the writer.
        if (read)
            ZX_RWLock_ReadUnlock(&lock);
        write = ZX_RWLock_TryWriteLock(&lock);
    }).join();
    EXPECT_TRUE(read);
    EXPECT_FALSE(write);
    ZX_RWLock_ReadUnlock(&lock);

    ASSERT_TRUE(ZX_RWLock_TryWriteLock(&lock));
    // While the lock is held for writing, even a read attempt from another thread fails.
    std::thread([&] { read = ZX_RWLock_TryReadLock(&lock); }).join();
    EXPECT_FALSE(read);
    ZX_RWLock_WriteUnlock(&lock);
    ZX_RWLock_Destroy(&lock);
}

} // namespace
