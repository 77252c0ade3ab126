#pragma once
// The "valid integer text" that controls read from the user and from markup.
// Free of Qt, so the markup layout and its fuzz target can use it.

#include <cstdint>
#include <string>

// A valid integer text is an optional "+" or "-" followed by decimal digits, or
// "$" followed by hexadecimal digits (either case), and nothing else: no blanks,
// no "0x". Decimal values must fit a signed 32-bit integer; hexadecimal ones
// may use all 32 bits and are read as their two's-complement value
// ("$FFFFFFFF" is -1). Gives False and leaves AValue alone otherwise.
bool TryReadIntegerText(const std::string& AText, int32_t& AValue);
bool IsIntegerText(const std::string& AText);
