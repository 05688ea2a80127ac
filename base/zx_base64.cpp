/*
 * Converts between bytes and Base64 text, with narrow and wide forms that share two templates. The
 * templates are parameterised by character type and by the function mapping each 6-bit value to a
 * character or back. Every call can first measure with a null output, and the string overloads do
 * that before filling a buffer of exactly that size. The 8-bit forms always use the built-in
 * alphabet and '=', while the wide forms use the callback and padding held by the object.
 */
#include "zx_base64.h"

#include "zx_bytestring.h"
#include "zx_widestring.h"

#include <climits>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The table is built at compile time. Every 7-bit code maps to 0xFF unless it is in the alphabet,
// where it maps to its index.
struct DecodeTable {
    uint8_t values[128];

    constexpr DecodeTable() : values()
    {
        for (auto& value : values)
            value = 0xFF;
        for (int i = 0; i < 64; ++i)
            values[int(kAlphabet[i])] = uint8_t(i);
    }
};

constexpr DecodeTable kDecodeTable;

// Lengths are computed in 64 bits: a text longer than INT_MAX is refused.
int encodedLength(int length)
{
    // For example, 5 bytes give one full group and a remainder, so 4 + 4 = 8 characters.
    int64_t total = int64_t(length / 3) * 4 + (length % 3 ? 4 : 0);
    return total > INT_MAX ? 0 : int(total);
}

int decodedLength(int length)
{
    int rest = length % 4;
    // The length is counted without padding, and each leftover character adds a byte. For example,
    // 6 characters give 3 + 1 = 4 bytes, and 3 characters give 2.
    return (length / 4) * 3 + (rest == 3 ? 2 : rest ? 1 : 0);
}

template <typename Char, typename Encoder>
int encodeInto(const uint8_t* data, int length, Char* out, Encoder encode, Char padding)
{
    if (!data || length < 1)
        return 0;
    int total = encodedLength(length);
    if (!out || !total)
        return total;
    Char* at = out;
    int i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t group = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        *at++ = Char(encode(group >> 18));
        *at++ = Char(encode((group >> 12) & 63));
        *at++ = Char(encode((group >> 6) & 63));
        *at++ = Char(encode(group & 63));
    }
    int rest = length - i;
    // A remainder of one or two bytes is shifted to the top of the group. For example, "Ma" gives
    // 0x4D6100, then sextets 19, 22 and 4, written as "TWE" and one padding character.
    if (rest) {
        uint32_t group = uint32_t(data[i]) << 16 | (rest == 2 ? uint32_t(data[i + 1]) << 8 : 0);
        *at++ = Char(encode(group >> 18));
        *at++ = Char(encode((group >> 12) & 63));
        *at++ = rest == 2 ? Char(encode((group >> 6) & 63)) : padding;
        *at++ = padding;
    }
    return total;
}

template <typename Char, typename Decoder>
int decodeInto(const Char* text, int length, uint8_t* out, Decoder decode, Char padding)
{
    if (!text || length < 1)
        return 0;
    // All trailing padding characters are stripped before the length is counted, whatever their
    // number.
    while (length > 0 && text[length - 1] == padding)
        --length;
    if (!length)
        return 0;
    int total = decodedLength(length);
    if (!out)
        return total;
    uint8_t* at = out;
    for (int i = 0; i < length; i += 4) {
        int count = length - i < 4 ? length - i : 4;
        uint8_t v[4] = {0, 0, 0, 0};
        for (int k = 0; k < count; ++k)
            v[k] = decode(text[i + k]);
        *at++ = uint8_t(v[0] << 2 | v[1] >> 4);
        if (count >= 3)
            *at++ = uint8_t(v[1] << 4 | v[2] >> 2);
        if (count == 4)
            *at++ = uint8_t(v[2] << 6 | v[3]);
    }
    return total;
}

} // namespace

wchar_t ZXCRT_DefBase64Encoder(unsigned int value)
{
    return wchar_t(kAlphabet[value & 63]);
}

uint8_t ZXCRT_DefBase64Decoder(wchar_t c)
{
    // Only the low 7 bits index the table, so a character above 127 decodes as the code with the
    // same low bits.
    return kDecodeTable.values[c & 127];
}

CZX_Base64Encoder::CZX_Base64Encoder(wchar_t padding)
    : m_Encoder(ZXCRT_DefBase64Encoder), m_Padding(padding)
{
}

int CZX_Base64Encoder::Encode(const uint8_t* data, int length, char* out) const
{
    // m_Encoder and m_Padding are not used here.
    return encodeInto(data, length, out, ZXCRT_DefBase64Encoder, '=');
}

int CZX_Base64Encoder::Encode(const uint8_t* data, int length, wchar_t* out) const
{
    return encodeInto(data, length, out, m_Encoder, m_Padding);
}

int CZX_Base64Encoder::Encode(const CZX_ByteStringC& data, CZX_WideString& out) const
{
    // Measuring first lets GetBuffer ask for exactly the needed length. Empty or oversized input
    // returns 0 and leaves out as it was.
    int total = Encode(data.GetPtr(), data.GetLength(), static_cast<wchar_t*>(nullptr));
    if (!total)
        return 0;
    wchar_t* buffer = out.GetBuffer(total);
    if (!buffer)
        return 0;
    Encode(data.GetPtr(), data.GetLength(), buffer);
    out.ReleaseBuffer(total);
    return total;
}

int CZX_Base64Encoder::Encode(const CZX_ByteStringC& data, CZX_ByteString& out) const
{
    CZX_WideString text;
    Encode(data, text);
    // The Base64 characters are ASCII, so the UTF-8 bytes match the characters one for one.
    out = text.UTF8Encode();
    return out.GetLength();
}

CZX_Base64Decoder::CZX_Base64Decoder(wchar_t padding)
    : m_Decoder(ZXCRT_DefBase64Decoder), m_Padding(padding)
{
}

int CZX_Base64Decoder::Decode(const char* text, int length, uint8_t* out) const
{
    // The cast to uint8_t keeps a negative signed char from indexing before the table.
    auto decode = [](char c) { return kDecodeTable.values[uint8_t(c) & 127]; };
    return decodeInto(text, length, out, decode, '=');
}

int CZX_Base64Decoder::Decode(const wchar_t* text, int length, uint8_t* out) const
{
    return decodeInto(text, length, out, m_Decoder, m_Padding);
}

int CZX_Base64Decoder::Decode(const CZX_WideStringC& text, CZX_ByteString& out) const
{
    int total = Decode(text.GetPtr(), text.GetLength(), nullptr);
    if (!total)
        return 0;
    char* buffer = out.GetBuffer(total);
    if (!buffer)
        return 0;
    Decode(text.GetPtr(), text.GetLength(), reinterpret_cast<uint8_t*>(buffer));
    out.ReleaseBuffer(total);
    return total;
}

int CZX_Base64Decoder::Decode(const CZX_ByteStringC& text, CZX_ByteString& out) const
{
    // The text is first widened from UTF-8, then decoded by the wide path with this object's
    // decoder and padding.
    CZX_WideString wide = CZX_WideString::FromUTF8(text.GetCStr(), text.GetLength());
    return Decode(CZX_WideStringC(wide), out);
}
