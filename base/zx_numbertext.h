// Fast, forgiving readers of numbers in 8-bit text. None reports an error;
// the float reader does not even check that its characters are digits.
#ifndef ZX_NUMBERTEXT_H
#define ZX_NUMBERTEXT_H

#include "zx_bytestring.h"

// Decimal text with an optional fraction to single precision.
float ZX_atof(const CZX_ByteStringC& s);

// Decimal text to a 32.32 fixed-point pair meaning integer + fraction / 2^32
// (negative numbers round the integer part down). An integer part beyond
// the int range gives 16777215, negated for '-', and no fraction.
void ZX_atofix32(const CZX_ByteStringC& s, int& integer, unsigned int& fraction);

// A float (4 bytes) when the text holds a '.', else an integer (8 bytes when
// size is 8, else 4) written to out. An integer beyond the 64-bit range gives 0.
void ZX_atonum(const CZX_ByteStringC& s, bool& isInteger, void* out, int size);

#endif
