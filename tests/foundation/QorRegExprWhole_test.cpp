// The whole-subject test (ExecWhole, and TRegExFullMatch over it) tries a
// match anchored at the start only; these tables hold it against the
// general path, the first match of an unanchored Exec, in the places where
// the two could part: alternations whose first match is shorter than the
// subject, empty matches, case folding, names outside ASCII, subjects that
// are no valid UTF, anchors, lookarounds and backtracking verbs.
#include "QorBasic.h"
#include "QorRegExprA.h"
#include "QorRegExprW.h"
#include "QorTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string>& Patterns()
{
    static const std::vector<std::string> patterns = {
        "a|ab", "ab|a", "(?:a|ab)(?:c|bcd)", "x*|abc", "abc|x*", "b|ab", "a*?", "a+?b*", "(a|ab)(c|bcd)(d*)",
        "", "x*", "a?", "()", "(?=a)", "\\b", "^", "$", "^$", "\\A", "\\z", "\\Z", "(?m)^", "(?m)$", "a\\Z",
        "(?i)grüße", "(?i)GRÜSSE", "(?i)ß", "(?i)ẞ", "(?i)k", "(?i)\\x{212A}", "(?i)ſ", "(?i)s", "[a-z]+",
        "(?i)[a-z]+", "\\w+", "\\W", ".", ".+", "..", "\\X", "\\p{L}+", "中文_\\d+", "(?i)img_\\d+9\\d",
        ".*/album 7[0-9]*/track 1.*", "a\\Kb", "(?<=a)b", "(?<!a)b", "b(?=c)", "(a)\\1", "(?:ab)+",
        "(*COMMIT)abc", "a(*COMMIT)b|ab", "a(*SKIP)b|.", "a(*PRUNE)b|a", "(*FAIL)|a", "\\Ga", "a(?=b)|ab",
        "\\s+$", "\\d+$", "(a+)+$", "(?s).*", ".*", "\\n", "(?x) a b ",
    };
    return patterns;
}

const std::vector<std::string>& Subjects()
{
    static const std::vector<std::string> subjects = {
        "", "a", "ab", "abc", "abcd", "abbcd", "ba", "x", "xx", "xabc", "abx", "aa", "abab", "bc",
        // The other case of a first letter, which a caseless match starts with as well.
        "A", "AB", "Abc", "ABCD", "X", "XABC", "B", "İ", "ı",
        "grüße", "GRÜSSE", "GRÜẞE", "ß", "ẞ", "SS", "k", "K", "\xe2\x84\xaa", "ſ", "s", "S",
        "中文_123", "中文_1293", "IMG_1293", "img_1293", "IMG_12934", "/music/Album 71/Track 12.flac",
        "/music/ALBUM 7/TRACK 1", "12\n", "12", "a\n", "\n", "  ", "e\xcc\x81", "é",
        // Not valid UTF-8: a stray byte, a cut sequence, an overlong form, a surrogate.
        "\xff", "a\xff", "\xff" "a", "ab\x80", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "gr\xfc\xdf" "e",
    };
    return subjects;
}

// The answer of the general path: the first match Exec finds starts at 1 and
// spans the subject.
template <typename TEngine, typename TText> bool FirstMatchIsWhole(TEngine& AEngine, const TText& ASubject)
{
    return AEngine.Exec(ASubject) && AEngine.MatchPos(0) == 1 &&
        static_cast<size_t>(AEngine.MatchLen(0)) == ASubject.size();
}

