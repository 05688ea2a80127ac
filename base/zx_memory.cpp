/*
 * Routes every allocation through a CZX_MemoryMgr. The manager calls its system manager's hooks
 * and lets an optional debugger observe each call and its result. On a null result it calls the
 * out-of-memory handler, unless ZXMEM_NOREPORT is set. A built-in default manager backed by
 * malloc, realloc and free is ready before any static constructor runs, and g_pDefZelvarMgr
 * selects the manager that the ZXMEM_Default functions and the CZX_Object operators use. Each
 * manager also exposes an IZX_Allocator whose functions find their manager again by casting back
 * to the CZX_MgrAllocator that holds it.
 */
#include "zx_memory.h"

#include "zx_allocator_p.h"
#include "zx_smallobjectpool.h"

#include <cstdlib>
#include <new>

namespace {

// The malloc-backed hooks ignore the manager and the flags, and the debug variant also drops the
// file and line.
void* systemAlloc(ZXMEM_SystemMgr*, size_t size, int)
{
    return malloc(size);
}

void* systemAllocDebug(ZXMEM_SystemMgr*, size_t size, int, const char*, int)
{
    return malloc(size);
}

// glibc's realloc(p, 0) frees the block and gives null, which callers would
// take for a failure with the block still alive; a size of 0 keeps a block.
void* systemRealloc(ZXMEM_SystemMgr*, void* pBlock, size_t size, int)
{
    return realloc(pBlock, size ? size : 1);
}

void* systemReallocDebug(ZXMEM_SystemMgr* pMgr, void* pBlock, size_t size, int flags,
                         const char*, int)
{
    return systemRealloc(pMgr, pBlock, size, flags);
}

void systemFree(ZXMEM_SystemMgr*, void* pBlock, int)
{
    free(pBlock);
}

// The null entries are hooks that the malloc-backed manager does not provide. Callers such as
// CollectAll test for them before calling.
ZXMEM_SystemMgr s_systemMgr = {systemAlloc, systemAllocDebug, systemRealloc, systemReallocDebug,
                               nullptr,     nullptr,          systemFree,    nullptr,
                               nullptr,     nullptr};

CZX_MemoryMgr* managerOf(IZX_Allocator* pAllocator)
{
    // Valid only for an allocator that is the first member of a CZX_MgrAllocator, as each
    // manager's m_Allocator is; pMgr then leads back to that manager.
    return reinterpret_cast<CZX_MgrAllocator*>(pAllocator)->pMgr;
}

void* allocatorAllocDebug(IZX_Allocator* pAllocator, size_t size, const char* file, int line)
{
    return managerOf(pAllocator)->AllocDebug(size, 0, file, line);
}

void* allocatorAlloc(IZX_Allocator* pAllocator, size_t size)
{
    // Allocator calls pass flags 0, so their failures always reach the manager's out-of-memory
    // handler.
    return managerOf(pAllocator)->Alloc(size, 0);
}

void* allocatorReallocDebug(IZX_Allocator* pAllocator, void* pBlock, size_t size,
                            const char* file, int line)
{
    return managerOf(pAllocator)->ReallocDebug(pBlock, size, 0, file, line);
}

void* allocatorRealloc(IZX_Allocator* pAllocator, void* pBlock, size_t size)
{
    return managerOf(pAllocator)->Realloc(pBlock, size, 0);
}

void allocatorFree(IZX_Allocator* pAllocator, void* pBlock)
{
    managerOf(pAllocator)->Free(pBlock, 0);
}

constexpr IZX_Allocator kManagerAllocator = {allocatorAllocDebug, allocatorAlloc,
                                             allocatorReallocDebug, allocatorRealloc,
                                             allocatorFree};

// Constant-initialised, so it is in place before any static constructor allocates.
CZX_MemoryMgr s_defaultMgr = {CZX_MemoryMgr::TypeDefault,
                              &s_systemMgr,
                              nullptr,
                              nullptr,
                              nullptr,
                              {kManagerAllocator, &s_defaultMgr},
                              nullptr,
                              false};

void* reportIfFailed(CZX_MemoryMgr* pMgr, void* pResult, int flags)
{
    // The handler runs only after a failure, and only when the caller did not ask for silence with
    // ZXMEM_NOREPORT. The null result is passed back either way, because the handler cannot
    // replace it.
    if (!pResult && !(flags & ZXMEM_NOREPORT) && pMgr->m_pOOMHandler)
        pMgr->m_pOOMHandler(pMgr, pMgr->m_pOOMParam);
    return pResult;
}

void* refuseCounted(int flags)
{
    // Size refusals are reported to the current default manager, which is the one every counted
    // request here goes through.
    if (!(flags & ZXMEM_NOREPORT))
        ZXMEM_ReportOOM(g_pDefZelvarMgr);
    return nullptr;
}

// Hands the byte size of count units to allocate. Counted requests are
// limited to 2 GiB - 1 in all; a zero count or unit gives null unreported.
template <typename Allocate>
void* withCountedSize(size_t count, size_t unit, int flags, Allocate allocate)
{
    if (!count || !unit)
        return nullptr;
    // Dividing instead of multiplying keeps the check itself from overflowing. For example, count
    // 0x10000 with unit 0x10000 exceeds 0x7FFFFFFF / 0x10000 = 0x7FFF and is refused, while count
    // 1000 of unit 8 passes as 8000 bytes.
    if (unit > 0x7FFFFFFF || count > 0x7FFFFFFF / unit)
        return refuseCounted(flags);
    return allocate(count * unit);
}

} // namespace

