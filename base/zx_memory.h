// Memory managers of the base library: every heap block of the library comes
// from a manager that forwards to a table of system functions, tells an
// optional debugger about each request and reports failures to an optional
// out-of-memory handler.
#ifndef ZX_MEMORY_H
#define ZX_MEMORY_H

#include <cstddef>
#include <cstdint>

struct CZX_MemoryMgr;
class CZX_ProcessContext;

// Request flag: a failure is not reported to the out-of-memory handler.
constexpr int ZXMEM_NOREPORT = 1;

// System functions behind a manager; each receives the table itself first.
struct ZXMEM_SystemMgr {
    void* (*Alloc)(ZXMEM_SystemMgr* pMgr, size_t size, int flags);
    void* (*AllocDebug)(ZXMEM_SystemMgr* pMgr, size_t size, int flags, const char* file, int line);
    void* (*Realloc)(ZXMEM_SystemMgr* pMgr, void* pBlock, size_t size, int flags);
    void* (*ReallocDebug)(ZXMEM_SystemMgr* pMgr, void* pBlock, size_t size, int flags,
                          const char* file, int line);
    void* Reserved1; // never called; null in every table the library builds
    void* Reserved2;
    void (*Free)(ZXMEM_SystemMgr* pMgr, void* pBlock, int flags);
    void (*Purge)(ZXMEM_SystemMgr* pMgr);      // may be null
    void (*CollectAll)(ZXMEM_SystemMgr* pMgr); // may be null
    void* user;
};

// Allocation interface taken by strings, containers and streams; null stands
// for the default manager.
struct IZX_Allocator {
    void* (*AllocDebug)(IZX_Allocator* pAllocator, size_t size, const char* file, int line);
    void* (*Alloc)(IZX_Allocator* pAllocator, size_t size);
    void* (*ReallocDebug)(IZX_Allocator* pAllocator, void* pBlock, size_t size, const char* file,
                          int line);
    void* (*Realloc)(IZX_Allocator* pAllocator, void* pBlock, size_t size);
    void (*Free)(IZX_Allocator* pAllocator, void* pBlock);
};

// Observer of every request of a manager.
struct ZXMEM_Debugger {
    void (*OnAlloc)(CZX_MemoryMgr* pMgr, void* pResult, size_t size, int flags);
    void (*OnAllocDebug)(CZX_MemoryMgr* pMgr, void* pResult, size_t size, int flags,
                         const char* file, int line);
    void (*OnRealloc)(CZX_MemoryMgr* pMgr, void* pOld, void* pResult, size_t size, int flags);
    void (*OnReallocDebug)(CZX_MemoryMgr* pMgr, void* pOld, void* pResult, size_t size, int flags,
                           const char* file, int line);
    void (*OnFree)(CZX_MemoryMgr* pMgr, void* pBlock, int flags);
    void (*OnTag)(CZX_MemoryMgr* pMgr, uintptr_t tag);
};

using ZXMEM_OOMHandler = void (*)(CZX_MemoryMgr* pMgr, void* param);

// The allocator a manager embeds, followed by the way back to its manager.
struct CZX_MgrAllocator {
    IZX_Allocator allocator;
    CZX_MemoryMgr* pMgr;
};

struct CZX_MemoryMgr {
    enum Type : int32_t { TypeDefault = 0, TypePooled = 1, TypeCreated = 2 };

    Type m_Type;
    ZXMEM_SystemMgr* m_pSystemMgr;
    ZXMEM_Debugger* m_pDebugger;
    ZXMEM_OOMHandler m_pOOMHandler;
    void* m_pOOMParam;
    CZX_MgrAllocator m_Allocator;
    CZX_ProcessContext* m_pProcessContext;
    bool m_bOwned;

    void Init(ZXMEM_SystemMgr* pSystemMgr, Type type);

    void* Alloc(size_t size, int flags);
    void* AllocDebug(size_t size, int flags, const char* file, int line);
    void* Realloc(void* pBlock, size_t size, int flags);
    void* ReallocDebug(void* pBlock, size_t size, int flags, const char* file, int line);
    void Free(void* pBlock, int flags);
    void ReportOOM();
    void CollectAll();
    void PurgeMgr();
};

