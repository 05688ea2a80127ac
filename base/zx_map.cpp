/*
 * Implements two chained hash maps on a shared template core. Associations are carved from
 * CZX_Plex blocks of m_nBlockSize entries and handed out from a free list. Inserting links an
 * association at the head of its bucket's chain; removing one puts it back on the free list, and
 * removing the last one frees the bucket table and every block. The bucket table is allocated
 * lazily, zero-filled, and doubled once the count reaches its size. The string map stores each
 * association's bucket in nBucket, while the pointer map rehashes its key whenever iteration needs
 * the next bucket.
 */
#include "zx_map.h"

#include "zx_allocator_p.h"

#include <cstring>
#include <new>

namespace {

// Tables above this size no longer grow.
constexpr uint32_t kMaxGrowingTableSize = 10000;

// Gives a table of size null bucket heads, or null when the allocator fails. The zeroing is what
// makes every bucket start empty. The size comes from m_nHashTableSize, which ResetHashTable keeps
// at 1 or more.
template <class Assoc>
Assoc** allocateTable(IZX_Allocator* pAllocator, uint32_t size)
{
    const size_t bytes = size_t(size) * sizeof(Assoc*);
    void* pTable = zx_allocator::Allocate(pAllocator, bytes);
    if (pTable)
        memset(pTable, 0, bytes);
    return static_cast<Assoc**>(pTable);
}

} // namespace

// A block size below 1 becomes 1, so each new block adds at least one association to the free
// list.
template <class Assoc>
CZX_HashMapCore<Assoc>::CZX_HashMapCore(int32_t blockSize, IZX_Allocator* pAllocator)
    : m_pAllocator(pAllocator), m_nBlockSize(blockSize < 1 ? 1 : blockSize)
{
}

template <class Assoc>
CZX_HashMapCore<Assoc>::~CZX_HashMapCore()
{
    // ReleaseStorage only frees memory and runs no association destructors, which is why the
    // string map's destructor destroys its keys first.
    ReleaseStorage();
}

template <class Assoc>
Assoc* CZX_HashMapCore<Assoc>::TakeAssoc()
{
    // Only an empty free list costs an allocation. One block of m_nBlockSize associations is
    // requested, and m_pBlocks is handed along so that ReleaseStorage can later free the whole
    // chain.
    if (!m_pFreeList) {
        CZX_Plex* pPlex =
            CZX_Plex::Create(m_pAllocator, m_pBlocks, uint32_t(m_nBlockSize), sizeof(Assoc));
        if (!pPlex)
            return nullptr;
        // Chained backwards, so that the block's first association comes out first.
        auto* pFirst = static_cast<Assoc*>(pPlex->data());
        // With a block size of 3, i runs 2, 1, 0, which leaves the free list as entry 0, then 1,
        // then 2, then whatever it held before.
        for (int32_t i = m_nBlockSize - 1; i >= 0; --i) {
            pFirst[i].pNext = m_pFreeList;
            m_pFreeList = &pFirst[i];
        }
    }
    Assoc* pAssoc = m_pFreeList;
    m_pFreeList = pAssoc->pNext;
    ++m_nCount;
    // Placement new with {} value-initialises every field, including an empty CZX_ByteString key
    // for the string map, so each caller starts from a clean association.
    return new (pAssoc) Assoc{};
}

template <class Assoc>
void CZX_HashMapCore<Assoc>::ReturnAssoc(Assoc* pAssoc)
{
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    // Dropping to zero frees the table and all blocks at once, and the free list is cleared
    // because its entries lived in those blocks. Callers must not touch the association or the
    // table afterwards.
    if (--m_nCount == 0)
        ReleaseStorage();
}

template <class Assoc>
bool CZX_HashMapCore<Assoc>::EnsureHashTable()
{
    // The table is created on first need. m_nHashTableSize survives ReleaseStorage, so a map that
    // emptied and then refills gets a table of its last size.
    if (!m_pHashTable)
        m_pHashTable = allocateTable<Assoc>(m_pAllocator, m_nHashTableSize);
    return m_pHashTable != nullptr;
}

