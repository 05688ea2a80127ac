#include "zx_xmlparser.h"

#include "zx_xmlallocation.h"
#include "zx_xmlbytetypes.h"
#include "zx_xmlcontentnode.h"
#include "zx_xmldatabufacc.h"
#include "zx_xmldatastmacc.h"
#include "zx_xmldocumentarena.h"
#include "zx_xmlelement.h"

#include <cstring>
#include <new>

namespace {

// Elements with more attributes than this find duplicates through a hash index.
constexpr int kIndexedAttributes = 32;

// One bit of a 64-bit set per local name: a name whose bit is clear has not
// been stored on the element yet, so most attributes skip the search.
uint64_t NameBit(const CZX_ByteStringC& name)
{
    const int length = name.GetLength();
    if (length == 0)
        return 1;
    const uint32_t mix = uint32_t(length) * 11u + name[0] * 7u + name[length - 1] * 3u
        + name[length / 2];
    return uint64_t(1) << (mix & 63);
}

constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint32_t kBeyondUnicode = 0x110000;

bool IsCSpace(uint8_t byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool IsNameByte(uint8_t byte)
{
    return g_ZXCRT_XML_ByteTypes[byte] & (ZX_XML_NameIntro | ZX_XML_NameChar);
}

// Code points that text can carry: not 0 (later code stops there), not a
// surrogate, not beyond Unicode.
bool IsTextChar(uint32_t ch)
{
    return ch != 0 && (ch < 0xD800 || ch > 0xDFFF) && ch < kBeyondUnicode;
}

// An attribute is kept only when it can be written back out and read again:
// it has a local name, and its qualified form starts with a name-start byte
// (":-x" would come out as "-x").
bool IsWritableAttributeName(const CZX_ByteStringC& space, const CZX_ByteStringC& name)
{
    if (name.IsEmpty())
        return false;
    return g_ZXCRT_XML_IsNameIntro(space.IsEmpty() ? name[0] : space[0]);
}

CZX_ByteStringC ByteOrderMark(uint8_t first)
{
    switch (first) {
    case 0xEF:
        return CZX_ByteStringC("\xEF\xBB\xBF", 3);
    case 0xFF:
        return CZX_ByteStringC("\xFF\xFE", 2);
    case 0xFE:
        return CZX_ByteStringC("\xFE\xFF", 2);
    default:
        return CZX_ByteStringC();
    }
}

wchar_t PredefinedEntity(const CZX_ByteStringC& name)
{
    if (name == CZX_ByteStringC("lt"))
        return L'<';
    if (name == CZX_ByteStringC("gt"))
        return L'>';
    if (name == CZX_ByteStringC("amp"))
        return L'&';
    if (name == CZX_ByteStringC("apos"))
        return L'\'';
    if (name == CZX_ByteStringC("quot"))
        return L'"';
    return 0;
}

// Matched bytes of a literal after one more byte: the longest prefix of the
// literal that ends the bytes seen so far. Comparing only with the literal's
// first byte would let "--->" or "??>" run past their end marker.
int AdvanceMatch(const CZX_ByteStringC& literal, int matched, uint8_t byte)
{
    const uint8_t* pText = literal.GetPtr();
    for (int length = matched + 1; length > 0; --length) {
        if (pText[length - 1] != byte)
            continue;
        if (memcmp(pText, pText + matched - length + 1, size_t(length - 1)) == 0)
            return length;
    }
    return 0;
}

class DepthGuard {
public:
    explicit DepthGuard(int32_t& depth) : m_Depth(depth) { ++m_Depth; }
    ~DepthGuard() { --m_Depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int32_t& m_Depth;
};

// The root element of the document that the parser's Init takes from source.
template <typename... Source>
CXML_Element* ParseRoot(IZX_Allocator* pAllocator, bool bSaveSpaceChars, bool bHTMLRawReference,
                        bool bSaveBreaks, int64_t* pParsedSize, Source... source)
{
    CXML_Parser parser(pAllocator, bSaveSpaceChars, bHTMLRawReference, bSaveBreaks);
    if (!parser.Init(source...))
        return nullptr;
    CXML_Element* pRoot = parser.ParseElement(nullptr, false);
    if (pParsedSize)
        *pParsedSize = parser.GetCurrentOffset();
    return pRoot;
}

// Without an allocator the tree lives in an arena that its root owns: one
// block per many nodes instead of one per node, freed with the root.
template <class... Source>
CXML_Element* ParseDocument(IZX_Allocator* pAllocator, bool bSaveSpaceChars,
                            bool bHTMLRawReference, bool bSaveBreaks, int64_t* pParsedSize,
                            Source... source)
{
    if (pAllocator)
        return ParseRoot(pAllocator, bSaveSpaceChars, bHTMLRawReference, bSaveBreaks,
                         pParsedSize, source...);
    CXML_DocumentArena* pArena = CXML_DocumentArena::CreateWithRootRoom();
    if (!pArena)
        return nullptr;
    CXML_Element* pRoot = nullptr;
    {
        CXML_Parser parser(pArena, bSaveSpaceChars, bHTMLRawReference, bSaveBreaks);
        parser.SetRootRoom(pArena);
        if (parser.Init(source...)) {
            pRoot = parser.ParseElement(nullptr, false);
            if (pParsedSize)
                *pParsedSize = parser.GetCurrentOffset();
        }
    }
    // The parser is gone, and with it the last use of the arena's blocks
    // that the root does not own.
    if (pRoot)
        pArena->SetOwner(pRoot);
    else
        pArena->Destroy();
    return pRoot;
}

} // namespace

// CXML_Parser

CXML_Parser::CXML_Parser(IZX_Allocator* pAllocator, bool bSaveSpaceChars, bool bHTMLRawReference,
                         bool bSaveBreaks)
    : m_pAllocator(pAllocator),
      m_bSaveSpaceChars(bSaveSpaceChars),
      m_bHTMLRawReference(bHTMLRawReference),
      m_bSaveBreaks(bSaveBreaks)
{
}

CXML_Parser::~CXML_Parser()
{
    ReleaseAccessor();
}

void CXML_Parser::ReleaseAccessor()
{
    if (m_pAccessor && m_bOwnedAccessor)
        m_pAccessor->Release();
    m_pAccessor = nullptr;
    m_bOwnedAccessor = false;
}

bool CXML_Parser::CheckFirstNonEmptyChar(const uint8_t* pBuffer, size_t size)
{
    if (!pBuffer || size == 0)
        return false;
    size_t i = 0;
    while (i < size && IsCSpace(pBuffer[i]))
        ++i;
    if (i == size)
        return false;
    if (pBuffer[i] == '<')
        return true;
    const CZX_ByteStringC mark = ByteOrderMark(pBuffer[i]);
    const size_t length = size_t(mark.GetLength());
    return length > 0 && size - i > length && memcmp(pBuffer + i, mark.GetPtr(), length) == 0
        && pBuffer[i + length] == '<';
}

// The same test as CheckFirstNonEmptyChar, across blocks. What it consumes
// lies before the root's "<" and would be skipped by the parse anyway.
bool CXML_Parser::CheckFirstBytes()
{
    while (HasByte() && IsCSpace(PeekByte()))
        ++m_nIndex;
    if (!HasByte())
        return false;
    if (PeekByte() == '<')
        return true;
    const CZX_ByteStringC mark = ByteOrderMark(PeekByte());
    if (mark.IsEmpty())
        return false;
    for (int i = 0; i < mark.GetLength(); ++i) {
        if (!ConsumeByte(mark[i]))
            return false;
    }
    return HasByte() && PeekByte() == '<';
}

bool CXML_Parser::Init(const uint8_t* pBuffer, size_t size)
{
    if (!CheckFirstNonEmptyChar(pBuffer, size))
        return false;
    ReleaseAccessor();
    m_pAccessor = ZX_XML_New<CXML_DataBufAcc>(m_pAllocator, pBuffer, size, m_pAllocator);
    m_bSingleBlock = true;
    return m_pAccessor && Init(true);
}

bool CXML_Parser::Init(IZX_FileRead* pFile)
{
    if (!pFile)
        return false;
    ReleaseAccessor();
    m_pAccessor = ZX_XML_New<CXML_DataStmAcc>(m_pAllocator, pFile, m_pAllocator);
    return m_pAccessor && Init(true);
}

bool CXML_Parser::Init(IZX_BufferRead* pBuffer)
{
    if (!pBuffer)
        return false;
    ReleaseAccessor();
    m_pAccessor = pBuffer;
    return Init(false);
}

bool CXML_Parser::Init(bool bOwned)
{
    m_bOwnedAccessor = bOwned;
    m_pBlock = nullptr;
    m_nBlockSize = 0;
    m_nBlockOffset = 0;
    m_nIndex = 0;
    return ReadNextBlock() && CheckFirstBytes();
}

// An empty block ends the input like a missing one, so that a source that
// keeps answering with empty blocks cannot hold the parse.
bool CXML_Parser::ReadNextBlock()
{
    if (!m_pAccessor || !m_pAccessor->ReadNextBlock(false))
        return false;
    m_pBlock = m_pAccessor->GetBlockBuffer();
    m_nBlockSize = m_pBlock ? m_pAccessor->GetBlockSize() : 0;
    m_nBlockOffset = m_pAccessor->GetBlockOffset();
    m_nIndex = 0;
    return m_nBlockSize > 0;
}

bool CXML_Parser::IsEOF()
{
    return !HasByte();
}

void CXML_Parser::SkipWhiteSpaceRun(bool bRecordBreaks)
{
    const bool record = bRecordBreaks && m_bSaveBreaks;
    while (HasByte()) {
        const uint8_t* pByte = m_pBlock + m_nIndex;
        const uint8_t* pEnd = m_pBlock + m_nBlockSize;
        for (; pByte < pEnd && g_ZXCRT_XML_IsWhiteSpace(*pByte); ++pByte) {
            if (record && (*pByte == '\t' || *pByte == '\n' || *pByte == '\r'))
                m_Breaks.Append(wchar_t(*pByte));
        }
        m_nIndex = size_t(pByte - m_pBlock);
        if (pByte < pEnd)
            return;
    }
}

// The run of name bytes and colons, split at its last colon: the bytes
// between the last two colons are the prefix, the bytes after the last the
// name. A name that lies in one block is not copied unless it must outlive
// the block.
void CXML_Parser::GetName(CZX_ByteStringC& space, CZX_ByteStringC& name, bool bKeep)
{
    const uint8_t* pText = nullptr;
    size_t length = 0;
    // Offsets of the last two colons in the name, -1 while there are none.
    int lastColon = -1;
    int colonBefore = -1;
    m_Name.Clear();
    while (HasByte()) {
        const uint8_t* pStart = m_pBlock + m_nIndex;
        const uint8_t* pEnd = m_pBlock + m_nBlockSize;
        const uint8_t* pByte = pStart;
        const int offset = int(m_Name.GetSize());
        for (; pByte < pEnd && IsNameByte(*pByte); ++pByte) {
            if (*pByte == ':') {
                colonBefore = lastColon;
                lastColon = offset + int(pByte - pStart);
            }
        }
        m_nIndex = size_t(pByte - m_pBlock);
        const bool whole = pByte < pEnd && m_Name.IsEmpty();
        if (whole && (!bKeep || m_bSingleBlock)) {
            pText = pStart;
            length = size_t(pByte - pStart);
            break;
        }
        m_Name.Append(pStart, size_t(pByte - pStart));
        pText = m_Name.GetData();
        length = m_Name.GetSize();
        if (pByte < pEnd)
            break;
    }
    const int spaceStart = colonBefore + 1;
    space = lastColon < 0 ? CZX_ByteStringC()
                          : CZX_ByteStringC(pText + spaceStart, lastColon - spaceStart);
    name = lastColon < 0 ? CZX_ByteStringC(pText, int(length))
                         : CZX_ByteStringC(pText + lastColon + 1, int(length) - lastColon - 1);
}

// Consumes up to and including the next stop byte, or everything.
void CXML_Parser::SkipUntil(uint8_t stop)
{
    while (HasByte()) {
        const uint8_t* pStart = m_pBlock + m_nIndex;
        const void* pHit = memchr(pStart, stop, m_nBlockSize - m_nIndex);
        if (pHit) {
            m_nIndex = size_t(static_cast<const uint8_t*>(pHit) - m_pBlock) + 1;
            return;
        }
        m_nIndex = m_nBlockSize;
    }
}

void CXML_Parser::SkipLiterals(const CZX_ByteStringC& literal)
{
    const int length = literal.GetLength();
    int matched = 0;
    while (matched < length && HasByte()) {
        if (matched == 0) {
            const void* pHit = memchr(m_pBlock + m_nIndex, literal[0], m_nBlockSize - m_nIndex);
            if (!pHit) {
                m_nIndex = m_nBlockSize;
                continue;
            }
            m_nIndex = size_t(static_cast<const uint8_t*>(pHit) - m_pBlock);
        }
        matched = AdvanceMatch(literal, matched, m_pBlock[m_nIndex++]);
    }
}

// After "<!-": one more byte, then up to "-->".
void CXML_Parser::SkipComment()
{
    if (HasByte())
        ++m_nIndex;
    SkipLiterals("-->");
}

// A declaration before the root (a document type, say) ends at the ">" that
// is outside quotes and outside its bracketed internal subset; nothing in it
// is expanded.
void CXML_Parser::SkipDeclaration()
{
    uint8_t quote = 0;
    int brackets = 0;
    while (HasByte()) {
        const uint8_t byte = m_pBlock[m_nIndex++];
        if (quote) {
            if (byte == quote)
                quote = 0;
            continue;
        }
        switch (byte) {
        case '"':
        case '\'':
            quote = byte;
            break;
        case '[':
            ++brackets;
            break;
        case ']':
            if (brackets > 0)
                --brackets;
            break;
        case '<':
            if (ConsumeByte('!') && ConsumeByte('-') && ConsumeByte('-'))
                SkipLiterals("-->");
            break;
        case '>':
            if (brackets == 0)
                return;
            break;
        default:
            break;
        }
    }
}

void CXML_Parser::GetTagName(CZX_ByteStringC& space, CZX_ByteStringC& name, bool& bEndTag,
                             bool bAfterOpenBracket)
{
    space = CZX_ByteStringC();
    name = CZX_ByteStringC();
    bEndTag = false;
    for (;; bAfterOpenBracket = false) {
        if (!bAfterOpenBracket)
            SkipUntil('<');
        if (!HasByte())
            return;
        switch (PeekByte()) {
        case '!':
            ++m_nIndex;
            if (ConsumeByte('-'))
                SkipComment();
            else
                SkipDeclaration();
            continue;
        case '?':
            ++m_nIndex;
            SkipLiterals("?>");
            continue;
        case '/':
            ++m_nIndex;
            bEndTag = true;
            break;
        default:
            break;
        }
        GetName(space, name, false);
        return;
    }
}

void CXML_Parser::ReadNumericReference(CXML_TextBuffer& text)
{
    m_Reference.Clear();
    m_Reference.Append(reinterpret_cast<const uint8_t*>("&#"), 2);
    const bool hex = ConsumeByte('x');
    if (hex)
        m_Reference.Append(uint8_t('x'));
    uint32_t value = 0;
    while (HasByte()) {
        const uint8_t byte = PeekByte();
        if (hex ? !g_ZXCRT_XML_IsHexChar(byte) : !g_ZXCRT_XML_IsDigital(byte))
            break;
        ++m_nIndex;
        m_Reference.Append(byte);
        value = value * (hex ? 16 : 10) + uint32_t(hex ? ZX_XML_HexValue(byte) : byte - '0');
        if (value > kBeyondUnicode)
            value = kBeyondUnicode;
    }
    const bool hasDigits = m_Reference.GetSize() > (hex ? 3 : 2);
    if (hasDigits && ConsumeByte(';')) {
        text.AppendChar(wchar_t(IsTextChar(value) ? value : kReplacementChar));
        return;
    }
    text.AppendAscii(m_Reference.GetData(), m_Reference.GetSize());
}

void CXML_Parser::ReadNamedReference(CXML_TextBuffer& text)
{
    m_Reference.Clear();
    while (HasByte()) {
        const uint8_t* pStart = m_pBlock + m_nIndex;
        const uint8_t* pEnd = m_pBlock + m_nBlockSize;
        const uint8_t* pByte = pStart;
        while (pByte < pEnd && IsNameByte(*pByte))
            ++pByte;
        m_Reference.Append(pStart, size_t(pByte - pStart));
        m_nIndex = size_t(pByte - m_pBlock);
        if (pByte < pEnd)
            break;
    }
    const CZX_ByteStringC name(m_Reference.GetData(), int(m_Reference.GetSize()));
    const bool terminated = !name.IsEmpty() && ConsumeByte(';');
    const wchar_t ch = terminated ? PredefinedEntity(name) : 0;
    if (ch) {
        text.AppendChar(ch);
        return;
    }
    text.AppendByte('&');
    text.AppendBytes(name.GetPtr(), size_t(name.GetLength()));
    if (terminated)
        text.AppendByte(';');
}

// A reference is "&#" digits ";", "&#x" hex digits ";" or "&" name ";".
// Anything else stays text as written, so a bare "&" cannot swallow quotes
// or markup; unknown names stay text too.
void CXML_Parser::GetCharRef(CXML_TextBuffer& text)
{
    if (ConsumeByte('#'))
        ReadNumericReference(text);
    else
        ReadNamedReference(text);
}

// Appends the plain bytes of the current block (ASCII and well-formed UTF-8)
// up to the next byte of one of the stop classes, or one the UTF-8 decoder
// must see, and steps past that byte; gives it, or null when the block ended
// first.
const uint8_t* CXML_Parser::AppendToStop(CXML_TextBuffer& buffer, uint8_t stop, uint8_t otherStop)
{
    const uint8_t* pByte = m_pBlock + m_nIndex;
    const uint8_t* pEnd = m_pBlock + m_nBlockSize;
    if (pByte < pEnd && (*pByte < 0x80 || !buffer.IsDecoding()))
        pByte += buffer.AppendPlain(pByte, size_t(pEnd - pByte), stop, otherStop);
    m_nIndex = size_t(pByte - m_pBlock);
    if (pByte == pEnd)
        return nullptr;
    ++m_nIndex;
    return pByte;
}

void CXML_Parser::GetAttrValue(CXML_TextBuffer& value)
{
    value.Clear();
    if (!HasByte() || (PeekByte() != '"' && PeekByte() != '\''))
        return;
    const uint8_t quote = m_pBlock[m_nIndex++];
    while (HasByte()) {
        const uint8_t* pByte = AppendToStop(value, '&', quote);
        if (!pByte)
            continue;
        const uint8_t* pEnd = m_pBlock + m_nBlockSize;
        if (*pByte == quote)
            return;
        if (*pByte == '&')
            GetCharRef(value);
        else
            m_nIndex += value.AppendRun(pByte, size_t(pEnd - pByte)) - 1;
    }
}

void CXML_Parser::StoreAttribute(const CZX_ByteStringC& space, const CZX_ByteStringC& name,
                                 const CZX_WideStringC& value, IZX_Allocator* pAllocator)
{
    CXML_AttrEntry* pEntries = m_Attributes.GetData();
    const int count = int(m_Attributes.GetSize());
    const uint64_t nameBit = NameBit(name);
    int index = -1;
    if (!(m_nStoredNames & nameBit)) {
        m_nStoredNames |= nameBit;
    } else if (count < kIndexedAttributes || m_AttrIndex.IsEmpty()) {
        for (int i = 0; i < count && index < 0; ++i) {
            if (pEntries[i].m_AttrName == name && pEntries[i].m_QSpaceName == space)
                index = i;
        }
    } else {
        index = m_AttrIndex.Find(pEntries, space, name);
    }
    if (index >= 0) {
        pEntries[index].m_Value.Set(value, pAllocator);
        return;
    }
    // Built where it is kept: a copy of a just-written entry would wait for
    // the writes to reach memory.
    CXML_AttrEntry* pEntry = m_Attributes.Extend(1);
    if (!pEntry)
        return;
    new (pEntry) CXML_AttrEntry();
    pEntry->m_QSpaceName.Set(space, pAllocator);
    pEntry->m_AttrName.Set(name, pAllocator);
    pEntry->m_Value.Set(value, pAllocator);
    if (pEntry->m_AttrName.GetLength() != name.GetLength()
        || pEntry->m_QSpaceName.GetLength() != space.GetLength()) {
        pEntry->Empty(pAllocator);
        m_Attributes.Truncate(size_t(count));
        return;
    }
    // From kIndexedAttributes on, duplicates are found through the index; if
    // it cannot get memory, the linear search above takes over again.
    if (count + 1 < kIndexedAttributes)
        return;
    pEntries = m_Attributes.GetData();
    bool indexed = true;
    for (int i = m_AttrIndex.IsEmpty() ? 0 : count; i <= count && indexed; ++i)
        indexed = m_AttrIndex.Insert(pEntries, i);
    if (!indexed)
        m_AttrIndex.Reset();
}

void CXML_Parser::ReleaseAttributes(IZX_Allocator* pAllocator)
{
    for (size_t i = 0; i < m_Attributes.GetSize(); ++i)
        m_Attributes.GetData()[i].Empty(pAllocator);
    m_Attributes.Clear();
}

void CXML_Parser::ReadAttributes(CXML_Element* pElement)
{
    IZX_Allocator* pAllocator = pElement->StorageAllocator();
    m_Attributes.Clear();
    m_AttrIndex.Reset();
    m_nStoredNames = 0;
    for (;;) {
        SkipWhiteSpaces();
        if (!HasByte() || !g_ZXCRT_XML_IsNameIntro(PeekByte()))
            break;
        CZX_ByteStringC space;
        CZX_ByteStringC name;
        GetName(space, name);
        SkipWhiteSpaces();
        if (!ConsumeByte('='))
            break;
        SkipWhiteSpaces();
        if (!HasByte())
            break;
        GetAttrValue(m_Text);
        if (IsWritableAttributeName(space, name))
            StoreAttribute(space, name, m_Text.GetText(), pAllocator);
    }
    m_Text.Clear();
    if (pElement->m_AttrMap.Adopt(m_Attributes.GetData(), int(m_Attributes.GetSize()), pAllocator))
        m_Attributes.Clear();
    else
        ReleaseAttributes(pAllocator);
}

void CXML_Parser::DestroyChild(CXML_Element::ChildType type, void* pChild)
{
    if (type == CXML_Element::Element) {
        DestroyElement(static_cast<CXML_Element*>(pChild));
        return;
    }
    CXML_ContentNode* pNode = static_cast<CXML_ContentNode*>(pChild);
    pNode->Empty(m_pAllocator);
    ZX_XML_Delete(m_pAllocator, pNode);
}

// Queues a child of the element being read; on false the caller still owns it.
bool CXML_Parser::AddChild(CXML_Element::ChildType type, void* pChild)
{
    uintptr_t* pUnits = m_Children.Extend(2);
    if (!pUnits)
        return false;
    pUnits[0] = uintptr_t(type);
    pUnits[1] = reinterpret_cast<uintptr_t>(pChild);
    return true;
}

// Stores the children queued from `first` on into the element, in one block
// of exactly their number.
void CXML_Parser::CommitChildren(CXML_Element* pElement, size_t first)
{
    const uintptr_t* pUnits = m_Children.GetData() + first;
    const size_t units = m_Children.GetSize() - first;
    // Without children, or without memory for them, the room kept beside
    // the element goes too.
    if (units > 0 && pElement->m_Children.SetSize(int32_t(units), -1)) {
        memcpy(pElement->m_Children.GetData(), pUnits, units * sizeof(uintptr_t));
    } else {
        pElement->m_Children.RemoveAll();
        for (size_t i = 0; i < units; i += 2)
            DestroyChild(CXML_Element::ChildType(pUnits[i]), reinterpret_cast<void*>(pUnits[i + 1]));
    }
    m_Children.Truncate(first);
}

void CXML_Parser::InsertContentSegment(bool bCDATA, const CZX_WideStringC& content,
                                       CXML_Element* pElement)
{
    if (content.IsEmpty())
        return;
    CXML_ContentNode* pNode = ZX_XML_New<CXML_ContentNode>(m_pAllocator, bCDATA, content,
                                                           pElement->StorageAllocator());
    if (pNode && !AddChild(CXML_Element::Content, pNode))
        DestroyChild(CXML_Element::Content, pNode);
}

void CXML_Parser::FlushTextBeforeChild(CXML_Element* pElement)
{
    if (m_bSaveBreaks && !m_Breaks.IsEmpty()) {
        const CZX_WideStringC text = m_Text.GetText();
        m_Breaks.Append(text.GetPtr(), size_t(text.GetLength()));
        InsertContentSegment(false, CZX_WideStringC(m_Breaks.GetData(), int(m_Breaks.GetSize())),
                             pElement);
        m_Breaks.Clear();
    } else {
        if (!m_bSaveSpaceChars)
            m_Text.TrimEnd();
        InsertContentSegment(false, m_Text.GetText(), pElement);
    }
    m_Text.Clear();
}

void CXML_Parser::FlushTextAtEnd(CXML_Element* pElement)
{
    if (m_bSaveBreaks && !m_Breaks.IsEmpty()) {
        const CZX_WideStringC text = m_Text.GetText();
        m_Breaks.Append(text.GetPtr(), size_t(text.GetLength()));
        m_Text.Clear();
        m_Text.AppendText(CZX_WideStringC(m_Breaks.GetData(), int(m_Breaks.GetSize())));
        m_Breaks.Clear();
    }
    if (!m_bSaveSpaceChars)
        m_Text.TrimEnd();
    InsertContentSegment(false, m_Text.GetText(), pElement);
    m_Text.Clear();
}

// After "<![": the section's text starts 6 bytes on (past "CDATA[") and ends
// before "]]>". The text is gathered as it is read, so a section may span any
// number of blocks; an unterminated section keeps what was read.
void CXML_Parser::ReadCDATA(CXML_TextBuffer& text)
{
    constexpr int64_t kTextStart = 6;
    text.Clear();
    int64_t position = 0;
    int brackets = 0;
    while (HasByte()) {
        if (brackets == 0 && position >= kTextStart) {
            const uint8_t* pStart = m_pBlock + m_nIndex;
            const size_t available = m_nBlockSize - m_nIndex;
            const void* pHit = memchr(pStart, ']', available);
            const size_t run = pHit ? size_t(static_cast<const uint8_t*>(pHit) - pStart) : available;
            text.AppendBytes(pStart, run);
            m_nIndex += run;
            position += int64_t(run);
            if (!pHit)
                continue;
        }
        const uint8_t byte = m_pBlock[m_nIndex++];
        const int64_t at = position++;
        if (byte == ']' && brackets < 2) {
            ++brackets;
            continue;
        }
        if (byte == '>' && brackets == 2)
            return;
        if (byte == ']') {
            if (at - 2 >= kTextStart)
                text.AppendByte(']');
            continue;
        }
        for (; brackets > 0; --brackets) {
            if (at - brackets >= kTextStart)
                text.AppendByte(']');
        }
        if (at >= kTextStart)
            text.AppendByte(byte);
    }
    for (; brackets > 0; --brackets) {
        if (position - brackets >= kTextStart)
            text.AppendByte(']');
    }
}

// After "<!" in content: a comment, a CDATA section or another declaration.
void CXML_Parser::ReadMarkupDeclaration(CXML_Element* pElement)
{
    if (ConsumeByte('-')) {
        SkipComment();
    } else if (ConsumeByte('[')) {
        FlushTextBeforeChild(pElement);
        ReadCDATA(m_Text);
        InsertContentSegment(true, m_Text.GetText(), pElement);
        m_Text.Clear();
    } else {
        SkipUntil('>');
    }
    SkipWhiteSpaces(true);
}

void CXML_Parser::ParseChild(CXML_Element* pElement)
{
    FlushTextBeforeChild(pElement);
    CXML_Element* pChild = ParseElement(pElement, true);
    if (!pChild)
        return;
    if (!AddChild(CXML_Element::Element, pChild)) {
        DestroyElement(pChild);
        return;
    }
    SkipWhiteSpaces(true);
}

void CXML_Parser::ReadContent(CXML_Element* pElement)
{
    const size_t firstChild = m_Children.GetSize();
    ReadContentItems(pElement);
    FlushTextAtEnd(pElement);
    CommitChildren(pElement, firstChild);
}

// Reads up to and including the element's end tag, or to the end of input.
void CXML_Parser::ReadContentItems(CXML_Element* pElement)
{
    if (!m_bSaveSpaceChars)
        SkipWhiteSpaces(true);
    m_Text.Clear();
    // Raw references leave "&" to the text.
    const uint8_t reference = m_bHTMLRawReference ? '<' : '&';
    while (HasByte()) {
        const uint8_t* pByte = AppendToStop(m_Text, '<', reference);
        if (!pByte)
            continue;
        const uint8_t* pEnd = m_pBlock + m_nBlockSize;
        if (*pByte == '&') {
            GetCharRef(m_Text);
            continue;
        }
        if (*pByte != '<') {
            m_nIndex += m_Text.AppendRun(pByte, size_t(pEnd - pByte)) - 1;
            continue;
        }
        if (!HasByte())
            break;
        switch (PeekByte()) {
        case '!':
            ++m_nIndex;
            ReadMarkupDeclaration(pElement);
            break;
        case '?':
            ++m_nIndex;
            SkipLiterals("?>");
            SkipWhiteSpaces(true);
            break;
        case '/': {
            // End tags are not matched against the element's name.
            ++m_nIndex;
            CZX_ByteStringC space;
            CZX_ByteStringC name;
            GetName(space, name, false);
            SkipWhiteSpaces();
            SkipUntil('>');
            return;
        }
        default:
            ParseChild(pElement);
            break;
        }
    }
}

void CXML_Parser::DestroyElement(CXML_Element* pElement)
{
    ZX_XML_Delete(m_pAllocator, pElement);
}

CXML_Element* CXML_Parser::NewElement(const CXML_Element* pParent, const CZX_ByteStringC& space,
                                      const CZX_ByteStringC& name)
{
    if (pParent || !m_pRootArena)
        return ZX_XML_New<CXML_Element>(m_pAllocator, space, name, m_pAllocator);
    void* pRoom = m_pRootArena->RootRoom();
    m_pRootArena = nullptr;
    return new (pRoom) CXML_Element(space, name, m_pAllocator);
}

// At most kMaxDepth elements are open at once; the element that would open
// one more level is not made, and its markup is read as text of its parent.
// The recursion is bounded by that limit, whatever the input.
CXML_Element* CXML_Parser::ParseElement(CXML_Element* pParent, bool bAfterOpenBracket)
{
    if (m_nDepth >= kMaxDepth)
        return nullptr;
    DepthGuard depth(m_nDepth);
    if (IsEOF())
        return nullptr;
    CZX_ByteStringC space;
    CZX_ByteStringC name;
    bool bEndTag = false;
    GetTagName(space, name, bEndTag, bAfterOpenBracket);
    if (name.IsEmpty() || bEndTag)
        return nullptr;
    CXML_Element* pElement = NewElement(pParent, space, name);
    if (!pElement)
        return nullptr;
    pElement->m_pParent = pParent;
    ReadAttributes(pElement);
    SkipWhiteSpaces();
    if (!HasByte())
        return pElement;
    const uint8_t byte = m_pBlock[m_nIndex++];
    if (byte == '/') {
        SkipUntil('>');
        return pElement;
    }
    if (byte != '>') {
        DestroyElement(pElement);
        return nullptr;
    }
    // Room for one child beside the element: most elements hold one, and a
    // walk then finds it in memory it has just read.
    if (m_pAllocator == pElement->StorageAllocator() && CXML_DocumentArena::IsArena(m_pAllocator))
        pElement->m_Children.SetSize(2, -1);
    ReadContent(pElement);
    return pElement;
}

// Entry points on the element.

CXML_Element* CXML_Element::Parse(const void* pBuffer, size_t size, bool bSaveSpaceChars,
                                  int64_t* pParsedSize, IZX_Allocator* pAllocator,
                                  bool bHTMLRawReference, bool bSaveBreaks)
{
    return ParseDocument(pAllocator, bSaveSpaceChars, bHTMLRawReference, bSaveBreaks,
                         pParsedSize, static_cast<const uint8_t*>(pBuffer), size);
}

CXML_Element* CXML_Element::Parse(IZX_FileRead* pFile, bool bSaveSpaceChars,
                                  int64_t* pParsedSize, IZX_Allocator* pAllocator,
                                  bool bHTMLRawReference, bool bSaveBreaks)
{
    return ParseDocument(pAllocator, bSaveSpaceChars, bHTMLRawReference, bSaveBreaks,
                         pParsedSize, pFile);
}

CXML_Element* CXML_Element::Parse(IZX_BufferRead* pBuffer, bool bSaveSpaceChars,
                                  int64_t* pParsedSize, IZX_Allocator* pAllocator,
                                  bool bHTMLRawReference, bool bSaveBreaks)
{
    return ParseDocument(pAllocator, bSaveSpaceChars, bHTMLRawReference, bSaveBreaks,
                         pParsedSize, pBuffer);
}
