/*
 * Checks the list helpers of QorBasic by their results: building string, integer and boolean
 * arrays, appending, offsetting and summing, searching a string list exactly, by containment or by
 * wildcard, editing and sorting, removing duplicates, and reading number lists with ranges. Each
 * test builds its input, calls one helper and compares the whole list it returns or changes, so
 * the order of the elements is checked as well. The table-driven tests stream the input text into
 * each failure message so that a failure names its case.
 */
#include "QorBasic.h"

#include <gtest/gtest.h>

namespace {

// An empty string argument still appears in the result, and all fifteen arguments arrive. A
// negative count given to MakeBooleanArray gives an empty array and does not fail.
TEST(MakeArrays, LeaveOutTheAbsentMarkerOnly)
{
    EXPECT_EQ(MakeStrArray("a", "", "b"), (TStrArray{"a", "", "b"}));
    EXPECT_EQ(MakeStrArray(), TStrArray{});
    EXPECT_EQ(MakeStrArray("1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15").size(),
              15u);
    EXPECT_EQ(MakeIntArray(7), TIntArray{7});
    EXPECT_EQ(MakeBooleanArray(3, true), (TBooleanArray{true, true, true}));
    EXPECT_TRUE(MakeBooleanArray(-1, true).empty());
}

TEST(ListHelpers, AddOffsetAndSum)
{
    TStrArray texts{"x"};
    // The return value is the index of the new element: "y" lands at 1 after "x", and the first
    // int added to an empty array lands at 0.
    EXPECT_EQ(AddToStrArray(texts, "y"), 1);
    TIntArray ints;
    EXPECT_EQ(AddToIntArray(ints, 5), 0);
    EXPECT_EQ(AddToIntArray(ints, -2), 1);
    // The offset is added to each element in place: {5, -2} becomes {15, 8}, whose sum is 23.
    OffsetIntArray(ints, 10);
    EXPECT_EQ(ints, (TIntArray{15, 8}));
    EXPECT_EQ(SumIntArray(ints), 23);
    // The sum wraps in 32 bits instead of overflowing.
    EXPECT_EQ(SumIntArray({INT32_MAX, 1}), INT32_MIN);
    TStrArray2D rows;
    // The row is stored as a copy, so clearing texts afterwards leaves {"x", "y"} in rows.
    AddRowToStrArray2D(rows, texts);
    texts.clear();
    EXPECT_EQ(rows, (TStrArray2D{{"x", "y"}}));
}

TEST(StrArrayIndexOf, ExactContainedAndReverse)
{
    // Without exact, a match is by containment. Normally the list item must contain the text
    // ("xaby" holds "ab", index 0). With reverse, the text must contain the item ("abc" holds
    // "b"). Empty items never match by containment, but exact matches an empty text to an empty
    // item. The upper- and lower-case multi-byte forms below match only when caseInsensitive is
    // set.
    const TStrArray list{"xaby", "ab"};
    const struct {
        std::string text;
        bool exact, caseInsensitive, reverse;
        TStrArray list;
        int32_t index;
    } cases[] = {
        {"ab", false, false, false, list, 0},
        {"ab", true, false, false, list, 1},
        {"abc", false, false, true, {"b"}, 0},
        {"abc", false, false, false, {"b"}, -1},
        {"abc", true, false, true, {"b"}, -1},
        {"\xC3\x84"
         "B",
         false,
         true,
         false,
         {"x",
          "\xC3\xA4"
          "b"},
         1},
        {"\xC3\x84"
         "B",
         true,
         true,
         false,
         {"\xC3\xA4"
          "b"},
         0},
        {"\xC3\x84"
         "B",
         true,
         false,
         false,
         {"\xC3\xA4"
          "b"},
         -1},
        {"", false, false, true, {"", "a"}, -1},
        {"", true, false, false, {"a", ""}, 1},
        {"abc", false, false, true, {"", "c"}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrArrayIndexOf(c.text, c.exact, c.caseInsensitive, c.list, c.reverse), c.index) << c.text;
}

TEST(StrArrayWildcardIndexOf, PatternsOnEitherSide)
{
    const TStrArray patterns{"*.txt", "IMG_????.JPG"};
    EXPECT_EQ(StrArrayWildcardIndexOf("notes.txt", false, true, patterns), 0);
    EXPECT_EQ(StrArrayWildcardIndexOf("img_0001.jpg", false, true, patterns), -1);
    EXPECT_EQ(StrArrayWildcardIndexOf("img_0001.jpg", true, true, patterns), 1);
    const TStrArray names{"a.doc", "b.txt"};
    EXPECT_EQ(StrArrayWildcardIndexOf("*.txt", false, false, names), 1);
    EXPECT_EQ(StrArrayWildcardIndexOf("*.pdf", false, false, names), -1);
}

TEST(StrArrayEdits, ReplaceTrimAndSort)
{
    TStrArray list{"a-b", "--"};
    StrArrayReplaceAll(list, "-", "+");
    EXPECT_EQ(list, (TStrArray{"a+b", "++"}));
    TStrArray padded{" a\t", "\r\nb ", ""};
    // Spaces, tabs, CR and LF go from both ends, and an empty element stays in the list.
    TrimStrArray(padded);
    EXPECT_EQ(padded, (TStrArray{"a", "b", ""}));

    TStrArray sorted{"b", "A", "a", "C"};
    // The comparison ignores case, so the order between "A" and "a" is not fixed; only their
    // upper-case forms are checked.
    SortStrArray(sorted);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(UTF8UpperCase(sorted[0]), "A");
    EXPECT_EQ(UTF8UpperCase(sorted[1]), "A");
    EXPECT_EQ(sorted[2], "b");
    EXPECT_EQ(sorted[3], "C");
    // Non-ASCII letters sort by their upper-case forms too.
    TStrArray accented{"\xC3\xB6z",
                       "\xC3\x96"
                       "a",
                       "z"};
    SortStrArray(accented);
    EXPECT_EQ(accented,
              (TStrArray{"z",
                         "\xC3\x96"
                         "a",
                         "\xC3\xB6z"}));

    TIntArray ints{3, -1, 2, 2};
    SortIntArray(ints);
    EXPECT_EQ(ints, (TIntArray{-1, 2, 2, 3}));
}

TEST(UniqueIntArray, ShortListsKeepOrderLongOnesAreSorted)
{
    // The short list keeps the first occurrence of each value in input order. The 75-element list
    // comes back sorted, so somewhere between 4 and 75 elements a sorting path takes over.
    EXPECT_EQ(UniqueIntArray({3, 1, 3, 2}), (TIntArray{3, 1, 2}));
    TIntArray longList{3, 1, 3, 2};
    longList.insert(longList.end(), 71, 5);
    ASSERT_EQ(longList.size(), 75u);
    EXPECT_EQ(UniqueIntArray(longList), (TIntArray{1, 2, 3, 5}));
    EXPECT_EQ(UniqueIntArray({}), TIntArray{});
}

TEST(SplitRange, BothSidesMustBeIntegers)
{
    const struct {
        std::string text;
        bool ok;
        int32_t first, second;
    } cases[] = {
        {" 4 - 6 ", true, 4, 6}, {"-6", false, 0, 0},  {"3--5", true, 3, -5},
        {"4-", false, 0, 0},     {"a-3", false, 0, 0}, {"7", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start at 99, so the failing cases show that a failed split writes 0 to both
        // and does not leave them as they were. The split is made at the first separator, which is
        // why "3--5" gives 3 and -5, and why "-6" fails on an empty first side.
        int32_t first = 99, second = 99;
        EXPECT_EQ(SplitRange(c.text, "-", first, second), c.ok) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

TEST(ParseNumberList, ItemsRangesAndOptions)
{
    const struct {
        std::string text;
        bool sort, unique;
        int32_t offset;
        TIntArray result;
    } cases[] = {
        {"1;3,5-7", false, false, 0, {1, 3, 5, 6, 7}},
        {"9-7", false, false, 0, {7, 8, 9}},
        {"2,x,1", true, false, 0, {1, 2}},
        {"1,1,2", false, true, 0, {1, 2}},
        {"1,2", false, false, -1, {0, 1}},
        {"", true, true, 5, {}},
        {" 4 ", false, false, 0, {4}},
        {"-5", false, false, 0, {-5}},
        {"3--5", false, false, 0, {-5, -4, -3, -2, -1, 0, 1, 2, 3}},
        {"3,1,3", true, true, 10, {11, 13}},
    };
    for (const auto& c : cases) {
        // The 42 disappears, so the result is replaced, not appended to. Items are split at ";" or
        // ","; descending ranges such as "9-7" come out ascending; and "x" is skipped. The offset
        // is applied after sort and unique: "3,1,3" gives {1, 3}, then {11, 13}.
        TIntArray result{42};
        ParseNumberList(c.text, c.sort, c.unique, c.offset, result);
        EXPECT_EQ(result, c.result) << c.text;
    }
}

// A typed range can name billions of numbers; it is skipped instead of
// exhausting memory, and the rest of the list still counts.
TEST(ParseNumberList, SkipsRangesBeyondTheCap)
{
    TIntArray result;
    ParseNumberList("1-2000000000,5", false, false, 0, result);
    EXPECT_EQ(result, TIntArray{5});
    // The whole int32 range holds 2^32 numbers, which is past the cap. The empty result also shows
    // that each call clears what the previous call left.
    ParseNumberList("-2147483648-2147483647", false, false, 0, result);
    EXPECT_TRUE(result.empty());
    ParseNumberList("1-1000000", false, false, 0, result);
    EXPECT_EQ(result.size(), kMaxNumberListCount);
    // With 0 already taken, the 1,000,000-number range would pass the cap, so the range is dropped
    // whole and not cut short.
    ParseNumberList("0,1-1000000", false, false, 0, result);
    EXPECT_EQ(result, TIntArray{0});
    // Single numbers count too: a full list takes no more.
    ParseNumberList("1-1000000,5,6,7", false, false, 0, result);
    EXPECT_EQ(result.size(), kMaxNumberListCount);
    EXPECT_EQ(result.back(), 1000000);
    // Here 999,999 numbers plus 5 fill kMaxNumberListCount exactly, which together with the size
    // check above puts the cap at 1,000,000; 6 and 7 are then refused.
    ParseNumberList("1-999999,5,6,7", false, false, 0, result);
    EXPECT_EQ(result.size(), kMaxNumberListCount);
    EXPECT_EQ(result.back(), 5);
}

} // namespace
