/*
 * Checks the key/value list TKeyValueArrayObj, the counter list TIntStrArrayObj and the string
 * table TStrArray2DObj through their public calls. PairsOf flattens a key/value list into plain
 * string pairs, so a whole result compares in one EXPECT_EQ. The parse tests feed attribute text
 * to ParseAttributes and compare every resulting pair. The lookup and setter tests build lists
 * with Add or SetValue and read them back by key, by index and by value. The counter and table
 * tests check how writes past the current end lengthen the storage.
 */
#include "QorArrayObjects.h"

#include <gtest/gtest.h>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies every item in order, duplicates included, so a comparison checks positions as well as
// contents.
Pairs PairsOf(const TKeyValueArrayObj& AList)
{
    Pairs pairs;
    for (const TKeyValueArrayObjItem& item : AList.Items)
        pairs.emplace_back(item.Key, item.Value);
    return pairs;
}

TEST(QorArrayObjects, ParseAttributes)
{
    struct Case {
        const char* text;
        Pairs expected;
    };
    // Each case pairs an input with the full list expected afterwards. Per the cases, only quoted
    // values produce items, and the trimmed text before the equals sign becomes the key, both
    // words included in the img case.
    const Case cases[] = {
        {R"(a="1" b='2 "x"')", {{"a", "1"}, {"b", "2 \"x\""}}},
        {R"(a="1)", {{"a", "1"}}},      // an open value runs to the end
        {R"(a=1 b="2")", {{"a", "2"}}}, // unquoted values are not read
        {R"(img src="a.png" alt='')", {{"img src", "a.png"}, {"alt", ""}}},
        {R"( k = " v " )", {{"k", " v "}}},         // keys trimmed, values kept
        {R"("x")", {{"", "x"}}},                    // a value without a key
        {R"(a="1" "2")", {{"a", "1"}, {"a", "2"}}}, // stays under the last key read
        {R"(a=="1")", {{"a", "1"}}},
        {"", {}},
        {"no attributes", {}},
    };
    // Each case gets a fresh list, so items from one case never reach the next. The input goes
    // into the failure message to name the case.
    for (const Case& c : cases) {
        TKeyValueArrayObj list;
        list.ParseAttributes(c.text);
        EXPECT_EQ(PairsOf(list), c.expected) << c.text;
    }
}

TEST(QorArrayObjects, ParseAttributesAppends)
{
    TKeyValueArrayObj list;
    list.Add("first", "0");
    // The parsed pair lands after the existing item, so ParseAttributes adds to the list rather
    // than replacing it.
    list.ParseAttributes(R"(a="1")");
    EXPECT_EQ(PairsOf(list), (Pairs{{"first", "0"}, {"a", "1"}}));
}

TEST(QorArrayObjects, ToAttributes)
{
    TKeyValueArrayObj list;
    // An empty list gives an empty string, with no stray blank.
    EXPECT_EQ(list.ToAttributes(), "");
    list.Add("a", "1");
    list.Add("b", "x y");
    // Pairs are joined by one blank, and each value is wrapped in double quotes even when it
    // contains a blank.
    EXPECT_EQ(list.ToAttributes(), R"(a="1" b="x y")");
    list.Add("q", "say \"hi\""); // not escaped
    EXPECT_EQ(list.ToAttributes(), R"(a="1" b="x y" q="say "hi"")");
}

TEST(QorArrayObjects, KeyValueLookups)
{
    TKeyValueArrayObj list;
    // Add returns the index of the new item: 0 for the first, then 1 even though the key repeats.
    EXPECT_EQ(list.Add("Key", "1"), 0);
    EXPECT_EQ(list.Add("Key", "2"), 1); // duplicates allowed
    list.Add("ärger", "3");
    list.Add("Straße", "4");
    list.Add("ΣΊΣΥΦΟΣ", "5");

    // Lookups return the first match, so the duplicate at index 1 is reachable only by position.
    EXPECT_EQ(list.IndexOfKey("Key"), 0);
    EXPECT_EQ(list.IndexOfKey("KEY"), -1);
    EXPECT_EQ(list.IndexOfKeyCI("KEY"), 0);
    EXPECT_EQ(list.IndexOfKeyCI("ÄRGER"), 2); // non-ASCII letters fold too
    EXPECT_EQ(list.IndexOfKeyCI("STRAßE"), 3);
    EXPECT_EQ(list.IndexOfKeyCI("σίσυφοσ"), 4);
    EXPECT_EQ(list.IndexOfKeyCI("missing"), -1);

    std::string value;
    // A hit writes the found value and a miss writes the default, so value holds a defined result
    // after either outcome.
    EXPECT_TRUE(list.TryGetValueCI("kEy", value, "d"));
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(list.TryGetValue("kEy", value, "d"));
    EXPECT_EQ(value, "d");
    EXPECT_TRUE(list.TryGetValue("Key", value, "d"));
    EXPECT_EQ(value, "1");
    EXPECT_EQ(list.GetValueDef("Key", "d"), "1");
    EXPECT_EQ(list.GetValueDef("nope", "d"), "d");
    EXPECT_EQ(list.GetKeyOfValue("3", "none"), "ärger");
    EXPECT_EQ(list.GetKeyOfValue("9", "none"), "none");

    // Indexes outside 0 to Count()-1, above or below, give an empty string instead of failing.
    EXPECT_EQ(list.GetKey(list.Count()), "");
    EXPECT_EQ(list.GetValueAt(list.Count()), "");
    EXPECT_EQ(list.GetKey(-1), "");
    EXPECT_EQ(list.GetValueAt(1), "2");
}

