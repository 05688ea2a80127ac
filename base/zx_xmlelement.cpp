/*
 * Implements the element tree: names, attributes and an ordered child list whose entries are
 * stored in m_Children as pairs of a ChildType and a pointer. Each string, attribute and child
 * node of an element is made through StorageAllocator(), the allocator of m_Children. That is
 * either the caller's allocator or the arena of a tree parsed without one, and GetAllocator()
 * reports the arena as null. Children enter through InsertChild and leave through DestroyChild,
 * which sends each node back to the allocator it came from. The destructor of an arena root frees
 * node by node only when a foreign child joined, then releases the arena's blocks.
 */
#include "zx_xmlelement.h"

#include "zx_format.h"
#include "zx_system.h"
#include "zx_utf8.h"
#include "zx_xmlallocation.h"
#include "zx_xmlcontentnode.h"
#include "zx_xmldocumentarena.h"

#include <cstring>

// Splits at the first colon found, so "a:b:c" gives space "a" and name "b:c", and ":x" gives an
// empty space and name "x".
void ZX_XML_SplitQualifiedName(const CZX_ByteStringC& qName, CZX_ByteStringC& space,
                               CZX_ByteStringC& name)
{
    const uint8_t* pText = qName.GetPtr();
    const int length = qName.GetLength();
    // An empty qName skips memchr and takes the no-colon branch, giving an empty space and an
    // empty name.
    const void* pColon = length > 0 ? memchr(pText, ':', size_t(length)) : nullptr;
    if (!pColon) {
        space = CZX_ByteStringC();
        name = qName;
        return;
    }
    const int colon = int(static_cast<const uint8_t*>(pColon) - pText);
    space = CZX_ByteStringC(pText, colon);
    name = CZX_ByteStringC(pText + colon + 1, length - colon - 1);
}

namespace {

// Joins prefix and local name, so "svg" and "rect" give "svg:rect", while an empty prefix gives
// the bare name.
CZX_ByteString QualifiedName(const CZX_ByteStringL& space, const CZX_ByteStringL& name)
{
    if (space.IsEmpty())
        return CZX_ByteString(name.AsStringC());
    CZX_ByteString result(space.AsStringC(), CZX_ByteStringC(":"));
    result += name.AsStringC();
    return result;
}

// Same join written into out through pAllocator. The length counts space, colon and name, so
// "svg:rect" has length 3+1+4 = 8, and the terminator goes at index 8. If AllocBuffer gives no
// buffer, nothing is copied.
void QualifiedName(const CZX_ByteStringL& space, const CZX_ByteStringL& name,
                   CZX_ByteStringL& out, IZX_Allocator* pAllocator)
{
    if (space.IsEmpty()) {
        out.Set(name.AsStringC(), pAllocator);
        return;
    }
    const int length = space.GetLength() + 1 + name.GetLength();
    char* pOut = out.AllocBuffer(length, pAllocator);
    if (!pOut)
        return;
    memcpy(pOut, space.GetCStr(), size_t(space.GetLength()));
    pOut[space.GetLength()] = ':';
    memcpy(pOut + space.GetLength() + 1, name.GetCStr(), size_t(name.GetLength()));
    pOut[length] = 0;
}

// Turns each byte into one wide character without decoding. In this file it only widens the ASCII
// text made by the number formatters below.
CZX_WideString Widen(const char* pText)
{
    CZX_WideString result;
    for (; *pText; ++pText)
        result += wchar_t(uint8_t(*pText));
    return result;
}

} // namespace

CXML_Element::CXML_Element(IZX_Allocator* pAllocator) : m_Children(pAllocator) {}

// m_Children is initialised before the body runs. SetTag stores the names through
// StorageAllocator(), which reads m_Children's allocator.
CXML_Element::CXML_Element(const CZX_ByteStringC& space, const CZX_ByteStringC& tagName,
                           IZX_Allocator* pAllocator)
    : m_Children(pAllocator)
{
    SetTag(space, tagName);
}

