/*
 * Turns an element tree into UTF-8 XML text. ComposeElement walks the tree depth first into
 * m_Buffer: start tag and attributes, then children, then end tag. WriteEscaped converts each wide
 * character through a stack stage and picks entity references by context. With a file, the buffer
 * is passed on at every element start and once at the end, and a failed write stops every later
 * write. Without a file, Compose copies the whole buffer into the caller's string.
 */
#include "zx_xmlcomposer.h"

#include "zx_xmlcontentnode.h"
#include "zx_xmlelement.h"
#include "zx_xmlstreams.h"

#include <cstring>

namespace {

constexpr uint32_t kReplacementChar = 0xFFFD;

// The characters of XML 1.0; anything else is written as U+FFFD.
bool IsXmlChar(uint32_t ch)
{
    // Below 0x20 only tab, line feed and carriage return pass. Surrogates, 0xFFFE, 0xFFFF and
    // anything past 0x10FFFF fail.
    if (ch < 0x20)
        return ch == '\t' || ch == '\n' || ch == '\r';
    return ch < 0xD800 || (ch >= 0xE000 && ch <= 0xFFFD) || (ch >= 0x10000 && ch <= 0x10FFFF);
}

// Collects output in a small stack buffer and hands it on in blocks.
class CXML_OutputStage {
public:
    explicit CXML_OutputStage(CZX_ByteTextBuf& target) : m_Target(target) {}
    // The destructor flushes the remainder, so the stage must be gone before m_Buffer is read
    // again.
    ~CXML_OutputStage() { Flush(); }
    CXML_OutputStage(const CXML_OutputStage&) = delete;
    CXML_OutputStage& operator=(const CXML_OutputStage&) = delete;

    void Put(const char* pText)
    {
        for (; *pText; ++pText)
            PutByte(uint8_t(*pText));
    }

    void PutByte(uint8_t byte)
    {
        // A multi-byte character may be split across two flushes. Both parts reach the same target
        // in order, so the output is unchanged.
        if (m_nUsed == sizeof(m_Bytes))
            Flush();
        m_Bytes[m_nUsed++] = byte;
    }

    void PutUTF8(uint32_t ch)
    {
        // The encoding is chosen by code point range. For example, U+00E9 gives 0xC0|0x03 and
        // 0x80|0x29, which are the bytes C3 A9.
        if (ch < 0x80) {
            PutByte(uint8_t(ch));
        } else if (ch < 0x800) {
            PutByte(uint8_t(0xC0 | (ch >> 6)));
            PutByte(uint8_t(0x80 | (ch & 0x3F)));
        } else if (ch < 0x10000) {
            PutByte(uint8_t(0xE0 | (ch >> 12)));
            PutByte(uint8_t(0x80 | ((ch >> 6) & 0x3F)));
            PutByte(uint8_t(0x80 | (ch & 0x3F)));
        } else {
            PutByte(uint8_t(0xF0 | (ch >> 18)));
            PutByte(uint8_t(0x80 | ((ch >> 12) & 0x3F)));
            PutByte(uint8_t(0x80 | ((ch >> 6) & 0x3F)));
            PutByte(uint8_t(0x80 | (ch & 0x3F)));
        }
    }

    void Flush()
    {
        m_Target.AppendBlock(m_Bytes, int(m_nUsed));
        m_nUsed = 0;
    }

private:
    CZX_ByteTextBuf& m_Target;
    uint8_t m_Bytes[1024];
    size_t m_nUsed = 0;
};

const char* TextEntity(uint32_t ch)
{
    switch (ch) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '\'':
        return "&apos;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '\t':
        return "&#x09;";
    case '\n':
        return "&#x0A;";
    case '\r':
        return "&#x0D;";
    default:
        return nullptr;
    }
}

// Attribute values are read back without normalisation, so tabs and line
// breaks must be references to survive other readers.
const char* AttributeEntity(uint32_t ch)
{
    // The apostrophe and '>' stay literal because values are always enclosed in '"'.
    switch (ch) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '\t':
        return "&#x9;";
    case '\n':
        return "&#xA;";
    case '\r':
        return "&#xD;";
    default:
        return nullptr;
    }
}

} // namespace

CXML_Composer::CXML_Composer(IZX_Allocator* pAllocator, bool bRawText, bool bCompact)
    : m_pAllocator(pAllocator), m_bRawText(bRawText), m_bCompact(bCompact)
{
}

CXML_Composer::~CXML_Composer() = default;

void CXML_Composer::Compose(const CXML_Element* pElement, IZX_FileWrite* pFile,
                            CZX_ByteStringL& out)
{
    ComposeElement(pElement, pFile);
    if (pFile) {
        WriteToFile(pFile);
        return;
    }
    out.Set(m_Buffer.GetByteString(), m_pAllocator);
}

// A file receives the text in pieces, one per element start; after a failed
// write nothing more is written, so the file never holds text with a gap.
void CXML_Composer::WriteToFile(IZX_FileWrite* pFile)
{
    // The buffer is cleared even after a failure, so dropped text does not pile up in memory.
    if (m_Buffer.GetSize() > 0 && !m_bWriteFailed)
        m_bWriteFailed = !pFile->WriteBlock(m_Buffer.GetBuffer(), size_t(m_Buffer.GetSize()));
    m_Buffer.Clear();
}

