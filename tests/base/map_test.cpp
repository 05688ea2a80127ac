/*
 * Tests pin down the observable behaviour of four map types: the hashed pointer-to-pointer and
 * byte-string-to-pointer maps, the compact byte-string map, and the sorted dword-to-dword map.
 * RecordingAllocator is handed to a map in place of the default allocator. It logs each granted
 * request size, tracks live blocks and can refuse on demand, so tests can assert exact allocation
 * sequences, check that failed requests leave a map usable and catch leaks. bucketOrder derives
 * the order a hash map should iterate in from its keys and their buckets, and randomized tests
 * replay the same operations on std::map as the reference.
 */
#include "zx_compactmap.h"
#include "zx_map.h"

#include "allocatorslots.h"
#include "countingmemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// An allocator over malloc that records its requests and can refuse them.
struct RecordingAllocator {
    // Must stay the first member: self() casts an IZX_Allocator pointer straight back to the
    // enclosing object, which only works while slots sits at offset zero.
    IZX_Allocator slots{};
    // Sizes of granted Alloc requests, in order; Realloc and refused calls add nothing.
    std::vector<size_t> sizes;
    // Blocks handed out and not yet freed; Free checks membership and the destructor requires the
    // set to be empty, so a leak or stray free fails the test.
    std::set<void*> live;
    // While set, Alloc and Realloc return null without touching malloc or the records.
    bool refuse = false;

    // Slots are bound here, before get() can hand the table to a map.
    RecordingAllocator() { BindAllocatorSlots<RecordingAllocator>(slots); }
    // Locals are destroyed in reverse order, so maps declared after the allocator are gone before
    // this check runs.
    ~RecordingAllocator() { EXPECT_TRUE(live.empty()); }

    static RecordingAllocator* self(IZX_Allocator* a)
    {
        return reinterpret_cast<RecordingAllocator*>(a);
    }
    IZX_Allocator* get() { return &slots; }

    void* Alloc(size_t size)
    {
        // A refused request leaves sizes and live untouched, so tests count only the granted ones.
        if (refuse)
            return nullptr;
        sizes.push_back(size);
        void* p = malloc(size);
        live.insert(p);
        return p;
    }
    void* Realloc(void* p, size_t size)
    {
        if (refuse)
            return nullptr;
        // The old pointer leaves live before realloc, since a moved block is no longer valid under
        // it.
        live.erase(p);
        void* q = realloc(p, size);
        live.insert(q);
        return q;
    }
    void Free(void* p)
    {
        // Erasing exactly one entry shows the pointer came from this allocator and has not already
        // been freed.
        EXPECT_EQ(live.erase(p), 1u);
        free(p);
    }
};

// Lets small integers serve as pointer keys and values.
void* ptr(uintptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// Expected hash-map order: by bucket, newest first within a bucket.
template <class Key>
std::vector<Key> bucketOrder(const std::vector<Key>& inserted,
                             const std::vector<uint32_t>& buckets)
{
    // Each entry pairs the bucket with a countdown of insertion position, so an ascending sort
    // orders buckets and, within a bucket, puts later insertions first. For three keys inserted
    // into bucket 5 the pairs are (5,3), (5,2), (5,1); sorted they give indices 2, 1, 0.
    std::vector<std::pair<uint32_t, size_t>> order;
    for (size_t i = 0; i < inserted.size(); ++i)
        order.push_back({buckets[i], inserted.size() - i});
    std::sort(order.begin(), order.end());
    std::vector<Key> result;
    for (const auto& entry : order)
        result.push_back(inserted[inserted.size() - entry.second]);
    return result;
}

TEST(MapPtrToPtr, InsertLookupReplaceRemove)
{
    CZX_MapPtrToPtr map;
    void* value = ptr(1);
    // A miss leaves the output argument as it was, so value still holds ptr(1).
    EXPECT_FALSE(map.Lookup(ptr(8), value));
    EXPECT_EQ(value, ptr(1));
    map[ptr(8)] = ptr(80);
    map[ptr(16)] = ptr(160);
    // The null pointer is a valid key.
    map[nullptr] = ptr(5);
    // Assigning through an existing key replaces its value, so the count stays at three.
    map[ptr(8)] = ptr(81);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.Lookup(ptr(8), value));
    EXPECT_EQ(value, ptr(81));
    EXPECT_EQ(map.GetValueAt(nullptr), ptr(5));
    // GetValueAt returns null for a missing key without inserting it, unlike operator[] just
    // below, which raises the count to four.
    EXPECT_EQ(map.GetValueAt(ptr(24)), nullptr);
    EXPECT_EQ(map[ptr(32)], nullptr); // inserted with a null value
    EXPECT_EQ(map.GetCount(), 4);
    // Removal reports whether the key was present, so a second removal of the same key returns
    // false.
    EXPECT_TRUE(map.RemoveKey(ptr(16)));
    EXPECT_FALSE(map.RemoveKey(ptr(16)));
    EXPECT_FALSE(map.Lookup(ptr(16), value));
    EXPECT_EQ(map.GetCount(), 3);
}

