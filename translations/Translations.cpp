/*
 * Lists each translated language with its number, English name, row table and overlay, and wires
 * the overlays into the language-switching machinery. RegisterTranslations hands each overlay to
 * RegisterLanguageFiller. Each overlay calls WriteTranslationRows, which copies its rows into
 * LanguageStrings.
 */
#include "Translations.h"

namespace {

// Numbers run 1 to 13 without 11, so registration gives language 11 no overlay and Translations()
// yields twelve entries.
constexpr TTranslation kTranslations[] = {
    {1, "German", GermanRows, SetGermanStrings},
    {2, "Danish", DanishRows, SetDanishStrings},
    {3, "Portuguese (Brazil)", BrazilianPortugueseRows, SetBrazilianPortugueseStrings},
    {4, "Spanish", SpanishRows, SetSpanishStrings},
    {5, "Chinese (simplified)", SimplifiedChineseRows, SetSimplifiedChineseStrings},
    {6, "French", FrenchRows, SetFrenchStrings},
    {7, "Russian", RussianRows, SetRussianStrings},
    {8, "Dutch", DutchRows, SetDutchStrings},
    {9, "Italian", ItalianRows, SetItalianStrings},
    {10, "Japanese", JapaneseRows, SetJapaneseStrings},
    {12, "Polish", PolishRows, SetPolishStrings},
    {13, "Arabic", ArabicRows, SetArabicStrings},
};

} // namespace

void WriteTranslationRows(TTranslationRows ARows)
{
    for (const TTranslationRow& row : ARows)
        LanguageStrings.Set(row.id, row.text);
}

std::span<const TTranslation> Translations() { return kTranslations; }

void RegisterTranslations()
{
    for (const TTranslation& t : kTranslations)
        RegisterLanguageFiller(t.language, t.overlay);
}
