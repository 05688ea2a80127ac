// Parsing XML text into element trees: one table of documents and their
// tree dumps, read from memory, from a file and from block sources of
// several block sizes, plus the limits that hostile input runs into.
#include "countingmemory.h"
#include "xml_chunkedreader.h"

#include "zx_xmldatastmacc.h"
#include "zx_xmldump.h"
#include "zx_xmlelement.h"
#include "zx_xmlmemoryfile.h"
#include "zx_xmlparser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

// Frees a parsed root with plain delete, so each helper and test releases its tree on scope exit
// even when an EXPECT fails partway. The tree built with a caller's allocator near the end of the
// file is not put in an ElementPtr; it is torn down by hand.
struct ElementDeleter {
    void operator()(CXML_Element* pElement) const { delete pElement; }
};
using ElementPtr = std::unique_ptr<CXML_Element, ElementDeleter>;

// The three options in the order Parse takes them after the buffer: keepSpaces, rawReferences,
// keepBreaks. Table rows rely on this field order, so {false, true, false} means raw references
// only.
struct ParseFlags {
    bool keepSpaces = false;
    bool rawReferences = false;
    bool keepBreaks = false;
};

// Copies the dump with its explicit length rather than up to the first zero byte, so a zero byte
// in a dump would survive and gtest can print the whole difference. A null root dumps as "no root
// element\n", as the table's first rows show.
std::string Dump(const CXML_Element* pRoot)
{
    const CZX_ByteString dump = ZX_XML_DumpTree(pRoot);
    return std::string(dump.GetCStr(), size_t(dump.GetLength()));
}

// The fourth argument is the out pointer for the parsed size and the fifth is the allocator, as
// the later tests show; both are null here, so nothing is reported and the default memory is used.
std::string DumpFromMemory(const std::string& xml, ParseFlags flags = {})
{
    ElementPtr root(CXML_Element::Parse(xml.data(), xml.size(), flags.keepSpaces, nullptr, nullptr,
                                        flags.rawReferences, flags.keepBreaks));
    return Dump(root.get());
}

// Gives the same text to the block-reader overload of Parse through ChunkedBufferRead with the
// given block size, so the tree must come out the same however the input is cut.
std::string DumpFromBlocks(const std::string& xml, size_t blockSize, ParseFlags flags = {})
{
    ChunkedBufferRead reader(xml, blockSize);
    ElementPtr root(CXML_Element::Parse(&reader, flags.keepSpaces, nullptr, nullptr,
                                        flags.rawReferences, flags.keepBreaks));
    return Dump(root.get());
}

// The file is released as soon as Parse returns, before the tree is dumped. The cast selects the
// IZX_FileRead overload of Parse.
std::string DumpFromFile(const std::string& xml, ParseFlags flags = {})
{
    CXML_MemoryFile* pFile = new CXML_MemoryFile(xml.data(), xml.size());
    ElementPtr root(CXML_Element::Parse(static_cast<IZX_FileRead*>(pFile), flags.keepSpaces,
                                        nullptr, nullptr, flags.rawReferences, flags.keepBreaks));
    pFile->Release();
    return Dump(root.get());
}

// Builds depth opening tags, then the innermost text, then depth closing tags. For example,
// Nested(2, "x") gives "<e><e>x</e></e>", and a depth of 0 gives just the innermost text.
std::string Nested(int depth, const std::string& innermost = "")
{
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<e>";
    xml += innermost;
    for (int i = 0; i < depth; ++i)
        xml += "</e>";
    return xml;
}

// Mixes attribute references (&amp;, &quot;, &apos;, &#xA;), a non-ASCII title, an empty value,
// text loose between elements and a prefixed attribute name, all behind an XML declaration.
const char kUpdateReply[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<updates scheduleTime="2024-05-02T08:00" rollback="false" majorUpdate="0">
  <module name="Zelvar PDF Reader" title="Zelvar PDF Reader 12.1" version="12.1.0.2045"
          size="187654321" description="Faster start &amp; &quot;smarter&quot; search"
          url="https://updates.example.invalid/reader/ZelvarReader_12.1.0.2045.zelpak"
          regkey="" level="1" result="true" module_type="updater" plugin="false" isnew="true"
          iscommon="false" parent="" update_mode="2" isInternalService="false"
          BrenmarPDFStandard="TRUE" forcedUpgrade="FALSE" SilentInstall="false"
          releaseDate="2024-04-30" md5="0123456789abcdef0123456789abcdef" is_push="false"
          upgTipBtn="Update now" upgTipTitle="What&apos;s new" upgTipContent="Line one&#xA;Line two"
          autoCheck="TRUE" pushUpdateTip="false"/>
  <item name="OCR_Deutsch" title="Texterkennung – Deutsch" version="3.0.1" size="5242880"
        url="https://updates.example.invalid/ocr/OCR_Deutsch.zelpak" result="TRUE"
        module_type="plugin" iscommon="true"/>
  stray text between modules
  <x p:result="true" name="Stamps" version="1.2" module_type="basic" update_mode="two"/>
</updates>
)";

