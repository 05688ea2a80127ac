/*
 * Unit tests for the library's type-erased any box and for DataHolder, which stores such boxes
 * under integer keys, each with per-role slots. The any tests check emptiness, exact-type access
 * through the pointer and value forms of any_cast, and that copies and assignments each own a
 * separate value. The DataHolder tests check key numbering, reads of missing data, the
 * replace-or-create rule of SetData, and that a key stored in a Qt item moves with that item. A
 * shared fixture counts live Tracked objects and fails any test that ends with boxed values still
 * alive or destroyed too often.
 */
#include "any.h"
#include "dataholder.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <string>

using TarnLib::any;
using TarnLib::any_cast;
using TarnLib::DataHolder;

namespace {

// Counts live instances so that tests can see clones being made and freed.
struct Tracked
{
    // Each constructor adds one and the destructor removes one. SetUp resets it so every test
    // starts from zero.
    static inline int alive = 0;

    explicit Tracked(int v) : value(v) { ++alive; }
    // The copy constructor counts as well, so a box that copies its content shows up as one more
    // live instance.
    Tracked(const Tracked &other) : value(other.value) { ++alive; }
    // Assignment only copies the value and leaves the count alone, because no instance is made or
    // destroyed.
    Tracked &operator=(const Tracked &) = default;
    ~Tracked() { --alive; }

    int value;
};

class TrackedTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::alive = 0; }
    // A positive count means a box kept a copy after its owner went away. A negative one means
    // something was destroyed twice.
    void TearDown() override { EXPECT_EQ(Tracked::alive, 0) << "a boxed value leaked or was freed twice"; }
};

using AnyTest = TrackedTest;
using DataHolderTest = TrackedTest;

// This throws bad_any_cast unless the box holds exactly an int, so a wrong stored type surfaces as
// an exception rather than a wrong number.
int heldInt(const any &box)
{
    return any_cast<int>(box);
}

} // namespace

TEST_F(AnyTest, EmptyBoxHasNoValue)
{
    const any box;
    EXPECT_TRUE(box.empty());
    EXPECT_EQ(box.type(), typeid(void));
    EXPECT_EQ(any_cast<int>(&box), nullptr);
    EXPECT_THROW(any_cast<int>(box), TarnLib::bad_any_cast);
    EXPECT_TRUE(any(box).empty());
}

TEST_F(AnyTest, TypedAccessChecksTheHeldType)
{
    any box = 42L;
    EXPECT_EQ(box.type(), typeid(long));
    ASSERT_NE(any_cast<long>(&box), nullptr);
    EXPECT_EQ(*any_cast<long>(&box), 42L);
    // A box holding long yields no int, even though the conversion would be lossless.
    EXPECT_EQ(any_cast<int>(&box), nullptr) << "no conversion between held types";
    EXPECT_THROW(any_cast<int>(box), TarnLib::bad_any_cast);

    *any_cast<long>(&box) = 7;
    EXPECT_EQ(any_cast<long>(box), 7L);
    const any &constBox = box;
    // Reading through a const box needs a const target type. Both the pointer form and the value
    // form return the stored 7.
    ASSERT_NE(any_cast<const long>(&constBox), nullptr);
    EXPECT_EQ(*any_cast<const long>(&constBox), 7L);
    EXPECT_EQ(any_cast<const long>(box), 7L);

    const any text = "abc";
    // When boxed, the literal decays to const char *, so the box stores the pointer, not the
    // characters.
    EXPECT_EQ(text.type(), typeid(const char *)) << "arrays are held as pointers";
    EXPECT_EQ(any_cast<std::wstring>(any(std::wstring(L"w"))), L"w");
}

