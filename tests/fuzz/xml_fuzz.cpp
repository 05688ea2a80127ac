// Feeds any bytes to the XML parser through its memory and block entry
// points, which must agree on the tree, then writes the tree back out, to
// memory and to a file alike, and parses that again: it must give a root.
// Flags and block size come from a hash of the input, so that the seeds stay
// plain XML files.
#include "../base/xml_chunkedreader.h"
#include "fuzzreplay.h"

#include "zx_xmldump.h"
#include "zx_xmlelement.h"
#include "zx_xmlmemoryfile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct ElementDeleter {
    void operator()(CXML_Element* pElement) const { delete pElement; }
};
using ElementPtr = std::unique_ptr<CXML_Element, ElementDeleter>;

uint32_t Hash(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

void Require(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t hash = Hash(data, size);
    const bool keepSpaces = hash & 1;
    const bool rawReferences = hash & 2;
    const bool keepBreaks = hash & 4;
    const size_t blockSize = 1 + (hash >> 3) % 31;
    const std::string xml(reinterpret_cast<const char*>(data), size);

    int64_t memorySize = -1;
    ElementPtr fromMemory(CXML_Element::Parse(data, size, keepSpaces, &memorySize, nullptr,
                                              rawReferences, keepBreaks));
    int64_t blockParsedSize = -1;
    ChunkedBufferRead reader(xml, blockSize);
    ElementPtr fromBlocks(CXML_Element::Parse(&reader, keepSpaces, &blockParsedSize, nullptr,
                                              rawReferences, keepBreaks));
    const CZX_ByteString dump = ZX_XML_DumpTree(fromMemory.get());
    Require(dump == ZX_XML_DumpTree(fromBlocks.get()));
    Require(!fromMemory || memorySize == blockParsedSize);
    if (!fromMemory)
        return 0;
    zxfuzz::noteTaken();

    ElementPtr copy(fromMemory->Clone(nullptr));
    Require(copy != nullptr);
    for (bool compact : {true, false}) {
        const CZX_ByteString composed = copy->OutputStream(rawReferences, compact);
        CXML_MemoryFile* pFile = new CXML_MemoryFile;
        copy->OutputStream(static_cast<IZX_FileWrite*>(pFile), rawReferences, compact);
        Require(pFile->GetData() == CZX_ByteStringC(composed));
        ElementPtr reparsed(CXML_Element::Parse(composed.GetCStr(), size_t(composed.GetLength())));
        ElementPtr fromFile(CXML_Element::Parse(static_cast<IZX_FileRead*>(pFile)));
        pFile->Release();
        Require(reparsed != nullptr);
        Require(ZX_XML_DumpTree(fromFile.get()) == ZX_XML_DumpTree(reparsed.get()));
    }
    return 0;
}
