/*
 * Implements a reference-counted wide string and a plain string owned through an allocator.
 * CZX_WideString points at a StringData block holding the ref count, length, capacity and
 * terminated characters, and a null pointer is the empty string. Copies share the block and bump
 * m_nRefs. Every mutator first makes the block its own through CopyBeforeWrite, AllocBeforeWrite
 * or a fresh allocation that Attach swaps in, releasing the old block. A negative ref count marks
 * a locked buffer, which copies duplicate instead of sharing, and the search helpers follow wcsstr
 * in stopping at the first 0 character.
 */
#include "zx_widestring.h"

#include "zx_codepage.h"
#include "zx_strings_p.h"
#include "zx_system.h"
#include "zx_utf8.h"

#include <algorithm>

namespace {

// Header and terminator of a block; a block of capacity n takes n * 4 + 28 bytes.
constexpr size_t kBlockOverhead = 28;
// The largest capacity whose block the default manager hands out.
constexpr int kMaxCapacity = int((0x7FFFFFFF - kBlockOverhead) / sizeof(wchar_t));

// Tab, newline, vertical tab, form feed, carriage return and space, used by the trims that take no
// set.
const wchar_t kWhiteSpace[] = L"\t\n\v\f\r ";

using zx_strings::CopyChars;
using zx_strings::MoveChars;

// The end of the text that the wide C functions see: its first 0 character,
// or end when there is none.
const wchar_t* CEnd(const wchar_t* text, const wchar_t* end)
{
    // wmemchr is bounded by end, so the text need not be terminated; an empty range returns end.
    const wchar_t* zero = end > text ? wmemchr(text, 0, size_t(end - text)) : nullptr;
    return zero ? zero : end;
}

// The first occurrence of sub (subLen > 0) in [p, end), or null: wcsstr
// over a text whose C end is already known.
const wchar_t* Search(const wchar_t* p, const wchar_t* end, const wchar_t* sub, int subLen)
{
    for (; end - p >= subLen; ++p) {
        // Only starts where a full match still fits are scanned: with 10 characters left and
        // subLen 3, that is the first 8.
        p = wmemchr(p, sub[0], size_t(end - p - subLen) + 1);
        if (!p)
            return nullptr;
        // After a failed compare the loop resumes one past that start.
        if (wmemcmp(p + 1, sub + 1, size_t(subLen - 1)) == 0)
            return p;
    }
    return nullptr;
}

// Occurrences of old (oldLen > 0) in the len characters at text, left to
// right without overlap; like wcsstr the search ends at the first 0.
int CountMatches(const wchar_t* text, int len, const wchar_t* old, int oldLen)
{
    int count = 0;
    const wchar_t* end = CEnd(text, text + len);
    // Stepping by oldLen keeps matches from overlapping: "aaaa" holds two of "aa", not three.
    for (const wchar_t* p = text; (p = Search(p, end, old, oldLen)); p += oldLen)
        ++count;
    return count;
}

// Writes the len characters at src to dst with every occurrence of old
// replaced by new, then a terminator. dst may equal src, or lie before it as
// long as the text written never overtakes the text still to be read.
void ReplaceInto(wchar_t* dst, const wchar_t* src, int len, const wchar_t* old, int oldLen,
                 const wchar_t* replacement, int newLen)
{
    const wchar_t* end = src + len;
    const wchar_t* searchEnd = CEnd(src, end);
    for (const wchar_t* match; (match = Search(src, searchEnd, old, oldLen)); src = match + oldLen) {
        // MoveChars copes with dst and src overlapping when the text is rewritten in its own
        // block.
        MoveChars(dst, src, match - src);
        dst += match - src;
        CopyChars(dst, replacement, newLen);
        dst += newLen;
    }
    // The tail after the last match is copied whole, including any characters past a 0.
    MoveChars(dst, src, end - src);
    dst[end - src] = 0;
}

} // namespace

// A literal with static storage, so the returned pointer stays valid.
const wchar_t* CZX_WideString::EmptyText()
{
    return L"";
}

