// Base64 encoding and decoding with exchangeable alphabets.
#ifndef ZX_BASE64_H
#define ZX_BASE64_H

#include <cstdint>

class CZX_ByteString;
class CZX_ByteStringC;
class CZX_WideString;
class CZX_WideStringC;

using ZX_Base64EncodeCallback = wchar_t (*)(unsigned int value);
using ZX_Base64DecodeCallback = uint8_t (*)(wchar_t c);

// The standard alphabet of RFC 4648; the decoder gives 0xFF outside it.
wchar_t ZXCRT_DefBase64Encoder(unsigned int value);
uint8_t ZXCRT_DefBase64Decoder(wchar_t c);

class CZX_Base64Encoder {
public:
    explicit CZX_Base64Encoder(wchar_t padding = L'=');

    void SetEncoder(ZX_Base64EncodeCallback callback) { m_Encoder = callback; }

    // The number of characters written (no terminator), or with a null
    // output the number needed. The 8-bit form always uses the standard
    // alphabet and '='.
    int Encode(const uint8_t* data, int length, char* out) const;
    int Encode(const uint8_t* data, int length, wchar_t* out) const;
    int Encode(const CZX_ByteStringC& data, CZX_WideString& out) const;
    // The text as UTF-8.
    int Encode(const CZX_ByteStringC& data, CZX_ByteString& out) const;

private:
    ZX_Base64EncodeCallback m_Encoder;
    wchar_t m_Padding;
};

class CZX_Base64Decoder {
public:
    explicit CZX_Base64Decoder(wchar_t padding = L'=');

    void SetDecoder(ZX_Base64DecodeCallback callback) { m_Decoder = callback; }

    // Trailing padding is dropped; characters are not validated. The number
    // of bytes written, or with a null output the number needed. The 8-bit
    // form always uses the standard alphabet and '='.
    int Decode(const char* text, int length, uint8_t* out) const;
    int Decode(const wchar_t* text, int length, uint8_t* out) const;
    int Decode(const CZX_WideStringC& text, CZX_ByteString& out) const;
    // The text is read as UTF-8.
    int Decode(const CZX_ByteStringC& text, CZX_ByteString& out) const;

private:
    ZX_Base64DecodeCallback m_Decoder;
    wchar_t m_Padding;
};

#endif