void CXML_Composer::WriteName(const CZX_ByteStringL& space, const CZX_ByteStringL& name)
{
    if (!space.IsEmpty()) {
        m_Buffer << space.AsStringC();
        m_Buffer << CZX_ByteStringC(":");
    }
    m_Buffer << name.AsStringC();
}

void CXML_Composer::WriteTagEnd(const char* pEnd)
{
    // The line break goes inside the tag, before ">" or "/>", so no white space is added to text
    // content.
    if (!m_bCompact)
        m_Buffer << CZX_ByteStringC("\r\n");
    m_Buffer << CZX_ByteStringC(pEnd);
}

void CXML_Composer::WriteEscaped(const CZX_WideStringC& text, Escape escape)
{
    CXML_OutputStage stage(m_Buffer);
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        uint32_t ch = uint32_t(text[i]);
        // Replacement comes before escaping, so an unusable character is still written, as the
        // three bytes of U+FFFD.
        if (!IsXmlChar(ch))
            ch = kReplacementChar;
        const char* pEntity = nullptr;
        switch (escape) {
        case Escape::Text:
            // The reader trims white space around text; a reference keeps it.
            pEntity = ch == ' ' && (i == 0 || i == length - 1) ? "&#x20;" : TextEntity(ch);
            break;
        case Escape::Attribute:
            pEntity = AttributeEntity(ch);
            break;
        case Escape::CDATA:
            // "]]>" would end the section: close it after "]]" and open another.
            if (ch == '>' && i >= 2 && text[i - 1] == L']' && text[i - 2] == L']')
                pEntity = "]]><![CDATA[>";
            break;
        // Characters are written unchanged, so '<' or '&' in the text goes out as markup.
        case Escape::RawText:
            break;
        }
        if (pEntity)
            stage.Put(pEntity);
        else
            stage.PutUTF8(ch);
    }
}

void CXML_Composer::ComposeElement(const CXML_Element* pElement, IZX_FileWrite* pFile)
{
    // Passing the buffer to the file before each start tag is what splits file output into one
    // piece per element.
    if (pFile)
        WriteToFile(pFile);
    m_Buffer << CZX_ByteStringC("<");
    WriteName(pElement->m_QSpaceName, pElement->m_TagName);
    const CXML_AttrMap& attrs = pElement->m_AttrMap;
    for (int i = 0; i < attrs.GetSize(); ++i) {
        const CXML_AttrEntry* pEntry = attrs.GetAt(i);
        m_Buffer << CZX_ByteStringC(" ");
        WriteName(pEntry->m_QSpaceName, pEntry->m_AttrName);
        m_Buffer << CZX_ByteStringC("=\"");
        WriteEscaped(pEntry->m_Value.AsStringC(), Escape::Attribute);
        m_Buffer << CZX_ByteStringC("\"");
    }
    const uint32_t count = pElement->CountChildren();
    // An element with no children closes with "/>", even when it has attributes.
    if (count == 0) {
        WriteTagEnd("/>");
        return;
    }
    WriteTagEnd(">");
    for (uint32_t i = 0; i < count; ++i) {
        switch (pElement->GetChildType(i)) {
        case CXML_Element::Element:
            ComposeElement(pElement->GetElement(i), pFile);
            break;
        case CXML_Element::Content: {
            const CXML_ContentNode* pNode = pElement->GetContentNode(i);
            if (pNode->m_bCDATA) {
                m_Buffer << CZX_ByteStringC("<![CDATA[");
                WriteEscaped(pNode->m_Content.AsStringC(), Escape::CDATA);
                m_Buffer << CZX_ByteStringC("]]>");
            } else {
                WriteEscaped(pNode->m_Content.AsStringC(), m_bRawText ? Escape::RawText : Escape::Text);
            }
            break;
        }
        // Invalid children produce no output.
        case CXML_Element::Invalid:
            break;
        }
    }
    m_Buffer << CZX_ByteStringC("</");
    WriteName(pElement->m_QSpaceName, pElement->m_TagName);
    WriteTagEnd(">");
}

// Entry points on the element.

CZX_ByteString CXML_Element::OutputStream(bool bRawText, bool bCompact) const
{
    CXML_Composer composer(GetAllocator(), bRawText, bCompact);
    composer.ComposeElement(this, nullptr);
    return CZX_ByteString(composer.GetText());
}

void CXML_Element::OutputStream(CZX_ByteStringL& out, bool bRawText, bool bCompact) const
{
    CXML_Composer composer(GetAllocator(), bRawText, bCompact);
    composer.Compose(this, nullptr, out);
}

void CXML_Element::OutputStream(IZX_FileWrite* pFile, bool bRawText, bool bCompact) const
{
    // With no file nothing is composed. The element is never visited in that case.
    if (!pFile)
        return;
    CXML_Composer composer(GetAllocator(), bRawText, bCompact);
    CZX_ByteStringL unused;
    composer.Compose(this, pFile, unused);
}
