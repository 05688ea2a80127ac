// The base library's string of 32-bit wide characters: the same shared,
// copy-on-write block design as the 8-bit string, with conversions from and
// to UTF-8, UTF-16 and the local multi-byte encoding.
#ifndef ZX_WIDESTRING_H
#define ZX_WIDESTRING_H

#include "zx_bytestring.h"

#include <cstdarg>
#include <cstdint>
#include <cwchar>

class CZX_WideString;

// Points into wide characters owned by someone else.
class CZX_WideStringC {
public:
    CZX_WideStringC() : m_Ptr(nullptr), m_Length(0) {}
    CZX_WideStringC(const wchar_t* s) : m_Ptr(s), m_Length(s ? int(wcslen(s)) : 0) {}
    CZX_WideStringC(const wchar_t* s, int len) : m_Ptr(s), m_Length(len > 0 ? len : 0) {}
    inline CZX_WideStringC(const CZX_WideString& s);

    const wchar_t* GetPtr() const { return m_Ptr; }
    int GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    wchar_t GetAt(int index) const { return m_Ptr[index]; }
    wchar_t operator[](int index) const { return m_Ptr[index]; }

    bool operator==(const CZX_WideStringC& other) const
    {
        return m_Length == other.m_Length
            && (m_Length == 0
                || wmemcmp(m_Ptr, other.m_Ptr, size_t(m_Length)) == 0);
    }
    bool operator!=(const CZX_WideStringC& other) const { return !(*this == other); }

private:
    const wchar_t* m_Ptr;
    int m_Length;
};

class CZX_WideString {
public:
    CZX_WideString() : m_pData(nullptr) {}
    CZX_WideString(const wchar_t* s, int len = -1) : m_pData(nullptr) { InitStr(s, len); }
    explicit CZX_WideString(wchar_t c);
    CZX_WideString(const CZX_WideString& other);
    CZX_WideString(const CZX_WideStringC& view);
    CZX_WideString(const CZX_WideStringC& a, const CZX_WideStringC& b);
    ~CZX_WideString();

    void InitStr(const wchar_t* s, int len);
    void Empty();

    CZX_WideString& operator=(const CZX_WideString& other);
    CZX_WideString& operator=(const wchar_t* s);
    CZX_WideString& operator=(const CZX_WideStringC& view);
    void AssignCopy(int len, const wchar_t* s);

    CZX_WideString& operator+=(wchar_t c);
    CZX_WideString& operator+=(const wchar_t* s)
    {
        ConcatInPlace(CLength(s), s);
        return *this;
    }
    CZX_WideString& operator+=(const CZX_WideString& other);
    CZX_WideString& operator+=(const CZX_WideStringC& view);
    void ConcatInPlace(int count, const wchar_t* data);
    // Replaces the block with a grown one holding s1 then s2; false (string
    // unchanged) when the block cannot be had.
    bool ConcatCopy(int len1, const wchar_t* s1, int len2, const wchar_t* s2);

    int GetLength() const { return m_pData ? m_pData->m_nDataLength : 0; }
    bool IsEmpty() const { return GetLength() == 0; }
    const wchar_t* GetPtr() const { return m_pData ? m_pData->m_String : EmptyText(); }
    operator const wchar_t*() const { return GetPtr(); }
    wchar_t GetAt(int index) const { return m_pData->m_String[index]; }
    wchar_t operator[](int index) const { return m_pData->m_String[index]; }

    bool Equal(const CZX_WideStringC& view) const;
    bool operator==(const CZX_WideStringC& view) const { return Equal(view); }
    bool operator!=(const CZX_WideStringC& view) const { return !Equal(view); }
    bool operator==(const wchar_t* s) const { return Equal(CZX_WideStringC(s)); }
    bool operator!=(const wchar_t* s) const { return !Equal(CZX_WideStringC(s)); }
    bool operator==(const CZX_WideString& other) const { return Equal(CZX_WideStringC(other)); }
    bool operator!=(const CZX_WideString& other) const { return !Equal(CZX_WideStringC(other)); }
    int Compare(const CZX_WideString& other) const;
    int Compare(const wchar_t* s) const;
    int CompareNoCase(const wchar_t* s) const;

    wchar_t* GetBuffer(int n);
    void ReleaseBuffer(int len = -1);
    wchar_t* LockBuffer();
    void Reserve(int n);
    // Readies a block of at least n characters for a caller that overwrites
    // everything; false (string empty) when there is none.
    bool AllocBeforeWrite(int n);
    // Makes the block the string's own; false when a shared block could not
    // be copied (the string is then unchanged and must not be written).
    bool CopyBeforeWrite();
    void AllocCopy(CZX_WideString& dest, int copyLen, int copyIndex, int extraLen) const;