// Attributes keep their written order, references are resolved, and &#xA; shows as the dump's
// escaped \n. The loose text is trimmed of its surrounding breaks and spaces, and the declaration
// leaves no node.
const char kUpdateReplyDump[] = R"(element updates
  attribute scheduleTime="2024-05-02T08:00"
  attribute rollback="false"
  attribute majorUpdate="0"
  element module
    attribute name="Zelvar PDF Reader"
    attribute title="Zelvar PDF Reader 12.1"
    attribute version="12.1.0.2045"
    attribute size="187654321"
    attribute description="Faster start & \"smarter\" search"
    attribute url="https://updates.example.invalid/reader/ZelvarReader_12.1.0.2045.zelpak"
    attribute regkey=""
    attribute level="1"
    attribute result="true"
    attribute module_type="updater"
    attribute plugin="false"
    attribute isnew="true"
    attribute iscommon="false"
    attribute parent=""
    attribute update_mode="2"
    attribute isInternalService="false"
    attribute BrenmarPDFStandard="TRUE"
    attribute forcedUpgrade="FALSE"
    attribute SilentInstall="false"
    attribute releaseDate="2024-04-30"
    attribute md5="0123456789abcdef0123456789abcdef"
    attribute is_push="false"
    attribute upgTipBtn="Update now"
    attribute upgTipTitle="What's new"
    attribute upgTipContent="Line one\nLine two"
    attribute autoCheck="TRUE"
    attribute pushUpdateTip="false"
  element item
    attribute name="OCR_Deutsch"
    attribute title="Texterkennung – Deutsch"
    attribute version="3.0.1"
    attribute size="5242880"
    attribute url="https://updates.example.invalid/ocr/OCR_Deutsch.zelpak"
    attribute result="TRUE"
    attribute module_type="plugin"
    attribute iscommon="true"
  text "stray text between modules"
  element x
    attribute p:result="true"
    attribute name="Stamps"
    attribute version="1.2"
    attribute module_type="basic"
    attribute update_mode="two"
)";

// Two adjacent literals: the three-byte prefix is the same one the "utf-8 byte-order mark" row
// puts before its root, and it is joined to the raw literal holding a declaration, a comment and
// tab-indented children.
const char kSetupXml[] = "\xEF\xBB\xBF"
                         R"(<?xml version="1.0" encoding="utf-8"?>
<!-- written by the packager -->
<setup>
	<file name="ZelvarReader.pkg" parameter="--target /" iscommon="True"/>
	<file name="Fonts Pack.pkg"/>
	<readme name="readme.txt"/>
</setup>)";

// Holds no text nodes, so the tab-and-break runs between the children produce nothing when spaces
// and breaks are not kept.
const char kSetupXmlDump[] = R"(element setup
  element file
    attribute name="ZelvarReader.pkg"
    attribute parameter="--target /"
    attribute iscommon="True"
  element file
    attribute name="Fonts Pack.pkg"
  element readme
    attribute name="readme.txt"
)";

// xml and dump are std::string so that rows can hold zero bytes through the (pointer, length)
// constructor, as the utf-16 row does with length 10. name becomes the test's name.
struct ParseCase {
    const char* name;
    std::string xml;
    std::string dump;
    ParseFlags flags;
};

