#pragma once

#include "languagefile.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace TarnLib {

// The strings of string-table files, kept by file path.
class TranslationStringTable
{
public:
    using Strings = std::unordered_map<std::wstring, std::wstring>;

    // Reads the file unless its strings are already held; a file that gives none is not kept.
    void LoadStringTable(const std::wstring &path);
    // Reads the file at path and adds its strings to strings; identifiers held stay.
    static void AppendStringTable(const std::wstring &path, Strings &strings);
    // Adds the strings of the file at extraPath to the entry of path, making it if needed.
    void AppendStringTable(const std::wstring &path, const std::wstring &extraPath);
    // Adds a parsed file's strings to strings and applies its default font, if the file is
    // written for the current or the default language.
    static void ParseDocAndSaveStringTable(const LanguageFile::Document &document, Strings &strings);

    // The text stored for the identifier under path (possibly empty), or nothing.
    std::optional<std::wstring> GetText(const std::wstring &path, const std::wstring &id) const;

    void Clear();

private:
    std::unordered_map<std::wstring, Strings> m_tables;
};

} // namespace TarnLib
