/*
 * Exercises the UTF-16 regular-expression engine: match positions and lengths in 1-based UTF-16
 * units, stepping over empty matches, caseless and class matching beyond ASCII, compile errors
 * with their texts, and the conversion between UTF-8 strings and UTF-16 that keeps every byte. It
 * also checks a bound on the total work of one search and compares the engine with a reference
 * matcher over patterns and subjects that include lone surrogates.
 */
#include "QorRegExprW.h"

#include "RegExprReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TRegExprW, PositionsAndLengthsAreUtf16Units)
{
    // "𝄞" (U+1D11E) is two UTF-16 units, "é" one.
    TRegExprW re(u"é+(x)");
    // Units: 𝄞 takes 1 and 2, a takes 3, é takes 4 and 5, and x takes 6. So the match starts at 4
    // with length 3, and group 1 sits at 6.
    ASSERT_TRUE(re.Exec(u"𝄞aééx"));
    EXPECT_EQ(re.MatchPos(0), 4);
    EXPECT_EQ(re.MatchLen(0), 3);
    EXPECT_EQ(re.MatchPos(1), 6);
    EXPECT_EQ(re.Match(0), u"ééx");
    EXPECT_EQ(re.Substitute(u"<$1$0>"), u"<xééx>");
}

TEST(TRegExprW, EmptyMatchesStepOverWholeCharacters)
{
    TRegExprW re(u"x*");
    std::vector<int> positions;
    for (bool ok = re.Exec(u"a𝄞b"); ok; ok = re.ExecNext())
        positions.push_back(re.MatchPos(0));
    // Empty matches fall at 1 (before a), 2 (before 𝄞), 4 (before b) and 5 (the end). Position 3,
    // between the two halves of 𝄞, is skipped.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 4, 5}));
}

TEST(TRegExprW, CaselessAndClassesWorkOnNonAscii)
{
    const struct {
        const char16_t* expression;
        const char16_t* input;
        const char16_t* first;
    } cases[] = {
        {u"(?i)ÄÖÜ", u"xäöü", u"äöü"},
        {u"\\w+", u"  Grüße!", u"Grüße"},
        {u"[а-я]+", u"Ab привет", u"привет"},
        {u"\\p{Han}+", u"x中文y", u"中文"},
    };
    for (const auto& c : cases) {
        TRegExprW re(c.expression);
        ASSERT_TRUE(re.Exec(c.input));
        EXPECT_EQ(re.Match(0), c.first);
    }
}

TEST(TRegExprW, CompileErrorPositionInUnitsAndTexts)
{
    TRegExprW re(u"𝄞é(");
    re.Language = 1;
    EXPECT_FALSE(re.Exec(u"x"));
    EXPECT_FALSE(re.OK);
    // The unclosed parenthesis is unit 4, because 𝄞 fills units 1 and 2 and é fills unit 3.
    EXPECT_EQ(re.ErrorPos, 4);
    EXPECT_EQ(re.ErrorText, "Fehlende Klammer ()");
    EXPECT_EQ(re.ErrorMsg(112), u"HEX Code nach \\x zu groß");
}

TEST(TRegExprW, WideConversionKeepsEveryByte)
{
    // Valid text, each kind of malformed UTF-8 and an embedded NUL must come back byte for byte
    // after ToWide and then FromWide. The NUL case needs the explicit length 6, since the literal
    // alone would stop at the zero.
    const std::string texts[] = {
        "plain",
        "äöü €",
        "𝄞 clef",
        "bad \xff byte",
        "cut \xe2\x82",
        "surrogate \xed\xa0\x80",
        "overlong \xc0\xaf",
        "too big \xf4\x90\x80\x80",
        std::string("nul\0in", 6),
    };
    for (const auto& t : texts)
        EXPECT_EQ(TRegExprW::FromWide(TRegExprW::ToWide(t)), t);
    EXPECT_EQ(TRegExprW::ToWide("a€𝄞"), u"a€𝄞");
    EXPECT_EQ(TRegExprW::FromWide(u"a€𝄞"), "a€𝄞");
    // A lone surrogate that did not come from a stray byte becomes U+FFFD.
    EXPECT_EQ(TRegExprW::FromWide(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(TRegExprW, StrayBytesMatchNothingButSurviveAroundMatches)
{
    TRegExprW re(u".");
    // The literal is split so the hex escape ends after ff; written as one, the escape would take
    // in the a. The stray byte fills unit 1, which . does not match, so a is found at 2.
    std::u16string input = TRegExprW::ToWide("\xff"
                                             "a");
    ASSERT_TRUE(re.Exec(input));
    EXPECT_EQ(re.Match(0), u"a");
    EXPECT_EQ(re.MatchPos(0), 2);
}

TEST(TRegExprW, WorkOfOneSearchIsBoundedAcrossStartPositions)
{
    TRegExprW re(u"\\s+$");
    // Each start position rescans the run of spaces before failing on x. The search is therefore
    // stopped by the work limit, which shows as OK turning false rather than as a plain no-match.
    EXPECT_FALSE(re.Exec(std::u16string(80000, u' ') + u"x"));
    EXPECT_FALSE(re.OK);
    // Every match of a text with stray bytes, in order.
    TRegExprW each(u"a");
    const std::u16string input = TRegExprW::ToWide("a\xff"
                                                   "a\xc3"
                                                   "a");
    std::vector<int32_t> positions;
    for (bool ok = each.Exec(input); ok; ok = each.ExecNext())
        positions.push_back(each.MatchPos(0));
    // Each stray byte takes one unit: a is at 1, ff at 2, a at 3, c3 at 4 and a at 5.
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 3, 5}));
}

TEST(TRegExprW, InvalidSubjectsMatchAsPcre2sTolerantMatching)
{
    const std::vector<std::u16string> patterns = {u"a",     u"\\w+",   u"x*",      u"$",      u"(?m)^",
                                                  u"(?m)$", u"\\b\\w", u"(?<=a)b", u".",      u"[^x]+",
                                                  u"\\s*",  u"\\z",    u"\\Aa",    u"(?s).+", u"\\X"};
    const std::vector<std::u16string> pieces = {u"a",
                                                u"b",
                                                u" ",
                                                u"\n",
                                                u"é",
                                                u"𝄞",
                                                std::u16string(1, char16_t(0xDC80)),
                                                std::u16string(1, char16_t(0xD800)),
                                                std::u16string(1, char16_t(0xDFFF))};
    std::u16string pattern;
    std::u16string subject;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments. On failure the disagreeing pattern and subject are printed as UTF-8.
    EXPECT_FALSE((FindDisagreement<16, TRegExprW>(patterns, pieces, 16, pattern, subject)))
        << TRegExprW::FromWide(pattern) << " in \"" << TRegExprW::FromWide(subject) << "\"";
}

} // namespace