// Each row must give its dump from memory, from blocks of 1, 7 and 32768 bytes, and from a file. A
// row whose root is never produced expects "no root element\n" (for example "<a x=1>"), while "<a
// x=b>" still yields the element with an empty x.
const ParseCase kCases[] = {
    // Where the root starts.
    {"empty", "", "no root element\n", {}},
    {"white space only", " \t\r\n ", "no root element\n", {}},
    {"text before the root", "x<a/>", "no root element\n", {}},
    {"end tag as root", "</a>", "no root element\n", {}},
    {"empty name", "< a/>", "no root element\n", {}},
    {"utf-16 byte-order mark", std::string("\xFF\xFE<\0a\0/\0>\0", 10), "no root element\n", {}},
    {"utf-8 byte-order mark", "\xEF\xBB\xBF<a/>", "element a\n", {}},
    {"leading white space", " \n\t<a/>", "element a\n", {}},
    {"prolog", "<?xml version='1.0'?><!-- c --><r/>", "element r\n", {}},
    {"document type", "<!DOCTYPE r><r/>", "element r\n", {}},
    {"document type with subset",
     "<!DOCTYPE r SYSTEM \"r>.dtd\" [<!ENTITY x \"<y/>\"> <!-- don't -->]><r>&x;</r>",
     "element r\n  text \"&x;\"\n", {}},
    {"comment end after extra dash", "<!-- c ---><r/>", "element r\n", {}},
    {"instruction end after extra mark", "<?p ?\?><r/>", "element r\n", {}},
    {"trailing bytes ignored", "<r/><s/>junk", "element r\n", {}},

    // Names.
    {"prefixed tag", "<ns:item xmlns:ns='urn:x'/>",
     "element ns:item\n  attribute xmlns:ns=\"urn:x\"\n", {}},
    {"two colons", "<a:b:c/>", "element b:c\n", {}},
    {"utf-8 name", "<b\xC3\xA4r n\xC3\xA4me='1'/>",
     "element b\xC3\xA4r\n  attribute n\xC3\xA4me=\"1\"\n", {}},

    // Attributes.
    {"quotes of both kinds", "<a x='1\"' y=\"2'\"/>",
     "element a\n  attribute x=\"1\\\"\"\n  attribute y=\"2'\"\n", {}},
    {"unquoted value", "<a x=b>", "element a\n  attribute x=\"\"\n", {}},
    {"unquoted number", "<a x=1>", "no root element\n", {}},
    {"name without value", "<a y>", "element a\n", {}},
    {"name without value then more", "<a y z='1'>", "no root element\n", {}},
    {"repeated attribute", "<a x='1' x='2'/>", "element a\n  attribute x=\"2\"\n", {}},
    {"prefixed after plain", "<a x='1' b:x='2'/>",
     "element a\n  attribute x=\"1\"\n  attribute b:x=\"2\"\n", {}},
    {"plain after prefixed", "<a b:x='2' x='1'/>",
     "element a\n  attribute b:x=\"2\"\n  attribute x=\"1\"\n", {}},
    {"no local name", "<a :='1' b:='2' c='3'/>", "element a\n  attribute c=\"3\"\n", {}},
    {"no name-start byte", "<a :-x='1' p:-q:y='2' _:.w='4'/>",
     "element a\n  attribute _:.w=\"4\"\n", {}},
    {"breaks and tabs kept in values", "<a v='1\t2\n3\r'/>",
     "element a\n  attribute v=\"1\\t2\\n3\\r\"\n", {}},
    {"references in values", "<a v='&lt;&#x41;&amp;&quot;&apos;&gt;'/>",
     "element a\n  attribute v=\"<A&\\\"'>\"\n", {}},
    {"bare ampersand in value", "<a x='&' y='2'/>",
     "element a\n  attribute x=\"&\"\n  attribute y=\"2\"\n", {}},
    {"unterminated reference in value", "<a x='&amp' y='&#65'/>",
     "element a\n  attribute x=\"&amp\"\n  attribute y=\"&#65\"\n", {}},
    {"value cut off", "<a x='1", "element a\n  attribute x=\"1\"\n", {}},

    // Text and references.
    {"predefined entities", "<a>x &amp; y</a>", "element a\n  text \"x & y\"\n", {}},
    {"raw references", "<a v='&lt;'>x &amp; y</a>",
     "element a\n  attribute v=\"<\"\n  text \"x &amp; y\"\n", {false, true, false}},
    {"numeric references", "<a>&#65;&#x42;&#x6a;</a>", "element a\n  text \"ABj\"\n", {}},
    {"upper-case x is no reference", "<a>&#X41;</a>", "element a\n  text \"&#X41;\"\n", {}},
    {"unknown entity stays text", "<a>&nbsp;&copy</a>", "element a\n  text \"&nbsp;&copy\"\n", {}},
    {"references to no character",
     "<a>&#0;|&#x0;|&#xD800;|&#xDFFF;|&#x110000;|&#99999999999999999999;</a>",
     "element a\n  text \"\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|"
     "\xEF\xBF\xBD\"\n",
     {}},
    {"largest character", "<a>&#x10FFFF;</a>", "element a\n  text \"\xF4\x8F\xBF\xBF\"\n", {}},
    {"bare ampersand in text", "<a>AT&T <b/> ;</a>",
     "element a\n  text \"AT&T\"\n  element b\n  text \";\"\n", {}},
    {"reference without digits", "<a>&#; &#x; &;</a>", "element a\n  text \"&#; &#x; &;\"\n", {}},
    {"unterminated numeric reference", "<a>&#12 x</a>", "element a\n  text \"&#12 x\"\n", {}},
    {"zero byte", std::string("<a>x\0y</a>", 10), "element a\n  text \"x\xEF\xBF\xBDy\"\n", {}},
    {"utf-8 text", "<a t='\xC3\xA9'>\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80</a>",
     "element a\n  attribute t=\"\xC3\xA9\"\n  text \"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\"\n",
     {}},
    {"malformed utf-8", "<a t='\xC3\xA9\xC3(\xE4\xB8'>\xC3\xA9\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80\xE4\xB8"
                        " \xA9x\xC3\xA9\xE4\xB8</a>",
     "element a\n  attribute t=\"\xC3\xA9(\"\n"
     "  text \"\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD x\xC3\xA9\"\n",
     {}},

    // White space.
    {"trimmed text", "<a>  hi \n</a>", "element a\n  text \"hi\"\n", {}},
    {"kept spaces", "<a>  hi \n</a>", "element a\n  text \"  hi \\n\"\n", {true, false, false}},
    {"control bytes skipped at start", "<a>\x01\x02x</a>", "element a\n  text \"x\"\n", {}},
    {"referenced space at the end is trimmed", "<a>&#x20;x&#x20;</a>",
     "element a\n  text \" x\"\n", {}},
    {"kept breaks", "<a>\n\t<b/>\n x</a>",
     "element a\n  text \"\\n\\t\"\n  element b\n  text \"\\nx\"\n", {false, false, true}},

    // Markup inside content.
    {"instruction inside text", "<a>x<?p?> y</a>", "element a\n  text \"xy\"\n", {}},
    {"comment inside text", "<a>x<!-- <b/> --> y</a>", "element a\n  text \"xy\"\n", {}},
    {"comment end after extra dash in content", "<a><!-- c ---><b/></a>",
     "element a\n  element b\n", {}},
    {"declaration inside content", "<a>x<!ELEMENT a ANY>y</a>", "element a\n  text \"xy\"\n", {}},
    {"cdata", "<a><![CDATA[<x>&amp;]]></a>", "element a\n  cdata \"<x>&amp;\"\n", {}},
    {"empty cdata", "<a><![CDATA[]]></a>", "element a\n", {}},
    {"cdata ending in brackets", "<a><![CDATA[x]]]>y</a>",
     "element a\n  cdata \"x]\"\n  text \"y\"\n", {}},
    {"cdata with lone brackets", "<a><![CDATA[]x]>]]></a>", "element a\n  cdata \"]x]>\"\n", {}},
    {"text around cdata", "<a> t <![CDATA[ c ]]> u </a>",
     "element a\n  text \"t\"\n  cdata \" c \"\n  text \"u\"\n", {}},
    {"unterminated cdata", "<a><![CDATA[abc]", "element a\n  cdata \"abc]\"\n", {}},

    // Structure.
    {"end tag names are not compared", "<a><b/></c>", "element a\n  element b\n", {}},
    {"unfinished document", "<a><b>text", "element a\n  element b\n    text \"text\"\n", {}},
    {"stray less-than in text", "<a>1 < 2</a>", "element a\n  text \"1\"\n  text \" 2\"\n", {}},
    {"child with bad attributes is dropped", "<a><b x=1>t</a>",
     "element a\n  text \">t\"\n", {}},
    {"mixed content", "<a>x<b>y</b>z</a>",
     "element a\n  text \"x\"\n  element b\n    text \"y\"\n  text \"z\"\n", {}},

    // Documents of the updater.
    {"update reply", kUpdateReply, kUpdateReplyDump, {}},
    {"package setup", kSetupXml, kSetupXmlDump, {}},
};