// Points at the built-in manager until ZXMEM_SetDefaultMgr changes it; ZXMEM_ResetSystemMgr
// restores it.
CZX_MemoryMgr* g_pDefZelvarMgr = &s_defaultMgr;

void CZX_MemoryMgr::Init(ZXMEM_SystemMgr* pSystemMgr, Type type)
{
    // Sets every field, including the allocator that points back at this manager, so a record made
    // from raw memory becomes usable. m_bOwned set to true lets ZXMEM_DestroyZelvarMgr free the
    // record later.
    m_Type = type;
    m_pSystemMgr = pSystemMgr;
    m_pDebugger = nullptr;
    m_pOOMHandler = nullptr;
    m_pOOMParam = nullptr;
    m_Allocator = {kManagerAllocator, this};
    m_pProcessContext = nullptr;
    m_bOwned = true;
}

void* CZX_MemoryMgr::Alloc(size_t size, int flags)
{
    void* pResult = m_pSystemMgr->Alloc(m_pSystemMgr, size, flags);
    // The debugger sees the result before the handler runs, failures included, when pResult is
    // null.
    if (m_pDebugger && m_pDebugger->OnAlloc)
        m_pDebugger->OnAlloc(this, pResult, size, flags);
    return reportIfFailed(this, pResult, flags);
}

void* CZX_MemoryMgr::AllocDebug(size_t size, int flags, const char* file, int line)
{
    void* pResult = m_pSystemMgr->AllocDebug(m_pSystemMgr, size, flags, file, line);
    if (m_pDebugger && m_pDebugger->OnAllocDebug)
        m_pDebugger->OnAllocDebug(this, pResult, size, flags, file, line);
    return reportIfFailed(this, pResult, flags);
}

void* CZX_MemoryMgr::Realloc(void* pBlock, size_t size, int flags)
{
    void* pResult = m_pSystemMgr->Realloc(m_pSystemMgr, pBlock, size, flags);
    if (m_pDebugger && m_pDebugger->OnRealloc)
        m_pDebugger->OnRealloc(this, pBlock, pResult, size, flags);
    return reportIfFailed(this, pResult, flags);
}

