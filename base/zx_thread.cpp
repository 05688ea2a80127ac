/*
 * Keeps a per-thread context, holding the last error, private data and an exception context, in a
 * map inside a process context that hangs off the default memory manager. Threads started through
 * ZXCRT_Thread_Create register their context before they run the caller's function, and remove it
 * when the start routine unwinds; the thread that calls ZX_Process_Initialize registers itself.
 * One process-wide recursive mutex guards all map access. The ZX_Process_ and ZX_Thread_ functions
 * look up the current context and give 0 or null, or do nothing, when there is none.
 */
#include "zx_thread.h"

#include "zx_memory.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// Threads register and remove their contexts on their own, so the thread
// map is guarded here; the map itself has no lock. Recursive: finalisation
// runs private-data destructors that may look up contexts.
std::recursive_mutex& threadMapLock()
{
    static std::recursive_mutex lock;
    return lock;
}

using ThreadMapLocker = std::lock_guard<std::recursive_mutex>;

static_assert(sizeof(ZX_HTHREAD) <= sizeof(void*), "a thread handle must fit a map key");

// Copies the handle's bytes into a zeroed pointer, so a handle smaller than a pointer gets zero
// upper bytes and equal handles make equal keys.
void* keyOf(ZX_HTHREAD hThread)
{
    void* key = nullptr;
    memcpy(&key, &hThread, sizeof(hThread));
    return key;
}

// Finalize frees the private data and the exception context before the object is deleted.
void destroyThreadContext(CZX_ThreadContext* pContext)
{
    pContext->Finalize();
    delete pContext;
}

// A registered context for the calling thread, or null.
CZX_ThreadContext* registerCurrentThread(CZX_ProcessContext* pProcess)
{
    auto* pContext = new CZX_ThreadContext;
    if (!pContext)
        return nullptr;
    // On failure the half-made context is finalized and deleted, and the thread stays
    // unregistered.
    if (!pContext->Initialize() || !pProcess->SetThreadContext(ZXCRT_GetThreadHandle(), pContext)) {
        destroyThreadContext(pContext);
        return nullptr;
    }
    return pContext;
}

// Carries the creator's arguments to the new thread, which owns and deletes it once pthread_create
// has succeeded; the creator deletes it only when creation fails.
struct StartRecord : CZX_Object {
    ZX_THREADPROC proc;
    int priority;
    void* param;
};

// Removes the thread's context however the thread ends: glibc unwinds the
// stack on pthread_exit too.
class ThreadRegistration {
public:
    explicit ThreadRegistration(CZX_ProcessContext* pProcess) : m_pProcess(pProcess) {}
    ~ThreadRegistration() { m_pProcess->RemoveThreadContext(ZXCRT_GetThreadHandle()); }
    ThreadRegistration(const ThreadRegistration&) = delete;
    ThreadRegistration& operator=(const ThreadRegistration&) = delete;

private:
    CZX_ProcessContext* m_pProcess;
};

void* threadStart(void* pArgument)
{
    auto* pRecord = static_cast<StartRecord*>(pArgument);
    CZX_ProcessContext* pProcess = ZX_Process_GetContext();
    // A thread that finds no process context or cannot register ends without running proc.
    if (!pProcess || !registerCurrentThread(pProcess)) {
        delete pRecord;
        return nullptr;
    }
    // Declared only after registration succeeds, so its destructor removes a context this thread
    // did add.
    ThreadRegistration registration(pProcess);
    ZXCRT_Thread_SetPriority(ZXCRT_GetThreadHandle(), pRecord->priority);
    ZX_THREADPROC proc = pRecord->proc;
    void* param = pRecord->param;
    // The record is deleted before proc runs, so it is not kept for the thread's life or left
    // behind if proc ends the thread.
    delete pRecord;
    proc(param);
    return nullptr;
}

