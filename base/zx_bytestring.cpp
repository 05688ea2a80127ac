/*
 * Implements the reference-counted byte string: a handle points to a StringData block holding a
 * reference count, length, capacity and the characters with a terminator, taken and released
 * through zx_strings helpers. Copies share one block by raising its count. Methods that write
 * first secure a block the string alone holds, through CopyBeforeWrite, AllocBeforeWrite or
 * GetBuffer, or they build a new block and pass it to Attach, which drops the old reference. A
 * count of -1 marks a block locked by LockBuffer, which copying and assignment duplicate instead
 * of sharing. Also holds the view's GetID, CZX_ByteStringL and ZX_strstr.
 */
#include "zx_bytestring.h"

#include "zx_codepage.h"
#include "zx_strings_p.h"
#include "zx_system.h"
#include "zx_utf8.h"
#include "zx_widestring.h"

#include <algorithm>
#include <cstdio>

namespace {

// Header and terminator of a block; a block of capacity n takes n + 25 bytes.
constexpr size_t kBlockOverhead = 25;
// The largest capacity whose block the default manager hands out.
constexpr int kMaxCapacity = int(0x7FFFFFFF - kBlockOverhead);

const char kWhiteSpace[] = "\t\n\v\f\r ";

// Folds only ASCII A to Z, so EqualNoCase compares every other byte, including those above 127,
// exactly.
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

} // namespace

using zx_strings::CopyChars;
using zx_strings::MoveChars;

// Packs up to four bytes, most significant first, and shifts a shorter tail left, so bytes 0x12
// 0x34 at the end give 0x12340000. A start outside the text gives 0.
uint32_t CZX_ByteStringC::GetID(int start) const
{
    if (m_Length == 0 || start < 0 || start >= m_Length)
        return 0;
    int count = std::min(4, m_Length - start);
    uint32_t id = 0;
    for (int i = 0; i < count; ++i)
        id = (id << 8) | m_Ptr[start + i];
    return id << (8 * (4 - count));
}

const char* CZX_ByteString::EmptyText()
{
    return "";
}

CZX_ByteString::StringData* CZX_ByteString::AllocData(int capacity)
{
    return zx_strings::NewBlock<StringData>(capacity, kMaxCapacity, kBlockOverhead);
}

void CZX_ByteString::ReleaseData(StringData* data)
{
    zx_strings::ReleaseBlock(data);
}

bool CZX_ByteString::Contains(const void* p) const
{
    // Counts the terminator as inside, checking m_nAllocLength + 1 bytes from the characters.
    return m_pData && zx_strings::PointsInto(p, m_pData->m_String, size_t(m_pData->m_nAllocLength) + 1);
}

void CZX_ByteString::Attach(StringData* data)
{
    // The old block is released only after the handle points at the new one, so callers that copy
    // from the old block must finish before calling this.
    StringData* old = m_pData;
    m_pData = data;
    ReleaseData(old);
}

CZX_ByteString::CZX_ByteString(const char* s, int len) : m_pData(nullptr)
{
    // A negative len measures s with strlen; a null s leaves the string empty.
    if (len < 0)
        len = CLength(s);
    if (s)
        ConcatInPlace(len, s);
}

CZX_ByteString::CZX_ByteString(const uint8_t* s, int len) : m_pData(nullptr)
{
    ConcatInPlace(len, reinterpret_cast<const char*>(s));
}

CZX_ByteString::CZX_ByteString(char c) : m_pData(AllocData(1))
{
    if (m_pData)
        m_pData->m_String[0] = c;
}

CZX_ByteString::CZX_ByteString(const CZX_ByteString& other) : m_pData(nullptr)
{
    if (other.IsEmpty())
        return;
    // A locked source gets its own copy, because sharing would let writes through the locked
    // buffer change this string too. Otherwise the block is shared by raising its count.
    if (other.m_pData->m_nRefs < 0) {
        ConcatInPlace(other.GetLength(), other.m_pData->m_String);
        return;
    }
    m_pData = other.m_pData;
    ++m_pData->m_nRefs;
}

CZX_ByteString::CZX_ByteString(const CZX_ByteStringC& view) : m_pData(nullptr)
{
    ConcatInPlace(view.GetLength(), view.GetCStr());
}

