/*
 * Tests the font helpers GetMonospaceFontName and FontSizeForHeight. The first is checked against
 * injected family lists and against the families that fontconfig's fc-list reports. The second is
 * expected to return the smallest point size whose QFontMetrics height reaches a wanted pixel
 * height. The fontconfig test and the size tests depend on the fonts installed on the machine.
 */
#include "FontFuncs.h"

#include "TestSupport.h"

#include "QorBasic.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <vector>

namespace {

TEST(FontFuncs, MonospaceNameFromInjectedLists)
{
    struct Case {
        const char* name;
        TStrArray installed;
        std::string fallback;
        std::string expected;
    };
    // kAbsentText as the fallback makes "no candidate matched" visible as that value in the
    // results.
    const std::string absent = kAbsentText;
    // The result follows the preference order of the candidate list, not the order installed.
    // Matching is exact and case-sensitive, and when nothing matches the fallback comes back, even
    // an empty one.
    const Case cases[] = {
        {"preference order wins over list order", {"Arial", "Courier New", "Consolas"}, absent, "Consolas"},
        {"only the last candidate", {"Arial", "Courier"}, absent, "Courier"},
        {"case must match", {"consolas", "CONSOLAS"}, absent, absent},
        {"whole names only", {"Consolas Bold", "Courier New Italic"}, absent, absent},
        {"first entry counts", {"Liberation Mono"}, absent, "Liberation Mono"},
        {"first entry among others", {"FreeMono", "Arial", "Sans"}, absent, "FreeMono"},
        {"none: default back", {"Arial", "DejaVu Sans"}, "Fallback", "Fallback"},
        {"none: empty default back", {"Arial"}, "", ""},
        {"empty list", {}, "x", "x"},
        {"Liberation Mono before FreeMono", {"FreeMono", "Liberation Mono"}, absent, "Liberation Mono"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMonospaceFontName(c.fallback, c.installed), c.expected) << c.name;
}

// The machine's families by fontconfig's own listing, an outside reference.
TEST(FontFuncs, MonospaceNameMatchesFontconfig)
{
    ASSERT_TRUE(tktest::ToolInstalled("fc-list", "fontconfig"));
    int code = 0;
    // Each output line lists a font's family names separated by commas, so every name on a line
    // counts as an installed family.
    const std::string listing = tktest::RunCommand("fc-list : family", &code);
    ASSERT_EQ(code, 0);
    std::set<std::string> families;
    TStrArray lines;
    ExplodeLines(lines, listing);
    for (const std::string& line : lines) {
        TStrArray names;
        SplitByCharSet(line, true, true, true, TCharSet(","), names);
        families.insert(names.begin(), names.end());
    }
    std::string expected = kAbsentText;
    // The expected name is the first candidate, in preference order, that appears in the listing,
    // which is the rule the function applies.
    for (const char* candidate : kMonospaceFontCandidates) {
        if (families.count(candidate)) {
            expected = candidate;
            break;
        }
    }
    // The one-argument form reads the families installed on the machine itself.
    EXPECT_EQ(GetMonospaceFontName(kAbsentText), expected);
    // fonts-liberation is one of the project's packages.
    EXPECT_NE(expected, kAbsentText);
}

TEST(FontFuncs, SizeForHeight)
{
    // Zero and negative heights give size 1, the smallest size returned.
    EXPECT_EQ(FontSizeForHeight("DejaVu Sans", 0), 1);
    EXPECT_EQ(FontSizeForHeight("DejaVu Sans", -5), 1);

    QFont twelve(QStringLiteral("DejaVu Sans"));
    twelve.setPointSize(12);
    const int height = QFontMetrics(twelve).height();
    const int size = FontSizeForHeight("DejaVu Sans", height);
    EXPECT_GE(size, 1);
    // Sizes below 12 can measure the same height as 12, so the smallest reaching size is at most
    // 12.
    EXPECT_LE(size, 12);
    // The smallest size that reaches the height.
    QFont found(QStringLiteral("DejaVu Sans"));
    found.setPointSize(size);
    EXPECT_GE(QFontMetrics(found).height(), height);
    if (size > 1) {
        found.setPointSize(size - 1);
        EXPECT_LT(QFontMetrics(found).height(), height);
    }
}

// The search that starts from a measure far up must find what a walk over
// every size from 1 finds: the first size whose height reaches the one asked
// for, for every height the sizes up to 150 points give, and for the heights
// between and beside them.
TEST(FontFuncs, SizeForHeightMatchesAWalkOverEverySize)
{
    int checkedFamilies = 0;
    for (const char* name : {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono", "Liberation Sans"}) {
        if (!QFontDatabase::families().contains(QString::fromLatin1(name)))
            continue;
        ++checkedFamilies;
        QFont font(QString::fromLatin1(name));
        // heights[0] is a placeholder so that heights[size] is the height measured at that point
        // size.
        std::vector<int> heights{0};
        for (int size = 1; size <= 150; ++size) {
            font.setPointSize(size);
            heights.push_back(QFontMetrics(font).height());
        }
        for (int wanted = 1; wanted <= heights.back(); ++wanted) {
            // The first size whose height is at least the wanted one. For example, if sizes 7 and
            // 8 both measure 13 pixels, a wanted height of 13 gives 7 and 14 gives the first size
            // above 8 that measures 14 or more.
            const auto first = std::find_if(heights.begin() + 1, heights.end(), [&](int h) { return h >= wanted; });
            const auto expected = static_cast<int32_t>(first - heights.begin());
            ASSERT_EQ(FontSizeForHeight(name, wanted), expected) << name << ", height " << wanted;
        }
    }
    // fonts-dejavu-core and fonts-liberation are among the project's packages.
    EXPECT_EQ(checkedFamilies, 4);
}

TEST(FontFuncs, SizeSearchEndsForUnknownFacesAndHugeHeights)
{
    // A family that does not exist still ends the search with a size inside 1 to
    // kFontSizeSearchLimit.
    const int unknown = FontSizeForHeight("No Such Font Family 7f3a", 20);
    EXPECT_GE(unknown, 1);
    EXPECT_LE(unknown, kFontSizeSearchLimit);
    // A height no size can reach is bounded by kFontSizeSearchLimit rather than searching on.
    const int huge = FontSizeForHeight("DejaVu Sans", 100000);
    EXPECT_GE(huge, 1);
    EXPECT_LE(huge, kFontSizeSearchLimit);
}

} // namespace
