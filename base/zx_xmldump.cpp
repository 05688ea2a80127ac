/*
 * Renders an element tree as indented text, one line per element, attribute and text child,
 * recursing through DumpElement from the root at depth 0. Whether a text child was CDATA is asked
 * through a tester function written inside ZX_XML_DumpTree, which as a friend of CXML_Element can
 * reach the private content nodes that DumpElement itself cannot.
 */
#include "zx_xmldump.h"

#include "zx_utf8.h"
#include "zx_xmlcontentnode.h"
#include "zx_xmlelement.h"

#include <cstdio>

namespace {

void AppendEscaped(CZX_ByteTextBuf& out, const CZX_WideStringC& text)
{
    out << CZX_ByteStringC("\"");
    for (int i = 0; i < text.GetLength(); ++i) {
        const uint32_t ch = uint32_t(text[i]);
        char escaped[16] = {};
        switch (ch) {
        case '\\':
            out << CZX_ByteStringC("\\\\");
            continue;
        case '"':
            out << CZX_ByteStringC("\\\"");
            continue;
        case '\n':
            out << CZX_ByteStringC("\\n");
            continue;
        case '\r':
            out << CZX_ByteStringC("\\r");
            continue;
        case '\t':
            out << CZX_ByteStringC("\\t");
            continue;
        default:
            break;
        }
        if (ch < 0x20 || ch == 0x7F) {
            snprintf(escaped, sizeof(escaped), "\\x{%02X}", unsigned(ch));
            out << CZX_ByteStringC(escaped);
        } else if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
            snprintf(escaped, sizeof(escaped), "\\u{%04X}", unsigned(ch));
            out << CZX_ByteStringC(escaped);
        } else {
            const wchar_t wide = wchar_t(ch);
            out << CZX_ByteStringC(ZX_UTF8Encode(&wide, 1));
        }
    }
    out << CZX_ByteStringC("\"");
}

void AppendQualified(CZX_ByteTextBuf& out, const CZX_ByteString& space, const CZX_ByteString& name)
{
    // With no prefix, no colon is written either, so the line shows the bare local name.
    if (!space.IsEmpty()) {
        out << CZX_ByteStringC(space);
        out << CZX_ByteStringC(":");
    }
    out << CZX_ByteStringC(name);
}

void AppendIndent(CZX_ByteTextBuf& out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out << CZX_ByteStringC("  ");
}

using CXML_ContentTester = bool (*)(const CXML_Element*, uint32_t);

void DumpElement(CZX_ByteTextBuf& out, const CXML_Element* pElement, int depth,
                 CXML_ContentTester isCDATA)
{
    // Each level adds two spaces, so the root starts at column 0 and its attributes and children
    // are one level deeper.
    AppendIndent(out, depth);
    out << CZX_ByteStringC("element ");
    AppendQualified(out, pElement->GetNamespace(true), pElement->GetTagName(false));
    out << CZX_ByteStringC("\n");
    // Attributes come before any child, in the attribute map's index order.
    for (int i = 0; i < pElement->CountAttrs(); ++i) {
        CZX_ByteString space;
        CZX_ByteString name;
        CZX_WideString value;
        pElement->GetAttrByIndex(i, space, name, value);
        AppendIndent(out, depth + 1);
        out << CZX_ByteStringC("attribute ");
        AppendQualified(out, space, name);
        out << CZX_ByteStringC("=");
        AppendEscaped(out, value);
        out << CZX_ByteStringC("\n");
    }
    for (uint32_t i = 0; i < pElement->CountChildren(); ++i) {
        if (const CXML_Element* pChild = pElement->GetElement(i)) {
            DumpElement(out, pChild, depth + 1, isCDATA);
            continue;
        }
        const CZX_WideStringL* pText = pElement->GetContentPtr(i);
        // A position that is neither an element nor text has no content pointer and is skipped
        // without a line.
        if (!pText)
            continue;
        AppendIndent(out, depth + 1);
        out << CZX_ByteStringC(isCDATA(pElement, i) ? "cdata " : "text ");
        AppendEscaped(out, pText->AsStringC());
        out << CZX_ByteStringC("\n");
    }
}

} // namespace

CZX_ByteString ZX_XML_DumpTree(const CXML_Element* pRoot)
{
    // A null root gives a fixed one-line message instead of an empty string.
    if (!pRoot)
        return CZX_ByteString("no root element\n");
    CZX_ByteTextBuf out;
    DumpElement(out, pRoot, 0, [](const CXML_Element* pElement, uint32_t index) {
        return pElement->GetContentNode(index)->m_bCDATA;
    });
    return CZX_ByteString(out.GetByteString());
}