bool IsAscii(const std::string& AText)
{
    for (const char c : AText)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

TEST(TRegExprWhole, AnswersAsTheFirstMatchOfTheGeneralSearch)
{
    for (const char* modifiers : {"", "i", "-g", "m", "s"}) {
        for (const std::string& pattern : Patterns()) {
            TRegExprA whole(pattern);
            TRegExprA first(pattern);
            whole.SetModifierStr(modifiers);
            first.SetModifierStr(modifiers);
            // Once interpreted, once on the JIT after a long search.
            for (int round = 0; round < 2; ++round) {
                if (round == 1)
                    (void)whole.ExecWhole(std::string(5000, 'y'));
                for (const std::string& subject : Subjects()) {
                    const bool expected = FirstMatchIsWhole(first, subject);
                    EXPECT_EQ(whole.ExecWhole(subject), expected)
                        << pattern << " (" << modifiers << ") on " << subject;
                    if (IsAscii(subject)) {
                        EXPECT_EQ(whole.ExecWhole(subject, true), expected)
                            << pattern << " (" << modifiers << ") on " << subject << ", known valid";
                    }
                    EXPECT_EQ(whole.MatchPos(0), -1);
                    EXPECT_EQ(whole.OK, first.OK) << pattern << " (" << modifiers << ") on " << subject;
                }
            }
        }
    }
}

TEST(TRegExprWhole, WideEngineAnswersAsItsFirstMatch)
{
    for (const std::string& pattern : Patterns()) {
        TRegExprW whole(TRegExprW::ToWide(pattern));
        TRegExprW first(TRegExprW::ToWide(pattern));
        whole.SetModifierI(true);
        first.SetModifierI(true);
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                (void)whole.ExecWhole(std::u16string(5000, u'y'));
            for (const std::string& subject : Subjects()) {
                const std::u16string wide = TRegExprW::ToWide(subject);
                EXPECT_EQ(whole.ExecWhole(wide), FirstMatchIsWhole(first, wide)) << pattern << " on " << subject;
                EXPECT_EQ(whole.MatchPos(0), -1);
            }
        }
    }
}

// TRegExFullMatch (the file list's row filter) against the general path,
// through the narrow engine for ASCII expressions and the wide one else.
TEST(TRegExprWhole, FullMatchAnswersAsTheFirstMatch)
{
    for (const std::string& pattern : Patterns()) {
        TRegExFullMatch full(pattern);
        TRegExprA narrow(pattern);
        TRegExprW wide(TRegExprW::ToWide(pattern));
        const bool expectWide = !IsAscii(pattern);
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                (void)full.Matches(std::string(5000, 'y'));
            for (const std::string& subject : Subjects()) {
                const bool expected = !full.Compiled() ? false
                    : expectWide                       ? FirstMatchIsWhole(wide, TRegExprW::ToWide(subject))
                                                       : FirstMatchIsWhole(narrow, subject);
                EXPECT_EQ(full.Matches(subject), expected) << pattern << " on " << subject;
                EXPECT_EQ(RegExIsFullMatch(subject, pattern), expected) << pattern << " on " << subject;
                if (IsAscii(subject)) {
                    EXPECT_EQ(full.Matches(subject, true), expected) << pattern << " on " << subject;
                }
            }
        }
    }
}

// An attempt at the start that runs into the work limit is still reported.
TEST(TRegExprWhole, RunawayAttemptAtTheStartIsAnError)
{
    TRegExprA re("(a+)+$");
    EXPECT_FALSE(re.ExecWhole(std::string(40, 'a') + "b", true));
    EXPECT_FALSE(re.OK);
}

// The filter loop's thin call answers as ExecWhole on subjects known to be
// valid, before the JIT runs the expression and after, with the same errors.
TEST(TRegExprWhole, ThinCallAnswersAsExecWhole)
{
    for (const char* modifiers : {"", "i", "-g", "m", "s"}) {
        for (const std::string& pattern : Patterns()) {
            TRegExprA thin(pattern);
            TRegExprA whole(pattern);
            thin.SetModifierStr(modifiers);
            whole.SetModifierStr(modifiers);
            TRegExprWholeA call(thin);
            for (int round = 0; round < 2; ++round) {
                if (round == 1) {
                    (void)call.Matches(std::string(5000, 'y'));
                    (void)whole.ExecWhole(std::string(5000, 'y'), true);
                }
                for (const std::string& subject : Subjects()) {
                    if (!IsValidUTF8(subject))
                        continue;
                    EXPECT_EQ(call.Matches(subject), whole.ExecWhole(subject, true))
                        << pattern << " (" << modifiers << ") on " << subject << ", round " << round;
                    EXPECT_EQ(thin.OK, whole.OK) << pattern << " (" << modifiers << ") on " << subject;
                }
            }
        }
    }
}

// A runaway attempt is no match and an error on the thin call too, before
// and after the JIT runs the expression.
TEST(TRegExprWhole, ThinCallRunawayIsAnError)
{
    for (const bool jit : {false, true}) {
        TRegExprA re("(a+)+$");
        TRegExprWholeA call(re);
        if (jit) {
            EXPECT_FALSE(call.Matches(std::string(5000, 'y')));
            EXPECT_TRUE(re.OK);
        }
        EXPECT_FALSE(call.Matches(std::string(40, 'a') + "b")) << jit;
        EXPECT_FALSE(re.OK) << jit;
        EXPECT_TRUE(call.Matches("aaaa")) << jit;
    }
}

} // namespace