CZX_ThreadContext* currentThreadContext()
{
    CZX_ProcessContext* pProcess = ZX_Process_GetContext();
    return pProcess ? pProcess->GetThreadContext(ZXCRT_GetThreadHandle()) : nullptr;
}

} // namespace

// The back end's thread start lives here: the new thread registers itself
// in the process context before it runs the caller's function.
ZX_HTHREAD ZXCRT_Thread_Create(int priority, unsigned long, ZX_THREADPROC proc, void* param)
{
    // The stack size argument is not used; a failure gives a default-constructed handle.
    auto* pRecord = new StartRecord;
    if (!pRecord)
        return ZX_HTHREAD();
    pRecord->proc = proc;
    pRecord->priority = priority;
    pRecord->param = param;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, threadStart, pRecord) != 0) {
        delete pRecord;
        return ZX_HTHREAD();
    }
    return thread;
}

// Objects go through delete and plain data through the callback; data with neither is left alone.
// The data pointer is not cleared, so callers overwrite or drop the entry afterwards.
void ZX_PRIVATEDATA::FreeData()
{
    if (!data)
        return;
    if (isObject)
        delete static_cast<CZX_DestructObject*>(data);
    else if (callback)
        callback(data);
}

CZX_PrivateData::~CZX_PrivateData()
{
    ClearAll();
}

int32_t CZX_PrivateData::indexOf(void* key) const
{
    for (int32_t i = 0; i < m_DataList.GetSize(); ++i) {
        if (m_DataList[i].key == key)
            return i;
    }
    return -1;
}

void CZX_PrivateData::AddData(void* key, void* data, ZX_FREEDATA_CALLBACK callback, bool isObject)
{
    // A null key is ignored. For a key already present, the old data is freed only when it is a
    // different pointer, so setting the same pointer again keeps it alive under the new callback
    // and flag.
    if (!key)
        return;
    int32_t index = indexOf(key);
    if (index < 0) {
        m_DataList.Add({key, data, callback, isObject});
        return;
    }
    ZX_PRIVATEDATA& entry = m_DataList[index];
    if (entry.data != data)
        entry.FreeData();
    entry = {key, data, callback, isObject};
}

void CZX_PrivateData::SetPrivateData(void* key, void* data, ZX_FREEDATA_CALLBACK callback)
{
    AddData(key, data, callback, false);
}

void CZX_PrivateData::SetPrivateObj(void* key, CZX_DestructObject* object)
{
    AddData(key, object, nullptr, true);
}

void* CZX_PrivateData::GetPrivateData(void* key) const
{
    int32_t index = key ? indexOf(key) : -1;
    return index < 0 ? nullptr : m_DataList[index].data;
}

bool CZX_PrivateData::RemovePrivateData(void* key)
{
    int32_t index = key ? indexOf(key) : -1;
    // FreeData is not called here; only the entry goes.
    return index >= 0 && m_DataList.RemoveAt(index);
}

void CZX_PrivateData::ClearAll()
{
    for (int32_t i = 0; i < m_DataList.GetSize(); ++i)
        m_DataList[i].FreeData();
    m_DataList.RemoveAll();
}

bool CZX_ThreadContext::Initialize()
{
    return m_ExceptionContext.Initialize();
}

void CZX_ThreadContext::Finalize()
{
    m_PrivateData.ClearAll();
    m_ExceptionContext.Finalize();
}

CZX_ProcessContext::CZX_ProcessContext() : m_ThreadMap(10) {}

CZX_ProcessContext::~CZX_ProcessContext() = default;

bool CZX_ProcessContext::Initialize()
{
    // The thread that makes the process context does not pass through threadStart, so it registers
    // here.
    return registerCurrentThread(this) != nullptr;
}

