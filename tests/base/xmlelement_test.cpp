// The element tree: names, attribute rules, child lists and copies.
#include "countingmemory.h"
#include "zx_xmlattrmap.h"
#include "zx_xmldump.h"
#include "zx_xmlelement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the element tree and its attribute map directly. This covers storing and looking up
// attributes by prefix and name, typed attribute getters and setters, tag names and namespace
// resolution, editing and indexing the child list, and deep copies. Trees are parsed or built by
// hand and compared as text through ZX_XML_DumpTree or the Attributes helper. Memory ownership is
// checked two ways: a CountingAllocator passed to Clone, and the CountingMemory helper for trees
// made without an allocator. In both cases the counts of allocations and frees must come out
// equal.
struct ElementDeleter {
    void operator()(CXML_Element* pElement) const { delete pElement; }
};
using ElementPtr = std::unique_ptr<CXML_Element, ElementDeleter>;

ElementPtr Parse(const std::string& xml)
{
    return ElementPtr(CXML_Element::Parse(xml.data(), xml.size()));
}

std::string Dump(const CXML_Element* pRoot)
{
    const CZX_ByteString dump = ZX_XML_DumpTree(pRoot);
    return std::string(dump.GetCStr(), size_t(dump.GetLength()));
}

std::string Narrow(const CZX_WideString& text)
{
    // Only the low byte of each wide character is kept, so only ASCII text compares faithfully.
    std::string result;
    for (int i = 0; i < text.GetLength(); ++i)
        result += char(text[i]);
    return result;
}

std::string Narrow(const CZX_ByteString& text)
{
    return std::string(text.GetCStr(), size_t(text.GetLength()));
}

// "prefix:name=value" for every attribute, in order.
std::string Attributes(const CXML_AttrMap& attrs)
{
    std::string result;
    for (int i = 0; i < attrs.GetSize(); ++i) {
        const CXML_AttrEntry* pEntry = attrs.GetAt(i);
        if (!result.empty())
            result += ' ';
        // The prefix is written only when present, so a plain "x" and an "a:x" print differently.
        if (!pEntry->m_QSpaceName.IsEmpty())
            result += std::string(pEntry->m_QSpaceName.GetCStr()) + ":";
        result += std::string(pEntry->m_AttrName.GetCStr()) + "=";
        for (int c = 0; c < pEntry->m_Value.GetLength(); ++c)
            result += char(pEntry->m_Value.GetPtr()[c]);
    }
    return result;
}

// Describes one SetAt call, where an empty space means the name has no prefix.
struct StoreStep {
    const char* space;
    const char* name;
    const wchar_t* value;
};

// When both prefix and name match, SetAt replaces the value in the first entry's place. A
// different prefix, or no prefix at all, adds a separate entry.
TEST(XmlAttrMap, StoringKeepsPrefixedAndPlainNamesApart)
{
    const struct {
        const char* title;
        std::vector<StoreStep> steps;
        std::string expected;
    } cases[] = {
        {"same name twice", {{"", "x", L"1"}, {"", "x", L"2"}}, "x=2"},
        {"prefixed then plain", {{"a", "x", L"1"}, {"", "x", L"2"}}, "a:x=1 x=2"},
        {"plain then prefixed", {{"", "x", L"1"}, {"a", "x", L"2"}}, "x=1 a:x=2"},
        {"two prefixes", {{"a", "x", L"1"}, {"b", "x", L"2"}, {"a", "x", L"3"}}, "a:x=3 b:x=2"},
        {"order of first store kept", {{"", "y", L"1"}, {"", "x", L"2"}, {"", "y", L"3"}},
         "y=3 x=2"},
    };
    for (const auto& c : cases) {
        CXML_AttrMap attrs;
        for (const StoreStep& step : c.steps)
            attrs.SetAt(step.space, step.name, step.value, nullptr);
        EXPECT_EQ(Attributes(attrs), c.expected) << c.title;
        // RemoveAll uses the same null allocator as SetAt, and the map is left empty before it
        // leaves scope.
        attrs.RemoveAll(nullptr);
        EXPECT_EQ(attrs.GetSize(), 0);
    }
}

