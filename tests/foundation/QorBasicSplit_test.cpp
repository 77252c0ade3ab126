/*
 * Checks the splitting helpers of QorBasic. Four splitters with the same signature run over one
 * shared table of cases and must agree on every piece and on the count they return. ExplodeByChar
 * joins them when the delimiter is a single byte. Further tests cover appending, long texts, line
 * breaks, byte sets, trimming flags, integer lists, two-level splits and the first and last UTF-8
 * characters.
 */
#include "QorBasic.h"

#include <gtest/gtest.h>

namespace {

using Splitter = int32_t (*)(TStrArray&, const std::string&, const std::string&);

struct ExplodeCase {
    std::string delimiter;
    std::string text;
    TStrArray pieces;
};

// Matches do not overlap and are taken from the left: "aa" in "aaa" cuts once and leaves "a",
// while "aaaa" cuts twice into three empty pieces. There is always one piece more than there are
// cuts, so an empty text gives one empty piece and a trailing delimiter gives an empty last piece.
// A partial delimiter such as "<-" stays inside its piece.
const ExplodeCase kExplodeCases[] = {
    {",", "a,,b", {"a", "", "b"}},
    {",", "a,", {"a", ""}},
    {",", ",a", {"", "a"}},
    {",", "", {""}},
    {",", "abc", {"abc"}},
    {"\r\n", "x\r\n\r\ny", {"x", "", "y"}},
    {"\r\n", "x\r\r\ny\n", {"x\r", "y\n"}},
    {"aa", "aaa", {"", "a"}},
    {"aa", "aaaa", {"", "", ""}},
    {"\xE2\x86\x92",
     "a\xE2\x86\x92\xE2\x86\x92"
     "b\xE2\x86\x92",
     {"a", "", "b", ""}},
    {"::", "::", {"", ""}},
    {"<->", "1<->2<-3<->", {"1", "2<-3", ""}},
    {"abab", "ababab", {"", "ab"}},
    // An empty delimiter cuts nothing: one piece, the whole text.
    {"", "a,b", {"a,b"}},
    {"", "", {""}},
};

TEST(Explode, EveryStrategyGivesTheSamePieces)
{
    const std::pair<const char*, Splitter> splitters[] = {
        {"Explode", Explode},
        {"ExplodeByTwoChars", ExplodeByTwoChars},
        {"ExplodeUTF8", ExplodeUTF8},
        {"ExplodeByPos", ExplodeByPos},
    };
    for (const auto& c : kExplodeCases) {
        for (const auto& [name, split] : splitters) {
            TStrArray result;
            const int32_t count = split(result, c.delimiter, c.text);
            EXPECT_EQ(result, c.pieces) << name << " of '" << c.text << "' at '" << c.delimiter << "'";
            EXPECT_EQ(count, static_cast<int32_t>(c.pieces.size())) << name;
        }
        // ExplodeByChar takes a single char, so only the one-byte delimiters run through it.
        if (c.delimiter.size() == 1) {
            TStrArray result;
            EXPECT_EQ(ExplodeByChar(result, c.delimiter[0], c.text), static_cast<int32_t>(c.pieces.size()));
            EXPECT_EQ(result, c.pieces);
        }
    }
}

TEST(Explode, AppendsToTheGivenList)
{
    TStrArray result{"kept"};
    // The count covers the new pieces only: 2, while the list ends with three entries.
    EXPECT_EQ(Explode(result, ";", "a;b"), 2);
    EXPECT_EQ(result, (TStrArray{"kept", "a", "b"}));
}

// Long texts take the character-walking strategy; short ones the search.
TEST(Explode, LongAndShortTextsAgree)
{
    const std::string arrow = "\xE2\x86\x92";
    for (const std::string& delimiter : {arrow, arrow + "x", std::string("\xC3\xA4\xC3\xB6"), std::string("abc")}) {
        std::string unit = "ab" + delimiter +
            "\xC3\xA4"
            "c" +
            delimiter + delimiter + "z";
        std::string shortText, longText;
        while (shortText.size() < 100)
            shortText += unit;
        while (longText.size() < 30000)
            longText += shortText;
        TStrArray shortPieces, longPieces;
        const int32_t shortCount = Explode(shortPieces, delimiter, shortText);
        const int32_t longCount = Explode(longPieces, delimiter, longText);
        // longText is a whole number of shortText repeats, and each repeat adds as many cuts as
        // shortText has. The piece count is cuts plus one, hence the -1 on both sides.
        const int32_t repeats = static_cast<int32_t>(longText.size() / shortText.size());
        EXPECT_EQ(longCount - 1, (shortCount - 1) * repeats);
        // The last short piece runs on into the next repeat in the long text, so only the pieces
        // before it are compared.
        for (size_t i = 0; i + 1 < shortPieces.size(); ++i)
            EXPECT_EQ(longPieces[i], shortPieces[i]);
        // Joining the pieces gives the text back.
        std::string joined;
        for (size_t i = 0; i < longPieces.size(); ++i)
            joined += (i ? delimiter : "") + longPieces[i];
        EXPECT_EQ(joined, longText);
    }
}

TEST(ExplodeLines, SplitsAtTheFirstKindOfLineBreakFound)
{
    // The first break found decides the separator for the whole text. After "\r\n", a later "\n"
    // stays in the line, and after "\n", a later "\r" stays too. Two bare "\n" give three empty
    // lines.
    const struct {
        std::string text;
        TStrArray lines;
    } cases[] = {
        {"a\r\nb\nc", {"a", "b\nc"}}, {"a\rb", {"a", "b"}},   {"a\nb\rc", {"a", "b\rc"}}, {"abc", {"abc"}}, {"", {""}},
        {"a\r\n", {"a", ""}},         {"\n\n", {"", "", ""}},
    };
    for (const auto& c : cases) {
        TStrArray lines;
        EXPECT_EQ(ExplodeLines(lines, c.text), static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(ExplodeByCharSet, CutsAtAnyByteOfTheSet)
{
    TStrArray plain, kept;
    EXPECT_EQ(ExplodeByCharSet(plain, ",;", "a;b,,c", false), 4);
    EXPECT_EQ(plain, (TStrArray{"a", "b", "", "c"}));
    // With the last argument true, the byte that made each cut stays at the end of its piece.
    EXPECT_EQ(ExplodeByCharSet(kept, ",;", "a;b,,c", true), 4);
    EXPECT_EQ(kept, (TStrArray{"a;", "b,", "", "c"}));
    TStrArray trailing;
    EXPECT_EQ(ExplodeByCharSet(trailing, ",", "a,", false), 2);
    EXPECT_EQ(trailing, (TStrArray{"a", ""}));
}

TEST(SplitByCharSet, TrimsAndDropsByFlags)
{
    const struct {
        std::string text;
        bool trimText, trimItems, dropEmpty;
        TStrArray result;
    } cases[] = {
        {" a , ;b ", true, true, true, {"a", "b"}},
        {" a , ;b ", false, false, false, {" a ", " ", "b "}},
        {" a , ;b ", true, true, false, {"a", "", "b"}},
        {"   ", true, true, false, {}},
        {"", false, false, false, {}},
    };
    for (const auto& c : cases) {
        // The placeholder is gone in every case, so the list is emptied first. A text of only
        // spaces, once trimmed, gives no items at all, not one empty item, and the same holds for
        // an empty text.
        TStrArray result{"emptied first"};
        SplitByCharSet(c.text, c.trimText, c.trimItems, c.dropEmpty, ",;", result);
        EXPECT_EQ(result, c.result) << "'" << c.text << "'";
    }
}

TEST(ExplodeToInts, KeepsOnlyIntegers)
{
    TIntArray result;
    // Items are trimmed before parsing, and "+7" is accepted. "x", the empty item, "1.5" and
    // 2147483648, which is past int32, are skipped. The count returned is the number of integers
    // added.
    EXPECT_EQ(ExplodeToInts(result, ",", "1, x ,3,,-4, 1.5,+7,2147483648"), 4);
    EXPECT_EQ(result, (TIntArray{1, 3, -4, 7}));
}

TEST(Explode2D, RowsThenColumns)
{
    TStrArray2D table;
    // The row delimiter comes before the column delimiter. An empty text still gives one row with
    // one empty cell.
    Explode2D(table, "a;b|c", "|", ";");
    EXPECT_EQ(table, (TStrArray2D{{"a", "b"}, {"c"}}));
    TStrArray2D empty;
    Explode2D(empty, "", "|", ";");
    EXPECT_EQ(empty, (TStrArray2D{{""}}));
}

TEST(UTF8Chars, FirstAndLast)
{
    const struct {
        std::string text, first, last;
    } cases[] = {
        {"", "", ""},
        {"a", "a", "a"},
        {"ab", "a", "b"},
        {"\xC3\xA4x\xE2\x86\x92", "\xC3\xA4", "\xE2\x86\x92"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        // The whole byte sequence of the character is returned, two, three or four bytes long in
        // these cases, and an empty text gives "".
        EXPECT_EQ(FirstUTF8Char(c.text), c.first);
        EXPECT_EQ(LastUTF8Char(c.text), c.last);
    }
}

} // namespace
