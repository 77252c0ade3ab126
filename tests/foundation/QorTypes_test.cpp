/*
 * Unit tests for the QorTypes text helpers: plain-text detection, vertical alignment parsing,
 * regex replace-all and full-match, and character-set editing and containment. Each test loops
 * over a table of cases with EXPECT_EQ and streams the inputs, so a failure names the case that
 * broke. The tests share no state and can run in any order.
 */
#include "QorTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QorTypes, IsNotPlainText)
{
    // Empty text, tab and CR LF count as plain, as do some other control bytes; \x01, an embedded
    // zero byte and non-ASCII text do not.
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"abc", false},   {"ab\t", false},  {"a\r\nb", false},
        {"a\x1a", false}, {"", false},      {"ab\x01", true},
        {"é", true},      {"a\x7f", false}, {std::string("a\0", 2), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNotPlainText(c.text), c.expected) << c.text;
}

TEST(QorTypes, AlignmentVertical)
{
    const struct {
        std::string text;
        TAlignmentVertical expected;
    } cases[] = {
        {"top", tavTop},       {"center", tavCenter},  {"bottom", tavBottom},
        {"Bottom", tavCenter}, {"bottom ", tavCenter}, {"", tavCenter}, {"middle", tavCenter},
    };
    // Matching is exact and case-sensitive, so capitalised, padded, empty or unknown text yields
    // the default passed in, tavCenter here.
    for (const auto& c : cases)
        EXPECT_EQ(AlignmentVerticalFromText(c.text, tavCenter), c.expected) << c.text;
    EXPECT_EQ(AlignmentVerticalFromIndex(0), tavTop);
    EXPECT_EQ(AlignmentVerticalFromIndex(1), tavCenter);
    EXPECT_EQ(AlignmentVerticalFromIndex(2), tavBottom);
    // Indices outside 0 to 2, on either side, map to tavTop.
    EXPECT_EQ(AlignmentVerticalFromIndex(3), tavTop);
    EXPECT_EQ(AlignmentVerticalFromIndex(-1), tavTop);
}

TEST(QorTypes, RegExReplaceAll)
{
    // An invalid, empty or non-matching expression returns the text unchanged rather than failing.
    // In the replacement, $0 is the whole match, $n is group n, and a backslash makes the next
    // character literal.
    const struct {
        std::string text, expression, replacement, expected;
    } cases[] = {
        {"a1b22", "[0-9]+", "#", "a#b#"},
        {"a1b22", "(", "#", "a1b22"}, // does not compile
        {"a1b22", "[0-9", "#", "a1b22"},
        {"a1b22", "[0-9]+[", "#", "a1b22"}, // ends in "["
        {"a1b22", "", "#", "a1b22"},
        {"a1b22", "x", "#", "a1b22"},
        {"2024-05-17", "(\\d+)-(\\d+)-(\\d+)", "$3.$2.$1", "17.05.2024"},
        {"abc", "x*", "-", "-a-b-c-"}, // empty matches move on by one character
        {"aab", "a*", "-", "--b-"},
        {"ab", "b", "[$0\\$1]", "a[b$1]"},
        {"a.b", "\\.", "\\.", "a.b"},
        // Plain expression on non-ASCII text: UTF mode keeps characters whole.
        {"äöü", ".", "<$0>", "<ä><ö><ü>"},
        {"xéy", "[^a-z]", "?", "x?y"},
        // A non-ASCII expression or replacement takes the wide engine.
        {"Grüße aus Köln", "ü|ö", "[$0]", "Gr[ü]ße aus K[ö]ln"},
        {"a𝄞b𝄞", "𝄞", "♪", "a♪b♪"},
        {"one two", "(\\w+)", "«$1»", "«one» «two»"},
        {"x\xff"
         "y",
         "y", "ÿ",
         "x\xff"
         "ÿ"}, // stray bytes of the text survive
        {"ab", "(?<n>a)(?<n>b)", "?", "ab"},
        {"line1\nline2", "^line", "L", "L1\nline2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegExReplaceAll(c.text, c.expression, c.replacement), c.expected)
            << c.text << " / " << c.expression << " / " << c.replacement;
}

TEST(QorTypes, RegExIsFullMatch)
{
    // The expected results show that the first alternative that matches is kept even when it does
    // not cover the whole text: "a|abc" fails on "abc" while "abc|a" succeeds. Each "." covers one
    // whole character.
    const struct {
        std::string text, expression;
        bool expected;
    } cases[] = {
        {"abc", "a|abc", false},     {"abc", "abc|a", true},   {"abc", "x+", false},  {"abc", "b", false},
        {"abc", "(", false},         {"", "x*", true},         {"abc", "ABC", false}, {"äbc", ".bc", true},
        {"Grüße", "Gr....e", false}, {"Grüße", "Gr..e", true}, {"abc", "bc", false},  {"abcabc", "abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegExIsFullMatch(c.text, c.expression), c.expected) << c.text << " / " << c.expression;
}

TEST(QorTypes, CharacterSets)
{
    // Only characters not already present are appended, in order, and repeats within the added
    // text collapse to one.
    EXPECT_EQ(AddCharsToSet("abc", "cdd"), "abcd");
    EXPECT_EQ(AddCharsToSet("aé", "éüü€"), "aéü€");
    EXPECT_EQ(AddCharsToSet("", ""), "");
    EXPECT_EQ(AddCharsToSet("ab", std::string("c\0d", 3)), "abc"); // the walk stops at 0
    // A stray byte counts as the character of its value.
    EXPECT_EQ(AddCharsToSet("a", "\xe9"), "aé");

    // Every occurrence of a listed character is removed.
    EXPECT_EQ(RemoveCharsFromSet("abca", "b"), "aca");
    EXPECT_EQ(RemoveCharsFromSet("aäöa", "ö"), "aäa");
    EXPECT_EQ(RemoveCharsFromSet("abc", ""), "abc");

    // True when each character of the second argument appears in the first, so an empty second
    // argument always passes.
    EXPECT_TRUE(AllCharsInSet("abc", "cab"));
    EXPECT_FALSE(AllCharsInSet("abc", "abx"));
    EXPECT_TRUE(AllCharsInSet("abc", ""));
    EXPECT_TRUE(AllCharsInSet("0123€", "3€0"));
    EXPECT_FALSE(AllCharsInSet("äb", "a"));
    EXPECT_TRUE(AllCharsInSet("é", "\xe9"));
}

} // namespace
