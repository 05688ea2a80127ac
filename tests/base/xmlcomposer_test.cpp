// Writing element trees back out: escaping, well-formedness of what XML
// cannot carry, file output in pieces, and compose-then-parse round trips.
#include "zx_xmldump.h"
#include "zx_xmlelement.h"
#include "zx_xmlmemoryfile.h"
#include "zx_xmlstreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks how element trees are written out as XML text. Each test builds a CXML_Element by hand,
// by parsing, or at random, then calls OutputStream to get the text as a string, into an
// allocator-bound string, or through an IZX_FileWrite, and compares it with the expected bytes.
// Where the text is parsed back, both trees are rendered with ZX_XML_DumpTree and compared as
// text. RandomTrees only builds shapes that survive a round trip unchanged, and the last test
// sends ten thousand of them through compose then parse.
struct ElementDeleter {
    void operator()(CXML_Element* pElement) const { delete pElement; }
};
using ElementPtr = std::unique_ptr<CXML_Element, ElementDeleter>;

std::string Text(const CZX_ByteString& text)
{
    // The string is built from the stored length, so any zero byte in the output stays visible in
    // comparisons instead of ending the text.
    return std::string(text.GetCStr(), size_t(text.GetLength()));
}

std::string Dump(const CXML_Element* pRoot)
{
    return Text(ZX_XML_DumpTree(pRoot));
}

// The element is always named "a", and bCDATA is passed straight to AddChildContent, so one helper
// gives either a text child or a CDATA child.
ElementPtr WithText(const std::wstring& text, bool bCDATA = false)
{
    ElementPtr element(new CXML_Element("a"));
    element->AddChildContent(CZX_WideStringC(text.data(), int(text.size())), bCDATA);
    return element;
}

// The attribute is always named "v", which is why the expected strings below read `v="..."`.
ElementPtr WithAttribute(const std::wstring& value)
{
    ElementPtr element(new CXML_Element("a"));
    element->SetAttrValue("v", CZX_WideStringC(value.data(), int(value.size())));
    return element;
}

// These are the bytes the cases below expect once for each character that XML cannot carry,
// whether it sits in text, raw text, CDATA or an attribute.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(XmlComposer, EscapesAndFraming)
{
    // These two elements need more than one call to build, so they are made before the table and
    // moved into it.
    ElementPtr nested(new CXML_Element("a"));
    nested->AddChildElement(new CXML_Element("b"));
    // With two arguments the first is the prefix, so this element is written as "p:e".
    ElementPtr prefixed(new CXML_Element("p", "e"));
    prefixed->SetAttrValue("q:n", CZX_WideStringC(L"v"));
    prefixed->AddChildContent(L"t");

    // rawText and compact are passed to OutputStream. Without compact, a "\r\n" goes before the
    // '>' of every tag. Text escapes leading and trailing spaces and writes breaks as two-digit
    // references such as &#x0A;. Attributes use one-digit references such as &#xA; and keep '>'
    // and '\'' as they are. CDATA that holds "]]>" is split after "]]", so the end marker never
    // appears inside one section.
    const struct {
        const char* title;
        ElementPtr element;
        bool rawText;
        bool compact;
        std::string expected;
    } cases[] = {
        {"empty element", ElementPtr(new CXML_Element("a")), false, true, "<a/>"},
        {"empty element, not compact", ElementPtr(new CXML_Element("a")), false, false,
         "<a\r\n/>"},
        {"nested, not compact", std::move(nested), false, false, "<a\r\n><b\r\n/></a\r\n>"},
        {"prefixes", std::move(prefixed), false, true, "<p:e q:n=\"v\">t</p:e>"},
        {"lone space", WithText(L" "), false, true, "<a>&#x20;</a>"},
        {"inner space", WithText(L"a b"), false, true, "<a>a b</a>"},
        {"outer spaces", WithText(L" a b "), false, true, "<a>&#x20;a b&#x20;</a>"},
        {"breaks and tabs", WithText(L"\n\t\r&"), false, true, "<a>&#x0A;&#x09;&#x0D;&amp;</a>"},
        {"raw text", WithText(L"\n\t&<"), true, true, "<a>\n\t&<</a>"},
        {"markup characters", WithText(L"<>\"'"), false, true, "<a>&lt;&gt;&quot;&apos;</a>"},
        {"utf-8", WithText(L"\u00e9\u4e2d\U0001F600"), false, true,
         "<a>\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80</a>"},
        {"attribute breaks", WithAttribute(L"1\n>\t\r2"), false, true,
         "<a v=\"1&#xA;>&#x9;&#xD;2\"/>"},
        {"attribute markup", WithAttribute(L"\"<&'"), false, true,
         "<a v=\"&quot;&lt;&amp;'\"/>"},
        {"cdata", WithText(L"<x>&", true), false, true, "<a><![CDATA[<x>&]]></a>"},
        {"cdata holding its end marker", WithText(L"a]]>b]]]>", true), false, true,
         "<a><![CDATA[a]]]]><![CDATA[>b]]]]]><![CDATA[>]]></a>"},
        {"text XML cannot carry",
         WithText(std::wstring(L"1\x01\x1f\xfffe\xffff") + wchar_t(0xD800) + wchar_t(0x110000)
                  + wchar_t(0) + L"2"),
         false, true, "<a>1" + kReplacement + kReplacement + kReplacement + kReplacement
             + kReplacement + kReplacement + kReplacement + "2</a>"},
        {"raw text XML cannot carry", WithText(std::wstring(L"\x01") + wchar_t(0xDC00)), true,
         true, "<a>" + kReplacement + kReplacement + "</a>"},
        {"cdata XML cannot carry", WithText(L"\x02", true), false, true,
         "<a><![CDATA[" + kReplacement + "]]></a>"},
        {"attribute XML cannot carry", WithAttribute(std::wstring(L"\x0b") + wchar_t(0xDFFF)),
         false, true, "<a v=\"" + kReplacement + kReplacement + "\"/>"},
    };
    // The title is streamed into the failure message so the failing case can be named.
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.element->OutputStream(c.rawText, c.compact)), c.expected) << c.title;
}

