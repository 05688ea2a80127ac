/*
 * Tests CZX_BasicArray, its typed wrapper CZX_ArrayTemplate and CZX_BaseSegmentedArray: unit
 * sizes, growth steps, size limits, inserting, removing and copying. CountingAllocator is bound
 * through BindAllocatorSlots and serves every block from malloc, counting calls and tracking live
 * blocks, so the tests can check how many allocations happen and can make chosen allocations fail.
 * Most tests are tables of inputs and expected results, and each one that fails an allocation
 * checks that the contents are unchanged.
 */
#include "zx_array.h"
#include "zx_segmentedarray.h"

#include "allocatorslots.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

// An allocator over malloc that counts its calls and can be told to refuse,
// at once or after a number of further allocations.
struct CountingAllocator {
    // self casts the IZX_Allocator pointer back to the whole struct, which relies on slots being
    // the first member.
    IZX_Allocator slots;
    int allocs = 0;
    int reallocs = 0;
    int frees = 0;
    bool refuse = false;
    // -1 means no limit; a positive value counts down the allocations that may still succeed, and
    // at 0 every Alloc fails. Only Alloc checks this; Realloc checks only refuse.
    int allowed = -1;
    std::set<void*> live;

    CountingAllocator() { BindAllocatorSlots<CountingAllocator>(slots); }
    // Every block handed out must have been freed by the time the allocator goes away.
    ~CountingAllocator() { EXPECT_TRUE(live.empty()); }

    static CountingAllocator* self(IZX_Allocator* a) { return reinterpret_cast<CountingAllocator*>(a); }
    IZX_Allocator* get() { return &slots; }

    void* Alloc(size_t size)
    {
        ++allocs;
        if (allowed == 0)
            return nullptr;
        if (allowed > 0)
            --allowed;
        void* p = refuse ? nullptr : malloc(size);
        if (p)
            live.insert(p);
        return p;
    }
    void* Realloc(void* p, size_t size)
    {
        ++reallocs;
        if (refuse)
            return nullptr;
        live.erase(p);
        void* q = realloc(p, size);
        live.insert(q);
        return q;
    }
    void Free(void* p)
    {
        // Freeing null is not counted.
        if (!p)
            return;
        ++frees;
        live.erase(p);
        free(p);
    }
};

std::vector<int> contents(const CZX_ArrayTemplate<int>& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetSize());
}

CZX_ArrayTemplate<int> arrayOf(std::initializer_list<int> values, IZX_Allocator* allocator = nullptr)
{
    CZX_ArrayTemplate<int> array(allocator);
    for (int value : values)
        array.Add(value);
    return array;
}

TEST(BasicArray, UnitSizeOutsideTheLimitBecomesFour)
{
    const struct {
        int32_t given;
        int32_t kept;
    } rows[] = {{1, 1}, {8, 8}, {0x10000000, 0x10000000}, {0x10000001, 4}, {-8, 4}, {0, 4}};
    for (const auto& row : rows)
        EXPECT_EQ(CZX_BasicArray(row.given).GetUnitSize(), row.kept) << row.given;
}

TEST(BasicArray, SizeLimitIsRefusedAndKeepsTheContents)
{
    CZX_BasicArray huge(0x10000000);
    EXPECT_FALSE(huge.SetSize(2, -1));
    CZX_BasicArray wide(8);
    ASSERT_TRUE(wide.SetSize(3, -1));
    memset(wide.GetDataPtr(0), 0x5A, 24);
    // Sizes too large, negative or INT_MAX are refused. The size and data stay as they were, and
    // the grow step stays 0 although 7 was passed.
    for (int32_t size : {0x2000001, -1, INT_MAX}) {
        EXPECT_FALSE(wide.SetSize(size, 7)) << size;
        ASSERT_EQ(wide.GetSize(), 3);
        EXPECT_EQ(*wide.GetDataPtr(2), 0x5A);
        EXPECT_EQ(wide.GetGrowBy(), 0);
    }
}

