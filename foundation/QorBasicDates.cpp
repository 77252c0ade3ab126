/*
 * Converts between calendar values and a day count whose whole part counts days from day 0 and
 * whose fraction is the time of day, and reads and writes that count as 14-digit stamps, formatted
 * text and durations. TryEncodeDate and TryEncodeTime check ranges and the two parts are added;
 * DecodeDateTime splits a value back and maps the day through CivilFromDays. Unix seconds become
 * local date-times through localtime_r, or in TLocalTimeConverter through a per-day cache of the
 * local offset.
 */
#include "QorBasic.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ctime>
#include <sys/time.h>

namespace {

constexpr int64_t kMillisecondsPerDay = 86400000;
// Days from 30 December 1899 (day 0 of a date-time) to 1 January 1970.
constexpr int64_t kUnixEpochDay = 25569;

// Days since 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t AYear, int64_t AMonth, int64_t ADay)
{
    // Counting years from March puts the leap day last, so January and February belong to the year
    // before, and 400-year eras of 146097 days repeat exactly. For 1 January 1970: year 1969, era
    // 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 is 0.
    AYear -= AMonth <= 2;
    const int64_t era = (AYear >= 0 ? AYear : AYear - 399) / 400;
    const int64_t yearOfEra = AYear - era * 400;
    const int64_t dayOfYear = (153 * (AMonth + (AMonth > 2 ? -3 : 9)) + 2) / 5 + ADay - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t ADays, int32_t& AYear, int32_t& AMonth, int32_t& ADay)
{
    // Inverse of DaysFromCivil: month index mp counts from March as 0, so mp 10 and 11 are January
    // and February, which belong to the next year.
    ADays += 719468;
    const int64_t era = (ADays >= 0 ? ADays : ADays - 146096) / 146097;
    const int64_t dayOfEra = ADays - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    ADay = static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
    AMonth = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    AYear = static_cast<int32_t>(yearOfEra + era * 400 + (AMonth <= 2));
}

bool IsLeapYear(int32_t AYear) { return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0); }

std::string TwoDigits(int64_t AValue) { return PadLeft(std::to_string(AValue), '0', 2); }

std::string Digits(int64_t AValue, int32_t AWidth) { return PadLeft(std::to_string(AValue), '0', AWidth); }

// The 14 digits of a stamp: longer texts and non-digits are no stamp, shorter
// ones are padded with "0" on the right.
bool NormaliseStamp(const std::string& AStamp, std::string& ADigits)
{
    if (AStamp.size() > 14)
        return false;
    ADigits = AStamp + std::string(14 - AStamp.size(), '0');
    for (char c : ADigits) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool TryPart(const std::string& AText, size_t AStart, size_t ALength, int32_t& AValue)
{
    // The bounds are checked first, so a text too short for the field fails instead of letting
    // substr throw or read a shorter field.
    return AStart + ALength <= AText.size() && TryStrToInt(AText.substr(AStart, ALength), AValue);
}

// Gives 0 when the year lies outside 1..9999.
TDateTime FromLocalTm(const std::tm& ALocal, int32_t AMilliSecond)
{
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(ALocal.tm_year + 1900, ALocal.tm_mon + 1, ALocal.tm_mday, date))
        return 0;
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    TryEncodeTime(ALocal.tm_hour, ALocal.tm_min, std::min(ALocal.tm_sec, 59), AMilliSecond, time);
    return date + time;
}

} // namespace

// Returns the days since day 0, so 1 January 1970 is 0 + 25569. Years outside 1..9999, months
// outside 1..12 and days past the month's length fail, February having 29 days only in leap years;
// AResult is untouched on failure.
bool TryEncodeDate(int32_t AYear, int32_t AMonth, int32_t ADay, TDateTime& AResult)
{
    static const int32_t kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1)
        return false;
    const int32_t days = kDaysInMonth[AMonth - 1] + (AMonth == 2 && IsLeapYear(AYear) ? 1 : 0);
    if (ADay > days)
        return false;
    AResult = static_cast<TDateTime>(DaysFromCivil(AYear, AMonth, ADay) + kUnixEpochDay);
    return true;
}

