/*
 * Converts text between code-page bytes and wide characters, and answers per-character questions
 * about one code page. Each table page has a header of limits and defaults, plus a byte-to-Unicode
 * map: one index1 entry per byte, with lead bytes pointing to sorted trail ranges in index2. It
 * also has a Unicode-to-byte map of sorted ranges, and ZX_GetCodePage finds a page by binary
 * search. ZX_DecodeString and ZX_EncodeString send UTF-8 and UTF-16 to their own routines and
 * every other page through these tables. Each converter reports through its length arguments how
 * much source it consumed and how much output it produced, and measures without writing when given
 * no destination room. CZX_CharMap objects apply these converters to whole strings, and the last
 * functions widen, narrow or byte-swap 16-bit units.
 */
#include "zx_codepage.h"

#include "zx_strings_p.h"
#include "zx_system.h"
#include "zx_widestring.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <optional>

// Must be sorted by header->codePage in ascending order for ZX_GetCodePage's binary search.
extern const _ZX_CODEPAGE g_ZX_CodePages[];
extern const int g_ZX_CodePageCount;

namespace {

// Marks a byte or character with no mapping; a table value equal to it is treated as unmapped too.
constexpr uint16_t kNoCharacter = 0xFEFF;
// Returned by charcodeOf when a character falls in none of the Unicode ranges.
constexpr uint16_t kNoRange = 0xFFFF;
constexpr uint16_t kUTF16LE = 1200;
constexpr uint16_t kUTF16BE = 1201;
constexpr uint16_t kUTF8 = 65001;

uint16_t read16(const uint8_t* p)
{
    // Little-endian: the bytes 0x34, 0x12 read as 0x1234.
    return uint16_t(p[0] | (p[1] << 8));
}

// The value of a range of the given type for the distance d from its start.
uint16_t rangeValue(unsigned type, const uint8_t* p, unsigned d)
{
    // TABLE holds one 16-bit value per position. RUN is a start value plus d: start 0x0410 with d
    // 3 gives 0x0413. BYTES is a 16-bit base followed by one byte per position, which is added to
    // the base. Any other type yields kNoCharacter.
    switch (type) {
    case ZX_CPRANGE_TABLE:
        return read16(p + 2 * d);
    case ZX_CPRANGE_RUN:
        return uint16_t(read16(p) + d);
    case ZX_CPRANGE_BYTES:
        return uint16_t(read16(p) + p[2 + d]);
    default:
        return kNoCharacter;
    }
}

bool isLead(uint32_t entry)
{
    // In index1, an entry with non-zero low 16 bits is a lead byte: its low half counts the lead's
    // trail ranges and its high half is where they start in index2. Otherwise the high half is the
    // byte's own character.
    return (entry & 0xFFFF) != 0;
}

// The character of a trail byte after a lead byte's index-1 entry.
uint16_t trailValue(const ZX_CodePageCUMap& map, uint32_t leadEntry, uint8_t trail)
{
    // Binary search for the last range whose starting trail byte (low 8 bits) is at or below the
    // trail; bits 8 to 15 give the range type and bits 16 to 31 its data offset. With ranges
    // starting at 0x40 and 0x80, trail 0x7E picks the first range with d = 0x3E, and trail 0x30
    // finds no range.
    const uint32_t* ranges = map.index2 + (leadEntry >> 16);
    int low = 0;
    int high = int(leadEntry & 0xFFFF) - 1;
    int found = -1;
    while (low <= high) {
        int mid = (low + high) / 2;
        if ((ranges[mid] & 0xFF) <= trail) {
            found = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (found < 0)
        return kNoCharacter;
    uint32_t range = ranges[found];
    return rangeValue((range >> 8) & 0xFF, map.data + (range >> 16), trail - (range & 0xFF));
}

uint16_t unicodeOf(const _ZX_CODEPAGE& table, uint16_t charcode)
{
    const ZX_CodePageMapHeader& header = *table.header;
    // Codes outside the header's limits are refused before index1 is read.
    if (charcode < header.minCharcode || charcode > header.maxCharcode)
        return kNoCharacter;
    const ZX_CodePageCUMap& map = *table.cuMap;
    // A one-byte code is a character unless it is a lead byte, which means nothing on its own.
    if (charcode < 256) {
        uint32_t entry = map.index1[charcode];
        return isLead(entry) ? kNoCharacter : uint16_t(entry >> 16);
    }
    // A two-byte code is split into its high byte, looked up in index1, and its low byte, looked
    // up as the trail.
    uint32_t entry = map.index1[charcode >> 8];
    if (!isLead(entry))
        return uint16_t(entry >> 16);
    return trailValue(map, entry, uint8_t(charcode & 0xFF));
}

uint16_t charcodeOf(const _ZX_CODEPAGE& table, wchar_t unicode)
{
    const ZX_CodePageUCMap& map = *table.ucMap;
    auto u = uint32_t(unicode);
    int low = 0;
    int high = int(map.rangeCount) - 1;
    // map.ranges holds four 16-bit values per range: first and last character, range type and data
    // offset. The ranges are sorted by first character, and the character's distance from the
    // first one picks the charcode inside the range.
    while (low <= high) {
        int mid = (low + high) / 2;
        const uint16_t* range = map.ranges + 4 * mid;
        if (u < range[0]) {
            high = mid - 1;
        } else if (u > range[1]) {
            low = mid + 1;
        } else {
            return rangeValue(range[2], map.data + range[3], u - range[0]);
        }
    }
    return kNoRange;
}

// Both lengths of a failed conversion read 0 where they can be written.
int refuse(int* sourceLength, int* destinationLength)
{
    if (sourceLength)
        *sourceLength = 0;
    if (destinationLength)
        *destinationLength = 0;
    return -1;
}

// The result of a conversion that its arguments settle alone: missing ones
// fail, an empty source succeeds with nothing converted.
std::optional<int> settledByArguments(const void* source, int* sourceLength,
                                      int* destinationLength)
{
    // Both length pointers are required. A source length of 0 or below succeeds without reading
    // the source, so a null source is allowed then.
    if (!sourceLength || !destinationLength)
        return refuse(sourceLength, destinationLength);
    if (*sourceLength < 1) {
        *sourceLength = *destinationLength = 0;
        return 1;
    }
    if (!source)
        return refuse(sourceLength, destinationLength);
    return std::nullopt;
}

int decodeUTF16(bool bigEndian, const char* source, int* sourceLength, wchar_t* destination,
                int* destinationLength)
{
    // An odd trailing byte is never consumed. With destination room, units is capped to that room,
    // so 7 bytes into room for 2 report 4 bytes used and 2 units. With no destination, the same 7
    // bytes report 6 bytes and 3 units.
    int units = *sourceLength / 2;
    if (destination && *destinationLength > 0 && *destinationLength < units)
        units = *destinationLength;
    if (destination && *destinationLength > 0) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(source);
        for (int i = 0; i < units; ++i) {
            uint8_t first = bytes[2 * i];
            uint8_t second = bytes[2 * i + 1];
            // Big-endian puts the first byte high: the bytes 0x12, 0x34 give 0x1234, and
            // little-endian gives 0x3412.
            destination[i] = bigEndian ? wchar_t((first << 8) | second)
                                       : wchar_t((second << 8) | first);
        }
    }
    *sourceLength = 2 * units;
    *destinationLength = units;
    return 1;
}

int encodeUTF16(bool bigEndian, const wchar_t* source, int* sourceLength, char* destination,
                int* destinationLength)
{
    bool writing = destination && *destinationLength > 0;
    // Room is counted in whole 16-bit units, so 5 destination bytes fit 2 characters and the odd
    // byte stays unwritten. When measuring, INT_MAX / 2 keeps 2 * units from overflowing.
    int room = writing ? *destinationLength / 2 : INT_MAX / 2;
    int units = *sourceLength < room ? *sourceLength : room;
    for (int i = 0; writing && i < units; ++i) {
        // Only the low 16 bits are written; characters above 0xFFFF are cut, not turned into
        // surrogate pairs.
        auto unit = uint16_t(source[i] & 0xFFFF);
        destination[2 * i] = char(bigEndian ? unit >> 8 : unit & 0xFF);
        destination[2 * i + 1] = char(bigEndian ? unit & 0xFF : unit >> 8);
    }
    *sourceLength = units;
    *destinationLength = 2 * units;
    return 1;
}

int decodeTable(const _ZX_CODEPAGE& table, const char* source, int* sourceLength,
                wchar_t* destination, int* destinationLength, bool stopOnError)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    const ZX_CodePageCUMap& map = *table.cuMap;
    // With no destination or no room, the loop only counts characters and never stops for lack of
    // room.
    bool writing = destination && *destinationLength > 0;
    int room = *destinationLength;
    int length = *sourceLength;
    int used = 0;
    int count = 0;
    while (used < length) {
        uint32_t entry = map.index1[bytes[used]];
        int size = isLead(entry) ? 2 : 1;
        // A lead byte whose trail lies beyond the source is left unconsumed, so *sourceLength
        // shows the caller where to resume.
        if (used + size > length)
            break;
        uint16_t value =
            size == 1 ? uint16_t(entry >> 16) : trailValue(map, entry, bytes[used + 1]);
        if (value == kNoCharacter) {
            // Stopping reports the bytes and characters before the bad one and returns 0;
            // otherwise the page's default Unicode value takes the bad one's place.
            if (stopOnError) {
                *sourceLength = used;
                *destinationLength = count;
                return 0;
            }
            value = uint16_t(table.header->defaultUnicode);
        }
        used += size;
        if (writing)
            destination[count] = wchar_t(value);
        ++count;
        // Stops as soon as the destination is full, so nothing is written past room.
        if (writing && room - count == 0)
            break;
    }
    *sourceLength = used;
    *destinationLength = count;
    return 1;
}

// The charcode of a character, or kNoCharacter when it has none. Characters
// beyond 16 bits have none: cutting them would name an unrelated character.
uint16_t encodableCharcode(const _ZX_CODEPAGE& table, wchar_t c)
{
    auto u = uint32_t(c);
    const ZX_CodePageMapHeader& header = *table.header;
    // Characters outside the header's Unicode limits, or beyond 16 bits, are refused before the
    // range search.
    if (u < header.minUnicode || u > header.maxUnicode || u > 0xFFFF)
        return kNoCharacter;
    uint16_t charcode = charcodeOf(table, c);
    // Both kinds of failure from charcodeOf, a character in no range or an unknown range type,
    // become kNoCharacter here.
    return charcode == kNoRange ? kNoCharacter : charcode;
}

int encodeTable(const _ZX_CODEPAGE& table, const wchar_t* source, int* sourceLength,
                char* destination, int* destinationLength, bool stopOnError)
{
    bool writing = destination && *destinationLength > 0;
    // room counts bytes; when measuring it is INT_MAX, so the loop ends only at the end of the
    // source.
    int room = writing ? *destinationLength : INT_MAX;
    int length = *sourceLength;
    int used = 0;
    int bytes = 0;
    for (; used < length; ++used) {
        uint16_t charcode = encodableCharcode(table, source[used]);
        if (charcode == kNoCharacter) {
            if (stopOnError) {
                *sourceLength = used;
                *destinationLength = bytes;
                return 0;
            }
            charcode = uint16_t(table.header->defaultCharcode);
        }
        // Charcodes of 256 and up take two bytes, high byte first, so 0x8140 is written as 0x81
        // then 0x40.
        int size = charcode >= 256 ? 2 : 1;
        // A character that does not fit whole is left out, never half-written. With room 3 and
        // two-byte characters, the second character stops the loop, and 1 character and 2 bytes
        // are reported.
        if (room - bytes < size)
            break;
        if (writing && size == 2)
            destination[bytes] = char(charcode >> 8);
        if (writing)
            destination[bytes + size - 1] = char(charcode & 0xFF);
        bytes += size;
        // When the last byte of room is filled, used is advanced by hand, because the break skips
        // the loop's own increment.
        if (room == bytes) {
            ++used;
            break;
        }
    }
    *sourceLength = used;
    *destinationLength = bytes;
    return 1;
}

int utf8SequenceLength(uint8_t lead)
{
    // Gives the length of a UTF-8 sequence from its lead byte, including 5- and 6-byte forms. It
    // gives 0 for ASCII, continuation bytes, 0xFE and 0xFF; both callers handle ASCII before
    // asking.
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xF8 && lead <= 0xFB)
        return 5;
    return lead == 0xFC || lead == 0xFD ? 6 : 0;
}