CZX_ByteString::CZX_ByteString(const CZX_ByteStringC& a, const CZX_ByteStringC& b) : m_pData(nullptr)
{
    int64_t total = int64_t(a.GetLength()) + b.GetLength();
    if (total == 0 || total > kMaxCapacity)
        return;
    m_pData = AllocData(int(total));
    if (!m_pData)
        return;
    CopyChars(m_pData->m_String, a.GetCStr(), a.GetLength());
    CopyChars(m_pData->m_String + a.GetLength(), b.GetCStr(), b.GetLength());
}

CZX_ByteString::~CZX_ByteString()
{
    ReleaseData(m_pData);
}

void CZX_ByteString::Empty()
{
    ReleaseData(m_pData);
    m_pData = nullptr;
}

CZX_ByteString& CZX_ByteString::operator=(const CZX_ByteString& other)
{
    if (m_pData == other.m_pData)
        return *this;
    if (other.IsEmpty()) {
        Empty();
        return *this;
    }
    // If either side is locked, the characters are copied so the locked block is never shared.
    // Otherwise the incoming block's count is raised before Attach releases the current one.
    if (other.m_pData->m_nRefs < 0 || (m_pData && m_pData->m_nRefs < 0)) {
        AssignCopy(other.GetLength(), other.m_pData->m_String);
        return *this;
    }
    ++other.m_pData->m_nRefs;
    Attach(other.m_pData);
    return *this;
}

CZX_ByteString& CZX_ByteString::operator=(const char* s)
{
    AssignCopy(CLength(s), s);
    return *this;
}

CZX_ByteString& CZX_ByteString::operator=(const CZX_ByteStringC& view)
{
    AssignCopy(view.GetLength(), view.GetCStr());
    return *this;
}

CZX_ByteString& CZX_ByteString::operator=(const CZX_BinaryBuf& buf)
{
    Load(buf.GetBuffer(), buf.GetSize());
    return *this;
}

void CZX_ByteString::AssignCopy(int len, const char* s)
{
    // An owned block of at least len characters is reused; otherwise the old block is released and
    // a fresh one of len is taken.
    if (!AllocBeforeWrite(s ? len : 0))
        return;
    // s may point into the kept block itself.
    MoveChars(m_pData->m_String, s, len);
    SetLength(len);
}

void CZX_ByteString::Load(const uint8_t* s, int len)
{
    Empty();
    ConcatInPlace(len, reinterpret_cast<const char*>(s));
}

CZX_ByteString& CZX_ByteString::operator+=(char c)
{
    ConcatInPlace(1, &c);
    return *this;
}

CZX_ByteString& CZX_ByteString::operator+=(const CZX_ByteString& other)
{
    ConcatInPlace(other.GetLength(), other.GetCStr());
    return *this;
}

CZX_ByteString& CZX_ByteString::operator+=(const CZX_ByteStringC& view)
{
    ConcatInPlace(view.GetLength(), view.GetCStr());
    return *this;
}

void CZX_ByteString::ConcatInPlace(int count, const char* data)
{
    if (count <= 0 || !data)
        return;
    // Takes one of four routes. With no block, a new one of exactly count is made. An owned block
    // with room is appended to in place. A shared block, or data lying inside the string's own
    // block, goes through ConcatCopy into a new block, so the source is read before it can move.
    // Any other owned block is grown.
    if (!m_pData) {
        m_pData = AllocData(count);
        if (m_pData)
            CopyChars(m_pData->m_String, data, count);
        return;
    }
    int len = m_pData->m_nDataLength;
    bool owned = IsOwned(m_pData);
    if (owned && int64_t(len) + count <= m_pData->m_nAllocLength) {
        CopyChars(m_pData->m_String + len, data, count);
        SetLength(len + count);
        return;
    }
    // A block of its own grows where it is, unless the data lies inside it.
    if (!owned || Contains(data)) {
        ConcatCopy(len, m_pData->m_String, count, data);
        return;
    }
    // Length 10, capacity 10, appending 3: GrowthCapacity(13, 3) takes 10 + max(5, 3) = 15, which
    // covers the 13 needed, so the block grows to 15.
    if (GrowData(GrowthCapacity(len + int64_t(count), count))) {
        CopyChars(m_pData->m_String + len, data, count);
        SetLength(len + count);
    }
}

int CZX_ByteString::GrowthCapacity(int64_t needed, int added) const
{
    if (added < 0 || needed < 0 || needed > kMaxCapacity)
        return 0;
    int len = GetLength();
    int64_t capacity = int64_t(len) + std::max(len / 2, added);
    return int(std::min<int64_t>(std::max(capacity, needed), kMaxCapacity));
}

