#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TarnLib {

// Conversions between UTF-8 bytes and wide strings of 32-bit characters, one character per
// code point.
namespace Utf8 {

// The text of valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), or
// nothing when any byte sequence is invalid.
std::optional<std::wstring> Decode(std::string_view bytes);

// Whether Decode would succeed.
bool IsValid(std::string_view bytes);

// As Decode, with every invalid sequence turned into U+FFFD instead of failing.
std::wstring DecodeLenient(std::string_view bytes);

// The UTF-8 form of the text, or nothing when it holds a surrogate or a character above
// U+10FFFF.
std::optional<std::string> Encode(std::wstring_view text);

} // namespace Utf8
} // namespace TarnLib
