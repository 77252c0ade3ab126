/*
 * Maps language numbers, which are row indexes of kLanguages, to codes and native names.
 * TLanguages values are in a different order from the rows, so IndexOf converts an enumeration
 * value to its row number.
 */
#include "SprConsts.h"
#include "QorBasic.h"

#include <array>

namespace {

struct TLanguageRow {
    TLanguages value;
    const char* code;
    const char* isoCode;
    const char* nativeName;
};

// Indexed by language number.
constexpr std::array<TLanguageRow, 14> kLanguages = {{
    {langEN, "EN", "en", "English"},
    {langDE, "DE", "de", "Deutsch"},
    {langDA, "DA", "da", "Dansk"},
    {langPTBR, "PTBR", "pt", "Português do Brasil"},
    {langES, "ES", "es", "Español"},
    {langZHSIMP, "ZHSIMP", "zh", "简体中文"},
    {langFR, "FR", "fr", "Français"},
    {langRU, "RU", "ru", "Русский"},
    {langNL, "NL", "nl", "Nederlands"},
    {langIT, "IT", "it", "Italiano"},
    {langJA, "JA", "ja", "日本語"},
    {langSR, "SR", "sr", "Српски"},
    {langPL, "PL", "pl", "Polski"},
    {langAR, "AR", "ar", "اَلْعَرَبِيَّة"},
}};

// A language number outside 0..13 gives no row, and callers fall back to "" or "xx".
const TLanguageRow* RowOf(int32_t ALanguage)
{
    if (ALanguage < 0 || ALanguage >= static_cast<int32_t>(kLanguages.size()))
        return nullptr;
    return &kLanguages[static_cast<size_t>(ALanguage)];
}

// Linear search by enumeration value; langPTBR (value 8) gives 3. An absent value gives row 0,
// English.
int32_t IndexOf(TLanguages ALanguage)
{
    for (size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i].value == ALanguage)
            return static_cast<int32_t>(i);
    return 0;
}

} // namespace

std::string LanguageCode(int32_t ALanguage)
{
    const TLanguageRow* row = RowOf(ALanguage);
    return row ? row->code : "";
}

std::string LanguageIsoCode(int32_t ALanguage, bool AUpperCase)
{
    const TLanguageRow* row = RowOf(ALanguage);
    std::string code = row ? row->isoCode : "xx";
    return AUpperCase ? AsciiUpperCase(code) : code;
}

int32_t LanguageNumberOf(TLanguages ALanguage) { return IndexOf(ALanguage); }

// Through IndexOf, so any value not in the table names English.
std::string LanguageNativeName(TLanguages ALanguage)
{
    return kLanguages[static_cast<size_t>(IndexOf(ALanguage))].nativeName;
}

// Row 13 of kLanguages is langAR, the only right-to-left language listed.
bool IsRightToLeft(int32_t ALanguage) { return ALanguage == 13; }