bool CZX_ByteString::GrowData(int capacity)
{
    StringData* data = zx_strings::GrowBlock(m_pData, capacity, kBlockOverhead);
    if (!data)
        return false;
    m_pData = data;
    return true;
}

bool CZX_ByteString::ConcatCopy(int len1, const char* s1, int len2, const char* s2)
{
    int64_t needed = int64_t(len1) + len2;
    // A negative first length fails before any allocation. The new block's length and terminator
    // are set here explicitly.
    StringData* data = len1 < 0 ? nullptr : AllocData(GrowthCapacity(needed, len2));
    if (!data)
        return false;
    CopyChars(data->m_String, s1, len1);
    CopyChars(data->m_String + len1, s2, len2);
    data->m_nDataLength = int(needed);
    data->m_String[needed] = 0;
    Attach(data);
    return true;
}

bool CZX_ByteString::Equal(const CZX_ByteStringC& view) const
{
    return CZX_ByteStringC(*this) == view;
}

bool CZX_ByteString::operator==(const CZX_ByteString& other) const
{
    // Handles sharing one block are equal without comparing characters.
    return m_pData == other.m_pData || CZX_ByteStringC(*this) == CZX_ByteStringC(other);
}

bool CZX_ByteString::operator<(const CZX_ByteString& other) const
{
    return Compare(other) < 0;
}

int CZX_ByteString::Compare(const CZX_ByteStringC& view) const
{
    int len = GetLength();
    int common = std::min(len, view.GetLength());
    // memcmp orders bytes as unsigned. On an equal common prefix the shorter string sorts first,
    // so "ab" against "abc" gives -1.
    int result = common > 0 ? memcmp(GetCStr(), view.GetCStr(), size_t(common)) : 0;
    if (result != 0)
        return result < 0 ? -1 : 1;
    return len < view.GetLength() ? -1 : len > view.GetLength() ? 1 : 0;
}

