/*
 * Stores an element's attributes in an array that is created on the first Append, with each
 * entry's strings bound to the caller's allocator. Lookups scan the array in order. FindExact
 * matches both prefix and name. Find falls back to the first entry with that name under any
 * prefix, but only when the prefix asked for is empty. SetAt and RemoveAt go through these
 * searches, while Append skips them. Adopt fills an empty map in one step.
 */
#include "zx_xmlattrmap.h"

#include "zx_xmlallocation.h"

#include <cstring>

void CXML_AttrEntry::Empty(IZX_Allocator* pAllocator)
{
    m_QSpaceName.Empty(pAllocator);
    m_AttrName.Empty(pAllocator);
    m_Value.Empty(pAllocator);
}

CXML_AttrEntry* CXML_AttrMap::GetAt(int index) const
{
    if (index < 0 || index >= GetSize())
        return nullptr;
    return &(*m_pMap)[index];
}

int CXML_AttrMap::FindExact(const CZX_ByteStringC& space, const CZX_ByteStringC& name) const
{
    for (int i = 0; i < GetSize(); ++i) {
        const CXML_AttrEntry& entry = (*m_pMap)[i];
        if (entry.m_AttrName == name && entry.m_QSpaceName == space)
            return i;
    }
    return -1;
}

int CXML_AttrMap::Find(const CZX_ByteStringC& space, const CZX_ByteStringC& name) const
{
    const int exact = FindExact(space, name);
    // A prefixed search never falls back. For example, ("", "id") finds "x:id" when there is no
    // bare "id", but ("y", "id") does not.
    if (exact >= 0 || !space.IsEmpty())
        return exact;
    for (int i = 0; i < GetSize(); ++i) {
        if ((*m_pMap)[i].m_AttrName == name)
            return i;
    }
    return -1;
}

const CZX_WideStringL* CXML_AttrMap::Lookup(const CZX_ByteStringC& space,
                                            const CZX_ByteStringC& name) const
{
    const int index = Find(space, name);
    return index < 0 ? nullptr : &(*m_pMap)[index].m_Value;
}

void CXML_AttrMap::SetAt(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                         const CZX_WideStringC& value, IZX_Allocator* pAllocator)
{
    // SetAt uses FindExact, so setting ("", "id") next to an existing "x:id" appends a second
    // attribute and does not overwrite the prefixed one.
    const int index = FindExact(space, name);
    if (index < 0) {
        Append(space, name, value, pAllocator);
        return;
    }
    (*m_pMap)[index].m_Value.Set(value, pAllocator);
}

bool CXML_AttrMap::Append(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                          const CZX_WideStringC& value, IZX_Allocator* pAllocator)
{
    if (!m_pMap) {
        m_pMap = ZX_XML_New<EntryArray>(pAllocator, pAllocator);
        if (!m_pMap)
            return false;
    }
    CXML_AttrEntry entry;
    entry.m_QSpaceName.Set(space, pAllocator);
    entry.m_AttrName.Set(name, pAllocator);
    entry.m_Value.Set(value, pAllocator);
    // When a copied prefix or name ends up shorter than its source, or Add fails, the entry is not
    // stored and its partly made strings are freed.
    const bool stored = entry.m_AttrName.GetLength() == name.GetLength()
        && entry.m_QSpaceName.GetLength() == space.GetLength() && m_pMap->Add(entry);
    if (!stored)
        entry.Empty(pAllocator);
    return stored;
}

bool CXML_AttrMap::Adopt(const CXML_AttrEntry* pEntries, int count, IZX_Allocator* pAllocator)
{
    if (count <= 0)
        return true;
    if (m_pMap)
        return false;
    m_pMap = ZX_XML_New<EntryArray>(pAllocator, pAllocator);
    if (m_pMap && m_pMap->SetSize(count, -1)) {
        // The copy is bytewise, so the map and pEntries share the same string storage, which the
        // map frees on removal.
        memcpy(static_cast<void*>(m_pMap->GetData()), pEntries, size_t(count) * sizeof(CXML_AttrEntry));
        return true;
    }
    // On failure the map is left with no array, so a later Adopt can try again.
    ZX_XML_Delete(pAllocator, m_pMap);
    m_pMap = nullptr;
    return false;
}

void CXML_AttrMap::RemoveAt(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                            IZX_Allocator* pAllocator)
{
    const int index = Find(space, name);
    if (index < 0)
        return;
    (*m_pMap)[index].Empty(pAllocator);
    m_pMap->RemoveAt(index);
}

void CXML_AttrMap::RemoveAll(IZX_Allocator* pAllocator)
{
    if (!m_pMap)
        return;
    for (int i = 0; i < m_pMap->GetSize(); ++i)
        (*m_pMap)[i].Empty(pAllocator);
    m_pMap->RemoveAll();
    ZX_XML_Delete(pAllocator, m_pMap);
    m_pMap = nullptr;
}