void CZX_ProcessContext::Finalize()
{
    // Private data is freed before the map lock is taken. Contexts are destroyed with the lock
    // held, which the recursive mutex allows when their private-data destructors look up contexts
    // again.
    m_PrivateData.ClearAll();
    ThreadMapLocker locker(threadMapLock());
    ZX_POSITION position = m_ThreadMap.GetStartPosition();
    while (position) {
        void* key = nullptr;
        void* value = nullptr;
        m_ThreadMap.GetNextAssoc(position, key, value);
        destroyThreadContext(static_cast<CZX_ThreadContext*>(value));
    }
    m_ThreadMap.RemoveAll();
}

CZX_ThreadContext* CZX_ProcessContext::GetThreadContext(ZX_HTHREAD hThread)
{
    ThreadMapLocker locker(threadMapLock());
    return static_cast<CZX_ThreadContext*>(m_ThreadMap.GetValueAt(keyOf(hThread)));
}

bool CZX_ProcessContext::SetThreadContext(ZX_HTHREAD hThread, CZX_ThreadContext* pContext)
{
    ThreadMapLocker locker(threadMapLock());
    // Reads the entry back after storing it; the result is false when the map does not then hold
    // this context.
    m_ThreadMap[keyOf(hThread)] = pContext;
    return m_ThreadMap.GetValueAt(keyOf(hThread)) == pContext;
}

void CZX_ProcessContext::RemoveThreadContext(ZX_HTHREAD hThread)
{
    CZX_ThreadContext* pContext = nullptr;
    {
        ThreadMapLocker locker(threadMapLock());
        void* value = nullptr;
        // Only the lookup and removal hold the lock, and the context is destroyed after release. A
        // thread with no entry leaves nothing to do.
        if (!m_ThreadMap.Lookup(keyOf(hThread), value))
            return;
        m_ThreadMap.RemoveKey(keyOf(hThread));
        pContext = static_cast<CZX_ThreadContext*>(value);
    }
    destroyThreadContext(pContext);
}

void ZX_Process_Initialize()
{
    CZX_MemoryMgr* pMgr = ZXMEM_GetDefaultMgr();
    // A second call finds the context already installed and does nothing.
    if (!pMgr || pMgr->m_pProcessContext)
        return;
    auto* pContext = new CZX_ProcessContext;
    if (!pContext)
        return;
    pMgr->m_pProcessContext = pContext;
    // The result is not checked: if registration fails, the process context stays installed and
    // the calling thread has no context.
    pContext->Initialize();
}

void ZX_Process_Finalize()
{
    CZX_MemoryMgr* pMgr = ZXMEM_GetDefaultMgr();
    if (!pMgr || !pMgr->m_pProcessContext)
        return;
    CZX_ProcessContext* pContext = pMgr->m_pProcessContext;
    pContext->Finalize();
    // The pointer is cleared only after Finalize and delete, so lookups made while Finalize runs
    // still reach this process context.
    delete pContext;
    pMgr->m_pProcessContext = nullptr;
}

int ZX_Process_GetID()
{
    return ZXCRT_GetProcessID();
}

CZX_ProcessContext* ZX_Process_GetContext()
{
    CZX_MemoryMgr* pMgr = ZXMEM_GetDefaultMgr();
    return pMgr ? pMgr->m_pProcessContext : nullptr;
}

CZX_PrivateData* ZX_Process_GetPrivateData()
{
    CZX_ProcessContext* pContext = ZX_Process_GetContext();
    return pContext ? &pContext->m_PrivateData : nullptr;
}

void* ZX_Process_GetPrivateData(void* key)
{
    CZX_PrivateData* pData = ZX_Process_GetPrivateData();
    return pData ? pData->GetPrivateData(key) : nullptr;
}

void ZX_Process_SetPrivateData(void* key, void* data, ZX_FREEDATA_CALLBACK callback)
{
    if (CZX_PrivateData* pData = ZX_Process_GetPrivateData())
        pData->SetPrivateData(key, data, callback);
}