template <class Assoc>
void CZX_HashMapCore<Assoc>::ReleaseStorage()
{
    if (m_pHashTable)
        zx_allocator::Free(m_pAllocator, m_pHashTable);
    m_pHashTable = nullptr;
    if (m_pBlocks)
        m_pBlocks->FreeDataChain(m_pAllocator);
    m_pBlocks = nullptr;
    m_pFreeList = nullptr;
    m_nCount = 0;
}

template <class Assoc>
void CZX_HashMapCore<Assoc>::ResetHashTable(uint32_t size, bool allocateNow)
{
    if (m_pHashTable)
        zx_allocator::Free(m_pAllocator, m_pHashTable);
    m_pHashTable = nullptr;
    // A zero size becomes 1 because every lookup takes the hash modulo this value.
    m_nHashTableSize = size ? size : 1;
    // With allocateNow false, the table waits for EnsureHashTable on the first insertion; until
    // then, lookups find nothing.
    if (allocateNow)
        EnsureHashTable();
}

template <class Assoc>
Assoc* CZX_HashMapCore<Assoc>::FirstFromBucket(uint32_t bucket) const
{
    if (!m_pHashTable)
        return nullptr;
    // Scans forward to the first non-empty bucket. A start at or past the last bucket yields null,
    // which iteration takes as the end.
    for (uint32_t i = bucket; i < m_nHashTableSize; ++i) {
        if (m_pHashTable[i])
            return m_pHashTable[i];
    }
    return nullptr;
}

template <class Assoc>
template <class Key>
Assoc* CZX_HashMapCore<Assoc>::FindInBucket(uint32_t bucket, const Key& key) const
{
    if (!m_pHashTable)
        return nullptr;
    // Only this bucket's chain is searched, so the caller must pass the bucket the key hashes to
    // under the current table size.
    for (Assoc* pAssoc = m_pHashTable[bucket]; pAssoc; pAssoc = pAssoc->pNext) {
        if (pAssoc->key == key)
            return pAssoc;
    }
    return nullptr;
}

template <class Assoc>
template <class Key, class Release>
bool CZX_HashMapCore<Assoc>::UnlinkFromBucket(uint32_t bucket, const Key& key, Release release)
{
    if (!m_pHashTable)
        return false;
    // Walking the address of each link lets one assignment unhook the head of the chain or an
    // inner association alike.
    for (Assoc** ppLink = &m_pHashTable[bucket]; *ppLink; ppLink = &(*ppLink)->pNext) {
        Assoc* pAssoc = *ppLink;
        if (pAssoc->key == key) {
            *ppLink = pAssoc->pNext;
            // release may empty the map and free the table, so nothing is touched after it.
            release(pAssoc);
            return true;
        }
    }
    return false;
}

template <class Assoc>
template <class NextBucket>
Assoc* CZX_HashMapCore<Assoc>::StepPosition(ZX_POSITION& position, NextBucket nextBucket) const
{
    // ZX_BEFORE_START begins at the first non-empty bucket; any other position already is the
    // association to return.
    Assoc* pAssoc = position == ZX_BEFORE_START ? FirstFromBucket(0)
                                                : static_cast<Assoc*>(position);
    if (!pAssoc) {
        position = nullptr;
        return nullptr;
    }
    // The next position is the rest of this chain, or else the head of the first non-empty bucket
    // after this one, with null meaning the iteration has ended. For example, for the last entry
    // of bucket 3, nextBucket gives 4 and FirstFromBucket scans on from there.
    position = pAssoc->pNext ? pAssoc->pNext : FirstFromBucket(nextBucket(pAssoc));
    return pAssoc;
}

template <class Assoc>
bool CZX_HashMapCore<Assoc>::ReadValue(const Assoc* pAssoc, void*& value)
{
    if (!pAssoc)
        return false;
    value = pAssoc->value;
    return true;
}