// Code-page character maps: measure first, then convert into a block of that size.
int codePageOf(CZX_CharMap* map);

// convert(source, &sourceLength, destination, &destinationLength) is
// ZX_DecodeString or ZX_EncodeString bound to a code page.
template <typename Result, typename Char, typename Convert>
void convertMeasured(Result& result, const Char* source, int length, Convert convert)
{
    result.Empty();
    int sourceLength = length;
    int count = 0;
    // The first call, with no destination, only measures; a count of 0 leaves the result empty.
    convert(source, &sourceLength, nullptr, &count);
    auto* buffer = count > 0 ? result.GetBuffer(count) : nullptr;
    if (!buffer)
        return;
    sourceLength = length;
    int written = count;
    // The second call converts into a buffer of exactly the measured size; any result other than 1
    // empties the result instead of keeping partial text.
    if (convert(source, &sourceLength, buffer, &written) != 1) {
        result.Empty();
        return;
    }
    result.ReleaseBuffer(written);
}

void tableBytesToWide(CZX_WideString& result, CZX_CharMap* map, const CZX_ByteString& source)
{
    // The code page comes from the map's own place in g_CodePageMaps, so one function serves every
    // table map. Unmappable characters are replaced with defaults, because stopOnError is false.
    auto codePage = uint16_t(codePageOf(map));
    convertMeasured(result, source.GetCStr(), source.GetLength(),
                    [codePage](const char* text, int* length, wchar_t* out, int* outLength) {
                        return ZX_DecodeString(codePage, text, length, out, outLength, false);
                    });
}

