/*
 * Holds the global text table and rebuilds it for a language in a fixed order. Derived and
 * language-name entries come after the filler because they read base texts that the filler may
 * have replaced. The program's hook runs last, so its texts can rely on the finished library
 * entries.
 */
#include "LanguageStrings.h"

#include <map>

TLanguageStringTable LanguageStrings;
std::function<void(int32_t)> ProgramStringsHook;

// Every read is checked against the current length, so reads before the first SetLanguage return
// the empty text.
std::string TLanguageStringTable::operator[](int32_t AId) const
{
    if (AId < 0 || AId >= Length())
        return {};
    return texts_[static_cast<size_t>(AId)];
}

void TLanguageStringTable::Set(int32_t AId, std::string AText)
{
    if (AId < 0 || AId >= Length())
        return;
    texts_[static_cast<size_t>(AId)] = std::move(AText);
}

void TLanguageStringTable::SetLength(int32_t ALength) { texts_.resize(static_cast<size_t>(ALength < 0 ? 0 : ALength)); }

namespace {

// A function-local static exists as soon as the first registration needs it, whatever the order of
// static initialisation.
std::map<int32_t, TLanguageFiller>& Fillers()
{
    static std::map<int32_t, TLanguageFiller> fillers;
    return fillers;
}

struct TDerivedEntry {
    int32_t id;
    int32_t baseId;
    const char* suffix;
};

constexpr TDerivedEntry kDerived[] = {
    {353, 341, " (Abc)"},    {354, 342, " (Abc)"},    {355, 343, " (ABC)"}, {356, 344, " (abc)"}, {357, 345, " (ABC)"},
    {358, 346, " (abc)"},    {359, 349, " (aBc)"},    {412, 331, " (0-9)"}, {413, 372, " (A-Z)"}, {414, 373, " (a-z)"},
    {415, 374, " (ÄÁÅ...)"}, {416, 375, " (äáå...)"}, {417, 376, " (А-Я)"}, {418, 377, " (а-я)"}, {419, 378, " (Α-Ω)"},
    {420, 379, " (α-ω)"},    {448, 447, "..."},
};

struct TLanguageNameEntry {
    int32_t id;
    int32_t nativeId;
    int32_t translatedId;
};

constexpr TLanguageNameEntry kLanguageNames[] = {
    {781, 775, 388}, {782, 776, 383}, {783, 777, 387}, {784, 778, 390}, {785, 779, 389}, {786, 780, 391},
};

} // namespace

void RegisterLanguageFiller(int32_t ALanguage, TLanguageFiller AFiller) { Fillers()[ALanguage] = AFiller; }

void SetFixedLanguageStrings()
{
    LanguageStrings.Set(0, "");
    LanguageStrings.Set(775, "Deutsch");
    LanguageStrings.Set(776, "Ελληνικά");
    LanguageStrings.Set(777, "English");
    LanguageStrings.Set(778, "Español");
    LanguageStrings.Set(779, "Français");
    LanguageStrings.Set(780, "Русский");
    LanguageStrings.Set(787, "URL-Encode (ab cd → ab%20cd)");
    LanguageStrings.Set(788, "URL-Decode (ab%20cd → ab cd)");
}

void SetDerivedLanguageStrings()
{
    for (const TDerivedEntry& e : kDerived)
        LanguageStrings.Set(e.id, LanguageStrings[e.baseId] + e.suffix);
    for (const TLanguageNameEntry& e : kLanguageNames) {
        std::string native = LanguageStrings[e.nativeId];
        std::string translated = LanguageStrings[e.translatedId];
        // A native name "Deutsch" with translation "X" gives "Deutsch (X)"; when both texts are
        // equal, the name appears once.
        LanguageStrings.Set(e.id, native == translated ? native : native + " (" + translated + ")");
    }
}

void SetLanguage(int32_t ALanguage)
{
    // Resizing keeps entries below 799 and drops any program texts above. English is written
    // first, so any id the filler does not set keeps its English text.
    LanguageStrings.SetLength(kLibraryStringCount);
    SetFixedLanguageStrings();
    SetEnglishStrings();
    // Languages 0 (English) and 11 (Serbian) have no translation of their own.
    if (ALanguage != 0 && ALanguage != 11) {
        auto it = Fillers().find(ALanguage);
        // A registered null filler is skipped like a missing one.
        if (it != Fillers().end() && it->second)
            it->second();
    }
    SetDerivedLanguageStrings();
    if (ProgramStringsHook)
        ProgramStringsHook(ALanguage);
}