void* CZX_MemoryMgr::ReallocDebug(void* pBlock, size_t size, int flags, const char* file,
                                  int line)
{
    void* pResult = m_pSystemMgr->ReallocDebug(m_pSystemMgr, pBlock, size, flags, file, line);
    if (m_pDebugger && m_pDebugger->OnReallocDebug)
        m_pDebugger->OnReallocDebug(this, pBlock, pResult, size, flags, file, line);
    return reportIfFailed(this, pResult, flags);
}

void CZX_MemoryMgr::Free(void* pBlock, int flags)
{
    // A null block is dropped before the debugger hears of it. Otherwise the debugger is told
    // first, while the block is still allocated.
    if (!pBlock)
        return;
    if (m_pDebugger && m_pDebugger->OnFree)
        m_pDebugger->OnFree(this, pBlock, flags);
    m_pSystemMgr->Free(m_pSystemMgr, pBlock, flags);
}

void CZX_MemoryMgr::ReportOOM()
{
    if (m_pOOMHandler)
        m_pOOMHandler(this, m_pOOMParam);
}

void CZX_MemoryMgr::CollectAll()
{
    // Both collection hooks are optional in a system manager and are skipped when absent.
    if (m_pSystemMgr->CollectAll)
        m_pSystemMgr->CollectAll(m_pSystemMgr);
}

void CZX_MemoryMgr::PurgeMgr()
{
    if (m_pSystemMgr->Purge)
        m_pSystemMgr->Purge(m_pSystemMgr);
}

void* ZXMEM_Alloc(CZX_MemoryMgr* pMgr, size_t size, int flags)
{
    return pMgr->Alloc(size, flags);
}

void* ZXMEM_AllocDebug(CZX_MemoryMgr* pMgr, size_t size, int flags, const char* file, int line)
{
    return pMgr->AllocDebug(size, flags, file, line);
}

void* ZXMEM_Realloc(CZX_MemoryMgr* pMgr, void* pBlock, size_t size, int flags)
{
    return pMgr->Realloc(pBlock, size, flags);
}

void* ZXMEM_ReallocDebug(CZX_MemoryMgr* pMgr, void* pBlock, size_t size, int flags,
                         const char* file, int line)
{
    return pMgr->ReallocDebug(pBlock, size, flags, file, line);
}

void ZXMEM_Free(CZX_MemoryMgr* pMgr, void* pBlock, int flags)
{
    pMgr->Free(pBlock, flags);
}

void ZXMEM_ReportOOM(CZX_MemoryMgr* pMgr)
{
    pMgr->ReportOOM();
}

void ZXMEM_CollectAll(CZX_MemoryMgr* pMgr)
{
    pMgr->CollectAll();
}

void ZXMEM_PurgeMgr(CZX_MemoryMgr* pMgr)
{
    pMgr->PurgeMgr();
}

void ZXMEM_OutputDebugTag(CZX_MemoryMgr* pMgr, uintptr_t tag)
{
    if (pMgr->m_pDebugger && pMgr->m_pDebugger->OnTag)
        pMgr->m_pDebugger->OnTag(pMgr, tag);
}

CZX_MemoryMgr* ZXMEM_CreateZelvarMgr(ZXMEM_SystemMgr* pSystemMgr)
{
    if (!pSystemMgr)
        return nullptr;
    // The manager's own record comes from the system manager it will wrap, and destruction returns
    // it to that same one.
    void* pRecord = pSystemMgr->Alloc(pSystemMgr, sizeof(CZX_MemoryMgr), 0);
    if (!pRecord)
        return nullptr;
    auto* pMgr = new (pRecord) CZX_MemoryMgr();
    pMgr->Init(pSystemMgr, CZX_MemoryMgr::TypeCreated);
    return pMgr;
}