TEST(MapPtrToPtr, PointerHashCombinesTheFourWords)
{
    CZX_MapPtrToPtr map;
    // The pointer is split into four 16-bit words and folded from the low word upward as h = h *
    // 1313 + word, so the lowest word ends up weighted by 1313 cubed and the top word by one; for
    // 2 << 32 | 3 the words from low to high are 3, 0, 2, 0, giving 3 * 1313^3 + 2 * 1313.
    EXPECT_EQ(map.HashKey(ptr(1)), 1313u * 1313u * 1313u);
    EXPECT_EQ(map.HashKey(ptr(uintptr_t(1) << 48)), 1u);
    EXPECT_EQ(map.HashKey(ptr(uintptr_t(2) << 32 | 3)), 3u * 1313 * 1313 * 1313 + 2 * 1313);
    // Seeded with 99 to show that GetAssocAt writes the bucket even on a miss.
    uint32_t bucket = 99;
    EXPECT_EQ(map.GetAssocAt(ptr(1), bucket), nullptr);
    // With the default 16-bucket table the bucket is the hash modulo 16; since 1313 is 1 modulo
    // 16, ptr(1) lands in bucket 1.
    EXPECT_EQ(bucket, 1313u * 1313u * 1313u % 16);
}

TEST(MapPtrToPtr, TableDoublesWhenTheCountReachesItsSizeUpTo16384)
{
    CZX_MapPtrToPtr map;
    EXPECT_EQ(map.GetHashTableSize(), 16u);
    for (uintptr_t i = 1; i <= 15; ++i)
        map[ptr(i * 8)] = ptr(i);
    EXPECT_EQ(map.GetHashTableSize(), 16u);
    // The sixteenth entry makes the count equal the table size, which doubles the table to 32.
    map[ptr(16 * 8)] = ptr(16);
    EXPECT_EQ(map.GetHashTableSize(), 32u);
    // Doubling continues up to 16384 buckets and stops there, so 20000 entries share that table.
    for (uintptr_t i = 17; i <= 20000; ++i)
        map[ptr(i * 8)] = ptr(i);
    EXPECT_EQ(map.GetHashTableSize(), 16384u);
    // Every entry must survive each rehash along the way.
    for (uintptr_t i = 1; i <= 20000; ++i)
        ASSERT_EQ(map.GetValueAt(ptr(i * 8)), ptr(i));
}

TEST(MapPtrToPtr, TableAndBlocksComeAndGoWithTheAssociations)
{
    RecordingAllocator allocator;
    {
        // The first argument sets four associations per block, and the recording allocator
        // replaces the default one.
        CZX_MapPtrToPtr map(4, allocator.get());
        // Lookup, GetValueAt and RemoveKey on an empty map allocate nothing; the table is created
        // on the first insert.
        void* value = nullptr;
        EXPECT_FALSE(map.Lookup(ptr(1), value));
        EXPECT_EQ(map.GetValueAt(ptr(1)), nullptr);
        EXPECT_FALSE(map.RemoveKey(ptr(1)));
        EXPECT_TRUE(allocator.sizes.empty());

        for (uintptr_t i = 1; i <= 4; ++i)
            map[ptr(i)] = ptr(i);
        // The table, then one block of four associations behind its link.
        EXPECT_EQ(allocator.sizes, (std::vector<size_t>{16 * 8, 8 + 4 * 24}));
        // The sizes read as 16 eight-byte bucket pointers, then an 8-byte link plus four 24-byte
        // associations; a fifth entry overflows that block and costs a third allocation.
        map[ptr(5)] = ptr(5);
        EXPECT_EQ(allocator.sizes.size(), 3u);
        // The removed association is kept for reuse, so the next insert takes it without
        // allocating.
        EXPECT_TRUE(map.RemoveKey(ptr(5)));
        map[ptr(6)] = ptr(6); // recycled from the free list
        EXPECT_EQ(allocator.sizes.size(), 3u);

        // Once the count drops to zero, both blocks and the table are released.
        for (uintptr_t i : {1, 2, 3, 4, 6})
            EXPECT_TRUE(map.RemoveKey(ptr(i)));
        EXPECT_TRUE(allocator.live.empty());
        EXPECT_EQ(map.GetStartPosition(), nullptr);

        // Resizing an empty map records the new size but allocates nothing until the next insert,
        // which then requests 64 * 8 bytes.
        map.InitHashTable(64, false);
        EXPECT_TRUE(allocator.live.empty());
        map[ptr(7)] = ptr(7);
        EXPECT_EQ(map.GetHashTableSize(), 64u);
        EXPECT_EQ(allocator.sizes[3], 64 * 8u);
    }
}