void tableWideToBytes(CZX_ByteString& result, CZX_CharMap* map, const CZX_WideString& source)
{
    auto codePage = uint16_t(codePageOf(map));
    convertMeasured(result, source.GetPtr(), source.GetLength(),
                    [codePage](const wchar_t* text, int* length, char* out, int* outLength) {
                        return ZX_EncodeString(codePage, text, length, out, outLength, false);
                    });
}

// Code page 0: the C library's multibyte conversion of the current locale.
// Text the locale cannot convert gives an empty result.
void systemBytesToWide(CZX_WideString& result, CZX_CharMap*, const CZX_ByteString& source)
{
    result.Empty();
    // The converter is called once without a buffer to get the length and again to fill the
    // buffer; the second call's return value sets the final length.
    int len = ZXSYS_MultiByteToWideChar(0, 0, source.GetCStr(), source.GetLength(), nullptr, 0);
    wchar_t* buffer = len > 0 ? result.GetBuffer(len) : nullptr;
    if (buffer)
        result.ReleaseBuffer(
            ZXSYS_MultiByteToWideChar(0, 0, source.GetCStr(), source.GetLength(), buffer, len));
}

void systemWideToBytes(CZX_ByteString& result, CZX_CharMap*, const CZX_WideString& source)
{
    result.Empty();
    int len = ZXSYS_WideCharToMultiByte(0, 0, source.GetPtr(), source.GetLength(), nullptr, 0);
    char* buffer = len > 0 ? result.GetBuffer(len) : nullptr;
    if (buffer)
        result.ReleaseBuffer(
            ZXSYS_WideCharToMultiByte(0, 0, source.GetPtr(), source.GetLength(), buffer, len));
}

