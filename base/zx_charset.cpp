/*
 * Maps Windows charset numbers to code pages and back, and charset names to code pages, giving
 * kUnknown for anything not listed. The number lookups binary-search two copies of the same 31
 * pairs, one sorted by charset and one by code page. A name lookup hashes the caller's name and
 * finds the run of table entries with that hash, using a table sorted by hash and built on first
 * use. It then compares each name in that run without case. The wide-character form narrows the
 * name to bytes and hands it to the byte form.
 */
#include "zx_charset.h"

#include "zx_system.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

// Returned by every lookup here for a value or name that is not listed.
constexpr uint16_t kUnknown = 0xFFFF;

// One charset number and its code page; both tables below hold the same pairs.
struct CharsetPair {
    uint16_t charset;
    uint16_t codePage;
};

// Sorted by ascending charset, as findPair's binary search on the charset field needs; an entry
// out of order could hide itself and entries near it from the search.
const CharsetPair kByCharset[] = {
    {0, 1252},    {1, 0},       {2, 42},      {77, 10000},  {78, 10001},  {79, 10003},
    {80, 10008},  {81, 10002},  {83, 10005},  {84, 10004},  {85, 10006},  {86, 10081},
    {87, 10021},  {88, 10029},  {89, 10007},  {128, 932},   {129, 949},   {130, 1361},
    {134, 936},   {136, 950},   {161, 1253},  {162, 1254},  {163, 1258},  {177, 1255},
    {178, 1256},  {186, 1257},  {204, 1251},  {222, 874},   {238, 1250},  {254, 437},
    {255, 850},
};

// The same 31 pairs sorted by ascending code page for the reverse lookup. A pair added to one
// table must also be added to the other. Both must keep 31 entries, because findPair takes arrays
// of exactly that size.
const CharsetPair kByCodePage[] = {
    {1, 0},       {2, 42},      {254, 437},   {255, 850},   {222, 874},   {128, 932},
    {134, 936},   {129, 949},   {136, 950},   {238, 1250},  {204, 1251},  {0, 1252},
    {161, 1253},  {162, 1254},  {177, 1255},  {178, 1256},  {186, 1257},  {163, 1258},
    {130, 1361},  {77, 10000},  {78, 10001},  {81, 10002},  {79, 10003},  {84, 10004},
    {83, 10005},  {85, 10006},  {89, 10007},  {80, 10008},  {87, 10021},  {88, 10029},
    {86, 10081},
};

// Names are stored in lower case, since sameName folds only the caller's side.
struct CharsetName {
    const char* name;
    uint16_t codePage;
};

