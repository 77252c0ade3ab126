#pragma once
// The user's regional number settings (decimal and thousands separators) and
// locale-independent number formatting built on them. Nothing here reads or
// changes the C library's global locale; tests replace the settings with
// SetRegionalSettings.

#include <string>

struct TRegionalSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandsSeparator = ",";
};

// The current settings: the ones set by SetRegionalSettings, else the ones of
// the user's locale (LC_ALL, LC_NUMERIC, LANG), read once.
TRegionalSettings RegionalSettings();
void SetRegionalSettings(const TRegionalSettings& ASettings);
// Drops a test's settings; the next read takes the user's locale again.
void ResetRegionalSettings();

// Fixed-point text of AValue with ADecimals decimals (0..18), correctly rounded
// (exact ties to even), with the regional decimal separator and no thousands
// separators. ADecimals <= 0 gives no separator.
std::string FormatFixed(long double AValue, int ADecimals);
std::string FormatFixed(double AValue, int ADecimals);
// As FormatFixed, with a separator the caller read once from RegionalSettings()
// for a run of numbers.
std::string FormatFixed(long double AValue, int ADecimals, const std::string& ADecimalSeparator);

// As FormatFixed, with the integer part grouped by the regional thousands separator.
std::string FormatFixedThousands(long double AValue, int ADecimals);

// Groups the digits of a plain integer text ("-1234567" -> "-1,234,567").
std::string GroupThousands(const std::string& ADigits, const std::string& ASeparator);