void ZX_Process_RemovePrivateData(void* key)
{
    if (CZX_PrivateData* pData = ZX_Process_GetPrivateData())
        pData->RemovePrivateData(key);
}

ZX_HTHREAD ZX_Thread_Create(int priority, unsigned long stackSize, ZX_THREADPROC proc,
                            void* param)
{
    // A null proc gives a default-constructed handle and starts no thread.
    return proc ? ZXCRT_Thread_Create(priority, stackSize, proc, param) : ZX_HTHREAD();
}

void ZX_Thread_Exit()
{
    ZXCRT_ExitThread();
}

void ZX_Thread_Yield()
{
    ZXCRT_Thread_Yield();
}

ZX_HTHREAD ZX_Thread_GetHandle()
{
    return ZXCRT_GetThreadHandle();
}

int ZX_Thread_GetPriority(ZX_HTHREAD hThread)
{
    return ZXCRT_Thread_GetPriority(hThread);
}

int ZX_Thread_SetPriority(ZX_HTHREAD hThread, int priority)
{
    return ZXCRT_Thread_SetPriority(hThread, priority);
}

int ZX_Thread_WaitForSingleThread(ZX_HTHREAD hThread)
{
    return ZXCRT_Thread_WaitForSingleThread(hThread);
}

int ZX_Thread_WaitForMultipleThreads(const ZX_HTHREAD* pThreads, int count)
{
    // A null list is rejected only with a positive count; a count of zero or less is passed on.
    if (!pThreads && count > 0)
        return EINVAL;
    return ZXCRT_Thread_WaitForMultipleThreads(pThreads, count);
}

CZX_ThreadContext* ZX_Thread_GetContext()
{
    return currentThreadContext();
}

CZX_ThreadContext* ZX_Thread_GetContext(ZX_HTHREAD hThread)
{
    CZX_ProcessContext* pProcess = ZX_Process_GetContext();
    return pProcess ? pProcess->GetThreadContext(hThread) : nullptr;
}

uint32_t ZX_Thread_GetLastError()
{
    CZX_ThreadContext* pContext = currentThreadContext();
    // A thread with no registered context reads 0, and its writes are dropped.
    return pContext ? pContext->m_dwLastError : 0;
}

void ZX_Thread_SetLastError(uint32_t error)
{
    if (CZX_ThreadContext* pContext = currentThreadContext())
        pContext->m_dwLastError = error;
}

CZX_PrivateData* ZX_Thread_GetPrivateData()
{
    CZX_ThreadContext* pContext = currentThreadContext();
    return pContext ? &pContext->m_PrivateData : nullptr;
}

void* ZX_Thread_GetPrivateData(void* key)
{
    CZX_PrivateData* pData = ZX_Thread_GetPrivateData();
    return pData ? pData->GetPrivateData(key) : nullptr;
}

void ZX_Thread_SetPrivateData(void* key, void* data, ZX_FREEDATA_CALLBACK callback)
{
    if (CZX_PrivateData* pData = ZX_Thread_GetPrivateData())
        pData->SetPrivateData(key, data, callback);
}

void ZX_Thread_RemovePrivateData(void* key)
{
    if (CZX_PrivateData* pData = ZX_Thread_GetPrivateData())
        pData->RemovePrivateData(key);
}

uintptr_t ZX_Thread_GetHandler()
{
    CZX_ProcessContext* pProcess = ZX_Process_GetContext();
    // The handler is stored in the process context, so every thread shares one value.
    return pProcess ? pProcess->m_Handler : 0;
}

void ZX_Thread_SetHandler(uintptr_t handler)
{
    if (CZX_ProcessContext* pProcess = ZX_Process_GetContext())
        pProcess->m_Handler = handler;
}

CZX_ExceptionContext* ZX_Thread_GetExceptionContext()
{
    CZX_ThreadContext* pContext = currentThreadContext();
    return pContext ? &pContext->m_ExceptionContext : nullptr;
}
