/*
 * Implements the growable byte buffer, its two text subclasses and the UTF-8 helpers.
 * CZX_BinaryBuf holds a block from zx_strings through an optional allocator, with m_DataSize bytes
 * in use out of m_AllocSize. Every append path grows the block through ExpandBuf, which rounds the
 * needed size up to a step. The text buffers format numbers into small stack arrays and append
 * them. The decoder and encoder keep their output in such buffers, and the free ZX_UTF8Encode
 * functions measure the UTF-8 length first, then encode into one block of exactly that size.
 */
#include "zx_utf8.h"

#include "zx_format.h"
#include "zx_strings_p.h"
#include "zx_system.h"

#include <algorithm>
#include <climits>

namespace {

// Smallest automatic growth step: with no caller step, ExpandBuf grows by a quarter of the
// capacity but never by less than this.
constexpr int kMinAutoStep = 128;
// Extra room the UTF-8 encoder asks for whenever its buffer is full.
constexpr int kEncoderStep = 100;

} // namespace

CZX_BinaryBuf::CZX_BinaryBuf(IZX_Allocator* allocator)
    : m_pAllocator(allocator), m_AllocStep(0), m_pBuffer(nullptr), m_DataSize(0), m_AllocSize(0)
{
}

CZX_BinaryBuf::CZX_BinaryBuf(int size, IZX_Allocator* allocator) : CZX_BinaryBuf(allocator)
{
    // A size that cannot be allocated leaves the buffer empty; after a successful allocation all
    // size bytes count as data.
    if (size > 0 && Reallocate(size))
        m_DataSize = size;
}

CZX_BinaryBuf::~CZX_BinaryBuf()
{
    FreeBuffer();
}

// The sizes are reset even when no block was held, so the buffer can be reused afterwards.
void CZX_BinaryBuf::FreeBuffer()
{
    if (m_pBuffer)
        zx_strings::Free(m_pAllocator, m_pBuffer);
    m_pBuffer = nullptr;
    m_DataSize = 0;
    m_AllocSize = 0;
}

// Resizes to exactly capacity bytes. On failure the old block and sizes stay untouched, and
// m_DataSize is never adjusted here.
bool CZX_BinaryBuf::Reallocate(int capacity)
{
    void* block = m_pBuffer ? zx_strings::Reallocate(m_pAllocator, m_pBuffer, size_t(capacity))
                            : zx_strings::Allocate(m_pAllocator, size_t(capacity), 1);
    if (!block)
        return false;
    m_pBuffer = static_cast<uint8_t*>(block);
    m_AllocSize = capacity;
    return true;
}

void CZX_BinaryBuf::Delete(int start, int count)
{
    // The int64_t sum keeps start + count from overflowing; a range that runs past the data does
    // nothing at all.
    if (start < 0 || count < 0 || !m_pBuffer || int64_t(start) + count > m_DataSize)
        return;
    memmove(m_pBuffer + start, m_pBuffer + start + count, size_t(m_DataSize - start - count));
    m_DataSize -= count;
}

// Forgets the block without freeing it, so whoever holds the pointer now owns it.
void CZX_BinaryBuf::DetachBuffer()
{
    m_pBuffer = nullptr;
    m_DataSize = 0;
    m_AllocSize = 0;
}

void CZX_BinaryBuf::AttachData(void* data, int size)
{
    FreeBuffer();
    m_pBuffer = static_cast<uint8_t*>(data);
    // The attached block counts as full, so capacity equals size. FreeBuffer and Reallocate later
    // use this buffer's allocator on it, so the block must come from a compatible one.
    m_DataSize = m_AllocSize = data ? std::max(size, 0) : 0;
}

void CZX_BinaryBuf::TakeOver(CZX_BinaryBuf& other)
{
    // Without this check AttachData would free the block it is about to take.
    if (&other == this)
        return;
    AttachData(other.m_pBuffer, other.m_DataSize);
    other.DetachBuffer();
}

// The step is kept for every later growth, not just this one; the room requested is measured
// beyond the current data, so capacity reaches at least size.
bool CZX_BinaryBuf::EstimateSize(int size, int step)
{
    m_AllocStep = step;
    if (m_AllocSize < size)
        ExpandBuf(size - m_DataSize);
    return m_AllocSize >= size;
}

bool CZX_BinaryBuf::ExpandBuf(int add)
{
    int64_t needed = int64_t(m_DataSize) + add;
    if (needed <= m_AllocSize)
        return true;
    if (needed > INT_MAX)
        return false;
    // With no step set and 1000 bytes allocated, step = max(250, 128) = 250, and a need of 1100
    // rounds up to 1250.
    int64_t step = m_AllocStep > 0 ? m_AllocStep : std::max(m_AllocSize / 4, kMinAutoStep);
    int64_t capacity = (needed + step - 1) / step * step;
    // If rounding up would pass INT_MAX, the exact need is allocated instead.
    return Reallocate(int(capacity > INT_MAX ? needed : capacity));
}

