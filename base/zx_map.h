// Chained hash maps from a pointer or an 8-bit string to a pointer. Their
// associations come from blocks (CZX_Plex) and are recycled through a free
// list; the bucket table doubles whenever the count reaches its size, up to
// 16384 buckets. Not thread-safe.
#ifndef ZX_MAP_H
#define ZX_MAP_H

#include "zx_bytestring.h"
#include "zx_plex.h"

#include <cstdint>

// An iteration position: an association, ZX_BEFORE_START or null after the last.
using ZX_POSITION = void*;
#define ZX_BEFORE_START (reinterpret_cast<ZX_POSITION>(~uintptr_t(0)))

struct CZX_PtrToPtrAssoc {
    CZX_PtrToPtrAssoc* pNext;
    void* key;
    void* value;
};

struct CZX_ByteStringToPtrAssoc {
    CZX_ByteStringToPtrAssoc* pNext;
    uint32_t nBucket;
    CZX_ByteString key;
    void* value;
};

// Table, blocks and free list shared by both maps.
template <class Assoc>
class CZX_HashMapCore {
public:
    CZX_HashMapCore(const CZX_HashMapCore&) = delete;
    CZX_HashMapCore& operator=(const CZX_HashMapCore&) = delete;

    int32_t GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    uint32_t GetHashTableSize() const { return m_nHashTableSize; }
    ZX_POSITION GetStartPosition() const { return m_nCount ? ZX_BEFORE_START : nullptr; }

protected:
    CZX_HashMapCore(int32_t blockSize, IZX_Allocator* pAllocator);
    ~CZX_HashMapCore();

    // A fresh, value-initialised association with count raised, or null when
    // no block can be had.
    Assoc* TakeAssoc();
    // Puts a detached association on the free list; the last one releases everything.
    void ReturnAssoc(Assoc* pAssoc);
    bool EnsureHashTable();
    void ReleaseStorage();
    void ResetHashTable(uint32_t size, bool allocateNow);
    Assoc* FirstFromBucket(uint32_t bucket) const;
    // The association of key in the bucket's chain, or null.
    template <class Key>
    Assoc* FindInBucket(uint32_t bucket, const Key& key) const;
    // Unlinks the association of key from the bucket's chain and hands it to
    // release; false when there is none.
    template <class Key, class Release>
    bool UnlinkFromBucket(uint32_t bucket, const Key& key, Release release);
    // The association at position, which moves on to the next one;
    // nextBucket(assoc) is the bucket after the association's own.
    template <class NextBucket>
    Assoc* StepPosition(ZX_POSITION& position, NextBucket nextBucket) const;
    // Copies the association's value; false when there is no association.
    static bool ReadValue(const Assoc* pAssoc, void*& value);
    // Moves every association into a table of twice the size; bucketOf(assoc,
    // size) places one and may record where it went.
    template <class BucketOf>
    bool GrowHashTable(BucketOf bucketOf);
    // Where operator[] points when an association cannot be had; the map is
    // then unchanged and the write is lost (the manager has already reported
    // the failure to its out-of-memory handler).
    void*& LostValue()
    {
        m_LostValue = nullptr;
        return m_LostValue;
    }

    IZX_Allocator* m_pAllocator;
    Assoc** m_pHashTable = nullptr;
    uint32_t m_nHashTableSize = 16;
    int32_t m_nCount = 0;
    Assoc* m_pFreeList = nullptr;
    CZX_Plex* m_pBlocks = nullptr;
    int32_t m_nBlockSize;

private:
    void* m_LostValue = nullptr;
};

class CZX_MapPtrToPtr : public CZX_HashMapCore<CZX_PtrToPtrAssoc> {
public:
    using CAssoc = CZX_PtrToPtrAssoc;

    // A block size below 1 is taken as 1.
    explicit CZX_MapPtrToPtr(int32_t blockSize = 10, IZX_Allocator* pAllocator = nullptr);
    ~CZX_MapPtrToPtr();

    bool Lookup(void* key, void*& value) const;
    void* GetValueAt(void* key) const;
    void*& operator[](void* key);
    bool RemoveKey(void* key);
    void RemoveAll();

    void GetNextAssoc(ZX_POSITION& position, void*& key, void*& value) const;
    CAssoc* GetCurrentAssoc(ZX_POSITION& position) const;
    CAssoc* GetAssocAt(void* key, uint32_t& bucket) const;

    // For a map without associations (one with them is emptied first); a
    // size of 0 is taken as 1.
    void InitHashTable(uint32_t size, bool allocateNow = true);
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);
    uint32_t HashKey(void* key) const;
    bool ExpandHashTable();
};

class CZX_MapByteStringToPtr : public CZX_HashMapCore<CZX_ByteStringToPtrAssoc> {
public:
    using CAssoc = CZX_ByteStringToPtrAssoc;

    // A block size below 1 is taken as 1.
    explicit CZX_MapByteStringToPtr(int32_t blockSize = 10, IZX_Allocator* pAllocator = nullptr);
    ~CZX_MapByteStringToPtr();

    bool Lookup(const CZX_ByteStringC& key, void*& value) const;
    void*& operator[](const CZX_ByteStringC& key);
    bool RemoveKey(const CZX_ByteStringC& key);
    void RemoveAll();

    void GetNextAssoc(ZX_POSITION& position, CZX_ByteString& key, void*& value) const;
    void* GetNextValue(ZX_POSITION& position) const;
    CAssoc* GetCurrentAssoc(ZX_POSITION& position) const;
    CAssoc* GetAssocAt(const CZX_ByteStringC& key, uint32_t& bucket) const;

    // For a map without associations (one with them is emptied first); a
    // size of 0 is taken as 1.
    void InitHashTable(uint32_t size, bool allocateNow = true);
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);
    uint32_t HashKey(const CZX_ByteStringC& key) const;
    bool ExpendHashTable();

private:
    void DestroyKeys();
};

#endif
