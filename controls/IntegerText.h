#pragma once
// The "valid integer text" that controls read from the user and from markup.
// Free of Qt, so the markup layout and its fuzz target can use it.

#include <cstdint>
#include <string>

// A valid integer text is an optional "+" or "-" followed by decimal digits, or
// "$" followed by one to eight hexadecimal digits (either case), and nothing
// else: no blanks, no "0x". Decimal values must fit a signed 32-bit integer;
// hexadecimal ones are read as the 32-bit pattern ("$FFFFFFFF" is -1). Gives
// False and leaves AValue alone otherwise. The settings files read integers by
// the same rule (the foundation's TryStrToIntOrHex).
bool TryReadIntegerText(const std::string& AText, int32_t& AValue);
bool IsIntegerText(const std::string& AText);
