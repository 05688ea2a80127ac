// Conversion between 8-bit encodings and wide text: character maps, the
// built-in Windows code-page tables with objects over them, and counted-buffer
// converters. Code page 0 is the C library's multibyte conversion in the
// current locale.
#ifndef ZX_CODEPAGE_H
#define ZX_CODEPAGE_H

#include "zx_memory.h"

#include <cstdint>

class CZX_ByteString;
class CZX_WideString;

struct CZX_CharMap {
    void (*BytesToWide)(CZX_WideString& result, CZX_CharMap* map, const CZX_ByteString& source);
    void (*WideToBytes)(CZX_ByteString& result, CZX_CharMap* map, const CZX_WideString& source);
    int (*CodePageOf)(CZX_CharMap* map); // null: code page 0

    // The static map of a code page, or null for one without a map.
    static CZX_CharMap* GetDefaultMapper(int codePage);
};

// Code-page tables. Range types of both map directions; x is the value looked
// up, d its distance from the range's first value, p the range's data:
//   1: the 16-bit value at p + 2d; 2: the 16-bit value at p, plus d;
//   3: not mapped; 4: the 16-bit value at p, plus the byte at p + 2 + d.
// 16-bit values in the data are little-endian.
enum : uint8_t {
    ZX_CPRANGE_TABLE = 1,
    ZX_CPRANGE_RUN = 2,
    ZX_CPRANGE_UNMAPPED = 3,
    ZX_CPRANGE_BYTES = 4,
};

struct ZX_CodePageMapHeader {
    uint16_t codePage;
    uint8_t minCharBytes;
    uint8_t maxCharBytes;
    uint32_t type; // 1 single-byte, 2 double-byte
    uint8_t hasLeadBytes;
    uint32_t minCharcode;
    uint32_t maxCharcode;
    uint32_t defaultCharcode; // written for a character without a charcode
    uint32_t minUnicode;
    uint32_t maxUnicode;
    uint32_t defaultUnicode; // given for a charcode without a character
};

// Charcode to Unicode. Index 1 has an entry per first byte: low 16 bits 0
// mean a whole character with its value in the high 16 bits (0xFEFF: none);
// otherwise the low 16 bits count the lead byte's trail ranges, which start
// at index (high 16 bits) of index 2. A trail range holds its first trail
// byte in bits 0-7, its type in bits 8-15 and its data offset in bits 16-31,
// and runs up to the next range of the same lead byte.
struct ZX_CodePageCUMap {
    const uint32_t* index1;
    const uint32_t* index2;
    const uint8_t* data;
};

// Unicode to charcode: sorted ranges of four 16-bit values (first, last,
// type, data offset) that together cover 0 to 0xFFFF.
struct ZX_CodePageUCMap {
    uint32_t rangeCount;
    const uint16_t* ranges;
    const uint8_t* data;
};

struct _ZX_CODEPAGE {
    const ZX_CodePageMapHeader* header;
    const ZX_CodePageCUMap* cuMap;
    const ZX_CodePageUCMap* ucMap;
};

// The record of a code page of the table, or null.
const _ZX_CODEPAGE* ZX_GetCodePage(uint16_t codePage);

class IZX_CodePage {
public:
    // A new object over a code page of the table, or null.
    static IZX_CodePage* Create(uint16_t codePage);

    virtual void Release() = 0;
    virtual uint16_t GetCodePageNumber() const = 0;
    virtual uint32_t GetCodePageType() const = 0;
    virtual bool HasLeadBytes() const = 0;
    virtual bool IsLeadByte(uint8_t byte) const = 0;
    virtual uint8_t GetMinCharBytes() const = 0;
    virtual uint8_t GetMaxCharBytes() const = 0;
    virtual uint32_t GetMinCharcode() const = 0;
    virtual uint32_t GetMaxCharcode() const = 0;
    virtual uint32_t GetDefaultCharcode() const = 0;
    virtual uint32_t GetMinUnicode() const = 0;
    virtual uint32_t GetMaxUnicode() const = 0;
    virtual uint32_t GetDefaultUnicode() const = 0;
    virtual bool IsValidCharcode(uint16_t charcode) const = 0;
    // 0xFEFF when the charcode has no character.
    virtual uint16_t GetUnicode(uint16_t charcode) const = 0;
    virtual bool IsValidUnicode(wchar_t unicode) const = 0;
    // 0xFFFF when no range holds the character, 0xFEFF when it is not mapped.
    virtual uint16_t GetCharcode(wchar_t unicode) const = 0;
    virtual ~IZX_CodePage() = default;
};