bool TryEncodeTime(int32_t AHour, int32_t AMinute, int32_t ASecond, int32_t AMilliSecond, TDateTime& AResult)
{
    if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59 || AMilliSecond < 0 ||
        AMilliSecond > 999)
        return false;
    // 12:00:00.000 is 43200000 ms, so the fraction 0.5; AResult is untouched on failure.
    const int64_t ms = ((AHour * 60 + AMinute) * 60 + ASecond) * int64_t{1000} + AMilliSecond;
    AResult = static_cast<TDateTime>(ms) / kMillisecondsPerDay;
    return true;
}

void DecodeDateTime(TDateTime AValue, int32_t& AYear, int32_t& AMonth, int32_t& ADay, int32_t& AHour, int32_t& AMinute,
                    int32_t& ASecond, int32_t& AMilliSecond)
{
    // Before day 0 the fraction still counts forward from midnight: -1.25 is
    // 29 December 1899, 06:00.
    // Values far outside the calendar (garbage read from a file) decode as day 0
    // instead of overflowing the day count.
    if (!std::isfinite(AValue) || std::fabs(AValue) > 1e9)
        AValue = 0;
    int64_t day = static_cast<int64_t>(std::trunc(AValue));
    // The fraction is taken as an absolute value and rounded to whole milliseconds; one within
    // half a millisecond of a full day rounds to 86400000 and is carried into the next day below,
    // so the hour never reads 24.
    int64_t ms = std::llround(std::fabs(AValue - std::trunc(AValue)) * kMillisecondsPerDay);
    if (ms >= kMillisecondsPerDay) {
        ms -= kMillisecondsPerDay;
        ++day;
    }
    CivilFromDays(day - kUnixEpochDay, AYear, AMonth, ADay);
    AHour = static_cast<int32_t>(ms / 3600000);
    AMinute = static_cast<int32_t>(ms / 60000 % 60);
    ASecond = static_cast<int32_t>(ms / 1000 % 60);
    AMilliSecond = static_cast<int32_t>(ms % 1000);
}

bool UnpackFileDate(int32_t AValue, int32_t& AYear, int32_t& AMonth, int32_t& ADay, int32_t& AHour, int32_t& AMinute,
                    int32_t& ASecond)
{
    // High 16 bits hold the date (year since 1980 in bits 9-15, month in 5-8, day in 0-4), low 16
    // bits the time (hour in 11-15, minute in 5-10, halved seconds in 0-4), so only even seconds
    // can be stored.
    const uint32_t packed = static_cast<uint32_t>(AValue);
    const uint32_t datePart = packed >> 16;
    const uint32_t timePart = packed & 0xFFFF;
    AYear = 1980 + static_cast<int32_t>(datePart >> 9);
    AMonth = static_cast<int32_t>((datePart >> 5) & 15);
    ADay = static_cast<int32_t>(datePart & 31);
    AHour = static_cast<int32_t>(timePart >> 11);
    AMinute = static_cast<int32_t>((timePart >> 5) & 63);
    ASecond = static_cast<int32_t>(timePart & 31) * 2;
    TDateTime unused = 0;
    // The outputs are filled even when the result is false; month 0 or 13..15, a day past the
    // month, hour 24..31, minute 60..63 or seconds 60..62 make it false.
    return TryEncodeDate(AYear, AMonth, ADay, unused) && AHour < 24 && AMinute < 60 && ASecond < 60;
}

// Uses the local time zone; 0 when localtime_r fails or the local year lies outside 1..9999.
TDateTime UnixTimeToDateTime(int64_t ASeconds)
{
    const std::time_t seconds = static_cast<std::time_t>(ASeconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    return FromLocalTm(local, 0);
}

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds toward minus infinity: FloorDiv(-1, 86400) is 0 - 1 = -1, so the second before 1970 falls
// on day -1, not day 0.
int64_t FloorDiv(int64_t A, int64_t B) { return A / B - (A % B != 0 && (A < 0) != (B < 0)); }

// Local wall-clock seconds minus UTC seconds at AMoment, read from the
// broken-down local time so that whatever the C library adds beyond the
// zone's offset counts too; false when there is no local time for it.
bool LocalOffsetAt(int64_t AMoment, int64_t& AOffset)
{
    const std::time_t seconds = static_cast<std::time_t>(AMoment);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return false;
    const int64_t days = DaysFromCivil(local.tm_year + int64_t{1900}, local.tm_mon + 1, local.tm_mday);
    // At moment 0 in a zone one hour east of UTC the local time is day 0, 01:00:00, giving 0 +
    // 3600 - 0 = 3600.
    AOffset = days * kSecondsPerDay + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec - AMoment;
    return true;
}

} // namespace

