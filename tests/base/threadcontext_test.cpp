/*
 * Tests the process and thread context layer: process initialization and finalization, the
 * per-thread last error, handler and keyed private data, thread creation, waits and priorities,
 * and the ZX_TRY/ZX_CATCH exception macros. The ProcessScope fixture initializes the process
 * context before each test and finalizes it afterwards. Tests without the fixture check what
 * happens when no context exists. Private data is observed through recordFree, which logs each
 * pointer passed to a free callback in g_freed, so a test can see which data was released and in
 * what order.
 */
#include "zx_exception.h"
#include "zx_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace {

class ProcessScope : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZX_Process_Initialize();
        ASSERT_NE(ZX_Process_GetContext(), nullptr);
    }
    void TearDown() override { ZX_Process_Finalize(); }
};

// Shared by every test, so each test that reads it clears it first.
std::vector<void*> g_freed;

void recordFree(void* data)
{
    g_freed.push_back(data);
}

// Counts its own destruction, so a test can tell when an owned object was deleted.
struct Tracked : CZX_DestructObject {
    explicit Tracked(int* counter) : m_counter(counter) {}
    ~Tracked() override { ++*m_counter; }
    int* m_counter;
};

// Only the addresses matter: they serve both as keys and as stored data values.
int g_key1;
int g_key2;

// Before initialization, every getter reports null or 0 and setters have no lasting effect. A
// second Initialize keeps the same context. Finalize releases the process data before the calling
// thread's data, which puts &g_key2 and then &g_key1 in g_freed.
TEST(ProcessContext, LifeCycle)
{
    EXPECT_EQ(ZX_Process_GetContext(), nullptr);
    EXPECT_EQ(ZX_Thread_GetContext(), nullptr);
    EXPECT_EQ(ZX_Thread_GetLastError(), 0u);
    ZX_Thread_SetLastError(5);
    EXPECT_EQ(ZX_Thread_GetPrivateData(), nullptr);
    EXPECT_EQ(ZX_Thread_GetExceptionContext(), nullptr);
    ZX_Process_SetPrivateData(&g_key1, &g_key2, recordFree);
    EXPECT_EQ(ZX_Process_GetPrivateData(&g_key1), nullptr);

    ZX_Process_Initialize();
    CZX_ProcessContext* context = ZX_Process_GetContext();
    ASSERT_NE(context, nullptr);
    ZX_Process_Initialize();
    EXPECT_EQ(ZX_Process_GetContext(), context);
    EXPECT_EQ(ZX_Process_GetID(), int(getpid()));
    EXPECT_NE(ZX_Thread_GetContext(), nullptr);
    EXPECT_EQ(ZX_Thread_GetContext(ZX_Thread_GetHandle()), ZX_Thread_GetContext());
    EXPECT_EQ(ZX_Thread_GetLastError(), 0u);

    g_freed.clear();
    ZX_Process_SetPrivateData(&g_key1, &g_key2, recordFree);
    ZX_Thread_SetPrivateData(&g_key2, &g_key1, recordFree);
    ZX_Process_Finalize();
    EXPECT_EQ(ZX_Process_GetContext(), nullptr);
    EXPECT_EQ(g_freed, (std::vector<void*>{&g_key2, &g_key1}));
    ZX_Process_Finalize();
}

TEST_F(ProcessScope, ThreadValues)
{
    ZX_Thread_SetLastError(42);
    EXPECT_EQ(ZX_Thread_GetLastError(), 42u);
    ZX_Thread_SetHandler(0x1234);
    EXPECT_EQ(ZX_Thread_GetHandler(), 0x1234u);
    ASSERT_NE(ZX_Thread_GetExceptionContext(), nullptr);
    // A level of -1 means that no try block is open.
    EXPECT_EQ(ZX_Thread_GetExceptionContext()->m_pErrorContext->m_Level, -1);
}