template <class Assoc>
template <class BucketOf>
bool CZX_HashMapCore<Assoc>::GrowHashTable(BucketOf bucketOf)
{
    // Growth happens only with a table in place, only while the size is at most
    // kMaxGrowingTableSize, and only once the count has caught up with the size. From 16 buckets,
    // the 16th association doubles the table to 32 and the 32nd doubles it to 64. This goes on
    // until 16384 buckets, which is past the limit.
    if (!m_pHashTable || m_nHashTableSize > kMaxGrowingTableSize
        || uint32_t(m_nCount) < m_nHashTableSize)
        return false;
    const uint32_t newSize = m_nHashTableSize * 2;
    Assoc** pNewTable = allocateTable<Assoc>(m_pAllocator, newSize);
    // On allocation failure the old table stays in use unchanged and false is returned.
    if (!pNewTable)
        return false;
    for (uint32_t i = 0; i < m_nHashTableSize; ++i) {
        Assoc* pNext = nullptr;
        for (Assoc* pAssoc = m_pHashTable[i]; pAssoc; pAssoc = pNext) {
            pNext = pAssoc->pNext;
            // Each association is re-bucketed under the new size and pushed onto the head of its
            // new chain, so chain order can reverse. The associations themselves never move, so
            // references handed out by operator[] stay valid.
            const uint32_t bucket = bucketOf(pAssoc, newSize);
            pAssoc->pNext = pNewTable[bucket];
            pNewTable[bucket] = pAssoc;
        }
    }
    zx_allocator::Free(m_pAllocator, m_pHashTable);
    m_pHashTable = pNewTable;
    m_nHashTableSize = newSize;
    return true;
}

// The core's out-of-line members are defined only in this file, so both instantiations are made
// here for other files to link against.
template class CZX_HashMapCore<CZX_PtrToPtrAssoc>;
template class CZX_HashMapCore<CZX_ByteStringToPtrAssoc>;

// Pointer keys.

CZX_MapPtrToPtr::CZX_MapPtrToPtr(int32_t blockSize, IZX_Allocator* pAllocator)
    : CZX_HashMapCore(blockSize, pAllocator)
{
}

CZX_MapPtrToPtr::~CZX_MapPtrToPtr()
{
    RemoveAll();
}

uint32_t CZX_MapPtrToPtr::HashKey(void* key) const
{
    // Folds the pointer's four 16-bit pieces, low to high, with h = h * 1313 + piece in wrapping
    // 32-bit arithmetic. For key 0x20003 the pieces 3, 2, 0, 0 give 3, then 3941, then 5174533,
    // then a product that wraps modulo 2^32.
    const uint64_t bits = uint64_t(uintptr_t(key));
    uint32_t h = uint32_t(bits & 0xFFFF);
    for (int shift = 16; shift < 64; shift += 16)
        h = h * 1313 + uint32_t((bits >> shift) & 0xFFFF);
    return h;
}

CZX_MapPtrToPtr::CAssoc* CZX_MapPtrToPtr::GetAssocAt(void* key, uint32_t& bucket) const
{
    // The bucket is reported even when the key is absent, so operator[] can link a new association
    // there without hashing again.
    bucket = HashKey(key) % m_nHashTableSize;
    return FindInBucket(bucket, key);
}

bool CZX_MapPtrToPtr::Lookup(void* key, void*& value) const
{
    uint32_t bucket = 0;
    return ReadValue(GetAssocAt(key, bucket), value);
}

void* CZX_MapPtrToPtr::GetValueAt(void* key) const
{
    uint32_t bucket = 0;
    const CAssoc* pAssoc = GetAssocAt(key, bucket);
    // A missing key and a key mapped to null both give null; Lookup tells the two apart.
    return pAssoc ? pAssoc->value : nullptr;
}

