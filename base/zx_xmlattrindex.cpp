/*
 * An open-addressing hash index over a caller's array of attribute entries, keyed by namespace and
 * name. Each slot holds an entry's index plus one, so zero marks a free slot. Insert keeps the
 * table at most half full, growing it first. Find, Insert and Grow must all get the same entries
 * array.
 */
#include "zx_xmlattrindex.h"

#include <cstring>

CXML_AttrIndex::~CXML_AttrIndex()
{
    ZXMEM_DefaultFree(m_pSlots, 0);
}

void CXML_AttrIndex::Reset()
{
    if (m_nCount == 0)
        return;
    // Keeps the allocated room, so later inserts reuse it.
    memset(m_pSlots, 0, m_nCapacity * sizeof(int32_t));
    m_nCount = 0;
}

uint32_t CXML_AttrIndex::Hash(const CZX_ByteStringC& space, const CZX_ByteStringC& name)
{
    uint32_t hash = 2166136261u;
    for (int i = 0; i < space.GetLength(); ++i)
        hash = (hash ^ space[i]) * 16777619u;
    // Hashing a separator keeps ("a","bc") and ("ab","c") apart.
    hash = (hash ^ ':') * 16777619u;
    for (int i = 0; i < name.GetLength(); ++i)
        hash = (hash ^ name[i]) * 16777619u;
    return hash;
}

int CXML_AttrIndex::Find(const CXML_AttrEntry* pEntries, const CZX_ByteStringC& space,
                         const CZX_ByteStringC& name) const
{
    if (m_nCount == 0)
        return -1;
    // Capacity is always a power of two (64, then doubled), so the mask wraps probes; a free slot
    // always ends the loop.
    const uint32_t mask = m_nCapacity - 1;
    for (uint32_t slot = Hash(space, name) & mask; m_pSlots[slot]; slot = (slot + 1) & mask) {
        const int index = m_pSlots[slot] - 1;
        const CXML_AttrEntry& entry = pEntries[index];
        if (entry.m_AttrName == name && entry.m_QSpaceName == space)
            return index;
    }
    return -1;
}

bool CXML_AttrIndex::Insert(const CXML_AttrEntry* pEntries, int index)
{
    // With capacity 64, the 33rd insert (33*2=66>64) first grows to 128.
    if ((m_nCount + 1) * 2 > m_nCapacity && !Grow(pEntries))
        return false;
    const CXML_AttrEntry& entry = pEntries[index];
    const uint32_t mask = m_nCapacity - 1;
    uint32_t slot = Hash(entry.m_QSpaceName.AsStringC(), entry.m_AttrName.AsStringC()) & mask;
    while (m_pSlots[slot])
        slot = (slot + 1) & mask;
    m_pSlots[slot] = index + 1;
    ++m_nCount;
    return true;
}

bool CXML_AttrIndex::Grow(const CXML_AttrEntry* pEntries)
{
    const uint32_t capacity = m_nCapacity ? m_nCapacity * 2 : 64;
    if (capacity > 0x40000000)
        return false;
    int32_t* pSlots = static_cast<int32_t*>(ZXMEM_DefaultAlloc2(capacity, sizeof(int32_t), 0));
    if (!pSlots)
        return false;
    memset(pSlots, 0, capacity * sizeof(int32_t));
    int32_t* pOld = m_pSlots;
    const uint32_t oldCapacity = m_nCapacity;
    m_pSlots = pSlots;
    m_nCapacity = capacity;
    // Insert counts each rehashed entry again.
    m_nCount = 0;
    for (uint32_t i = 0; i < oldCapacity; ++i) {
        if (pOld[i])
            Insert(pEntries, pOld[i] - 1);
    }
    ZXMEM_DefaultFree(pOld, 0);
    return true;
}

