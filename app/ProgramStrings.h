#pragma once
// The picker's own texts: program text n (0..105) is LanguageStrings entry
// kProgramStringBase + n, right behind the library's 799 entries.
//
// LoadProgramStrings is the language table's ProgramStringsHook: every
// SetLanguage ends with it, so every fill of the table also writes the program
// texts of the same language. It grows the table to 905 entries (the new ones
// start empty), writes the language-neutral texts 1..26 and the English texts
// 0 and 27..105, then lets the language's filler overwrite what it translates.
// Every program text is written on every fill, so nothing of an earlier
// language survives a switch.
//
// A filler takes the entry of program text 0 and writes entry base + n for each
// text n it has; it only assigns entries and cannot fail. The fillers are data:
// each language lives in its own UTF-8 source, ProgramStrings<Language>.cpp, as
// one table of (n, text) rows. Texts keep what callers replace or look for in
// the English text: the one "<X>" of texts 47, 84, 85, 87 and 99, the "<X>" and "<Y>" of 86, the quoted button name of 63 and
// 65, and text 82's single link to the maker's site for that language (<a=HOST/tinkola>HOST/tinkola</a>, the host of
// MakerWebHost). Recurring terms follow translations/glossary/<code>.md.

#include <cstdint>
#include <span>

// Entry of program text 0; the first entry behind the library's texts.
inline constexpr int32_t kProgramStringBase = 799;
// Number of program texts (0..105), and the table's length after a fill.
inline constexpr int32_t kProgramStringCount = 106;
inline constexpr int32_t kProgramStringTableLength = kProgramStringBase + kProgramStringCount;

// Sets ProgramStringsHook to LoadProgramStrings. Called once at start, before
// the program object (and with it the first SetLanguage) exists.
void InstallProgramStringsHook();

// The hook: the program texts for a language number (any number; one without
// a translation of its own gives English).
void LoadProgramStrings(int32_t ALanguage);

// Texts 1..26: model names and channel letters, the same in every language.
void SetNeutralProgramStrings(int32_t ABase);
// Texts 0 and 27..105 in English.
void SetProgramStringsEN(int32_t ABase);

// The translated texts 0 and 27..105 of one language each (Danish, Portuguese,
// Chinese, Russian, Dutch, Italian, Japanese and Polish leave 34 and 69 in
// English).
void SetProgramStringsDE(int32_t ABase);
void SetProgramStringsDA(int32_t ABase);
void SetProgramStringsPTBR(int32_t ABase);
void SetProgramStringsES(int32_t ABase);
void SetProgramStringsZHSIMP(int32_t ABase);
void SetProgramStringsFR(int32_t ABase);
void SetProgramStringsRU(int32_t ABase);
void SetProgramStringsNL(int32_t ABase);
void SetProgramStringsIT(int32_t ABase);
void SetProgramStringsJA(int32_t ABase);
void SetProgramStringsPL(int32_t ABase);
void SetProgramStringsAR(int32_t ABase);

// One row of a language's table: program text n and its UTF-8 text.
struct TProgramStringRow {
    int32_t n;
    const char* text;
};

using TProgramStringRows = std::span<const TProgramStringRow>;

// Writes each row's text to entry ABase + n, in order.
void WriteProgramStringRows(int32_t ABase, TProgramStringRows ARows);