void* ZXMEM_Alloc(CZX_MemoryMgr* pMgr, size_t size, int flags);
void* ZXMEM_AllocDebug(CZX_MemoryMgr* pMgr, size_t size, int flags, const char* file, int line);
void* ZXMEM_Realloc(CZX_MemoryMgr* pMgr, void* pBlock, size_t size, int flags);
void* ZXMEM_ReallocDebug(CZX_MemoryMgr* pMgr, void* pBlock, size_t size, int flags,
                         const char* file, int line);
void ZXMEM_Free(CZX_MemoryMgr* pMgr, void* pBlock, int flags);
void ZXMEM_ReportOOM(CZX_MemoryMgr* pMgr);
void ZXMEM_CollectAll(CZX_MemoryMgr* pMgr);
void ZXMEM_PurgeMgr(CZX_MemoryMgr* pMgr);
void ZXMEM_OutputDebugTag(CZX_MemoryMgr* pMgr, uintptr_t tag);

CZX_MemoryMgr* ZXMEM_CreateZelvarMgr(ZXMEM_SystemMgr* pSystemMgr);
void ZXMEM_DestroyZelvarMgr(CZX_MemoryMgr* pMgr);
void ZXMEM_SetOOMHandler(CZX_MemoryMgr* pMgr, ZXMEM_OOMHandler handler, void* param);
void ZXMEM_UseDebugger(CZX_MemoryMgr* pMgr, ZXMEM_Debugger* pDebugger);

extern CZX_MemoryMgr* g_pDefZelvarMgr;

CZX_MemoryMgr* ZXMEM_GetDefaultMgr();
void ZXMEM_SetDefaultMgr(CZX_MemoryMgr* pMgr);
void ZXMEM_ResetSystemMgr();
// The manager over the C library that g_pDefZelvarMgr points at on load.
CZX_MemoryMgr* ZXMEM_GetStaticDefaultMgr();
IZX_Allocator* ZXMEM_GetDefAllocator();

void* ZXMEM_DefaultAlloc(size_t size, int flags);
void* ZXMEM_DefaultAllocDebug(size_t size, int flags, const char* file, int line);
void* ZXMEM_DefaultAlloc2(size_t count, size_t unit, int flags);
void* ZXMEM_DefaultAllocDebug2(size_t count, size_t unit, int flags, const char* file, int line);
void* ZXMEM_DefaultRealloc(void* pBlock, size_t size, int flags);
void* ZXMEM_DefaultReallocDebug(void* pBlock, size_t size, int flags, const char* file, int line);
void* ZXMEM_DefaultRealloc2(void* pBlock, size_t count, size_t unit, int flags);
void* ZXMEM_DefaultReallocDebug2(void* pBlock, size_t count, size_t unit, int flags,
                                 const char* file, int line);
void ZXMEM_DefaultFree(void* pBlock, int flags);

// Objects created and deleted through the default manager. The allocation
// functions are non-throwing: a failed allocation makes `new` give null.
class CZX_Object {
public:
    static void* operator new(size_t size) noexcept;
    static void* operator new[](size_t size) noexcept;
    static void* operator new(size_t size, const char* file, int line) noexcept;
    static void* operator new[](size_t size, const char* file, int line) noexcept;
    // Construction in a block that an allocator gave.
    static void* operator new(size_t, void* pBlock) noexcept { return pBlock; }
    static void operator delete(void* p);
    static void operator delete[](void* p);
    static void operator delete(void* p, const char* file, int line);
    static void operator delete[](void* p, const char* file, int line);
    static void operator delete(void*, void*) {}
};

// Objects that remember the allocator that made them. `operator new` stores
// the allocator into the block's first word before the constructor runs, so
// this must be the first base of a class without virtual functions, and its
// constructor must leave the field alone. A failed allocation gives null.
class CZX_AllocObject {
public:
    static void* operator new(size_t size, IZX_Allocator* pAllocator) noexcept;
    static void* operator new(size_t size, IZX_Allocator* pAllocator, const char* file,
                              int line) noexcept;
    static void operator delete(void* p);
    static void operator delete(void* p, IZX_Allocator* pAllocator);
    static void operator delete(void* p, IZX_Allocator* pAllocator, const char* file, int line);

    IZX_Allocator* GetAllocator() const { return m_pAllocator; }

protected:
    CZX_AllocObject() {}

private:
    IZX_Allocator* m_pAllocator;
};

#endif