// Its third member is null, unlike the table maps.
CZX_CharMap g_SystemMap = {systemBytesToWide, systemWideToBytes, nullptr};

// Parallel to g_CodePageMaps: the map at index i converts with the code page at index i, so both
// arrays must keep the same order and length.
const uint16_t kMappedCodePages[] = {874, 932, 936, 949, 950, 1250, 1251,
                                     1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr int kMappedCount = int(sizeof(kMappedCodePages) / sizeof(kMappedCodePages[0]));

// The array length comes from kMappedCount. Too many initializers fail to compile, and too few
// leave value-initialized maps with null functions.
CZX_CharMap g_CodePageMaps[kMappedCount] = {
#define ZX_TABLE_MAP {tableBytesToWide, tableWideToBytes, codePageOf}
    ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP,
    ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP,
    ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP, ZX_TABLE_MAP,
#undef ZX_TABLE_MAP
};

// Identifies a map by its address; any map outside g_CodePageMaps, such as g_SystemMap, yields 0.
int codePageOf(CZX_CharMap* map)
{
    for (int i = 0; i < kMappedCount; ++i) {
        if (&g_CodePageMaps[i] == map)
            return kMappedCodePages[i];
    }
    return 0;
}

} // namespace

CZX_CharMap* CZX_CharMap::GetDefaultMapper(int codePage)
{
    // Code page 0 gets the locale map, the fourteen listed pages get their table maps, and any
    // other page gets null.
    if (codePage == 0)
        return &g_SystemMap;
    for (int i = 0; i < kMappedCount; ++i) {
        if (kMappedCodePages[i] == codePage)
            return &g_CodePageMaps[i];
    }
    return nullptr;
}

