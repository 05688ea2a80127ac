// Parsing speed of the base library's XML parser against rapidxml and
// pugixml: a generated document from 10 KB to 10 MB (bytes per second should
// stay flat, and the fitted complexity be O(N)) and a 30 KB update-service
// reply, each parsed from memory, walked and released. The parser runs with
// the default memory manager, as the updater uses it, and with a bump
// allocator, which is what rapidxml and pugixml use internally.
#include "zx_xmlelement.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Counts gathered by every Walk overload: elements visited, attributes, and characters of
// attribute values plus text and CDATA content.
struct WalkTotals {
    size_t elements = 0;
    size_t attributes = 0;
    size_t characters = 0;
};

// A catalogue of records with attributes, entities, UTF-8 text and CDATA.
std::string GenerateDocument(size_t size)
{
    // Sixteen words, some with entity references or multibyte UTF-8, so the parser also resolves
    // references and reads non-ASCII text; pick(16) below must match this count.
    static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "Zelvar",
                                         "Grüße", "naïve", "über", "文档", "PDF", "reader",
                                         "&amp;", "&lt;tag&gt;", "&#x41;", "update"};
    // A fixed seed makes every size produce the same document on every run.
    std::mt19937 random(7);
    auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog generator=\"bench\">\n";
    // Records are added until the text is within 700 bytes of the requested size; the closing tag
    // follows.
    for (int id = 0; xml.size() + 700 < size; ++id) {
        xml += "  <record id=\"" + std::to_string(id) + "\" type=\"book\" price=\"" +
               std::to_string(pick(10000) / 100.0).substr(0, 5) + "\" lang=\"de\">\n";
        xml += "    <title>Title " + std::to_string(id) + " &amp; more</title>\n";
        xml += "    <author first=\"Jürgen\" last=\"Müller\" role=\"writer\"/>\n";
        xml += "    <summary>";
        for (int n = 20 + pick(40); n > 0; --n)
            xml += std::string(kWords[pick(16)]) + " ";
        xml += "</summary>\n    <tags><tag>a</tag><tag>b</tag><tag>c</tag></tags>\n";
        // About one record in four gets a CDATA note.
        if (pick(4) == 0)
            xml += "    <note><![CDATA[raw <text> & more]]></note>\n";
        xml += "  </record>\n";
    }
    xml += "</catalog>\n";
    return xml;
}

std::string GenerateReply(size_t size)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<updates scheduleTime=\"2024-05-02T08:00\" rollback=\"false\">\n";
    // Each module is one line with twenty-six attributes, some empty and some with entity
    // references, added until the text is within 1000 bytes of the target.
    for (int id = 0; xml.size() + 1000 < size; ++id) {
        const std::string n = std::to_string(id);
        xml += "  <module name=\"Module_" + n + "\" title=\"Zelvar module " + n +
               "\" version=\"12.1." + n + ".2045\" size=\"187654321\" description=\"Fixes &amp; "
               "improvements for module " + n + "\" url=\"https://updates.example.invalid/modules/"
               "Module_" + n + ".zelpak\" regkey=\"\" level=\"1\" result=\"true\" module_type=\"plugin\" "
               "plugin=\"true\" isnew=\"false\" iscommon=\"false\" parent=\"\" update_mode=\"1\" "
               "isInternalService=\"false\" forcedUpgrade=\"FALSE\" SilentInstall=\"false\" "
               "releaseDate=\"2024-04-30\" md5=\"0123456789abcdef0123456789abcdef\" is_push=\"false\" "
               "upgTipBtn=\"Update now\" upgTipTitle=\"What&apos;s new\" upgTipContent=\"Line one&#xA;"
               "Line two\" autoCheck=\"TRUE\" pushUpdateTip=\"false\"/>\n";
    }
    xml += "</updates>\n";
    return xml;
}

const std::string& Document(int64_t size)
{
    // Each size is generated once and cached outside any timed loop; std::map keeps the returned
    // reference valid when later sizes are inserted.
    static std::map<int64_t, std::string> documents;
    std::string& document = documents[size];
    if (document.empty())
        document = GenerateDocument(size_t(size));
    return document;
}

const std::string& Reply()
{
    // Built once, on first use, at about 30 KB.
    static const std::string reply = GenerateReply(30 * 1024);
    return reply;
}