bool CZX_BinaryBuf::CopyData(const void* data, int n)
{
    if (n < 0)
        return false;
    // Replaces the whole content; ExpandBuf is asked for n minus the current data so the total it
    // reaches is n, and memmove is used because the source may overlap the buffer.
    if (n > m_AllocSize && !ExpandBuf(n - m_DataSize))
        return false;
    if (n > 0)
        memmove(m_pBuffer, data, size_t(n));
    m_DataSize = n;
    return true;
}

bool CZX_BinaryBuf::AppendBlock(const void* data, int n)
{
    return InsertBlock(m_DataSize, data, n);
}

bool CZX_BinaryBuf::InsertBlock(int pos, const void* data, int n)
{
    if (n < 0 || pos < 0 || pos > m_DataSize)
        return false;
    if (n == 0)
        return true;
    // The data may lie in this buffer, which can move when it grows and whose
    // bytes from pos on move up by n.
    auto* src = static_cast<const uint8_t*>(data);
    // The source's offset is taken before growing, because Reallocate may move the block.
    bool inside = zx_strings::PointsInto(src, m_pBuffer, size_t(m_AllocSize));
    int64_t offset = inside ? src - m_pBuffer : 0;
    if (!ExpandBuf(n))
        return false;
    uint8_t* dst = m_pBuffer + pos;
    memmove(dst + n, dst, size_t(m_DataSize - pos));
    m_DataSize += n;
    if (!inside) {
        if (src)
            memcpy(dst, src, size_t(n));
        return true;
    }
    // The source run is split at pos: its part before pos stayed in place, and its part from pos
    // on moved up by n. Example: pos 2, offset 0, n 4 gives before = 2, copied from offset 0, and
    // then 2 bytes from max(0, 2) + 4 = 6, where old bytes 2 and 3 now sit.
    int64_t before = std::clamp<int64_t>(pos - offset, 0, n);
    memmove(dst, m_pBuffer + offset, size_t(before));
    memmove(dst + before, m_pBuffer + std::max<int64_t>(offset, pos) + n, size_t(n - before));
    return true;
}

bool CZX_BinaryBuf::AppendFill(uint8_t byte, int n)
{
    if (n < 0 || !ExpandBuf(n))
        return false;
    if (n > 0)
        memset(m_pBuffer + m_DataSize, byte, size_t(n));
    m_DataSize += n;
    return true;
}

CZX_ByteTextBuf& CZX_ByteTextBuf::operator<<(const CZX_ByteStringC& text)
{
    AppendBlock(text.GetPtr(), text.GetLength());
    return *this;
}

CZX_ByteTextBuf& CZX_ByteTextBuf::operator<<(int value)
{
    // Twelve bytes hold the sign, ten digits and terminator of any int, such as -2147483648.
    char digits[12];
    ZXSYS_itoa(value, digits, 10);
    return *this << CZX_ByteStringC(digits);
}

CZX_ByteTextBuf& CZX_ByteTextBuf::operator<<(unsigned int value)
{
    // Widening to long long makes values above INT_MAX print as positive rather than negative.
    return *this << static_cast<long long>(value);
}

CZX_ByteTextBuf& CZX_ByteTextBuf::operator<<(long long value)
{
    // Twenty-one bytes fit -9223372036854775808 and its terminator.
    char digits[21];
    ZXSYS_i64toa(value, digits, 10);
    return *this << CZX_ByteStringC(digits);
}

CZX_ByteTextBuf& CZX_ByteTextBuf::operator<<(double value)
{
    char text[32];
    // ZX_ftoa returns the count of characters written, which sizes the view.
    int len = ZX_ftoa(zx_strings::ToFloat(value), text, 0);
    return *this << CZX_ByteStringC(text, len);
}

CZX_ByteTextBuf& CZX_ByteTextBuf::operator<<(const CZX_ByteTextBuf& other)
{
    // Appending a buffer to itself goes through InsertBlock's path for data lying inside the
    // buffer.
    AppendBlock(other.m_pBuffer, other.m_DataSize);
    return *this;
}

CZX_ByteTextBuf& CZX_ByteTextBuf::operator=(const CZX_ByteStringC& text)
{
    CopyData(text.GetPtr(), text.GetLength());
    return *this;
}

bool CZX_WideTextBuf::AppendNarrow(const char* text, int len)
{
    // Room for all len characters is reserved at once, so each AppendChar below takes its fast
    // path.
    if (!ExpandBuf(len * int(sizeof(wchar_t))))
        return false;
    for (int i = 0; i < len; ++i)
        AppendChar(wchar_t(static_cast<unsigned char>(text[i])));
    return true;
}

CZX_WideTextBuf& CZX_WideTextBuf::operator<<(const CZX_WideStringC& text)
{
    // The byte count is computed in 64 bits, four bytes per character; text whose count would not
    // fit an int is not appended.
    int64_t bytes = int64_t(text.GetLength()) * int64_t(sizeof(wchar_t));
    if (bytes <= INT_MAX)
        AppendBlock(text.GetPtr(), int(bytes));
    return *this;
}

