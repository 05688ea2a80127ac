/*
 * Loads string tables from language files into a cache kept by path. Each file is parsed through
 * LanguageFile and accepted only when its root names the current or the default language; its
 * string elements are then stored by id. A file's Font element also updates the library's shared
 * default font record. GetText looks up stored text, and Clear drops every cached table.
 */
#include "translationstringtable.h"

#include "tarnlibconfig.h"

#include <cstdint>

namespace TarnLib {
namespace {

using Node = LanguageFile::Node;

// A root with no language attribute is rejected, so such a file adds no strings.
bool isForLanguageInUse(const Node &root)
{
    const auto *language = root.first_attribute("language");
    if (!language)
        return false;
    const std::wstring value = LanguageXml::Value(*language);
    return value == GetCurrentLanguage() || value == GetDefaultLanguage();
}

// Skips any non-element nodes before the root, so the first real element is the one inspected.
const Node *firstElement(const LanguageFile::Document &document)
{
    for (const Node *node = document.first_node(); node; node = node->next_sibling()) {
        if (node->type() == rapidxml::node_element)
            return node;
    }
    return nullptr;
}

// Sets the library's default font from the attributes of the "PreFont" element; a
// malformed number ends the walk, keeping what was set before it.
void applyFont(const Node &font)
{
    const Node *preFont = font.first_node("PreFont");
    const std::shared_ptr<logFont> record = GetFontInfo();
    if (!preFont || !record)
        return;
    for (const auto *attribute = preFont->first_attribute(); attribute; attribute = attribute->next_attribute()) {
        if (LanguageXml::HasName(*attribute, "FaceName")) {
            record->lfFaceName = LanguageXml::Value(*attribute);
            continue;
        }
        const bool height = LanguageXml::HasName(*attribute, "Height");
        if (!height && !LanguageXml::HasName(*attribute, "Charset"))
            continue;
        // Height and Charset need a leading integer. Charset keeps only the low byte, so 418
        // becomes 162.
        const std::optional<int> number = LanguageXml::LeadingInt(LanguageXml::Value(*attribute));
        if (!number)
            return;
        if (height)
            record->lfHeight = *number;
        else
            record->lfCharSet = static_cast<std::uint8_t>(*number & 0xFF);
    }
}

} // namespace

void TranslationStringTable::LoadStringTable(const std::wstring &path)
{
    // A path that is already cached is not read again, even if its file has changed since.
    if (m_tables.count(path) != 0)
        return;
    Strings strings;
    AppendStringTable(path, strings);
    // Only non-empty tables are kept, so a file that failed or was written for another language is
    // read again on the next call.
    if (!strings.empty())
        m_tables.emplace(path, std::move(strings));
}

void TranslationStringTable::AppendStringTable(const std::wstring &path, Strings &strings)
{
    try {
        const LanguageFile file(path);
        if (file.IsParsed())
            ParseDocAndSaveStringTable(file.GetDocument(), strings);
    } catch (...) {
        // An unusable file contributes nothing, even when memory runs out.
    }
}

void TranslationStringTable::AppendStringTable(const std::wstring &path, const std::wstring &extraPath)
{
    // operator[] first creates an empty entry for path, so the path stays cached even when
    // extraPath adds nothing.
    AppendStringTable(extraPath, m_tables[path]);
}

void TranslationStringTable::ParseDocAndSaveStringTable(const LanguageFile::Document &document, Strings &strings)
{
    const Node *root = firstElement(document);
    if (!root || !isForLanguageInUse(*root))
        return;
    const Node *font = root->first_node("Font");
    const Node *table = root->first_node("StringTable");
    if (!table)
        return;
    // Walks every sibling after the first string element, not only those named string, so any
    // element with an id inside the table is taken.
    for (const Node *item = table->first_node("string"); item; item = item->next_sibling()) {
        if (item->type() != rapidxml::node_element)
            continue;
        if (const auto *id = item->first_attribute("id"))
            strings.try_emplace(LanguageXml::Value(*id), LanguageXml::Value(*item));
    }
    // The font is applied only after the strings are read, and only when the file has a
    // StringTable.
    if (font)
        applyFont(*font);
}

std::optional<std::wstring> TranslationStringTable::GetText(const std::wstring &path, const std::wstring &id) const
{
    const auto table = m_tables.find(path);
    if (table == m_tables.end())
        return std::nullopt;
    const auto text = table->second.find(id);
    if (text == table->second.end())
        return std::nullopt;
    return text->second;
}

void TranslationStringTable::Clear()
{
    m_tables.clear();
}

} // namespace TarnLib
