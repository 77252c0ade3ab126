// Danish texts of the library ids, written over the English ones.
//
// One row {id, "text"} per translated id, in ascending id order; an id set
// twice has both rows next to each other, the text that stays last. The
// texts are UTF-8 and keep what callers look for in the English text: the
// placeholders <X>, <Y> and <EXT> (each as often as in English), link markup
// <a=...>...</a> with its address, <p2>, %tab%, "\r\n" breaks, leading and
// trailing blanks, and a closing "..." or ":". Recurring terms follow
// glossary/da.md, which also lists the ids whose text is the English one.
//
// Not written yet: the table stays empty, so every id shows its English text.
// Filled in, the rows stand in an array kRows in an unnamed namespace and the
// rows function returns it, as in TranslationsGerman.cpp.
// clang-format off
#include "Translations.h"

TTranslationRows DanishRows() { return {}; }

void SetDanishStrings() { WriteTranslationRows(DanishRows()); }