TEST(BasicArray, GrowthSteps)
{
    const struct {
        int32_t growBy;
        int32_t newSize;
        int32_t capacity;
    } rows[] = {{0, 11, 15}, {4, 11, 14}, {0, 40, 40}, {4, 40, 40}, {0, 10, 10}, {0, 3, 10}};
    for (const auto& row : rows) {
        CZX_BasicArray array(4);
        ASSERT_TRUE(array.SetSize(10, row.growBy));
        ASSERT_EQ(array.GetCapacity(), 10);
        EXPECT_TRUE(array.SetSize(row.newSize, -1));
        EXPECT_EQ(array.GetSize(), row.newSize);
        EXPECT_EQ(array.GetCapacity(), row.capacity) << row.growBy << " " << row.newSize;
    }
}

TEST(BasicArray, HugeGrowthStepStopsAtTheSizeLimit)
{
    CZX_BasicArray array(1);
    ASSERT_TRUE(array.SetSize(1, INT_MAX));
    EXPECT_TRUE(array.SetSize(2, -1));
    // A step of INT_MAX is cut down to the 0x10000000-unit limit for one-byte units.
    EXPECT_EQ(array.GetCapacity(), 0x10000000);
}

TEST(ArrayTemplate, AppendGrowsByHalfTheSize)
{
    CZX_ArrayTemplate<int> array;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 19; ++i) {
        ASSERT_TRUE(array.Add(i));
        if (capacities.empty() || capacities.back() != array.GetCapacity())
            capacities.push_back(array.GetCapacity());
    }
    // Each growth adds half the capacity, rounded down and at least one: 4+2=6, 6+3=9, 9+4=13,
    // 13+6=19.
    EXPECT_EQ(capacities, std::vector<int32_t>({1, 2, 3, 4, 6, 9, 13, 19}));
    EXPECT_EQ(array.GetAt(18), 18);
    EXPECT_EQ(array.GetUpperBound(), 18);
    EXPECT_EQ(array.Find(7), 7);
    // The second argument is where the search starts, so 7 is not found from index 8.
    EXPECT_EQ(array.Find(7, 8), -1);
}

TEST(ArrayTemplate, AppendingOwnUnitSurvivesTheMove)
{
    CZX_ArrayTemplate<int> array = arrayOf({41, 42});
    ASSERT_EQ(array.GetSize(), array.GetCapacity());
    // The array is full, so Add reallocates while its argument still refers into the old block;
    // the value must still arrive intact.
    EXPECT_TRUE(array.Add(array[0]));
    EXPECT_EQ(contents(array), std::vector<int>({41, 42, 41}));
}

