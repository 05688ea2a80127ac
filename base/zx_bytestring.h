// The base library's 8-bit string: a handle to a shared, reference-counted
// block that is copied only when a holder writes to it, with its non-owning
// view and its allocator-bound form.
#ifndef ZX_BYTESTRING_H
#define ZX_BYTESTRING_H

#include "zx_memory.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

class CZX_BinaryBuf;
class CZX_ByteString;
class CZX_WideString;
struct CZX_CharMap;

// Points into bytes owned by someone else; valid while they live.
class CZX_ByteStringC {
public:
    CZX_ByteStringC() : m_Ptr(nullptr), m_Length(0) {}
    CZX_ByteStringC(const char* s)
        : m_Ptr(reinterpret_cast<const uint8_t*>(s)), m_Length(s ? int(strlen(s)) : 0)
    {
    }
    CZX_ByteStringC(const char* s, int len)
        : m_Ptr(reinterpret_cast<const uint8_t*>(s)), m_Length(len > 0 ? len : 0)
    {
    }
    CZX_ByteStringC(const uint8_t* s, int len) : m_Ptr(s), m_Length(len > 0 ? len : 0) {}
    inline CZX_ByteStringC(const CZX_ByteString& s);

    const uint8_t* GetPtr() const { return m_Ptr; }
    const char* GetCStr() const { return reinterpret_cast<const char*>(m_Ptr); }
    int GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    uint8_t GetAt(int index) const { return m_Ptr[index]; }
    uint8_t operator[](int index) const { return m_Ptr[index]; }

    bool operator==(const CZX_ByteStringC& other) const
    {
        return m_Length == other.m_Length
            && (m_Length == 0 || memcmp(m_Ptr, other.m_Ptr, size_t(m_Length)) == 0);
    }
    bool operator!=(const CZX_ByteStringC& other) const { return !(*this == other); }

    // Four bytes from start, most significant first, as a key.
    uint32_t GetID(int start = 0) const;

private:
    const uint8_t* m_Ptr;
    int m_Length;
};

class CZX_ByteString {
public:
    CZX_ByteString() : m_pData(nullptr) {}
    CZX_ByteString(const char* s, int len = -1);
    CZX_ByteString(const uint8_t* s, int len);
    explicit CZX_ByteString(char c);
    CZX_ByteString(const CZX_ByteString& other);
    CZX_ByteString(const CZX_ByteStringC& view);
    CZX_ByteString(const CZX_ByteStringC& a, const CZX_ByteStringC& b);
    ~CZX_ByteString();

    void Empty();

    CZX_ByteString& operator=(const CZX_ByteString& other);
    CZX_ByteString& operator=(const char* s);
    CZX_ByteString& operator=(const CZX_ByteStringC& view);
    CZX_ByteString& operator=(const CZX_BinaryBuf& buf);
    void AssignCopy(int len, const char* s);
    void Load(const uint8_t* s, int len);

    CZX_ByteString& operator+=(const char* s)
    {
        ConcatInPlace(CLength(s), s);
        return *this;
    }
    CZX_ByteString& operator+=(char c);
    CZX_ByteString& operator+=(const CZX_ByteString& other);
    CZX_ByteString& operator+=(const CZX_ByteStringC& view);
    void ConcatInPlace(int count, const char* data);
    // Replaces the block with a grown one holding s1 then s2; false (string
    // unchanged) when the block cannot be had.
    bool ConcatCopy(int len1, const char* s1, int len2, const char* s2);

    int GetLength() const { return m_pData ? m_pData->m_nDataLength : 0; }
    bool IsEmpty() const { return GetLength() == 0; }
    const char* GetCStr() const { return m_pData ? m_pData->m_String : EmptyText(); }
    const uint8_t* GetPtr() const { return reinterpret_cast<const uint8_t*>(GetCStr()); }
    char GetAt(int index) const { return m_pData->m_String[index]; }
    char operator[](int index) const { return m_pData->m_String[index]; }

    bool Equal(const CZX_ByteStringC& view) const;
    bool operator==(const CZX_ByteString& other) const;
    bool operator==(const CZX_ByteStringC& view) const { return Equal(view); }
    bool operator==(const char* s) const { return Equal(CZX_ByteStringC(s)); }
    bool operator!=(const CZX_ByteString& other) const { return !(*this == other); }
    bool operator!=(const CZX_ByteStringC& view) const { return !Equal(view); }
    bool operator!=(const char* s) const { return !Equal(CZX_ByteStringC(s)); }
    bool operator<(const CZX_ByteString& other) const;
    int Compare(const CZX_ByteStringC& view) const;
    bool EqualNoCase(const CZX_ByteStringC& view) const;

