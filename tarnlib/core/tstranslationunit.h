#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace TarnLib {

// Translated form texts by form file name and line, as read from translation files; each
// text is already escaped for XML, ready to be written into a form.
class TSTranslationUnit
{
public:
    using Lines = std::map<std::uint64_t, std::wstring>;
    using Messages = std::unordered_map<std::wstring, Lines>;

    // Registers text for the line of the form unless the form already has a text there.
    void AddMessageFromTS(std::wstring fileName, int line, std::wstring text);
    // Registers every text of other; texts already present win.
    void AppendTsTranslationUnit(const TSTranslationUnit &other);

    const Messages &GetMessages() const { return m_messages; }

private:
    Messages m_messages;
};

} // namespace TarnLib