bool CZX_ByteString::EqualNoCase(const CZX_ByteStringC& view) const
{
    int len = GetLength();
    if (len != view.GetLength())
        return false;
    const char* a = GetCStr();
    const char* b = view.GetCStr();
    for (int i = 0; i < len; ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

char* CZX_ByteString::GetBuffer(int n)
{
    // Hands out a writable buffer of at least n characters for the caller to fill before
    // ReleaseBuffer sets the length. An empty string gets a new block of length 0, and an owned
    // block that is big enough comes back unchanged. Otherwise the text and terminator are copied
    // into a new block of max(n, length), leaving a shared block to its other holders.
    if (!m_pData) {
        m_pData = AllocData(n);
        if (!m_pData)
            return nullptr;
        SetLength(0);
        return m_pData->m_String;
    }
    if (IsOwned(m_pData) && m_pData->m_nAllocLength >= n)
        return m_pData->m_String;
    int len = m_pData->m_nDataLength;
    int capacity = std::max(n, len);
    // Reached when the block holds no characters and n is not positive; the string is emptied and
    // null returned.
    if (capacity <= 0) {
        Empty();
        return nullptr;
    }
    StringData* data = AllocData(capacity);
    if (!data)
        return nullptr;
    CopyChars(data->m_String, m_pData->m_String, int64_t(len) + 1);
    data->m_nDataLength = len;
    Attach(data);
    return data->m_String;
}

void CZX_ByteString::ReleaseBuffer(int len)
{
    // The second null check covers CopyBeforeWrite emptying a shared block of length 0.
    if (!m_pData || !CopyBeforeWrite() || !m_pData)
        return;
    int capacity = m_pData->m_nAllocLength;
    // A negative len takes the text up to the first zero byte, looking no further than the
    // capacity. The result is clamped to the capacity, and 0 empties the string.
    if (len < 0)
        len = int(strnlen(m_pData->m_String, size_t(capacity)));
    len = std::min(len, capacity);
    if (len == 0) {
        Empty();
        return;
    }
    SetLength(len);
}

char* CZX_ByteString::LockBuffer()
{
    if (!m_pData)
        return nullptr;
    // GetBuffer(0) makes the block the string's own without resizing. Marking it -1 then keeps it
    // owned for IsOwned, while copies and assignments duplicate it.
    char* buffer = GetBuffer(0);
    if (buffer)
        m_pData->m_nRefs = -1;
    return buffer;
}

void CZX_ByteString::Reserve(int n)
{
    int len = GetLength();
    // Grows the capacity to n and then restores the length the text had before.
    if (GetBuffer(n))
        ReleaseBuffer(len);
}

bool CZX_ByteString::AllocBeforeWrite(int n)
{
    // A reused block keeps its old characters; the contents of a new block are for the caller to
    // overwrite.
    if (n > 0 && m_pData && IsOwned(m_pData) && m_pData->m_nAllocLength >= n)
        return true;
    Empty();
    m_pData = AllocData(n);
    return m_pData != nullptr;
}

bool CZX_ByteString::CopyBeforeWrite()
{
    if (!m_pData || IsOwned(m_pData))
        return true;
    int len = m_pData->m_nDataLength;
    // A shared block of length 0 is dropped rather than copied.
    if (len == 0) {
        Empty();
        return true;
    }
    StringData* data = AllocData(len);
    if (!data)
        return false;
    CopyChars(data->m_String, m_pData->m_String, len);
    Attach(data);
    return true;
}

void CZX_ByteString::AllocCopy(CZX_ByteString& dest, int copyLen, int copyIndex, int extraLen) const
{
    int64_t total = int64_t(copyLen) + extraLen;
    // A zero total leaves dest as it was. A failed allocation still passes null to Attach, which
    // empties dest.
    if (total == 0 || copyLen < 0 || extraLen < 0 || total > kMaxCapacity)
        return;
    StringData* data = AllocData(int(total));
    if (data)
        CopyChars(data->m_String, GetCStr() + copyIndex, copyLen);
    dest.Attach(data);
}

CZX_ByteString CZX_ByteString::Mid(int first) const
{
    return Mid(first, GetLength() - std::max(first, 0));
}

CZX_ByteString CZX_ByteString::Mid(int first, int count) const
{
    // Out-of-range values are clamped: for a five-character string, Mid(1, 10) gives the last
    // four. Asking for the whole text returns a handle sharing the block instead of a copy.
    first = std::max(first, 0);
    count = std::max(count, 0);
    int len = GetLength();
    if (first > len)
        return CZX_ByteString();
    count = std::min(count, len - first);
    if (first == 0 && count == len)
        return *this;
    CZX_ByteString result;
    AllocCopy(result, count, first, 0);
    return result;
}

CZX_ByteString CZX_ByteString::Left(int count) const
{
    return Mid(0, count);
}

CZX_ByteString CZX_ByteString::Right(int count) const
{
    int len = GetLength();
    // Right(2) of five characters becomes Mid(3, 2).
    count = std::min(std::max(count, 0), len);
    return Mid(len - count, count);
}

int CZX_ByteString::Find(char c, int start) const
{
    int len = GetLength();
    if (start < 0 || start >= len)
        return -1;
    // strchr stops at the first zero byte, so a match is found only before it.
    const char* found = strchr(m_pData->m_String + start, c);
    return found ? int(found - m_pData->m_String) : -1;
}

int CZX_ByteString::ReverseFind(char c) const
{
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_pData->m_String[i] == c)
            return i;
    }
    return -1;
}

int CZX_ByteString::Find(const CZX_ByteStringC& sub, int start) const
{
    int len = GetLength();
    // start may equal the length. An empty sub, or one longer than the rest of the text, finds
    // nothing.
    if (start < 0 || start > len || sub.IsEmpty() || sub.GetLength() > len - start)
        return -1;
    const char* found = ZX_strstr(m_pData->m_String + start, len - start, sub.GetCStr(), sub.GetLength());
    return found ? int(found - m_pData->m_String) : -1;
}

int CZX_ByteString::Insert(int index, char c)
{
    if (!m_pData) {
        ConcatInPlace(1, &c);
        return GetLength();
    }
    int len = m_pData->m_nDataLength;
    index = std::min(std::max(index, 0), len);
    // In place, the move covers len - index + 1 bytes, terminator included; otherwise a new block
    // of len + 1 is built around the character. The return is the new length, or the old one when
    // no block could be had.
    if (IsOwned(m_pData) && m_pData->m_nAllocLength > len) {
        char* text = m_pData->m_String;
        MoveChars(text + index + 1, text + index, int64_t(len) - index + 1);
        text[index] = c;
        m_pData->m_nDataLength = len + 1;
        return len + 1;
    }
    StringData* data = AllocData(len + 1);
    if (!data)
        return len;
    CopyChars(data->m_String, m_pData->m_String, index);
    data->m_String[index] = c;
    CopyChars(data->m_String + index + 1, m_pData->m_String + index, len - index);
    Attach(data);
    return len + 1;
}