TEST(BasicArray, UnitsPastTheSizeReadZeroWhenReused)
{
    CZX_ArrayTemplate<int> array = arrayOf({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(array.SetSize(1, -1));
    ASSERT_TRUE(array.SetSize(3, -1));
    // Units freed by shrinking read as zero when a later SetSize brings them back.
    EXPECT_EQ(contents(array), std::vector<int>({1, 0, 0}));
    ASSERT_TRUE(array.SetSize(2, -1));
    // Growth past the capacity also zero-fills the units it adds.
    ASSERT_TRUE(array.SetSize(array.GetCapacity() + 1, -1));
    EXPECT_EQ(array[1], 0);
    EXPECT_EQ(array[2], 0);
    EXPECT_EQ(array[array.GetUpperBound()], 0);
}

TEST(BasicArray, InsertSpaceAt)
{
    const struct {
        std::vector<int> before;
        int32_t index;
        int32_t count;
        bool inserted;
        std::vector<int> after;
    } rows[] = {
        {{1, 2}, 5, 2, true, {1, 2, 0, 0, 0, 0, 0}},
        {{1, 2}, 2, 1, true, {1, 2, 0}},
        {{1, 2, 3}, 0, 1, true, {0, 1, 2, 3}},
        {{1, 2, 3}, 1, 2, true, {1, 0, 0, 2, 3}},
        {{}, 0, 2, true, {0, 0}},
        {{1, 2}, -1, 1, false, {1, 2}},
        {{1, 2}, 0, 0, false, {1, 2}},
        {{1, 2}, INT_MAX, 1, false, {1, 2}},
        {{1, 2}, 1, INT_MAX, false, {1, 2}},
        {{1, 2}, 0x4000000, 1, false, {1, 2}},
    };
    for (const auto& row : rows) {
        CZX_ArrayTemplate<int> array;
        for (int value : row.before)
            array.Add(value);
        uint8_t* pAt = array.InsertSpaceAt(row.index, row.count);
        SCOPED_TRACE(testing::Message() << row.index << "," << row.count);
        EXPECT_EQ(pAt != nullptr, row.inserted);
        if (pAt) {
            EXPECT_EQ(pAt, reinterpret_cast<uint8_t*>(array.GetDataPtr(row.index)));
        }
        EXPECT_EQ(contents(array), row.after);
    }
}

TEST(BasicArray, RemoveAt)
{
    const struct {
        int32_t index;
        int32_t count;
        bool removed;
        std::vector<int> after;
    } rows[] = {
        {1, 2, true, {1}},      {0, 1, true, {2, 3}},        {0, 3, true, {}},
        {2, 2, false, {1, 2, 3}}, {-1, 1, false, {1, 2, 3}}, {0, 0, false, {1, 2, 3}},
        {1, INT_MAX, false, {1, 2, 3}},
    };
    for (const auto& row : rows) {
        CZX_ArrayTemplate<int> array = arrayOf({1, 2, 3});
        // A removal must fit entirely inside the size: index 2 with count 2 runs past three units
        // and removes nothing.
        EXPECT_EQ(array.RemoveAt(row.index, row.count), row.removed) << row.index << "," << row.count;
        EXPECT_EQ(contents(array), row.after);
    }
}

TEST(BasicArray, CopyAppendAndInsertArrays)
{
    CZX_ArrayTemplate<int> source = arrayOf({7, 8});
    CZX_ArrayTemplate<int> target = arrayOf({1, 2, 3});

    CZX_ArrayTemplate<int> copied(source);
    EXPECT_EQ(contents(copied), std::vector<int>({7, 8}));
    EXPECT_TRUE(target.Copy(source));
    EXPECT_EQ(contents(target), std::vector<int>({7, 8}));

    target = arrayOf({1, 2});
    EXPECT_TRUE(target.Append(source));
    EXPECT_EQ(contents(target), std::vector<int>({1, 2, 7, 8}));
    // Appending an array to itself doubles it.
    EXPECT_TRUE(target.Append(target));
    EXPECT_EQ(contents(target), std::vector<int>({1, 2, 7, 8, 1, 2, 7, 8}));

    target = arrayOf({1, 2});
    EXPECT_TRUE(target.InsertAt(1, &source));
    EXPECT_EQ(contents(target), std::vector<int>({1, 7, 8, 2}));
    // Inserting an array into itself uses its contents from before the insert, {1,7,8,2}, at index
    // 2.
    EXPECT_TRUE(target.InsertAt(2, &target));
    EXPECT_EQ(contents(target), std::vector<int>({1, 7, 1, 7, 8, 2, 8, 2}));
    EXPECT_FALSE(target.InsertAt(0, nullptr));
    CZX_ArrayTemplate<int> empty;
    EXPECT_TRUE(target.InsertAt(0, &empty));
    EXPECT_EQ(target.GetSize(), 8);

    CZX_BasicArray bytes(1);
    // A one-byte-unit array refuses an int array, whose units are four bytes.
    EXPECT_FALSE(bytes.Copy(source));
    EXPECT_FALSE(bytes.Append(source));
    EXPECT_FALSE(bytes.InsertAt(0, &source));
}

TEST(BasicArray, EveryBlockGoesThroughTheAllocatorAndFailuresKeepTheContents)
{
    CountingAllocator allocator;
    {
        CZX_ArrayTemplate<int> array = arrayOf({1, 2, 3}, allocator.get());
        EXPECT_EQ(allocator.allocs, 1);
        // Three Adds allocate once and then reallocate twice, as capacity goes 1, 2, 3.
        EXPECT_EQ(allocator.reallocs, 2);

        allocator.refuse = true;
        EXPECT_FALSE(array.SetSize(100, -1));
        EXPECT_FALSE(array.Add(4));
        EXPECT_EQ(array.InsertSpaceAt(0, 5), nullptr);
        EXPECT_EQ(contents(array), std::vector<int>({1, 2, 3}));
        // Every refused growth leaves the contents and the capacity of 3 as they were.
        EXPECT_EQ(array.GetCapacity(), 3);

        CZX_ArrayTemplate<int> fresh(allocator.get());
        EXPECT_FALSE(fresh.Add(1));
        EXPECT_EQ(fresh.GetSize(), 0);
        allocator.refuse = false;
    }
    // Only one block is freed at the end, because the fresh array never obtained one.
    EXPECT_EQ(allocator.frees, 1);
}

TEST(BasicArray, GetDataPtrOutsideTheUnitsIsNull)
{
    CZX_ArrayTemplate<int> array = arrayOf({1, 2});
    EXPECT_EQ(array.CZX_BasicArray::GetDataPtr(-1), nullptr);
    EXPECT_EQ(array.CZX_BasicArray::GetDataPtr(2), nullptr);
    EXPECT_NE(array.CZX_BasicArray::GetDataPtr(1), nullptr);
    // An array that never grew has no block, so even index 0 yields null.
    EXPECT_EQ(CZX_BasicArray(4).GetDataPtr(0), nullptr);
}

TEST(ArrayTemplateDeathTest, BadIndexAborts)
{
    CZX_ArrayTemplate<int> array = arrayOf({1, 2, 3, 4, 5});
    // Each bad index aborts with "Invalid index:" followed by the index on a line of its own.
    EXPECT_DEATH(array[5], "^Invalid index:\n5\n$");
    EXPECT_DEATH(array.GetAt(-1), "^Invalid index:\n-1\n$");
    EXPECT_DEATH(array.SetAt(7, 0), "^Invalid index:\n7\n$");
}

// Segmented array with 4 units per segment and 2 pointers per index block.
class SegmentedArrayTest : public ::testing::Test {
protected:
    CountingAllocator allocator;
    // 4 units per segment and 2 pointers per index block.
    CZX_BaseSegmentedArray array{int32_t(sizeof(int)), 4, 2, allocator.get()};

    void addValues(int count)
    {
        for (int i = 0; i < count; ++i) {
            void* pUnit = array.Add();
            ASSERT_NE(pUnit, nullptr);
            *static_cast<int*>(pUnit) = array.GetSize() - 1;
        }
    }

    std::vector<int> values() const
    {
        std::vector<int> result;
        for (int i = 0; i < array.GetSize(); ++i)
            result.push_back(*static_cast<int*>(array.GetAt(i)));
        return result;
    }

    void TearDown() override { array.RemoveAll(); }
};

TEST_F(SegmentedArrayTest, LevelsGrowAndUnitsNeverMove)
{
    const struct {
        int units;
        int levels;
    } rows[] = {{1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}, {33, 4}};
    std::vector<void*> pointers;
    for (const auto& row : rows) {
        addValues(row.units - array.GetSize());
        EXPECT_EQ(array.GetIndexLevels(), row.levels) << row.units;
        for (size_t i = 0; i < pointers.size(); ++i)
            EXPECT_EQ(array.GetAt(int(i)), pointers[i]);
        while (int(pointers.size()) < array.GetSize())
            pointers.push_back(array.GetAt(int(pointers.size())));
    }
    std::vector<int> expected(33);
    for (int i = 0; i < 33; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(values(), expected);
    EXPECT_EQ(array.GetAt(33), nullptr);
    EXPECT_EQ(array.GetAt(-1), nullptr);
}

TEST_F(SegmentedArrayTest, DeleteMovesUnitsDownAndFreesEmptySegments)
{
    addValues(5);
    int freesBefore = allocator.frees;
    // Removing the first of 5 units shifts the rest down into the first segment, so the second
    // segment empties and is freed; the level stays 1.
    array.Delete(0, 1);
    EXPECT_EQ(values(), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(allocator.frees, freesBefore + 1);
    EXPECT_EQ(array.GetIndexLevels(), 1);

    addValues(1);
    // The new unit stores GetSize()-1, which is 4 again.
    EXPECT_EQ(values(), std::vector<int>({1, 2, 3, 4, 4}));

    // Ranges that are out of bounds, negative, empty or overflowing are ignored.
    array.Delete(1, 10);
    array.Delete(-1, 1);
    array.Delete(0, 0);
    array.Delete(1, INT_MAX);
    EXPECT_EQ(array.GetSize(), 5);

    array.Delete(0, 5);
    EXPECT_EQ(array.GetSize(), 0);
    addValues(6);
    EXPECT_EQ(values(), std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST_F(SegmentedArrayTest, DeletingEverythingWithoutLevelsFreesTheRoot)
{
    addValues(3);
    array.Delete(0, 3);
    // With no index levels, deleting every unit frees the single segment too, so no block is left
    // live.
    EXPECT_EQ(allocator.live.size(), 0u);
    addValues(2);
    EXPECT_EQ(values(), std::vector<int>({0, 1}));
}

TEST_F(SegmentedArrayTest, IterateStopsWhereTheCallbackSaysNo)
{
    auto stopAtTwo = [](void* param, void* pUnit) {
        ++*static_cast<int*>(param);
        return *static_cast<int*>(pUnit) != 2;
    };
    int visits = 0;
    // On an empty array the callback is never called and the result is null.
    EXPECT_EQ(array.Iterate(stopAtTwo, &visits), nullptr);
    EXPECT_EQ(visits, 0);

    addValues(11);
    // Iteration returns the unit at which the callback returned false, after visiting 0, 1 and 2.
    EXPECT_EQ(array.Iterate(stopAtTwo, &visits), array.GetAt(2));
    EXPECT_EQ(visits, 3);

    visits = 0;
    auto all = [](void* param, void*) {
        ++*static_cast<int*>(param);
        return true;
    };
    EXPECT_EQ(array.Iterate(all, &visits), nullptr);
    EXPECT_EQ(visits, 11);
}

TEST_F(SegmentedArrayTest, RefusedIndexBlockKeepsTheUnits)
{
    auto addRefusedAfter = [this](int allowed) {
        allocator.allowed = allowed;
        void* pUnit = array.Add();
        allocator.allowed = -1;
        return pUnit;
    };
    addValues(4);
    // One allocation is let through and the next is refused; Add returns null and the size stays
    // 4.
    EXPECT_EQ(addRefusedAfter(1), nullptr); // the first index block
    EXPECT_EQ(array.GetSize(), 4);
    addValues(4);
    EXPECT_EQ(addRefusedAfter(1), nullptr); // the new root of a full tree
    EXPECT_EQ(addRefusedAfter(2), nullptr); // the block below the new root
    EXPECT_EQ(array.GetSize(), 8);
    // The later Adds still succeed and give 0..16 in order, so the refused Adds left no gaps.
    addValues(9);
    std::vector<int> expected(17);
    for (int i = 0; i < 17; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(values(), expected);
}

TEST(SegmentedArray, UnusableShapeAddsNothing)
{
    // One pointer per index block, or no units per segment, makes Add return null; SetUnitSize on
    // the unit-less array gives it a usable shape.
    CZX_BaseSegmentedArray oneSlot(4, 4, 1);
    EXPECT_EQ(oneSlot.Add(), nullptr);
    CZX_BaseSegmentedArray noUnits(4, 0, 2);
    EXPECT_EQ(noUnits.Add(), nullptr);
    CZX_BaseSegmentedArray usable(4, 0, 2);
    usable.SetUnitSize(4, 2, 2);
    EXPECT_NE(usable.Add(), nullptr);
}

} // namespace
