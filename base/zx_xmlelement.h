// The base library's XML document model: one node per element with its
// namespace prefix, local name, attributes and an ordered list of children,
// each either another element or a piece of text. Names are 8-bit and
// compared byte by byte; values and text are wide strings.
#ifndef ZX_XMLELEMENT_H
#define ZX_XMLELEMENT_H

#include "zx_array.h"
#include "zx_bytestring.h"
#include "zx_widestring.h"
#include "zx_xmlattrmap.h"

#include <cstdint>

class CXML_ContentNode;
class IZX_BufferRead;
class IZX_FileRead;
class IZX_FileWrite;

// Splits a qualified name at its first colon; without a colon it is all name.
void ZX_XML_SplitQualifiedName(const CZX_ByteStringC& qName, CZX_ByteStringC& space,
                               CZX_ByteStringC& name);

// An element owns its attributes, text children and child elements; it does
// not own its parent. A tree made without an allocator is released with
// delete on its root; one made with an allocator by running the destructor
// and handing the storage to that allocator.
class CXML_Element : public CZX_Object {
public:
    enum ChildType { Invalid, Element, Content };

    // Parse entry points (see CXML_Parser). Each gives the root element,
    // owned by the caller, or null when no root element could be made.
    static CXML_Element* Parse(const void* pBuffer, size_t size, bool bSaveSpaceChars = false,
                               int64_t* pParsedSize = nullptr, IZX_Allocator* pAllocator = nullptr,
                               bool bHTMLRawReference = false, bool bSaveBreaks = false);
    static CXML_Element* Parse(IZX_FileRead* pFile, bool bSaveSpaceChars = false,
                               int64_t* pParsedSize = nullptr, IZX_Allocator* pAllocator = nullptr,
                               bool bHTMLRawReference = false, bool bSaveBreaks = false);
    static CXML_Element* Parse(IZX_BufferRead* pBuffer, bool bSaveSpaceChars = false,
                               int64_t* pParsedSize = nullptr, IZX_Allocator* pAllocator = nullptr,
                               bool bHTMLRawReference = false, bool bSaveBreaks = false);

    explicit CXML_Element(IZX_Allocator* pAllocator = nullptr);
    CXML_Element(const CZX_ByteStringC& space, const CZX_ByteStringC& tagName,
                 IZX_Allocator* pAllocator = nullptr);
    explicit CXML_Element(const CZX_ByteStringC& qName, IZX_Allocator* pAllocator = nullptr);
    ~CXML_Element();

    CXML_Element(const CXML_Element&) = delete;
    CXML_Element& operator=(const CXML_Element&) = delete;

    // Frees names, attributes and children; the parent stays.
    void Empty();
    // Deep copy made through pAllocator; CDATA text becomes plain text.
    CXML_Element* Clone(IZX_Allocator* pAllocator) const;

    // The allocator the element was made with; null for the default manager,
    // also for a tree parsed without an allocator.
    IZX_Allocator* GetAllocator() const;
    CXML_Element* GetParent() const { return m_pParent; }

    // Writers of the element and its subtree as UTF-8 XML text (see CXML_Composer).
    CZX_ByteString OutputStream(bool bRawText, bool bCompact) const;
    void OutputStream(CZX_ByteStringL& out, bool bRawText, bool bCompact) const;
    void OutputStream(IZX_FileWrite* pFile, bool bRawText, bool bCompact) const;

    // Names and namespaces.
    CZX_ByteString GetTagName(bool bQualified = false) const;
    void GetTagName(CZX_ByteStringL& out, bool bQualified = false) const;
    CZX_ByteString GetNamespace(bool bQualified = false) const;
    void GetNamespace(CZX_ByteStringL& out, bool bQualified = false) const;
    CZX_ByteString GetNamespaceURI(const CZX_ByteStringC& qName) const;
    void GetNamespaceURI(const CZX_ByteStringC& qName, CZX_ByteStringL& out) const;
    void SetTag(const CZX_ByteStringC& space, const CZX_ByteStringC& tagName);
    void SetTag(const CZX_ByteStringC& qName);

