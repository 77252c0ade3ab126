#pragma once
// The global table of user-visible texts, indexed by fixed text ids, and
// SetLanguage, which refills it for a language number.
//
// Ids 0..798 belong to the library; a program appends its own texts from id 799
// on through ProgramStringsHook. The translations are plugged in with
// RegisterLanguageFiller (the translations library does this from a function
// that the program calls), so this library does not depend on them: a language
// without a registered filler shows the English texts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TLanguageStringTable {
public:
    // The text of an id, by value; the empty text for an id outside the table.
    std::string operator[](int32_t AId) const;
    // Writes an id; an id outside the table is ignored.
    void Set(int32_t AId, std::string AText);
    int32_t Length() const { return static_cast<int32_t>(texts_.size()); }
    // Keeps the entries below ALength, drops those above, adds empty ones when growing.
    void SetLength(int32_t ALength);

private:
    std::vector<std::string> texts_;
};

extern TLanguageStringTable LanguageStrings;

// Number of library text ids (0..798).
inline constexpr int32_t kLibraryStringCount = 799;

// The program's own texts routine, called last by SetLanguage with the language number.
extern std::function<void(int32_t)> ProgramStringsHook;

using TLanguageFiller = void (*)();
// Installs the filler of a translated language (replacing an earlier one).
void RegisterLanguageFiller(int32_t ALanguage, TLanguageFiller AFiller);

// Refills LanguageStrings: length 799, fixed entries, English texts, the
// language's filler, derived and language-name entries, then ProgramStringsHook.
void SetLanguage(int32_t ALanguage);

void SetFixedLanguageStrings();
void SetEnglishStrings();
void SetDerivedLanguageStrings();