CXML_Element::CXML_Element(const CZX_ByteStringC& qName, IZX_Allocator* pAllocator)
    : m_Children(pAllocator)
{
    SetTag(qName);
}

IZX_Allocator* CXML_Element::GetAllocator() const
{
    // An arena is reported as null. Strings handed out through GetAllocator() are then made by the
    // default manager, not inside the arena blocks.
    IZX_Allocator* pAllocator = StorageAllocator();
    return CXML_DocumentArena::IsArena(pAllocator) ? nullptr : pAllocator;
}

CXML_Element::~CXML_Element()
{
    // The root of a tree parsed without an allocator releases its storage,
    // at once when nothing of the tree lives elsewhere.
    CXML_DocumentArena* pArena = CXML_DocumentArena::OwnedBy(this);
    // With no arena, or with a foreign child, each node is freed one at a time so foreign children
    // reach their own allocator. When every node lives in the arena, releasing the blocks alone
    // frees the tree, and the walk is skipped.
    if (!pArena || !pArena->HoldsWholeTree())
        Empty();
    // This runs after Empty, because Empty still reads nodes and strings that sit in these blocks.
    if (pArena)
        pArena->ReleaseBlocks();
}

void CXML_Element::Empty()
{
    // Names and attributes are freed through the allocator they were made with, then each child is
    // destroyed. m_pParent is left as it was.
    IZX_Allocator* pAllocator = StorageAllocator();
    m_QSpaceName.Empty(pAllocator);
    m_TagName.Empty(pAllocator);
    m_AttrMap.RemoveAll(pAllocator);
    RemoveChildren();
}

CXML_Element* CXML_Element::Clone(IZX_Allocator* pAllocator) const
{
    // The copy and each of its parts are made through pAllocator, whatever this tree's own storage
    // is. A tree parsed into an arena can therefore be copied out of it.
    CXML_Element* pCopy = ZX_XML_New<CXML_Element>(pAllocator, pAllocator);
    if (!pCopy)
        return nullptr;
    pCopy->m_QSpaceName.Set(m_QSpaceName.AsStringC(), pAllocator);
    pCopy->m_TagName.Set(m_TagName.AsStringC(), pAllocator);
    for (int i = 0; i < m_AttrMap.GetSize(); ++i) {
        const CXML_AttrEntry* pEntry = m_AttrMap.GetAt(i);
        pCopy->m_AttrMap.SetAt(pEntry->m_QSpaceName.AsStringC(), pEntry->m_AttrName.AsStringC(),
                               pEntry->m_Value.AsStringC(), pAllocator);
    }
    for (uint32_t i = 0; i < CountChildren(); ++i) {
        switch (GetChildType(i)) {
        case Content:
            // Only the text is copied; the CDATA flag is always passed as false.
            pCopy->AddChildContent(GetContentNode(i)->m_Content.AsStringC(), false);
            break;
        case Element: {
            CXML_Element* pChild = GetElement(i)->Clone(pAllocator);
            // A child whose clone failed is skipped. One that could not be stored is deleted
            // through pAllocator, because the copy does not own it. The copy is still returned
            // when some children were lost.
            if (pChild && !pCopy->AddChildElement(pChild))
                ZX_XML_Delete(pAllocator, pChild);
            break;
        }
        case Invalid:
            break;
        }
    }
    return pCopy;
}

CZX_ByteString CXML_Element::GetTagName(bool bQualified) const
{
    // Unqualified gives the local name alone; qualified prefixes it with the namespace prefix and
    // a colon.
    if (!bQualified)
        return CZX_ByteString(m_TagName.AsStringC());
    return QualifiedName(m_QSpaceName, m_TagName);
}

void CXML_Element::GetTagName(CZX_ByteStringL& out, bool bQualified) const
{
    if (!bQualified) {
        // The copy goes through GetAllocator(), so for an arena-parsed tree it lives in the
        // default manager.
        out.Set(m_TagName.AsStringC(), GetAllocator());
        return;
    }
    QualifiedName(m_QSpaceName, m_TagName, out, GetAllocator());
}

