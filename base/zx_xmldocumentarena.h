// The storage of a document parsed without an allocator: every node, name,
// value and text of the tree comes from a few large blocks of the default
// memory manager, released at once when the root element is destroyed.
#ifndef ZX_XMLDOCUMENTARENA_H
#define ZX_XMLDOCUMENTARENA_H

#include "zx_memory.h"

#include <cstddef>
#include <cstdint>

class CXML_Element;

// A bump allocator. Freeing gives back only the block handed out last;
// anything else freed while the tree is edited stays until the root goes.
class CXML_DocumentArena : public IZX_Allocator {
public:
    // One default-manager block holding the root element at its start and
    // the arena after it, so that deleting the root frees both; null when
    // memory is short.
    static CXML_DocumentArena* CreateWithRootRoom();
    // The block for the root element, to be constructed in place.
    void* RootRoom();
    // For a parse that made no root: the blocks and the arena's own block.
    void Destroy();

    static bool IsArena(const IZX_Allocator* pAllocator)
    {
        return pAllocator && pAllocator->Alloc == AllocSlot;
    }
    // The arena of the tree whose root pElement is, or null.
    static CXML_DocumentArena* OwnedBy(const CXML_Element* pElement);
    void SetOwner(const CXML_Element* pOwner) { m_pOwner = pOwner; }
    void ReleaseBlocks();
    // Set once an element that lives elsewhere joins the tree: the tree must
    // then be taken apart node by node so that it is freed where it lives.
    void NoteForeignChild() { m_bForeignChildren = true; }
    // True when every node of the tree lives in the arena, so that releasing
    // the blocks releases the tree.
    bool HoldsWholeTree() const { return !m_bForeignChildren; }

private:
    CXML_DocumentArena();

    static void* AllocSlot(IZX_Allocator* pAllocator, size_t size);
    static void* AllocDebugSlot(IZX_Allocator* pAllocator, size_t size, const char*, int);
    static void* ReallocSlot(IZX_Allocator* pAllocator, void* pBlock, size_t size);
    static void* ReallocDebugSlot(IZX_Allocator* pAllocator, void* pBlock, size_t size,
                                  const char*, int);
    static void FreeSlot(IZX_Allocator* pAllocator, void* pBlock);

    void* Take(size_t size);
    void* Resize(void* pBlock, size_t size);
    void Give(void* pBlock);
    bool AddChunk(size_t needed);

    struct Chunk {
        Chunk* pNext;
        size_t size;
    };

    Chunk* m_pChunks = nullptr;
    uint8_t* m_pNext = nullptr;
    size_t m_nLeft = 0;
    // The block handed out last, which can still grow in place or be taken back.
    uint8_t* m_pLast = nullptr;
    const CXML_Element* m_pOwner = nullptr;
    bool m_bForeignChildren = false;
};

#endif
