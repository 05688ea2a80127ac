/*
 * Converts between UTF-8 bytes and wide strings of 32-bit characters. Decode, IsValid and
 * DecodeLenient all walk the bytes with decodeOne and differ only when it returns 0. Decode then
 * fails, IsValid answers false, and DecodeLenient writes U+FFFD and steps one byte on. Encode
 * writes one to four bytes, chosen by the size of each code point.
 */
#include "utf8.h"

#include <cstdint>

namespace TarnLib {
namespace Utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLargest = 0x10FFFF;

bool isSurrogate(char32_t code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Reads one code point at bytes[at]; returns the number of bytes it takes, 0 when invalid.
size_t decodeOne(std::string_view bytes, size_t at, char32_t &code)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    size_t length;
    char32_t smallest;
    // The lead's high bits fix the length and keep its payload bits: 0xE2 matches 1110xxxx, which
    // means three bytes with payload 0x02.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        smallest = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        smallest = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        smallest = 0x10000;
        code = lead & 0x07;
    } else {
        // Continuation bytes (10xxxxxx) and leads from 0xF8 up end here as invalid.
        return 0;
    }
    // A sequence cut off by the end of the bytes is invalid.
    if (bytes.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(byte))
            return 0;
        code = code << 6 | (byte & 0x3F);
    }
    // Example: C0 80 decodes to 0, below the smallest value for two bytes, so the overlong form
    // fails. F4 90 80 80 decodes to 0x110000, above the largest.
    if (code < smallest || code > kLargest || isSurrogate(code))
        return 0;
    return length;
}

} // namespace

std::optional<std::wstring> Decode(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        char32_t code;
        const size_t length = decodeOne(bytes, at, code);
        if (length == 0)
            return std::nullopt;
        text.push_back(static_cast<wchar_t>(code));
        at += length;
    }
    return text;
}

bool IsValid(std::string_view bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        char32_t code;
        const size_t length = decodeOne(bytes, at, code);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::wstring DecodeLenient(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        char32_t code;
        const size_t length = decodeOne(bytes, at, code);
        text.push_back(static_cast<wchar_t>(length == 0 ? kReplacement : code));
        // Stepping one byte after an invalid sequence keeps what follows. E2 41 gives U+FFFD then
        // 'A', since E2 asks for three bytes but only two remain.
        at += length == 0 ? 1 : length;
    }
    return text;
}

std::optional<std::string> Encode(std::wstring_view text)
{
    static_assert(sizeof(wchar_t) == 4, "wide strings hold one code point per character");
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t character : text) {
        // Where wchar_t is signed, going through uint32_t turns a negative character into a value
        // above U+10FFFF, which is rejected.
        const auto code = static_cast<char32_t>(static_cast<std::uint32_t>(character));
        if (code > kLargest || isSurrogate(code))
            return std::nullopt;
        if (code < 0x80) {
            bytes.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            // Example: U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            bytes.push_back(static_cast<char>(0xC0 | code >> 6));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | code >> 12));
            bytes.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | code >> 18));
            bytes.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return bytes;
}

} // namespace Utf8
} // namespace TarnLib