// Holds no state; it only binds ParseCase as the parameter of the three tests below.
class XmlParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XmlParseTable, MemoryBufferGivesTheExpectedTree)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(DumpFromMemory(c.xml, c.flags), c.dump);
}

// One-byte blocks put every token across a boundary, and seven-byte blocks cut references and
// multi-byte sequences at shifting offsets. 32768 bytes is larger than every table document, so
// the whole text arrives in one block. The streamed block size names the failing run.
TEST_P(XmlParseTable, BlockSourcesGiveTheSameTree)
{
    const ParseCase& c = GetParam();
    for (size_t blockSize : {size_t(1), size_t(7), size_t(32768)})
        EXPECT_EQ(DumpFromBlocks(c.xml, blockSize, c.flags), c.dump) << "block size " << blockSize;
}

// Goes through the IZX_FileRead path, which reads by offset, not the block-reader path above.
TEST_P(XmlParseTable, FileGivesTheSameTree)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(DumpFromFile(c.xml, c.flags), c.dump);
}

// Replaces every non-alphanumeric byte of the row name with '_', so "utf-8 byte-order mark"
// becomes "utf_8_byte_order_mark". Names must stay distinct after this mapping, because gtest
// rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Documents, XmlParseTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += isalnum(uint8_t(*p)) ? *p : '_';
                             return name;
                         });