CZX_ByteString CXML_Element::GetNamespace(bool bQualified) const
{
    // Qualified gives the prefix itself. Unqualified resolves the prefix to its declared URI, so
    // prefix "svg" with xmlns:svg="u" on an ancestor gives "u" in UTF-8.
    if (bQualified)
        return CZX_ByteString(m_QSpaceName.AsStringC());
    return GetNamespaceURI(m_QSpaceName.AsStringC());
}

void CXML_Element::GetNamespace(CZX_ByteStringL& out, bool bQualified) const
{
    if (bQualified) {
        out.Set(m_QSpaceName.AsStringC(), GetAllocator());
        return;
    }
    GetNamespaceURI(m_QSpaceName.AsStringC(), out);
}

const CZX_WideStringL* CXML_Element::FindNamespaceDeclaration(const CZX_ByteStringC& prefix) const
{
    // Walks from this element up through m_pParent, so the nearest declaration wins. Within one
    // element, the first matching attribute in index order is taken.
    for (const CXML_Element* pElement = this; pElement; pElement = pElement->m_pParent) {
        const CXML_AttrMap& attrs = pElement->m_AttrMap;
        for (int i = 0; i < attrs.GetSize(); ++i) {
            const CXML_AttrEntry* pEntry = attrs.GetAt(i);
            // An empty prefix looks for the default declaration: any attribute whose local name is
            // xmlns, whatever its own prefix. Any other prefix needs an attribute with prefix
            // xmlns and that prefix as its local name.
            const bool declares = prefix.IsEmpty()
                ? pEntry->m_AttrName == CZX_ByteStringC("xmlns")
                : pEntry->m_QSpaceName == CZX_ByteStringC("xmlns") && pEntry->m_AttrName == prefix;
            if (declares)
                return &pEntry->m_Value;
        }
    }
    return nullptr;
}

CZX_ByteString CXML_Element::GetNamespaceURI(const CZX_ByteStringC& qName) const
{
    const CZX_WideStringL* pURI = FindNamespaceDeclaration(qName);
    // An undeclared prefix gives an empty string.
    if (!pURI)
        return CZX_ByteString();
    return ZX_UTF8Encode(pURI->GetPtr(), pURI->GetLength());
}

void CXML_Element::GetNamespaceURI(const CZX_ByteStringC& qName, CZX_ByteStringL& out) const
{
    const CZX_WideStringL* pURI = FindNamespaceDeclaration(qName);
    // An undeclared prefix leaves out as it was.
    if (pURI)
        ZX_UTF8Encode(pURI->GetPtr(), pURI->GetLength(), out, GetAllocator());
}

void CXML_Element::SetTag(const CZX_ByteStringC& space, const CZX_ByteStringC& tagName)
{
    // Both names are stored through the element's own storage, which is the arena for a parsed
    // tree.
    m_QSpaceName.Set(space, StorageAllocator());
    m_TagName.Set(tagName, StorageAllocator());
}

void CXML_Element::SetTag(const CZX_ByteStringC& qName)
{
    CZX_ByteStringC space;
    CZX_ByteStringC name;
    ZX_XML_SplitQualifiedName(qName, space, name);
    SetTag(space, name);
}

void CXML_Element::GetAttrByIndex(int index, CZX_ByteString& space, CZX_ByteString& name,
                                  CZX_WideString& value) const
{
    // When GetAt gives no entry, all three outputs are left as they were.
    const CXML_AttrEntry* pEntry = m_AttrMap.GetAt(index);
    if (!pEntry)
        return;
    space = pEntry->m_QSpaceName.AsStringC();
    name = pEntry->m_AttrName.AsStringC();
    value = pEntry->m_Value.AsStringC();
}