TEST(MapPtrToPtr, FailedAllocationsLeaveTheMapAsItWas)
{
    RecordingAllocator allocator;
    // Two associations per block, so the third insert needs a second block.
    CZX_MapPtrToPtr map(2, allocator.get());
    // A refused table allocation drops the insert entirely: nothing is counted and the key stays
    // absent.
    allocator.refuse = true;
    map[ptr(1)] = ptr(1);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetValueAt(ptr(1)), nullptr);
    allocator.refuse = false;
    map[ptr(1)] = ptr(1);
    map[ptr(2)] = ptr(2);
    allocator.refuse = true;
    map[ptr(3)] = ptr(3); // the next block is refused
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.GetValueAt(ptr(3)), nullptr);
    // Further inserts while refusing must not disturb the two stored entries.
    for (uintptr_t i = 4; i < 40; ++i)
        map[ptr(i)] = ptr(i);
    allocator.refuse = false;
    EXPECT_EQ(map.GetValueAt(ptr(2)), ptr(2));
    // A refused table growth keeps the old table.
    CZX_MapPtrToPtr grown(64, allocator.get());
    // With 64 associations per block one block holds all sixteen entries, so only the table growth
    // at the sixteenth insert needs memory.
    for (uintptr_t i = 1; i <= 15; ++i)
        grown[ptr(i)] = ptr(i);
    allocator.refuse = true;
    // The growth is refused but the entry still goes in, into the 16-bucket table.
    grown[ptr(16)] = ptr(16);
    EXPECT_EQ(grown.GetHashTableSize(), 16u);
    EXPECT_EQ(grown.GetValueAt(ptr(16)), ptr(16));
    allocator.refuse = false;
}

TEST(MapPtrToPtr, IterationVisitsBucketsInOrderNewestFirst)
{
    CZX_MapPtrToPtr map;
    std::vector<void*> inserted;
    std::vector<uint32_t> buckets;
    // Each key repeats i in its two low 16-bit words and the value stores i, so a visited pair can
    // be checked against its key.
    for (uintptr_t i = 1; i <= 12; ++i) {
        inserted.push_back(ptr(i * 0x10001));
        map[inserted.back()] = ptr(i);
    }
    // Twelve entries stay below 16, so no growth happens and the buckets computed here match the
    // ones iteration walks.
    for (void* key : inserted)
        buckets.push_back(map.HashKey(key) % map.GetHashTableSize());
    std::vector<void*> visited;
    ZX_POSITION position = map.GetStartPosition();
    while (position) {
        void* key = nullptr;
        void* value = nullptr;
        map.GetNextAssoc(position, key, value);
        EXPECT_EQ(value, ptr(reinterpret_cast<uintptr_t>(key) / 0x10001));
        visited.push_back(key);
    }
    // Iteration goes through the buckets in ascending order and, within a bucket, from newest to
    // oldest.
    EXPECT_EQ(visited, bucketOrder(inserted, buckets));
}

