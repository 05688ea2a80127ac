// Float text without the C library and a fixed-room 8-bit buffer. The
// printf-style members of the strings live with this code too.
#ifndef ZX_FORMAT_H
#define ZX_FORMAT_H

#include "zx_bytestring.h"

// Writes the shortest text of value with at most six fraction digits (three
// above 10, none from 99999.5 on) into buf (at least 32 bytes); wholeSuffix > 0
// adds ".0" to whole numbers. Returns the characters written; no terminator
// follows them except for "0".
int ZX_ftoa(float value, char* buf, int wholeSuffix);

// Copies and appends into inline room of a fixed limit, cutting what does not
// fit; never terminated, never grows. CZX_StringBuf supplies the room.
class CZX_StringBufBase {
public:
    void Copy(const CZX_ByteStringC& text);
    void Append(const CZX_ByteStringC& text);
    void Append(int value, unsigned flags);

    int GetSize() const { return m_Size; }
    int GetLimit() const { return m_Limit; }
    const char* GetPtr() const
    {
        return reinterpret_cast<const char*>(this) + sizeof(CZX_StringBufBase);
    }
    CZX_ByteStringC GetStringC() const { return CZX_ByteStringC(GetPtr(), m_Size); }

protected:
    explicit CZX_StringBufBase(int limit) : m_Limit(limit), m_Size(0) {}
    ~CZX_StringBufBase() = default;
    CZX_StringBufBase(const CZX_StringBufBase&) = delete;
    CZX_StringBufBase& operator=(const CZX_StringBufBase&) = delete;

private:
    char* Chars() { return reinterpret_cast<char*>(this) + sizeof(CZX_StringBufBase); }

    int m_Limit;
    int m_Size;
};

// The room sits right behind the base's two fields.
template <int limit>
class CZX_StringBuf : public CZX_StringBufBase {
public:
    CZX_StringBuf() : CZX_StringBufBase(limit)
    {
        static_assert(sizeof(CZX_StringBuf) >= sizeof(CZX_StringBufBase) + limit,
                      "the room must follow the base's fields");
        (void)m_Chars;
    }

private:
    char m_Chars[limit];
};

#endif
