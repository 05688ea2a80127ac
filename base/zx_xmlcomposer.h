// Writes an element tree back out as UTF-8 XML text, into memory or piece by
// piece to a file. Text that XML cannot carry is replaced by U+FFFD, so the
// output is always well-formed as far as values and text go; names are
// written as they are stored.
#ifndef ZX_XMLCOMPOSER_H
#define ZX_XMLCOMPOSER_H

#include "zx_bytestring.h"
#include "zx_utf8.h"
#include "zx_widestring.h"

class CXML_Element;
class IZX_FileWrite;

class CXML_Composer {
public:
    // bRawText writes plain text children without escaping; without
    // bCompact a carriage return and line feed come before every ">" or "/>"
    // that closes a tag.
    CXML_Composer(IZX_Allocator* pAllocator, bool bRawText, bool bCompact);
    ~CXML_Composer();
    CXML_Composer(const CXML_Composer&) = delete;
    CXML_Composer& operator=(const CXML_Composer&) = delete;

    // Without a file the text goes into out (bound to the composer's
    // allocator); with one, whatever is still buffered is written to it.
    void Compose(const CXML_Element* pElement, IZX_FileWrite* pFile, CZX_ByteStringL& out);
    void ComposeElement(const CXML_Element* pElement, IZX_FileWrite* pFile);

    // The text composed so far and not yet written to a file.
    CZX_ByteStringC GetText() const { return m_Buffer.GetByteString(); }

private:
    enum class Escape { Text, RawText, CDATA, Attribute };

    void WriteToFile(IZX_FileWrite* pFile);
    void WriteName(const CZX_ByteStringL& space, const CZX_ByteStringL& name);
    void WriteTagEnd(const char* pEnd);
    void WriteEscaped(const CZX_WideStringC& text, Escape escape);

    IZX_Allocator* m_pAllocator;
    // Scratch memory from the default manager: a caller's allocator need not
    // be able to grow blocks.
    CZX_ByteTextBuf m_Buffer;
    bool m_bRawText;
    bool m_bCompact;
    bool m_bWriteFailed = false;
};

#endif