TEST(MapPtrToPtr, InitHashTableEmptiesAMapAndTakesZeroAsOne)
{
    CZX_MapPtrToPtr map;
    map[ptr(1)] = ptr(1);
    // InitHashTable drops the existing entries, and a requested size of zero becomes one bucket.
    map.InitHashTable(0);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetHashTableSize(), 1u);
    // The table doubles each time the count reaches its size, from 1 through 2, 4 and so on to 64,
    // so 100 entries end at 128 buckets.
    for (uintptr_t i = 1; i <= 100; ++i)
        map[ptr(i)] = ptr(i);
    EXPECT_EQ(map.GetHashTableSize(), 128u);
    EXPECT_EQ(map.GetValueAt(ptr(77)), ptr(77));
}

TEST(MapByteStringToPtr, KeysAreCopiedAndComparedByteForByte)
{
    CZX_MapByteStringToPtr map;
    // The byte-string hash folds h = h * 31 + byte: for "ab" that is 97 * 31 + 98 = 3105, and
    // swapping the bytes gives 98 * 31 + 97 = 3135; an empty key hashes to 0.
    EXPECT_EQ(map.HashKey("ab"), 3105u);
    EXPECT_EQ(map.HashKey("ba"), 3135u);
    EXPECT_EQ(map.HashKey(""), 0u);
    char key[] = "alpha";
    map[key] = ptr(1);
    // Changing the caller's buffer after insertion leaves the stored key alone, so the map holds
    // its own copy.
    key[0] = 'A';
    // Explicit lengths keep the embedded zero byte, which makes these two keys distinct from each
    // other and from "a".
    map[CZX_ByteStringC("a\0b", 3)] = ptr(2);
    map[CZX_ByteStringC("a\0c", 3)] = ptr(3);
    // The empty string is an ordinary key.
    map[""] = ptr(4);
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup("alpha", value));
    EXPECT_EQ(value, ptr(1));
    EXPECT_FALSE(map.Lookup("Alpha", value));
    EXPECT_TRUE(map.Lookup(CZX_ByteStringC("a\0c", 3), value));
    EXPECT_EQ(value, ptr(3));
    EXPECT_FALSE(map.Lookup("a", value));
    EXPECT_TRUE(map.Lookup("", value));
    EXPECT_EQ(value, ptr(4));
    EXPECT_TRUE(map.RemoveKey(CZX_ByteStringC("a\0b", 3)));
    EXPECT_FALSE(map.Lookup(CZX_ByteStringC("a\0b", 3), value));
    EXPECT_EQ(map.GetCount(), 3);
}

TEST(MapByteStringToPtr, AgreesWithStdMapThroughGrowthRemovalAndIteration)
{
    CZX_MapByteStringToPtr map(7);
    std::map<std::string, uintptr_t> expected;
    std::mt19937 random(3);
    // 20000 random steps over 3000 possible keys, about a third of them removals, exercise growth,
    // removal and reuse together.
    for (int step = 0; step < 20000; ++step) {
        const std::string key = "k" + std::to_string(random() % 3000);
        if (random() % 3 == 0) {
            // RemoveKey must report presence exactly as std::map::erase does.
            EXPECT_EQ(map.RemoveKey(key.c_str()), expected.erase(key) == 1);
            continue;
        }
        map[key.c_str()] = ptr(uintptr_t(step));
        expected[key] = uintptr_t(step);
    }
    ASSERT_EQ(map.GetCount(), int(expected.size()));
    std::map<std::string, uintptr_t> visited;
    std::vector<uint32_t> lastBuckets;
    ZX_POSITION position = map.GetStartPosition();
    while (position) {
        CZX_ByteString key;
        void* value = nullptr;
        map.GetNextAssoc(position, key, value);
        // Buckets are recomputed from the final table size, and iteration must yield them in
        // nondecreasing order.
        lastBuckets.push_back(map.HashKey(key) % map.GetHashTableSize());
        // emplace fails on a repeat, so each key must be visited exactly once.
        EXPECT_TRUE(visited.emplace(key.GetCStr(), reinterpret_cast<uintptr_t>(value)).second);
    }
    EXPECT_EQ(visited, expected);
    EXPECT_TRUE(std::is_sorted(lastBuckets.begin(), lastBuckets.end()));
    position = map.GetStartPosition();
    int values = 0;
    // GetNextValue advances the same position without returning keys and must visit the same
    // number of entries.
    while (position) {
        map.GetNextValue(position);
        ++values;
    }
    EXPECT_EQ(values, map.GetCount());
}

