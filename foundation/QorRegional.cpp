#include "QorRegional.h"

#include <charconv>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <optional>

namespace {

std::mutex gMutex;
std::optional<TRegionalSettings> gOverride;
std::optional<TRegionalSettings> gFromLocale;

TRegionalSettings ReadUserLocale()
{
    TRegionalSettings result;
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) {
            name = value;
            break;
        }
    }
    if (!name)
        return result;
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
    freelocale(loc);
    return result;
}

} // namespace

const TRegionalSettings& RegionalSettings()
{
    std::lock_guard lock(gMutex);
    if (gOverride)
        return *gOverride;
    if (!gFromLocale)
        gFromLocale = ReadUserLocale();
    return *gFromLocale;
}

void SetRegionalSettings(const TRegionalSettings& ASettings)
{
    std::lock_guard lock(gMutex);
    gOverride = ASettings;
}

void ResetRegionalSettings()
{
    std::lock_guard lock(gMutex);
    gOverride.reset();
    gFromLocale.reset();
}

namespace {

// Plain fixed text with "." as decimal point, correctly rounded.
std::string PlainFixed(long double AValue, int ADecimals)
{
    if (ADecimals < 0)
        ADecimals = 0;
    if (ADecimals > 18)
        ADecimals = 18;
    char buffer[128];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, AValue, std::chars_format::fixed, ADecimals);
    if (ec != std::errc())
        return {};
    std::string text(buffer, end);
    // "-0.00" is shown as "0.00": a rounded-away sign means nothing to a user.
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace

std::string FormatFixed(long double AValue, int ADecimals)
{
    std::string text = PlainFixed(AValue, ADecimals);
    auto dot = text.find('.');
    if (dot != std::string::npos)
        text.replace(dot, 1, RegionalSettings().DecimalSeparator);
    return text;
}

std::string FormatFixed(double AValue, int ADecimals)
{
    return FormatFixed(static_cast<long double>(AValue), ADecimals);
}

std::string GroupThousands(const std::string& ADigits, const std::string& ASeparator)
{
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
    std::string integer = text.substr(0, dot);
    std::string result = GroupThousands(integer, RegionalSettings().ThousandsSeparator);
    if (dot != std::string::npos)
        result += RegionalSettings().DecimalSeparator + text.substr(dot + 1);
    return result;
}