class CZX_CodePage : public IZX_CodePage, public CZX_Object {
public:
    explicit CZX_CodePage(const _ZX_CODEPAGE& table) : m_Table(table) {}

    void Release() override;
    uint16_t GetCodePageNumber() const override;
    uint32_t GetCodePageType() const override;
    bool HasLeadBytes() const override;
    bool IsLeadByte(uint8_t byte) const override;
    uint8_t GetMinCharBytes() const override;
    uint8_t GetMaxCharBytes() const override;
    uint32_t GetMinCharcode() const override;
    uint32_t GetMaxCharcode() const override;
    uint32_t GetDefaultCharcode() const override;
    uint32_t GetMinUnicode() const override;
    uint32_t GetMaxUnicode() const override;
    uint32_t GetDefaultUnicode() const override;
    bool IsValidCharcode(uint16_t charcode) const override;
    uint16_t GetUnicode(uint16_t charcode) const override;
    bool IsValidUnicode(wchar_t unicode) const override;
    uint16_t GetCharcode(wchar_t unicode) const override;

private:
    _ZX_CODEPAGE m_Table;
};

class IZX_CodePageMgr {
public:
    static IZX_CodePageMgr* Create();

    virtual void Release() = 0;
    virtual uint16_t GetDefaultCodePage() const = 0;
    virtual bool IsValidCodePage(uint16_t codePage) const = 0;
    virtual IZX_CodePage* CreateCodePage(uint16_t codePage) const = 0;
    virtual ~IZX_CodePageMgr() = default;
};

class CZX_CodePageMgr : public IZX_CodePageMgr, public CZX_Object {
public:
    void Release() override;
    uint16_t GetDefaultCodePage() const override;
    bool IsValidCodePage(uint16_t codePage) const override;
    IZX_CodePage* CreateCodePage(uint16_t codePage) const override;
};

// Counted-buffer converters. The lengths go in as the source's length and the
// destination's room and come out as the source used and the output made; a
// null destination or a room of 0 or less only counts. Result: 1 done, 0
// stopped at an invalid character, -1 for a null length pointer or a code
// page outside the table. Code page 65001 is UTF-8, 1200 and 1201 are UTF-16
// little- and big-endian.
int ZX_DecodeString(uint16_t codePage, const char* source, int* sourceLength,
                    wchar_t* destination, int* destinationLength, bool stopOnError);
int ZX_EncodeString(uint16_t codePage, const wchar_t* source, int* sourceLength, char* destination,
                    int* destinationLength, bool stopOnError);
int ZX_UTF8Decode(const char* source, int* sourceLength, wchar_t* destination,
                  int* destinationLength);
int ZX_UTF8Encode(const wchar_t* source, int* sourceLength, char* destination,
                  int* destinationLength);

// Swap the two lowest bytes of every character; a negative length in the
// in-place form means up to the terminator.
void ZX_SwapByteOrder(wchar_t* text, int length);
void ZX_SwapByteOrderCopy(const wchar_t* source, wchar_t* destination, int length);

// One 16-bit unit per wide character, without surrogate pairing. The
// in-place widening needs room for count wide characters.
void ZX_UTF16ToWChar(void* buffer, int count);
void ZX_UTF16ToWCharCopy(const unsigned short* source, wchar_t* destination, int count);
void ZX_WCharToUTF16(void* buffer, int count);
void ZX_WCharToUTF16Copy(const wchar_t* source, unsigned short* destination, int count);

// True unless the data breaks UTF-8's byte patterns; length comes out as the
// bytes up to and including the last complete multi-byte character.
bool ZX_IsUTF8Data(const uint8_t* data, int* length);

#endif