// Replacing a key's data frees the old value through its callback. Setting the same pointer again,
// or removing the key, frees nothing. A null key is never stored. ClearAll deletes owned objects,
// while the free count stays at 1.
TEST_F(ProcessScope, PrivateData)
{
    g_freed.clear();
    int first = 1;
    int second = 2;
    ZX_Thread_SetPrivateData(&g_key1, &first, recordFree);
    ZX_Thread_SetPrivateData(&g_key1, &second, recordFree);
    EXPECT_EQ(g_freed, std::vector<void*>{&first});
    EXPECT_EQ(ZX_Thread_GetPrivateData(&g_key1), &second);
    // The same pointer again is kept, not freed.
    ZX_Thread_SetPrivateData(&g_key1, &second, recordFree);
    EXPECT_EQ(g_freed.size(), 1u);
    ZX_Thread_RemovePrivateData(&g_key1);
    EXPECT_EQ(ZX_Thread_GetPrivateData(&g_key1), nullptr);
    EXPECT_EQ(g_freed.size(), 1u);

    CZX_PrivateData* data = ZX_Thread_GetPrivateData();
    ASSERT_NE(data, nullptr);
    int deleted = 0;
    data->SetPrivateObj(&g_key2, new Tracked(&deleted));
    data->SetPrivateData(nullptr, &first, recordFree);
    EXPECT_EQ(data->GetPrivateData(nullptr), nullptr);
    EXPECT_FALSE(data->RemovePrivateData(nullptr));
    EXPECT_FALSE(data->RemovePrivateData(&first));
    data->SetPrivateData(&g_key1, nullptr, recordFree);
    data->ClearAll();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(g_freed.size(), 1u);
    EXPECT_EQ(data->GetPrivateData(&g_key2), nullptr);
}

// A worker writes these fields and the test thread reads them after the wait, hence the atomic
// members. exitEarly is set before the thread starts.
struct ThreadProbe {
    std::atomic<int> ran{0};
    std::atomic<bool> hadContext{false};
    std::atomic<uint32_t> lastError{0};
    std::atomic<CZX_ThreadContext*> context{nullptr};
    bool exitEarly = false;
};

// Records whether the thread had its own context, reachable through its handle, and the last error
// it started with. It then stores private data keyed by the probe, so the release of that data
// when the thread ends shows up in g_freed.
void* probeThread(void* param)
{
    auto* probe = static_cast<ThreadProbe*>(param);
    CZX_ThreadContext* context = ZX_Thread_GetContext();
    probe->context = context;
    probe->hadContext = context && context == ZX_Thread_GetContext(ZX_Thread_GetHandle());
    probe->lastError = ZX_Thread_GetLastError();
    ZX_Thread_SetLastError(7);
    ZX_Thread_SetPrivateData(probe, probe, recordFree);
    ++probe->ran;
    if (probe->exitEarly)
        ZX_Thread_Exit();
    return nullptr;
}

TEST_F(ProcessScope, ThreadsRunWithTheirOwnContexts)
{
    g_freed.clear();
    ZX_Thread_SetLastError(99);
    ThreadProbe probes[3];
    probes[2].exitEarly = true;
    ZX_HTHREAD handles[3];
    for (int i = 0; i < 3; ++i) {
        // The threads get priorities -1, 0 and 1. Each must start with last error 0, not the
        // creator's 99.
        handles[i] = ZX_Thread_Create(i - 1, 0, probeThread, &probes[i]);
        ASSERT_NE(handles[i], ZX_HTHREAD());
    }
    EXPECT_EQ(ZX_Thread_WaitForMultipleThreads(handles, 3), 0);
    for (auto& probe : probes) {
        EXPECT_EQ(probe.ran, 1);
        EXPECT_TRUE(probe.hadContext);
        EXPECT_NE(probe.context, ZX_Thread_GetContext());
        EXPECT_EQ(probe.lastError, 0u);
    }
    // Each thread's context went with it, private data included.
    EXPECT_EQ(g_freed.size(), 3u);
    EXPECT_EQ(ZX_Thread_GetLastError(), 99u);
    // Afterwards, only the main thread's context remains.
    EXPECT_EQ(ZX_Process_GetContext()->m_ThreadMap.GetCount(), 1);
}