TEST(MapByteStringToPtr, AKeyThatCannotBeCopiedIsNotInserted)
{
    // memory.allocations and memory.frees must match once the map is gone.
    CountingMemory memory;
    {
        CZX_MapByteStringToPtr map;
        map["first"] = ptr(1);
        memory.FailFromNow();
        // Copying the key fails, so the insert is dropped.
        map["a key too long for any block"] = ptr(2);
        memory.StopFailing();
        EXPECT_EQ(map.GetCount(), 1);
        void* value = nullptr;
        EXPECT_FALSE(map.Lookup("a key too long for any block", value));
        // Neither the long key nor an empty key left behind by the failed copy may be found.
        EXPECT_FALSE(map.Lookup("", value));
        ZX_POSITION position = map.GetStartPosition();
        // Iteration yields only the first entry and then ends with a null position.
        EXPECT_EQ(map.GetNextValue(position), ptr(1));
        EXPECT_EQ(position, nullptr);
    }
    EXPECT_EQ(memory.allocations, memory.frees);
}

TEST(CMapByteStringToPtr, ShortKeysLiveInTheEntryLongKeysOutside)
{
    RecordingAllocator allocator;
    CZX_CMapByteStringToPtr map(allocator.get());
    const std::string inline11(11, 'i');
    const std::string outside12(12, 'o');
    const std::string outside300(300, 'x');
    EXPECT_TRUE(map.SetAt(inline11.c_str(), ptr(1)));
    // Allocations made by the first insert are the baseline, and an 11-byte key adds none of its
    // own; the next two keys must each add exactly one allocation of their own length.
    const size_t afterFirst = allocator.sizes.size();
    EXPECT_TRUE(map.SetAt(outside12.c_str(), ptr(2)));
    EXPECT_TRUE(map.SetAt(outside300.c_str(), ptr(3)));
    EXPECT_EQ(std::vector<size_t>(allocator.sizes.begin() + afterFirst, allocator.sizes.end()),
              (std::vector<size_t>{12, 300}));
    std::vector<std::pair<std::string, void*>> entries;
    ZX_POSITION position = map.GetStartPosition();
    while (position) {
        CZX_ByteString key;
        void* value = nullptr;
        map.GetNextAssoc(position, key, value);
        entries.push_back({std::string(key.GetCStr(), size_t(key.GetLength())), value});
    }
    // Iteration follows insertion order.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, void*>>{
                           {inline11, ptr(1)}, {outside12, ptr(2)}, {outside300, ptr(3)}}));
    // Removing the 300-byte key frees its block while the 12-byte key's block stays live.
    map.RemoveKey(outside300.c_str());
    EXPECT_EQ(allocator.live.size(), afterFirst + 1);
}

TEST(CMapByteStringToPtr, DeletedEntriesAreSkippedAndReused)
{
    CZX_CMapByteStringToPtr map;
    for (const char* key : {"one", "two", "three", "a long key of many bytes"})
        EXPECT_TRUE(map.SetAt(key, ptr(strlen(key))));
    EXPECT_EQ(map.GetCount(), 4);
    map.RemoveKey("two");
    // Removing an absent key changes nothing.
    map.RemoveKey("absent");
    EXPECT_EQ(map.GetCount(), 3);
    void* value = nullptr;
    EXPECT_FALSE(map.Lookup("two", value));
    auto keys = [&] {
        std::vector<std::string> result;
        // The position walk skips deleted entries.
        for (ZX_POSITION position = map.GetStartPosition(); position;) {
            CZX_ByteString key;
            map.GetNextAssoc(position, key, value);
            result.push_back(key.GetCStr());
        }
        return result;
    };
    EXPECT_EQ(keys(), (std::vector<std::string>{"one", "three", "a long key of many bytes"}));
    map.RemoveKey("one");
    EXPECT_EQ(keys(), (std::vector<std::string>{"three", "a long key of many bytes"}));
    EXPECT_TRUE(map.SetAt("four", ptr(4))); // takes the first deleted entry
    // Setting an existing key replaces its value in place and keeps its position.
    EXPECT_TRUE(map.SetAt("three", ptr(33)));
    EXPECT_EQ(keys(), (std::vector<std::string>{"four", "three", "a long key of many bytes"}));
    EXPECT_TRUE(map.Lookup("three", value));
    EXPECT_EQ(value, ptr(33));
    // RemoveAll leaves no entries to iterate.
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CMapByteStringToPtr, AddValueKeepsDuplicatesAndLookupFindsTheFirst)
{
    CZX_CMapByteStringToPtr map;
    EXPECT_TRUE(map.AddValue("key", ptr(1)));
    // AddValue appends without checking for the key, so both entries are kept.
    EXPECT_TRUE(map.AddValue("key", ptr(2)));
    EXPECT_EQ(map.GetCount(), 2);
    void* value = nullptr;
    // Lookup returns the earlier entry, and iteration yields both in insertion order.
    EXPECT_TRUE(map.Lookup("key", value));
    EXPECT_EQ(value, ptr(1));
    ZX_POSITION position = map.GetStartPosition();
    EXPECT_EQ(map.GetNextValue(position), ptr(1));
    EXPECT_EQ(map.GetNextValue(position), ptr(2));
    EXPECT_EQ(position, nullptr);
}

