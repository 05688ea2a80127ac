/*
 * Keeps one process-wide translator with two string tables, for the current and the default
 * language, and the form translations merged from translation files. LoadStrings and AppendStrings
 * fill the tables and merge each translation file at most once, using the set of loaded paths.
 * ResetStringsTable empties all four members, so the next load reads every file again.
 * TranslateUIFile deciphers a form, splits it into lines, swaps in the translated string element
 * at each recorded line from the top down, and joins the lines again.
 */
#include "translator.h"

#include "encrypter.h"
#include "languagefile.h"
#include "qttsloader.h"
#include "tarnlibconfig.h"

#include <vector>

namespace TarnLib {
namespace {

// The form's file name as translation files record it: the last path part without ".zx".
std::wstring formKey(const std::wstring &path)
{
    size_t separator = path.rfind(L'/');
    if (separator == std::wstring::npos)
        separator = path.rfind(L'\\');
    const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    // The last three characters are dropped without being checked: "ui/main.zx" gives "main", and
    // a name of one or two characters stays whole.
    return name.size() < 3 ? name : name.substr(0, name.size() - 3);
}

// Example: "a\n\nb\n" gives "a", "" and "b"; a final line feed adds no empty line, and empty text
// gives no lines.
std::vector<std::wstring> splitLines(const std::wstring &text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The lines are joined with the line feeds they were split at, so that texts and tags that
// span lines reach the form loader intact.
std::wstring joinLines(const std::vector<std::wstring> &lines, bool finalLineFeed)
{
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || finalLineFeed)
            text += L'\n';
    }
    return text;
}

// Replaces the "string" element that opens at index first with one holding translation;
// false when that line holds no such element, which ends the patching.
bool patchString(std::vector<std::wstring> &lines, size_t first, const std::wstring &translation)
{
    if (lines[first].size() < 7 || lines[first].find(L"<string") == std::wstring::npos)
        return false;
    // An empty translation leaves the element as it is but still counts as found, so the patching
    // goes on.
    if (translation.empty())
        return true;
    size_t last = first;
    while (last + 1 < lines.size() && lines[last].find(L"</string") == std::wstring::npos)
        ++last;
    // Lines are emptied, not removed, so the numbers of later translations still point at the same
    // lines.
    for (size_t i = first; i < last; ++i)
        lines[i].clear();
    lines[last] = L"<string>" + translation + L"</string>";
    return true;
}

} // namespace

Translator *Translator::GetInstance()
{
    static Translator instance;
    return &instance;
}

void Translator::LoadStrings(const std::wstring &module)
{
    m_currentTable.LoadStringTable(GetStringsFilePath(module, false));
    m_defaultTable.LoadStringTable(GetStringsFilePath(module, true));
    m_currentTable.LoadStringTable(GetStringsFilePath(std::wstring(), false));
    m_defaultTable.LoadStringTable(GetStringsFilePath(std::wstring(), true));
    // For "en-US" no translation file is merged, so TranslateUIFile finds only what earlier loads
    // or appends merged.
    if (GetCurrentLanguage() == L"en-US")
        return;
    LoadTranslationFileOnce(GetTranslationFilePath(module));
}

void Translator::AppendStrings(const std::wstring &module, const std::wstring &extraModule)
{
    m_currentTable.AppendStringTable(GetStringsFilePath(module, false), GetStringsFilePath(extraModule, false));
    m_defaultTable.AppendStringTable(GetStringsFilePath(module, true), GetStringsFilePath(extraModule, true));
    // Unlike LoadStrings, this merges the translation file whatever the current language is.
    LoadTranslationFileOnce(GetTranslationFilePath(extraModule));
}

std::wstring Translator::GetText(const std::wstring &module, const std::wstring &id) const
{
    return m_currentTable.GetText(GetStringsFilePath(module, false), id).value_or(std::wstring());
}

std::wstring Translator::GetDefaultText(const std::wstring &module, const std::wstring &id) const
{
    return m_defaultTable.GetText(GetStringsFilePath(module, true), id).value_or(std::wstring());
}

void Translator::ResetStringsTable()
{
    m_currentTable.Clear();
    m_defaultTable.Clear();
    m_translations = TSTranslationUnit();
    // Clearing the set lets LoadTranslationFileOnce read the same paths again.
    m_loadedTranslationFiles.clear();
}

std::wstring Translator::TranslateUIFile(const std::wstring &path) const
{
    const auto &messages = m_translations.GetMessages();
    const auto form = messages.find(formKey(path));
    // Without translations the form file is not read at all.
    if (form == messages.end() || form->second.empty())
        return {};
    const std::wstring text = Encrypter::ReadAndDecryptFile(path);
    std::vector<std::wstring> lines = splitLines(text);
    for (const auto &[line, translation] : form->second) {
        // Lines count from 1; a translation file that names line 0 points at nothing.
        if (line == 0)
            continue;
        if (line > lines.size() || !patchString(lines, line - 1, translation))
            break;
    }
    return joinLines(lines, !text.empty() && text.back() == L'\n');
}

std::wstring Translator::ReadTranslationFile(const std::wstring &path) const
{
    return LanguageFile::ReadText(path);
}

void Translator::LoadTranslationFileOnce(const std::wstring &path)
{
    // The path is recorded before loading, so a file that fails is not tried again until
    // ResetStringsTable.
    if (!m_loadedTranslationFiles.insert(path).second)
        return;
    // Texts already present win, so the file merged first decides each form line.
    if (const std::optional<TSTranslationUnit> unit = QtTSLoader::LoadTranslationUnit(path))
        m_translations.AppendTsTranslationUnit(*unit);
}

} // namespace TarnLib
