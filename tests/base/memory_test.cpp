/*
 * Tests cover the memory manager layer: managers created over a pluggable system manager, the
 * default-manager functions, the out-of-memory handler, the debugger hooks, and object base
 * classes whose new and delete go through a manager. RecordingSystem supplies a system manager
 * table whose captureless callbacks find their object through the table's user field. Each
 * callback logs its call, and requests above a size limit are refused. The debugger hooks get no
 * such field, so they log into a global recorder instead. ManagerTest creates a manager over the
 * recording system, installs the debugger and OOM handler, and makes it the default; after each
 * test it resets the default and destroys the manager.
 */
#include "zx_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A system manager over malloc that records every call and can refuse
// requests above a size limit.
struct RecordingSystem {
    // Holds the callback slots; user points back to this object so the captureless callbacks can
    // find it.
    ZXMEM_SystemMgr table{};
    // Names of system calls in order; the fixture clears it after setup so the manager's own
    // creation is not counted.
    std::vector<std::string> calls;
    size_t lastSize = 0;
    int lastFlags = -1;
    std::string lastFile;
    int lastLine = 0;
    // Requests above 1 MiB fail; tests lower it to zero to make every nonzero request fail.
    size_t limit = 1 << 20;

    RecordingSystem()
    {
        // Lambdas without captures convert to the table's plain function pointers, so they reach
        // state through self() instead.
        table.Alloc = [](ZXMEM_SystemMgr* m, size_t size, int flags) {
            return self(m)->allocate("Alloc", size, flags);
        };
        table.AllocDebug = [](ZXMEM_SystemMgr* m, size_t size, int flags, const char* file,
                              int line) {
            // The debug forms record the source location, then share the plain path.
            self(m)->lastFile = file;
            self(m)->lastLine = line;
            return self(m)->allocate("AllocDebug", size, flags);
        };
        table.Realloc = [](ZXMEM_SystemMgr* m, void* p, size_t size, int flags) {
            return self(m)->reallocate("Realloc", p, size, flags);
        };
        table.ReallocDebug = [](ZXMEM_SystemMgr* m, void* p, size_t size, int flags,
                                const char* file, int line) {
            self(m)->lastFile = file;
            self(m)->lastLine = line;
            return self(m)->reallocate("ReallocDebug", p, size, flags);
        };
        table.Free = [](ZXMEM_SystemMgr* m, void* p, int flags) {
            self(m)->calls.push_back("Free");
            self(m)->lastFlags = flags;
            free(p);
        };
        table.CollectAll = [](ZXMEM_SystemMgr* m) { self(m)->calls.push_back("CollectAll"); };
        table.Purge = [](ZXMEM_SystemMgr* m) { self(m)->calls.push_back("Purge"); };
        table.user = this;
    }

    // Valid only because the constructor set table.user to this.
    static RecordingSystem* self(ZXMEM_SystemMgr* m) { return static_cast<RecordingSystem*>(m->user); }

    void* allocate(const char* name, size_t size, int flags)
    {
        calls.push_back(name);
        lastSize = size;
        lastFlags = flags;
        // A refused request returns null without calling malloc but is still logged, so tests see
        // that the manager reached the system.
        return size <= limit ? malloc(size) : nullptr;
    }

    void* reallocate(const char* name, void* p, size_t size, int flags)
    {
        calls.push_back(name);
        lastSize = size;
        lastFlags = flags;
        return size <= limit ? realloc(p, size) : nullptr;
    }
};

// Collects what the debugger hooks and the out-of-memory handler observe.
struct Recorder {
    std::vector<std::string> debuggerCalls;
    int handlerCalls = 0;
    void* handlerParam = nullptr;
    uintptr_t lastTag = 0;
};

// The debugger callbacks receive no user pointer, so they reach the recorder through this global,
// which SetUp sets and TearDown clears.
Recorder* g_recorder = nullptr;