// Caches per UTC day, in the slots_ table indexed by day modulo its size, the local offset. A slot
// is refilled when its Day differs: the offsets at the day's first and last second are read, and
// only when both agree is the day Uniform and each of its seconds shifted by that offset. Other
// days, and local days outside the calendar, go through localtime_r on every call.
TDateTime TLocalTimeConverter::ToDateTime(int64_t ASeconds)
{
    // The calendar's first and last day: a moment outside them goes the
    // long way, which gives 0 as UnixTimeToDateTime does.
    static const int64_t firstDay = DaysFromCivil(1, 1, 1);
    static const int64_t lastDay = DaysFromCivil(9999, 12, 31);
    // Far beyond the calendar the day arithmetic could overflow.
    constexpr int64_t kFar = int64_t{1} << 40;
    if (ASeconds < -kFar || ASeconds > kFar)
        return UnixTimeToDateTime(ASeconds);
    const int64_t day = FloorDiv(ASeconds, kSecondsPerDay);
    // Casting to unsigned before the modulo keeps the index in range for days before 1970.
    TDaySlot& slot = slots_[static_cast<uint64_t>(day) % std::size(slots_)];
    if (slot.Day != day) {
        int64_t first = 0, last = 0;
        const int64_t start = day * kSecondsPerDay;
        slot.Day = day;
        // Day is set before the lookups, so a day whose lookup fails stays cached as not Uniform
        // and is not looked up again.
        slot.Uniform = LocalOffsetAt(start, first) && LocalOffsetAt(start + kSecondsPerDay - 1, last) && first == last;
        slot.Offset = first;
    }
    if (!slot.Uniform)
        return UnixTimeToDateTime(ASeconds);
    const int64_t local = ASeconds + slot.Offset;
    const int64_t localDay = FloorDiv(local, kSecondsPerDay);
    if (localDay < firstDay || localDay > lastDay)
        return UnixTimeToDateTime(ASeconds);
    // As FromLocalTm encodes the date and the time of day.
    const int64_t milliseconds = (local - localDay * kSecondsPerDay) * 1000;
    return static_cast<TDateTime>(localDay + kUnixEpochDay) +
        static_cast<TDateTime>(milliseconds) / kMillisecondsPerDay;
}

TDateTime NowDateTime()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    const std::time_t seconds = now.tv_sec;
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    return FromLocalTm(local, static_cast<int32_t>(now.tv_usec / 1000));
}

std::string DateTimeToStampText(TDateTime AValue)
{
    int32_t year, month, day, hour, minute, second, ms;
    DecodeDateTime(AValue, year, month, day, hour, minute, second, ms);
    return Digits(year, 4) + TwoDigits(month) + TwoDigits(day) + TwoDigits(hour) + TwoDigits(minute) +
        TwoDigits(second);
}

TDateTime StampToDateTime(const std::string& AStamp, TDateTime ADefault)
{
    std::string digits;
    if (!NormaliseStamp(AStamp, digits))
        return ADefault;
    auto part = [&](size_t start, size_t length) { return std::stoi(digits.substr(start, length)); };
    TDateTime date, time;
    // Digits that make no calendar date or clock time (month 00, day 32) give
    // the default like any other unusable stamp.
    if (!TryEncodeDate(part(0, 4), part(4, 2), part(6, 2), date) ||
        !TryEncodeTime(part(8, 2), part(10, 2), part(12, 2), 0, time))
        return ADefault;
    return date + time;
}

// Only rearranges the digits without a calendar check, so "1999" becomes "1999-00-00 00:00:00"; a
// stamp NormaliseStamp rejects gives an empty text.
std::string StampToDateTimeText(const std::string& AStamp)
{
    std::string d;
    if (!NormaliseStamp(AStamp, d))
        return "";
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " + d.substr(8, 2) + ":" + d.substr(10, 2) +
        ":" + d.substr(12, 2);
}

