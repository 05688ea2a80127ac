/*
 * Allocates each plex block through the given allocator as a CZX_Plex header followed directly by
 * its payload, and pushes it on the caller's head pointer. As a result, FreeDataChain called on
 * that head walks pNext and frees every block made on it.
 */
#include "zx_plex.h"

#include "zx_allocator_p.h"

CZX_Plex* CZX_Plex::Create(IZX_Allocator* pAllocator, CZX_Plex*& pHead, uint32_t units,
                           uint32_t elementSize)
{
    // Two 32-bit factors cannot overflow a 64-bit size.
    const size_t size = sizeof(CZX_Plex) + size_t(units) * size_t(elementSize);
    void* pBlock = zx_allocator::Allocate(pAllocator, size);
    if (!pBlock)
        return nullptr;
    auto* pPlex = static_cast<CZX_Plex*>(pBlock);
    pPlex->pNext = pHead;
    pHead = pPlex;
    return pPlex;
}

void CZX_Plex::FreeDataChain(IZX_Allocator* pAllocator)
{
    CZX_Plex* pPlex = this;
    while (pPlex) {
        CZX_Plex* pNext = pPlex->pNext;
        zx_allocator::Free(pAllocator, pPlex);
        pPlex = pNext;
    }
}
