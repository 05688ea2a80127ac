// The attributes of an XML element, in the order they were first stored.
#ifndef ZX_XMLATTRMAP_H
#define ZX_XMLATTRMAP_H

#include "zx_array.h"
#include "zx_widestring.h"

// One attribute: namespace prefix, local name and value, all bound to the
// allocator of the element that holds it.
struct CXML_AttrEntry {
    CZX_ByteStringL m_QSpaceName;
    CZX_ByteStringL m_AttrName;
    CZX_WideStringL m_Value;

    void Empty(IZX_Allocator* pAllocator);
};

class CXML_AttrMap {
public:
    // An empty space finds the attribute without prefix first and, when there
    // is none, the first of that name with any prefix.
    const CZX_WideStringL* Lookup(const CZX_ByteStringC& space, const CZX_ByteStringC& name) const;
    // Replaces the value of the attribute with exactly this prefix and name,
    // or appends a new attribute.
    void SetAt(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
               const CZX_WideStringC& value, IZX_Allocator* pAllocator);
    // Removes the attribute that Lookup finds.
    void RemoveAt(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                  IZX_Allocator* pAllocator);
    void RemoveAll(IZX_Allocator* pAllocator);

    int GetSize() const { return m_pMap ? m_pMap->GetSize() : 0; }
    CXML_AttrEntry* GetAt(int index) const;

private:
    friend class CXML_Parser;

    using EntryArray = CZX_ArrayTemplate<CXML_AttrEntry>;

    int FindExact(const CZX_ByteStringC& space, const CZX_ByteStringC& name) const;
    int Find(const CZX_ByteStringC& space, const CZX_ByteStringC& name) const;
    // Appends without looking for an attribute of the same name.
    bool Append(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                const CZX_WideStringC& value, IZX_Allocator* pAllocator);
    // Takes over entries whose strings were made with pAllocator, into an
    // array of exactly their number; false (nothing taken) when memory is short.
    bool Adopt(const CXML_AttrEntry* pEntries, int count, IZX_Allocator* pAllocator);

    EntryArray* m_pMap = nullptr;
};

#endif
