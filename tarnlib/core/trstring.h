#pragma once

#include <string>

namespace TarnLib {

// A text by module and string identifier, fixed when made: the current language's text,
// else the default language's, else the caller's fallback.
class TrString
{
public:
    TrString(const std::wstring &module, const std::wstring &id, const std::wstring &fallback);

    operator std::wstring() const;

private:
    std::wstring m_text;
    std::wstring m_fallback;
};

} // namespace TarnLib
