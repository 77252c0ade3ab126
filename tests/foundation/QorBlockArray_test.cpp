#include "QorBlockArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Counts the elements alive, so every path that ends one is seen.
struct TCounted {
    static inline int alive = 0;
    std::string text;
    explicit TCounted(std::string AText = {}) : text(std::move(AText)) { ++alive; }
    TCounted(const TCounted& AOther) : text(AOther.text) { ++alive; }
    TCounted& operator=(const TCounted&) = default;
    ~TCounted() { --alive; }
};

// Callers keep references to elements while adding more (the finder's
// handlers, the file list's readers): growing over many blocks moves none.
TEST(TBlockArray, GrowingKeepsEveryElementInPlace)
{
    TBlockArray<std::string, 4> array;
    std::vector<const std::string*> places;
    for (int i = 0; i < 50; ++i)
        places.push_back(&array.emplace_back("element " + std::to_string(i) + " with a text on the heap"));
    ASSERT_EQ(array.size(), 50u);
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(&array[i], places[i]);
        EXPECT_EQ(*places[i], "element " + std::to_string(i) + " with a text on the heap");
    }
    // The iterators are those of a random-access sequence.
    std::vector<std::string> copied(array.begin(), array.end());
    EXPECT_EQ(copied.size(), 50u);
    EXPECT_EQ(array.end() - array.begin(), 50);
    EXPECT_EQ(*(array.begin() + 49), array.back());
}

TEST(TBlockArray, ShrinkingAndClearingEndTheElements)
{
    {
        TBlockArray<TCounted, 4> array;
        for (int i = 0; i < 30; ++i)
            array.push_back(TCounted(std::to_string(i)));
        EXPECT_EQ(TCounted::alive, 30);
        array.resize(5);
        EXPECT_EQ(TCounted::alive, 5);
        EXPECT_EQ(array.back().text, "4");
        array.resize(9);
        EXPECT_EQ(TCounted::alive, 9);
        EXPECT_EQ(array.back().text, "");
        array.clear();
        EXPECT_EQ(TCounted::alive, 0);
        EXPECT_TRUE(array.empty());
        array.emplace_back("again");
    }
    EXPECT_EQ(TCounted::alive, 0); // the destructor ends what is left
}

} // namespace

namespace {

// A record whose members all have initialisers, large enough for blocks of
// their own mapping.
struct TInitialised {
    int32_t Number = -1;
    double Value = 0.5;
    bool Flag = false;
    std::string Text;
    std::vector<int> List;
    char Bytes[200] = {};
};

} // namespace

// Appended without zeroing, an element is what its initialisers say, also in
// a place an earlier element left its bytes in (a block kept after a cut) and
// in a fresh mapping.
TEST(TBlockArray, AppendDefaultGivesTheInitialisedElementInUsedPlaces)
{
    TBlockArray<TInitialised> array;
    const auto check = [](const TInitialised& AElement) {
        EXPECT_EQ(AElement.Number, -1);
        EXPECT_EQ(AElement.Value, 0.5);
        EXPECT_FALSE(AElement.Flag);
        EXPECT_TRUE(AElement.Text.empty());
        EXPECT_TRUE(AElement.List.empty());
        EXPECT_TRUE(std::all_of(std::begin(AElement.Bytes), std::end(AElement.Bytes), [](char c) { return c == 0; }));
    };
    for (int i = 0; i < 5000; ++i) {
        TInitialised& element = array.AppendDefault();
        check(element);
        element.Number = i;
        element.Value = i;
        element.Flag = true;
        element.Text = "a text long enough for a heap block " + std::to_string(i);
        element.List.assign(3, i);
        std::fill(std::begin(element.Bytes), std::end(element.Bytes), 'x');
    }
    array.resize(10); // keeps blocks with the old bytes in them
    for (int i = 0; i < 5000; ++i) {
        const TInitialised& element = array.AppendDefault();
        check(element);
        if (testing::Test::HasFailure())
            return;
    }
    EXPECT_EQ(array.size(), 5010u);
    EXPECT_EQ(array[9].Number, 9);
}

