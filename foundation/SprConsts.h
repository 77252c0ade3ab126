#pragma once
// The user-interface languages: language numbers, the TLanguages enumeration,
// codes, native names and the right-to-left test.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

enum TLanguages {
    langEN,
    langDE,
    langDA,
    langES,
    langFR,
    langIT,
    langNL,
    langPL,
    langPTBR,
    langRU,
    langSR,
    langAR,
    langJA,
    langZHSIMP
};

// A set of TLanguages (the languages a program offers).
class TLanguageSet {
public:
    constexpr TLanguageSet() = default;
    constexpr TLanguageSet(std::initializer_list<TLanguages> ALanguages)
    {
        for (TLanguages l : ALanguages)
            Include(l);
    }
    constexpr void Include(TLanguages ALanguage) { bits_ |= Bit(ALanguage); }
    constexpr void Exclude(TLanguages ALanguage) { bits_ &= static_cast<uint16_t>(~Bit(ALanguage)); }
    constexpr bool Contains(TLanguages ALanguage) const { return (bits_ & Bit(ALanguage)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const TLanguageSet&) const = default;

    // Every language, in TLanguages order.
    static constexpr TLanguageSet All()
    {
        TLanguageSet s;
        for (int i = langEN; i <= langZHSIMP; ++i)
            s.Include(static_cast<TLanguages>(i));
        return s;
    }

private:
    static constexpr uint16_t Bit(TLanguages l) { return static_cast<uint16_t>(1u << static_cast<unsigned>(l)); }
    uint16_t bits_ = 0;
};

// Event of a language change; ANewLanguage is a language number.
using TLanguageChangeNotification = std::function<void(int32_t ANewLanguage)>;

// Upper-case code ("EN", "PTBR", ...); the empty text for an unknown number.
std::string LanguageCode(int32_t ALanguage);
// Two-letter ISO 639-1 code, lower case unless AUpperCase; "xx" for an unknown number.
std::string LanguageIsoCode(int32_t ALanguage, bool AUpperCase = false);
int32_t LanguageNumberOf(TLanguages ALanguage);
std::string LanguageNativeName(TLanguages ALanguage);
bool IsRightToLeft(int32_t ALanguage);
