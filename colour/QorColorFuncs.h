#pragma once
// Colour models: the value records of RGB, CMY, CMYK, HSV and XYZ, the
// conversions between them, hex colour texts and the value texts that the
// picker shows. Everything here is a stateless function of its arguments.
//
// Arithmetic runs in long double (80-bit on x86) between reading the inputs and
// storing a result field; every rounding to a byte is round-half-to-even
// (std::rint in the default rounding mode), and the byte kept is the low
// eight bits of the rounded integer, so a channel pushed outside 0..255 by an
// out-of-gamut input wraps instead of being clamped (callers rely on that).

#include <cstdint>
#include <stdexcept>
#include <string>

// A colour as $00BBGGRR: red in the low byte. The high byte is ignored on input.
using TColor = uint32_t;

struct TRGBBytes {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};

// 0..1 each; 1 is full ink.
struct TCMYValues {
    double C = 0;
    double M = 0;
    double Y = 0;
};

// 0..1 each.
struct TCMYKValues {
    double C = 0;
    double M = 0;
    double Y = 0;
    double K = 0;
};

// 0..1 each; H is the hue as a fraction of the full circle (0 and 1 are both red).
struct THSVValues {
    double H = 0;
    double S = 0;
    double V = 0;
};

// CIE XYZ on the scale where Y of white is 100 (D65: X 95.047, Y 100, Z 108.883).
struct TXYZValues {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// Raised by HexToColor on a text that is no hex colour.
class EColourError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr TColor kColorWhite = 0x00FFFFFF;
inline constexpr TColor kColorBlack = 0x00000000;

// --- Records and conversions ---

// How close to a half a value must come to be rounded as that half.
inline constexpr long double kHalfTolerance = 1e-9L;
// The value itself, or the half it lies within kHalfTolerance of: a decimal
// that is exactly a half on paper then rounds to the even neighbour as it should.
long double SnapToHalf(long double AValue);

TRGBBytes ColorToRGBBytes(TColor AColor);
TColor RGBBytesToColor(TRGBBytes ARGB);

TCMYValues RGBToCMY(TRGBBytes ARGB);
TXYZValues RGBToXYZ(TRGBBytes ARGB);
THSVValues RGBToHSV(TRGBBytes ARGB);
TCMYKValues CMYToCMYK(const TCMYValues& ACMY);
TCMYValues CMYKToCMY(const TCMYKValues& ACMYK);
TRGBBytes CMYToRGB(const TCMYValues& ACMY);
TRGBBytes XYZToRGB(const TXYZValues& AXYZ);
// Chromaticity coordinates x, y, z: each value over the sum (all 0 for black).
TXYZValues XYZToChromaticity(const TXYZValues& AXYZ);
TRGBBytes HSVToRGB(const THSVValues& AHSV);

// --- Hex colours ---

// True when the text, with every "#" removed, is exactly six hex digits
// (either letter case): "#fF80#00" and "##123456" are hex colours.
bool IsHexColor(const std::string& AText);

// Red, green and blue from the first three digit pairs of the text after every
// "#" is removed; characters after the sixth are ignored. Raises EColourError
// when fewer than six characters remain or one of the first six is no hex
// digit. Code that handles user input tests with IsHexColor first or calls
// HexToColorDef.
TColor HexToColor(const std::string& AText);

// HexToColor of the text when IsHexColor accepts it, else ADefault.
TColor HexToColorDef(const std::string& AText, TColor ADefault);

// Six upper-case hex digits, red first, without "#".
std::string ColorToHex(TColor AColor);

// --- Value texts ---
// Each number sits in a fixed column so that the texts of a list of colours
// line up in a monospace font: 3 characters for 0 decimals, else decimals + 4,
// left-padded with blanks. Decimals are limited to 0..18; the decimal
// separator is the user's regional one.

// "255 128 000": each byte with leading zeros to three digits.
std::string ColorToRGBText(TColor AColor);
// "100.00%  50.20%   0.00%"
std::string ColorToRGBPercentText(TColor AColor, int ADecimals);
// Hue in degrees, saturation and value in per cent.
std::string ColorToHSVText(TColor AColor, int ADecimals);
std::string ColorToCMYText(TColor AColor, int ADecimals);
std::string ColorToCMYKText(TColor AColor, int ADecimals);
// X, Y and Z as computed (Y of white is 100).
std::string ColorToXYZText(TColor AColor, int ADecimals);

// --- Small helpers for controls ---

// White or black, whichever stays readable on the given background.
TColor ContrastColor(TColor AColor);

// The colour with every channel above 50 lowered by 50 and every other channel
// raised by 50: a visibly different shade of the same colour.
TColor ShiftColorChannels(TColor AColor);