// The updater's way through a tree: tags, attributes by index into strings
// that live across the loop, text.
void Walk(const CXML_Element* pElement, WalkTotals& totals)
{
    ++totals.elements;
    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    for (int i = 0; i < pElement->CountAttrs(); ++i) {
        pElement->GetAttrByIndex(i, space, name, value);
        ++totals.attributes;
        totals.characters += size_t(value.GetLength());
    }
    // Each child slot is tried as an element first and, when GetElement gives null, as text
    // content.
    for (uint32_t i = 0; i < pElement->CountChildren(); ++i) {
        if (const CXML_Element* pChild = pElement->GetElement(i))
            Walk(pChild, totals);
        else if (const CZX_WideStringL* pText = pElement->GetContentPtr(i))
            totals.characters += size_t(pText->GetLength());
    }
}

void Walk(const rapidxml::xml_node<>* pNode, WalkTotals& totals)
{
    ++totals.elements;
    for (auto* pAttr = pNode->first_attribute(); pAttr; pAttr = pAttr->next_attribute()) {
        ++totals.attributes;
        totals.characters += pAttr->value_size();
    }
    for (auto* pChild = pNode->first_node(); pChild; pChild = pChild->next_sibling()) {
        // Only element, data and CDATA nodes count, matching what the other Walk overloads visit.
        if (pChild->type() == rapidxml::node_element)
            Walk(pChild, totals);
        else if (pChild->type() == rapidxml::node_data || pChild->type() == rapidxml::node_cdata)
            totals.characters += pChild->value_size();
    }
}

void Walk(const pugi::xml_node& node, WalkTotals& totals)
{
    ++totals.elements;
    for (const pugi::xml_attribute& attr : node.attributes()) {
        ++totals.attributes;
        // pugixml gives zero-terminated values, so strlen supplies the length that rapidxml and
        // the base parser report directly.
        totals.characters += strlen(attr.value());
    }
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            Walk(child, totals);
        else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            totals.characters += strlen(child.value());
    }
}

