#pragma once
// Fixed-width fonts for text columns: the first installed font of a fixed
// preference list, and the point size at which a font reaches a pixel height.

#include "QorTypes.h"

#include <cstdint>
#include <string>

// The preference list, in order: whole family names, compared exactly.
inline constexpr const char* kMonospaceFontCandidates[] = {
    "Consolas",
    "Lucida Console",
    "Courier New",
    "Menlo",
    "Andale Mono",
    "Courier 10 Pitch",
    "Courier 10 Pitch BT",
    "Courier 10 Pitch BT Roman",
    "Liberation Mono",
    "FreeMono",
    "Courier",
};

// The first candidate that occurs in AInstalled (exact, case-sensitive whole
// names, anywhere in the list), else ADefault unchanged. Callers that must know
// whether one was found pass kAbsentText.
std::string GetMonospaceFontName(const std::string& ADefault, const TStrArray& AInstalled);
// The same over the installed font families (QFontDatabase::families()).
std::string GetMonospaceFontName(const std::string& ADefault);

// The smallest point size, 1 or more, at which the font's text height of "Wg"
// reaches APixelHeight; 1 for a height of 0 or less. The search stops at
// kFontSizeSearchLimit points, or when the height has not grown for
// kFontSizeStallSteps sizes in a row (a face that stops growing), and then
// gives the last size tried.
inline constexpr int32_t kFontSizeSearchLimit = 1000;
inline constexpr int32_t kFontSizeStallSteps = 50;
int32_t FontSizeForHeight(const std::string& AFontName, int32_t APixelHeight);