    CZX_WideString Mid(int first) const;
    CZX_WideString Mid(int first, int count) const;
    CZX_WideString Left(int count) const;
    CZX_WideString Right(int count) const;

    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;

    int Insert(int index, wchar_t c);
    int Delete(int index, int count = 1);
    int Remove(wchar_t c);
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    void SetAt(int index, wchar_t c);
    void MakeLower();
    void MakeUpper();
    void TrimLeft();
    void TrimLeft(wchar_t c);
    void TrimLeft(const wchar_t* set);
    void TrimRight();
    void TrimRight(wchar_t c);
    void TrimRight(const wchar_t* set);

    int GetInteger() const;
    float GetFloat() const;

    void Format(const wchar_t* fmt, ...);
    void FormatV(const wchar_t* fmt, va_list args);

    CZX_ByteString UTF8Encode() const;
    CZX_ByteString UTF16LE_Encode(bool terminate = true) const;
    static CZX_WideString FromLocal(const char* s, int len = -1);
    static CZX_WideString FromUTF8(const char* s, int len = -1);
    static CZX_WideString FromUTF16LE(const unsigned short* s, int len = -1);
    static CZX_WideString FromUTF16BE(const unsigned short* s, int len = -1);
    static int WStringLength(const unsigned short* s);
    void ConvertFrom(const CZX_ByteString& bytes, CZX_CharMap* map = nullptr);

private:
    struct StringData {
        int64_t m_nRefs; // 1 held, 2+ shared, -1 locked
        int32_t m_nDataLength;
        int32_t m_nAllocLength;
        wchar_t m_String[1];
    };

    // Out of line, so that no compiler takes the empty text's size for the
    // size of every string's characters.
    static const wchar_t* EmptyText();
    // Length of a C string, 0 for null; too long ones fail later on the limit.
    static int CLength(const wchar_t* s)
    {
        size_t len = s ? wcslen(s) : 0;
        return len > size_t(INT32_MAX) ? INT32_MAX : int(len);
    }
    static StringData* AllocData(int capacity);
    // Gives a held block the length len, shrinking its room to fit; null for 0.
    static StringData* ShrinkData(StringData* data, int len);
    static void ReleaseData(StringData* data);
    // Room for needed characters: the capacity grown by half until it holds
    // them; 0 beyond the limit.
    int GrowthCapacity(int64_t needed) const;
    // Moves a held block to a room of capacity; false (block kept) on failure.
    bool GrowData(int capacity);
    static bool IsOwned(const StringData* data) { return data->m_nRefs == 1 || data->m_nRefs == -1; }
    static CZX_WideString FromUTF16(const unsigned short* s, int len, bool bigEndian);
    bool Contains(const void* p) const;
    void Attach(StringData* data);
    void SetLength(int len)
    {
        m_pData->m_nDataLength = len;
        m_pData->m_String[len] = 0;
    }
    void Trim(const wchar_t* set, bool left, bool right);

    StringData* m_pData;
};

inline CZX_WideStringC::CZX_WideStringC(const CZX_WideString& s)
    : m_Ptr(s.GetPtr()), m_Length(s.GetLength())
{
}

inline bool operator==(const CZX_WideStringC& view, const CZX_WideString& s) { return s == view; }
inline bool operator!=(const CZX_WideStringC& view, const CZX_WideString& s) { return s != view; }
inline bool operator==(const wchar_t* c, const CZX_WideString& s) { return s == c; }
inline bool operator!=(const wchar_t* c, const CZX_WideString& s) { return s != c; }
inline bool operator<(const CZX_WideString& a, const CZX_WideString& b) { return a.Compare(b) < 0; }

// Wide characters with a terminator and a length, from a given allocator;
// the holder releases them with Empty and the same allocator.
class CZX_WideStringL {
public:
    void Empty(IZX_Allocator* allocator);
    void Set(const CZX_WideStringC& view, IZX_Allocator* allocator);
    int GetInteger() const;
    float GetFloat() const;
    void TrimRight(const wchar_t* set);

    const wchar_t* GetPtr() const { return m_Ptr ? m_Ptr : L""; }
    int GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }
    CZX_WideStringC AsStringC() const { return CZX_WideStringC(GetPtr(), m_Length); }
    bool operator==(const CZX_WideStringC& view) const { return AsStringC() == view; }
    bool operator!=(const CZX_WideStringC& view) const { return AsStringC() != view; }

private:
    wchar_t* m_Ptr = nullptr;
    int m_Length = 0;
};

// Decimal text with an optional fraction to a float, without digit checks.
float ZX_wtof(const wchar_t* s, int len);

#endif