    // Attributes.
    int CountAttrs() const { return m_AttrMap.GetSize(); }
    void GetAttrByIndex(int index, CZX_ByteString& space, CZX_ByteString& name,
                        CZX_WideString& value) const;
    void GetAttrByIndex(int index, CZX_ByteStringL& space, CZX_ByteStringL& name,
                        CZX_WideStringL& value) const;
    bool HasAttr(const CZX_ByteStringC& qName) const;
    bool GetAttrValue(const CZX_ByteStringC& qName, CZX_WideString& value) const;
    CZX_WideString GetAttrValue(const CZX_ByteStringC& qName) const;
    bool GetAttrValue(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                      CZX_WideString& value) const;
    const CZX_WideStringL* GetAttrValuePtr(const CZX_ByteStringC& qName) const;
    const CZX_WideStringL* GetAttrValuePtr(const CZX_ByteStringC& space,
                                           const CZX_ByteStringC& name) const;
    bool GetAttrInteger(const CZX_ByteStringC& qName, int& value) const;
    bool GetAttrInteger(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                        int& value) const;
    bool GetAttrFloat(const CZX_ByteStringC& qName, float& value) const;
    bool GetAttrFloat(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                      float& value) const;
    void SetAttrValue(const CZX_ByteStringC& qName, const CZX_WideStringC& value);
    void SetAttrValue(const CZX_ByteStringC& qName, int value);
    void SetAttrValue(const CZX_ByteStringC& qName, unsigned int value);
    void SetAttrValue(const CZX_ByteStringC& qName, float value);
    void RemoveAttr(const CZX_ByteStringC& qName);

    // Children: positions count elements and text alike, from 0.
    uint32_t CountChildren() const { return uint32_t(m_Children.GetSize() / 2); }
    ChildType GetChildType(uint32_t index) const
    {
        if (index >= CountChildren())
            return Invalid;
        return ChildType(uint32_t(m_Children.GetData()[index * 2]));
    }
    CZX_WideString GetContent(uint32_t index) const;
    const CZX_WideStringL* GetContentPtr(uint32_t index) const;
    CXML_Element* GetElement(uint32_t index) const;
    // An empty space matches any prefix.
    uint32_t CountElements(const CZX_ByteStringC& space, const CZX_ByteStringC& tag) const;
    CXML_Element* GetElement(const CZX_ByteStringC& space, const CZX_ByteStringC& tag,
                             int index) const;
    // The child's position, or 0xFFFFFFFF when it is not a child.
    uint32_t FindElement(const CXML_Element* pChild) const;

    // The element takes ownership of a child it stored; on false (no memory,
    // null child) the caller keeps it. An index past the end appends.
    bool AddChildElement(CXML_Element* pChild);
    bool AddChildContent(const CZX_WideStringC& content, bool bCDATA = false);
    bool InsertChildElement(uint32_t index, CXML_Element* pChild);
    bool InsertChildContent(uint32_t index, const CZX_WideStringC& content, bool bCDATA = false);
    void RemoveChild(uint32_t index);
    void RemoveChildren();

private:
    friend class CXML_Composer;
    friend class CXML_DocumentArena;
    friend class CXML_Parser;
    friend CZX_ByteString ZX_XML_DumpTree(const CXML_Element* pRoot);

    // Where the element's own parts live: GetAllocator(), or the arena of a
    // tree parsed without an allocator.
    IZX_Allocator* StorageAllocator() const { return m_Children.GetAllocator(); }
    // Only for an index below CountChildren().
    void* GetChildPtr(uint32_t index) const
    {
        return reinterpret_cast<void*>(m_Children.GetData()[index * 2 + 1]);
    }
    const CXML_ContentNode* GetContentNode(uint32_t index) const;
    bool InsertChild(uint32_t index, ChildType type, void* pChild);
    void DestroyChild(ChildType type, void* pChild);
    bool Matches(const CZX_ByteStringC& space, const CZX_ByteStringC& tag) const;
    CXML_Element* FindMatching(const CZX_ByteStringC& space, const CZX_ByteStringC& tag,
                               int index, uint32_t* pCount) const;
    const CZX_WideStringL* FindNamespaceDeclaration(const CZX_ByteStringC& prefix) const;

    CXML_Element* m_pParent = nullptr;
    CZX_ByteStringL m_QSpaceName;
    CZX_ByteStringL m_TagName;
    CXML_AttrMap m_AttrMap;
    // Two units per child: its ChildType, then the pointer to the child.
    CZX_ArrayTemplate<uintptr_t> m_Children;
};

#endif
