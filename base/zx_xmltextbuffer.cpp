#include "zx_xmltextbuffer.h"

#include <cwchar>

// Runs of ASCII are widened 16 bytes at a time where SSE2 and 32-bit wide
// characters allow it.
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
#define ZX_XML_SSE2 1
#include <emmintrin.h>
#else
#define ZX_XML_SSE2 0
#endif

namespace {

constexpr wchar_t kReplacementChar = 0xFFFD;

bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at pBytes (shortest form, no
// surrogate, at most U+10FFFF) and its character, or 0 for anything else.
size_t WellFormedSequence(const uint8_t* pBytes, size_t count, wchar_t& ch)
{
    const uint8_t lead = pBytes[0];
    const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || length > count)
        return 0;
    uint32_t code = uint32_t(lead & (0x7F >> length));
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(pBytes[i]))
            return 0;
        code = (code << 6) | uint32_t(pBytes[i] & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    ch = wchar_t(code);
    return length;
}

// Units reserved at a time while appending plain text, so that a long run
// does not claim room for the whole rest of the input.
constexpr size_t kPlainPiece = 4096;

// The ASCII bytes that end plain text: 0 and two more.
class PlainStops {
public:
    PlainStops(uint8_t stop, uint8_t otherStop)
        : m_Stop(stop),
          m_OtherStop(otherStop)
#if ZX_XML_SSE2
          ,
          m_Stops(_mm_set1_epi8(char(stop))),
          m_OtherStops(_mm_set1_epi8(char(otherStop)))
#endif
    {
    }

    bool Has(uint8_t byte) const { return byte == 0 || byte == m_Stop || byte == m_OtherStop; }

    // Widens the leading bytes below 0x80 that are no stop, 16 at a time
    // while whole groups of 16 remain; the number widened. pUnits has room
    // for count units.
    size_t WidenRun(const uint8_t* pBytes, size_t count, wchar_t* pUnits) const
    {
#if ZX_XML_SSE2
        const __m128i zero = _mm_setzero_si128();
        size_t done = 0;
        for (; count - done >= 16; done += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + done));
            const __m128i stops = _mm_or_si128(
                _mm_cmpeq_epi8(bytes, zero),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, m_Stops), _mm_cmpeq_epi8(bytes, m_OtherStops)));
            const int special = _mm_movemask_epi8(_mm_or_si128(bytes, stops));
            // All 16 are written; only the plain ones count.
            const __m128i low = _mm_unpacklo_epi8(bytes, zero);
            const __m128i high = _mm_unpackhi_epi8(bytes, zero);
            __m128i* pOut = reinterpret_cast<__m128i*>(pUnits + done);
            _mm_storeu_si128(pOut, _mm_unpacklo_epi16(low, zero));
            _mm_storeu_si128(pOut + 1, _mm_unpackhi_epi16(low, zero));
            _mm_storeu_si128(pOut + 2, _mm_unpacklo_epi16(high, zero));
            _mm_storeu_si128(pOut + 3, _mm_unpackhi_epi16(high, zero));
            if (special)
                return done + size_t(__builtin_ctz(unsigned(special)));
        }
        return done;
#else
        (void)pBytes;
        (void)count;
        (void)pUnits;
        return 0;
#endif
    }

private:
    uint8_t m_Stop;
    uint8_t m_OtherStop;
#if ZX_XML_SSE2
    __m128i m_Stops;
    __m128i m_OtherStops;
#endif
};

} // namespace

void CXML_TextBuffer::FlushDecoder()
{
    if (!m_bDecoding)
        return;
    const CZX_WideStringC decoded = m_Decoder.GetResult();
    m_Text.Append(decoded.GetPtr(), size_t(decoded.GetLength()));
    m_Decoder.Clear();
    m_bDecoding = false;
}

void CXML_TextBuffer::AppendAscii(const uint8_t* pBytes, size_t count)
{
    if (count == 0)
        return;
    FlushDecoder();
    wchar_t* pOut = m_Text.Extend(count);
    if (!pOut)
        return;
    for (size_t i = 0; i < count; ++i)
        pOut[i] = wchar_t(pBytes[i]);
}

void CXML_TextBuffer::AppendByte(uint8_t byte)
{
    if (byte >= 0x80) {
        m_Decoder.Input(byte);
        m_bDecoding = true;
        return;
    }
    AppendChar(byte ? wchar_t(byte) : wchar_t(kReplacementChar));
}

