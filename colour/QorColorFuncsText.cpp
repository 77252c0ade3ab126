/*
 * Turns colours into hex texts and column-aligned value texts, and reads hex texts back. Hex
 * reading first strips every "#" with WithoutHashes, so IsHexColor and HexToColor judge the same
 * stripped text. HexToColorDef relies on that and calls HexToColor only after IsHexColor has
 * accepted the text. The value texts convert through the model functions, scale to degrees or per
 * cent, and pass the numbers to JoinColumns. JoinColumns reads the regional decimal separator once
 * per text and pads each number to its column with AppendColumn.
 */
#include "QorColorFuncs.h"

#include "foundation/QorBasic.h"
#include "foundation/QorRegional.h"

#include <algorithm>

namespace {

std::string WithoutHashes(const std::string& AText)
{
    std::string result;
    result.reserve(AText.size());
    for (char c : AText)
        if (c != '#')
            result += c;
    return result;
}

void AppendHexByte(std::string& AText, uint8_t AByte)
{
    // The high digit comes from AByte >> 4, so 0xA7 gives 0xA, and the low digit comes from the
    // byte itself.
    AText += HexDigitChar(AByte >> 4);
    AText += HexDigitChar(AByte);
}

// One number of a value text: fixed-point with the regional separator,
// left-padded with blanks to its column.
void AppendColumn(std::string& AText, long double AValue, int ADecimals, const std::string& ASeparator)
{
    // Zero decimals give a width of 3, room for "100" or "360", and negative decimals count the
    // same. Otherwise the width is decimals + 4, so 2 decimals give 6, enough for "100.00". A
    // longer number is appended without padding.
    const size_t width = ADecimals <= 0 ? 3 : static_cast<size_t>(ADecimals) + 4;
    const std::string number = FormatFixed(AValue, ADecimals, ASeparator);
    // The length is counted in UTF-8 characters, not bytes, so a multi-byte regional separator
    // still pads to the same visible column.
    const size_t length = UTF8Length(number);
    if (length < width)
        AText.append(width - length, ' ');
    AText += number;
}

// The formatter writes at most 18 decimals; the column width follows the same limit.
int LimitDecimals(int ADecimals) { return std::min(ADecimals, 18); }

std::string JoinColumns(std::initializer_list<long double> AValues, int ADecimals)
{
    const int decimals = LimitDecimals(ADecimals);
    // The separator is read once, so every column of one text uses the same one.
    const std::string separator = RegionalSettings().DecimalSeparator;
    std::string result;
    bool first = true;
    for (long double value : AValues) {
        if (!first)
            result += ' ';
        first = false;
        AppendColumn(result, value, decimals, separator);
    }
    return result;
}

} // namespace

bool IsHexColor(const std::string& AText)
{
    const std::string text = WithoutHashes(AText);
    if (text.size() != 6)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

TColor HexToColor(const std::string& AText)
{
    const std::string text = WithoutHashes(AText);
    // This is only a lower bound: characters after the sixth are ignored, unlike IsHexColor, which
    // wants exactly six.
    if (text.size() < 6)
        throw EColourError("\"" + AText + "\" is not a hex colour: it has fewer than six digits");
    TColor result = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const int high = HexDigitValue(text[pair * 2]);
        const int low = HexDigitValue(text[pair * 2 + 1]);
        if (high < 0 || low < 0)
            throw EColourError("\"" + AText + "\" is not a hex colour: \"" + text.substr(pair * 2, 2) +
                               "\" is no hexadecimal number");
        // Pair 0, red, goes to the low byte and pair 2, blue, to bits 16..23, so "FF8000" gives
        // 0x000080FF.
        result |= static_cast<TColor>(high * 16 + low) << (pair * 8);
    }
    return result;
}

TColor HexToColorDef(const std::string& AText, TColor ADefault)
{
    // IsHexColor has checked all six digits, so HexToColor cannot throw here.
    return IsHexColor(AText) ? HexToColor(AText) : ADefault;
}

