/*
 * Percent-encodes wide text and decodes it back. Both encoders share one escape table built at
 * compile time from isEscaped. ZX_UrlEncode escapes the bytes of each non-passing character in the
 * local encoding, while ZX_EncodeURI escapes the non-passing bytes of the text's UTF-8 form. Both
 * decoders first turn well-formed %XX escapes into bytes with unescape, then read those bytes as
 * local text or as UTF-8.
 */
#include "zx_urltext.h"

#include <cstdint>

namespace {

// Characters that the encoders always escape, one bit per 7-bit code.
constexpr bool isEscaped(uint32_t c)
{
    // Space and every control below it fall to the default case; DEL is listed here because it
    // lies above 0x20.
    switch (c) {
    case '"': case '#': case '%': case '<': case '>': case '[': case '\\': case ']':
    case '^': case '`': case '{': case '|': case '}': case '~': case 0x7F:
        return true;
    default:
        return c <= 0x20;
    }
}

// The constexpr constructor fills the table at compile time, so each lookup is a single index.
struct EscapeTable {
    bool flags[128];
    constexpr EscapeTable() : flags()
    {
        for (uint32_t c = 0; c < 128; ++c)
            flags[c] = isEscaped(c);
    }
};

constexpr EscapeTable kEscapeTable;

// Codes of 128 and up never pass, so every non-ASCII character or byte gets escaped; the range
// check also keeps the index inside the table.
bool passesUnchanged(uint32_t c)
{
    return c < 128 && !kEscapeTable.flags[c];
}

// Two uppercase hex digits, high nibble first: byte 0xE9 becomes %E9.
void appendEscaped(CZX_ByteString& out, uint8_t byte)
{
    static const char kHex[] = "0123456789ABCDEF";
    const char escape[3] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    out.ConcatInPlace(3, escape);
}

// Both letter cases are accepted, so %e9 and %E9 decode alike; -1 marks a non-hex character.
int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of s with every well-formed %XX escape replaced by its byte.
CZX_ByteString unescape(const CZX_ByteString& s)
{
    const int len = s.GetLength();
    const uint8_t* in = s.GetPtr();
    CZX_ByteString result;
    // Each three-byte escape shrinks to one byte, so the output never outgrows the input and len
    // bytes of room suffice.
    char* out = result.GetBuffer(len);
    if (!out)
        return result;
    int written = 0;
    for (int i = 0; i < len; ++i) {
        // An escape needs two characters after the %: "%4" at the very end passes through
        // unchanged, and "%4G" fails at the low digit, copies only the %, then goes on from the 4.
        const int high = i + 2 < len && in[i] == '%' ? hexValue(in[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(in[i + 2]) : -1;
        if (low < 0) {
            out[written++] = char(in[i]);
            continue;
        }
        // %41 becomes 0x41 (4 << 4 | 1), and i skips the two hex digits.
        out[written++] = char(high << 4 | low);
        i += 2;
    }
    result.ReleaseBuffer(written);
    return result;
}

} // namespace

CZX_ByteString ZX_UrlEncode(const CZX_WideString& w)
{
    CZX_ByteString result;
    for (int i = 0; i < w.GetLength(); ++i) {
        const uint32_t c = uint32_t(w[i]);
        if (passesUnchanged(c)) {
            result += char(c);
            continue;
        }
        // The local encoding of U+0000 is the 0 byte, which the C library's
        // string conversion cannot hand back.
        if (c == 0) {
            appendEscaped(result, 0);
            continue;
        }
        // The whole character: characters above U+FFFF keep all their bits.
        const wchar_t character = wchar_t(c);
        // FromUnicode turns the one character into its local multi-byte form, and every resulting
        // byte is escaped, even ASCII ones.
        const CZX_ByteString bytes = CZX_ByteString::FromUnicode(&character, 1);
        for (int k = 0; k < bytes.GetLength(); ++k)
            appendEscaped(result, uint8_t(bytes[k]));
    }
    return result;
}

CZX_ByteString ZX_EncodeURI(const CZX_WideString& w)
{
    // The text becomes UTF-8 first, so escapes stand for UTF-8 bytes: U+00E9 becomes C3 A9,
    // written %C3%A9.
    const CZX_ByteString utf8 = w.UTF8Encode();
    CZX_ByteString result;
    for (int i = 0; i < utf8.GetLength(); ++i) {
        const uint8_t byte = uint8_t(utf8[i]);
        if (passesUnchanged(byte))
            result += char(byte);
        else
            appendEscaped(result, byte);
    }
    return result;
}

CZX_WideString ZX_UrlDecode(const CZX_ByteString& s)
{
    if (s.IsEmpty())
        return CZX_WideString();
    // GetCStr gives a C string and -1 asks FromLocal to measure it, so reading stops at the first
    // byte that decoded to 0.
    return CZX_WideString::FromLocal(unescape(s).GetCStr(), -1);
}

CZX_WideString ZX_DecodeURI(const CZX_ByteString& s)
{
    if (s.IsEmpty())
        return CZX_WideString();
    const CZX_ByteString bytes = unescape(s);
    // Passing the explicit length carries bytes past a decoded 0 into FromUTF8.
    return CZX_WideString::FromUTF8(bytes.GetCStr(), bytes.GetLength());
}