TEST(XmlParser, NullInputGivesNoTree)
{
    // The sentinel goes to the first two calls, a null pointer with length 10 and a real text with
    // length 0. The final check shows that neither wrote a size while returning null.
    int64_t parsed = -5;
    EXPECT_EQ(CXML_Element::Parse(static_cast<const void*>(nullptr), 10, false, &parsed), nullptr);
    EXPECT_EQ(CXML_Element::Parse("<a/>", 0, false, &parsed), nullptr);
    // The null file and block-reader overloads are called with their defaulted remaining arguments
    // and must also return null.
    EXPECT_EQ(CXML_Element::Parse(static_cast<IZX_FileRead*>(nullptr)), nullptr);
    EXPECT_EQ(CXML_Element::Parse(static_cast<IZX_BufferRead*>(nullptr)), nullptr);
    EXPECT_EQ(parsed, -5);
}

// The reported size ends at the root's last byte and includes leading white space. "  <r
// a='1'>x</r>  <s/>" gives 2 + 14 = 16, "<r/>trailing" gives 4, and an unfinished root counts the
// whole input (13). "<r x=1>", which the table shows yields no root, still reports 6, stopping
// after "<r x=1".
TEST(XmlParser, ParsedSizeIsWhereTheRootEnds)
{
    const struct {
        std::string xml;
        int64_t size;
    } cases[] = {
        {"<r/>trailing", 4},
        {"  <r a='1'>x</r>  <s/>", 16},
        {"<r><s></s></r>", 14},
        {"<r>unfinished", 13},
        {"<r x=1>", 6},
    };
    for (const auto& c : cases) {
        // Block sizes of 1, 3 and 32768, then the memory buffer, must all report the same size, so
        // the count cannot depend on where blocks end.
        for (size_t blockSize : {size_t(1), size_t(3), size_t(32768)}) {
            int64_t parsed = -1;
            ChunkedBufferRead reader(c.xml, blockSize);
            ElementPtr root(CXML_Element::Parse(&reader, false, &parsed));
            EXPECT_EQ(parsed, c.size) << c.xml << " in blocks of " << blockSize;
        }
        int64_t parsed = -1;
        ElementPtr root(CXML_Element::Parse(c.xml.data(), c.xml.size(), false, &parsed));
        EXPECT_EQ(parsed, c.size) << c.xml;
    }
}