// Large elements over many mapped blocks: growing, cutting far down (which
// hands blocks and whole mappings back) and growing again keeps every value
// and place, and a cleared array grows anew.
TEST(TBlockArray, LargeElementsSurviveCuttingDownAndGrowingAgain)
{
    TBlockArray<TInitialised> array;
    const auto fill = [&](size_t AFrom, size_t ATo) {
        for (size_t i = AFrom; i < ATo; ++i) {
            TInitialised& element = array.AppendDefault();
            element.Number = static_cast<int32_t>(i);
            element.Bytes[199] = static_cast<char>(i % 127);
        }
    };
    const auto check = [&](size_t ACount) {
        ASSERT_EQ(array.size(), ACount);
        for (size_t i = 0; i < ACount; ++i) {
            ASSERT_EQ(array[i].Number, static_cast<int32_t>(i));
            ASSERT_EQ(array[i].Bytes[199], static_cast<char>(i % 127));
            ASSERT_EQ(array[i].Value, 0.5);
        }
    };
    fill(0, 40000);
    const TInitialised* first = &array[0];
    const TInitialised* kept = &array[2999];
    check(40000);
    array.resize(3000);
    check(3000);
    fill(3000, 40000);
    check(40000);
    EXPECT_EQ(&array[0], first);
    EXPECT_EQ(&array[2999], kept);
    array.clear();
    fill(0, 20000);
    check(20000);
}

// A new order keeps the elements where they lie: positions follow it,
// references stay, a pass by slot reads memory straight through and
// SlotPositions says whose element each slot holds; coming back to the
// order in memory drops the table.
TEST(TBlockArray, PermutedPositionsAndTheSlotsTheyLieIn)
{
    TBlockArray<std::string, 4> array;
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"})
        array.push_back(text);
    const std::string* placeOfC = &array[2];
    EXPECT_TRUE(array.SlotPositions().empty());

    const std::vector<int32_t> order = {6, 2, 0, 5, 1, 4, 3}; // position i takes the element at order[i]
    array.Permute(order);
    EXPECT_FALSE(array.InPlace());
    std::string byPosition;
    for (const std::string& text : array)
        byPosition += text;
    EXPECT_EQ(byPosition, "gcafbed");
    EXPECT_EQ(&array[1], placeOfC);

    const TLargeArray<uint32_t> positions = array.SlotPositions();
    std::string bySlot;
    array.ForEachSlot([&](size_t ASlot, std::string& AText) {
        bySlot += AText;
        EXPECT_EQ(&array[positions[ASlot]], &AText) << ASlot;
    });
    EXPECT_EQ(bySlot, "abcdefg");
    EXPECT_EQ(std::vector<uint32_t>(positions.begin(), positions.end()), (std::vector<uint32_t>{2, 4, 1, 6, 5, 3, 0}));

    // Back to the memory order.
    array.Permute(std::vector<int32_t>{2, 4, 1, 6, 5, 3, 0});
    EXPECT_TRUE(array.InPlace());
    EXPECT_TRUE(array.SlotPositions().empty());
    EXPECT_EQ(&array[2], placeOfC);
}

// An order given by slots (as the sort makes it) reads as the same order
// given by positions; the slots in memory order drop the table.
TEST(TBlockArray, SlotOrderIsThePermutationItNames)
{
    TBlockArray<std::string, 4> array;
    for (const char* text : {"a", "b", "c", "d", "e", "f"})
        array.push_back(text);
    array.Permute(std::vector<int32_t>{5, 4, 3, 2, 1, 0});
    // Slot 2 ("c") first, then the others as they lie.
    array.SetSlotOrder(TLargeArray<uint32_t>{2, 0, 1, 3, 4, 5});
    std::string byPosition;
    for (const std::string& text : array)
        byPosition += text;
    EXPECT_EQ(byPosition, "cabdef");
    const TLargeArray<uint32_t> positions = array.SlotPositions();
    EXPECT_EQ(std::vector<uint32_t>(positions.begin(), positions.end()), (std::vector<uint32_t>{1, 2, 0, 3, 4, 5}));
    array.SetSlotOrder(TLargeArray<uint32_t>{0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(array.InPlace());
    EXPECT_EQ(array[2], "c");
}

// An order that is no permutation of the slots is refused and changes
// nothing: a slot twice, a slot past the end, a length that is not the
// array's.
TEST(TBlockArray, SlotOrderThatIsNoPermutationChangesNothing)
{
    TBlockArray<std::string, 4> array;
    for (const char* text : {"a", "b", "c", "d", "e"})
        array.push_back(text);
    array.Permute(std::vector<int32_t>{4, 3, 2, 1, 0});
    const std::vector<std::vector<uint32_t>> bad = {
        {0, 0, 1, 2, 3}, {0, 1, 2, 3, 5}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 4}};
    for (const auto& slots : bad) {
        EXPECT_FALSE(array.SetSlotOrder(TLargeArray<uint32_t>(slots.begin(), slots.end())));
        std::string byPosition;
        for (const std::string& text : array)
            byPosition += text;
        EXPECT_EQ(byPosition, "edcba");
    }
    EXPECT_TRUE(array.SetSlotOrder(TLargeArray<uint32_t>{1, 0, 2, 3, 4}));
    EXPECT_EQ(array[0], "b");
}