TEST(CMapByteStringToPtr, KeysSharingAHashStayApart)
{
    // Pairs of distinct keys with the same 31-bit hash, inline and out of line.
    const std::vector<std::pair<std::string, std::string>> collisions = {
        {"k55229", "k258910"}, {"out-of-line-60332", "out-of-line-207360"}};
    // The assertion guards the premise that each pair really collides.
    for (const auto& keys : collisions) {
        ASSERT_EQ(CZX_CMapByteStringToPtr::HashKey(keys.first.c_str()),
                  CZX_CMapByteStringToPtr::HashKey(keys.second.c_str()));
        SCOPED_TRACE(keys.first + " / " + keys.second);
        CZX_CMapByteStringToPtr map;
        EXPECT_TRUE(map.SetAt(keys.first.c_str(), ptr(1)));
        void* value = nullptr;
        // Equal hashes alone must not match: the bytes are compared, whether the key sits in the
        // entry or out of line.
        EXPECT_FALSE(map.Lookup(keys.second.c_str(), value));
        EXPECT_TRUE(map.SetAt(keys.second.c_str(), ptr(2)));
        EXPECT_EQ(map.GetCount(), 2);
        EXPECT_TRUE(map.Lookup(keys.first.c_str(), value));
        EXPECT_EQ(value, ptr(1));
        EXPECT_TRUE(map.Lookup(keys.second.c_str(), value));
        EXPECT_EQ(value, ptr(2));
        // Removing one colliding key leaves the other findable.
        map.RemoveKey(keys.second.c_str());
        EXPECT_TRUE(map.Lookup(keys.first.c_str(), value));
        EXPECT_EQ(value, ptr(1));
        EXPECT_FALSE(map.Lookup(keys.second.c_str(), value));
    }
}

