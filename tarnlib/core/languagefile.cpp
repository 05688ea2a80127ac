/*
 * Reads a language file either through the decrypter or as plain bytes, depending on the
 * configuration. It keeps the UTF-8 text inside the object because rapidxml parses it in place and
 * the document points into it. Before parsing, NestingWithin scans the tags to cap element depth.
 * Parse then runs rapidxml and turns any exception into false with a cleared document. The
 * LanguageXml helpers read names, values and leading integers from the parsed nodes.
 */
#include "languagefile.h"

#include "encrypter.h"
#include "filebytes.h"
#include "tarnlibconfig.h"
#include "utf8.h"

#include <cstdint>
#include <limits>

namespace TarnLib {
namespace {

// The UTF-8 text of the file at path, or nothing when it cannot be read or is not UTF-8.
std::optional<std::string> readUtf8(const std::wstring &path)
{
    if (ExpectsEncryptedLanguageFiles()) {
        // The reader has checked the text; only an unreadable container comes back empty.
        const std::wstring text = Encrypter::ReadAndDecryptFile(path);
        return text.empty() ? std::nullopt : Utf8::Encode(text);
    }
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes || !Utf8::IsValid(*bytes))
        return std::nullopt;
    return bytes;
}

size_t skipPast(std::string_view text, size_t from, std::string_view end)
{
    const size_t at = text.find(end, from);
    // An unterminated construct jumps to the end of the text, which ends the caller's scan.
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The end of a start or end tag that begins at from, quoted attribute values skipped.
size_t tagEnd(std::string_view text, size_t from)
{
    char quote = 0;
    for (size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) {
            // A '>' inside a quoted value does not end the tag; in <a x=">">, for example, the tag
            // ends at the last character.
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return text.size();
}

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

} // namespace

LanguageFile::LanguageFile(const std::wstring &path)
{
    std::optional<std::string> text = readUtf8(path);
    if (!text)
        return;
    // The text is moved into the member before parsing, so the document's pointers go into text
    // the object keeps.
    m_text = std::move(*text);
    m_parsed = Parse(m_text, m_document);
}

std::wstring LanguageFile::ReadText(const std::wstring &path)
{
    if (ExpectsEncryptedLanguageFiles())
        return Encrypter::ReadAndDecryptFile(path);
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes)
        return {};
    return Utf8::Decode(*bytes).value_or(std::wstring());
}

bool LanguageFile::Parse(std::string &text, Document &document)
{
    if (!LanguageXml::NestingWithin(text, LanguageXml::kLargestNesting))
        return false;
    try {
        document.parse<rapidxml::parse_default>(text.data());
        return true;
    } catch (...) {
        document.clear();
        return false;
    }
}

namespace LanguageXml {

bool NestingWithin(std::string_view text, size_t limit)
{
    size_t depth = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            at = skipPast(text, at + 4, "-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            at = skipPast(text, at + 9, "]]>");
        } else if (rest.substr(0, 2) == "<?") {
            at = skipPast(text, at + 2, "?>");
        } else if (rest.substr(0, 2) == "<!") {
            at = skipPast(text, at + 2, ">");
        } else if (rest.substr(0, 2) == "</") {
            // Closing tags never take the depth below zero, so a stray one cannot wrap the
            // unsigned count around.
            depth -= depth > 0 ? 1 : 0;
            at = skipPast(text, at + 2, ">");
        } else {
            const size_t end = tagEnd(text, at + 1);
            // An unterminated start tag ends the scan with true.
            if (end == text.size())
                return true;
            // A tag ending in "/>" is self-closing and adds no depth, so <a><b/></a> peaks at 1.
            // With a limit of 256, the 257th open element fails.
            if (text[end - 1] != '/' && ++depth > limit)
                return false;
            at = end + 1;
        }
    }
    return true;
}


bool HasName(const rapidxml::xml_base<char> &item, std::string_view name)
{
    return std::string_view(item.name(), item.name_size()) == name;
}

std::wstring Value(const rapidxml::xml_base<char> &item)
{
    // The file was valid UTF-8; only a numeric reference to a surrogate can make it otherwise.
    return Utf8::DecodeLenient(std::string_view(item.value(), item.value_size()));
}

std::optional<int> LeadingInt(std::wstring_view text)
{
    size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-'))
        negative = text[at++] == L'-';
    const size_t firstDigit = at;
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        // The scan stops once the digits exceed what even a negated int can hold, which also keeps
        // the 64-bit value from overflowing on long digit runs.
        if (value > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (at == firstDigit)
        return std::nullopt;
    value = negative ? -value : value;
    // For example, "-2147483648" passes the loop as 2147483648 and fits once negated, "2147483648"
    // fails here, and " +42px" gives 42.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace LanguageXml
} // namespace TarnLib
