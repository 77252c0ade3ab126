#pragma once
// Numbers of any length written in bases 2 to 62, and conversion between bases.
// Digit alphabet: "0"-"9" are 0-9, "A"-"Z" 10-35, "a"-"z" 36-61.

#include "QorTypes.h"

#include <cstdint>
#include <string>

// The value of a digit character; any other character gives 0.
int32_t DigitValue(char AChar);
// The one-character text of a digit value 0..61; any other value gives "".
std::string DigitChar(int32_t AValue);

// A non-negative integer of any length, held as digits in a fixed base,
// least significant digit first (no digits is zero). After every operation
// each digit lies in 0 .. base - 1; leading zero digits are kept.
class TBigNumber {
public:
    // ABase outside 2..62 is taken as the nearest supported base.
    explicit TBigNumber(uint8_t ABase);

    uint8_t Base() const { return FBase; }

    // Adds A to the lowest digit (creating it when the number is zero).
    // Negative amounts are ignored: the number cannot go below zero.
    void SetValue(int32_t A);
    // Adds ADigits (least significant first, in this number's base) position by position.
    // Negative digits count as 0.
    void AddDigits(const TIntArray& ADigits);
    // Multiplies by A; a negative A is ignored.
    void MultiplyBy(int32_t A);
    // Carries every digit that is not below the base into the next one.
    void Normalise();
    // Reads AText as a number in ASourceBase and adds it. Blanks and control
    // characters at both ends are ignored; bases up to 36 ignore letter case;
    // characters outside the alphabet count as 0 digits. In the number's own
    // base the digits are taken as written, leading zeros included.
    void SetFromText(const std::string& AText, uint8_t ASourceBase);
    void GetDigits(TIntArray& ADigits) const;
    // Most significant digit first; "0" for zero.
    void ToText(std::string& AText) const;

private:
    TIntArray FDigits;
    uint8_t FBase;
};

// The number AText in ASourceBase written in ATargetBase. An empty or blank text
// gives "0". Bases outside 2..62 give the empty text.
void ConvertBase(const std::string& AText, uint8_t ASourceBase, uint8_t ATargetBase, std::string& AResult);
