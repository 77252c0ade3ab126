/*
 * Checks the long and short display names of code pages and line-break kinds, both in English and
 * as taken from the language table. Codes 2 and 3 mean Auto Detect and Keep in both lists, and
 * codes outside the known ones give Unknown. With a translation set, the long names take the
 * translated words, while the short names stay in English.
 */
#include "CodePageNames.h"

#include "LanguageStrings.h"
#include "QorTextFiles.h"

#include <gtest/gtest.h>

namespace {

class CodePageNamesTest : public ::testing::Test {
protected:
    // Resets to English before and after each test, so entries set by one test do not reach the
    // next.
    void SetUp() override { SetLanguage(0); }
    void TearDown() override { SetLanguage(0); }
};

TEST_F(CodePageNamesTest, EnglishNames)
{
    struct Case {
        int32_t code;
        const char* longName;
        const char* shortName;
    };
    const Case cases[] = {
        {0, "ASCII (7 BIT)", "ASCII"},
        {1, "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI"},
        {2, "Auto Detect", "AUTO"},
        {3, "Keep", "KEEP"},
        {1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250"},
        {1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251"},
        {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252"},
        {1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253"},
        {1200, "UTF-16 Little Endian", "UTF-16 LE"},
        {65002, "UTF-8 BOM", "UTF-8 BOM"},
        {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2"},
        {-5, "Unknown", "UNKOWN"},
        {4, "Unknown", "UNKOWN"},
    };
    for (const Case& c : cases) {
        // The code is streamed into the message so a failure shows which case broke.
        EXPECT_EQ(CodePageDisplayName(c.code, true), c.longName) << c.code;
        EXPECT_EQ(CodePageDisplayName(c.code, false), c.shortName) << c.code;
    }

    struct LineCase {
        int32_t code;
        const char* longName;
        const char* shortName;
    };
    const LineCase lines[] = {
        {2, "Auto Detect", "AUTO"},
        {3, "Keep", "KEEP"},
        {4, "System Line Break", "SYSTEM"},
        {5, "BINARY", "BINARY"},
        {1310, "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)",
         "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)"},
        {12028, "LS - Unicode Line Seperator (U+2028)", "LS - Unicode Line Seperator (U+2028)"},
        {0, "Unknown", "UNKOWN"},
        {99, "Unknown", "UNKOWN"},
    };
    for (const LineCase& c : lines) {
        EXPECT_EQ(LineBreakDisplayName(c.code, true), c.longName) << c.code;
        EXPECT_EQ(LineBreakDisplayName(c.code, false), c.shortName) << c.code;
    }
    // The display names of Auto Detect and System do not convert back.
    EXPECT_EQ(NameToLineBreak(LineBreakDisplayName(4, true)), 0);
}

TEST_F(CodePageNamesTest, FollowTheLanguageTableWhenAsked)
{
    // Each set entry replaces only its own part of a name, for example the region of 1250 inside
    // the fixed "WINDOWS-1250 (...)" frame.
    LanguageStrings.Set(392, "Mitteleurop\xC3\xA4isch");
    LanguageStrings.Set(97, "Beibehalten");
    LanguageStrings.Set(112, "Systemzeilenumbruch");
    EXPECT_EQ(CodePageDisplayName(1250, true), "WINDOWS-1250 (Mitteleurop\xC3\xA4isch)");
    EXPECT_EQ(CodePageDisplayName(3, true), "Beibehalten");
    // Short names ignore the table.
    EXPECT_EQ(CodePageDisplayName(3, false), "KEEP");
    EXPECT_EQ(LineBreakDisplayName(3, true), "Beibehalten");
    EXPECT_EQ(LineBreakDisplayName(4, true), "Systemzeilenumbruch");
}

TEST(CodePageNamesEmptyTable, FallsBackToEnglish)
{
    // With no entries to read, the names come from the built-in English.
    LanguageStrings.SetLength(0);
    EXPECT_EQ(CodePageDisplayName(1253, true), "WINDOWS-1253 (Greek)");
    EXPECT_EQ(LineBreakDisplayName(2, true), "Auto Detect");
}

} // namespace