int CZX_ByteString::Delete(int index, int count)
{
    int len = GetLength();
    index = std::max(index, 0);
    if (len == 0 || count < 1 || index >= len || !CopyBeforeWrite())
        return len;
    // A count reaching the end truncates at index. Otherwise the tail and terminator move down:
    // deleting 2 at index 1 of five characters leaves three.
    if (int64_t(index) + count >= len) {
        SetLength(index);
        return index;
    }
    char* text = m_pData->m_String;
    MoveChars(text + index, text + index + count, int64_t(len) - index - count + 1);
    m_pData->m_nDataLength = len - count;
    return len - count;
}

int CZX_ByteString::Remove(char c)
{
    int len = GetLength();
    // The string is made its own only when c occurs, so a shared block is not copied for nothing.
    // The loop then compacts the kept bytes in place.
    if (len == 0 || !memchr(m_pData->m_String, c, size_t(len)) || !CopyBeforeWrite())
        return 0;
    char* text = m_pData->m_String;
    char* kept = text;
    for (const char* p = text; p < text + len; ++p) {
        if (*p != c)
            *kept++ = *p;
    }
    int removed = int(text + len - kept);
    SetLength(len - removed);
    return removed;
}

int CZX_ByteString::Replace(const CZX_ByteStringC& oldText, const CZX_ByteStringC& newText)
{
    int len = GetLength();
    int oldLen = oldText.GetLength();
    int newLen = newText.GetLength();
    if (len == 0 || oldLen == 0 || oldLen > len)
        return 0;
    const char* text = m_pData->m_String;
    const char* end = text + len;
    int count = 0;
    // The first pass counts non-overlapping matches, stepping past each one. For "aaa" with old
    // "aa" and new "b" it finds one, giving length 3 + (1 - 2) = 2 and the result "ba".
    for (const char* p = text; (p = ZX_strstr(p, int(end - p), oldText.GetCStr(), oldLen)); p += oldLen)
        ++count;
    int64_t newLength = len + int64_t(newLen - oldLen) * count;
    if (count == 0 || newLength > kMaxCapacity)
        return 0;
    // Replacing every character away empties the string.
    if (newLength == 0) {
        Empty();
        return count;
    }
    StringData* data = AllocData(int(newLength));
    if (!data)
        return 0;
    char* out = data->m_String;
    const char* p = text;
    // The second pass copies the text between matches, and the new text for each match, into a
    // block sized from the first pass; the tail after the last match follows.
    for (const char* match; (match = ZX_strstr(p, int(end - p), oldText.GetCStr(), oldLen)); p = match + oldLen) {
        CopyChars(out, p, match - p);
        out += match - p;
        CopyChars(out, newText.GetCStr(), newLen);
        out += newLen;
    }
    CopyChars(out, p, end - p);
    Attach(data);
    return count;
}

void CZX_ByteString::SetAt(int index, char c)
{
    if (index < 0 || index >= GetLength() || !CopyBeforeWrite())
        return;
    m_pData->m_String[index] = c;
}

void CZX_ByteString::MakeLower()
{
    if (!IsEmpty() && CopyBeforeWrite())
        ZXSYS_strlwr(m_pData->m_String);
}

void CZX_ByteString::MakeUpper()
{
    if (!IsEmpty() && CopyBeforeWrite())
        ZXSYS_strupr(m_pData->m_String);
}

void CZX_ByteString::Trim(const CZX_ByteStringC& set, bool left, bool right)
{
    int len = GetLength();
    if (len == 0 || set.IsEmpty())
        return;
    const char* text = m_pData->m_String;
    auto inSet = [&](char c) { return memchr(set.GetCStr(), c, size_t(set.GetLength())) != nullptr; };
    int start = 0;
    int end = len;
    // Each loop stops once the kept span is empty. TrimLeft on "  ab " leaves "ab ".
    while (left && start < end && inSet(text[start]))
        ++start;
    while (right && end > start && inSet(text[end - 1]))
        --end;
    // Nothing is written when no character is cut.
    if ((start == 0 && end == len) || !CopyBeforeWrite())
        return;
    MoveChars(m_pData->m_String, m_pData->m_String + start, end - start);
    SetLength(end - start);
}

