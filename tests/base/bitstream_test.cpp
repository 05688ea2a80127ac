// Bit reading and writing, most significant bit first.
#include "zx_bitstream.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

TEST(BitStream, ReadsMostSignificantFirst)
{
    const uint8_t a5 = 0xA5;
    CZX_BitStream stream;
    stream.Init(&a5, 1);
    // 0xA5 is 10100101. The top three bits, 101, give 5, and the next five, 00101, give 5, which
    // leaves no bits in the byte.
    EXPECT_EQ(stream.GetBits(3), 5u);
    EXPECT_EQ(stream.GetBits(5), 5u);
    EXPECT_EQ(stream.GetBits(1), 0u) << "nothing left";

    stream.Init(&a5, 1);
    // A 9-bit read from one byte returns 0 and a 0-bit read also returns 0. The next 8-bit read
    // still starts at the first bit.
    EXPECT_EQ(stream.GetBits(9), 0u);
    EXPECT_EQ(stream.GetBits(0), 0u);
    EXPECT_EQ(stream.GetBits(8), 0xA5u) << "a refused read does not move";

    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    stream.Init(bytes, 5);
    EXPECT_EQ(stream.GetBits(4), 0x1u);
    // After the nibble 0x1, the 32 bits are the rest of 0x12, then 0x34, 0x56, 0x78 and the top
    // nibble of 0x9A. ByteAlign then reports bit position 40.
    EXPECT_EQ(stream.GetBits(32), 0x23456789u);
    EXPECT_EQ(stream.ByteAlign(), 40u);

    stream.Init(bytes, 5);
    EXPECT_EQ(stream.GetBits(1), 0u);
    // Aligning after one bit moves to bit 8, and aligning again at a byte boundary stays there.
    EXPECT_EQ(stream.ByteAlign(), 8u);
    EXPECT_EQ(stream.ByteAlign(), 8u);
    EXPECT_EQ(stream.GetBits(8), 0x34u);
    EXPECT_EQ(stream.GetBits(40), 0u) << "more than is left";

    stream.Init(nullptr, 4);
    EXPECT_EQ(stream.GetBits(1), 0u);
    stream.Init(bytes, 0x20000000u);
    // 0x20000000 bytes are 2^32 bits, one more than a 32-bit bit position can hold.
    EXPECT_EQ(stream.GetBits(1), 0u) << "more bits than a position can count";
}

TEST(BitWriter, PacksBits)
{
    CZX_BinaryBuf buffer;
    CZX_BitWriter writer(&buffer);
    writer.WriteBits(0x3, 2);
    writer.WriteBits(0x1, 3);
    ASSERT_GE(buffer.GetSize(), 1);
    // 11 followed by 001 fills the top five bits as 11001000, which is 0xC8.
    EXPECT_EQ(buffer.GetBuffer()[0], 0xC8);
    EXPECT_EQ(writer.GetCurBitPos(), 5);
    EXPECT_EQ(writer.GetCurBytePos(), 0);
    writer.ByteAlign();
    EXPECT_EQ(writer.GetCurBytePos(), 1);
    EXPECT_EQ(writer.GetCurBitPos(), 0);
    writer.ByteAlign();
    EXPECT_EQ(writer.GetCurBytePos(), 1);

    writer.WriteBits(-1, 0);
    // Widths of 0 and 65 write nothing and leave the position unchanged.
    writer.WriteBits(-1, 65);
    EXPECT_EQ(writer.GetCurBytePos(), 1);
    EXPECT_EQ(writer.GetCurBitPos(), 0);
    EXPECT_EQ(buffer.GetSize(), 20) << "padded ahead once";
}

TEST(BitWriter, RoundTripsThroughTheReader)
{
    std::mt19937_64 random(11);
    CZX_BinaryBuf buffer;
    CZX_BitWriter writer(&buffer);
    std::vector<std::pair<uint64_t, int>> written;
    for (int i = 0; i < 2000; ++i) {
        const int n = 1 + int(random() % 64);
        const uint64_t value = random();
        writer.WriteBits(int64_t(value), n);
        // Only the low n bits are written, so the expected value is masked. n == 64 keeps the
        // whole value because a 64-bit shift of a 64-bit value is undefined.
        written.emplace_back(n == 64 ? value : value & ((uint64_t(1) << n) - 1), n);
    }
    CZX_BitStream reader;
    reader.Init(buffer.GetBuffer(), uint32_t(buffer.GetSize()));
    for (const auto& [value, n] : written) {
        // Values wider than 32 bits are read in two calls, high part first, matching the
        // most-significant-first order in which they were written.
        const uint64_t high = n > 32 ? reader.GetBits(uint32_t(n - 32)) : 0;
        const uint64_t low = reader.GetBits(uint32_t(n > 32 ? 32 : n));
        ASSERT_EQ(n > 32 ? (high << 32) | low : low, value) << n;
    }
}

} // namespace
