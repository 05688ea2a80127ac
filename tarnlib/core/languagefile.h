#pragma once

#include <rapidxml/rapidxml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace TarnLib {

// A string table or translation file, read deciphered or plain as the configuration says
// and parsed with rapidxml's default behaviour. The document is parsed from UTF-8 rather
// than from wide characters: rapidxml classifies a wide character by its low byte only, so
// a text holding U+4E00 or U+4E3C fails to parse as if it ended there, and it writes the
// characters of numeric references as UTF-8 bytes, one per wide character.
class LanguageFile
{
public:
    using Document = rapidxml::xml_document<char>;
    using Node = rapidxml::xml_node<char>;

    explicit LanguageFile(const std::wstring &path);

    LanguageFile(const LanguageFile &) = delete;
    LanguageFile &operator=(const LanguageFile &) = delete;

    // Whether the file was read and parsed; a missing, undecipherable, malformed or too
    // deeply nested file is not.
    bool IsParsed() const { return m_parsed; }
    const Document &GetDocument() const { return m_document; }

    // The whole text of a language file, or an empty text when it cannot be read.
    static std::wstring ReadText(const std::wstring &path);

    // Parses text in place (the document points into it); false on any parse error.
    static bool Parse(std::string &text, Document &document);

private:
    std::string m_text;
    Document m_document;
    bool m_parsed = false;
};

// Helpers for walking a parsed language file.
namespace LanguageXml {

// Far deeper than any language file or form; keeps recursive XML readers off the end of the stack.
constexpr size_t kLargestNesting = 256;

// Whether no element of the XML text lies deeper than limit. Exact for well-formed text;
// malformed text is refused by the parsers anyway.
bool NestingWithin(std::string_view text, size_t limit);

bool HasName(const rapidxml::xml_base<char> &item, std::string_view name);
// The value of an attribute or the content of an element as a wide string.
std::wstring Value(const rapidxml::xml_base<char> &item);
// A decimal number at the start of text (after white space and an optional sign), read up
// to the first other character; nothing without digits or outside the 32-bit range.
std::optional<int> LeadingInt(std::wstring_view text);

} // namespace LanguageXml
} // namespace TarnLib