// With an empty space, Lookup falls back to a prefixed entry when no plain one exists. A named
// prefix matches only itself.
TEST(XmlAttrMap, LookupPrefersThePlainName)
{
    CXML_AttrMap attrs;
    attrs.SetAt("a", "x", L"prefixed", nullptr);
    ASSERT_NE(attrs.Lookup("", "x"), nullptr);
    EXPECT_TRUE(*attrs.Lookup("", "x") == L"prefixed");
    attrs.SetAt("", "x", L"plain", nullptr);
    EXPECT_TRUE(*attrs.Lookup("", "x") == L"plain");
    EXPECT_TRUE(*attrs.Lookup("a", "x") == L"prefixed");
    EXPECT_EQ(attrs.Lookup("b", "x"), nullptr);
    EXPECT_EQ(attrs.Lookup("", "y"), nullptr);

    attrs.RemoveAt("", "x", nullptr);
    EXPECT_EQ(Attributes(attrs), "a:x=prefixed");
    // Because of that fallback, the second RemoveAt with an empty space takes out "a:x" once the
    // plain "x" is gone.
    attrs.RemoveAt("", "x", nullptr);
    EXPECT_EQ(attrs.GetSize(), 0);
    EXPECT_EQ(attrs.GetAt(0), nullptr);
    attrs.RemoveAll(nullptr);
}

