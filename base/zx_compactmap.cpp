/*
 * Maps 8-bit string keys to pointers in fixed 24-byte entries held by a segmented array, and
 * 32-bit keys to 32-bit values as sorted pairs in a byte buffer. A string lookup walks every entry
 * in order, comparing a 31-bit hash before the bytes. Keys of up to 11 bytes sit inside the entry,
 * and longer ones in an allocated copy that the entry points to. Removal only marks an entry
 * deleted, so string-map positions are entry indexes plus one and skip deleted entries. The pair
 * map keeps keys ascending so that its lookups can binary-search.
 */
#include "zx_compactmap.h"

#include "zx_allocator_p.h"
#include "zx_system.h"

#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// Kinds 0 to 11 are an inline key's length, and 254 and 255 mark deleted and out-of-line entries,
// so the kinds never overlap.
constexpr uint8_t kMaxInlineKey = 11;
constexpr uint8_t kDeletedKind = 254;
constexpr uint8_t kOutOfLineKind = 255;
// Stored in deleted entries; HashKey never produces it, so a deleted entry never matches a search.
constexpr uint32_t kDeletedHash = 0xFFFFFFFF;

// The entry size must equal sizeof(Entry), which the constructor checks.
constexpr int32_t kEntrySize = 24;
constexpr int32_t kEntriesPerSegment = 16;
constexpr int32_t kPointersPerIndex = 4;

// Out-of-line keys: bytes 5-6 of the entry hold the length (big-endian),
// bytes 8-15 the pointer.
constexpr size_t kLengthOffset = 0;
// These are offsets within key[]: key[2] is left as padding so that the pointer starts at entry
// byte 8.
constexpr size_t kPointerOffset = 3;

} // namespace

// hash, kind and key fill the first 16 bytes and value the last 8; kind tells how to read key.
struct CZX_CMapByteStringToPtr::Entry {
    uint32_t hash;
    uint8_t kind;
    uint8_t key[11];
    void* value;
};

static_assert(sizeof(void*) == 8, "entries are laid out for 64-bit pointers");

CZX_CMapByteStringToPtr::CZX_CMapByteStringToPtr(IZX_Allocator* pAllocator)
    : m_pAllocator(pAllocator),
      m_Entries(kEntrySize, kEntriesPerSegment, kPointersPerIndex, pAllocator)
{
    static_assert(sizeof(Entry) == kEntrySize && offsetof(Entry, value) == 16,
                  "entry layout");
}

CZX_CMapByteStringToPtr::~CZX_CMapByteStringToPtr()
{
    // Frees every out-of-line key copy the map still owns before the entries go.
    RemoveAll();
}

uint32_t CZX_CMapByteStringToPtr::HashKey(const CZX_ByteStringC& key)
{
    if (key.IsEmpty())
        return 0;
    // The low 16 bits come from the shared string hash, and the high 15 from a multiplicative hash
    // whose multiplier changes with each byte.
    const uint32_t low = ZX_HashCode_String_GetA(key.GetCStr(), key.GetLength(), false) & 0xFFFF;
    uint32_t a = 63689;
    const uint32_t b = 378551;
    uint32_t h = 0;
    for (int i = 0; i < key.GetLength(); ++i) {
        // Each byte is sign-extended before it is added, so byte 0xFF adds 0xFFFFFFFF, which
        // wraps.
        h = h * a + uint32_t(int32_t(int8_t(key[i])));
        a *= b;
    }
    // Bit 31 stays clear, so no key hash equals the deleted mark.
    return low | (h & 0x7FFF0000);
}

CZX_ByteStringC CZX_CMapByteStringToPtr::KeyOf(const Entry* pEntry)
{
    if (pEntry->kind <= kMaxInlineKey)
        return CZX_ByteStringC(pEntry->key, pEntry->kind);
    // Only deleted entries reach here, and they read as an empty key.
    if (pEntry->kind != kOutOfLineKind)
        return CZX_ByteStringC();
    // Example: length 300 is stored as key[0] = 0x01 and key[1] = 0x2C, and is read back as 1 << 8
    // | 44.
    const int length = pEntry->key[kLengthOffset] << 8 | pEntry->key[kLengthOffset + 1];
    const uint8_t* pKey = nullptr;
    // memcpy reads the pointer because key + 3 is not pointer-aligned.
    memcpy(&pKey, pEntry->key + kPointerOffset, sizeof(pKey));
    return CZX_ByteStringC(pKey, length);
}