// Splitting changes the tree. "a]]>b" comes back as two CDATA children, "a]]" and ">b", which is
// why RandomTrees keeps "]]>" out of CDATA.
TEST(XmlComposer, SplitCdataReadsBackAsItsPieces)
{
    ElementPtr element = WithText(L"a]]>b", true);
    const CZX_ByteString xml = element->OutputStream(false, true);
    ElementPtr parsed(CXML_Element::Parse(xml.GetCStr(), size_t(xml.GetLength())));
    EXPECT_EQ(Dump(parsed.get()), "element a\n  cdata \"a]]\"\n  cdata \">b\"\n");
}

TEST(XmlComposer, AllocatorBoundOutput)
{
    ElementPtr element = WithText(L"x");
    CZX_ByteStringL out;
    element->OutputStream(out, false, true);
    EXPECT_EQ(std::string(out.GetCStr(), size_t(out.GetLength())), "<a>x</a>");
    // The buffer that OutputStream filled is handed back with Empty before out leaves scope.
    out.Empty(nullptr);
}

// Records every block written, and can be told to fail from some write on.
class RecordingFile : public IZX_FileWrite {
public:
    // With the default of -1 every write succeeds. Otherwise writes are accepted until failFrom
    // pieces are recorded, and every later write returns false. For example, failFrom 1 keeps only
    // the first block.
    explicit RecordingFile(int failFrom = -1) : m_nFailFrom(failFrom) {}

    void Release() override {}
    bool Flush() override { return true; }
    int64_t GetSize() override { return int64_t(written.size()); }
    // The offset is ignored and the block is appended, so this overload only records writes that
    // arrive in order.
    bool WriteBlock(const void* pData, int64_t, size_t size) override
    {
        return WriteBlock(pData, size);
    }
    bool WriteBlock(const void* pData, size_t size) override
    {
        // A rejected write records nothing, so pieces stops growing and every later write fails as
        // well.
        if (m_nFailFrom >= 0 && int(pieces.size()) >= m_nFailFrom)
            return false;
        pieces.emplace_back(static_cast<const char*>(pData), size);
        written += pieces.back();
        return true;
    }

    // pieces keeps each block apart so that tests can count the writes; written is all of them
    // joined.
    std::vector<std::string> pieces;
    std::string written;

private:
    int m_nFailFrom;
};

TEST(XmlComposer, FileReceivesTheTextInPieces)
{
    const std::string xml = "<r a='1'><b>x</b><c/>tail</r>";
    ElementPtr root(CXML_Element::Parse(xml.data(), xml.size()));

    RecordingFile file;
    root->OutputStream(&file, false, true);
    EXPECT_EQ(file.written, Text(root->OutputStream(false, true)));
    // For this tree, file output arrives in exactly three writes, and joined together they equal
    // the in-memory text.
    EXPECT_EQ(file.pieces.size(), 3u);

    RecordingFile failing(1);
    root->OutputStream(&failing, false, true);
    // Only the opening tag is recorded before the first rejection, and the attribute first parsed
    // with single quotes is written with double quotes.
    EXPECT_EQ(failing.written, "<r a=\"1\">");

    // A null file is passed only to show that the call returns; there is nothing to compare.
    root->OutputStream(static_cast<IZX_FileWrite*>(nullptr), false, true);

    // The memory file is both the write target and, through the cast below, the read source. It is
    // released through Release instead of delete.
    CXML_MemoryFile* pMemory = new CXML_MemoryFile;
    root->OutputStream(static_cast<IZX_FileWrite*>(pMemory), false, false);
    EXPECT_EQ(std::string(pMemory->GetData().GetCStr(), size_t(pMemory->GetData().GetLength())),
              Text(root->OutputStream(false, false)));
    ElementPtr reparsed(CXML_Element::Parse(static_cast<IZX_FileRead*>(pMemory)));
    EXPECT_EQ(Dump(reparsed.get()), Dump(root.get()));
    pMemory->Release();
}