    char* GetBuffer(int n);
    void ReleaseBuffer(int len = -1);
    char* LockBuffer();
    void Reserve(int n);
    // Readies a block of at least n characters for a caller that overwrites
    // everything; false (string empty) when there is none.
    bool AllocBeforeWrite(int n);
    // Makes the block the string's own; false when a shared block could not
    // be copied (the string is then unchanged and must not be written).
    bool CopyBeforeWrite();
    void AllocCopy(CZX_ByteString& dest, int copyLen, int copyIndex, int extraLen) const;

    CZX_ByteString Mid(int first) const;
    CZX_ByteString Mid(int first, int count) const;
    CZX_ByteString Left(int count) const;
    CZX_ByteString Right(int count) const;

    int Find(char c, int start = 0) const;
    int ReverseFind(char c) const;
    int Find(const CZX_ByteStringC& sub, int start = 0) const;

    int Insert(int index, char c);
    int Delete(int index, int count = 1);
    int Remove(char c);
    int Replace(const CZX_ByteStringC& oldText, const CZX_ByteStringC& newText);
    void SetAt(int index, char c);
    void MakeLower();
    void MakeUpper();
    void TrimLeft();
    void TrimLeft(char c);
    void TrimLeft(const CZX_ByteStringC& set);
    void TrimRight();
    void TrimRight(char c);
    void TrimRight(const CZX_ByteStringC& set);

    void Format(const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void FormatV(const char* fmt, va_list args);
    static CZX_ByteString FormatInteger(int value, unsigned flags = 0);
    static CZX_ByteString FormatInteger64(long long value);
    static CZX_ByteString FormatFloat(float value, int wholeSuffix = 0);

    CZX_WideString UTF8Decode() const;
    static CZX_ByteString FromUnicode(const wchar_t* s, int len = -1);
    static CZX_ByteString FromUnicode(const CZX_WideString& s);
    void ConvertFrom(const CZX_WideString& w, CZX_CharMap* map = nullptr);
    static CZX_ByteString LoadFromFile(const CZX_ByteStringC& path);

    uint32_t GetID(int start = 0) const;

    // FormatInteger flags.
    enum { Signed = 1, Hex = 2, UpperHex = 4 };

private:
    struct StringData {
        int64_t m_nRefs; // 1 held, 2+ shared, -1 locked
        int32_t m_nDataLength;
        int32_t m_nAllocLength;
        char m_String[1];
    };

    // Out of line, so that no compiler takes the empty text's size for the
    // size of every string's characters.
    static const char* EmptyText();
    // Length of a C string, 0 for null; too long ones fail later on the limit.
    static int CLength(const char* s)
    {
        size_t len = s ? strlen(s) : 0;
        return len > size_t(INT32_MAX) ? INT32_MAX : int(len);
    }
    static StringData* AllocData(int capacity);
    static void ReleaseData(StringData* data);
    // Room for needed characters after an append of added ones: the length
    // grown by half, or by added when that is more; 0 beyond the limit.
    int GrowthCapacity(int64_t needed, int added) const;
    // Moves a held block to a room of capacity; false (block kept) on failure.
    bool GrowData(int capacity);
    static bool IsOwned(const StringData* data) { return data->m_nRefs == 1 || data->m_nRefs == -1; }
    bool Contains(const void* p) const;
    void Attach(StringData* data);
    void SetLength(int len)
    {
        m_pData->m_nDataLength = len;
        m_pData->m_String[len] = 0;
    }
    void Trim(const CZX_ByteStringC& set, bool left, bool right);

    StringData* m_pData;
};

inline CZX_ByteStringC::CZX_ByteStringC(const CZX_ByteString& s)
    : m_Ptr(s.GetPtr()), m_Length(s.GetLength())
{
}

inline bool operator==(const char* s, const CZX_ByteString& str) { return str == s; }
inline bool operator!=(const char* s, const CZX_ByteString& str) { return str != s; }

// Bytes with a terminator and a length, from a given allocator; the holder
// releases them with Empty and the same allocator.
class CZX_ByteStringL {
public:
    void Empty(IZX_Allocator* allocator);
    char* AllocBuffer(int len, IZX_Allocator* allocator);
    void Set(const CZX_ByteStringC& view, IZX_Allocator* allocator);

    const char* GetCStr() const { return m_Ptr ? m_Ptr : ""; }
    const uint8_t* GetPtr() const { return reinterpret_cast<const uint8_t*>(GetCStr()); }
    int GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    CZX_ByteStringC AsStringC() const { return CZX_ByteStringC(GetCStr(), m_Length); }
    bool operator==(const CZX_ByteStringC& view) const { return AsStringC() == view; }
    bool operator!=(const CZX_ByteStringC& view) const { return AsStringC() != view; }

private:
    char* m_Ptr = nullptr;
    int m_Length = 0;
};

// First occurrence of sub in the len bytes at s, or null.
const char* ZX_strstr(const char* s, int len, const char* sub, int sublen);

#endif