TEST_F(AnyTest, CopiesAndAssignmentsNeverShareTheValue)
{
    {
        any first = Tracked(1);
        EXPECT_EQ(Tracked::alive, 1);

        any copy = first;
        EXPECT_EQ(Tracked::alive, 2);
        any_cast<Tracked>(&copy)->value = 2;
        EXPECT_EQ(any_cast<Tracked>(first).value, 1);

        any assigned = Tracked(3);
        assigned = first;
        // assigned held Tracked(3) and now gets a copy of first. The copy adds one and destroying
        // the old 3 removes one, leaving three: first, copy and assigned.
        EXPECT_EQ(Tracked::alive, 3) << "the old content is destroyed on assignment";
        EXPECT_EQ(any_cast<Tracked>(assigned).value, 1);

        assigned = any();
        EXPECT_TRUE(assigned.empty());
        // Assigning an empty box frees assigned's content, leaving first and copy.
        EXPECT_EQ(Tracked::alive, 2);

        any moved = std::move(copy);
        EXPECT_EQ(Tracked::alive, 2) << "a move hands the content over";
        EXPECT_EQ(any_cast<Tracked>(moved).value, 2);

        // Self-assignment keeps value 1 and no extra instance, as the single survivor after
        // moved.clear() shows.
        first = first;
        EXPECT_EQ(any_cast<Tracked>(first).value, 1);
        moved.clear();
        EXPECT_EQ(Tracked::alive, 1);
    }
    // Leaving the scope destroys all boxes, and with them every Tracked.
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(DataHolderTest, KeysGrowFromOneAndAreNeverReused)
{
    DataHolder holder;
    // Keys start at 1. Role 0 selects the slot of the entry that gets the value.
    EXPECT_EQ(holder.AddData(any(10), 0), 1);
    EXPECT_EQ(holder.AddData(any(20), 0), 2);

    // entries_ is edited directly to drop an entry, because the holder is given no remove call
    // here.
    holder.entries_.erase(2);
    // Erasing key 2 does not free that number: the counter moves on to 3.
    EXPECT_EQ(holder.AddData(any(30), 0), 3);

    holder.entries_.clear();
    EXPECT_EQ(holder.AddData(any(40), 0), 4) << "clearing keeps the counter running";
    // Key 1 went with the clear, so reading it gives an empty box.
    EXPECT_TRUE(holder.GetData(1, 0).empty());
    EXPECT_EQ(heldInt(holder.GetData(4, 0)), 40);
}

TEST_F(DataHolderTest, MissingKeysRolesAndValuesReadAsEmpty)
{
    DataHolder holder;
    const int key = holder.AddData(any(5), 0);
    const int emptyKey = holder.AddData(any(), 0);
    EXPECT_EQ(emptyKey, key + 1) << "an empty value still takes a key";

    struct Case
    {
        int key;
        int role;
    };
    // Keys 0 and -1 are never issued, key has nothing under role 1, emptyKey stores an empty box,
    // and 99 was never issued; all five read as empty.
    for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{key, 1}, Case{emptyKey, 0}, Case{99, 0}})
        EXPECT_TRUE(holder.GetData(c.key, c.role).empty()) << "key " << c.key << " role " << c.role;
}

TEST_F(DataHolderTest, SetDataReplacesOrAddsARoleOfAnEntry)
{
    DataHolder holder;
    const int key = holder.AddData(any(1), 0);

    EXPECT_EQ(holder.SetData(key, 3, any(3)), key);
    EXPECT_EQ(heldInt(holder.GetData(key, 0)), 1) << "other roles stay";
    EXPECT_EQ(heldInt(holder.GetData(key, 3)), 3);

    EXPECT_EQ(holder.SetData(key, 0, any(100)), key);
    EXPECT_EQ(heldInt(holder.GetData(key, 0)), 100);

    // Setting an empty value makes role 3 read as empty and keeps a single entry, so no new entry
    // is made.
    EXPECT_EQ(holder.SetData(key, 3, any()), key);
    EXPECT_TRUE(holder.GetData(key, 3).empty());
    EXPECT_EQ(holder.entries_.size(), 1u);
}

TEST_F(DataHolderTest, SetDataOnAnUnknownKeyStartsANewEntry)
{
    DataHolder holder;
    const int removed = holder.AddData(any(1), 0);
    holder.entries_.erase(removed);

    for (const int unknown : {removed, 77, -1}) {
        // An unknown key gets a fresh key from the counter; the key passed in stays unused.
        const int key = holder.SetData(unknown, 2, any(unknown));
        EXPECT_NE(key, unknown);
        EXPECT_TRUE(holder.GetData(unknown, 2).empty());
        EXPECT_EQ(heldInt(holder.GetData(key, 2)), unknown);
    }
    // AddData took key 1 and the three SetData calls took 2, 3 and 4, so the counter stands at 5.
    EXPECT_EQ(holder.next_key_, 5);
}

TEST_F(DataHolderTest, StoredValuesAreIndependentOfTheCallersBoxes)
{
    DataHolder holder;
    int key = 0;
    {
        const any given = Tracked(1);
        key = holder.AddData(given, 0);
        holder.SetData(key, 1, any(Tracked(2)));
    }
    // Each stored value is a copy, so the two Tracked values outlive the caller's temporary boxes.
    EXPECT_EQ(Tracked::alive, 2) << "the caller's boxes are gone, the stored copies stay";

    any read = holder.GetData(key, 0);
    // read is a copy; changing it leaves the stored value at 1.
    any_cast<Tracked>(&read)->value = 99;
    EXPECT_EQ(any_cast<Tracked>(holder.GetData(key, 0)).value, 1);

    // Erasing the entry frees both stored values, and clearing read frees the last copy.
    holder.entries_.erase(key);
    read.clear();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(DataHolderTest, AKeyTravelsWithItsItem)
{
    DataHolder holder;
    QStandardItemModel model;
    auto *withData = new QStandardItem(QStringLiteral("second"));
    // The key goes into the item's Qt::UserRole, so the item carries it wherever the model moves
    // that item.
    withData->setData(holder.AddData(any(std::wstring(L"value")), 0), Qt::UserRole);
    model.appendRow(withData);

    // Inserting a row above moves the keyed item to row 1, and its key still reaches the same
    // value.
    model.insertRow(0, new QStandardItem(QStringLiteral("first")));
    // The new item has no UserRole data, so toInt() gives 0, which no entry ever uses.
    EXPECT_TRUE(holder.GetData(model.item(0)->data(Qt::UserRole).toInt(), 0).empty())
        << "an item without a key reads as key 0";
    EXPECT_EQ(any_cast<std::wstring>(holder.GetData(model.item(1)->data(Qt::UserRole).toInt(), 0)), L"value");
}