// Windows code-page names with their common IANA aliases. As in browsers,
// the ASCII and Latin-1 names stand for code page 1252.
const CharsetName kNames[] = {
    {"ibm037", 37}, {"cp037", 37}, {"ebcdic-cp-us", 37}, {"ebcdic-cp-ca", 37},
    {"ebcdic-cp-wt", 37}, {"ebcdic-cp-nl", 37}, {"csibm037", 37},
    {"ibm437", 437}, {"cp437", 437}, {"437", 437}, {"cspc8codepage437", 437},
    {"ibm500", 500}, {"cp500", 500}, {"ebcdic-cp-be", 500}, {"ebcdic-cp-ch", 500},
    {"csibm500", 500},
    {"asmo-708", 708}, {"dos-720", 720}, {"ibm737", 737}, {"ibm775", 775},
    {"ibm850", 850}, {"cp850", 850}, {"850", 850}, {"cspc850multilingual", 850},
    {"ibm852", 852}, {"cp852", 852}, {"ibm855", 855}, {"cp855", 855},
    {"ibm857", 857}, {"cp857", 857}, {"ibm00858", 858}, {"ibm860", 860}, {"cp860", 860},
    {"ibm861", 861}, {"cp861", 861}, {"dos-862", 862}, {"ibm862", 862},
    {"ibm863", 863}, {"cp863", 863}, {"ibm864", 864}, {"cp864", 864},
    {"ibm865", 865}, {"cp865", 865}, {"cp866", 866}, {"ibm866", 866},
    {"ibm869", 869}, {"cp869", 869}, {"ibm870", 870}, {"cp870", 870},
    {"windows-874", 874}, {"dos-874", 874}, {"iso-8859-11", 874}, {"tis-620", 874},
    {"cp875", 875},
    {"shift_jis", 932}, {"shift-jis", 932}, {"sjis", 932}, {"ms_kanji", 932},
    {"csshiftjis", 932}, {"x-sjis", 932}, {"x-ms-cp932", 932},
    {"gb2312", 936}, {"gbk", 936}, {"cp936", 936}, {"ms936", 936}, {"windows-936", 936},
    {"chinese", 936}, {"csgb2312", 936}, {"gb2312-80", 936}, {"gb_2312-80", 936},
    {"iso-ir-58", 936}, {"csiso58gb231280", 936}, {"gb231280", 936},
    {"ks_c_5601-1987", 949}, {"korean", 949}, {"ks_c_5601", 949}, {"ks_c_5601-1989", 949},
    {"ks_c_5601_1987", 949}, {"ksc5601", 949}, {"ksc_5601", 949}, {"iso-ir-149", 949},
    {"csksc56011987", 949},
    {"big5", 950}, {"big5-hkscs", 950}, {"cn-big5", 950}, {"csbig5", 950}, {"x-x-big5", 950},
    {"ibm1026", 1026}, {"ibm01047", 1047},
    {"ibm01140", 1140}, {"ibm01141", 1141}, {"ibm01142", 1142}, {"ibm01143", 1143},
    {"ibm01144", 1144}, {"ibm01145", 1145}, {"ibm01146", 1146}, {"ibm01147", 1147},
    {"ibm01148", 1148}, {"ibm01149", 1149},
    {"utf-16", 1200}, {"utf-16le", 1200}, {"utf-16be", 1201},
    {"windows-1250", 1250}, {"x-cp1250", 1250}, {"cp1250", 1250},
    {"windows-1251", 1251}, {"x-cp1251", 1251}, {"cp1251", 1251},
    {"windows-1252", 1252}, {"x-ansi", 1252}, {"cp1252", 1252}, {"ms-ansi", 1252},
    {"iso-8859-1", 1252}, {"iso8859-1", 1252}, {"iso_8859-1", 1252},
    {"iso_8859-1:1987", 1252}, {"iso-ir-100", 1252}, {"latin1", 1252}, {"l1", 1252},
    {"cp819", 1252}, {"ibm819", 1252}, {"csisolatin1", 1252}, {"us-ascii", 1252},
    {"ascii", 1252}, {"ansi_x3.4-1968", 1252}, {"ansi_x3.4-1986", 1252}, {"cp367", 1252},
    {"ibm367", 1252}, {"csascii", 1252},
    {"windows-1253", 1253}, {"cp1253", 1253},
    {"windows-1254", 1254}, {"cp1254", 1254}, {"iso-8859-9", 1254}, {"iso-ir-148", 1254},
    {"iso_8859-9", 1254}, {"latin5", 1254}, {"csisolatin5", 1254},
    {"windows-1255", 1255}, {"cp1255", 1255},
    {"windows-1256", 1256}, {"cp1256", 1256},
    {"windows-1257", 1257}, {"cp1257", 1257},
    {"windows-1258", 1258}, {"cp1258", 1258},
    {"johab", 1361},
    {"macintosh", 10000}, {"x-mac-japanese", 10001}, {"x-mac-chinesetrad", 10002},
    {"x-mac-korean", 10003}, {"x-mac-arabic", 10004}, {"x-mac-hebrew", 10005},
    {"x-mac-greek", 10006}, {"x-mac-cyrillic", 10007}, {"x-mac-chinesesimp", 10008},
    {"x-mac-romanian", 10010}, {"x-mac-ukrainian", 10017}, {"x-mac-thai", 10021},
    {"x-mac-ce", 10029}, {"x-mac-icelandic", 10079}, {"x-mac-turkish", 10081},
    {"x-mac-croatian", 10082},
    {"utf-32", 12000}, {"utf-32be", 12001},
    {"x-chinese-cns", 20000}, {"x-cp20001", 20001}, {"x-chinese-eten", 20002},
    {"x-cp20003", 20003}, {"x-cp20004", 20004}, {"x-cp20005", 20005},
    {"x-ia5", 20105}, {"x-ia5-german", 20106}, {"x-ia5-swedish", 20107},
    {"x-ia5-norwegian", 20108}, {"x-cp20261", 20261}, {"x-cp20269", 20269},
    {"ibm273", 20273}, {"ibm277", 20277}, {"ibm278", 20278}, {"ibm280", 20280},
    {"ibm284", 20284}, {"ibm285", 20285}, {"ibm290", 20290}, {"ibm297", 20297},
    {"ibm420", 20420}, {"ibm423", 20423}, {"ibm424", 20424},
    {"x-ebcdic-koreanextended", 20833}, {"ibm-thai", 20838},
    {"koi8-r", 20866}, {"cskoi8r", 20866}, {"koi", 20866}, {"koi8", 20866},
    {"ibm871", 20871}, {"ibm880", 20880}, {"ibm905", 20905}, {"ibm00924", 20924},
    {"x-cp20936", 20936}, {"x-cp20949", 20949}, {"cp1025", 21025},
    {"koi8-u", 21866}, {"koi8-ru", 21866},
    {"iso-8859-2", 28592}, {"iso8859-2", 28592}, {"iso_8859-2", 28592},
    {"iso_8859-2:1987", 28592}, {"iso-ir-101", 28592}, {"latin2", 28592}, {"l2", 28592},
    {"csisolatin2", 28592},
    {"iso-8859-3", 28593}, {"iso_8859-3", 28593}, {"iso_8859-3:1988", 28593},
    {"iso-ir-109", 28593}, {"latin3", 28593}, {"l3", 28593}, {"csisolatin3", 28593},
    {"iso-8859-4", 28594}, {"iso_8859-4", 28594}, {"iso_8859-4:1988", 28594},
    {"iso-ir-110", 28594}, {"latin4", 28594}, {"l4", 28594}, {"csisolatin4", 28594},
    {"iso-8859-5", 28595}, {"iso_8859-5", 28595}, {"iso_8859-5:1988", 28595},
    {"iso-ir-144", 28595}, {"cyrillic", 28595}, {"csisolatincyrillic", 28595},
    {"iso-8859-6", 28596}, {"iso_8859-6", 28596}, {"iso_8859-6:1987", 28596},
    {"iso-ir-127", 28596}, {"arabic", 28596}, {"csisolatinarabic", 28596},
    {"ecma-114", 28596},
    {"iso-8859-7", 28597}, {"iso_8859-7", 28597}, {"iso_8859-7:1987", 28597},
    {"iso-ir-126", 28597}, {"greek", 28597}, {"greek8", 28597}, {"csisolatingreek", 28597},
    {"ecma-118", 28597}, {"elot_928", 28597},
    {"iso-8859-8", 28598}, {"iso_8859-8", 28598}, {"iso_8859-8:1988", 28598},
    {"iso-ir-138", 28598}, {"hebrew", 28598}, {"csisolatinhebrew", 28598}, {"visual", 28598},
    {"iso-8859-13", 28603},
    {"iso-8859-15", 28605}, {"iso_8859-15", 28605}, {"latin-9", 28605}, {"latin9", 28605},
    {"l9", 28605}, {"csisolatin9", 28605},
    {"x-europa", 29001}, {"iso-8859-8-i", 38598}, {"logical", 38598},
    {"iso-2022-jp", 50220}, {"csiso2022jp", 50221},
    {"iso-2022-kr", 50225}, {"csiso2022kr", 50225}, {"iso-2022-kr-7", 50225},
    {"iso-2022-kr-7bit", 50225}, {"x-cp50227", 50227},
    {"euc-jp", 51932}, {"cseucpkdfmtjapanese", 51932}, {"x-euc", 51932}, {"x-euc-jp", 51932},
    {"euc-cn", 51936}, {"x-euc-cn", 51936},
    {"euc-kr", 51949}, {"cseuckr", 51949}, {"iso-2022-kr-8", 51949},
    {"iso-2022-kr-8bit", 51949},
    {"hz-gb-2312", 52936}, {"gb18030", 54936},
    {"x-iscii-de", 57002}, {"x-iscii-be", 57003}, {"x-iscii-ta", 57004},
    {"x-iscii-te", 57005}, {"x-iscii-as", 57006}, {"x-iscii-or", 57007},
    {"x-iscii-ka", 57008}, {"x-iscii-ma", 57009}, {"x-iscii-gu", 57010},
    {"x-iscii-pa", 57011},
    {"utf-7", 65000}, {"csunicode11utf7", 65000}, {"unicode-1-1-utf-7", 65000},
    {"unicode-2-0-utf-7", 65000},
    {"utf-8", 65001}, {"unicode-1-1-utf-8", 65001}, {"unicode-2-0-utf-8", 65001},
    {"x-unicode20utf8", 65001},
};