const _ZX_CODEPAGE* ZX_GetCodePage(uint16_t codePage)
{
    // Binary search over g_ZX_CodePages by header code page; a number not found gives null.
    int low = 0;
    int high = g_ZX_CodePageCount - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        uint16_t number = g_ZX_CodePages[mid].header->codePage;
        if (number == codePage)
            return &g_ZX_CodePages[mid];
        if (number < codePage)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return nullptr;
}

IZX_CodePage* IZX_CodePage::Create(uint16_t codePage)
{
    const _ZX_CODEPAGE* table = ZX_GetCodePage(codePage);
    // A page without a table gives null; otherwise the object comes from new, which Release
    // matches with delete this.
    return table ? new CZX_CodePage(*table) : nullptr;
}

void CZX_CodePage::Release()
{
    delete this;
}

uint16_t CZX_CodePage::GetCodePageNumber() const
{
    return m_Table.header->codePage;
}

uint32_t CZX_CodePage::GetCodePageType() const
{
    return m_Table.header->type;
}

bool CZX_CodePage::HasLeadBytes() const
{
    return m_Table.header->hasLeadBytes != 0;
}

bool CZX_CodePage::IsLeadByte(uint8_t byte) const
{
    return isLead(m_Table.cuMap->index1[byte]);
}

uint8_t CZX_CodePage::GetMinCharBytes() const
{
    return m_Table.header->minCharBytes;
}

uint8_t CZX_CodePage::GetMaxCharBytes() const
{
    return m_Table.header->maxCharBytes;
}

uint32_t CZX_CodePage::GetMinCharcode() const
{
    return m_Table.header->minCharcode;
}

uint32_t CZX_CodePage::GetMaxCharcode() const
{
    return m_Table.header->maxCharcode;
}

uint32_t CZX_CodePage::GetDefaultCharcode() const
{
    return m_Table.header->defaultCharcode;
}

uint32_t CZX_CodePage::GetMinUnicode() const
{
    return m_Table.header->minUnicode;
}

uint32_t CZX_CodePage::GetMaxUnicode() const
{
    return m_Table.header->maxUnicode;
}

uint32_t CZX_CodePage::GetDefaultUnicode() const
{
    return m_Table.header->defaultUnicode;
}

bool CZX_CodePage::IsValidCharcode(uint16_t charcode) const
{
    // Valid means the charcode maps to a character through index1 and, for two-byte codes, through
    // the trail ranges.
    return GetUnicode(charcode) != kNoCharacter;
}

uint16_t CZX_CodePage::GetUnicode(uint16_t charcode) const
{
    return unicodeOf(m_Table, charcode);
}

bool CZX_CodePage::IsValidUnicode(wchar_t unicode) const
{
    uint16_t charcode = GetCharcode(unicode);
    // Both markers count as invalid: kNoRange for a character in no range, and kNoCharacter for an
    // unknown range type or a table value equal to it.
    return charcode != kNoCharacter && charcode != kNoRange;
}

uint16_t CZX_CodePage::GetCharcode(wchar_t unicode) const
{
    return charcodeOf(m_Table, unicode);
}

IZX_CodePageMgr* IZX_CodePageMgr::Create()
{
    return new CZX_CodePageMgr;
}

void CZX_CodePageMgr::Release()
{
    delete this;
}

uint16_t CZX_CodePageMgr::GetDefaultCodePage() const
{
    // Fixed; not read from the system.
    return 1252;
}

bool CZX_CodePageMgr::IsValidCodePage(uint16_t codePage) const
{
    return ZX_GetCodePage(codePage) != nullptr;
}

IZX_CodePage* CZX_CodePageMgr::CreateCodePage(uint16_t codePage) const
{
    return IZX_CodePage::Create(codePage);
}