// Random trees that the parser can give back unchanged: no empty or
// neighbouring texts (they would merge), no "]]>" in CDATA (it is split),
// and, unless spaces are kept, no white space at the end of a text.
class RandomTrees {
public:
    // A fixed seed gives the same tree sequence on every run, so the tree index printed on failure
    // finds the same tree again.
    explicit RandomTrees(uint32_t seed) : m_Random(seed) {}

    // m_bKeepSpaces must be set before generation starts, because TextValue reads it.
    ElementPtr Make(bool keepSpaces)
    {
        m_bKeepSpaces = keepSpaces;
        return ElementPtr(MakeElement(0));
    }

private:
    // Returns a uniform value from 0 to count - 1, so count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_Random); }

    // Names take one character from kFirst and 0 to 5 from kRest; sizeof - 1 leaves out each
    // table's terminating zero. One name in eight ends in a two-byte non-ASCII suffix.
    std::string Name()
    {
        static const char kFirst[] = "abcxyzAZ_";
        static const char kRest[] = "abcz09_.-";
        std::string name(1, kFirst[Pick(sizeof(kFirst) - 1)]);
        for (int n = Pick(6); n > 0; --n)
            name += kRest[Pick(sizeof(kRest) - 1)];
        if (Pick(8) == 0)
            name += "\xC3\xA9";
        return name;
    }

    // One pick in twenty is one of 64 code points from 0x1F600 upward, above the 16-bit range. The
    // rest come from a table that mixes markup characters, white space and non-ASCII text, with
    // its terminating zero left out of the pick.
    wchar_t Char()
    {
        static const wchar_t kChars[] = L"abc XYZ 019<>&'\"]\t\n\r;#\u00e9\u4e2d\uFFFD";
        if (Pick(20) == 0)
            return wchar_t(0x1F600 + Pick(64));
        return kChars[Pick(int(sizeof(kChars) / sizeof(wchar_t)) - 1)];
    }

    // The length ranges from 0 to maxLength, so attribute values can be empty.
    std::wstring Value(int maxLength)
    {
        std::wstring value;
        for (int n = Pick(maxLength + 1); n > 0; --n)
            value += Char();
        return value;
    }

    // The loop repeats until the text is non-empty, because an empty child would not survive. The
    // find loop is needed because an erase can form a new marker: "]]]>>" loses its first '>' and
    // becomes "]]]>", then "]]]".
    std::wstring TextValue(bool bCDATA)
    {
        std::wstring text;
        do {
            text = Value(12);
            if (bCDATA) {
                for (size_t at; (at = text.find(L"]]>")) != std::wstring::npos;)
                    text.erase(at + 2, 1);
            } else if (!m_bKeepSpaces) {
                while (!text.empty() && wcschr(L" \t\r\n", text.back()))
                    text.pop_back();
            }
        } while (text.empty());
        return text;
    }

    // One element in four gets a prefix. Repeated attribute names just overwrite each other.
    // Children are made only above depth 6, so trees are at most seven levels deep.
    CXML_Element* MakeElement(int depth)
    {
        CXML_Element* pElement = Pick(4) == 0 ? new CXML_Element(Name().c_str(), Name().c_str())
                                              : new CXML_Element(Name().c_str());
        for (int n = Pick(4); n > 0; --n) {
            const std::string qName = Pick(3) == 0 ? Name() + ":" + Name() : Name();
            const std::wstring value = Value(10);
            pElement->SetAttrValue(qName.c_str(), CZX_WideStringC(value.data(), int(value.size())));
        }
        bool lastWasText = false;
        for (int n = depth < 6 ? Pick(6) : 0; n > 0; --n) {
            const int kind = Pick(3);
            // After plain text an element is always forced, so two text children are never
            // adjacent. CDATA does not set the flag, so text and CDATA may sit side by side.
            if (kind == 0 || lastWasText) {
                pElement->AddChildElement(MakeElement(depth + 1));
                lastWasText = false;
                continue;
            }
            const bool bCDATA = kind == 2;
            const std::wstring text = TextValue(bCDATA);
            pElement->AddChildContent(CZX_WideStringC(text.data(), int(text.size())), bCDATA);
            lastWasText = !bCDATA;
        }
        return pElement;
    }

    std::mt19937 m_Random;
    bool m_bKeepSpaces = false;
};

TEST(XmlComposer, RandomTreesSurviveComposeThenParse)
{
    // keepSpaces alternates with each tree and non-compact output comes on every third tree. The
    // parser gets the same keepSpaces that generated the text. ASSERT stops at the first mismatch
    // and prints the index and the XML.
    RandomTrees trees(20240501);
    for (int i = 0; i < 10000; ++i) {
        const bool keepSpaces = i % 2 == 0;
        const bool compact = i % 3 != 0;
        ElementPtr tree = trees.Make(keepSpaces);
        const CZX_ByteString xml = tree->OutputStream(false, compact);
        ElementPtr parsed(
            CXML_Element::Parse(xml.GetCStr(), size_t(xml.GetLength()), keepSpaces));
        ASSERT_EQ(Dump(parsed.get()), Dump(tree.get())) << "tree " << i << ": " << Text(xml);
    }
}

} // namespace
