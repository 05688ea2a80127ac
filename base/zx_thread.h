// Process and thread contexts, private data with destructors, and threads.
// The process context hangs off the default memory manager; threads started
// with ZX_Thread_Create register a context of their own while they run.
#ifndef ZX_THREAD_H
#define ZX_THREAD_H

#include "zx_array.h"
#include "zx_crt.h"
#include "zx_exception.h"
#include "zx_map.h"

#include <cstdint>

using ZX_FREEDATA_CALLBACK = void (*)(void* data);

// A class whose objects private data frees by deleting them.
class CZX_DestructObject {
public:
    virtual ~CZX_DestructObject() = default;
};

struct ZX_PRIVATEDATA {
    void* key;
    void* data;
    ZX_FREEDATA_CALLBACK callback; // may be null
    bool isObject;                 // data is a CZX_DestructObject

    void FreeData();
};

// Entries in insertion order, at most one per key.
class CZX_PrivateData {
public:
    CZX_PrivateData() = default;
    ~CZX_PrivateData();
    CZX_PrivateData(const CZX_PrivateData&) = delete;
    CZX_PrivateData& operator=(const CZX_PrivateData&) = delete;

    // A key already present frees its old data (unless it is the same
    // pointer) and takes the new one.
    void AddData(void* key, void* data, ZX_FREEDATA_CALLBACK callback, bool isObject);
    void SetPrivateData(void* key, void* data, ZX_FREEDATA_CALLBACK callback);
    void SetPrivateObj(void* key, CZX_DestructObject* object);
    void* GetPrivateData(void* key) const;
    // Removes the entry without freeing its data.
    bool RemovePrivateData(void* key);
    void ClearAll();

private:
    int32_t indexOf(void* key) const;

    CZX_ArrayTemplate<ZX_PRIVATEDATA> m_DataList;
};

class CZX_ThreadContext : public CZX_Object {
public:
    bool Initialize();
    // Frees the private data and the exception frames.
    void Finalize();

    CZX_PrivateData m_PrivateData;
    CZX_ExceptionContext m_ExceptionContext;
    uint32_t m_dwLastError = 0;
};

class CZX_ProcessContext : public CZX_Object {
public:
    CZX_ProcessContext();
    ~CZX_ProcessContext();

    // Registers the calling thread.
    bool Initialize();
    // Frees the process private data and every thread context.
    void Finalize();
    CZX_ThreadContext* GetThreadContext(ZX_HTHREAD hThread);
    bool SetThreadContext(ZX_HTHREAD hThread, CZX_ThreadContext* pContext);
    void RemoveThreadContext(ZX_HTHREAD hThread);

    CZX_PrivateData m_PrivateData;
    CZX_MapPtrToPtr m_ThreadMap;
    uintptr_t m_Handler = 0;
};

void ZX_Process_Initialize();
void ZX_Process_Finalize();
int ZX_Process_GetID();
CZX_ProcessContext* ZX_Process_GetContext();
CZX_PrivateData* ZX_Process_GetPrivateData();
void* ZX_Process_GetPrivateData(void* key);
void ZX_Process_SetPrivateData(void* key, void* data, ZX_FREEDATA_CALLBACK callback);
void ZX_Process_RemovePrivateData(void* key);

// A thread that runs proc(param) with a context of its own; null when it
// cannot start. The stack size is not used. Priorities run from -2 to 2.
ZX_HTHREAD ZX_Thread_Create(int priority, unsigned long stackSize, ZX_THREADPROC proc,
                            void* param);
[[noreturn]] void ZX_Thread_Exit();
void ZX_Thread_Yield();
ZX_HTHREAD ZX_Thread_GetHandle();
int ZX_Thread_GetPriority(ZX_HTHREAD hThread);
int ZX_Thread_SetPriority(ZX_HTHREAD hThread, int priority);
int ZX_Thread_WaitForSingleThread(ZX_HTHREAD hThread);
int ZX_Thread_WaitForMultipleThreads(const ZX_HTHREAD* pThreads, int count);
CZX_ThreadContext* ZX_Thread_GetContext();
CZX_ThreadContext* ZX_Thread_GetContext(ZX_HTHREAD hThread);
uint32_t ZX_Thread_GetLastError();
void ZX_Thread_SetLastError(uint32_t error);
CZX_PrivateData* ZX_Thread_GetPrivateData();
void* ZX_Thread_GetPrivateData(void* key);
void ZX_Thread_SetPrivateData(void* key, void* data, ZX_FREEDATA_CALLBACK callback);
void ZX_Thread_RemovePrivateData(void* key);
uintptr_t ZX_Thread_GetHandler();
void ZX_Thread_SetHandler(uintptr_t handler);
CZX_ExceptionContext* ZX_Thread_GetExceptionContext();

#endif