TEST(QorArrayObjects, KeyValueSetters)
{
    TKeyValueArrayObj list;
    // SetValue updates in place when the key exists and appends otherwise, returning the item's
    // index either way.
    EXPECT_EQ(list.SetValue("a", "1"), 0);
    EXPECT_EQ(list.SetValue("a", "2"), 0);
    EXPECT_EQ(list.SetValueCI("A", "3"), 0); // keeps the stored spelling
    EXPECT_EQ(list.SetValueCI("B", "4"), 1);
    // ReplaceValue never appends: the missing key gives -1, and B matches the spelling stored by
    // SetValueCI.
    EXPECT_EQ(list.ReplaceValue("c", "5"), -1);
    EXPECT_EQ(list.ReplaceValue("B", "6"), 1);
    EXPECT_EQ(PairsOf(list), (Pairs{{"a", "3"}, {"B", "6"}}));

    TKeyValueArrayObj other;
    other.Add("a", "x");
    other.Add("a", "y");
    // The list holds a, B and the two items of other, four in all. Appending it to itself gives 8,
    // so only the four items present before the call are copied.
    list.AddList(other);
    list.AddList(list);
    EXPECT_EQ(list.Count(), 8);
    EXPECT_EQ(list.GetValueAt(7), "y");
}

TEST(QorArrayObjects, IntStrCounters)
{
    TIntStrArrayObj counts;
    // Three calls on one string keep a single item and add the step each time: 1 + 1 + 1 = 3.
    for (int i = 0; i < 3; ++i)
        counts.AddOrIncrement("x", 1);
    ASSERT_EQ(counts.Count(), 1);
    EXPECT_EQ(counts.GetInt(0), 3);
    EXPECT_EQ(counts.Items[0].Str, "x");
    EXPECT_EQ(counts.GetIntOfStr("x", -1), 3);
    EXPECT_EQ(counts.GetIntOfStr("y", -1), -1);
    // Reads outside the list give 0, at either end.
    EXPECT_EQ(counts.GetInt(5), 0);
    EXPECT_EQ(counts.GetInt(-1), 0);

    counts.Insert(0, 7, "first");
    EXPECT_EQ(counts.IndexOfStr("first"), 0);
    EXPECT_EQ(counts.IndexOfStr("x"), 1);
    // The list has 2 items, so indexes 2 and 3 are filled before (9, "far") lands at 4, for a
    // count of 5.
    counts.Insert(4, 9, "far"); // lengthens with (0, "") pairs
    ASSERT_EQ(counts.Count(), 5);
    EXPECT_EQ(counts.GetInt(2), 0);
    EXPECT_EQ(counts.Items[3].Str, "");
    EXPECT_EQ(counts.GetInt(4), 9);

    // The insert at 0 moved x, with its 3, to index 1, so adding 10 gives 13.
    counts.AddToInt(1, 10);
    EXPECT_EQ(counts.GetInt(1), 13);
    counts.AddToInt(6, 2); // beyond the count: stored there
    // Index 6 on a 5-item list adds a filler at 5 and the value at 6, giving a count of 7.
    ASSERT_EQ(counts.Count(), 7);
    EXPECT_EQ(counts.GetInt(6), 2);
    counts.AddToInt(-1, 2); // ignored
    EXPECT_EQ(counts.Count(), 7);
}

TEST(QorArrayObjects, StrArray2DEnsureCell)
{
    TStrArray2DObj table;
    EXPECT_TRUE(table.ExpandLinesToSameLength);
    // Row 2, column 1 needs three rows of two cells. With ExpandLinesToSameLength on, every row is
    // padded to that width, not just row 2.
    table.EnsureCell(2, 1);
    ASSERT_EQ(table.LineCount(), 3);
    for (const TStrArray& row : table.Items)
        EXPECT_EQ(row, TStrArray(2));
    table.Items[1][1] = "x";
    // Widening through row 0 to four columns widens all rows and keeps the x written before.
    table.EnsureCell(0, 3);
    for (const TStrArray& row : table.Items)
        EXPECT_EQ(row.size(), 4u);
    EXPECT_EQ(table.Items[1][1], "x");
    // Only non-empty cells count, so the padding adds nothing.
    EXPECT_EQ(table.CountFilledCells(), 1);

    TStrArray2DObj ragged;
    ragged.ExpandLinesToSameLength = false;
    // With the flag off, only the target row grows, and rows 0 and 1 stay empty.
    ragged.EnsureCell(2, 1);
    ASSERT_EQ(ragged.LineCount(), 3);
    EXPECT_TRUE(ragged.Items[0].empty());
    EXPECT_EQ(ragged.Items[2].size(), 2u);

    ragged.Clear();
    EXPECT_EQ(ragged.LineCount(), 0);
    EXPECT_EQ(ragged.CountFilledCells(), 0);
}

} // namespace