// Without a process context, the thread is created and can be joined, but its routine never runs.
// A null routine gives a null handle.
TEST(Threads, StartedWithoutProcessNeverRun)
{
    ThreadProbe probe;
    ZX_HTHREAD handle = ZX_Thread_Create(0, 0, probeThread, &probe);
    ASSERT_NE(handle, ZX_HTHREAD());
    EXPECT_EQ(ZX_Thread_WaitForSingleThread(handle), 0);
    EXPECT_EQ(probe.ran, 0);
    EXPECT_EQ(ZX_Thread_Create(0, 0, nullptr, nullptr), ZX_HTHREAD());
}

// Null handles with a count of 0 succeed, with a count of 2 they fail with EINVAL, and a wait on
// the current thread fails.
TEST(Threads, Waits)
{
    EXPECT_EQ(ZX_Thread_WaitForMultipleThreads(nullptr, 0), 0);
    EXPECT_EQ(ZX_Thread_WaitForMultipleThreads(nullptr, 2), EINVAL);
    EXPECT_NE(ZX_Thread_WaitForSingleThread(ZX_Thread_GetHandle()), 0); // joining oneself
    ZX_Thread_Yield();
}

// Levels -2 to 2 map to 1, 25, 50, 75 and 99, and out-of-range levels map to 50. The reverse
// mapping picks the nearest level: 60 is 10 from 50 and 15 from 75, so it gives 0, while 65 is
// closer to 75 and gives 1.
TEST(Threads, PriorityScale)
{
    const int schedule[] = {1, 25, 50, 75, 99};
    for (int p = -2; p <= 2; ++p) {
        EXPECT_EQ(ZXCRT_SchedulePriority(p), schedule[p + 2]);
        EXPECT_EQ(ZXCRT_PriorityOfSchedule(schedule[p + 2]), p);
    }
    EXPECT_EQ(ZXCRT_SchedulePriority(3), 50);
    EXPECT_EQ(ZXCRT_SchedulePriority(-3), 50);
    EXPECT_EQ(ZXCRT_PriorityOfSchedule(60), 0);
    EXPECT_EQ(ZXCRT_PriorityOfSchedule(65), 1);

}

