#include "tstranslationunit.h"

namespace TarnLib {

void TSTranslationUnit::AddMessageFromTS(std::wstring fileName, int line, std::wstring text)
{
    // A negative line lands far beyond any form's last line, where nothing is patched.
    const auto key = static_cast<std::uint64_t>(static_cast<std::int64_t>(line));
    m_messages[std::move(fileName)].try_emplace(key, std::move(text));
}

void TSTranslationUnit::AppendTsTranslationUnit(const TSTranslationUnit &other)
{
    for (const auto &[fileName, lines] : other.m_messages) {
        Lines &target = m_messages[fileName];
        for (const auto &[line, text] : lines)
            target.try_emplace(line, text);
    }
}

} // namespace TarnLib