CZX_WideTextBuf& CZX_WideTextBuf::operator<<(const CZX_WideString& text)
{
    return *this << CZX_WideStringC(text);
}

CZX_WideTextBuf& CZX_WideTextBuf::operator<<(const wchar_t* text)
{
    return *this << CZX_WideStringC(text);
}

CZX_WideTextBuf& CZX_WideTextBuf::operator<<(int value)
{
    char digits[12];
    ZXSYS_itoa(value, digits, 10);
    AppendNarrow(digits, int(strlen(digits)));
    return *this;
}

CZX_WideTextBuf& CZX_WideTextBuf::operator<<(double value)
{
    char text[32];
    AppendNarrow(text, ZX_ftoa(zx_strings::ToFloat(value), text, 0));
    return *this;
}

CZX_WideTextBuf& CZX_WideTextBuf::operator<<(const CZX_WideTextBuf& other)
{
    AppendBlock(other.m_pBuffer, other.m_DataSize);
    return *this;
}

CZX_WideTextBuf& CZX_WideTextBuf::operator=(const CZX_WideStringC& text)
{
    int64_t bytes = int64_t(text.GetLength()) * int64_t(sizeof(wchar_t));
    if (bytes <= INT_MAX)
        CopyData(text.GetPtr(), int(bytes));
    return *this;
}

void CZX_UTF8Decoder::InputNonAscii(uint8_t byte)
{
    // The decoder's three fields are copied into a UTF8DecodeState, fed one byte, and copied back,
    // so a sequence split across Input calls resumes where it stopped; Feed reports when a
    // character is complete.
    zx_strings::UTF8DecodeState state;
    state.pending = m_PendingBytes;
    state.code = m_PendingChar;
    state.length = m_SequenceLength;
    uint32_t c;
    if (state.Feed(byte, c))
        m_Buffer.AppendChar(wchar_t(c));
    m_PendingBytes = state.pending;
    m_PendingChar = state.code;
    m_SequenceLength = state.length;
}

void CZX_UTF8Decoder::Clear()
{
    m_PendingBytes = 0;
    // Only the data size resets, so the buffer's block is kept for reuse.
    m_Buffer.Clear();
}

void CZX_UTF8Encoder::Input(wchar_t c)
{
    uint8_t bytes[6];
    // Up to six bytes per character.
    int n = zx_strings::EncodeUTF8(c, bytes);
    for (int i = 0; i < n; ++i) {
        // A full buffer asks for 100 more bytes, which ExpandBuf rounds up to its own automatic
        // step; if that growth fails, the byte is not appended.
        if (m_Buffer.GetSize() >= m_Buffer.GetCapacity() && !m_Buffer.ExpandBuf(kEncoderStep))
            continue;
        m_Buffer.AppendBlock(&bytes[i], 1);
    }
}

namespace {

// Bytes of the encoded text, or -1 when they would not fit a string.
int64_t EncodedLength(const wchar_t* s, int len)
{
    // Summed in 64 bits, so a long text cannot overflow before the INT_MAX check.
    int64_t total = 0;
    for (int i = 0; i < len; ++i)
        total += zx_strings::UTF8Length(s[i]);
    return total <= INT_MAX ? total : -1;
}

void EncodeInto(const wchar_t* s, int len, char* out)
{
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    for (int i = 0; i < len; ++i) {
        // ASCII is written directly; other characters advance by the count EncodeUTF8 reports.
        if (uint32_t(s[i]) < 0x80)
            *bytes++ = uint8_t(s[i]);
        else
            bytes += zx_strings::EncodeUTF8(s[i], bytes);
    }
}

int MeasuredLength(const wchar_t* s, int len)
{
    if (!s)
        return 0;
    // A negative len measures to the first 0, capped at INT_MAX; a null string is empty whatever
    // len says.
    return len < 0 ? int(std::min(wcslen(s), size_t(INT_MAX))) : len;
}

} // namespace

CZX_ByteString ZX_UTF8Encode(const wchar_t* s, int len)
{
    len = MeasuredLength(s, len);
    int64_t bytes = EncodedLength(s, len);
    CZX_ByteString result;
    // An empty text allocates nothing and yields an empty string.
    char* out = bytes > 0 ? result.GetBuffer(int(bytes)) : nullptr;
    if (!out)
        return result;
    EncodeInto(s, len, out);
    result.ReleaseBuffer(int(bytes));
    return result;
}

void ZX_UTF8Encode(const wchar_t* s, int len, CZX_ByteStringL& out, IZX_Allocator* allocator)
{
    len = MeasuredLength(s, len);
    int64_t bytes = EncodedLength(s, len);
    // An empty result frees whatever out held, through the allocator given.
    if (bytes <= 0) {
        out.Empty(allocator);
        return;
    }
    char* text = out.AllocBuffer(int(bytes), allocator);
    if (!text)
        return;
    EncodeInto(s, len, text);
    // The terminator goes one past the encoded bytes, so AllocBuffer's block must have room for
    // it.
    text[bytes] = 0;
}