// Sizes NameTable, so adding a name to kNames needs no other change.
constexpr int kNameCount = int(sizeof(kNames) / sizeof(kNames[0]));
// No name is longer; a longer one cannot be in the table.
constexpr int kLongestName = 64;

// A name's hash, with a pointer back to its kNames entry.
struct HashedName {
    uint32_t hash;
    const CharsetName* pName;
};

// The kNames entries sorted by hash and built once; names that share a hash sit next to each
// other, so findName can walk them as one run.
struct NameTable {
    HashedName entries[kNameCount];

    NameTable()
    {
        // Each table name is hashed with the same function and flag that ZX_GetCodePageFromStringA
        // uses for a caller's name; otherwise equal names would get different hashes and never be
        // compared.
        for (int i = 0; i < kNameCount; ++i)
            entries[i] = {ZX_HashCode_String_GetA(kNames[i].name, -1, true), &kNames[i]};
        std::sort(entries, entries + kNameCount,
                  [](const HashedName& a, const HashedName& b) { return a.hash < b.hash; });
    }
};

char foldAscii(char c)
{
    // Only A to Z are lowered: for example, 'U' (85) becomes 'u' (117), and every other byte
    // passes unchanged.
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Case-blind match of a caller's name against a table name (ASCII, lower case).
bool sameName(const char* name, int length, const char* tableName)
{
    // The caller's name need not be terminated, so only length bytes of it are read; a table name
    // that ends first fails at its terminator.
    for (int i = 0; i < length; ++i) {
        if (!tableName[i] || foldAscii(name[i]) != tableName[i])
            return false;
    }
    // The table name must end exactly here, so a caller's 'utf-16' does not match the table's
    // 'utf-16le'.
    return tableName[length] == 0;
}

// The hash narrows the search; the name itself decides, since distinct names
// may share a hash.
uint16_t findName(uint32_t hash, const char* name, int length)
{
    // Built on the first call; a function-local static is initialised once, even when first
    // callers run concurrently.
    static const NameTable table;
    const HashedName* end = table.entries + kNameCount;
    auto below = [](const HashedName& entry, uint32_t h) { return entry.hash < h; };
    // lower_bound gives the first entry whose hash is not below the caller's; the loop then tries
    // each entry with exactly that hash and stops at the first larger hash or at the end.
    for (const HashedName* p = std::lower_bound(table.entries, end, hash, below);
         p != end && p->hash == hash; ++p) {
        if (sameName(name, length, p->pName->name))
            return p->pName->codePage;
    }
    return kUnknown;
}

// Binary search over a 31-entry pair table by the member keyField names, returning the member
// valueField names. For example, ZX_GetCodePageFromCharset(128) lands on {128, 932} and returns
// 932. A charset of 3 lands on {77, 10000}, whose key differs, so the result is kUnknown.
template <typename Pair, typename Key>
uint16_t findPair(const Pair (&pairs)[31], Key key, uint16_t Pair::*keyField,
                  uint16_t Pair::*valueField)
{
    const Pair* end = pairs + 31;
    const Pair* found = std::lower_bound(
        pairs, end, key, [keyField](const Pair& pair, Key k) { return pair.*keyField < k; });
    return found != end && found->*keyField == key ? found->*valueField : kUnknown;
}

} // namespace