// Every hook appends its name; OnTag also keeps the tag.
ZXMEM_Debugger recordingDebugger()
{
    ZXMEM_Debugger debugger{};
    debugger.OnAlloc = [](CZX_MemoryMgr*, void*, size_t, int) {
        g_recorder->debuggerCalls.push_back("OnAlloc");
    };
    debugger.OnAllocDebug = [](CZX_MemoryMgr*, void*, size_t, int, const char*, int) {
        g_recorder->debuggerCalls.push_back("OnAllocDebug");
    };
    debugger.OnRealloc = [](CZX_MemoryMgr*, void*, void*, size_t, int) {
        g_recorder->debuggerCalls.push_back("OnRealloc");
    };
    debugger.OnReallocDebug = [](CZX_MemoryMgr*, void*, void*, size_t, int, const char*, int) {
        g_recorder->debuggerCalls.push_back("OnReallocDebug");
    };
    debugger.OnFree = [](CZX_MemoryMgr*, void*, int) {
        g_recorder->debuggerCalls.push_back("OnFree");
    };
    debugger.OnTag = [](CZX_MemoryMgr*, uintptr_t tag) {
        g_recorder->debuggerCalls.push_back("OnTag");
        g_recorder->lastTag = tag;
    };
    return debugger;
}

// A created manager over the recording system, with debugger and handler,
// installed as the default for the duration of a test.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_recorder = &recorder;
        // Creating the manager is itself a system Alloc, which is cleared from the log at the end
        // of SetUp.
        mgr = ZXMEM_CreateZelvarMgr(&system.table);
        ASSERT_NE(mgr, nullptr);
        ZXMEM_UseDebugger(mgr, &debugger);
        // The handler's parameter is the recorder, so tests can check it is passed back unchanged.
        ZXMEM_SetOOMHandler(
            mgr,
            [](CZX_MemoryMgr*, void* param) {
                ++g_recorder->handlerCalls;
                g_recorder->handlerParam = param;
            },
            &recorder);
        // As the default, this manager serves the ZXMEM_Default functions and the default
        // allocator.
        ZXMEM_SetDefaultMgr(mgr);
        system.calls.clear();
    }

    void TearDown() override
    {
        // The reset comes first so the default no longer points at a manager about to be
        // destroyed.
        ZXMEM_ResetSystemMgr();
        ZXMEM_DestroyZelvarMgr(mgr);
        g_recorder = nullptr;
    }

    // Called between phases of a test so each expectation sees only its own calls.
    void clearCalls()
    {
        system.calls.clear();
        recorder.debuggerCalls.clear();
        recorder.handlerCalls = 0;
    }

    using Calls = std::vector<std::string>;

    RecordingSystem system;
    Recorder recorder;
    ZXMEM_Debugger debugger = recordingDebugger();
    CZX_MemoryMgr* mgr = nullptr;
};

TEST_F(ManagerTest, CreatedManagerIsTypeTwoAndIsFreedThroughItsSystemManager)
{
    // A manager from ZXMEM_CreateZelvarMgr is of the created type, owns its record and has no
    // process context.
    EXPECT_EQ(mgr->m_Type, CZX_MemoryMgr::TypeCreated);
    EXPECT_TRUE(mgr->m_bOwned);
    EXPECT_EQ(mgr->m_pProcessContext, nullptr);

    RecordingSystem other;
    CZX_MemoryMgr* created = ZXMEM_CreateZelvarMgr(&other.table);
    ASSERT_NE(created, nullptr);
    // The record is allocated from the given system manager with flags 0, and destruction collects
    // and then frees it through the same table.
    EXPECT_EQ(other.calls, Calls({"Alloc"}));
    EXPECT_EQ(other.lastFlags, 0);
    ZXMEM_DestroyZelvarMgr(created);
    EXPECT_EQ(other.calls, Calls({"Alloc", "CollectAll", "Free"}));
}

TEST_F(ManagerTest, CreationFailsWithoutSystemManagerOrMemory)
{
    // Creation returns null without a system manager, or when the record's allocation fails.
    EXPECT_EQ(ZXMEM_CreateZelvarMgr(nullptr), nullptr);
    RecordingSystem starved;
    starved.limit = 0;
    EXPECT_EQ(ZXMEM_CreateZelvarMgr(&starved.table), nullptr);
}

TEST_F(ManagerTest, DestroyingARecordItDoesNotOwnOnlyCollects)
{
    RecordingSystem other;
    // A pooled record, or a created one with ownership cleared, is only collected: no Free reaches
    // the system.
    for (auto type : {CZX_MemoryMgr::TypePooled, CZX_MemoryMgr::TypeCreated}) {
        CZX_MemoryMgr record{};
        record.Init(&other.table, type);
        if (type == CZX_MemoryMgr::TypeCreated)
            record.m_bOwned = false;
        other.calls.clear();
        ZXMEM_DestroyZelvarMgr(&record);
        EXPECT_EQ(other.calls, Calls({"CollectAll"})) << type;
    }
    // Passing null must be accepted.
    ZXMEM_DestroyZelvarMgr(nullptr);
}