void CXML_Element::GetAttrByIndex(int index, CZX_ByteStringL& space, CZX_ByteStringL& name,
                                  CZX_WideStringL& value) const
{
    const CXML_AttrEntry* pEntry = m_AttrMap.GetAt(index);
    if (!pEntry)
        return;
    // The copies go through GetAllocator(), never into the arena.
    space.Set(pEntry->m_QSpaceName.AsStringC(), GetAllocator());
    name.Set(pEntry->m_AttrName.AsStringC(), GetAllocator());
    value.Set(pEntry->m_Value.AsStringC(), GetAllocator());
}

const CZX_WideStringL* CXML_Element::GetAttrValuePtr(const CZX_ByteStringC& qName) const
{
    CZX_ByteStringC space;
    CZX_ByteStringC name;
    // The qualified name is split at its first colon, and prefix and local name are looked up as a
    // pair.
    ZX_XML_SplitQualifiedName(qName, space, name);
    return m_AttrMap.Lookup(space, name);
}

const CZX_WideStringL* CXML_Element::GetAttrValuePtr(const CZX_ByteStringC& space,
                                                     const CZX_ByteStringC& name) const
{
    return m_AttrMap.Lookup(space, name);
}

bool CXML_Element::HasAttr(const CZX_ByteStringC& qName) const
{
    return GetAttrValuePtr(qName) != nullptr;
}

bool CXML_Element::GetAttrValue(const CZX_ByteStringC& qName, CZX_WideString& value) const
{
    const CZX_WideStringL* pValue = GetAttrValuePtr(qName);
    if (!pValue)
        return false;
    value = pValue->AsStringC();
    return true;
}

CZX_WideString CXML_Element::GetAttrValue(const CZX_ByteStringC& qName) const
{
    const CZX_WideStringL* pValue = GetAttrValuePtr(qName);
    return pValue ? CZX_WideString(pValue->AsStringC()) : CZX_WideString();
}

bool CXML_Element::GetAttrValue(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                                CZX_WideString& value) const
{
    const CZX_WideStringL* pValue = GetAttrValuePtr(space, name);
    if (!pValue)
        return false;
    value = pValue->AsStringC();
    return true;
}

bool CXML_Element::GetAttrInteger(const CZX_ByteStringC& qName, int& value) const
{
    const CZX_WideStringL* pValue = GetAttrValuePtr(qName);
    if (!pValue)
        return false;
    // This returns true whenever the attribute exists, even if its text is not a number; value is
    // whatever GetInteger makes of it.
    value = pValue->GetInteger();
    return true;
}

bool CXML_Element::GetAttrInteger(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                                  int& value) const
{
    const CZX_WideStringL* pValue = GetAttrValuePtr(space, name);
    if (!pValue)
        return false;
    value = pValue->GetInteger();
    return true;
}

bool CXML_Element::GetAttrFloat(const CZX_ByteStringC& qName, float& value) const
{
    const CZX_WideStringL* pValue = GetAttrValuePtr(qName);
    if (!pValue)
        return false;
    // As with the integer form, presence alone decides the result, and the text is converted by
    // GetFloat.
    value = pValue->GetFloat();
    return true;
}

bool CXML_Element::GetAttrFloat(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                                float& value) const
{
    const CZX_WideStringL* pValue = GetAttrValuePtr(space, name);
    if (!pValue)
        return false;
    value = pValue->GetFloat();
    return true;
}

void CXML_Element::SetAttrValue(const CZX_ByteStringC& qName, const CZX_WideStringC& value)
{
    CZX_ByteStringC space;
    CZX_ByteStringC name;
    ZX_XML_SplitQualifiedName(qName, space, name);
    m_AttrMap.SetAt(space, name, value, StorageAllocator());
}

void CXML_Element::SetAttrValue(const CZX_ByteStringC& qName, int value)
{
    char text[16];
    // Base-10 text fits in 16 bytes for a 32-bit int, for example "-2147483648" plus its
    // terminator.
    ZXSYS_itoa(value, text, 10);
    SetAttrValue(qName, CZX_WideStringC(Widen(text)));
}

