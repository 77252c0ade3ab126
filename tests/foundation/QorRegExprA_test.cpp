/*
 * Tests TRegExprA, with expected matches taken from PCRE2's behaviour. It covers the order of
 * matches from Exec and ExecNext, one-based byte positions, Substitute templates and compile
 * errors in two languages. It also covers modifiers, bounds on backtracking work, ExecWhole
 * against Exec, and invalid UTF-8 in subjects. OK, ErrorText and ErrorPos hold the state each test
 * inspects after a call.
 */
#include "QorRegExprA.h"

#include "RegExprReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MatchCase {
    const char* expression;
    const char* modifiers;
    std::string input;
    std::vector<std::string> matches; // every match, in order
};

TEST(TRegExprA, AllMatchesInOrder)
{
    // Empty matches count: "x*" on "ab" matches empty before a, before b and at the end, and "a*"
    // on "aab" takes "aa" and then those two empties. The defaults are greedy, so "a.+b" spans
    // both pairs until "-g" turns greediness off.
    const MatchCase cases[] = {
        {"[0-9]+", "", "a1b22c333", {"1", "22", "333"}},
        {"x*", "", "ab", {"", "", ""}},
        {"a*", "", "aab", {"aa", "", ""}},
        {"ab", "i", "Ab aB xy", {"Ab", "aB"}},
        {"ab", "", "Ab aB ab", {"ab"}},
        {"a.+b", "", "a1b a2b", {"a1b a2b"}},
        {"a.+b", "-g", "a1b a2b", {"a1b", "a2b"}},
        {"a.b", "", "a\nb", {}},
        {"a.b", "s", "a\nb", {"a\nb"}},
        {"^x", "", "x\nx", {"x"}},
        {"^x", "m", "x\nx", {"x", "x"}},
        {"a b", "x", "ab a b", {"ab"}},
        {"\\d", "", "a٣1", {"٣", "1"}}, // Unicode digits count
        {".", "", "é", {"é"}},          // a whole character, not a byte
        {"b",
         "",
         "a\xff"
         "b\xc3",
         {"b"}}, // invalid UTF-8 in the subject is tolerated
        {"a",
         "",
         "a\xff"
         "a\xc3"
         "a",
         {"a", "a", "a"}},
        {"a$",
         "",
         "a\xff"
         "a",
         {"a"}}, // an invalid byte is no end of the text
        {"\\d+", "", std::string(5000, ' ') + "12" + std::string(5000, ' ') + "345", {"12", "345"}},
        {"(?i)straße", "", "STRASSE Straße", {"Straße"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        TRegExprA re(c.expression);
        if (*c.modifiers)
            re.SetModifierStr(c.modifiers);
        std::vector<std::string> found;
        // Exec starts the search, and ExecNext resumes after the previous match until it returns
        // false.
        for (bool ok = re.Exec(c.input); ok; ok = re.ExecNext())
            found.push_back(re.Match(0));
        EXPECT_EQ(found, c.matches);
        // Every case must also leave OK set.
        EXPECT_TRUE(re.OK);
    }
}

TEST(TRegExprA, PositionsAreBytesFromOne)
{
    TRegExprA re("(b)(x)?(c)");
    ASSERT_TRUE(re.Exec("äbc"));
    // "ä" takes two bytes in UTF-8, so "b" starts at byte 3, counting from 1.
    EXPECT_EQ(re.MatchPos(0), 3);
    EXPECT_EQ(re.MatchLen(0), 2);
    EXPECT_EQ(re.SubExprMatchCount(), 3);
    EXPECT_EQ(re.MatchPos(1), 3);
    EXPECT_EQ(re.MatchPos(2), -1); // the optional group took no part
    EXPECT_EQ(re.MatchLen(2), -1);
    EXPECT_EQ(re.Match(3), "c");
    // A group number past the pattern's three groups gives -1, like an unmatched group.
    EXPECT_EQ(re.MatchPos(9), -1);
    EXPECT_FALSE(re.ExecNext());
    EXPECT_EQ(re.MatchPos(0), -1);
}

TEST(TRegExprA, SubstituteTemplates)
{
    TRegExprA re("(\\w+)@(\\w+)");
    ASSERT_TRUE(re.Exec("mail: anna@host!"));
    const struct {
        const char* tmpl;
        const char* expected;
    } cases[] = {
        {"$2/$1", "host/anna"},
        {"[$0]", "[anna@host]"},
        {"[$&]", "[anna@host]"},
        {"${1}0", "anna0"},
        {"$10", "anna0"},       // one digit after "$"
        {"$7", ""},             // no such group
        {"\\$1 \\\\", "$1 \\"}, // backslash makes the next character literal
        {"\\.", "."},
        {"cost $", "cost $"},
        {"${x}", "${x}"},
        {"end\\", "end\\"},
    };
    // Every template expands the same match, anna@host with groups anna and host. "$10" reads only
    // one digit, while a lone "$", "${x}" and a trailing backslash stay literal.
    for (const auto& c : cases)
        EXPECT_EQ(re.Substitute(c.tmpl), c.expected) << c.tmpl;
}

TEST(TRegExprA, CompileErrorsGiveTextPositionAndClearOK)
{
    const struct {
        const char* expression;
        int position;
        const char* english;
        const char* german;
    } cases[] = {
        {"ab(cd", 5, "Unmatched Bracket ()", "Fehlende Klammer ()"},
        {"ab)", 2, "Unmatched Bracket ()", "Fehlende Klammer ()"},
        {"x[ab", 4, "Unmatched []", "Fehlende Klammer []"},
        {"ab\\", 3, "Trailing \\", "Abschließendes \\"},
        {"[z-a]", 3, "Invalid [] Range", "Invalide Menge []"},
        {"a{3,2}", 5, "Brace Min Param Greater then Max", "Min-Quantor größer als Max-Quantor"},
        {"*a", 0, "Meta Character ?+*{ without reference", "Metazeichen ?+*{ ohne Bezug"},
        {"(?#note", 7, "Unclosed (?#Comment)", "Ungeschlossener (?#Kommentar)"},
        {"(?Q)", 2, "Urecognized Modifier", "Unbekannter Modifikator"},
        {"a{99999999}", 7, "Braces Argument Too Big", "Quantor {} zu groß"},
        {"\\x{110000}", 9, "Hex Code After \\x Too Big", "HEX Code nach \\x zu groß"},
        {"", 0, "Null Argument", "Null Argument"},
        {"(?<n>a)(?<n>b)", 12, "Unknown Error", "Unbekannter Fehler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // Each expression is tried once per language, since Language 1 gives the German text and 0
        // the English. The compile error also makes Exec return false and clears OK.
        for (int language : {0, 1}) {
            TRegExprA re(c.expression);
            re.Language = language;
            EXPECT_FALSE(re.Exec("ab(cd)"));
            EXPECT_FALSE(re.OK);
            EXPECT_EQ(re.ErrorText, language == 1 ? c.german : c.english);
            // ErrorPos points into the expression text: "ab(cd" reports 5, its length, and the
            // empty expression reports 0.
            EXPECT_EQ(re.ErrorPos, c.position);
        }
    }
}

TEST(TRegExprA, OKStaysClearedAndErrorOutsideCompilingHasPositionZero)
{
    TRegExprA re("(");
    EXPECT_FALSE(re.Compile());
    // A later successful Compile does not set OK again; it stays false once an error was seen.
    re.SetExpression("a");
    EXPECT_TRUE(re.Compile());
    EXPECT_FALSE(re.OK);
    // Raising an error by code outside compiling sets its text and leaves ErrorPos at 0.
    re.Error(105);
    EXPECT_EQ(re.ErrorText, "Junk On End");
    EXPECT_EQ(re.ErrorPos, 0);

    TRegExprA fresh;
    EXPECT_TRUE(fresh.OK);
    EXPECT_EQ(fresh.ErrorPos, 0);
    EXPECT_EQ(fresh.ErrorText, "");
}

TEST(TRegExprA, ErrorMsgTable)
{
    TRegExprA re;
    EXPECT_EQ(re.ErrorMsg(0), "No Errors");
    // Some codes share one message, 103 with 104 and 110 with 116. Both -5 and 117 give the
    // unknown-error text, and Language 2 falls back to English.
    EXPECT_EQ(re.ErrorMsg(103), re.ErrorMsg(104));
    EXPECT_EQ(re.ErrorMsg(110), re.ErrorMsg(116));
    EXPECT_EQ(re.ErrorMsg(111), "No Hex Code After \\x");
    EXPECT_EQ(re.ErrorMsg(128), "LinePairedSeparator must countain two different chars or no chars at all");
    EXPECT_EQ(re.ErrorMsg(-5), "Unknown Error");
    EXPECT_EQ(re.ErrorMsg(117), "Unknown Error");
    re.Language = 1;
    EXPECT_EQ(re.ErrorMsg(0), "Keine Fehler");
    EXPECT_EQ(re.ErrorMsg(112), "HEX Code nach \\x zu groß");
    EXPECT_EQ(re.ErrorMsg(999), "Unbekannter Fehler");
    re.Language = 2;
    EXPECT_EQ(re.ErrorMsg(0), "No Errors");
}

TEST(TRegExprA, Modifiers)
{
    TRegExprA re("ab");
    EXPECT_EQ(re.ModifierStr(), "rg-ismx");
    re.SetModifierStr("i-g");
    EXPECT_TRUE(re.ModifierI());
    EXPECT_FALSE(re.ModifierG());
    re.SetModifierStr("r");
    EXPECT_TRUE(re.ModifierR());
    EXPECT_TRUE(re.OK);
    // An unknown letter clears OK and sets the error text but leaves the modifiers set earlier as
    // they were.
    re.SetModifierStr("q");
    EXPECT_FALSE(re.OK);
    EXPECT_EQ(re.ErrorText, "Urecognized Modifier");
    EXPECT_TRUE(re.ModifierI()); // an unknown letter changes nothing
    // A modifier changed after compiling takes effect on the next run.
    TRegExprA again("AB");
    EXPECT_FALSE(again.Exec("ab"));
    again.SetModifierI(true);
    EXPECT_TRUE(again.Exec("ab"));
}

TEST(TRegExprA, RunawayBacktrackingStopsWithAnError)
{
    TRegExprA re("(a+)+$");
    const std::string input = std::string(40, 'a') + "b";
    // Nested quantifiers over 40 "a" and a final "b" give up with the unknown-error text and OK
    // cleared, not a plain no-match.
    EXPECT_FALSE(re.Exec(input));
    EXPECT_FALSE(re.OK);
    EXPECT_EQ(re.ErrorText, "Unknown Error");
}

// A pattern that costs a little more at each start position: the whole search
// is bounded, not only the work at one position.
TEST(TRegExprA, WorkOfOneSearchIsBoundedAcrossStartPositions)
{
    // From each of the 80000 spaces "\s+$" scans on to the "x", so total work grows with the
    // square of the length. The second tail adds an invalid byte, so the path for subjects with
    // stray bytes is held to the bound as well.
    for (const std::string tail : {"x", "x\xff"}) {
        TRegExprA re("\\s+$");
        EXPECT_FALSE(re.Exec(std::string(80000, ' ') + tail));
        EXPECT_FALSE(re.OK);
        EXPECT_EQ(re.ErrorText, "Unknown Error");
    }
    // Costly positions within the budget do not stop a search that finds its
    // match further on.
    TRegExprA re("\\s+$");
    const std::string input = std::string(1000, ' ') + "x" + std::string(3, ' ');
    ASSERT_TRUE(re.Exec(input));
    // 1000 spaces fill bytes 1 to 1000 and "x" is byte 1001, so the trailing spaces start at 1002.
    EXPECT_EQ(re.MatchPos(0), 1002);
    EXPECT_EQ(re.MatchLen(0), 3);
    EXPECT_TRUE(re.OK);
}

// The whole-subject test the name filter runs answers as Exec does when its
// first match starts at 1 and spans the subject, and leaves no match.
TEST(TRegExprA, ExecWholeAnswersAsTheFirstMatch)
{
    const char* patterns[] = {"a|ab", "a.*", "\\w+", "(?i)grüße", "", "x*", "a\\Kb", "(?<=a)b", "^$", "\\d+$"};
    const std::string subjects[] = {"a", "ab", "ba", "GRÜẞE", "", "xx", "12\n", "a\xff", "\xff", "\xe2\x82"};
    for (const char* pattern : patterns) {
        TRegExprA whole(pattern);
        TRegExprA first(pattern);
        // Once interpreted, once on the JIT after a long search.
        for (int round = 0; round < 2; ++round)
            for (const std::string& subject : subjects) {
                // The long search runs on whole only once per pattern, just before the first
                // subject of the second round.
                if (round == 1 && &subject == &subjects[0])
                    (void)whole.ExecWhole(std::string(5000, 'y'));
                // Expected answer: Exec matched, its first match starts at byte 1, and its length
                // equals the subject's size in bytes.
                const bool expected = first.Exec(subject) && first.MatchPos(0) == 1 &&
                    static_cast<size_t>(first.MatchLen(0)) == subject.size();
                EXPECT_EQ(whole.ExecWhole(subject), expected) << pattern << " on " << subject;
                // ExecWhole must leave no match behind, so group 0 reads -1.
                EXPECT_EQ(whole.MatchPos(0), -1);
                // OK must agree too, so an error raised on one path also shows on the other.
                EXPECT_EQ(first.OK, whole.OK) << pattern;
            }
    }
    TRegExprA runaway("(a+)+$");
    EXPECT_FALSE(runaway.ExecWhole(std::string(40, 'a') + "b"));
    EXPECT_EQ(runaway.ErrorText, "Unknown Error");
}

// A match deeper than the JIT's small stack runs on the interpreter and
// finds what it finds.
TEST(TRegExprA, MatchesBeyondTheJitStackStillSucceed)
{
    const std::string subject(20000, 'a');
    TRegExprA re("(a|b)*$");
    ASSERT_TRUE(re.Exec(subject));
    // The match spans all 20000 bytes, and ExecWhole accepts the same subject.
    EXPECT_EQ(re.MatchLen(0), 20000);
    EXPECT_TRUE(re.OK);
    EXPECT_TRUE(re.ExecWhole(subject));
}

// Subjects with stray bytes are searched run by run; the matches must be the
// ones PCRE2 finds over the whole subject.
TEST(TRegExprA, InvalidSubjectsMatchAsPcre2sTolerantMatching)
{
    const std::vector<std::string> patterns = {"a",   "\\w+",    "x*",   "$",      "^",   "(?m)^", "(?m)$",    "\\b\\w",
                                               "\\B", "(?<=a)b", ".",    "[^x]+",  "a$",  "\\s*",  "\\d|$",    "(?=b)",
                                               "\\z", "\\Aa",    "a\\Z", "(?s).+", "\\X", "\\R",   "é|\\x{FF}"};
    const std::vector<std::string> pieces = {"a",    "b",    " ",    "\n",          "1", "\xc3\xa9", "\xe2\x82\xac",
                                             "\xff", "\xc3", "\x80", "\xed\xa0\x80"};
    std::string pattern;
    std::string subject;
    // FindDisagreement must report none for combinations of these patterns and pieces; on failure
    // the message shows the pattern and subject left in the two strings.
    EXPECT_FALSE((FindDisagreement<8, TRegExprA>(patterns, pieces, 14, pattern, subject)))
        << pattern << " in \"" << subject << "\"";
}

} // namespace