// A bump allocator: every block of a tree comes from a few large chunks,
// and the whole tree goes at once when the arena is emptied.
class Arena : public IZX_Allocator {
public:
    Arena()
    {
        // Both debug entry points forward to the plain ones, dropping the file and line.
        AllocDebug = [](IZX_Allocator* p, size_t size, const char*, int) { return p->Alloc(p, size); };
        Alloc = [](IZX_Allocator* p, size_t size) { return static_cast<Arena*>(p)->Take(size); };
        ReallocDebug = [](IZX_Allocator* p, void* block, size_t size, const char*, int) {
            return p->Realloc(p, block, size);
        };
        Realloc = [](IZX_Allocator* p, void* block, size_t size) {
            return static_cast<Arena*>(p)->Resize(block, size);
        };
        // Free does nothing: memory goes back only when Clear releases whole chunks.
        Free = [](IZX_Allocator*, void*) {};
    }
    ~Arena() { Clear(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Releasing every chunk ends all blocks at once; zero space left forces the next Take to start
    // a new chunk, so the stale m_pNext is never used.
    void Clear()
    {
        for (char* pChunk : m_Chunks)
            free(pChunk);
        m_Chunks.clear();
        m_nLeft = 0;
    }

private:
    // Chunks are 1 MiB unless a single request needs more.
    static constexpr size_t kChunk = 1 << 20;
    // Each block is preceded by a 16-byte header storing its requested size, which Resize needs to
    // know how much to copy.
    static constexpr size_t kHeader = 16;

    void* Take(size_t size)
    {
        // Size plus header rounded up to 16, e.g. 10 + 16 = 26 becomes 32, so block offsets inside
        // a chunk stay multiples of 16.
        const size_t needed = (size + kHeader + 15) & ~size_t(15);
        if (needed > m_nLeft) {
            // The rest of the current chunk is abandoned when the block does not fit.
            const size_t chunk = needed > kChunk ? needed : kChunk;
            m_Chunks.push_back(static_cast<char*>(malloc(chunk)));
            m_pNext = m_Chunks.back();
            m_nLeft = chunk;
        }
        char* pBlock = m_pNext;
        m_pNext += needed;
        m_nLeft -= needed;
        memcpy(pBlock, &size, sizeof(size));
        return pBlock + kHeader;
    }

    // Resize always copies into a fresh block, moving the smaller of the old and new sizes; the
    // old block is left in its chunk.
    void* Resize(void* pBlock, size_t size)
    {
        void* pNew = Take(size);
        if (pBlock) {
            size_t old = 0;
            memcpy(&old, static_cast<char*>(pBlock) - kHeader, sizeof(old));
            memcpy(pNew, pBlock, old < size ? old : size);
        }
        return pNew;
    }

    std::vector<char*> m_Chunks;
    char* m_pNext = nullptr;
    size_t m_nLeft = 0;
};

void Report(benchmark::State& state, size_t bytes, const WalkTotals& totals)
{
    // Throughput is iterations times document size; the element counter comes from the last
    // round's walk.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.SetComplexityN(int64_t(bytes));
    state.counters["elements"] = double(totals.elements);
}

void ParseZelvar(benchmark::State& state, const std::string& xml)
{
    WalkTotals totals;
    for (auto _ : state) {
        // Totals restart each round so the reported counts describe one parse.
        totals = WalkTotals();
        CXML_Element* pRoot = CXML_Element::Parse(xml.data(), xml.size());
        if (!pRoot) {
            state.SkipWithError("no root element");
            return;
        }
        Walk(pRoot, totals);
        // Releasing the tree is part of the timed round.
        delete pRoot;
        benchmark::DoNotOptimize(totals);
    }
    Report(state, xml.size(), totals);
}

void ParseZelvarArena(benchmark::State& state, const std::string& xml)
{
    WalkTotals totals;
    Arena arena;
    for (auto _ : state) {
        totals = WalkTotals();
        // With the arena as allocator the tree is not deleted; Clear returns all its memory in one
        // step inside the timed round.
        CXML_Element* pRoot = CXML_Element::Parse(xml.data(), xml.size(), false, nullptr, &arena);
        if (!pRoot) {
            state.SkipWithError("no root element");
            return;
        }
        Walk(pRoot, totals);
        arena.Clear();
        benchmark::DoNotOptimize(totals);
    }
    Report(state, xml.size(), totals);
}

// rapidxml parses in place: each round gets a fresh copy, made outside the timing.
void ParseRapidxml(benchmark::State& state, const std::string& xml)
{
    WalkTotals totals;
    // One extra byte carries the terminating zero the in-place parse needs.
    std::vector<char> copy(xml.size() + 1);
    for (auto _ : state) {
        state.PauseTiming();
        memcpy(copy.data(), xml.c_str(), xml.size() + 1);
        state.ResumeTiming();
        totals = WalkTotals();
        rapidxml::xml_document<> document;
        document.parse<0>(copy.data());
        // The tree's memory belongs to document and goes with it at the end of each round.
        Walk(document.first_node(), totals);
        benchmark::DoNotOptimize(totals);
    }
    Report(state, xml.size(), totals);
}

void ParsePugixml(benchmark::State& state, const std::string& xml)
{
    WalkTotals totals;
    for (auto _ : state) {
        totals = WalkTotals();
        pugi::xml_document document;
        // load_buffer takes the input as const, so the shared document string needs no per-round
        // copy.
        if (!document.load_buffer(xml.data(), xml.size())) {
            state.SkipWithError("pugixml failed");
            return;
        }
        Walk(document.document_element(), totals);
        benchmark::DoNotOptimize(totals);
    }
    Report(state, xml.size(), totals);
}

// Each benchmark fetches its text before the timed loop starts, so generation is never timed.
void BM_Document_Zelvar(benchmark::State& state) { ParseZelvar(state, Document(state.range(0))); }
void BM_Document_ZelvarArena(benchmark::State& state) { ParseZelvarArena(state, Document(state.range(0))); }
void BM_Document_Rapidxml(benchmark::State& state) { ParseRapidxml(state, Document(state.range(0))); }
void BM_Document_Pugixml(benchmark::State& state) { ParsePugixml(state, Document(state.range(0))); }
void BM_Reply_Zelvar(benchmark::State& state) { ParseZelvar(state, Reply()); }
void BM_Reply_ZelvarArena(benchmark::State& state) { ParseZelvarArena(state, Reply()); }
void BM_Reply_Rapidxml(benchmark::State& state) { ParseRapidxml(state, Reply()); }
void BM_Reply_Pugixml(benchmark::State& state) { ParsePugixml(state, Reply()); }

// Multiplier 10 over 10,000 to 10,000,000 bytes gives four sizes, 10 KB, 100 KB, 1 MB and 10 MB,
// and asks for an O(N) fit.
#define ZX_DOCUMENT_SIZES                                                                        \
    RangeMultiplier(10)->Range(10 * 1000, 10 * 1000 * 1000)->Complexity(benchmark::oN)           \
        ->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_Document_Zelvar)->ZX_DOCUMENT_SIZES;
BENCHMARK(BM_Document_ZelvarArena)->ZX_DOCUMENT_SIZES;
BENCHMARK(BM_Document_Rapidxml)->ZX_DOCUMENT_SIZES;
BENCHMARK(BM_Document_Pugixml)->ZX_DOCUMENT_SIZES;
// The reply has one fixed size, so these take no range.
BENCHMARK(BM_Reply_Zelvar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reply_ZelvarArena)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reply_Rapidxml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reply_Pugixml)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