// Reads the date from the first 10 characters, not checking the separators at 4 and 7, and a time
// only when the text is exactly 19 characters long. An unreadable date gives 0; a readable but
// invalid one leaves the result 0 while a valid time is still added.
TDateTime ParseDateTimeText(const std::string& AText)
{
    const std::string text = Trim(AText);
    TDateTime result = 0;
    int32_t year, month, day;
    if (text.size() < 10 || !TryPart(text, 0, 4, year) || !TryPart(text, 5, 2, month) || !TryPart(text, 8, 2, day))
        return result;
    TDateTime date;
    if (year < 10000 && month < 13 && day < 60 && TryEncodeDate(year, month, day, date))
        result = date;
    int32_t hour, minute, second;
    TDateTime time;
    if (text.size() == 19 && TryPart(text, 11, 2, hour) && TryPart(text, 14, 2, minute) &&
        TryPart(text, 17, 2, second) && hour < 24 && minute < 60 && second < 60 &&
        TryEncodeTime(hour, minute, second, 0, time))
        result += time;
    return result;
}

// Field order comes from the format's letters d, m, y, h, n and s in either case, a letter
// repeated in a row counting once, and values from each run of digits, so "dd.mm.yyyy" with
// "05.03.2020" gives d 5, m 3, y 2020. The counts must match; fields absent from the format stay
// 0, so without d, m and y no date encodes.
TDateTime ParseDateByFormat(const std::string& AText, const std::string& AFormat, TDateTime ADefault)
{
    if (AText.empty() || AFormat.empty())
        return ADefault;
    std::string fields;
    for (char c : AFormat) {
        const char letter = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        if (std::string_view("dmyhns").find(letter) == std::string_view::npos)
            continue;
        if (fields.empty() || fields.back() != letter)
            fields += letter;
    }
    TIntArray values;
    std::string run;
    for (size_t i = 0; i <= AText.size(); ++i) {
        if (i < AText.size() && AText[i] >= '0' && AText[i] <= '9') {
            run += AText[i];
            continue;
        }
        if (!run.empty()) {
            int32_t value;
            // A run too long for any field makes the text unreadable.
            if (!TryStrToInt(run, value))
                return ADefault;
            values.push_back(value);
            run.clear();
        }
    }
    if (values.size() != fields.size())
        return ADefault;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // A letter that comes back later, as in "d-m-d", is its own field and the later value wins; no
    // century is added to a two-digit year.
    for (size_t i = 0; i < fields.size(); ++i) {
        switch (fields[i]) {
        case 'y':
            year = values[i];
            break;
        case 'm':
            month = values[i];
            break;
        case 'd':
            day = values[i];
            break;
        case 'h':
            hour = values[i];
            break;
        case 'n':
            minute = values[i];
            break;
        case 's':
            second = values[i];
            break;
        }
    }
    TDateTime date, time;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time))
        return ADefault;
    return date + time;
}

std::string SecondsToHMS(int32_t ASeconds, const std::string& ASeparator)
{
    return TwoDigits(ASeconds / 3600) + ASeparator + TwoDigits(ASeconds % 3600 / 60) + ASeparator +
        TwoDigits(ASeconds % 60);
}

std::string SecondsToMS(int32_t ASeconds, const std::string& ASeparator)
{
    // The hour field is left out under an hour, so 125 seconds gives "02:05".
    if (ASeconds / 3600 <= 0)
        return TwoDigits(ASeconds % 3600 / 60) + ASeparator + TwoDigits(ASeconds % 60);
    return SecondsToHMS(ASeconds, ASeparator);
}

namespace {

int32_t ClampToInt32(double AValue)
{
    // The negated comparison is true for NaN as well; NaN, unequal to itself, gives 0, other
    // values below the range INT32_MIN, and in-range values are truncated toward zero.
    if (!(AValue >= static_cast<double>(INT32_MIN)))
        return AValue != AValue ? 0 : INT32_MIN;
    if (AValue >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(AValue);
}

} // namespace

std::string DurationToStr(bool AWithMilliseconds, const std::string& ASeparator, double ASeconds)
{
    if (!AWithMilliseconds)
        return SecondsToMS(ClampToInt32(std::nearbyint(ASeconds)), ASeparator);
    double whole = std::trunc(ASeconds);
    double ms = std::nearbyint((ASeconds - whole) * 1000.0);
    // A length read from a damaged file can be infinite or no number at all:
    // it has no fraction to show.
    if (!std::isfinite(ms))
        ms = 0;
    // A fraction that rounds to a full second carries into the seconds.
    if (std::fabs(ms) >= 1000.0) {
        whole += ms > 0 ? 1.0 : -1.0;
        ms = 0;
    }
    return SecondsToMS(ClampToInt32(whole), ASeparator) + ASeparator +
        PadLeft(std::to_string(static_cast<int32_t>(ms)), '0', 3);
}