void CXML_Element::SetAttrValue(const CZX_ByteStringC& qName, unsigned int value)
{
    char text[24];
    // The value is widened to int64_t so values above INT_MAX print unsigned: 4000000000 stays
    // "4000000000" instead of turning negative.
    ZXSYS_i64toa(int64_t(value), text, 10);
    SetAttrValue(qName, CZX_WideStringC(Widen(text)));
}

void CXML_Element::SetAttrValue(const CZX_ByteStringC& qName, float value)
{
    char text[32] = {};
    // The length ZX_ftoa returns places the terminator, which Widen reads up to.
    const int length = ZX_ftoa(value, text, 0);
    text[length] = 0;
    SetAttrValue(qName, CZX_WideStringC(Widen(text)));
}

void CXML_Element::RemoveAttr(const CZX_ByteStringC& qName)
{
    CZX_ByteStringC space;
    CZX_ByteStringC name;
    ZX_XML_SplitQualifiedName(qName, space, name);
    // The name is split the same way as for lookup, and the entry is freed through the element's
    // storage.
    m_AttrMap.RemoveAt(space, name, StorageAllocator());
}

const CXML_ContentNode* CXML_Element::GetContentNode(uint32_t index) const
{
    // The type is checked first. An index past the end yields Invalid from GetChildType, so the
    // pointer is only read for a real text child.
    if (GetChildType(index) != Content)
        return nullptr;
    return static_cast<const CXML_ContentNode*>(GetChildPtr(index));
}

CZX_WideString CXML_Element::GetContent(uint32_t index) const
{
    const CXML_ContentNode* pNode = GetContentNode(index);
    return pNode ? CZX_WideString(pNode->m_Content.AsStringC()) : CZX_WideString();
}

const CZX_WideStringL* CXML_Element::GetContentPtr(uint32_t index) const
{
    const CXML_ContentNode* pNode = GetContentNode(index);
    return pNode ? &pNode->m_Content : nullptr;
}

CXML_Element* CXML_Element::GetElement(uint32_t index) const
{
    // Same guard as for text: past-the-end or text positions give null before any pointer is read.
    if (GetChildType(index) != Element)
        return nullptr;
    return static_cast<CXML_Element*>(GetChildPtr(index));
}

bool CXML_Element::Matches(const CZX_ByteStringC& space, const CZX_ByteStringC& tag) const
{
    // The local name must match exactly. An empty space accepts any prefix, including none.
    return m_TagName == tag && (space.IsEmpty() || m_QSpaceName == space);
}

CXML_Element* CXML_Element::FindMatching(const CZX_ByteStringC& space, const CZX_ByteStringC& tag,
                                         int index, uint32_t* pCount) const
{
    // Counts matching element children in order and returns the one whose rank equals index. With
    // rect, text, rect and index 1, the rect at position 2 is returned. CountElements passes -1,
    // which no count reaches, so the loop runs to the end. *pCount is written only when nothing is
    // returned.
    uint32_t count = 0;
    for (uint32_t i = 0; i < CountChildren(); ++i) {
        CXML_Element* pChild = GetElement(i);
        if (!pChild || !pChild->Matches(space, tag))
            continue;
        if (int64_t(count) == index)
            return pChild;
        ++count;
    }
    if (pCount)
        *pCount = count;
    return nullptr;
}

uint32_t CXML_Element::CountElements(const CZX_ByteStringC& space, const CZX_ByteStringC& tag) const
{
    uint32_t count = 0;
    FindMatching(space, tag, -1, &count);
    return count;
}

CXML_Element* CXML_Element::GetElement(const CZX_ByteStringC& space, const CZX_ByteStringC& tag,
                                       int index) const
{
    // A negative index is refused here, because -1 is the value FindMatching treats as counting.
    if (index < 0)
        return nullptr;
    return FindMatching(space, tag, index, nullptr);
}

uint32_t CXML_Element::FindElement(const CXML_Element* pChild) const
{
    // Pointers are compared only at element positions, so a text node never matches.
    for (uint32_t i = 0; i < CountChildren(); ++i) {
        if (GetChildType(i) == Element && GetChildPtr(i) == pChild)
            return i;
    }
    return 0xFFFFFFFF;
}

