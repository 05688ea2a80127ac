#include "zx_xmltextbuffer.h"

namespace {

constexpr wchar_t kReplacementChar = 0xFFFD;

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
    for (size_t i = 0; i < count; ++i) {
        if (pBytes[i] != 0 && pBytes[i] < 0x80)
            continue;
        AppendAscii(pBytes + start, i - start);
        AppendByte(pBytes[i]);
        start = i + 1;
    }
    AppendAscii(pBytes + start, count - start);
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