CZX_WideString::StringData* CZX_WideString::AllocData(int capacity)
{
    // Every caller treats a null result as allocation failure.
    return zx_strings::NewBlock<StringData>(capacity, kMaxCapacity, kBlockOverhead);
}

CZX_WideString::StringData* CZX_WideString::ShrinkData(StringData* data, int len)
{
    // An empty result frees the block, since null is the empty string.
    if (len == 0) {
        ZXMEM_DefaultFree(data, 0);
        return nullptr;
    }
    if (len < data->m_nAllocLength) {
        size_t bytes = zx_strings::BlockBytes<StringData>(len, kBlockOverhead);
        // A failed shrink keeps the larger block, which is still usable; length and terminator are
        // set either way.
        if (auto* smaller = static_cast<StringData*>(ZXMEM_DefaultRealloc2(data, bytes, 1, 0))) {
            data = smaller;
            data->m_nAllocLength = len;
        }
    }
    data->m_nDataLength = len;
    data->m_String[len] = 0;
    return data;
}

void CZX_WideString::ReleaseData(StringData* data)
{
    zx_strings::ReleaseBlock(data);
}

bool CZX_WideString::Contains(const void* p) const
{
    // The terminator's slot is counted, so a pointer just past the text still counts as inside.
    return m_pData
        && zx_strings::PointsInto(p, m_pData->m_String,
                                  (size_t(m_pData->m_nAllocLength) + 1) * sizeof(wchar_t));
}

void CZX_WideString::Attach(StringData* data)
{
    // The new block is stored before the old one is released; the caller must already have counted
    // this string's reference to data.
    StringData* old = m_pData;
    m_pData = data;
    ReleaseData(old);
}

void CZX_WideString::InitStr(const wchar_t* s, int len)
{
    Empty();
    // A negative len measures s with CLength; a null s leaves the string empty.
    if (len < 0)
        len = CLength(s);
    if (s)
        ConcatInPlace(len, s);
}

CZX_WideString::CZX_WideString(wchar_t c) : m_pData(AllocData(1))
{
    if (m_pData)
        m_pData->m_String[0] = c;
}

CZX_WideString::CZX_WideString(const CZX_WideString& other) : m_pData(nullptr)
{
    if (other.IsEmpty())
        return;
    // A locked block, marked by negative refs, is duplicated instead of shared.
    if (other.m_pData->m_nRefs < 0) {
        ConcatInPlace(other.GetLength(), other.m_pData->m_String);
        return;
    }
    m_pData = other.m_pData;
    ++m_pData->m_nRefs;
}

CZX_WideString::CZX_WideString(const CZX_WideStringC& view) : m_pData(nullptr)
{
    ConcatInPlace(view.GetLength(), view.GetPtr());
}

CZX_WideString::CZX_WideString(const CZX_WideStringC& a, const CZX_WideStringC& b) : m_pData(nullptr)
{
    // Summed in 64 bits; an empty or oversized total leaves the string empty.
    int64_t total = int64_t(a.GetLength()) + b.GetLength();
    if (total == 0 || total > kMaxCapacity)
        return;
    m_pData = AllocData(int(total));
    if (!m_pData)
        return;
    CopyChars(m_pData->m_String, a.GetPtr(), a.GetLength());
    CopyChars(m_pData->m_String + a.GetLength(), b.GetPtr(), b.GetLength());
}

CZX_WideString::~CZX_WideString()
{
    ReleaseData(m_pData);
}

void CZX_WideString::Empty()
{
    ReleaseData(m_pData);
    m_pData = nullptr;
}

CZX_WideString& CZX_WideString::operator=(const CZX_WideString& other)
{
    // The same block, or both empty, needs nothing, which also covers self-assignment.
    if (m_pData == other.m_pData)
        return *this;
    if (other.IsEmpty()) {
        Empty();
        return *this;
    }
    // If either side is locked, characters are copied rather than the block shared.
    if (other.m_pData->m_nRefs < 0 || (m_pData && m_pData->m_nRefs < 0)) {
        AssignCopy(other.GetLength(), other.m_pData->m_String);
        return *this;
    }
    // The shared block gains this string's reference before the old block is released.
    ++other.m_pData->m_nRefs;
    Attach(other.m_pData);
    return *this;
}