void ZXMEM_DestroyZelvarMgr(CZX_MemoryMgr* pMgr)
{
    if (!pMgr)
        return;
    ZXMEM_SystemMgr* pSystemMgr = pMgr->m_pSystemMgr;
    // Collection runs first for every type of manager, even one whose record is kept.
    if (pSystemMgr->CollectAll)
        pSystemMgr->CollectAll(pSystemMgr);
    // The pooled manager's record is the process's own and is never freed;
    // only its pool is discarded.
    if (pMgr->m_Type == CZX_MemoryMgr::TypePooled) {
        ZXMEM_DiscardProcessPyMgr();
        return;
    }
    // Records with m_bOwned false, such as the built-in default, are left alone; only Init sets
    // the flag to true.
    if (!pMgr->m_bOwned)
        return;
    // Only the memory is returned and no destructor runs, matching the placement construction in
    // ZXMEM_CreateZelvarMgr.
    pSystemMgr->Free(pSystemMgr, pMgr, 0);
}

void ZXMEM_SetOOMHandler(CZX_MemoryMgr* pMgr, ZXMEM_OOMHandler handler, void* param)
{
    // Replaces any previous handler; a null handler silences reports for this manager.
    pMgr->m_pOOMHandler = handler;
    pMgr->m_pOOMParam = param;
}

void ZXMEM_UseDebugger(CZX_MemoryMgr* pMgr, ZXMEM_Debugger* pDebugger)
{
    // A null debugger stops all notifications, since every hook call tests it first.
    pMgr->m_pDebugger = pDebugger;
}

CZX_MemoryMgr* ZXMEM_GetDefaultMgr()
{
    return g_pDefZelvarMgr;
}

void ZXMEM_SetDefaultMgr(CZX_MemoryMgr* pMgr)
{
    // No check is made. Every ZXMEM_Default function and CZX_Object operator dereferences this
    // pointer, so it must name a live manager.
    g_pDefZelvarMgr = pMgr;
}

void ZXMEM_ResetSystemMgr()
{
    g_pDefZelvarMgr = &s_defaultMgr;
}

CZX_MemoryMgr* ZXMEM_GetStaticDefaultMgr()
{
    return &s_defaultMgr;
}

IZX_Allocator* ZXMEM_GetDefAllocator()
{
    // The allocator belongs to whichever manager is default at the time of the call. Changing the
    // default later does not move allocators already handed out.
    return &g_pDefZelvarMgr->m_Allocator.allocator;
}

void* ZXMEM_DefaultAlloc(size_t size, int flags)
{
    return g_pDefZelvarMgr->Alloc(size, flags);
}

void* ZXMEM_DefaultAllocDebug(size_t size, int flags, const char* file, int line)
{
    return g_pDefZelvarMgr->AllocDebug(size, flags, file, line);
}

void* ZXMEM_DefaultAlloc2(size_t count, size_t unit, int flags)
{
    return withCountedSize(count, unit, flags, [&](size_t size) {
        return ZXMEM_DefaultAlloc(size, flags);
    });
}

void* ZXMEM_DefaultAllocDebug2(size_t count, size_t unit, int flags, const char* file, int line)
{
    return withCountedSize(count, unit, flags, [&](size_t size) {
        return ZXMEM_DefaultAllocDebug(size, flags, file, line);
    });
}

void* ZXMEM_DefaultRealloc(void* pBlock, size_t size, int flags)
{
    // A null block becomes a plain allocation, so the realloc hook never sees null through this
    // path.
    if (!pBlock)
        return ZXMEM_DefaultAlloc(size, flags);
    return g_pDefZelvarMgr->Realloc(pBlock, size, flags);
}

void* ZXMEM_DefaultReallocDebug(void* pBlock, size_t size, int flags, const char* file, int line)
{
    if (!pBlock)
        return ZXMEM_DefaultAllocDebug(size, flags, file, line);
    return g_pDefZelvarMgr->ReallocDebug(pBlock, size, flags, file, line);
}

