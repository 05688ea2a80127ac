#pragma once

#include "translationstringtable.h"
#include "tstranslationunit.h"

#include <set>
#include <string>

namespace TarnLib {

// The library's one translator: the string tables of the current and the default language,
// the translations of forms, and the patching of forms with them.
class Translator
{
public:
    static Translator *GetInstance();

    Translator(const Translator &) = delete;
    Translator &operator=(const Translator &) = delete;

    // Loads the string tables of the module and of the library in both languages and, unless
    // the language is "en-US", the module's translation file once.
    void LoadStrings(const std::wstring &module);
    // Adds the extra module's strings to the module's and loads its translation file once.
    void AppendStrings(const std::wstring &module, const std::wstring &extraModule);

    std::wstring GetText(const std::wstring &module, const std::wstring &id) const;
    std::wstring GetDefaultText(const std::wstring &module, const std::wstring &id) const;

    // Forgets every string table and translation, so that they are read again.
    void ResetStringsTable();

    // The form at path (always a container) with its translated lines patched in, or an empty
    // text when no translation is known for the form.
    std::wstring TranslateUIFile(const std::wstring &path) const;
    // The whole text of a language file, deciphered or plain as configured; empty on failure.
    std::wstring ReadTranslationFile(const std::wstring &path) const;

private:
    Translator() = default;

    void LoadTranslationFileOnce(const std::wstring &path);

    TranslationStringTable m_currentTable;
    TranslationStringTable m_defaultTable;
    TSTranslationUnit m_translations;
    std::set<std::wstring> m_loadedTranslationFiles;
};

} // namespace TarnLib
