// Helpers shared by the string, buffer and codec sources; not part of the
// library's interface.
#ifndef ZX_STRINGS_P_H
#define ZX_STRINGS_P_H

#include "zx_allocator_p.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zx_strings {

using zx_allocator::Allocate;
using zx_allocator::Free;
using zx_allocator::Reallocate;

// Characters of either width; a count of 0 or less copies nothing.
template <typename CharT>
void CopyChars(CharT* dst, const CharT* src, int64_t n)
{
    if (n > 0)
        memcpy(dst, src, size_t(n) * sizeof(CharT));
}

template <typename CharT>
void MoveChars(CharT* dst, const CharT* src, int64_t n)
{
    if (n > 0)
        memmove(dst, src, size_t(n) * sizeof(CharT));
}

// The shared blocks of the byte and wide strings: a header (m_nRefs,
// m_nDataLength, m_nAllocLength) and capacity characters plus a terminator,
// overhead bytes in all on top of the characters.
template <typename Data>
size_t BlockBytes(int capacity, size_t overhead)
{
    return size_t(capacity) * sizeof(Data::m_String[0]) + overhead;
}

// A held block of capacity characters, all counted as text; null when the
// capacity is out of range or the memory cannot be had.
template <typename Data>
Data* NewBlock(int capacity, int maxCapacity, size_t overhead)
{
    if (capacity <= 0 || capacity > maxCapacity)
        return nullptr;
    auto* data = static_cast<Data*>(ZXMEM_DefaultAlloc2(BlockBytes<Data>(capacity, overhead), 1, 0));
    if (!data)
        return nullptr;
    data->m_nRefs = 1;
    data->m_nDataLength = capacity;
    data->m_nAllocLength = capacity;
    data->m_String[capacity] = 0;
    return data;
}

// Drops one holder; the last one frees the block.
template <typename Data>
void ReleaseBlock(Data* data)
{
    if (!data)
        return;
    if (data->m_nRefs <= 1)
        ZXMEM_DefaultFree(data, 0);
    else
        --data->m_nRefs;
}

// Moves a held block to a room of capacity characters; null (block kept)
// on failure.
template <typename Data>
Data* GrowBlock(Data* data, int capacity, size_t overhead)
{
    if (capacity <= 0)
        return nullptr;
    auto* grown = static_cast<Data*>(ZXMEM_DefaultRealloc2(data, BlockBytes<Data>(capacity, overhead), 1, 0));
    if (!grown)
        return nullptr;
    grown->m_nRefs = 1; // a locked block that grows loses its lock
    grown->m_nAllocLength = capacity;
    grown->m_String[capacity] = 0;
    return grown;
}

// Whether p lies inside the size bytes at block (compared as addresses, so
// unrelated pointers are fine).
inline bool PointsInto(const void* p, const void* block, size_t size)
{
    auto address = reinterpret_cast<uintptr_t>(p);
    auto start = reinterpret_cast<uintptr_t>(block);
    return block && address >= start && address < start + size;
}

// A double in single precision; values beyond the float range become
// infinities instead of an undefined conversion.
inline float ToFloat(double value)
{
    if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX))
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return float(value);
}

// One step of UTF-8 decoding. Returns true with c set when a character is
// complete. Overlong forms, surrogates and values above U+10FFFF (so every
// five- and six-byte form) give U+FFFD; a stray continuation byte is dropped,
// and a lead byte drops an unfinished sequence; 0xFE and 0xFF are ignored.
struct UTF8DecodeState {
    uint32_t pending = 0; // continuation bytes still expected
    uint32_t code = 0;    // bits gathered so far
    uint32_t length = 0;  // bytes of the current sequence

    bool Feed(uint8_t byte, uint32_t& c)
    {
        if (byte < 0x80) {
            pending = 0;
            c = byte;
            return true;
        }
        if (byte < 0xC0)
            return Continue(byte, c);
        if (byte >= 0xFE)
            return false;
        uint32_t follow = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : byte < 0xF8 ? 3 : byte < 0xFC ? 4 : 5;
        pending = follow;
        length = follow + 1;
        code = uint32_t(byte & (0x3F >> follow)) << (6 * follow);
        return false;
    }

private:
    bool Continue(uint8_t byte, uint32_t& c)
    {
        if (pending == 0)
            return false;
        --pending;
        code |= uint32_t(byte & 0x3F) << (6 * pending);
        if (pending != 0)
            return false;
        c = IsWellFormed() ? code : 0xFFFD;
        return true;
    }

    bool IsWellFormed() const
    {
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length > 4 || code < kSmallest[length] || code > 0x10FFFF)
            return false;
        return code < 0xD800 || code > 0xDFFF;
    }
};

// Bytes of one character in UTF-8 as the encoder writes it: up to six for
// values up to 0x7FFFFFFF, none for negative values.
inline int UTF8Length(wchar_t c)
{
    auto u = uint32_t(c);
    if (u & 0x80000000u)
        return 0;
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : u < 0x200000 ? 4 : u < 0x4000000 ? 5 : 6;
}

inline int EncodeUTF8(wchar_t c, uint8_t* out)
{
    static const uint8_t kLead[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    int n = UTF8Length(c);
    auto u = uint32_t(c);
    if (n <= 1) {
        if (n == 1)
            out[0] = uint8_t(u);
        return n;
    }
    out[0] = uint8_t((u >> (6 * (n - 1))) | kLead[n]);
    for (int i = 1; i < n; ++i)
        out[i] = uint8_t(0x80 | ((u >> (6 * (n - 1 - i))) & 0x3F));
    return n;
}

} // namespace zx_strings

#endif