TEST(XmlElement, AttributeAccess)
{
    ElementPtr root = Parse("<a x='1' b:x='2' n='-17' f='2.5' e=''/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->CountAttrs(), 5);
    EXPECT_EQ(Narrow(root->GetAttrValue("x")), "1");
    EXPECT_EQ(Narrow(root->GetAttrValue("b:x")), "2");
    EXPECT_EQ(Narrow(root->GetAttrValue("c:x")), "");
    EXPECT_TRUE(root->HasAttr("e"));
    EXPECT_FALSE(root->HasAttr("missing"));

    // A failed lookup leaves the output untouched, as it does for the integer further down.
    CZX_WideString value(L"untouched");
    EXPECT_FALSE(root->GetAttrValue("missing", value));
    EXPECT_TRUE(value == L"untouched");
    EXPECT_TRUE(root->GetAttrValue("b", "x", value));
    EXPECT_TRUE(value == L"2");

    int number = 99;
    EXPECT_TRUE(root->GetAttrInteger("n", number));
    EXPECT_EQ(number, -17);
    EXPECT_FALSE(root->GetAttrInteger("missing", number));
    EXPECT_EQ(number, -17);
    float real = 0;
    EXPECT_TRUE(root->GetAttrFloat("f", real));
    EXPECT_FLOAT_EQ(real, 2.5f);

    root->SetAttrValue("x", CZX_WideStringC(L"changed"));
    EXPECT_EQ(Narrow(root->GetAttrValue("x")), "changed");
    EXPECT_EQ(Narrow(root->GetAttrValue("b:x")), "2");
    root->RemoveAttr("b:x");
    EXPECT_FALSE(root->HasAttr("b:x"));
    EXPECT_EQ(root->CountAttrs(), 4);
}

// Numbers are turned into their text: 3.0f is written with no decimal part, and 4294967295u keeps
// its full unsigned value.
TEST(XmlElement, NumbersAreStoredAsText)
{
    CXML_Element element("e");
    element.SetAttrValue("neg", -42);
    element.SetAttrValue("max", 4294967295u);
    element.SetAttrValue("whole", 3.0f);
    element.SetAttrValue("half", -0.5f);
    EXPECT_EQ(Narrow(element.GetAttrValue("neg")), "-42");
    EXPECT_EQ(Narrow(element.GetAttrValue("max")), "4294967295");
    EXPECT_EQ(Narrow(element.GetAttrValue("whole")), "3");
    EXPECT_EQ(Narrow(element.GetAttrValue("half")), "-0.5");
}

// Index -1, an index past the end, and an element with no attributes all leave the three outputs
// as they were.
TEST(XmlElement, GetAttrByIndexLeavesOutputsAloneOutOfRange)
{
    ElementPtr withAttrs = Parse("<a p:x='1'/>");
    ElementPtr without = Parse("<a/>");
    const struct {
        const CXML_Element* pElement;
        int index;
    } cases[] = {{withAttrs.get(), -1}, {withAttrs.get(), 1}, {without.get(), 0}};
    for (const auto& c : cases) {
        CZX_ByteString space("s");
        CZX_ByteString name("n");
        CZX_WideString value(L"v");
        c.pElement->GetAttrByIndex(c.index, space, name, value);
        EXPECT_EQ(Narrow(space) + Narrow(name) + Narrow(value), "snv") << c.index;
    }
    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    withAttrs->GetAttrByIndex(0, space, name, value);
    EXPECT_EQ(Narrow(space) + "|" + Narrow(name) + "|" + Narrow(value), "p|x|1");
}

// The true flag adds the prefix to tag names, or returns the prefix itself for GetNamespace. With
// false, GetNamespace resolves through the xmlns declarations to a URI. The default namespace
// comes from the nearest xmlns, and an undeclared prefix resolves to an empty string.
TEST(XmlElement, TagNamesAndNamespaces)
{
    ElementPtr root = Parse("<root xmlns='urn:default' xmlns:ns='urn:x'>"
                            "<ns:item/><item xmlns='urn:inner'/><other:item/></root>");
    ASSERT_NE(root, nullptr);
    const CXML_Element* pPrefixed = root->GetElement(0u);
    const CXML_Element* pInner = root->GetElement(1u);
    EXPECT_EQ(Narrow(pPrefixed->GetTagName(true)), "ns:item");
    EXPECT_EQ(Narrow(pPrefixed->GetTagName(false)), "item");
    EXPECT_EQ(Narrow(pInner->GetTagName(true)), "item");
    EXPECT_EQ(Narrow(pPrefixed->GetNamespace(true)), "ns");
    EXPECT_EQ(Narrow(pPrefixed->GetNamespace(false)), "urn:x");
    EXPECT_EQ(Narrow(pPrefixed->GetNamespaceURI("")), "urn:default");
    EXPECT_EQ(Narrow(pInner->GetNamespaceURI("")), "urn:inner");
    EXPECT_EQ(Narrow(root->GetElement(2u)->GetNamespace(false)), "");

    CZX_ByteStringL qualified;
    pPrefixed->GetTagName(qualified, true);
    EXPECT_EQ(std::string(qualified.GetCStr()), "ns:item");
    EXPECT_EQ(qualified.GetLength(), 7);
    qualified.Empty(nullptr);

    CZX_ByteStringL uri;
    uri.Set("kept", nullptr);
    // An unresolved prefix leaves the output string as it was set.
    root->GetElement(2u)->GetNamespaceURI("other", uri);
    EXPECT_EQ(std::string(uri.GetCStr()), "kept");
    uri.Empty(nullptr);

    // A one-argument name with a colon still gives "a:b" as its qualified name. SetTag with an
    // empty space removes the prefix.
    CXML_Element split("a:b");
    EXPECT_EQ(Narrow(split.GetTagName(true)), "a:b");
    split.SetTag("", "plain");
    EXPECT_EQ(Narrow(split.GetTagName(true)), "plain");
}

// Index accessors return Invalid, null or empty for a child of the wrong kind or out of range.
// FindElement returns 0xFFFFFFFF for an element that is not a child.
TEST(XmlElement, ChildAccessOutOfRangeAndOfTheWrongKind)
{
    ElementPtr root = Parse("<r>text<c/></r>");
    ASSERT_EQ(root->CountChildren(), 2u);
    EXPECT_EQ(root->GetChildType(0), CXML_Element::Content);
    EXPECT_EQ(root->GetChildType(1), CXML_Element::Element);
    EXPECT_EQ(root->GetChildType(2), CXML_Element::Invalid);
    EXPECT_EQ(root->GetElement(0u), nullptr);
    EXPECT_EQ(root->GetElement(2u), nullptr);
    EXPECT_TRUE(root->GetContent(1).IsEmpty());
    EXPECT_EQ(root->GetContentPtr(1), nullptr);
    EXPECT_EQ(root->GetContentPtr(7), nullptr);
    EXPECT_EQ(Narrow(root->GetContent(0)), "text");
    EXPECT_EQ(root->GetElement(1u)->GetParent(), root.get());

    CXML_Element stranger("s");
    EXPECT_EQ(root->FindElement(&stranger), 0xFFFFFFFFu);
    EXPECT_EQ(root->FindElement(root->GetElement(1u)), 1u);
}

TEST(XmlElement, ElementsByName)
{
    ElementPtr root = Parse("<r><m/><p:m/><q:m/><n/>t<m/></r>");
    // An empty space matches any prefix, so "m", "p:m" and "q:m" all count. The index counts only
    // matching children, so match 3 is child 5 of [m, p:m, q:m, n, t, m].
    EXPECT_EQ(root->CountElements("", "m"), 4u);
    EXPECT_EQ(root->CountElements("p", "m"), 1u);
    EXPECT_EQ(root->CountElements("", "x"), 0u);
    EXPECT_EQ(root->GetElement("", "m", 3), root->GetElement(5u));
    EXPECT_EQ(root->GetElement("q", "m", 0), root->GetElement(2u));
    EXPECT_EQ(root->GetElement("", "m", 4), nullptr);
    EXPECT_EQ(root->GetElement("", "m", -1), nullptr);
}

TEST(XmlElement, EditingTheChildList)
{
    CXML_Element root("r");
    root.AddChildContent(L"one");
    root.AddChildElement(new CXML_Element("two"));
    // A null child is refused.
    EXPECT_FALSE(root.AddChildElement(nullptr));

    // A position past the end appends instead of padding the list.
    CXML_Element* pFar = new CXML_Element("far");
    // Trace: [one, two]. "far" and "farther" are appended, then "zero" goes first and "between"
    // goes at position 2, before "two".
    ASSERT_TRUE(root.InsertChildElement(5, pFar));
    EXPECT_TRUE(root.InsertChildElement(0xFFFFFFFF, new CXML_Element("farther")));
    EXPECT_TRUE(root.InsertChildContent(0, L"zero", true));
    EXPECT_TRUE(root.InsertChildElement(2, new CXML_Element("between")));
    EXPECT_EQ(Dump(&root), "element r\n  cdata \"zero\"\n  text \"one\"\n  element between\n"
                           "  element two\n  element far\n  element farther\n");
    EXPECT_EQ(pFar->GetParent(), &root);

    root.RemoveChild(1);
    // The first call removes "one"; position 99 is out of range and nothing changes.
    root.RemoveChild(99);
    EXPECT_EQ(Dump(&root), "element r\n  cdata \"zero\"\n  element between\n  element two\n"
                           "  element far\n  element farther\n");
    root.RemoveChildren();
    EXPECT_EQ(root.CountChildren(), 0u);
}

TEST(XmlElement, EmptyKeepsTheParent)
{
    ElementPtr root = Parse("<r><c a='1'>t<d/></c></r>");
    CXML_Element* pChild = root->GetElement(0u);
    // Empty clears the name, attributes and children but keeps the parent link, so the dump shows
    // an unnamed child.
    pChild->Empty();
    EXPECT_EQ(pChild->GetParent(), root.get());
    EXPECT_EQ(Dump(root.get()), "element r\n  element \n");
}

TEST(XmlElement, CloneIsADeepCopyWithPlainText)
{
    ElementPtr root = Parse("<p:r a='1' q:b='2'>x<![CDATA[<y>]]><c d='3'>e</c></p:r>");
    // The copy keeps prefixes but writes CDATA as plain text. Its children point to the copy, the
    // copy has no parent, and it still reads correctly after the original is freed.
    ElementPtr copy(root->Clone(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Dump(copy.get()), "element p:r\n  attribute a=\"1\"\n  attribute q:b=\"2\"\n"
                                "  text \"x\"\n  text \"<y>\"\n  element c\n    attribute d=\"3\"\n"
                                "    text \"e\"\n");
    EXPECT_EQ(copy->GetElement(2u)->GetParent(), copy.get());
    EXPECT_EQ(copy->GetParent(), nullptr);
    root.reset();
    EXPECT_EQ(Narrow(copy->GetElement(2u)->GetContent(0)), "e");
}

// Fills the allocator's function table so that live counts every block Alloc hands out minus each
// non-null Free. The debug entries forward to the plain ones. Realloc of a null block goes through
// Alloc so it is counted, while resizing an existing block leaves the count unchanged.
struct CountingAllocator : IZX_Allocator {
    int live = 0;

    CountingAllocator()
    {
        AllocDebug = [](IZX_Allocator* p, size_t size, const char*, int) {
            return p->Alloc(p, size);
        };
        Alloc = [](IZX_Allocator* p, size_t size) -> void* {
            ++static_cast<CountingAllocator*>(p)->live;
            return malloc(size);
        };
        ReallocDebug = [](IZX_Allocator* p, void* block, size_t size, const char*, int) {
            return p->Realloc(p, block, size);
        };
        Realloc = [](IZX_Allocator* p, void* block, size_t size) -> void* {
            return block ? realloc(block, size) : p->Alloc(p, size);
        };
        Free = [](IZX_Allocator* p, void* block) {
            if (block)
                --static_cast<CountingAllocator*>(p)->live;
            free(block);
        };
    }
};

TEST(XmlElement, CloneIntoAnAllocatorReleasesThroughIt)
{
    ElementPtr root = Parse("<r a='1'>x<c d='3'><![CDATA[e]]></c><c/></r>");
    CountingAllocator allocator;
    CXML_Element* pCopy = root->Clone(&allocator);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetAllocator(), &allocator);
    EXPECT_EQ(pCopy->GetElement(1u)->GetAllocator(), &allocator);
    pCopy->SetAttrValue("more", 5);
    pCopy->InsertChildContent(0, L"added");
    // Edits made after the copy also draw from the copy's allocator.
    EXPECT_GT(allocator.live, 10);
    // The node itself is returned through allocator.Free, so it is destroyed explicitly instead of
    // being passed to delete.
    pCopy->~CXML_Element();
    allocator.Free(&allocator, pCopy);
    EXPECT_EQ(allocator.live, 0);
}

} // namespace