TEST(XmlParser, NestingIsLimitedTo512Levels)
{
    // Follows one chain downward, taking at each level the first child position where GetElement
    // is non-null, and counts the elements on it. A null root gives 0.
    auto depthOf = [](const CXML_Element* pElement) {
        int depth = 0;
        for (; pElement; ++depth) {
            const CXML_Element* pChild = nullptr;
            for (uint32_t i = 0; i < pElement->CountChildren() && !pChild; ++i)
                pChild = pElement->GetElement(i);
            pElement = pChild;
        }
        return depth;
    };

    // 512 open tags around "x" parse completely, so 512 levels are within the limit.
    const std::string complete = Nested(512, "x");
    ElementPtr full(CXML_Element::Parse(complete.data(), complete.size()));
    EXPECT_EQ(depthOf(full.get()), 512);

    // One more level: the tree stops at 512. The innermost element's first content is "e>x", so
    // the 513th tag's bytes after its '<' end up as text of the 512th element rather than as an
    // element.
    const std::string tooDeep = Nested(513, "x");
    ElementPtr cut(CXML_Element::Parse(tooDeep.data(), tooDeep.size()));
    ASSERT_EQ(depthOf(cut.get()), 512);
    const CXML_Element* pInnermost = cut.get();
    // Descends through first children while they are elements, reaching the deepest element of the
    // cut tree.
    while (pInnermost->CountChildren() && pInnermost->GetElement(0))
        pInnermost = pInnermost->GetElement(0);
    EXPECT_TRUE(pInnermost->GetContent(0) == CZX_WideString(L"e>x"));
}

// Both the memory and the seven-byte-block parse must finish and return a tree. The trees are
// compared through OutputStream with the same two flags on each side, so only the trees can
// differ.
TEST(XmlParser, HundredThousandLevelsDoNotExhaustTheStack)
{
    const std::string xml = Nested(100000, "deep");
    ElementPtr fromMemory(CXML_Element::Parse(xml.data(), xml.size()));
    ASSERT_NE(fromMemory, nullptr);
    ChunkedBufferRead reader(xml, 7);
    ElementPtr fromBlocks(CXML_Element::Parse(&reader));
    ASSERT_NE(fromBlocks, nullptr);
    EXPECT_TRUE(fromMemory->OutputStream(false, true) == fromBlocks->OutputStream(false, true));
}

// Text and values are read in runs of many bytes from a memory buffer and a
// byte at a time from one-byte blocks: both must see every stop byte and
// character wherever it falls in a run.
TEST(XmlParser, LongRunsGiveTheSameTreeAsSingleBytes)
{
    // Each insert is something a run reader has to stop at or carry through: references, an
    // element, two- and three-byte sequences, a broken pair, a zero byte, both quote kinds and a
    // tab.
    const std::string kInserts[] = {"&amp;", "&#x41;", "<b/>", "\xC3\xA9", "\xE4\xB8\xAD",
                                    "\xC3(", std::string(1, '\0'), "'", "\"", "\t"};
    for (const std::string& insert : kInserts) {
        // The offsets 0 to 39 move the insert through every position of a 40-byte run. Each run is
        // the insert plus 40 filler bytes.
        for (size_t offset = 0; offset < 40; ++offset) {
            const std::string run = std::string(offset, 'x') + insert + std::string(40 - offset, 'y');
            // When the insert is a double quote, the value is delimited by single quotes so the
            // insert cannot end the attribute. A single-quote insert sits inside double quotes for
            // the same reason.
            const std::string quote = insert == "\"" ? "'" : "\"";
            const std::string xml = "<a v=" + quote + run + quote + ">" + run + "</a>";
            const std::string dump = DumpFromMemory(xml);
            EXPECT_EQ(dump, DumpFromBlocks(xml, 1)) << "insert " << insert << " at " << offset;
            // The value must begin with all offset x bytes, so the part of the run read before the
            // insert is never dropped. At offset 0 this only checks that v starts a value.
            EXPECT_NE(dump.find("attribute v=\"" + std::string(offset, 'x')), std::string::npos);
        }
    }
    // A reference between two long runs resolves in place, and the text stays one node of 41
    // characters: 20 x, '&' and 20 y.
    EXPECT_EQ(DumpFromMemory("<a>" + std::string(20, 'x') + "&amp;" + std::string(20, 'y') + "</a>"),
              "element a\n  text \"" + std::string(20, 'x') + "&" + std::string(20, 'y') + "\"\n");
}