bool CZX_CMapByteStringToPtr::StoreKey(Entry* pEntry, const CZX_ByteStringC& key, uint32_t hash,
                                       void* value)
{
    const int length = key.GetLength();
    // Keys of 0 to 11 bytes store their length as the kind and need no allocation.
    if (length <= kMaxInlineKey) {
        pEntry->kind = uint8_t(length);
        if (length)
            memcpy(pEntry->key, key.GetPtr(), size_t(length));
    } else {
        // On failure nothing in the entry has been written yet, so a reused deleted entry stays
        // deleted.
        void* pCopy = zx_allocator::Allocate(m_pAllocator, size_t(length));
        if (!pCopy)
            return false;
        memcpy(pCopy, key.GetPtr(), size_t(length));
        pEntry->kind = kOutOfLineKind;
        pEntry->key[kLengthOffset] = uint8_t(length >> 8);
        pEntry->key[kLengthOffset + 1] = uint8_t(length);
        pEntry->key[2] = 0;
        memcpy(pEntry->key + kPointerOffset, &pCopy, sizeof(pCopy));
    }
    pEntry->hash = hash;
    pEntry->value = value;
    return true;
}

void CZX_CMapByteStringToPtr::ReleaseKey(Entry* pEntry)
{
    if (pEntry->kind == kOutOfLineKind) {
        void* pKey = const_cast<uint8_t*>(KeyOf(pEntry).GetPtr());
        zx_allocator::Free(m_pAllocator, pKey);
    }
    // The entry stays in the array, where SetAt may later reuse it.
    pEntry->kind = kDeletedKind;
    pEntry->hash = kDeletedHash;
}

CZX_CMapByteStringToPtr::Entry* CZX_CMapByteStringToPtr::FindEntry(const CZX_ByteStringC& key,
                                                                   Entry** ppFirstDeleted) const
{
    struct Search {
        const CZX_ByteStringC& key;
        uint32_t hash;
        Entry* pFirstDeleted;
    } search = {key, HashKey(key), nullptr};
    // Returning false ends the walk at the current entry, which becomes the result. When nothing
    // matches, the walk covers every entry, so pFirstDeleted is the earliest deleted one.
    void* pFound = m_Entries.Iterate(
        [](void* param, void* pUnit) {
            auto* pSearch = static_cast<Search*>(param);
            auto* pEntry = static_cast<Entry*>(pUnit);
            // The hash only narrows the search: distinct keys may share it.
            if (pEntry->hash == pSearch->hash && KeyOf(pEntry) == pSearch->key)
                return false;
            if (pEntry->kind == kDeletedKind && !pSearch->pFirstDeleted)
                pSearch->pFirstDeleted = pEntry;
            return true;
        },
        &search);
    if (ppFirstDeleted)
        *ppFirstDeleted = search.pFirstDeleted;
    return static_cast<Entry*>(pFound);
}

CZX_CMapByteStringToPtr::Entry* CZX_CMapByteStringToPtr::AppendEntry(const CZX_ByteStringC& key,
                                                                     uint32_t hash, void* value)
{
    auto* pEntry = static_cast<Entry*>(m_Entries.Add());
    if (!pEntry)
        return nullptr;
    if (StoreKey(pEntry, key, hash, value))
        return pEntry;
    // The failed entry is the last one, just added, so deleting it leaves the array as it was.
    m_Entries.Delete(m_Entries.GetSize() - 1, 1);
    return nullptr;
}

bool CZX_CMapByteStringToPtr::SetAt(const CZX_ByteStringC& key, void* value)
{
    if (key.GetLength() > kMaxKeyLength)
        return false;
    Entry* pFirstDeleted = nullptr;
    if (Entry* pEntry = FindEntry(key, &pFirstDeleted)) {
        pEntry->value = value;
        return true;
    }
    const uint32_t hash = HashKey(key);
    // Reusing the earliest deleted entry keeps the array from growing after removals.
    if (pFirstDeleted)
        return StoreKey(pFirstDeleted, key, hash, value);
    return AppendEntry(key, hash, value) != nullptr;
}

// Appends without looking for the key, so a key can appear twice. Lookup then returns the earliest
// live one, and each RemoveKey removes one.
bool CZX_CMapByteStringToPtr::AddValue(const CZX_ByteStringC& key, void* value)
{
    if (key.GetLength() > kMaxKeyLength)
        return false;
    return AppendEntry(key, HashKey(key), value) != nullptr;
}

bool CZX_CMapByteStringToPtr::Lookup(const CZX_ByteStringC& key, void*& value) const
{
    const Entry* pEntry = FindEntry(key);
    if (!pEntry)
        return false;
    value = pEntry->value;
    return true;
}

// A missing key leaves the map unchanged.
void CZX_CMapByteStringToPtr::RemoveKey(const CZX_ByteStringC& key)
{
    if (Entry* pEntry = FindEntry(key))
        ReleaseKey(pEntry);
}

void CZX_CMapByteStringToPtr::RemoveAll()
{
    m_Entries.Iterate(
        [](void* param, void* pUnit) {
            // Entries already deleted pass through again, but their kind is not out-of-line, so
            // nothing is freed for them.
            static_cast<CZX_CMapByteStringToPtr*>(param)->ReleaseKey(static_cast<Entry*>(pUnit));
            return true;
        },
        this);
    m_Entries.RemoveAll();
}