CZX_WideString& CZX_WideString::operator=(const wchar_t* s)
{
    AssignCopy(CLength(s), s);
    return *this;
}

CZX_WideString& CZX_WideString::operator=(const CZX_WideStringC& view)
{
    AssignCopy(view.GetLength(), view.GetPtr());
    return *this;
}

void CZX_WideString::AssignCopy(int len, const wchar_t* s)
{
    // The kept block is reused only when it is this string's own and large enough; otherwise its
    // contents are dropped and a block of len takes its place.
    if (!AllocBeforeWrite(s ? len : 0))
        return;
    // s may point into the kept block itself.
    MoveChars(m_pData->m_String, s, len);
    SetLength(len);
}

CZX_WideString& CZX_WideString::operator+=(wchar_t c)
{
    ConcatInPlace(1, &c);
    return *this;
}

CZX_WideString& CZX_WideString::operator+=(const CZX_WideString& other)
{
    ConcatInPlace(other.GetLength(), other.GetPtr());
    return *this;
}

CZX_WideString& CZX_WideString::operator+=(const CZX_WideStringC& view)
{
    ConcatInPlace(view.GetLength(), view.GetPtr());
    return *this;
}

void CZX_WideString::ConcatInPlace(int count, const wchar_t* data)
{
    if (count <= 0 || !data)
        return;
    if (!m_pData) {
        m_pData = AllocData(count);
        if (m_pData)
            CopyChars(m_pData->m_String, data, count);
        return;
    }
    int len = m_pData->m_nDataLength;
    bool owned = IsOwned(m_pData);
    // Fast path: an own block with room is appended to in place.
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
    // Grows to GrowthCapacity and copies only the new characters, keeping the old ones where they
    // are.
    if (GrowData(GrowthCapacity(len + int64_t(count)))) {
        CopyChars(m_pData->m_String + len, data, count);
        SetLength(len + count);
    }
}

int CZX_WideString::GrowthCapacity(int64_t needed) const
{
    if (needed < 0 || needed > kMaxCapacity)
        return 0;
    // Starts from the current capacity, at least 2, and grows by half until it fits: from 10, a
    // need of 20 gives 15 and then 22.
    int64_t capacity = std::max(m_pData ? m_pData->m_nAllocLength : 0, 2);
    while (capacity < needed)
        capacity = capacity * 3 / 2;
    return int(std::min<int64_t>(capacity, kMaxCapacity));
}

bool CZX_WideString::GrowData(int capacity)
{
    // GrowBlock may move the block; m_pData changes only on success, so a failure leaves the
    // string intact.
    StringData* data = zx_strings::GrowBlock(m_pData, capacity, kBlockOverhead);
    if (!data)
        return false;
    m_pData = data;
    return true;
}

bool CZX_WideString::ConcatCopy(int len1, const wchar_t* s1, int len2, const wchar_t* s2)
{
    int64_t needed = int64_t(len1) + len2;
    // Both pieces are copied into a new block before Attach releases the old one, so either piece
    // may lie in the current text; a negative length fails.
    StringData* data = len1 < 0 || len2 < 0 ? nullptr : AllocData(GrowthCapacity(needed));
    if (!data)
        return false;
    CopyChars(data->m_String, s1, len1);
    CopyChars(data->m_String + len1, s2, len2);
    data->m_nDataLength = int(needed);
    data->m_String[needed] = 0;
    Attach(data);
    return true;
}

bool CZX_WideString::Equal(const CZX_WideStringC& view) const
{
    return CZX_WideStringC(*this) == view;
}

