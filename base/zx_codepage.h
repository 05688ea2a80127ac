// Conversion between 8-bit encodings and wide text through character maps.
// Code page 0 is the C library's multibyte conversion in the current locale.
#ifndef ZX_CODEPAGE_H
#define ZX_CODEPAGE_H

class CZX_ByteString;
class CZX_WideString;

struct CZX_CharMap {
    void (*BytesToWide)(CZX_WideString& result, CZX_CharMap* map, const CZX_ByteString& source);
    void (*WideToBytes)(CZX_ByteString& result, CZX_CharMap* map, const CZX_WideString& source);
    int (*CodePageOf)(CZX_CharMap* map); // null: code page 0

    // The static map of a code page, or null for one without a map.
    static CZX_CharMap* GetDefaultMapper(int codePage);
};

#endif