// Priority is per thread. An out-of-range 3 reads back as 0. A new thread starts at 0 even while
// this one is at 1, and its own change leaves this thread at 1. The last line restores 0 for later
// tests.
TEST(Threads, PrioritySetReadsBackPerThread)
{
    const ZX_HTHREAD self = ZX_Thread_GetHandle();
    const struct {
        int set;
        int read;
    } rows[] = {{2, 2}, {-2, -2}, {1, 1}, {-1, -1}, {3, 0}, {0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(ZX_Thread_SetPriority(self, row.set), 0) << row.set;
        EXPECT_EQ(ZX_Thread_GetPriority(self), row.read) << row.set;
    }
    ASSERT_EQ(ZX_Thread_SetPriority(self, 1), 0);
    int otherBefore = -9;
    int otherAfter = -9;
    std::thread other([&] {
        otherBefore = ZX_Thread_GetPriority(ZX_Thread_GetHandle());
        ZX_Thread_SetPriority(ZX_Thread_GetHandle(), -2);
        otherAfter = ZX_Thread_GetPriority(ZX_Thread_GetHandle());
    });
    other.join();
    EXPECT_EQ(otherBefore, 0);
    EXPECT_EQ(otherAfter, -2);
    EXPECT_EQ(ZX_Thread_GetPriority(self), 1);
    ASSERT_EQ(ZX_Thread_SetPriority(self, 0), 0);
}

int errorLevel()
{
    return ZX_Thread_GetErrorContext()->m_Level;
}

// Without a process context, ZX_Throw does nothing, so the body runs on and the catch is skipped.
TEST(Exceptions, WithoutContextTheBodyRuns)
{
    volatile int ran = 0;
    ZX_TRY
    {
        ZX_Throw(5);
        ran = 1;
    }
    ZX_CATCH(5) { ran = 2; }
    ZX_END_TRY
    EXPECT_EQ(ran, 1);
}

// A throw leaves the body at once, the first catch with a matching code runs, and the level
// returns to -1 after ZX_END_TRY. A code of 0 is caught by ZX_CATCH(1).
TEST_F(ProcessScope, ThrowAndCatch)
{
    ZX_Throw(5); // no try open: nothing happens
    EXPECT_EQ(errorLevel(), -1);

    volatile int caught = 0;
    volatile int after = 0;
    ZX_TRY
    {
        ZX_Throw(5);
        after = 1;
    }
    ZX_CATCH(4) { caught = 4; }
    ZX_CATCH(5) { caught = ZX_GetCatchCode(); }
    ZX_END_TRY
    EXPECT_EQ(caught, 5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(errorLevel(), -1);

    volatile int plain = 0;
    ZX_TRY { plain = 1; }
    ZX_CATCH_ALL { plain = 2; }
    ZX_END_TRY
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(errorLevel(), -1);

    volatile int zero = 0;
    ZX_TRY { ZX_Throw(0); }
    ZX_CATCH(1) { zero = 1; }
    ZX_END_TRY
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(errorLevel(), -1);
}

// Code 257 reaches ZX_CATCH_ALL, but 256 does not.
TEST_F(ProcessScope, CatchAllSeesOnlyPendingCodes)
{
    volatile int all = 0;
    ZX_TRY { ZX_Throw(257); }
    ZX_CATCH_ALL { all = ZX_GetCatchCode(); }
    ZX_END_TRY
    EXPECT_EQ(all, 257);

    volatile int quiet = 0;
    ZX_TRY { ZX_Throw(256); }
    ZX_CATCH_ALL { quiet = 1; }
    ZX_END_TRY
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(errorLevel(), -1);
}

// A code with no matching catch passes to the enclosing try and skips the rest of that try's body.
// ZX_ContinueThrow inside a catch passes the current code outward the same way.
TEST_F(ProcessScope, UncaughtCodesReachTheEnclosingTry)
{
    volatile int inner = 0;
    volatile int outer = 0;
    ZX_TRY
    {
        ZX_TRY { ZX_Throw(7); }
        ZX_CATCH(8) { inner = 1; }
        ZX_END_TRY
        outer = -1;
    }
    ZX_CATCH(7) { outer = ZX_GetCatchCode(); }
    ZX_END_TRY
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(outer, 7);
    EXPECT_EQ(errorLevel(), -1);

    volatile int rethrown = 0;
    ZX_TRY
    {
        ZX_TRY { ZX_Throw(9); }
        ZX_CATCH(9)
        {
            inner = 9;
            ZX_ContinueThrow();
        }
        ZX_END_TRY
    }
    ZX_CATCH(9) { rethrown = 1; }
    ZX_END_TRY
    EXPECT_EQ(inner, 9);
    EXPECT_EQ(rethrown, 1);
    EXPECT_EQ(errorLevel(), -1);
}

int g_bodies;
int g_overflows;

// Opens one try per level, and the catch counts overflow exceptions.
void nestTries(int depth)
{
    ZX_TRY
    {
        ++g_bodies;
        if (depth > 1)
            nestTries(depth - 1);
    }
    ZX_CATCH(ZX_EXCEPTION_OVERFLOW) { ++g_overflows; }
    ZX_END_TRY
}

// Of 512 nested tries, only 511 bodies run. The last try raises ZX_EXCEPTION_OVERFLOW, which is
// caught once and stays recorded in frame 511.
TEST_F(ProcessScope, TooManyTriesOverflow)
{
    g_bodies = 0;
    g_overflows = 0;
    nestTries(512);
    EXPECT_EQ(g_bodies, 511);
    EXPECT_EQ(g_overflows, 1);
    EXPECT_EQ(ZX_Thread_GetErrorContext()->m_pFrames[511].code, ZX_EXCEPTION_OVERFLOW);
    EXPECT_EQ(errorLevel(), -1);
}

} // namespace