// Walks the whole tree recursively and returns false at the first child position, at any depth,
// whose type is Invalid.
bool HasOnlyRealChildren(const CXML_Element* pElement)
{
    for (uint32_t i = 0; i < pElement->CountChildren(); ++i) {
        if (pElement->GetChildType(i) == CXML_Element::Invalid)
            return false;
        const CXML_Element* pChild = pElement->GetElement(i);
        if (pChild && !HasOnlyRealChildren(pChild))
            return false;
    }
    return true;
}

// Whichever request is the first to fail, the parse keeps a consistent tree:
// every child position it reports holds an element or a text.
TEST(XmlParser, ShortMemoryLeavesNoEmptyChildPositions)
{
    // 3000 repeats of an attributed element with 0 to 6 text bytes, an empty child, a child with
    // text and a sibling. This makes many allocation and reallocation requests at varied points.
    std::string xml = "<r>";
    for (int i = 0; i < 3000; ++i)
        xml += "<e n='" + std::to_string(i) + "'>" + std::string(size_t(i % 7), 't') + "<a/><b>x</b></e><f/>";
    xml += "</r>";
    int requests = 0;
    {
        // A counting run with nothing failing gives the number of requests one full parse makes.
        // The inner scope ends that counter before the failing runs begin.
        CountingMemory memory;
        delete CXML_Element::Parse(xml.data(), xml.size());
        requests = memory.allocations + memory.reallocations;
    }
    ASSERT_GT(requests, 10);
    int parsed = 0;
    // FailAfter(served) lets that many requests succeed and fails later ones. With served equal to
    // requests, nothing fails, so that last run must give a tree.
    for (int served = 0; served <= requests; ++served) {
        CountingMemory memory;
        memory.FailAfter(served);
        ElementPtr root(CXML_Element::Parse(xml.data(), xml.size()));
        // Failing stops before the tree is checked, so the checks and the failure message run with
        // working memory. memory is declared before root, so the tree is destroyed while the
        // counter still lives.
        memory.StopFailing();
        if (!root)
            continue;
        ++parsed;
        EXPECT_TRUE(HasOnlyRealChildren(root.get())) << "first failure at request " << served;
    }
    // More than one tree means that beyond the final run, at least one run with a failed request
    // still returned a tree.
    EXPECT_GT(parsed, 1) << "a tree must come back once memory suffices, and from some short runs too";
}

TEST(XmlParser, ManyAttributesTakeLinearTime)
{
    // 200000 distinct names, then two repeats (a17 and a199999) that must replace the earlier
    // values rather than add attributes.
    constexpr int kCount = 200000;
    std::string xml = "<a";
    for (int i = 0; i < kCount; ++i)
        xml += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    xml += " a17='again' a199999='last'/>";

    // Only the parse is timed, not building the string. A lookup that scanned every earlier
    // attribute would need on the order of 200000² comparisons and run far past the bound.
    const auto start = std::chrono::steady_clock::now();
    ElementPtr root(CXML_Element::Parse(xml.data(), xml.size()));
    const auto elapsed = std::chrono::steady_clock::now() - start;

    ASSERT_NE(root, nullptr);
    // The count stays at kCount, so the two repeats added no attributes. a18 checks that a
    // neighbour of a replaced name keeps its own value.
    EXPECT_EQ(root->CountAttrs(), kCount);
    EXPECT_TRUE(root->GetAttrValue("a17") == CZX_WideString(L"again"));
    EXPECT_TRUE(root->GetAttrValue("a199999") == CZX_WideString(L"last"));
    EXPECT_TRUE(root->GetAttrValue("a18") == CZX_WideString(L"18"));
    EXPECT_LT(elapsed, std::chrono::seconds(20));
}

// A file that grows while it is read: the accessor's buffer must follow the
// larger blocks instead of keeping the first block's size.
class GrowingFile : public IZX_FileRead {
public:
    explicit GrowingFile(std::string data) : m_Data(std::move(data)) {}