namespace {

// A tree parsed without an allocator keeps its storage to itself: callers
// see the default manager, edits work, and every block comes back.
TEST(XmlElement, ParsedTreesWithoutAllocatorReturnEveryBlock)
{
    CountingMemory memory;
    {
        ElementPtr root = Parse("<r a='1'><c>text</c><c/></r>");
        ASSERT_TRUE(root);
        // Without an allocator, a parsed node and its children report null.
        EXPECT_EQ(root->GetAllocator(), nullptr);
        EXPECT_EQ(root->GetElement(0u)->GetAllocator(), nullptr);
        // Repeated edits make storage grow many times. "a" is overwritten each time and ends at
        // 1999.
        for (int i = 0; i < 2000; ++i) {
            root->SetAttrValue("a", i);
            root->AddChildContent(CZX_WideStringC(L"more text"));
            root->GetElement(0u)->SetAttrValue("n", CZX_WideStringC(L"value"));
        }
        root->RemoveChild(0);
        // Children made by the caller, and another parsed tree, change owner.
        EXPECT_TRUE(root->GetElement(0u)->AddChildElement(new CXML_Element("deep")));
        EXPECT_TRUE(root->AddChildElement(new CXML_Element("mine")));
        // release gives ownership of the second parsed tree to root.
        EXPECT_TRUE(root->AddChildElement(Parse("<other><x/></other>").release()));
        // 2 parsed children plus 2000 texts, minus one removed, plus two appended, gives 2003.
        EXPECT_EQ(root->CountChildren(), 2003u);
        int value = 0;
        EXPECT_TRUE(root->GetAttrInteger("a", value));
        EXPECT_EQ(value, 1999);
        EXPECT_EQ(Narrow(root->GetElement(2002u)->GetTagName()), "other");
        EXPECT_EQ(root->GetElement(2002u)->GetAllocator(), nullptr);

        ElementPtr copy(root->Clone(nullptr));
        EXPECT_EQ(Dump(copy.get()), Dump(root.get()));
        root->RemoveChildren();
        root->Empty();
        EXPECT_EQ(root->CountChildren(), 0u);
    }
    EXPECT_GT(memory.allocations, 0);
    EXPECT_EQ(memory.allocations, memory.frees);

    // A caller's element deep in the tree is freed with it.
    memory.Reset();
    {
        ElementPtr root = Parse("<r><a><b/></a></r>");
        EXPECT_TRUE(root->GetElement(0u)->GetElement(0u)->AddChildElement(new CXML_Element("x")));
    }
    EXPECT_EQ(memory.allocations, memory.frees);
}

TEST(XmlElement, ParsedTreesSurviveShortMemory)
{
    std::string xml = "<r>";
    for (int i = 0; i < 3000; ++i)
        xml += "<item id='" + std::to_string(i) + "'>text of the item</item>";
    xml += "</r>";
    // Allocation failure is started at several early points during a large parse. Parse may then
    // return null, and delete of a null pointer does nothing. Every allocation that did succeed
    // must still be freed.
    for (int failAfter : {0, 1, 2, 5, 20}) {
        CountingMemory memory;
        memory.FailAfter(failAfter);
        delete CXML_Element::Parse(xml.data(), xml.size());
        // Failing is switched off before the counts are compared.
        memory.StopFailing();
        EXPECT_EQ(memory.allocations, memory.frees) << failAfter;
    }
}

} // namespace
