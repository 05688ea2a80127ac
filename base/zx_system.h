// Stand-ins for C library calls with fixed, platform-independent behaviour:
// number texts, rounding, ASCII case folding, memory moves, string hashes,
// random numbers and GUIDs.
#ifndef ZX_SYSTEM_H
#define ZX_SYSTEM_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Decimal text to integer: optional sign, then digits; no white space skipped.
int ZXSYS_atoi(const char* text);
int ZXSYS_wtoi(const wchar_t* text);
int64_t ZXSYS_atoi64(const char* text);
int64_t ZXSYS_wtoi64(const wchar_t* text);

// Decimal text of an integer whatever the radix; the buffer holds at least
// 12 characters (32-bit form) or 21 (64-bit forms).
char* ZXSYS_itoa(int value, char* buffer, int radix);
char* ZXSYS_i64toa(int64_t value, char* buffer, int radix);
wchar_t* ZXSYS_i64tow(int64_t value, wchar_t* buffer, int radix);

// Decimal text with an optional fraction (no exponent); a negative length
// reads up to the terminator; `used` receives the characters consumed.
float ZXSYS_strtof(const char* text, int length, int* used);
float ZXSYS_wcstof(const wchar_t* text, int length, int* used);

// ASCII-only case change in place.
char* ZXSYS_strlwr(char* text);
char* ZXSYS_strupr(char* text);
wchar_t* ZXSYS_wcslwr(wchar_t* text);
wchar_t* ZXSYS_wcsupr(wchar_t* text);

// ASCII case-insensitive comparison: the difference of the first folded
// characters that differ. The counted forms compare exactly n units.
int ZXSYS_stricmp(const char* a, const char* b);
int ZXSYS_wcsicmp(const wchar_t* a, const wchar_t* b);
int ZXSYS_strnicmp(const char* a, const char* b, size_t n);
int ZXSYS_wcsnicmp(const wchar_t* a, const wchar_t* b, size_t n);

wchar_t* ZXSYS_wcsncpy(wchar_t* dst, const wchar_t* src, size_t n);

void* ZXSYS_memcpy32(void* dst, const void* src, size_t size);
void* ZXSYS_memmove32(void* dst, const void* src, size_t size);
int ZXSYS_memcmp32(const void* a, const void* b, size_t size);
void* ZXSYS_memset32(void* dst, int value, size_t size);
void* ZXSYS_memset8(void* dst, int value, size_t size);

// Nearest integer, halves away from zero, saturating at the int range; NaN gives 0.
int ZXSYS_round(float value);
float ZXSYS_tan(float value);
float ZXSYS_logb(float base, float x);

int _vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// Conversions in the current locale; code page, flags and source length are
// not used. An error gives 0.
int ZXSYS_WideCharToMultiByte(int codePage, unsigned long flags, const wchar_t* source,
                              int sourceLength, char* destination, int capacity);
int ZXSYS_MultiByteToWideChar(int codePage, unsigned long flags, const char* source,
                              int sourceLength, wchar_t* destination, int capacity);

// Copies the path unchanged; gives its length, or length + 1 when it does not fit.
int ZXSYS_GetFullPathName(const char* path, int capacity, char* buffer);
uint32_t ZXSYS_GetModuleFileName(void* module, char* buffer, uint32_t capacity);
FILE* ZXSYS_wfopen(const wchar_t* fileName, const wchar_t* mode);

// String hashes; a negative length reads up to the terminator.
uint32_t ZX_HashCode_String_GetA(const char* text, int length, bool ignoreCase);
uint32_t ZX_HashCode_String_GetW(const wchar_t* text, int length, bool ignoreCase);

// Mersenne twister on 848 words; the state is freed with ZX_Random_MT_Close.
void* ZX_Random_MT_Start(uint32_t seed);
uint32_t ZX_Random_MT_Generate(void* state);
void ZX_Random_MT_Close(void* state);

void ZX_Random_GenerateMT(uint32_t* buffer, int count);
void ZX_Random_GenerateBase(uint32_t* buffer, int count);
// Words from the operating system's random source.
void ZX_Random_GenerateCrypto(uint32_t* buffer, int count);

// A random (version 4, RFC 4122 variant) GUID into 16 bytes.
void ZX_GUID_CreateV4(uint8_t* guid);

#endif