TEST(CMapByteStringToPtr, HashesKeepBit31ClearAndKeysOverTheLengthFieldAreRefused)
{
    EXPECT_EQ(CZX_CMapByteStringToPtr::HashKey(""), 0u);
    std::mt19937 random(11);
    // Random lengths of 1 to 40 with arbitrary byte values, zero included, are passed with
    // explicit lengths.
    for (int i = 0; i < 1000; ++i) {
        std::string key(size_t(random() % 40 + 1), ' ');
        for (char& c : key)
            c = char(random());
        ASSERT_EQ(CZX_CMapByteStringToPtr::HashKey(CZX_ByteStringC(key.data(), int(key.size())))
                      & 0x80000000u,
                  0u);
    }
    CZX_CMapByteStringToPtr map;
    const std::string longest(0xFFFF, 'l');
    const std::string tooLong(0x10000, 'l');
    // 0xFFFF bytes is the longest key accepted; one byte more is refused by both SetAt and
    // AddValue, and the count stays at one.
    EXPECT_TRUE(map.SetAt(CZX_ByteStringC(longest.data(), int(longest.size())), ptr(1)));
    EXPECT_FALSE(map.SetAt(CZX_ByteStringC(tooLong.data(), int(tooLong.size())), ptr(2)));
    EXPECT_FALSE(map.AddValue(CZX_ByteStringC(tooLong.data(), int(tooLong.size())), ptr(2)));
    ZX_POSITION position = map.GetStartPosition();
    CZX_ByteString key;
    void* value = nullptr;
    // The stored long key comes back at its full length.
    map.GetNextAssoc(position, key, value);
    EXPECT_EQ(key.GetLength(), 0xFFFF);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(CMapByteStringToPtr, RefusedMemoryLeavesTheMapAsItWas)
{
    RecordingAllocator allocator;
    CZX_CMapByteStringToPtr map(allocator.get());
    EXPECT_TRUE(map.SetAt("short", ptr(1)));
    allocator.refuse = true;
    // The long key needs its own block, which is refused, so SetAt returns false and the count
    // stays at one.
    EXPECT_FALSE(map.SetAt("a key that needs its own block", ptr(2)));
    EXPECT_EQ(map.GetCount(), 1);
    // With memory refused, AddValue succeeds only while the existing segment still has room.
    for (int i = 0; i < 40; ++i)
        map.AddValue(("k" + std::to_string(i)).c_str(), ptr(3));
    allocator.refuse = false;
    void* value = nullptr;
    EXPECT_TRUE(map.Lookup("short", value));
    EXPECT_EQ(map.GetCount(), 16); // the first segment only
}

TEST(CMapDWordToDWord, PairsStaySortedAndFoundInUnsignedOrder)
{
    CZX_CMapDWordToDWord map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    // Inserted out of order, the pairs must come back sorted by key.
    for (uint32_t key : {5u, 1u, 3u})
        EXPECT_TRUE(map.SetAt(key, key * 10));
    // SetAt on an existing key replaces its value.
    EXPECT_TRUE(map.SetAt(3, 9));
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    ZX_POSITION position = map.GetStartPosition();
    while (position) {
        uint32_t key = 0;
        uint32_t value = 0;
        map.GetNextAssoc(position, key, value);
        pairs.push_back({key, value});
    }
    EXPECT_EQ(pairs, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {3, 9}, {5, 50}}));

    // 0x80000001 must sort after 0, so keys compare as unsigned; a signed order would place it
    // first.
    CZX_CMapDWordToDWord wide;
    wide.SetAt(0x80000001u, 7);
    wide.SetAt(0, 8);
    uint32_t value = 0;
    EXPECT_TRUE(wide.Lookup(0, value));
    EXPECT_EQ(value, 8u);
    EXPECT_TRUE(wide.Lookup(0x80000001u, value));
    EXPECT_EQ(value, 7u);
    // Absent keys on either side of the stored ones must miss.
    EXPECT_FALSE(wide.Lookup(1, value));
    EXPECT_FALSE(wide.Lookup(0xFFFFFFFFu, value));
}

TEST(CMapDWordToDWord, AgreesWithStdMap)
{
    CZX_CMapDWordToDWord map;
    // EstimateSize accepts a moderate reservation and refuses 0x10000000 pairs.
    EXPECT_TRUE(map.EstimateSize(1000, 100));
    EXPECT_FALSE(map.EstimateSize(0x10000000, 0));
    std::map<uint32_t, uint32_t> expected;
    std::mt19937 random(5);
    for (int i = 0; i < 5000; ++i) {
        // Keys are multiples of 0x100000 from 0 up to 3999 * 0x100000, which lies above
        // 0x80000000, so both halves of the unsigned range are covered.
        const uint32_t key = random() % 4000 * 0x100000;
        map.SetAt(key, uint32_t(i));
        expected[key] = uint32_t(i);
    }
    std::map<uint32_t, uint32_t> visited;
    uint32_t previous = 0;
    for (ZX_POSITION position = map.GetStartPosition(); position;) {
        uint32_t key = 0;
        uint32_t value = 0;
        map.GetNextAssoc(position, key, value);
        // Keys must come out strictly increasing.
        EXPECT_TRUE(visited.empty() || key > previous);
        previous = key;
        visited[key] = value;
    }
    EXPECT_EQ(visited, expected);
    for (uint32_t key = 0; key < 4000; ++key) {
        uint32_t value = 0;
        const auto found = expected.find(key * 0x100000);
        ASSERT_EQ(map.Lookup(key * 0x100000, value), found != expected.end());
        if (found != expected.end()) {
            EXPECT_EQ(value, found->second);
        }
        // key * 0x100000 + 1 is never inserted, so each such lookup must miss.
        EXPECT_FALSE(map.Lookup(key * 0x100000 + 1, value));
    }
}

} // namespace
