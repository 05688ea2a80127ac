// Parses an XML file with the base library's parser and prints the element
// tree in a stable text form: one line per element, attribute, text and
// CDATA section.
//   xmldump [--keep-spaces] [--raw-references] [--keep-breaks] FILE
// Exit status: 0 when a root element was made, 1 when none, 2 on usage or
// read errors.
#include "zx_xmldump.h"
#include "zx_xmlelement.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct Options {
    bool keepSpaces = false;
    bool rawReferences = false;
    bool keepBreaks = false;
    const char* path = nullptr;
};

bool ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (strcmp(argument, "--keep-spaces") == 0)
            options.keepSpaces = true;
        else if (strcmp(argument, "--raw-references") == 0)
            options.rawReferences = true;
        else if (strcmp(argument, "--keep-breaks") == 0)
            options.keepBreaks = true;
        else if (!options.path && argument[0] != '-')
            options.path = argument;
        else
            return false;
    }
    return options.path != nullptr;
}

struct ElementDeleter {
    void operator()(CXML_Element* pElement) const { delete pElement; }
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        fprintf(stderr, "usage: xmldump [--keep-spaces] [--raw-references] [--keep-breaks] FILE\n");
        return 2;
    }
    std::ifstream in(options.path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "xmldump: cannot open %s\n", options.path);
        return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<CXML_Element, ElementDeleter> root(
        CXML_Element::Parse(bytes.data(), bytes.size(), options.keepSpaces, nullptr, nullptr,
                            options.rawReferences, options.keepBreaks));
    const CZX_ByteString dump = ZX_XML_DumpTree(root.get());
    fwrite(dump.GetCStr(), 1, size_t(dump.GetLength()), stdout);
    return root ? 0 : 1;
}
