// A piece of text among an XML element's children.
#ifndef ZX_XMLCONTENTNODE_H
#define ZX_XMLCONTENTNODE_H

#include "zx_widestring.h"

class CXML_ContentNode : public CZX_Object {
public:
    CXML_ContentNode(bool bCDATA, const CZX_WideStringC& content, IZX_Allocator* pAllocator)
        : m_bCDATA(bCDATA)
    {
        m_Content.Set(content, pAllocator);
    }

    // The text is bound to an allocator, so the owner frees it first.
    void Empty(IZX_Allocator* pAllocator) { m_Content.Empty(pAllocator); }

    // The text came from a CDATA section, or is to be written as one.
    bool m_bCDATA;
    CZX_WideStringL m_Content;
};

#endif