// This is a full walk, so its cost grows with every entry kept, deleted ones included.
int32_t CZX_CMapByteStringToPtr::GetCount() const
{
    int32_t count = 0;
    m_Entries.Iterate(
        [](void* param, void* pUnit) {
            if (static_cast<Entry*>(pUnit)->kind != kDeletedKind)
                ++*static_cast<int32_t*>(param);
            return true;
        },
        &count);
    return count;
}

CZX_CMapByteStringToPtr::Entry* CZX_CMapByteStringToPtr::EntryAt(int32_t index) const
{
    return static_cast<Entry*>(m_Entries.GetAt(index));
}

ZX_POSITION CZX_CMapByteStringToPtr::PositionFrom(int32_t index) const
{
    for (int32_t i = index; i < m_Entries.GetSize(); ++i) {
        if (EntryAt(i)->kind != kDeletedKind)
            return reinterpret_cast<ZX_POSITION>(uintptr_t(i) + 1);
    }
    return nullptr;
}

ZX_POSITION CZX_CMapByteStringToPtr::GetStartPosition() const
{
    return PositionFrom(0);
}

void CZX_CMapByteStringToPtr::GetNextAssoc(ZX_POSITION& position, CZX_ByteString& key,
                                           void*& value) const
{
    if (!position)
        return;
    const uintptr_t index = reinterpret_cast<uintptr_t>(position) - 1;
    // A position outside the int32_t range is treated like an index past the end and ends the
    // walk.
    const Entry* pEntry = index < uintptr_t(INT32_MAX) ? EntryAt(int32_t(index)) : nullptr;
    if (!pEntry) {
        position = nullptr;
        return;
    }
    key = KeyOf(pEntry);
    value = pEntry->value;
    // The next position skips deleted entries, and it is null after the last live one.
    position = PositionFrom(int32_t(index) + 1);
}

void* CZX_CMapByteStringToPtr::GetNextValue(ZX_POSITION& position) const
{
    CZX_ByteString key;
    void* value = nullptr;
    // The key copy is made only to be discarded.
    GetNextAssoc(position, key, value);
    return value;
}

// Sorted pairs.

int32_t CZX_CMapDWordToDWord::LowerBound(uint32_t key) const
{
    // Example: with keys 2, 5, 9 and key 5, middle 1 is not below 5, so high becomes 1; middle 0
    // is below, so low becomes 1; the result is 1.
    const Pair* pPairs = Pairs();
    int32_t low = 0;
    int32_t high = PairCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (pPairs[middle].key < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool CZX_CMapDWordToDWord::SetAt(uint32_t key, uint32_t value)
{
    const Pair pair = {key, value};
    const int32_t count = PairCount();
    // A key above the last one is appended without a search, which keeps ascending inserts cheap.
    if (count == 0 || key > Pairs()[count - 1].key)
        return m_Buffer.AppendBlock(&pair, int(sizeof(pair)));
    // Here key is at most the last key, so index is below count and Pairs()[index] exists.
    const int32_t index = LowerBound(key);
    if (Pairs()[index].key == key) {
        Pairs()[index].value = value;
        return true;
    }
    // The offset is in bytes: index 2 inserts the 8-byte pair at byte 16 and shifts the later
    // pairs up.
    return m_Buffer.InsertBlock(index * int32_t(sizeof(Pair)), &pair, int(sizeof(pair)));
}

bool CZX_CMapDWordToDWord::Lookup(uint32_t key, uint32_t& value) const
{
    const int32_t index = LowerBound(key);
    // index equals the count when every key is below key.
    if (index == PairCount() || Pairs()[index].key != key)
        return false;
    value = Pairs()[index].value;
    return true;
}

ZX_POSITION CZX_CMapDWordToDWord::GetStartPosition() const
{
    // Positions are pair indexes plus one, so the first pair is 1 and null ends the walk.
    return PairCount() ? reinterpret_cast<ZX_POSITION>(uintptr_t(1)) : nullptr;
}

void CZX_CMapDWordToDWord::GetNextAssoc(ZX_POSITION& position, uint32_t& key,
                                        uint32_t& value) const
{
    if (!position)
        return;
    const uintptr_t index = reinterpret_cast<uintptr_t>(position) - 1;
    if (index >= uintptr_t(PairCount())) {
        position = nullptr;
        return;
    }
    key = Pairs()[index].key;
    value = Pairs()[index].value;
    // After the last pair the position becomes null.
    position = index + 1 < uintptr_t(PairCount()) ? reinterpret_cast<ZX_POSITION>(index + 2)
                                                  : nullptr;
}

bool CZX_CMapDWordToDWord::EstimateSize(uint32_t pairCount, uint32_t growCount)
{
    const uint64_t size = uint64_t(pairCount) * sizeof(Pair);
    const uint64_t step = uint64_t(growCount) * sizeof(Pair);
    // The byte counts must fit in int. For example, 300000000 pairs need 2400000000 bytes, so the
    // call fails.
    if (size > uint64_t(INT_MAX) || step > uint64_t(INT_MAX))
        return false;
    return m_Buffer.EstimateSize(int(size), int(step));
}
