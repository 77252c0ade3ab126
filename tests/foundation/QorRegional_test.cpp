/*
 * Checks fixed-point formatting of long double values: rounding ties to even, the regional or a
 * given decimal separator, and thousands grouping. It also compares the digits with std::to_chars
 * across fixed, tie and random values. A guard installs regional settings for one scope and resets
 * them afterwards.
 */
#include "QorRegional.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Holds the given settings for its scope and resets them on destruction, so no case leaves
// separators behind. The first string is the decimal separator and the second the thousands
// separator, as 1.234.567,89 below shows.
struct RegionalGuard {
    explicit RegionalGuard(TRegionalSettings s) { SetRegionalSettings(s); }
    ~RegionalGuard() { ResetRegionalSettings(); }
};

TEST(QorRegional, FormatFixedRoundsTiesToEvenAndUsesSeparator)
{
    struct Case {
        long double value;
        int decimals;
        const char* dot;
        const char* comma;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties: 0.125 goes down to the even 0.12
    // and 0.375 goes up to the even 0.38. -0.001 rounds to zero and prints without a sign.
    const Case cases[] = {
        {0.125L, 2, "0.12", "0,12"}, // exact tie goes to even
        {0.375L, 2, "0.38", "0,38"},          {2.5L, 0, "2", "2"},          {3.5L, 0, "4", "4"},
        {100.0L, 2, "100.00", "100,00"},      {-0.001L, 2, "0.00", "0,00"}, // no lone minus on a rounded zero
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

// The digits must be those of the C library's exact conversion, ties to even
// included, for every magnitude and number of decimals.
TEST(QorRegional, FormatFixedMatchesToChars)
{
    auto reference = [](long double value, int decimals) {
        // 6000 chars leave room for the integer digits of the largest long double plus 18
        // decimals.
        std::vector<char> buffer(6000);
        auto [end, ec] =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
        EXPECT_EQ(ec, std::errc());
        std::string text(buffer.data(), end);
        // A negative value that rounds to zero prints as -0.00 here, so the minus is dropped to
        // match FormatFixed.
        if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
            text.erase(0, 1);
        return text;
    };
    // Exact ties are appended after this list. For example, ldexp(1, -3) = 0.125, which at 2
    // decimals lies halfway between 0.12 and 0.13.
    std::vector<long double> values = {
        0.0L,
        -0.0L,
        0.5L,
        1.5L,
        2.5L,
        -2.5L,
        0.125L,
        0.375L,
        1e-30L,
        5e-19L,
        4.9999999999999999e-19L,
        9.2233720368547758e18L,
        9.2233720368547758e18L * 2,
        1e25L,
        std::numeric_limits<long double>::denorm_min(),
        std::numeric_limits<long double>::max(),
        100.0L * 128 / 255,
        999.99995L,
        1.0L / 3.0L,
        std::numeric_limits<long double>::infinity(),
    };
    // Exact ties at every number of decimals: odd / 2^(d+1) times 10^d ends in .5.
    for (int decimals = 0; decimals <= 18; ++decimals)
        for (long double odd : {1.0L, 3.0L, 5.0L, 7.0L, 12345.0L})
            values.push_back(std::ldexp(odd, -decimals - 1));
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> exponent(-25.0, 25.0);
    for (int i = 0; i < 20000; ++i) {
        const long double magnitude = std::pow(10.0L, static_cast<long double>(exponent(random)));
        // Dividing the 64-bit draw by 2^64 gives a fraction in [0, 1), which scales a magnitude
        // 10^e with e uniform in [-25, 25]. Even i makes the value negative.
        const long double value = magnitude * (static_cast<long double>(random()) / 18446744073709551616.0L);
        values.push_back(i % 2 ? value : -value);
    }
    // Values near a rounding boundary of two decimals, as colour percentages are.
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::nextafter(static_cast<long double>(i) / 200.0L + 0.0025L, i % 2 ? 0.0L : 1e9L));
    // Every value is checked at each precision from 0 to 18, and ASSERT_EQ stops at the first
    // mismatch.
    for (long double value : values)
        for (int decimals = 0; decimals <= 18; ++decimals)
            ASSERT_EQ(FormatFixed(value, decimals, "."), reference(value, decimals))
                << static_cast<double>(value) << " with " << decimals << " decimals";
}

TEST(QorRegional, FormatFixedWithGivenSeparator)
{
    // The multi-byte separator is inserted whole, and 50.196 rounds to 50.20. The literal is split
    // so the escape ends before 20. With 0 decimals no separator appears.
    EXPECT_EQ(FormatFixed(50.196L, 2, "\xD9\xAB"),
              "50\xD9\xAB"
              "20");
    EXPECT_EQ(FormatFixed(50.196L, 0, ","), "50");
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
    // Resetting first makes the settings be read again under the LC_ALL set next. Resetting at the
    // end keeps the C value from reaching later tests.
    ResetRegionalSettings();
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(RegionalSettings().DecimalSeparator, ".");
    unsetenv("LC_ALL");
    ResetRegionalSettings();
}

} // namespace
