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
