#pragma once

#include <QString>

#include <string>

namespace TarnLib {

// A text up to its first NUL character, as texts handed over from C buffers may carry one.
inline QString untilNul(const std::wstring &text)
{
    return QString::fromStdWString(text.substr(0, text.find(L'\0')));
}

} // namespace TarnLib
