// Lookups between Windows charset numbers, code pages and charset names.
// Each gives 0xFFFF for an unknown value.
#ifndef ZX_CHARSET_H
#define ZX_CHARSET_H

#include <cstdint>

uint16_t ZX_GetCodePageFromCharset(uint8_t charset);
uint16_t ZX_GetCharsetFromCodePage(uint16_t codePage);
// Names compare without case; a negative length reads up to the terminator.
uint16_t ZX_GetCodePageFromStringA(const char* name, int length);
// The same after each wide character is cut to its lowest byte.
uint16_t ZX_GetCodePageFormStringW(const wchar_t* name, int length);

#endif