void CZX_ByteString::TrimLeft()
{
    Trim(kWhiteSpace, true, false);
}

void CZX_ByteString::TrimLeft(char c)
{
    Trim(CZX_ByteStringC(&c, 1), true, false);
}

void CZX_ByteString::TrimLeft(const CZX_ByteStringC& set)
{
    Trim(set, true, false);
}

void CZX_ByteString::TrimRight()
{
    Trim(kWhiteSpace, false, true);
}

void CZX_ByteString::TrimRight(char c)
{
    Trim(CZX_ByteStringC(&c, 1), false, true);
}

void CZX_ByteString::TrimRight(const CZX_ByteStringC& set)
{
    Trim(set, false, true);
}

CZX_WideString CZX_ByteString::UTF8Decode() const
{
    return CZX_WideString::FromUTF8(GetCStr(), GetLength());
}

CZX_ByteString CZX_ByteString::FromUnicode(const wchar_t* s, int len)
{
    if (len < 0)
        len = s ? int(wcslen(s)) : 0;
    return FromUnicode(CZX_WideString(s, len));
}

CZX_ByteString CZX_ByteString::FromUnicode(const CZX_WideString& s)
{
    CZX_ByteString result;
    result.ConvertFrom(s, nullptr);
    return result;
}

void CZX_ByteString::ConvertFrom(const CZX_WideString& w, CZX_CharMap* map)
{
    // Without a map, CZX_CharMap::GetDefaultMapper(0) does the conversion. The result is built in
    // a local string and assigned at the end.
    if (!map)
        map = CZX_CharMap::GetDefaultMapper(0);
    CZX_ByteString result;
    map->WideToBytes(result, map, w);
    *this = result;
}

CZX_ByteString CZX_ByteString::LoadFromFile(const CZX_ByteStringC& path)
{
    CZX_ByteString name(path);
    FILE* file = fopen(name.GetCStr(), "rb");
    if (!file)
        return CZX_ByteString();
    CZX_ByteString result;
    // The size comes from seeking to the end. An empty, unmeasurable or too large file yields an
    // empty string. A short read sets the length to the bytes actually read, and reading 0 bytes
    // empties the string.
    long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    char* buffer = size > 0 && size <= kMaxCapacity && fseek(file, 0, SEEK_SET) == 0
        ? result.GetBuffer(int(size))
        : nullptr;
    if (buffer)
        result.ReleaseBuffer(int(fread(buffer, 1, size_t(size), file)));
    fclose(file);
    return result;
}

uint32_t CZX_ByteString::GetID(int start) const
{
    return CZX_ByteStringC(*this).GetID(start);
}

void CZX_ByteStringL::Empty(IZX_Allocator* allocator)
{
    if (m_Ptr)
        zx_strings::Free(allocator, m_Ptr);
    m_Ptr = nullptr;
    m_Length = 0;
}

char* CZX_ByteStringL::AllocBuffer(int len, IZX_Allocator* allocator)
{
    Empty(allocator);
    if (len < 0)
        return nullptr;
    // One extra byte holds the terminator that Set writes. On failure the string stays empty.
    m_Ptr = static_cast<char*>(zx_strings::Allocate(allocator, size_t(len) + 1, 1));
    if (m_Ptr)
        m_Length = len;
    return m_Ptr;
}

void CZX_ByteStringL::Set(const CZX_ByteStringC& view, IZX_Allocator* allocator)
{
    Empty(allocator);
    if (!view.GetPtr() || view.IsEmpty() || !AllocBuffer(view.GetLength(), allocator))
        return;
    memcpy(m_Ptr, view.GetPtr(), size_t(m_Length));
    m_Ptr[m_Length] = 0;
}

const char* ZX_strstr(const char* s, int len, const char* sub, int sublen)
{
    if (!s || !sub || sublen <= 0 || sublen > len)
        return nullptr;
    // last is the final position where sub still fits. memchr jumps to the next candidate first
    // byte, and memcmp checks the rest. Searching "abcabd" for "abd": the candidate at 0 fails on
    // "bc", and the one at 3 matches.
    const char* last = s + (len - sublen);
    for (const char* p = s; p <= last; ++p) {
        p = static_cast<const char*>(memchr(p, sub[0], size_t(last - p) + 1));
        if (!p)
            return nullptr;
        if (memcmp(p + 1, sub + 1, size_t(sublen - 1)) == 0)
            return p;
    }
    return nullptr;
}