int ZX_DecodeString(uint16_t codePage, const char* source, int* sourceLength,
                    wchar_t* destination, int* destinationLength, bool stopOnError)
{
    // Returns 1 on success, 0 when stopOnError halts at something unmappable, and -1 for bad
    // arguments or a page without a table. UTF-8 goes to ZX_UTF8Decode, which makes the same
    // argument checks itself. stopOnError matters only for table pages.
    if (codePage == kUTF8)
        return ZX_UTF8Decode(source, sourceLength, destination, destinationLength);
    if (auto settled = settledByArguments(source, sourceLength, destinationLength))
        return *settled;
    if (codePage == kUTF16LE || codePage == kUTF16BE)
        return decodeUTF16(codePage == kUTF16BE, source, sourceLength, destination,
                           destinationLength);
    const _ZX_CODEPAGE* table = ZX_GetCodePage(codePage);
    if (!table)
        return refuse(sourceLength, destinationLength);
    return decodeTable(*table, source, sourceLength, destination, destinationLength, stopOnError);
}

int ZX_EncodeString(uint16_t codePage, const wchar_t* source, int* sourceLength, char* destination,
                    int* destinationLength, bool stopOnError)
{
    // Encoding follows the same order as decoding: UTF-8 first, then argument checks, UTF-16, and
    // finally the table pages.
    if (codePage == kUTF8)
        return ZX_UTF8Encode(source, sourceLength, destination, destinationLength);
    if (auto settled = settledByArguments(source, sourceLength, destinationLength))
        return *settled;
    if (codePage == kUTF16LE || codePage == kUTF16BE)
        return encodeUTF16(codePage == kUTF16BE, source, sourceLength, destination,
                           destinationLength);
    const _ZX_CODEPAGE* table = ZX_GetCodePage(codePage);
    if (!table)
        return refuse(sourceLength, destinationLength);
    return encodeTable(*table, source, sourceLength, destination, destinationLength, stopOnError);
}

int ZX_UTF8Decode(const char* source, int* sourceLength, wchar_t* destination,
                  int* destinationLength)
{
    if (auto settled = settledByArguments(source, sourceLength, destinationLength))
        return *settled;
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    bool writing = destination && *destinationLength > 0;
    int room = *destinationLength;
    int length = *sourceLength;
    // complete is the source offset just past the last finished character, so a sequence cut off
    // at the end is not reported as consumed and can be sent again.
    int complete = 0;
    int count = 0;
    int pending = 0;
    uint32_t code = 0;
    for (int i = 0; i < length; ++i) {
        uint8_t byte = bytes[i];
        // 0xFE and 0xFF never occur in UTF-8, so decoding ends at them.
        if (byte == 0xFE || byte == 0xFF)
            break;
        bool finished = false;
        // An ASCII byte ends any unfinished sequence and drops its bits.
        if (byte < 0x80) {
            pending = 0;
            code = byte;
            finished = true;
        } else if (byte < 0xC0) {
            // A continuation byte with no lead before it ends decoding.
            if (pending == 0)
                break;
            code = (code << 6) | (byte & 0x3F);
            finished = --pending == 0;
        } else {
            int size = utf8SequenceLength(byte);
            pending = size - 1;
            // A lead byte keeps its payload bits and drops any unfinished sequence. For example,
            // 0xC3 0xA9 gives size 2 and code 0x03, then (0x03 << 6) | 0x29 = 0xE9 when the
            // continuation byte finishes the sequence.
            code = byte & (0x7F >> size);
        }
        if (!finished)
            continue;
        complete = i + 1;
        if (writing)
            destination[count] = wchar_t(code);
        ++count;
        if (writing && count == room)
            break;
    }
    *sourceLength = complete;
    *destinationLength = count;
    return 1;
}

