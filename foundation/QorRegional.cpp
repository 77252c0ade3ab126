/*
 * Supplies the separators used when formatting numbers, and fixed-point formatting that uses them.
 * RegionalSettings returns, under one mutex, the override from SetRegionalSettings, else the
 * settings from SetUserRegionalSettings, else settings read from the environment's numeric locale;
 * the locale is read once and cached until ResetRegionalSettings clears all three layers. The
 * formatters first build plain text with '.' as the point, through a 128-bit integer path or
 * std::to_chars, and then swap in the regional separators.
 */
#include "QorRegional.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <limits>
#include <locale.h>
#include <mutex>
#include <optional>

namespace {

std::mutex gMutex;
// Settings layers in priority order; an empty optional falls through to the next one.
std::optional<TRegionalSettings> gOverride;
std::optional<TRegionalSettings> gFromProgram;
std::optional<TRegionalSettings> gFromLocale;

TRegionalSettings ReadUserLocale()
{
    TRegionalSettings result;
    const char* name = nullptr;
    // The first non-empty variable wins; with none set, the default-constructed settings are
    // returned.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            name = value;
            break;
        }
    }
    if (!name)
        return result;
    // Only the numeric category is loaded; a name the system does not know gives no locale and the
    // defaults are kept.
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
    if (!loc)
        return result;
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    if (radix && *radix)
        result.DecimalSeparator = radix;
    // Some locales group with nothing; keep a visible separator distinct from the decimal one.
    if (thousands && *thousands)
        result.ThousandsSeparator = thousands;
    else
        result.ThousandsSeparator = result.DecimalSeparator == "," ? "." : ",";
    // Freed only after both separators were copied into std::string, since the nl_langinfo_l
    // strings belong to the locale.
    freelocale(loc);
    return result;
}

} // namespace

TRegionalSettings RegionalSettings()
{
    std::lock_guard lock(gMutex);
    if (gOverride)
        return *gOverride;
    if (gFromProgram)
        return *gFromProgram;
    // The locale is read on first use only, so later changes to the environment take effect only
    // after ResetRegionalSettings.
    if (!gFromLocale)
        gFromLocale = ReadUserLocale();
    return *gFromLocale;
}

void SetRegionalSettings(const TRegionalSettings& ASettings)
{
    std::lock_guard lock(gMutex);
    gOverride = ASettings;
}

void SetUserRegionalSettings(const TRegionalSettings& ASettings)
{
    std::lock_guard lock(gMutex);
    gFromProgram = ASettings;
}

void ResetRegionalSettings()
{
    std::lock_guard lock(gMutex);
    gOverride.reset();
    gFromProgram.reset();
    gFromLocale.reset();
}

namespace {

// Powers up to 10^18, the largest that fits in uint64_t, which is why PlainFixed clamps the
// decimals to 18.
constexpr uint64_t kPowersOfTen[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
};

// Exact fixed-point digits of |AValue| < 2^63 for the x87 format (64-bit
// significand m, value m * 2^-shift): m * 10^decimals fits 128 bits, so one
// shift with a ties-to-even correction gives the correctly rounded result.
// std::to_chars gives the same digits through the C library's printf, at ten
// times the cost, which shows when a list of colours is formatted.
bool FastFixed(long double AValue, int ADecimals, std::string& AText)
{
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        return false;
    } else {
        if (!std::isfinite(AValue))
            return false;
        const bool negative = std::signbit(AValue);
        int exponent = 0;
        // frexp gives a fraction in [0.5, 1) with value = fraction * 2^exponent; scaling by 2^64
        // turns the 64-bit significand into an exact integer. For example, 2.5 gives 0.625 and
        // exponent 2, so shift is 62.
        const long double fraction = std::frexp(std::fabs(AValue), &exponent);
        if (exponent > 63)
            return false;
        const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
        const int shift = 64 - exponent; // at least 1
        const unsigned __int128 scaled = static_cast<unsigned __int128>(significand) * kPowersOfTen[ADecimals];
        unsigned __int128 rounded = 0;
        // Shifting an __int128 by 128 or more is undefined in C++, hence this guard for tiny
        // values.
        if (shift < 128) {
            rounded = scaled >> shift;
            const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
            // Ties go to even: 0.125 with 2 decimals is exactly 12.5 units, and because 12 is even
            // the result stays "0.12".
            if (rest > half || (rest == half && (rounded & 1) != 0))
                ++rounded;
        } // else scaled < 2^124 is below a quarter of one unit: rounds to 0
        const auto integerPart = static_cast<uint64_t>(rounded / kPowersOfTen[ADecimals]);
        const auto decimalPart = static_cast<uint64_t>(rounded % kPowersOfTen[ADecimals]);

        char buffer[48];
        char* end = buffer + sizeof buffer;
        char* start = end;
        // Digits are written backwards from the end of the buffer, and the decimal part always
        // gets ADecimals digits, so 0.05 with 2 decimals keeps its "05".
        if (ADecimals > 0) {
            uint64_t digits = decimalPart;
            for (int i = 0; i < ADecimals; ++i) {
                *--start = static_cast<char>('0' + digits % 10);
                digits /= 10;
            }
            *--start = '.';
        }
        uint64_t digits = integerPart;
        // A do-while loop, so a zero integer part still writes "0".
        do {
            *--start = static_cast<char>('0' + digits % 10);
            digits /= 10;
        } while (digits != 0);
        if (negative)
            *--start = '-';
        AText.assign(start, end);
        return true;
    }
}