TEST_F(ManagerTest, CountedRequests)
{
    struct Row {
        size_t count;
        size_t unit;
        int flags;
        bool result;
        Calls systemCalls;
        Calls debuggerCalls;
        int handlerCalls;
    };
    // A zero count or unit fails with no system call and no report. Oversized or overflowing
    // products such as 65536 * 65536, 1 * 0x80000000 and SIZE_MAX * 2 are refused before the
    // system is asked, and are reported unless ZXMEM_NOREPORT is set. 0x7FFFFFFF / 16 * 16 =
    // 0x7FFFFFF0 passes that check and reaches the system, which refuses it as over its 1 MiB
    // limit.
    const Row rows[] = {
        {0, 16, 0, false, {}, {}, 0},
        {16, 0, 0, false, {}, {}, 0},
        {16, 4, 0, true, {"Alloc"}, {"OnAlloc"}, 0},
        {65536, 65536, 0, false, {}, {}, 1},
        {65536, 65536, ZXMEM_NOREPORT, false, {}, {}, 0},
        {1, 0x80000000u, 0, false, {}, {}, 1},
        {SIZE_MAX, 2, 0, false, {}, {}, 1},
        // Allowed, but the system has no such block: the failure is reported.
        {0x7FFFFFFF / 16, 16, 0, false, {"Alloc"}, {"OnAlloc"}, 1},
    };
    for (const Row& row : rows) {
        clearCalls();
        void* p = ZXMEM_DefaultAlloc2(row.count, row.unit, row.flags);
        SCOPED_TRACE(testing::Message() << row.count << " x " << row.unit);
        EXPECT_EQ(p != nullptr, row.result);
        EXPECT_EQ(system.calls, row.systemCalls);
        EXPECT_EQ(recorder.debuggerCalls, row.debuggerCalls);
        EXPECT_EQ(recorder.handlerCalls, row.handlerCalls);
        if (!row.systemCalls.empty()) {
            EXPECT_EQ(system.lastSize, row.count * row.unit);
        }
        // Freeing the null result of a failed row is allowed.
        ZXMEM_DefaultFree(p, 0);
    }
}