void*& CZX_MapPtrToPtr::operator[](void* key)
{
    uint32_t bucket = 0;
    // An existing key gives its own value slot. A new key is linked in the bucket computed above,
    // which is still correct because the table size has not changed in between.
    if (CAssoc* pFound = GetAssocAt(key, bucket))
        return pFound->value;
    if (!EnsureHashTable())
        return LostValue();
    CAssoc* pAssoc = NewAssoc();
    if (!pAssoc)
        return LostValue();
    pAssoc->key = key;
    pAssoc->pNext = m_pHashTable[bucket];
    m_pHashTable[bucket] = pAssoc;
    // Growth only moves links, so the slot returned below survives it.
    ExpandHashTable();
    return pAssoc->value;
}

bool CZX_MapPtrToPtr::RemoveKey(void* key)
{
    // An absent key gives false and changes nothing. Removing the last key also frees all storage
    // through FreeAssoc.
    return UnlinkFromBucket(HashKey(key) % m_nHashTableSize, key,
                            [this](CAssoc* pAssoc) { FreeAssoc(pAssoc); });
}

void CZX_MapPtrToPtr::RemoveAll()
{
    ReleaseStorage();
}

CZX_MapPtrToPtr::CAssoc* CZX_MapPtrToPtr::GetCurrentAssoc(ZX_POSITION& position) const
{
    return StepPosition(position, [this](const CAssoc* pAssoc) {
        // The pointer association keeps no bucket, so the next bucket comes from rehashing its key
        // under the current size.
        return HashKey(pAssoc->key) % m_nHashTableSize + 1;
    });
}

void CZX_MapPtrToPtr::GetNextAssoc(ZX_POSITION& position, void*& key, void*& value) const
{
    const CAssoc* pAssoc = GetCurrentAssoc(position);
    // At the end, position turns null and key and value keep what they held.
    if (!pAssoc)
        return;
    key = pAssoc->key;
    value = pAssoc->value;
}

void CZX_MapPtrToPtr::InitHashTable(uint32_t size, bool allocateNow)
{
    // Emptying first matters because associations left in the old table would be lost when it is
    // freed.
    RemoveAll();
    ResetHashTable(size, allocateNow);
}

CZX_MapPtrToPtr::CAssoc* CZX_MapPtrToPtr::NewAssoc()
{
    return TakeAssoc();
}

void CZX_MapPtrToPtr::FreeAssoc(CAssoc* pAssoc)
{
    ReturnAssoc(pAssoc);
}

bool CZX_MapPtrToPtr::ExpandHashTable()
{
    return GrowHashTable(
        [this](CAssoc* pAssoc, uint32_t size) { return HashKey(pAssoc->key) % size; });
}

// String keys.

CZX_MapByteStringToPtr::CZX_MapByteStringToPtr(int32_t blockSize, IZX_Allocator* pAllocator)
    : CZX_HashMapCore(blockSize, pAllocator)
{
}

CZX_MapByteStringToPtr::~CZX_MapByteStringToPtr()
{
    RemoveAll();
}

uint32_t CZX_MapByteStringToPtr::HashKey(const CZX_ByteStringC& key) const
{
    // Polynomial hash h = h * 31 + byte over the key's length, wrapping at 32 bits; an empty key
    // hashes to 0. For "ab", 97 * 31 + 98 gives 3105, which is bucket 1 of 16.
    uint32_t h = 0;
    for (int i = 0; i < key.GetLength(); ++i)
        h = h * 31 + key[i];
    return h;
}

CZX_MapByteStringToPtr::CAssoc* CZX_MapByteStringToPtr::GetAssocAt(const CZX_ByteStringC& key,
                                                                   uint32_t& bucket) const
{
    bucket = HashKey(key) % m_nHashTableSize;
    return FindInBucket(bucket, key);
}

bool CZX_MapByteStringToPtr::Lookup(const CZX_ByteStringC& key, void*& value) const
{
    uint32_t bucket = 0;
    return ReadValue(GetAssocAt(key, bucket), value);
}

