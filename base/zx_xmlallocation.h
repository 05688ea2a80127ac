// Objects of the XML family live in the caller's allocator when one is given
// and in the default memory manager (CZX_Object new/delete) otherwise.
#ifndef ZX_XMLALLOCATION_H
#define ZX_XMLALLOCATION_H

#include "zx_memory.h"

#include <new>
#include <utility>

template <class T, class... Args>
T* ZX_XML_New(IZX_Allocator* pAllocator, Args&&... args)
{
    if (!pAllocator)
        return new T(std::forward<Args>(args)...);
    void* pBlock = pAllocator->Alloc(pAllocator, sizeof(T));
    return pBlock ? new (pBlock) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void ZX_XML_Delete(IZX_Allocator* pAllocator, T* pObject)
{
    if (!pObject)
        return;
    if (!pAllocator) {
        delete pObject;
        return;
    }
    pObject->~T();
    pAllocator->Free(pAllocator, pObject);
}

#endif