TEST_F(ManagerTest, CountedReallocation)
{
    // A null block with a count and unit becomes a plain Alloc of 16 bytes.
    void* p = ZXMEM_DefaultRealloc2(nullptr, 4, 4, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(system.calls, Calls({"Alloc"}));

    clearCalls();
    // A zero count, and an oversized product with ZXMEM_NOREPORT, fail before reaching the system
    // and without calling the handler; p stays valid.
    EXPECT_EQ(ZXMEM_DefaultRealloc2(p, 0, 1, 0), nullptr);
    EXPECT_EQ(ZXMEM_DefaultRealloc2(p, 65536, 65536, ZXMEM_NOREPORT), nullptr);
    EXPECT_TRUE(system.calls.empty());
    EXPECT_EQ(recorder.handlerCalls, 0);

    // Byte 15 is the last of the original 16, checking that the contents survive growth to 8 * 4 =
    // 32 bytes.
    static_cast<char*>(p)[15] = 'x';
    void* q = ZXMEM_DefaultReallocDebug2(p, 8, 4, 0, "file.cpp", 7);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(static_cast<char*>(q)[15], 'x');
    EXPECT_EQ(system.calls, Calls({"ReallocDebug"}));
    EXPECT_EQ(system.lastSize, 32u);
    EXPECT_EQ(system.lastFile, "file.cpp");
    EXPECT_EQ(system.lastLine, 7);
    ZXMEM_DefaultFree(q, 0);
}

TEST_F(ManagerTest, NullBlockReallocationPaths)
{
    // Through the default functions a null block becomes an allocation, which the debugger sees as
    // OnAlloc or OnAllocDebug.
    void* p = ZXMEM_DefaultRealloc(nullptr, 8, 0);
    EXPECT_EQ(recorder.debuggerCalls, Calls({"OnAlloc"}));
    EXPECT_EQ(system.calls, Calls({"Alloc"}));
    ZXMEM_DefaultFree(p, 0);

    clearCalls();
    p = ZXMEM_DefaultReallocDebug(nullptr, 8, 0, "f", 1);
    EXPECT_EQ(recorder.debuggerCalls, Calls({"OnAllocDebug"}));
    ZXMEM_DefaultFree(p, 0);

    clearCalls();
    // ZXMEM_Realloc on a manager passes the null block on as a reallocation instead, so the
    // debugger sees OnRealloc and the system sees Realloc.
    p = ZXMEM_Realloc(mgr, nullptr, 8, 0);
    EXPECT_EQ(recorder.debuggerCalls, Calls({"OnRealloc"}));
    EXPECT_EQ(system.calls, Calls({"Realloc"}));
    ZXMEM_Free(mgr, p, 0);
}

TEST_F(ManagerTest, FailedRequestsReachTheHandlerUnlessAskedNotTo)
{
    // With the limit at 0 every nonzero request fails.
    system.limit = 0;
    EXPECT_EQ(ZXMEM_Alloc(mgr, 8, 0), nullptr);
    EXPECT_EQ(recorder.handlerCalls, 1);
    // The handler gets back the parameter registered in SetUp, and the debugger is told of the
    // failed allocation too.
    EXPECT_EQ(recorder.handlerParam, &recorder);
    EXPECT_EQ(recorder.debuggerCalls, Calls({"OnAlloc"}));

    // Flags reach the system unchanged, other bits included, and ZXMEM_NOREPORT keeps the handler
    // count at one.
    EXPECT_EQ(ZXMEM_Alloc(mgr, 8, ZXMEM_NOREPORT | 6), nullptr);
    EXPECT_EQ(system.lastFlags, ZXMEM_NOREPORT | 6);
    EXPECT_EQ(recorder.handlerCalls, 1);

    // Allocator calls carry no flags, so they always report.
    IZX_Allocator* allocator = ZXMEM_GetDefAllocator();
    EXPECT_EQ(allocator->Alloc(allocator, 8), nullptr);
    EXPECT_EQ(system.lastFlags, 0);
    EXPECT_EQ(recorder.handlerCalls, 2);

    // ReportOOM calls the handler directly.
    ZXMEM_ReportOOM(mgr);
    EXPECT_EQ(recorder.handlerCalls, 3);
}

TEST_F(ManagerTest, FailedReallocationKeepsTheBlock)
{
    auto* p = static_cast<char*>(ZXMEM_Alloc(mgr, 4, 0));
    ASSERT_NE(p, nullptr);
    p[0] = 'k';
    // 2 MiB exceeds the system limit; the original block and its contents stay valid and must
    // still be freed.
    EXPECT_EQ(ZXMEM_Realloc(mgr, p, 2u << 20, ZXMEM_NOREPORT), nullptr);
    EXPECT_EQ(p[0], 'k');
    ZXMEM_Free(mgr, p, 0);
}

TEST_F(ManagerTest, FreeingNullCallsNothing)
{
    // Null is filtered out on all three free paths before the system or the debugger sees it.
    ZXMEM_Free(mgr, nullptr, 0);
    ZXMEM_DefaultFree(nullptr, 0);
    IZX_Allocator* allocator = ZXMEM_GetDefAllocator();
    allocator->Free(allocator, nullptr);
    EXPECT_TRUE(system.calls.empty());
    EXPECT_TRUE(recorder.debuggerCalls.empty());
}

TEST_F(ManagerTest, DebugFormsPassSourceAndLine)
{
    void* p = ZXMEM_AllocDebug(mgr, 4, 0, "alloc.cpp", 11);
    EXPECT_EQ(system.lastFile, "alloc.cpp");
    EXPECT_EQ(system.lastLine, 11);
    IZX_Allocator* allocator = ZXMEM_GetDefAllocator();
    // The allocator's debug realloc passes its location too, and its Free maps to the system Free
    // and to OnFree.
    p = allocator->ReallocDebug(allocator, p, 16, "grow.cpp", 22);
    EXPECT_EQ(system.lastFile, "grow.cpp");
    EXPECT_EQ(system.lastLine, 22);
    allocator->Free(allocator, p);
    EXPECT_EQ(system.calls, Calls({"AllocDebug", "ReallocDebug", "Free"}));
    EXPECT_EQ(recorder.debuggerCalls, Calls({"OnAllocDebug", "OnReallocDebug", "OnFree"}));
}

TEST_F(ManagerTest, MaintenanceAndTags)
{
    ZXMEM_CollectAll(mgr);
    ZXMEM_PurgeMgr(mgr);
    EXPECT_EQ(system.calls, Calls({"CollectAll", "Purge"}));

    // Tags go to the debugger's OnTag; once the debugger is removed they are dropped, so the last
    // tag stays 0x1234.
    ZXMEM_OutputDebugTag(mgr, 0x1234);
    EXPECT_EQ(recorder.lastTag, 0x1234u);
    ZXMEM_UseDebugger(mgr, nullptr);
    ZXMEM_OutputDebugTag(mgr, 0x5678);
    EXPECT_EQ(recorder.lastTag, 0x1234u);

    // The static default manager has neither slot.
    ZXMEM_ResetSystemMgr();
    ZXMEM_CollectAll(ZXMEM_GetDefaultMgr());
    ZXMEM_PurgeMgr(ZXMEM_GetDefaultMgr());
}

TEST_F(ManagerTest, DefaultManagerFollowsTheGlobalPointer)
{
    EXPECT_EQ(ZXMEM_GetDefaultMgr(), mgr);
    // The default allocator is the one embedded in the default manager.
    EXPECT_EQ(ZXMEM_GetDefAllocator(), &mgr->m_Allocator.allocator);
    // After the reset the static manager takes over: it is of the default type, it is not owned,
    // and it does not use the recording system.
    ZXMEM_ResetSystemMgr();
    CZX_MemoryMgr* staticMgr = ZXMEM_GetDefaultMgr();
    EXPECT_NE(staticMgr, mgr);
    EXPECT_EQ(staticMgr->m_Type, CZX_MemoryMgr::TypeDefault);
    EXPECT_FALSE(staticMgr->m_bOwned);
    void* p = ZXMEM_DefaultAlloc(8, 0);
    ZXMEM_DefaultFree(p, 0);
    EXPECT_TRUE(system.calls.empty());
    // Destroying the static manager leaves it in place as the default.
    ZXMEM_DestroyZelvarMgr(staticMgr);
    EXPECT_EQ(ZXMEM_GetDefaultMgr(), staticMgr);
}

TEST(StaticManager, ReallocationToZeroKeepsABlock)
{
    CZX_MemoryMgr* staticMgr = ZXMEM_GetDefaultMgr();
    void* p = ZXMEM_Alloc(staticMgr, 16, 0);
    ASSERT_NE(p, nullptr);
    // On the static manager a reallocation to zero bytes still returns a block, which must be
    // freed.
    void* q = ZXMEM_Realloc(staticMgr, p, 0, 0);
    ASSERT_NE(q, nullptr);
    ZXMEM_Free(staticMgr, q, 0);
}

// CZX_Object's new and delete go through the default manager.
struct Node : CZX_Object {
    int value = 42;
};

TEST_F(ManagerTest, ObjectsUseTheDefaultManager)
{
    Node* node = new Node;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 42);
    delete node;
    Node* nodes = new Node[3];
    delete[] nodes;
    // The placement form that takes a file and line allocates through AllocDebug.
    Node* traced = new ("node.cpp", 5) Node;
    EXPECT_EQ(system.lastFile, "node.cpp");
    delete traced;
    EXPECT_EQ(system.calls, Calls({"Alloc", "Free", "Alloc", "Free", "AllocDebug", "Free"}));

    system.limit = 0;
    // When memory runs out, new returns null instead of throwing, and the handler is called.
    EXPECT_EQ(new Node, nullptr);
    EXPECT_EQ(recorder.handlerCalls, 1);
}