uint16_t ZX_GetCodePageFromCharset(uint8_t charset)
{
    return findPair(kByCharset, uint16_t(charset), &CharsetPair::charset, &CharsetPair::codePage);
}

uint16_t ZX_GetCharsetFromCodePage(uint16_t codePage)
{
    return findPair(kByCodePage, codePage, &CharsetPair::codePage, &CharsetPair::charset);
}

uint16_t ZX_GetCodePageFromStringA(const char* name, int length)
{
    if (!name)
        return kUnknown;
    // strnlen stops after kLongestName + 1 bytes, so an unterminated buffer is read no further
    // than needed to see that it is too long; a length of 65 is then refused below.
    if (length < 0)
        length = int(strnlen(name, kLongestName + 1));
    if (length == 0 || length > kLongestName)
        return kUnknown;
    // For example, 'utf-8' with length -1 gets length 5, is hashed like the table names, and
    // sameName matches it against the table's 'utf-8', giving 65001.
    return findName(ZX_HashCode_String_GetA(name, length, true), name, length);
}

uint16_t ZX_GetCodePageFormStringW(const wchar_t* name, int length)
{
    if (!name)
        return kUnknown;
    if (length < 0)
        length = int(wcsnlen(name, kLongestName + 1));
    // A zero length is not refused here; ZX_GetCodePageFromStringA refuses it.
    if (length > kLongestName)
        return kUnknown;
    // kLongestName bytes suffice because longer names were refused above. The copy needs no
    // terminator, since the non-negative length passed on keeps ZX_GetCodePageFromStringA from
    // scanning for one.
    char bytes[kLongestName];
    for (int i = 0; i < length; ++i)
        bytes[i] = char(name[i] & 0xFF);
    return ZX_GetCodePageFromStringA(bytes, length);
}
