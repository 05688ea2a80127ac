// Compact maps: 8-bit string keys to pointers in 24-byte entries searched by
// a 31-bit key hash, and sorted 32-bit pairs searched by binary search.
// Not thread-safe.
#ifndef ZX_COMPACTMAP_H
#define ZX_COMPACTMAP_H

#include "zx_map.h"
#include "zx_segmentedarray.h"
#include "zx_utf8.h"

#include <cstdint>

// The hash narrows the linear search; keys are then compared byte by byte,
// so keys that share a hash stay apart. A removed entry stays in the list, marked
// deleted, until a later SetAt reuses it.
class CZX_CMapByteStringToPtr {
public:
    // The longest key an entry can describe.
    static constexpr int kMaxKeyLength = 0xFFFF;

    explicit CZX_CMapByteStringToPtr(IZX_Allocator* pAllocator = nullptr);
    ~CZX_CMapByteStringToPtr();
    CZX_CMapByteStringToPtr(const CZX_CMapByteStringToPtr&) = delete;
    CZX_CMapByteStringToPtr& operator=(const CZX_CMapByteStringToPtr&) = delete;

    // False (map unchanged) for a key longer than kMaxKeyLength or when
    // memory is short.
    bool SetAt(const CZX_ByteStringC& key, void* value);
    bool AddValue(const CZX_ByteStringC& key, void* value);

    bool Lookup(const CZX_ByteStringC& key, void*& value) const;
    void RemoveKey(const CZX_ByteStringC& key);
    void RemoveAll();
    int32_t GetCount() const;

    ZX_POSITION GetStartPosition() const;
    void GetNextAssoc(ZX_POSITION& position, CZX_ByteString& key, void*& value) const;
    void* GetNextValue(ZX_POSITION& position) const;

    static uint32_t HashKey(const CZX_ByteStringC& key);

private:
    struct Entry;

    // The entry at index, or null.
    Entry* EntryAt(int32_t index) const;
    // Position of the first live entry at or after index.
    ZX_POSITION PositionFrom(int32_t index) const;
    // The first live entry holding the key and, when wanted, the first deleted entry.
    Entry* FindEntry(const CZX_ByteStringC& key, Entry** ppFirstDeleted = nullptr) const;
    // A new entry at the end holding the key, or null (map unchanged).
    Entry* AppendEntry(const CZX_ByteStringC& key, uint32_t hash, void* value);
    bool StoreKey(Entry* pEntry, const CZX_ByteStringC& key, uint32_t hash, void* value);
    void ReleaseKey(Entry* pEntry);
    static CZX_ByteStringC KeyOf(const Entry* pEntry);

    IZX_Allocator* m_pAllocator;
    CZX_BaseSegmentedArray m_Entries;
};

// Pairs of 32-bit keys and values, sorted by key without duplicates.
class CZX_CMapDWordToDWord {
public:
    explicit CZX_CMapDWordToDWord(IZX_Allocator* pAllocator = nullptr) : m_Buffer(pAllocator) {}

    // False (map unchanged) when memory is short.
    bool SetAt(uint32_t key, uint32_t value);
    bool Lookup(uint32_t key, uint32_t& value) const;
    ZX_POSITION GetStartPosition() const;
    void GetNextAssoc(ZX_POSITION& position, uint32_t& key, uint32_t& value) const;
    // Room for pairCount pairs, growing by growCount pairs.
    bool EstimateSize(uint32_t pairCount, uint32_t growCount);

private:
    struct Pair {
        uint32_t key;
        uint32_t value;
    };

    Pair* Pairs() const { return reinterpret_cast<Pair*>(m_Buffer.GetBuffer()); }
    int32_t PairCount() const { return m_Buffer.GetSize() / int32_t(sizeof(Pair)); }
    // Index of the first pair whose key is not below key.
    int32_t LowerBound(uint32_t key) const;

    CZX_BinaryBuf m_Buffer;
};

#endif