// Stores a whole (type, pointer) pair or nothing. Positions past the end
// append: padding up to an arbitrary index would let one call claim
// unbounded memory.
bool CXML_Element::InsertChild(uint32_t index, ChildType type, void* pChild)
{
    // Each child takes units 2*index and 2*index+1. Index 7 with 3 children clamps to 3 and fills
    // units 6 and 7.
    const uint32_t count = CountChildren();
    if (index > count)
        index = count;
    uintptr_t* pUnits = reinterpret_cast<uintptr_t*>(
        m_Children.InsertSpaceAt(int32_t(index * 2), 2));
    if (!pUnits)
        return false;
    pUnits[0] = uintptr_t(type);
    pUnits[1] = reinterpret_cast<uintptr_t>(pChild);
    return true;
}

bool CXML_Element::AddChildElement(CXML_Element* pChild)
{
    return InsertChildElement(CountChildren(), pChild);
}

bool CXML_Element::InsertChildElement(uint32_t index, CXML_Element* pChild)
{
    // The child is stored before its parent is set, so on false the child is left untouched.
    if (!pChild || !InsertChild(index, Element, pChild))
        return false;
    IZX_Allocator* pStorage = StorageAllocator();
    // A child from other storage marks the arena. The root's destructor then walks the tree node
    // by node, instead of only dropping the blocks under the foreign child.
    if (CXML_DocumentArena::IsArena(pStorage) && pChild->StorageAllocator() != pStorage)
        static_cast<CXML_DocumentArena*>(pStorage)->NoteForeignChild();
    pChild->m_pParent = this;
    return true;
}

bool CXML_Element::AddChildContent(const CZX_WideStringC& content, bool bCDATA)
{
    return InsertChildContent(CountChildren(), content, bCDATA);
}

bool CXML_Element::InsertChildContent(uint32_t index, const CZX_WideStringC& content, bool bCDATA)
{
    IZX_Allocator* pAllocator = StorageAllocator();
    // The text node and its string are made through this element's storage, so they live where the
    // element does.
    CXML_ContentNode* pNode = ZX_XML_New<CXML_ContentNode>(pAllocator, bCDATA, content, pAllocator);
    if (!pNode)
        return false;
    if (InsertChild(index, Content, pNode))
        return true;
    // A node that could not be stored is freed again, leaving the child list as it was.
    DestroyChild(Content, pNode);
    return false;
}

void CXML_Element::DestroyChild(ChildType type, void* pChild)
{
    IZX_Allocator* pAllocator = StorageAllocator();
    if (type == Element) {
        // A child made elsewhere (its own arena, or the default manager
        // beside a parsed tree) goes back where the caller's side put it.
        auto* pElement = static_cast<CXML_Element*>(pChild);
        // A child in our storage goes back to it. Any other goes to GetAllocator(), which is null
        // (the default manager) when our storage is an arena.
        const bool bInOurArena = pElement->StorageAllocator() == pAllocator;
        ZX_XML_Delete(bInOurArena ? pAllocator : GetAllocator(), pElement);
    } else if (type == Content) {
        CXML_ContentNode* pNode = static_cast<CXML_ContentNode*>(pChild);
        // The text is freed through the same allocator before the node itself.
        pNode->Empty(pAllocator);
        ZX_XML_Delete(pAllocator, pNode);
    }
}

void CXML_Element::RemoveChild(uint32_t index)
{
    // An index past the end does nothing. The child is destroyed before its two units are removed,
    // while its type and pointer can still be read.
    if (index >= CountChildren())
        return;
    DestroyChild(GetChildType(index), GetChildPtr(index));
    m_Children.RemoveAt(int32_t(index * 2), 2);
}

void CXML_Element::RemoveChildren()
{
    // Every child is destroyed first, then all units are dropped in one call.
    for (uint32_t i = 0; i < CountChildren(); ++i)
        DestroyChild(GetChildType(i), GetChildPtr(i));
    m_Children.RemoveAll();
}
