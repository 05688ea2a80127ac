/*
 * Turns a Qt TS translation file into a TSTranslationUnit of entries, each holding a form's file
 * name, a line and the escaped translated text. LoadTranslationUnit parses the file through
 * LanguageFile and passes the document to ParseDoc, which checks the root's language and then
 * walks the contexts, their messages and each message's locations. Any thrown or reported failure
 * yields nothing, so a half-filled unit is never returned.
 */
#include "qttsloader.h"

#include "tarnlibconfig.h"

#include <utility>
#include <vector>

namespace TarnLib {
namespace {

using Node = LanguageFile::Node;

struct Location
{
    int line;
    std::wstring fileName;
};

// Only the forward slash separates: "forms/main.ui" gives "main.ui", and a path without one is
// returned whole.
std::wstring baseName(const std::wstring &path)
{
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Each character is looked at once, so the ampersand of an inserted "&lt;" is not escaped again.
std::wstring escapeXml(const std::wstring &text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        case L'&':
            escaped += L"&amp;";
            break;
        case L'<':
            escaped += L"&lt;";
            break;
        case L'>':
            escaped += L"&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Adds the message's text for each of its locations; false when a line is not a number.
bool addMessage(const Node &message, TSTranslationUnit &unit)
{
    std::vector<Location> locations;
    std::wstring text;
    for (const Node *child = message.first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        // A later translation child replaces an earlier one's text; a message with none still gets
        // an entry per location, with empty text.
        if (LanguageXml::HasName(*child, "translation")) {
            text = LanguageXml::Value(*child);
            continue;
        }
        if (!LanguageXml::HasName(*child, "location"))
            continue;
        const auto *fileName = child->first_attribute("filename");
        if (!fileName)
            continue;
        const auto *line = child->first_attribute("line");
        if (!line)
            continue;
        // Example: filename "forms/main.ui" with line "12" becomes {12, "main.ui"}; a location
        // missing either attribute is skipped, but a line that yields no number fails the whole
        // file.
        const std::optional<int> number = LanguageXml::LeadingInt(LanguageXml::Value(*line));
        if (!number)
            return false;
        locations.push_back({*number, baseName(LanguageXml::Value(*fileName))});
    }
    const std::wstring escaped = escapeXml(text);
    for (Location &location : locations)
        unit.AddMessageFromTS(std::move(location.fileName), location.line, escaped);
    return true;
}

bool addContext(const Node &context, TSTranslationUnit &unit)
{
    // Starts at the first message element and passes every later element sibling to addMessage;
    // the first failure stops the context.
    for (const Node *message = context.first_node("message"); message; message = message->next_sibling()) {
        if (message->type() == rapidxml::node_element && !addMessage(*message, unit))
            return false;
    }
    return true;
}

} // namespace

std::optional<TSTranslationUnit> QtTSLoader::LoadTranslationUnit(const std::wstring &path)
{
    try {
        const LanguageFile file(path);
        if (!file.IsParsed())
            return std::nullopt;
        return ParseDoc(file.GetDocument());
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<TSTranslationUnit> QtTSLoader::ParseDoc(const LanguageFile::Document &document)
{
    try {
        const Node *ts = document.first_node("TS");
        if (!ts)
            return std::nullopt;
        const auto *language = ts->first_attribute("language");
        // The comparison is exact, so the attribute must spell the language just as
        // GetCurrentLanguage returns it.
        if (!language || LanguageXml::Value(*language) != GetCurrentLanguage())
            return std::nullopt;
        TSTranslationUnit unit;
        for (const Node *context = ts->first_node("context"); context; context = context->next_sibling()) {
            if (context->type() == rapidxml::node_element && !addContext(*context, unit))
                return std::nullopt;
        }
        return unit;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace TarnLib
