#pragma once

#include "languagefile.h"
#include "tstranslationunit.h"

#include <optional>
#include <string>

namespace TarnLib {

// Reads which translated text goes on which line of which form from a Qt translation file.
class QtTSLoader
{
public:
    // The file's translations, or nothing when it cannot be read or parsed, or is refused.
    static std::optional<TSTranslationUnit> LoadTranslationUnit(const std::wstring &path);
    // The translations of a parsed file written for the current language, or nothing.
    static std::optional<TSTranslationUnit> ParseDoc(const LanguageFile::Document &document);
};

} // namespace TarnLib
