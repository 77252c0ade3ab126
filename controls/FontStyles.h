#pragma once
// Font styles as a set of bits, one spelling for every control that stores,
// hands over or reports them (list rows, font lists, the font manager).

#include <cstdint>

using TFontStyles = uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;
