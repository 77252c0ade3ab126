/*
 * Checks the date and time code of QorBasic.h. A TDateTime counts days, with the time of day as
 * the fraction, and day 0 is 1899-12-30, as the anchors show. Date builds values through
 * TryEncodeDate and TryEncodeTime, and the tests send them through decoding, stamp texts, text
 * parsing and duration formatting, comparing exact results. The local-time tests set TZ to POSIX
 * rules and call tzset, so results do not depend on the machine's zone, and then put back the
 * previous setting. TLocalTimeConverter is compared against UnixTimeToDateTime second by second.
 */
#include "QorBasic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

// Both encoders are expected to succeed, so an invalid date in a test fails here instead of
// quietly adding 0.
TDateTime Date(int32_t y, int32_t m, int32_t d, int32_t h = 0, int32_t n = 0, int32_t s = 0)
{
    TDateTime date = 0, time = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, date));
    EXPECT_TRUE(TryEncodeTime(h, n, s, 0, time));
    return date + time;
}

TEST(DateEncoding, DayNumbersAndRoundTrip)
{
    // Day 25569 is 1970-01-01, so in UTC a Unix time t maps to 25569 + t / 86400, as the
    // local-time test confirms for t = 0.
    const struct {
        int32_t y, m, d;
        double day;
    } anchors[] = {
        {1899, 12, 30, 0},  {1900, 1, 1, 2},         {2000, 1, 1, 36526}, {2021, 3, 5, 44260},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1970, 1, 1, 25569},
    };
    for (const auto& a : anchors)
        EXPECT_EQ(Date(a.y, a.m, a.d), a.day) << a.y << "-" << a.m << "-" << a.d;

    TDateTime out;
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, out));
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
    // 1900 is not a leap year, unlike 2024.
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, out));
    EXPECT_FALSE(TryEncodeDate(2021, 13, 1, out));
    EXPECT_FALSE(TryEncodeDate(2021, 0, 1, out));
    // Years are accepted only from 1 to 9999.
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
    EXPECT_FALSE(TryEncodeDate(10000, 1, 1, out));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, out));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, out));
    // Hours must be below 24, minutes below 60 and milliseconds below 1000.
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, out));

    // Every day of four centuries, with a time, comes back as it went in.
    for (double day = 0; day < 146097; day += 1) {
        // 0.75 of a day is 18:00:00, hence h == 18. The 146097 days are one full 400-year cycle of
        // Gregorian leap rules.
        int32_t y, m, d, h, n, s, ms;
        DecodeDateTime(day + 0.75, y, m, d, h, n, s, ms);
        ASSERT_EQ(Date(y, m, d, h, n, s), day + 0.75) << day;
        ASSERT_EQ(h, 18);
    }
}

TEST(DateEncoding, DecodeRoundsToMillisecondsAndCarries)
{
    int32_t y, m, d, h, n, s, ms;
    // 0.9999 s past 23:59:59 is 999.9 ms, which rounds to a full second and carries into the day,
    // month and year.
    DecodeDateTime(Date(2021, 12, 31, 23, 59, 59) + 0.9999 / 86400, y, m, d, h, n, s, ms);
    EXPECT_EQ(y, 2022);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(h, 0);
    // Before day 0 the time still counts forward from midnight.
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
    // Values no calendar holds decode as day 0 rather than overflowing.
    EXPECT_EQ(DateTimeToStampText(1e300), "18991230000000");
    EXPECT_EQ(DateTimeToStampText(std::nan("")), "18991230000000");
}