int ZX_UTF8Encode(const wchar_t* source, int* sourceLength, char* destination,
                  int* destinationLength)
{
    if (auto settled = settledByArguments(source, sourceLength, destinationLength))
        return *settled;
    bool writing = destination && *destinationLength > 0;
    int room = writing ? *destinationLength : INT_MAX;
    int length = *sourceLength;
    int used = 0;
    int bytes = 0;
    for (; used < length; ++used) {
        uint8_t encoded[6];
        // Each character is first encoded whole into a 6-byte scratch buffer; one that does not
        // fit in the remaining room stops the loop, so no partial sequence is written.
        int size = zx_strings::EncodeUTF8(source[used], encoded);
        if (room - bytes < size)
            break;
        if (writing)
            memcpy(destination + bytes, encoded, size_t(size));
        bytes += size;
    }
    *sourceLength = used;
    *destinationLength = bytes;
    return 1;
}

void ZX_SwapByteOrder(wchar_t* text, int length)
{
    if (!text)
        return;
    // A negative length takes the text up to its terminator; swapping into the same buffer is
    // allowed because each character is read before it is written.
    if (length < 0)
        length = int(wcslen(text));
    ZX_SwapByteOrderCopy(text, text, length);
}

void ZX_SwapByteOrderCopy(const wchar_t* source, wchar_t* destination, int length)
{
    if (!source || !destination)
        return;
    for (int i = 0; i < length; ++i) {
        auto c = uint32_t(source[i]);
        // Only the low 16 bits survive, swapped: 0x1234 becomes 0x3412.
        destination[i] = wchar_t(((c & 0xFF) << 8) | ((c >> 8) & 0xFF));
    }
}

void ZX_UTF16ToWChar(void* buffer, int count)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Widens in place, so the buffer must hold count wchar_t values. It runs from the last unit
    // down because each wide value lands at or after its own 16-bit unit. With 4-byte wchar_t,
    // unit 1 (bytes 2-3) moves to bytes 4-7, and going backwards reads it before unit 0's write
    // covers bytes 0-3.
    for (int i = count - 1; bytes && i >= 0; --i) {
        uint16_t unit;
        // memcpy moves the units without needing aligned or same-typed storage.
        memcpy(&unit, bytes + 2 * size_t(i), sizeof(unit));
        auto c = wchar_t(unit);
        memcpy(bytes + sizeof(wchar_t) * size_t(i), &c, sizeof(c));
    }
}

void ZX_UTF16ToWCharCopy(const unsigned short* source, wchar_t* destination, int count)
{
    for (int i = 0; source && destination && i < count; ++i)
        destination[i] = wchar_t(source[i]);
}

void ZX_WCharToUTF16(void* buffer, int count)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Narrows in place from the front: each unit is written at 2 * i, which never reaches the wide
    // values at sizeof(wchar_t) * (i + 1) and beyond that are still to be read.
    for (int i = 0; bytes && i < count; ++i) {
        wchar_t c;
        memcpy(&c, bytes + sizeof(wchar_t) * size_t(i), sizeof(c));
        auto unit = uint16_t(uint32_t(c) & 0xFFFF);
        memcpy(bytes + 2 * size_t(i), &unit, sizeof(unit));
    }
}

void ZX_WCharToUTF16Copy(const wchar_t* source, unsigned short* destination, int count)
{
    for (int i = 0; source && destination && i < count; ++i)
        destination[i] = static_cast<unsigned short>(uint32_t(source[i]) & 0xFFFF);
}

bool ZX_IsUTF8Data(const uint8_t* data, int* length)
{
    if (!length)
        return false;
    // A length of 0 or below counts as UTF-8 and leaves *length unchanged; otherwise *length is
    // rebuilt from 0.
    if (*length < 1)
        return true;
    if (!data)
        return false;
    int total = *length;
    *length = 0;
    int stretch = 0;
    int pending = 0;
    for (int i = 0; i < total; ++i) {
        uint8_t byte = data[i];
        // stretch counts the bytes since the last finished multi-byte sequence, ASCII bytes
        // included, and is added to *length only when such a sequence ends: 'a', 0xC3, 0xA9 gives
        // 3.
        ++stretch;
        if (pending > 0) {
            if ((byte & 0xC0) != 0x80)
                return false;
            if (--pending == 0) {
                *length += stretch;
                stretch = 0;
            }
            continue;
        }
        if (byte < 0x80)
            continue;
        int size = utf8SequenceLength(byte);
        // A byte that cannot start a sequence, such as a stray continuation byte, fails the check.
        if (size == 0)
            return false;
        pending = size - 1;
    }
    // A sequence still unfinished at the end does not fail the check; its bytes are just not
    // counted in *length.
    return true;
}
