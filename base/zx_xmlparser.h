// A forgiving single-pass XML reader: builds the root element and everything
// nested in it, skips declarations, comments and processing instructions,
// decodes the predefined entities and numeric character references, and
// reports nothing but whether a root element could be made. It reads its
// input block by block, so memory buffers, files and caller-made sources
// parse alike whatever their block sizes.
#ifndef ZX_XMLPARSER_H
#define ZX_XMLPARSER_H

#include "zx_bytestring.h"
#include "zx_widestring.h"
#include "zx_xmlattrmap.h"
#include "zx_xmlelement.h"
#include "zx_xmlattrindex.h"
#include "zx_xmlbytetypes.h"
#include "zx_xmlscratch.h"
#include "zx_xmltextbuffer.h"

#include <cstddef>
#include <cstdint>

class CXML_DocumentArena;
class IZX_BufferRead;
class IZX_FileRead;

class CXML_Parser {
public:
    static constexpr int kMaxDepth = 512;

    // bSaveSpaceChars keeps white space at the start of an element's content
    // and at the end of its text; bHTMLRawReference leaves "&" in element text
    // as it is (attribute values are decoded regardless); bSaveBreaks turns
    // the tabs and line breaks of skipped white space into text.
    CXML_Parser(IZX_Allocator* pAllocator, bool bSaveSpaceChars, bool bHTMLRawReference,
                bool bSaveBreaks);
    ~CXML_Parser();
    CXML_Parser(const CXML_Parser&) = delete;
    CXML_Parser& operator=(const CXML_Parser&) = delete;

    // True when the first byte that is not white space is "<", or starts a
    // byte-order mark (EF BB BF, FF FE, FE FF) that a "<" follows.
    static bool CheckFirstNonEmptyChar(const uint8_t* pBuffer, size_t size);

    bool Init(const uint8_t* pBuffer, size_t size);
    // The file stays the caller's.
    bool Init(IZX_FileRead* pFile);
    // The accessor stays the caller's.
    bool Init(IZX_BufferRead* pBuffer);
    bool Init(bool bOwned);

    // The root element is made in the arena's root room.
    void SetRootRoom(CXML_DocumentArena* pArena) { m_pRootArena = pArena; }

    // The root element; the parser's offset then tells where it ended.
    CXML_Element* ParseElement(CXML_Element* pParent, bool bAfterOpenBracket);
    int64_t GetCurrentOffset() const { return m_nBlockOffset + int64_t(m_nIndex); }

    bool ReadNextBlock();
    bool IsEOF();
    // Most calls find no white space at all and return at once.
    void SkipWhiteSpaces(bool bRecordBreaks = false)
    {
        if (m_nIndex < m_nBlockSize && !g_ZXCRT_XML_IsWhiteSpace(m_pBlock[m_nIndex]))
            return;
        SkipWhiteSpaceRun(bRecordBreaks);
    }
    // Views valid until the next GetName, or, when bKeep is false, only until
    // the parser reads on.
    void GetName(CZX_ByteStringC& space, CZX_ByteStringC& name, bool bKeep = true);
    void SkipLiterals(const CZX_ByteStringC& literal);
    // Reads what follows an "&": a reference appends its character, anything
    // else appends itself as text, the "&" included.
    void GetCharRef(CXML_TextBuffer& text);
    void GetAttrValue(CXML_TextBuffer& value);
    void GetTagName(CZX_ByteStringC& space, CZX_ByteStringC& name, bool& bEndTag,
                    bool bAfterOpenBracket);
    void InsertContentSegment(bool bCDATA, const CZX_WideStringC& content, CXML_Element* pElement);

private:
    // Stops at a byte 0, a byte of the decoder, stop or otherStop.
    const uint8_t* AppendToStop(CXML_TextBuffer& buffer, uint8_t stop, uint8_t otherStop);
    bool HasByte() { return m_nIndex < m_nBlockSize || ReadNextBlock(); }
    uint8_t PeekByte() const { return m_pBlock[m_nIndex]; }
    bool CheckFirstBytes();
    void ReleaseAccessor();
    bool ConsumeByte(uint8_t expected)
    {
        if (!HasByte() || PeekByte() != expected)
            return false;
        ++m_nIndex;
        return true;
    }
    void SkipWhiteSpaceRun(bool bRecordBreaks);
    void SkipUntil(uint8_t stop);
    void SkipComment();
    void SkipDeclaration();
    void ReadCDATA(CXML_TextBuffer& text);
    void ReadMarkupDeclaration(CXML_Element* pElement);
    void ReadNumericReference(CXML_TextBuffer& text);
    void ReadNamedReference(CXML_TextBuffer& text);
    void ReadAttributes(CXML_Element* pElement);
    void StoreAttribute(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                        const CZX_WideStringC& value, IZX_Allocator* pAllocator);
    void ReleaseAttributes(IZX_Allocator* pAllocator);
    void ReadContent(CXML_Element* pElement);
    void ReadContentItems(CXML_Element* pElement);
    bool AddChild(CXML_Element::ChildType type, void* pChild);
    void CommitChildren(CXML_Element* pElement, size_t first);
    void FlushTextBeforeChild(CXML_Element* pElement);
    void FlushTextAtEnd(CXML_Element* pElement);
    void ParseChild(CXML_Element* pElement);
    CXML_Element* NewElement(const CXML_Element* pParent, const CZX_ByteStringC& space,
                             const CZX_ByteStringC& name);
    void DestroyElement(CXML_Element* pElement);
    void DestroyChild(CXML_Element::ChildType type, void* pChild);

    IZX_Allocator* m_pAllocator;
    CXML_DocumentArena* m_pRootArena = nullptr;
    IZX_BufferRead* m_pAccessor = nullptr;
    bool m_bOwnedAccessor = false;
    bool m_bSaveSpaceChars;
    const uint8_t* m_pBlock = nullptr;
    size_t m_nBlockSize = 0;
    int64_t m_nBlockOffset = 0;
    size_t m_nIndex = 0;
    bool m_bHTMLRawReference;
    // Tabs and line breaks met while skipping white space (bSaveBreaks only).
    CXML_Scratch<wchar_t> m_Breaks;
    bool m_bSaveBreaks;
    int32_t m_nDepth = 0;
    // The memory buffer entry reads one block that lives as long as the parse.
    bool m_bSingleBlock = false;

    CXML_Scratch<uint8_t> m_Name;
    CXML_Scratch<uint8_t> m_Reference;
    CXML_TextBuffer m_Text;
    // The attributes of the element being read, stored into it at once.
    CXML_Scratch<CXML_AttrEntry> m_Attributes;
    CXML_AttrIndex m_AttrIndex;
    // Bits of the local names stored on the element being read (see NameBit).
    uint64_t m_nStoredNames = 0;
    // Children of the open elements, (type, pointer) pairs, each element's
    // list stored into it at once when the element ends.
    CXML_Scratch<uintptr_t> m_Children;
};

#endif
