#include "QorRegional.h"

#include <gtest/gtest.h>

namespace {

struct RegionalGuard {
    explicit RegionalGuard(TRegionalSettings s) { SetRegionalSettings(s); }
    ~RegionalGuard() { ResetRegionalSettings(); }
};

TEST(QorRegional, FormatFixedRoundsTiesToEvenAndUsesSeparator)
{
    struct Case { long double value; int decimals; const char* dot; const char* comma; };
    const Case cases[] = {
        {0.125L, 2, "0.12", "0,12"},   // exact tie goes to even
        {0.375L, 2, "0.38", "0,38"},
        {2.5L, 0, "2", "2"},
        {3.5L, 0, "4", "4"},
        {100.0L, 2, "100.00", "100,00"},
        {-0.001L, 2, "0.00", "0,00"},  // no lone minus on a rounded zero
        {1.0L / 3.0L, 4, "0.3333", "0,3333"},
    };
    for (const Case& c : cases) {
        {
            RegionalGuard g({".", ","});
            EXPECT_EQ(FormatFixed(c.value, c.decimals), c.dot) << static_cast<double>(c.value);
        }
        {
            RegionalGuard g({",", "."});
            EXPECT_EQ(FormatFixed(c.value, c.decimals), c.comma) << static_cast<double>(c.value);
        }
    }
}

TEST(QorRegional, ThousandsGrouping)
{
    RegionalGuard g({",", "."});
    EXPECT_EQ(FormatFixedThousands(1234567.891L, 2), "1.234.567,89");
    EXPECT_EQ(FormatFixedThousands(999.0L, 0), "999");
    EXPECT_EQ(GroupThousands("-1234", " "), "-1 234");
    EXPECT_EQ(GroupThousands("123456", ","), "123,456");
}

TEST(QorRegional, LocaleIsReadFromEnvironmentNotGlobalLocale)
{
    ResetRegionalSettings();
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(RegionalSettings().DecimalSeparator, ".");
    unsetenv("LC_ALL");
    ResetRegionalSettings();
}

} // namespace
