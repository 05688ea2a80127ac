/*
 * Pins down three text-to-number readers: ZX_atof for floats, ZX_atofix32 for an integer part with
 * a 32-bit fraction, and ZX_atonum for an integer or a float stored into a caller's 4- or 8-byte
 * buffer. The rows cover odd input as well as good input: characters used as digits without
 * checks, values that saturate or wrap, and long fractions passed to the C library.
 */
#include "zx_numbertext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

TEST(NumberText, FloatReaderDoesDigitArithmeticWithoutChecks)
{
    struct Row {
        const char* text;
        float expected;
    };
    // Each non-digit counts as its code minus '0': in "1,5" the comma is -4, so 1 * 10 - 4 = 6,
    // then 6 * 10 + 5 = 65. The expected floats are compared exactly, so each one is written as
    // the float arithmetic that must match bit for bit.
    const Row rows[] = {
        {"", 0},
        {"3.25", 3.25f},
        {"-0.5", -0.5f},
        {"+-2", 2},      // a sign run after the first sign changes nothing
        {"--2", -2},
        {"-", 0},
        {"+-", 0},
        {"1a", 59},       // 1 * 10 + ('a' - '0')
        {"1,5", 65},      // only '.' separates the fraction
        {"12.", 12},
        {".5", 5 * 0.1f},
        {"0.3", 3 * 0.1f},
        {"1.0000000001", 1 + 1 * 0.0000000001f}, // ten fraction digits stay inline
    };
    for (const Row& row : rows)
        EXPECT_EQ(ZX_atof(row.text), row.expected) << row.text;
}

TEST(NumberText, FloatReaderHandsLongFractionsToTheCLibrary)
{
    // Eleven fraction digits exceed the ten handled inline, so the result must equal strtof's on
    // the same text; a leading "-+" still gives a negative result.
    EXPECT_EQ(ZX_atof("1.23456789012"), strtof("1.23456789012", nullptr));
    EXPECT_EQ(ZX_atof("-+1.23456789012"), -strtof("1.23456789012", nullptr));
    // The view ends before the trailing digits; they must not be read.
    const char text[] = "2.50000000001999";
    // Only the first 13 bytes, "2.50000000001", are in the view, so the result must equal strtof
    // on that text and not on the longer array.
    EXPECT_EQ(ZX_atof(CZX_ByteStringC(text, 13)), strtof("2.50000000001", nullptr));
}

TEST(NumberText, FixedPointPairs)
{
    struct Row {
        const char* text;
        int integer;
        unsigned int fraction;
    };
    // The fraction is the unsigned 32-bit part: 0.5 gives 5 * 429496730 = 2147483650. A negative
    // value borrows from the integer to keep the fraction positive: -1.5 is -2 plus 4294967296 -
    // 2147483650 = 2147483646. Integer parts of 2147483647 or more come back as 16777215 (2^24 -
    // 1), or -16777215 for negatives, with fraction 0, while 2147483599 passes unchanged.
    const Row rows[] = {
        {"", 0, 0},
        {"1.5", 1, 2147483650u},
        {"-1.5", -2, 2147483646u},
        {"-0.5", -1, 2147483646u},
        {"-3", -3, 0},
        {"12", 12, 0},
        {"+7.25", 7, 2 * 429496730u + 5 * 42949673u},
        {"0.1", 0, 429496730u},
        {".5", 0, 2147483650u},
        {"2.", 2, 0},
        {"12abc", 12, 0},
        {"1.999999999999", 1, 9 * 477218588u}, // digits after the ninth are ignored
        {"2147483599", 2147483599, 0},
        {"2147483647", 16777215, 0},
        {"2147483648", 16777215, 0},
        {"-2147483648", -16777215, 0},
        {"2147483648.5", 16777215, 0},
        {"10000000000", 16777215, 0},  // wraps past 2^32 to a positive sum
        {"99999999999999", 16777215, 0},
    };
    for (const Row& row : rows) {
        // The sentinels -99 and 99 show that every row overwrites both outputs.
        int integer = -99;
        unsigned int fraction = 99;
        ZX_atofix32(row.text, integer, fraction);
        EXPECT_EQ(integer, row.integer) << row.text;
        EXPECT_EQ(fraction, row.fraction) << row.text;
    }
}

TEST(NumberText, IntegerOrFloat)
{
    struct Row {
        const char* text;
        int size;
        bool isInteger;
        int64_t integer;
        float real;
    };
    // size is the byte count of the output buffer, 4 or 8; with 4, integers keep their low 32
    // bits, so 4294967297 gives 1.
    const Row rows[] = {
        {"42", 4, true, 42, 0},
        {"-7", 8, true, -7, 0},
        {"+15", 8, true, 15, 0},
        {"12x", 4, true, 12, 0},
        {"", 8, true, 0, 0},
        {"-", 8, true, 0, 0},
        {"4.5", 4, false, 0, 4.5f},
        {"x.", 8, false, 0, ('x' - '0')},
        {"4294967296", 8, true, 4294967296LL, 0},
        {"4294967297", 4, true, 1, 0}, // the low 32 bits
        {"-1", 4, true, -1, 0},
        {"9223372036854775759", 8, true, INT64_MAX - 48, 0},
        {"9223372036854775807", 8, true, 0, 0}, // the digit code overflows the sum
        {"99999999999999999999999", 8, true, 0, 0},
    };
    for (const Row& row : rows) {
        uint8_t out[8];
        // 0xAA in every byte marks what the call left alone: a 4-byte integer or any float must
        // leave out[4] as it was.
        memset(out, 0xAA, sizeof(out));
        // Starting from the opposite of the expected flag makes each row prove that the call sets
        // it.
        bool isInteger = !row.isInteger;
        ZX_atonum(row.text, isInteger, out, row.size);
        EXPECT_EQ(isInteger, row.isInteger) << row.text;
        // A float takes 4 bytes whatever the size, so even the 8-byte row "x." (72.0, from 'x' -
        // '0') must leave out[4] untouched.
        if (!row.isInteger) {
            float value = 0;
            memcpy(&value, out, sizeof(value));
            EXPECT_EQ(value, row.real) << row.text;
            EXPECT_EQ(out[4], 0xAA) << row.text;
        } else if (row.size == 8) {
            int64_t value = 0;
            memcpy(&value, out, sizeof(value));
            EXPECT_EQ(value, row.integer) << row.text;
        } else {
            int32_t value = 0;
            memcpy(&value, out, sizeof(value));
            EXPECT_EQ(value, int32_t(row.integer)) << row.text;
            EXPECT_EQ(out[4], 0xAA) << row.text;
        }
    }
}

} // namespace
