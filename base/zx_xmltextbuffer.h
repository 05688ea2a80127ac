// Element text and attribute values as the XML parser reads them.
#ifndef ZX_XMLTEXTBUFFER_H
#define ZX_XMLTEXTBUFFER_H

#include "zx_utf8.h"
#include "zx_widestring.h"
#include "zx_xmlscratch.h"

#include <cstddef>
#include <cstdint>

// Runs of ASCII are widened in bulk, anything else goes through the
// library's UTF-8 decoder.
class CXML_TextBuffer {
public:
    CXML_TextBuffer() = default;
    CXML_TextBuffer(const CXML_TextBuffer&) = delete;
    CXML_TextBuffer& operator=(const CXML_TextBuffer&) = delete;

    // Bytes below 0x80 only.
    void AppendAscii(const uint8_t* pBytes, size_t count);
    // A byte 0 becomes U+FFFD; bytes from 0x80 on are decoded as UTF-8.
    void AppendByte(uint8_t byte);
    void AppendBytes(const uint8_t* pBytes, size_t count);
    // Appends the byte at pBytes, and with it the whole run of bytes from
    // 0x80 on that it starts; the number of bytes taken, at least 1.
    size_t AppendRun(const uint8_t* pBytes, size_t count);
    // Appends ASCII bytes other than 0, stop and otherStop, and well-formed
    // UTF-8 sequences, up to the first other byte; the number of bytes taken.
    // Not for a buffer whose decoder holds bytes when the first byte is from
    // 0x80 on: that byte continues what the decoder holds.
    size_t AppendPlain(const uint8_t* pBytes, size_t count, uint8_t stop, uint8_t otherStop);
    bool IsDecoding() const { return m_bDecoding; }
    void AppendChar(wchar_t ch);
    void AppendText(const CZX_WideStringC& text);
    void Clear();
    // Drops trailing space, tab, carriage return and line feed.
    void TrimEnd();
    CZX_WideStringC GetText();

private:
    void FlushDecoder();
    size_t AppendWellFormed(const uint8_t* pBytes, size_t count);

    CXML_Scratch<wchar_t> m_Text;
    CZX_UTF8Decoder m_Decoder;
    bool m_bDecoding = false;
};

#endif