std::string ColorToHex(TColor AColor)
{
    const TRGBBytes rgb = ColorToRGBBytes(AColor);
    std::string result;
    result.reserve(6);
    AppendHexByte(result, rgb.R);
    AppendHexByte(result, rgb.G);
    AppendHexByte(result, rgb.B);
    return result;
}

std::string ColorToRGBText(TColor AColor)
{
    const TRGBBytes rgb = ColorToRGBBytes(AColor);
    std::string result;
    result.reserve(11);
    for (uint8_t byte : {rgb.R, rgb.G, rgb.B}) {
        if (!result.empty())
            result += ' ';
        // The three digits are written by hand with leading zeros: 7 gives "007" and 200 gives
        // "200".
        result += static_cast<char>('0' + byte / 100);
        result += static_cast<char>('0' + byte / 10 % 10);
        result += static_cast<char>('0' + byte % 10);
    }
    return result;
}

std::string ColorToRGBPercentText(TColor AColor, int ADecimals)
{
    const TRGBBytes rgb = ColorToRGBBytes(AColor);
    const int decimals = LimitDecimals(ADecimals);
    const std::string separator = RegionalSettings().DecimalSeparator;
    std::string result;
    for (uint8_t byte : {rgb.R, rgb.G, rgb.B}) {
        if (!result.empty())
            result += ' ';
        // A byte of 128 gives 128 / 255 * 100 = 50.196..., shown as 50.20 with two decimals.
        AppendColumn(result, byte / 255.0L * 100.0L, decimals, separator);
        // The "%" follows the padded column, so it is not part of the column width.
        result += '%';
    }
    return result;
}

std::string ColorToHSVText(TColor AColor, int ADecimals)
{
    const THSVValues hsv = RGBToHSV(ColorToRGBBytes(AColor));
    // H is a fraction of the circle, so multiplying by 360 gives degrees; S and V become per cent.
    return JoinColumns({hsv.H * 360.0L, hsv.S * 100.0L, hsv.V * 100.0L}, ADecimals);
}

std::string ColorToCMYText(TColor AColor, int ADecimals)
{
    const TCMYValues cmy = RGBToCMY(ColorToRGBBytes(AColor));
    return JoinColumns({cmy.C * 100.0L, cmy.M * 100.0L, cmy.Y * 100.0L}, ADecimals);
}

std::string ColorToCMYKText(TColor AColor, int ADecimals)
{
    // CMYK is derived from the CMY values, not from RGB directly.
    const TCMYKValues cmyk = CMYToCMYK(RGBToCMY(ColorToRGBBytes(AColor)));
    return JoinColumns({cmyk.C * 100.0L, cmyk.M * 100.0L, cmyk.Y * 100.0L, cmyk.K * 100.0L}, ADecimals);
}

std::string ColorToXYZText(TColor AColor, int ADecimals)
{
    const TXYZValues xyz = RGBToXYZ(ColorToRGBBytes(AColor));
    // XYZ is already on the scale where white's Y is 100, so it is not scaled.
    return JoinColumns({xyz.X, xyz.Y, xyz.Z}, ADecimals);
}

TColor ContrastColor(TColor AColor)
{
    const TRGBBytes rgb = ColorToRGBBytes(AColor);
    // Single precision is exact here: eighths of bytes.
    const float weight = 0.25f * rgb.R + 0.625f * rgb.G + 0.125f * rgb.B;
    // A weight of exactly 128 selects white.
    return weight <= 128.0f ? kColorWhite : kColorBlack;
}

TColor ShiftColorChannels(TColor AColor)
{
    const TRGBBytes rgb = ColorToRGBBytes(AColor);
    // A byte of 50 rises to 100 and 51 falls to 1, so no result leaves 0..255.
    auto shift = [](uint8_t AByte) { return static_cast<uint8_t>(AByte > 50 ? AByte - 50 : AByte + 50); };
    return RGBBytesToColor({shift(rgb.R), shift(rgb.G), shift(rgb.B)});
}