void*& CZX_MapByteStringToPtr::operator[](const CZX_ByteStringC& key)
{
    uint32_t bucket = 0;
    if (CAssoc* pFound = GetAssocAt(key, bucket))
        return pFound->value;
    if (!EnsureHashTable())
        return LostValue();
    CAssoc* pAssoc = NewAssoc();
    if (!pAssoc)
        return LostValue();
    pAssoc->key = key;
    // Copying the key needs memory. A copy whose length differs from the source is taken as
    // failed, and the association is given back before the write is lost.
    if (pAssoc->key.GetLength() != key.GetLength()) {
        FreeAssoc(pAssoc);
        return LostValue();
    }
    // nBucket lets iteration find the next bucket without hashing again, and ExpendHashTable keeps
    // it current.
    pAssoc->nBucket = bucket;
    pAssoc->pNext = m_pHashTable[bucket];
    m_pHashTable[bucket] = pAssoc;
    ExpendHashTable();
    return pAssoc->value;
}

bool CZX_MapByteStringToPtr::RemoveKey(const CZX_ByteStringC& key)
{
    return UnlinkFromBucket(HashKey(key) % m_nHashTableSize, key,
                            [this](CAssoc* pAssoc) { FreeAssoc(pAssoc); });
}

void CZX_MapByteStringToPtr::DestroyKeys()
{
    // ReleaseStorage frees blocks without running destructors, so the string of each linked key is
    // destroyed here first. Keys on the free list were either destroyed by FreeAssoc already or
    // never constructed.
    if (!m_pHashTable)
        return;
    for (uint32_t i = 0; i < m_nHashTableSize; ++i) {
        for (CAssoc* pAssoc = m_pHashTable[i]; pAssoc; pAssoc = pAssoc->pNext)
            pAssoc->key.~CZX_ByteString();
    }
}

void CZX_MapByteStringToPtr::RemoveAll()
{
    DestroyKeys();
    ReleaseStorage();
}

CZX_MapByteStringToPtr::CAssoc* CZX_MapByteStringToPtr::GetCurrentAssoc(
    ZX_POSITION& position) const
{
    return StepPosition(position, [](const CAssoc* pAssoc) { return pAssoc->nBucket + 1; });
}

void CZX_MapByteStringToPtr::GetNextAssoc(ZX_POSITION& position, CZX_ByteString& key,
                                          void*& value) const
{
    const CAssoc* pAssoc = GetCurrentAssoc(position);
    if (!pAssoc)
        return;
    key = pAssoc->key;
    value = pAssoc->value;
}

void* CZX_MapByteStringToPtr::GetNextValue(ZX_POSITION& position) const
{
    const CAssoc* pAssoc = GetCurrentAssoc(position);
    // Works like GetNextAssoc but gives null at the end, which cannot be told apart from a stored
    // null value.
    return pAssoc ? pAssoc->value : nullptr;
}

void CZX_MapByteStringToPtr::InitHashTable(uint32_t size, bool allocateNow)
{
    RemoveAll();
    ResetHashTable(size, allocateNow);
}

CZX_MapByteStringToPtr::CAssoc* CZX_MapByteStringToPtr::NewAssoc()
{
    return TakeAssoc();
}

void CZX_MapByteStringToPtr::FreeAssoc(CAssoc* pAssoc)
{
    // The key is destroyed before the slot goes back to the free list, because TakeAssoc
    // constructs a fresh one over it.
    pAssoc->key.~CZX_ByteString();
    ReturnAssoc(pAssoc);
}

bool CZX_MapByteStringToPtr::ExpendHashTable()
{
    return GrowHashTable([this](CAssoc* pAssoc, uint32_t size) {
        // Records the new bucket while placing the association, so nBucket stays equal to the
        // key's hash modulo the table size.
        pAssoc->nBucket = HashKey(pAssoc->key) % size;
        return pAssoc->nBucket;
    });
}