// CZX_AllocObject records the allocator it was created with, and delete frees through that
// allocator.
struct Tracked : CZX_AllocObject {
    int value = 7;
};

TEST_F(ManagerTest, AllocObjectsAreFreedThroughTheAllocatorThatMadeThem)
{
    RecordingSystem other;
    CZX_MemoryMgr* otherMgr = ZXMEM_CreateZelvarMgr(&other.table);
    IZX_Allocator* allocator = &otherMgr->m_Allocator.allocator;
    other.calls.clear();

    // Created through the other manager's allocator, so its Alloc and Free appear only in
    // other.calls.
    Tracked* a = new (allocator) Tracked;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAllocator(), allocator);
    EXPECT_EQ(a->value, 7);
    // A null allocator falls back to the default manager, here with a debug location, and
    // GetAllocator stays null.
    Tracked* b = new (nullptr, "t.cpp", 3) Tracked;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetAllocator(), nullptr);
    delete a;
    delete b;
    EXPECT_EQ(other.calls, Calls({"Alloc", "Free"}));
    EXPECT_EQ(system.calls, Calls({"AllocDebug", "Free"}));

    other.limit = 0;
    // A refused allocation through the allocator yields null.
    EXPECT_EQ(new (allocator) Tracked, nullptr);
    // The other manager is destroyed last, after its objects are freed.
    ZXMEM_DestroyZelvarMgr(otherMgr);
}

} // namespace