TEST(StampTexts, StampToAndFromDateTime)
{
    EXPECT_EQ(DateTimeToStampText(Date(2021, 3, 5, 14, 7, 9)), "20210305140709");
    // Years are zero-padded to four digits.
    EXPECT_EQ(DateTimeToStampText(Date(2, 1, 1)), "00020101000000");

    // Only 12 or 14 digits are laid out as a date text, and other lengths give an empty string.
    // The exception is the empty stamp, which gives all zeros. The digits are not checked against
    // the calendar.
    const struct {
        std::string stamp, text;
    } texts[] = {
        {"20210305140709", "2021-03-05 14:07:09"},
        {"202103051407", "2021-03-05 14:07:00"},
        {"2021-03-05", ""},
        {"202103051407091", ""},
        {"", "0000-00-00 00:00:00"},
        {"99999999999999", "9999-99-99 99:99:99"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(StampToDateTimeText(c.stamp), c.text) << c.stamp;

    const TDateTime fallback = -7.5;
    // At least the 8 date digits are needed, and they must form a real date; a time part must also
    // form a real clock time.
    const struct {
        std::string stamp;
        TDateTime value;
    } values[] = {
        {"20210305", Date(2021, 3, 5)},
        {"20210305140709", Date(2021, 3, 5, 14, 7, 9)},
        {"abc", fallback},
        // Digits that are no calendar date or clock time give the default.
        {"2021", fallback},
        {"20210332", fallback},
        {"20210230", fallback},
        {"20210305250000", fallback},
        {"20210305146000", fallback},
        {"", fallback},
    };
    for (const auto& c : values)
        EXPECT_EQ(StampToDateTime(c.stamp, fallback), c.value) << c.stamp;
}

TEST(ParseDateTimeText, FixedPositions)
{
    // Fields are read at fixed offsets with any separators, after blanks and line breaks at the
    // ends are trimmed. An invalid date adds 0 but keeps a valid time. A bad or short time part
    // leaves just the date.
    const struct {
        std::string text;
        TDateTime value;
    } cases[] = {
        {"2021-03-05", Date(2021, 3, 5)},
        {"2021:03:05T14.07.09", Date(2021, 3, 5, 14, 7, 9)},
        {"  2021-03-05 14:07:09\r\n", Date(2021, 3, 5, 14, 7, 9)},
        {"2021-02-30 10:00:00", 10.0 / 24},
        {"2021-3-5", 0},
        {"2021-03-0", 0},
        {"2021-03-05 25:00:00", Date(2021, 3, 5)},
        {"2021-03-05 14:07", Date(2021, 3, 5)},
        {"2021-13-05 10:00:00", 10.0 / 24},
        {"abcd-03-05 10:00:00", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateTimeText(c.text), c.value) << c.text;
}

TEST(ParseDateByFormat, FieldsFromDigitRuns)
{
    const TDateTime fallback = 1.5;
    // The fallback comes back when a field is missing, the format is empty, a number is too large,
    // or the date or time is invalid. A time-only format such as hh:nn gives it too.
    const struct {
        std::string text, format;
        TDateTime value;
    } cases[] = {
        {"05.03.2021", "dd.mm.yyyy", Date(2021, 3, 5)},
        {"14:07", "hh:nn", fallback},
        {"2021-03", "yyyy-mm-dd", fallback},
        {"2021/3/5 7h 8m 9s", "yyyy/m/d h n s", Date(2021, 3, 5, 7, 8, 9)},
        {"5.3.2021", "dd.d.mm.yyyy", Date(2021, 3, 5)},
        {"05.03.2021", "DD.MM.YYYY", Date(2021, 3, 5)},
        {"31.02.2021", "dd.mm.yyyy", fallback},
        {"01.01.2021 24:00", "dd.mm.yyyy hh:nn", fallback},
        {"", "dd", fallback},
        {"12", "", fallback},
        {"99999999999.01.2021", "dd.mm.yyyy", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateByFormat(c.text, c.format, fallback), c.value) << c.text << " / " << c.format;
}

TEST(Durations, SecondsAndMilliseconds)
{
    // Hours do not wrap at 24: 360000 s is 100 hours. SecondsToMS leaves out the hours only while
    // they are 0.
    const struct {
        int32_t seconds;
        std::string hms, ms;
    } whole[] = {
        {3725, "01:02:05", "01:02:05"}, {360000, "100:00:00", "100:00:00"}, {125, "00:02:05", "02:05"},
        {0, "00:00:00", "00:00"},       {59, "00:00:59", "00:59"},
    };
    for (const auto& c : whole) {
        EXPECT_EQ(SecondsToHMS(c.seconds, ":"), c.hms) << c.seconds;
        EXPECT_EQ(SecondsToMS(c.seconds, ":"), c.ms) << c.seconds;
    }
    EXPECT_EQ(SecondsToHMS(3725, "-"), "01-02-05");

    // Without milliseconds, the seconds are rounded half to even: 125.5 gives 02:06, 2.5 gives
    // 00:02 and 3.5 gives 00:04.
    const struct {
        double seconds;
        bool withMs;
        std::string text;
    } durations[] = {
        {125.5, false, "02:06"},
        {125.5, true, "02:05:500"},
        {2.5, false, "00:02"},
        {3.5, false, "00:04"},
        {3725.25, true, "01:02:05:250"},
        {0.0004, true, "00:00:000"},
        // A fraction that rounds to a full second carries into the seconds.
        {59.9996, true, "01:00:000"},
        {3599.9999, true, "01:00:00:000"},
        {1e12, false, "596523:14:07"},
        // Lengths from damaged files: no garbage in the millisecond part.
        {std::numeric_limits<double>::quiet_NaN(), true, "00:00:000"},
        {std::numeric_limits<double>::quiet_NaN(), false, "00:00"},
        {std::numeric_limits<double>::infinity(), true, "596523:14:07:000"},
    };
    // 596523:14:07 is 2147483647 seconds, the largest int32, so 1e12 seconds and infinity both
    // stop there. NaN counts as zero.
    for (const auto& c : durations)
        EXPECT_EQ(DurationToStr(c.withMs, ":", c.seconds), c.text) << c.seconds;
}

// Local time through the C library's time zone, fixed here by a POSIX rule so
// no zone database is needed.
TEST(LocalTime, UnixTimeFollowsTheTimeZone)
{
    // The old value is copied first, because setenv may reuse the storage that getenv's pointer
    // refers to.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC0", 1);
    // tzset makes the C library read TZ again; without it, the new zone need not take effect.
    tzset();
    EXPECT_EQ(UnixTimeToDateTime(0), 25569.0);
    EXPECT_EQ(DateTimeToStampText(UnixTimeToDateTime(1614953229)), "20210305140709");
    setenv("TZ", "CET-1", 1);
    tzset();
    // 1614953229 is 2021-03-05 14:07:09 in UTC, and CET-1 is one hour ahead, giving 15:07:09.
    EXPECT_EQ(DateTimeToStampText(UnixTimeToDateTime(1614953229)), "20210305150709");
    const TDateTime now = NowDateTime();
    // Up to five seconds may pass between the two clock reads.
    EXPECT_LT(std::fabs(now - UnixTimeToDateTime(std::time(nullptr))), 5.0 / 86400);
    // TZ is restored or removed as it was before, and tzset runs again, so later tests see the
    // original zone.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The converter a folder walk uses must give exactly what UnixTimeToDateTime
// gives, second by second across every change of offset, in zones with
// half-hour and three-quarter-hour offsets, in both hemispheres, and at the
// ends of the calendar.
TEST(LocalTime, ConverterAgreesAcrossOffsetChanges)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    // Zones with a comma carry a rule for changes of offset; the others have a fixed offset.
    const char* zones[] = {
        "UTC0",
        "CET-1CEST,M3.5.0,M10.5.0/3",
        "EST5EDT,M3.2.0,M11.1.0",
        "NZST-12NZDT,M9.5.0,M4.1.0/3",
        "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
        "<+0545>-5:45",
        "<-0330>3:30<-0230>,M3.2.0/2:30,M11.1.0/0:15",
    };
    for (const char* zone : zones) {
        setenv("TZ", zone, 1);
        tzset();
        // A new converter is made after each tzset, so it starts under the zone being checked.
        TLocalTimeConverter converter;
        // A mismatch is reported with both stamps and gives false, so each scan stops at its first
        // fault instead of flooding the log.
        const auto check = [&](int64_t ASeconds) {
            const TDateTime want = UnixTimeToDateTime(ASeconds);
            const TDateTime got = converter.ToDateTime(ASeconds);
            if (got != want)
                ADD_FAILURE() << zone << " at " << ASeconds << ": " << DateTimeToStampText(got) << " instead of "
                              << DateTimeToStampText(want);
            return got == want;
        };
        // Every second from an hour before to an hour after each change of
        // offset in 2023 and 2024, walked upwards and downwards, so the
        // day of the change is met first from either side.
        int changes = 0;
        const int64_t from = 1672531200; // 2023-01-01 UTC
        // The scan steps 900 s across two years and finds a change wherever localtime_r gives
        // different tm_gmtoff values 900 s apart.
        for (int64_t t = from; t < from + 2 * 366 * 86400; t += 900) {
            std::time_t a = static_cast<std::time_t>(t), b = static_cast<std::time_t>(t + 900);
            std::tm ta{}, tb{};
            localtime_r(&a, &ta);
            localtime_r(&b, &tb);
            if (ta.tm_gmtoff == tb.tm_gmtoff)
                continue;
            ++changes;
            // Each change is checked from an hour before to 4500 s after, covering the 900 s
            // window plus an hour on each side.
            for (int64_t s = t - 3600; s <= t + 4500; ++s)
                if (!check(s))
                    break;
            for (int64_t s = t + 4500; s >= t - 3600; --s)
                if (!check(s))
                    break;
        }
        // Two changes a year over 2023 and 2024 give 4 for each zone with a rule and 0 for fixed
        // offsets.
        EXPECT_EQ(changes, std::string(zone).find(',') != std::string::npos ? 4 : 0) << zone;
        // Moments scattered over a century, more days than the converter keeps.
        for (int64_t t = -1000000000; t < 3000000000; t += 7919 * 13)
            if (!check(t))
                break;
        // The calendar's ends and beyond: no local date there gives 0.
        for (const int64_t t : {int64_t{-62135596800} - 86400, int64_t{-62135596800} + 43200, int64_t{253402300799},
                                int64_t{253402300800} + 86400, int64_t{1} << 41, -(int64_t{1} << 41),
                                std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()})
            check(t);
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