int CZX_WideString::Compare(const CZX_WideString& other) const
{
    // An empty side ranks below a non-empty one: this empty and other non-empty gives 0 - 1 = -1.
    if (!m_pData || !other.m_pData)
        return (m_pData ? 1 : 0) - (other.m_pData ? 1 : 0);
    int len = GetLength();
    int otherLen = other.GetLength();
    const wchar_t* a = m_pData->m_String;
    const wchar_t* b = other.m_pData->m_String;
    for (int i = 0, common = std::min(len, otherLen); i < common; ++i) {
        if (a[i] != b[i])
            return int32_t(a[i]) < int32_t(b[i]) ? -1 : 1;
    }
    return len < otherLen ? -1 : len > otherLen ? 1 : 0;
}

int CZX_WideString::Compare(const wchar_t* s) const
{
    if (IsEmpty())
        return !s || !*s ? 0 : -1;
    // Unlike the two-string Compare, wcscmp stops at the first 0; its result is reduced to -1, 0
    // or 1.
    int result = wcscmp(m_pData->m_String, s ? s : L"");
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int CZX_WideString::CompareNoCase(const wchar_t* s) const
{
    if (IsEmpty())
        return !s || !*s ? 0 : -1;
    // ZXSYS_wcsicmp's result is returned as it comes, without reduction to -1, 0 or 1.
    return ZXSYS_wcsicmp(m_pData->m_String, s ? s : L"");
}

wchar_t* CZX_WideString::GetBuffer(int n)
{
    if (!m_pData) {
        m_pData = AllocData(n);
        if (!m_pData)
            return nullptr;
        // A fresh buffer reads as empty until ReleaseBuffer sets its length.
        SetLength(0);
        return m_pData->m_String;
    }
    if (IsOwned(m_pData) && m_pData->m_nAllocLength >= n)
        return m_pData->m_String;
    // Reserve copies the current text into an own block of at least n; null is returned when that
    // allocation fails.
    Reserve(std::max(n, GetLength()));
    return IsOwned(m_pData) && m_pData->m_nAllocLength >= n ? m_pData->m_String : nullptr;
}

void CZX_WideString::ReleaseBuffer(int len)
{
    // CopyBeforeWrite leaves m_pData null when the shared text was empty, hence the second check.
    if (!m_pData || !CopyBeforeWrite() || !m_pData)
        return;
    int capacity = m_pData->m_nAllocLength;
    // A negative len measures to the first 0 within the capacity; a longer len is cut to the
    // capacity, and 0 frees the block.
    if (len < 0)
        len = int(wcsnlen(m_pData->m_String, size_t(capacity)));
    len = std::min(len, capacity);
    if (len == 0) {
        Empty();
        return;
    }
    SetLength(len);
}

wchar_t* CZX_WideString::LockBuffer()
{
    if (!m_pData)
        return nullptr;
    // GetBuffer(0) makes the block this string's own before it is marked locked.
    wchar_t* buffer = GetBuffer(0);
    if (buffer)
        m_pData->m_nRefs = -1;
    return buffer;
}

void CZX_WideString::Reserve(int n)
{
    // Nothing happens when the block is own and large enough; the new capacity never drops below
    // the current length.
    if (n <= 0 || (m_pData && IsOwned(m_pData) && m_pData->m_nAllocLength >= n))
        return;
    int len = GetLength();
    StringData* data = AllocData(std::max(n, len));
    if (!data)
        return;
    CopyChars(data->m_String, GetPtr(), len);
    data->m_nDataLength = len;
    data->m_String[len] = 0;
    Attach(data);
}

bool CZX_WideString::AllocBeforeWrite(int n)
{
    // Only an own block of at least n survives; otherwise the contents are dropped, not copied,
    // because the caller overwrites them.
    if (n > 0 && m_pData && IsOwned(m_pData) && m_pData->m_nAllocLength >= n)
        return true;
    Empty();
    m_pData = AllocData(n);
    return m_pData != nullptr;
}

bool CZX_WideString::CopyBeforeWrite()
{
    if (!m_pData || IsOwned(m_pData))
        return true;
    int len = m_pData->m_nDataLength;
    // An empty shared block is just released; other shared blocks are copied with their length as
    // capacity.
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

void CZX_WideString::AllocCopy(CZX_WideString& dest, int copyLen, int copyIndex, int extraLen) const
{
    int64_t total = int64_t(copyLen) + extraLen;
    // dest gets a block of copyLen + extraLen with only copyLen characters copied; a rejected size
    // leaves dest as it was, and a failed allocation empties it.
    if (total == 0 || copyLen < 0 || extraLen < 0 || total > kMaxCapacity)
        return;
    StringData* data = AllocData(int(total));
    if (data)
        CopyChars(data->m_String, GetPtr() + copyIndex, copyLen);
    dest.Attach(data);
}

CZX_WideString CZX_WideString::Mid(int first) const
{
    // A negative first counts as 0, so Mid(-3) returns the whole string.
    return Mid(first, GetLength() - std::max(first, 0));
}

CZX_WideString CZX_WideString::Mid(int first, int count) const
{
    first = std::max(first, 0);
    count = std::max(count, 0);
    int len = GetLength();
    if (first > len)
        return CZX_WideString();
    count = std::min(count, len - first);
    // The whole string is shared rather than copied.
    if (first == 0 && count == len)
        return *this;
    CZX_WideString result;
    AllocCopy(result, count, first, 0);
    return result;
}

CZX_WideString CZX_WideString::Left(int count) const
{
    return Mid(0, count);
}

CZX_WideString CZX_WideString::Right(int count) const
{
    int len = GetLength();
    // Right(5) of "abc" clamps to 3 and returns the whole string.
    count = std::min(std::max(count, 0), len);
    return Mid(len - count, count);
}

int CZX_WideString::Find(wchar_t c, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    // wcschr stops at an embedded 0, and searching for 0 itself finds the first one or the
    // terminator.
    const wchar_t* found = wcschr(m_pData->m_String + start, c);
    return found ? int(found - m_pData->m_String) : -1;
}

int CZX_WideString::Find(const wchar_t* sub, int start) const
{
    if (IsEmpty() || !sub || start < 0 || start > GetLength())
        return -1;
    const wchar_t* text = m_pData->m_String;
    const wchar_t* from = text + start;
    // An empty sub matches at start, even when start equals the length.
    if (!*sub)
        return start;
    const wchar_t* found = Search(from, CEnd(from, text + GetLength()), sub, CLength(sub));
    return found ? int(found - text) : -1;
}

int CZX_WideString::Insert(int index, wchar_t c)
{
    if (!m_pData) {
        ConcatInPlace(1, &c);
        return GetLength();
    }
    int len = m_pData->m_nDataLength;
    index = std::min(std::max(index, 0), len);
    // With an own block and a spare slot, the tail and its terminator shift up by one.
    if (IsOwned(m_pData) && m_pData->m_nAllocLength > len) {
        wchar_t* text = m_pData->m_String;
        MoveChars(text + index + 1, text + index, int64_t(len) - index + 1);
        text[index] = c;
        m_pData->m_nDataLength = len + 1;
        return len + 1;
    }
    // Otherwise a block of exactly len + 1 is built; on failure the old length is returned
    // unchanged.
    StringData* data = AllocData(len + 1);
    if (!data)
        return len;
    CopyChars(data->m_String, m_pData->m_String, index);
    data->m_String[index] = c;
    CopyChars(data->m_String + index + 1, m_pData->m_String + index, len - index);
    Attach(data);
    return len + 1;
}

int CZX_WideString::Delete(int index, int count)
{
    int len = GetLength();
    index = std::max(index, 0);
    if (len == 0 || count < 1 || index >= len || !CopyBeforeWrite())
        return len;
    // A range reaching the end just truncates: Delete(2, 100) on "abcdef" leaves "ab".
    if (int64_t(index) + count >= len) {
        SetLength(index);
        return index;
    }
    wchar_t* text = m_pData->m_String;
    // The move includes the terminator.
    MoveChars(text + index, text + index + count, int64_t(len) - index - count + 1);
    m_pData->m_nDataLength = len - count;
    return len - count;
}

int CZX_WideString::Remove(wchar_t c)
{
    int len = GetLength();
    // Checking for c first spares a shared block from being copied when c is absent.
    if (len == 0 || !wmemchr(m_pData->m_String, c, size_t(len)) || !CopyBeforeWrite())
        return 0;
    wchar_t* text = m_pData->m_String;
    wchar_t* kept = text;
    for (const wchar_t* p = text; p < text + len; ++p) {
        if (*p != c)
            *kept++ = *p;
    }
    int removed = int(text + len - kept);
    SetLength(len - removed);
    return removed;
}

int CZX_WideString::Replace(const wchar_t* oldText, const wchar_t* newText)
{
    int len = GetLength();
    if (len == 0 || !oldText || !*oldText)
        return 0;
    if (!newText)
        newText = L"";
    int oldLen = CLength(oldText);
    int newLen = CLength(newText);
    int count = CountMatches(m_pData->m_String, len, oldText, oldLen);
    // "aXbXc" with "X" replaced by "YY" gives 5 + 1 * 2 = 7.
    int64_t newLength = len + int64_t(newLen - oldLen) * count;
    if (count == 0 || newLength > kMaxCapacity)
        return 0;
    // Rewriting in place requires an own block that is large enough, with neither argument
    // pointing into it, since rewriting would change them mid-search.
    bool inPlace = IsOwned(m_pData) && m_pData->m_nAllocLength >= newLength && !Contains(oldText)
        && !Contains(newText);
    // An empty result skips allocation and is written into this string's own copy of the text.
    if (!inPlace && newLength > 0) {
        StringData* data = AllocData(int(newLength));
        if (!data)
            return 0;
        ReplaceInto(data->m_String, m_pData->m_String, len, oldText, oldLen, newText, newLen);
        Attach(data);
        return count;
    }
    if (!CopyBeforeWrite())
        return 0;
    wchar_t* text = m_pData->m_String;
    // A growing text is first moved to the end of its room, so that writing
    // from the front never overtakes the characters still to be read.
    int shift = int(std::max<int64_t>(newLength - len, 0));
    // Growing "aXb" by 2, the text moves up two slots, then ReplaceInto writes from slot 0 while
    // reading from slot 2.
    MoveChars(text + shift, text, int64_t(len) + 1);
    ReplaceInto(text, text + shift, len, oldText, oldLen, newText, newLen);
    m_pData->m_nDataLength = int(newLength);
    return count;
}

void CZX_WideString::SetAt(int index, wchar_t c)
{
    if (index < 0 || index >= GetLength() || !CopyBeforeWrite())
        return;
    m_pData->m_String[index] = c;
}

void CZX_WideString::MakeLower()
{
    // ZXSYS_wcslwr gets no length, so it works on the C string up to its first 0.
    if (!IsEmpty() && CopyBeforeWrite())
        ZXSYS_wcslwr(m_pData->m_String);
}

void CZX_WideString::MakeUpper()
{
    if (!IsEmpty() && CopyBeforeWrite())
        ZXSYS_wcsupr(m_pData->m_String);
}

void CZX_WideString::Trim(const wchar_t* set, bool left, bool right)
{
    int len = GetLength();
    if (len == 0 || !set || !*set)
        return;
    const wchar_t* text = m_pData->m_String;
    int start = 0;
    int end = len;
    // wcschr finds the terminator of set, so a 0 character counts as a member
    // at the end; at the front it stops the trim.
    while (left && start < end && text[start] != 0 && wcschr(set, text[start]))
        ++start;
    while (right && end > start && wcschr(set, text[end - 1]))
        --end;
    // When nothing is trimmed, a shared block stays shared.
    if ((start == 0 && end == len) || !CopyBeforeWrite())
        return;
    MoveChars(m_pData->m_String, m_pData->m_String + start, end - start);
    SetLength(end - start);
}

void CZX_WideString::TrimLeft()
{
    Trim(kWhiteSpace, true, false);
}

void CZX_WideString::TrimLeft(wchar_t c)
{
    // c with a terminator makes a one-member set; c of 0 gives an empty set, which Trim rejects.
    const wchar_t set[] = {c, 0};
    Trim(set, true, false);
}

void CZX_WideString::TrimLeft(const wchar_t* set)
{
    Trim(set, true, false);
}

void CZX_WideString::TrimRight()
{
    Trim(kWhiteSpace, false, true);
}

void CZX_WideString::TrimRight(wchar_t c)
{
    const wchar_t set[] = {c, 0};
    Trim(set, false, true);
}

void CZX_WideString::TrimRight(const wchar_t* set)
{
    Trim(set, false, true);
}

int CZX_WideString::GetInteger() const
{
    return IsEmpty() ? 0 : ZXSYS_wtoi(m_pData->m_String);
}

float CZX_WideString::GetFloat() const
{
    // The explicit length makes ZX_wtof read exactly the text.
    return ZX_wtof(GetPtr(), GetLength());
}

CZX_ByteString CZX_WideString::UTF8Encode() const
{
    return ZX_UTF8Encode(GetPtr(), GetLength());
}

CZX_ByteString CZX_WideString::UTF16LE_Encode(bool terminate) const
{
    int len = GetLength();
    const wchar_t* text = GetPtr();
    // One unit per character, two for each from U+10000 to U+10FFFF, plus an optional terminator:
    // "a" followed by U+1F600 needs 3 units, 6 bytes.
    int64_t units = len + (terminate ? 1 : 0);
    for (int i = 0; i < len; ++i)
        units += text[i] > 0xFFFF && text[i] <= 0x10FFFF ? 1 : 0;
    // An empty string with no terminator requested yields an empty result.
    if (units == 0 || units * 2 > 0x7FFFFFFF - 32)
        return CZX_ByteString();
    CZX_ByteString result;
    auto* out = reinterpret_cast<uint8_t*>(result.GetBuffer(int(units * 2)));
    if (!out)
        return result;
    auto put = [&out](uint32_t unit) {
        *out++ = uint8_t(unit);
        *out++ = uint8_t(unit >> 8);
    };
    for (int i = 0; i < len; ++i) {
        auto c = uint32_t(text[i]);
        if (c <= 0xFFFF) {
            put(c);
        } else if (c <= 0x10FFFF) {
            // U+1F600: 0xF600 >> 10 = 0x3D gives 0xD83D, and the low ten bits 0x200 give 0xDE00.
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            // Values above U+10FFFF become one U+FFFD unit, matching the count above.
            put(0xFFFD);
        }
    }
    if (terminate)
        put(0);
    result.ReleaseBuffer(int(units * 2));
    return result;
}

CZX_WideString CZX_WideString::FromLocal(const char* s, int len)
{
    CZX_WideString result;
    // ConvertFrom with no map decodes through the default mapper.
    result.ConvertFrom(CZX_ByteString(s, len), nullptr);
    return result;
}

CZX_WideString CZX_WideString::FromUTF8(const char* s, int len)
{
    if (!s || len == 0)
        return CZX_WideString();
    if (len < 0)
        len = int(std::min(strlen(s), size_t(kMaxCapacity) + 1));
    // Never more characters than bytes: decode into a block of that room,
    // then shrink it to the characters decoded.
    StringData* data = AllocData(len);
    if (!data)
        return CZX_WideString();
    auto* bytes = reinterpret_cast<const uint8_t*>(s);
    wchar_t* out = data->m_String;
    zx_strings::UTF8DecodeState state;
    for (int i = 0; i < len; ++i) {
        uint32_t c = bytes[i];
        // ASCII bytes outside a sequence skip the state machine; anything else goes to Feed, which
        // emits only a completed character.
        if ((c < 0x80 && state.pending == 0) || state.Feed(bytes[i], c))
            *out++ = wchar_t(c);
    }
    CZX_WideString result;
    // ShrinkData frees the block when nothing was decoded.
    result.m_pData = ShrinkData(data, int(out - data->m_String));
    return result;
}

CZX_WideString CZX_WideString::FromUTF16(const unsigned short* s, int len, bool bigEndian)
{
    if (!s || len == 0)
        return CZX_WideString();
    if (len < 0)
        len = WStringLength(s);
    auto unitAt = [s, bigEndian](int i) {
        unsigned unit = s[i];
        // Big-endian units arrive byte-swapped: 0x3412 is read as 0x1234.
        return bigEndian ? ((unit & 0xFF) << 8) | (unit >> 8) : unit;
    };
    CZX_WideString result;
    // Room for len characters suffices, since each unit yields at most one.
    wchar_t* out = result.GetBuffer(len);
    if (!out)
        return result;
    int count = 0;
    for (int i = 0; i < len; ++i) {
        unsigned unit = unitAt(i);
        unsigned next = i + 1 < len ? unitAt(i + 1) : 0;
        // Only a high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = U+1F600; lone surrogates pass through as they are.
        if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            out[count++] = wchar_t(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            ++i;
        } else {
            out[count++] = wchar_t(unit);
        }
    }
    result.ReleaseBuffer(count);
    return result;
}

CZX_WideString CZX_WideString::FromUTF16LE(const unsigned short* s, int len)
{
    return FromUTF16(s, len, false);
}

CZX_WideString CZX_WideString::FromUTF16BE(const unsigned short* s, int len)
{
    return FromUTF16(s, len, true);
}

int CZX_WideString::WStringLength(const unsigned short* s)
{
    int len = 0;
    // Counts up to the first 0 unit, stopping at kMaxCapacity.
    while (s && s[len] && len < kMaxCapacity)
        ++len;
    return len;
}

void CZX_WideString::ConvertFrom(const CZX_ByteString& bytes, CZX_CharMap* map)
{
    if (!map)
        map = CZX_CharMap::GetDefaultMapper(0);
    // The text is decoded into a temporary, then assigned to this string.
    CZX_WideString result;
    map->BytesToWide(result, map, bytes);
    *this = result;
}

void CZX_WideStringL::Empty(IZX_Allocator* allocator)
{
    // Frees with the allocator passed in, which must match the one given to Set.
    if (m_Ptr)
        zx_strings::Free(allocator, m_Ptr);
    m_Ptr = nullptr;
    m_Length = 0;
}

void CZX_WideStringL::Set(const CZX_WideStringC& view, IZX_Allocator* allocator)
{
    Empty(allocator);
    // A null or empty view leaves the string empty, with no block.
    if (!view.GetPtr() || view.IsEmpty())
        return;
    int len = view.GetLength();
    m_Ptr = static_cast<wchar_t*>(zx_strings::Allocate(allocator, size_t(len) + 1, sizeof(wchar_t)));
    if (!m_Ptr)
        return;
    wmemcpy(m_Ptr, view.GetPtr(), size_t(len));
    m_Ptr[len] = 0;
    m_Length = len;
}

int CZX_WideStringL::GetInteger() const
{
    return ZXSYS_wtoi(GetPtr());
}

float CZX_WideStringL::GetFloat() const
{
    return ZX_wtof(GetPtr(), m_Length);
}

void CZX_WideStringL::TrimRight(const wchar_t* set)
{
    if (!set || !*set || m_Length == 0)
        return;
    // Trims in place by moving the terminator; the block keeps its size.
    while (m_Length > 0 && wcschr(set, m_Ptr[m_Length - 1]))
        --m_Length;
    m_Ptr[m_Length] = 0;
}

float ZX_wtof(const wchar_t* s, int len)
{
    if (!s || len <= 0)
        return 0.0f;
    int i = 0;
    bool negative = false;
    // Only one leading sign is read; whitespace and exponents are not.
    if (s[0] == L'+' || s[0] == L'-') {
        negative = s[0] == L'-';
        i = 1;
    }
    // Digits are not checked; the whole part wraps in 32 bits.
    uint32_t whole = 0;
    for (; i < len && s[i] != L'.'; ++i)
        whole = whole * 10 + uint32_t(s[i] - L'0');
    float fraction = 0.0f;
    float scale = 0.1f;
    // i += 1 steps over the '.'; without one, the loop starts past len and adds nothing.
    for (i += 1; i < len; ++i) {
        fraction += float(s[i] - L'0') * scale;
        scale *= 0.1f;
    }
    float value = float(int32_t(whole)) + fraction;
    return negative ? -value : value;
}
