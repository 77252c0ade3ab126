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

// The current settings: the ones set by SetRegionalSettings (a test's), else
// the user's locale as the program read it (SetUserRegionalSettings), else
// the C library's data of the locale LC_ALL, LC_NUMERIC or LANG names, read
// once.
TRegionalSettings RegionalSettings();
void SetRegionalSettings(const TRegionalSettings& ASettings);
// Drops a test's settings and the program's; the next read takes the C
// library's again.
void ResetRegionalSettings();
// The user's locale as the program's own locale data gives it. A program
// whose dates come from that data feeds its separators here, so that every
// number and date shown has one source, also where the C library lacks the
// locale (it would fall back to English).
void SetUserRegionalSettings(const TRegionalSettings& ASettings);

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