    // The object lives on the stack, so Release does nothing. The position, EOF and
    // sequential-read members give fixed answers, and only the offset read below delivers data.
    void Release() override {}
    bool IsEOF() override { return false; }
    int64_t GetPosition() override { return 0; }
    size_t ReadBlock(void*, size_t) override { return 0; }
    // Before any read, the reported size is 5. After the first read it is the full length, 100007
    // bytes in the test below.
    int64_t GetSize() override { return m_nReads == 0 ? 5 : int64_t(m_Data.size()); }
    // Counts every call, including failed ones, and refuses a negative offset or a range past the
    // end. Otherwise it copies exactly size bytes.
    bool ReadBlock(void* pBuffer, int64_t offset, size_t size) override
    {
        ++m_nReads;
        if (offset < 0 || size_t(offset) + size > m_Data.size())
            return false;
        memcpy(pBuffer, m_Data.data() + offset, size);
        return true;
    }

private:
    std::string m_Data;
    int m_nReads = 0;
};

// The text must arrive whole, 100000 characters in the root's first content, although the first
// size the file reported was 5.
TEST(XmlParser, StreamAccessorFollowsAGrowingFile)
{
    std::string xml = "<r>" + std::string(100000, 'x') + "</r>";
    GrowingFile file(xml);
    ElementPtr root(CXML_Element::Parse(&file));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetContent(0).GetLength(), 100000);
}

TEST(XmlParser, StreamAccessorHandsOutBoundedBlocks)
{
    // 70000 bytes come out as blocks of 32768, 32768 and then 70000 − 65536 = 4464. After the last
    // block, ReadNextBlock(false) returns false with EOF set.
    CXML_MemoryFile* pFile = new CXML_MemoryFile(std::string(70000, 'a').data(), 70000);
    CXML_DataStmAcc accessor(pFile, nullptr);
    std::vector<size_t> sizes;
    while (accessor.ReadNextBlock(false))
        sizes.push_back(accessor.GetBlockSize());
    EXPECT_EQ(sizes, (std::vector<size_t>{32768, 32768, 4464}));
    EXPECT_TRUE(accessor.IsEOF());
    // Passing true reads again from the beginning, and the block offset returns to 0.
    ASSERT_TRUE(accessor.ReadNextBlock(true));
    EXPECT_EQ(accessor.GetBlockOffset(), 0);
    pFile->Release();
}

// Counts the blocks of a parse, to show that every node and string of a tree
// made with an allocator comes from it and goes back to it.
struct CountingAllocator : IZX_Allocator {
    // Blocks handed out and not yet freed. Only a non-null Free lowers it.
    int live = 0;
    // Blocks ever handed out. A realloc of an existing block counts in neither field.
    int total = 0;

    // Fills the allocator's function pointers with captureless lambdas. Each one casts the
    // IZX_Allocator* back to CountingAllocator, which holds because the object passed is this one.
    // The debug variants drop the file and line and forward.
    CountingAllocator()
    {
        AllocDebug = [](IZX_Allocator* p, size_t size, const char*, int) {
            return p->Alloc(p, size);
        };
        Alloc = [](IZX_Allocator* p, size_t size) -> void* {
            auto* self = static_cast<CountingAllocator*>(p);
            ++self->live;
            ++self->total;
            return malloc(size);
        };
        ReallocDebug = [](IZX_Allocator* p, void* block, size_t size, const char*, int) {
            return p->Realloc(p, block, size);
        };
        Realloc = [](IZX_Allocator* p, void* block, size_t size) -> void* {
            // A realloc of null goes through Alloc, so it is counted like any new block.
            if (!block)
                return p->Alloc(p, size);
            return realloc(block, size);
        };
        Free = [](IZX_Allocator* p, void* block) {
            if (!block)
                return;
            --static_cast<CountingAllocator*>(p)->live;
            free(block);
        };
    }
};

// The tree must dump the same as with default memory and hold over 100 live blocks.
TEST(XmlParser, TreeWithAllocatorLivesInThatAllocator)
{
    CountingAllocator allocator;
    const std::string xml = kUpdateReply;
    CXML_Element* pRoot = CXML_Element::Parse(xml.data(), xml.size(), false, nullptr, &allocator);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(Dump(pRoot), kUpdateReplyDump);
    EXPECT_GT(allocator.live, 100);
    // The root is torn down by its destructor, and its own storage is returned through Free rather
    // than delete. live reaching 0 then shows that every node and string, and the root itself,
    // came from this allocator and went back to it.
    pRoot->~CXML_Element();
    allocator.Free(&allocator, pRoot);
    EXPECT_EQ(allocator.live, 0);
}

} // namespace
