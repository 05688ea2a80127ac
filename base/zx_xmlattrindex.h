// Duplicate attribute names among the many attributes of one element.
#ifndef ZX_XMLATTRINDEX_H
#define ZX_XMLATTRINDEX_H

#include "zx_bytestring.h"
#include "zx_xmlattrmap.h"

#include <cstdint>

// Finds an attribute by name among many in constant time, so that an element
// with a huge number of attributes does not take quadratic time to read.
class CXML_AttrIndex {
public:
    CXML_AttrIndex() = default;
    ~CXML_AttrIndex();
    CXML_AttrIndex(const CXML_AttrIndex&) = delete;
    CXML_AttrIndex& operator=(const CXML_AttrIndex&) = delete;

    void Reset();
    bool IsEmpty() const { return m_nCount == 0; }
    // The index of the entry with exactly that prefix and name, or -1.
    int Find(const CXML_AttrEntry* pEntries, const CZX_ByteStringC& space,
             const CZX_ByteStringC& name) const;
    // Records entry `index`; false when memory is short.
    bool Insert(const CXML_AttrEntry* pEntries, int index);

private:
    static uint32_t Hash(const CZX_ByteStringC& space, const CZX_ByteStringC& name);
    bool Grow(const CXML_AttrEntry* pEntries);

    int32_t* m_pSlots = nullptr; // entry index + 1; 0 is a free slot
    uint32_t m_nCapacity = 0;
    uint32_t m_nCount = 0;
};

#endif
