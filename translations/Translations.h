#pragma once
// The twelve translation overlays of the library texts (ids 1..798) and the
// call that plugs them into SetLanguage.
//
// Each translated language lives in its own UTF-8 source,
// Translations<Language>.cpp, as one ordered table of (id, text) rows. Its
// overlay writes the rows with LanguageStrings.Set in table order, so where a
// table repeats an id the later text stays. An id a table leaves out keeps
// the English text that SetLanguage wrote just before. The tables are exposed
// so that tests can read them; nothing else should.
//
// Rows hold only ids that have an English text, never the fixed, derived or
// language-name entries (0, 353-359, 412-420, 448, 775-788), and no text is
// empty.

#include "LanguageStrings.h"

#include <cstdint>
#include <span>

struct TTranslationRow {
    int32_t id;
    const char* text;
};

using TTranslationRows = std::span<const TTranslationRow>;

// Writes the rows into LanguageStrings, in order.
void WriteTranslationRows(TTranslationRows ARows);

TTranslationRows GermanRows();
TTranslationRows DanishRows();
TTranslationRows BrazilianPortugueseRows();
TTranslationRows SpanishRows();
TTranslationRows SimplifiedChineseRows();
TTranslationRows FrenchRows();
TTranslationRows RussianRows();
TTranslationRows DutchRows();
TTranslationRows ItalianRows();
TTranslationRows JapaneseRows();
TTranslationRows PolishRows();
TTranslationRows ArabicRows();

void SetGermanStrings();
void SetDanishStrings();
void SetBrazilianPortugueseStrings();
void SetSpanishStrings();
void SetSimplifiedChineseStrings();
void SetFrenchStrings();
void SetRussianStrings();
void SetDutchStrings();
void SetItalianStrings();
void SetJapaneseStrings();
void SetPolishStrings();
void SetArabicStrings();

struct TTranslation {
    int32_t language; // language number, as SetLanguage takes it
    const char* name; // English name, for messages
    TTranslationRows (*rows)();
    TLanguageFiller overlay;
};

// The twelve overlays in language-number order (Serbian, 11, has none).
std::span<const TTranslation> Translations();

// Registers every overlay with RegisterLanguageFiller by its language number.
// The program calls this once at start, before the first SetLanguage.
void RegisterTranslations();