// Plain fixed text with "." as decimal point, correctly rounded.
std::string PlainFixed(long double AValue, int ADecimals)
{
    if (ADecimals < 0)
        ADecimals = 0;
    if (ADecimals > 18)
        ADecimals = 18;
    std::string text;
    if (!FastFixed(AValue, ADecimals, text)) {
        // Room for the largest long double (4933 integer digits) with 18 decimals.
        char buffer[4960];
        // Used for values of 2^63 and above, and for non-finite values or a long double that is
        // not the x87 format; a failure here yields an empty string.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::fixed, ADecimals);
        if (ec != std::errc())
            return {};
        text.assign(buffer, end);
    }
    // "-0.00" is shown as "0.00": a rounded-away sign means nothing to a user.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace

std::string FormatFixed(long double AValue, int ADecimals)
{
    return FormatFixed(AValue, ADecimals, RegionalSettings().DecimalSeparator);
}

std::string FormatFixed(long double AValue, int ADecimals, const std::string& ADecimalSeparator)
{
    std::string text = PlainFixed(AValue, ADecimals);
    auto dot = text.find('.');
    // PlainFixed writes at most one '.', so replacing the first one swaps the whole decimal point.
    if (dot != std::string::npos)
        text.replace(dot, 1, ADecimalSeparator);
    return text;
}

std::string FormatFixed(double AValue, int ADecimals)
{
    return FormatFixed(static_cast<long double>(AValue), ADecimals);
}

std::string GroupThousands(const std::string& ADigits, const std::string& ASeparator)
{
    // The sign is kept outside the groups, and the first group takes 1 to 3 digits: "-1234567" has
    // count 7 and first 1, so it becomes "-1,234,567".
    size_t start = (!ADigits.empty() && (ADigits[0] == '-' || ADigits[0] == '+')) ? 1 : 0;
    size_t count = ADigits.size() - start;
    if (count <= 3)
        return ADigits;
    std::string result = ADigits.substr(0, start);
    size_t first = count % 3 == 0 ? 3 : count % 3;
    result.append(ADigits, start, first);
    for (size_t i = start + first; i < ADigits.size(); i += 3) {
        result += ASeparator;
        result.append(ADigits, i, 3);
    }
    return result;
}

std::string FormatFixedThousands(long double AValue, int ADecimals)
{
    std::string text = PlainFixed(AValue, ADecimals);
    auto dot = text.find('.');
    // One snapshot, so both separators come from the same settings layer.
    const TRegionalSettings settings = RegionalSettings();
    // When there is no point, dot is npos and substr takes the whole text.
    std::string result = GroupThousands(text.substr(0, dot), settings.ThousandsSeparator);
    if (dot != std::string::npos)
        result += settings.DecimalSeparator + text.substr(dot + 1);
    return result;
}