void* ZXMEM_DefaultRealloc2(void* pBlock, size_t count, size_t unit, int flags)
{
    // With a null block this is a counted allocation. Otherwise a zero count or unit gives null
    // and leaves the block as it was.
    if (!pBlock)
        return ZXMEM_DefaultAlloc2(count, unit, flags);
    return withCountedSize(count, unit, flags, [&](size_t size) {
        return g_pDefZelvarMgr->Realloc(pBlock, size, flags);
    });
}

void* ZXMEM_DefaultReallocDebug2(void* pBlock, size_t count, size_t unit, int flags,
                                 const char* file, int line)
{
    if (!pBlock)
        return ZXMEM_DefaultAllocDebug2(count, unit, flags, file, line);
    return withCountedSize(count, unit, flags, [&](size_t size) {
        return g_pDefZelvarMgr->ReallocDebug(pBlock, size, flags, file, line);
    });
}

void ZXMEM_DefaultFree(void* pBlock, int flags)
{
    g_pDefZelvarMgr->Free(pBlock, flags);
}

void* CZX_Object::operator new(size_t size) noexcept
{
    // These are noexcept and give null on failure, so the new-expression then skips the
    // constructor and yields null instead of throwing.
    return ZXMEM_DefaultAlloc(size, 0);
}

void* CZX_Object::operator new[](size_t size) noexcept
{
    return ZXMEM_DefaultAlloc(size, 0);
}

void* CZX_Object::operator new(size_t size, const char* file, int line) noexcept
{
    return ZXMEM_DefaultAllocDebug(size, 0, file, line);
}

void* CZX_Object::operator new[](size_t size, const char* file, int line) noexcept
{
    return ZXMEM_DefaultAllocDebug(size, 0, file, line);
}

void CZX_Object::operator delete(void* p)
{
    // All forms free through the current default manager, so an object must be deleted while the
    // manager that allocated it is still the default.
    ZXMEM_DefaultFree(p, 0);
}

void CZX_Object::operator delete[](void* p)
{
    ZXMEM_DefaultFree(p, 0);
}

void CZX_Object::operator delete(void* p, const char*, int)
{
    ZXMEM_DefaultFree(p, 0);
}

void CZX_Object::operator delete[](void* p, const char*, int)
{
    ZXMEM_DefaultFree(p, 0);
}

namespace {

void* rememberAllocator(void* pBlock, IZX_Allocator* pAllocator)
{
    // Writes the allocator into the first pointer-sized bytes of the block, where operator delete
    // later reads it. A null allocator is stored as null.
    if (pBlock)
        *static_cast<IZX_Allocator**>(pBlock) = pAllocator;
    return pBlock;
}

} // namespace

// Out of line on purpose: the stored allocator must stay opaque to the
// optimiser of the code that constructs the object.
void* CZX_AllocObject::operator new(size_t size, IZX_Allocator* pAllocator) noexcept
{
    return rememberAllocator(zx_allocator::Allocate(pAllocator, size), pAllocator);
}

void* CZX_AllocObject::operator new(size_t size, IZX_Allocator* pAllocator, const char* file,
                                    int line) noexcept
{
    // A null allocator falls back to the default manager's debug allocation; otherwise the
    // allocator's own debug hook is used.
    void* pBlock = pAllocator ? pAllocator->AllocDebug(pAllocator, size, file, line)
                              : ZXMEM_DefaultAllocDebug(size, 0, file, line);
    return rememberAllocator(pBlock, pAllocator);
}

void CZX_AllocObject::operator delete(void* p)
{
    // Frees through the allocator recorded at allocation, not through the current default.
    if (p)
        zx_allocator::Free(*static_cast<IZX_Allocator**>(p), p);
}

void CZX_AllocObject::operator delete(void* p, IZX_Allocator* pAllocator)
{
    // These forms run only when a constructor throws inside a placement new-expression, and they
    // receive the allocator passed there.
    if (p)
        zx_allocator::Free(pAllocator, p);
}

void CZX_AllocObject::operator delete(void* p, IZX_Allocator* pAllocator, const char*, int)
{
    if (p)
        zx_allocator::Free(pAllocator, p);
}