void CXML_TextBuffer::AppendBytes(const uint8_t* pBytes, size_t count)
{
    size_t start = 0;
    size_t i = 0;
    while (i < count) {
        if (pBytes[i] != 0 && pBytes[i] < 0x80) {
            ++i;
            continue;
        }
        AppendAscii(pBytes + start, i - start);
        i += AppendRun(pBytes + i, count - i);
        start = i;
    }
    AppendAscii(pBytes + start, count - start);
}

// Well-formed sequences are decoded here directly while the decoder holds
// nothing; from the first other byte on, the decoder takes the rest of the
// run, so the text is the same as if it had read every byte.
size_t CXML_TextBuffer::AppendRun(const uint8_t* pBytes, size_t count)
{
    if (pBytes[0] < 0x80) {
        AppendByte(pBytes[0]);
        return 1;
    }
    size_t run = 1;
    while (run < count && pBytes[run] >= 0x80)
        ++run;
    for (size_t i = m_bDecoding ? 0 : AppendWellFormed(pBytes, run); i < run; ++i)
        AppendByte(pBytes[i]);
    return run;
}

// The bytes taken from the start of the run, up to its first byte that does
// not begin a well-formed sequence.
size_t CXML_TextBuffer::AppendWellFormed(const uint8_t* pBytes, size_t count)
{
    const size_t size = m_Text.GetSize();
    wchar_t* pOut = m_Text.Extend(count);
    if (!pOut)
        return 0;
    size_t taken = 0;
    size_t written = 0;
    while (taken < count) {
        wchar_t ch = 0;
        const size_t length = WellFormedSequence(pBytes + taken, count - taken, ch);
        if (length == 0)
            break;
        pOut[written++] = ch;
        taken += length;
    }
    m_Text.Truncate(size + written);
    return taken;
}

size_t CXML_TextBuffer::AppendPlain(const uint8_t* pBytes, size_t count, uint8_t stop,
                                    uint8_t otherStop)
{
    FlushDecoder();
    const PlainStops stops(stop, otherStop);
    const uint8_t* pByte = pBytes;
    const uint8_t* pEnd = pBytes + count;
    while (pByte < pEnd) {
        const size_t piece = size_t(pEnd - pByte) < kPlainPiece ? size_t(pEnd - pByte) : kPlainPiece;
        const size_t size = m_Text.GetSize();
        wchar_t* pOut = m_Text.Extend(piece);
        if (!pOut)
            break;
        // Each unit takes at least one byte, so the piece has room for all.
        const uint8_t* pPieceEnd = pByte + piece;
        wchar_t* pUnit = pOut;
        while (pByte < pPieceEnd) {
            const size_t ascii = stops.WidenRun(pByte, size_t(pPieceEnd - pByte), pUnit);
            pByte += ascii;
            pUnit += ascii;
            if (pByte == pPieceEnd)
                break;
            const uint8_t byte = *pByte;
            if (byte < 0x80) {
                if (stops.Has(byte))
                    break;
                *pUnit++ = wchar_t(byte);
                ++pByte;
                continue;
            }
            wchar_t ch = 0;
            const size_t length = WellFormedSequence(pByte, size_t(pEnd - pByte), ch);
            if (length == 0)
                break;
            *pUnit++ = ch;
            pByte += length;
        }
        m_Text.Truncate(size + size_t(pUnit - pOut));
        if (pByte < pPieceEnd)
            break;
    }
    return size_t(pByte - pBytes);
}

void CXML_TextBuffer::AppendChar(wchar_t ch)
{
    FlushDecoder();
    m_Text.Append(ch);
}

void CXML_TextBuffer::AppendText(const CZX_WideStringC& text)
{
    FlushDecoder();
    m_Text.Append(text.GetPtr(), size_t(text.GetLength()));
}

void CXML_TextBuffer::Clear()
{
    m_Text.Clear();
    if (m_bDecoding)
        m_Decoder.Clear();
    m_bDecoding = false;
}

void CXML_TextBuffer::TrimEnd()
{
    FlushDecoder();
    size_t length = m_Text.GetSize();
    const wchar_t* pText = m_Text.GetData();
    while (length > 0) {
        const wchar_t ch = pText[length - 1];
        if (ch != L' ' && ch != L'\t' && ch != L'\r' && ch != L'\n')
            break;
        --length;
    }
    m_Text.Truncate(length);
}

CZX_WideStringC CXML_TextBuffer::GetText()
{
    FlushDecoder();
    return CZX_WideStringC(m_Text.GetData(), int(m_Text.GetSize()));
}

