/*
 * The table of the colour models the value rows show, and the functions that read and write it.
 * Each record ties a model's fields and their limits to a function that turns a colour into field
 * values and, for typed rows, one that turns values back into RGB bytes and may refuse them.
 * ColorOfFieldTexts reads the field texts by the row's kind and hands the values to that function;
 * ValueTexts formats values back, holding decimals within their fields' limits. The unit lines
 * give the text around values when JoinCopyText builds a copy, and the list format ties a row to a
 * colour list name.
 */
#include "ValueRows.h"

#include "AdvancedColorListBox.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "SpinEdits.h"
#include "u_progParts.h"

#include <algorithm>
#include <cmath>

namespace {

using F = TAdvancedColorListBoxColorFormat;
using K = TValueFieldKind;

// ---- colour -> values ----

TValueArray HexValues(TColor AColor, bool) { return {static_cast<long double>(AColor & 0xFFFFFF)}; }

// Each channel stays a whole byte, 0 to 255, matching the RGB fields' limit of 255.
TValueArray RGBValues(TColor AColor, bool)
{
    const TRGBBytes rgb = ColorToRGBBytes(AColor);
    return {static_cast<long double>(rgb.R), static_cast<long double>(rgb.G), static_cast<long double>(rgb.B)};
}

// Each byte as a percentage of 255: a channel of 128 gives 128 / 255 * 100, about 50.196.
TValueArray RGBPercentValues(TColor AColor, bool)
{
    const TRGBBytes rgb = ColorToRGBBytes(AColor);
    return {rgb.R / 255.0L * 100.0L, rgb.G / 255.0L * 100.0L, rgb.B / 255.0L * 100.0L};
}

// CMYK comes by way of CMY; its components are scaled by 100 to the fields' limit of 100, which
// CMYKColor divides out again.
TValueArray CMYKValues(TColor AColor, bool)
{
    const TCMYKValues v = CMYToCMYK(RGBToCMY(ColorToRGBBytes(AColor)));
    return {v.C * 100.0L, v.M * 100.0L, v.Y * 100.0L, v.K * 100.0L};
}

TValueArray CMYValues(TColor AColor, bool)
{
    const TCMYValues v = RGBToCMY(ColorToRGBBytes(AColor));
    return {v.C * 100.0L, v.M * 100.0L, v.Y * 100.0L};
}

// Hue is scaled by 360 and saturation and value by 100, the limits the HSV record gives its
// fields.
TValueArray HSVValues(TColor AColor, bool)
{
    const THSVValues v = RGBToHSV(ColorToRGBBytes(AColor));
    return {v.H * 360.0L, v.S * 100.0L, v.V * 100.0L};
}

// The colour number as it stands, with none of its bits masked off, unlike HexValues, which keeps
// the low 24.
TValueArray TColorValues(TColor AColor, bool) { return {static_cast<long double>(AColor)}; }

// XYZ goes into the fields unscaled; its limits are the white point's X, 100 and Z.
TValueArray XYZValues(TColor AColor, bool)
{
    const TXYZValues v = RGBToXYZ(ColorToRGBBytes(AColor));
    return {v.X, v.Y, v.Z};
}

// AYxy picks Y followed by the chromaticity x and y, in the order of the "yxy" unit line;
// otherwise x, y and z.
TValueArray ChromaticityValues(TColor AColor, bool AYxy)
{
    const TXYZValues v = RGBToXYZ(ColorToRGBBytes(AColor));
    const TXYZValues c = XYZToChromaticity(v);
    if (AYxy)
        return {v.Y, c.X, c.Y};
    return {c.X, c.Y, c.Z};
}

// ---- values -> colour ----

// The low eight bits of the value rounded half to even; no number gives 0.
uint8_t LowByte(long double AValue)
{
    // NaN and either infinity give 0.
    if (!std::isfinite(AValue))
        return 0;
    // fmod keeps the sign of its argument, so a negative rest is moved up by 256: 300 gives 44 and
    // -1 gives 255.
    long double rest = std::fmod(std::nearbyint(SnapToHalf(AValue)), 256.0L);
    if (rest < 0)
        rest += 256;
    return static_cast<uint8_t>(rest);
}

// Each value as the share of its field's limit; none when one lies outside 0..1.
std::optional<std::vector<double>> Shares(const TValueRowRecord& ARow, const TValueArray& AValues)
{
    std::vector<double> shares;
    for (size_t i = 0; i < AValues.size(); ++i) {
        // A value of 50 in a field with limit 100 gives a share of 0.5; 101 gives 1.01 and refuses
        // the whole row.
        const double share = static_cast<double>(AValues[i] / ARow.Fields[i].Max);
        // Written as a negated range test so that a NaN share fails too, since every comparison
        // with NaN is false.
        if (!(share >= 0 && share <= 1))
            return std::nullopt;
        shares.push_back(share);
    }
    return shares;
}

std::optional<TRGBBytes> HexColor(const TValueRowRecord&, const TValueArray& AValues)
{
    // The value comes from ReadHexText, so it already holds a 24-bit colour.
    return ColorToRGBBytes(static_cast<TColor>(AValues[0]));
}

std::optional<TRGBBytes> RGBColor(const TValueRowRecord&, const TValueArray& AValues)
{
    // Truncates toward zero and keeps the low eight bits, with no limit check: 256 gives 0 and -1
    // gives 255.
    const auto byte = [](long double AValue) { return static_cast<uint8_t>(static_cast<int32_t>(AValue) & 0xFF); };
    return TRGBBytes{byte(AValues[0]), byte(AValues[1]), byte(AValues[2])};
}

std::optional<TRGBBytes> RGBPercentColor(const TValueRowRecord& ARow, const TValueArray& AValues)
{
    TRGBBytes rgb;
    // Pointers to the three channels let one loop write R, G and B in field order.
    uint8_t* bytes[] = {&rgb.R, &rgb.G, &rgb.B};
    for (size_t i = 0; i < 3; ++i)
        *bytes[i] = LowByte(AValues[i] / ARow.Fields[i].Max * 255);
    return rgb;
}

std::optional<TRGBBytes> CMYKColor(const TValueRowRecord& ARow, const TValueArray& AValues)
{
    const auto s = Shares(ARow, AValues);
    if (!s)
        return std::nullopt;
    // The shares go in C, M, Y, K order to CMYK, then to CMY, then to RGB.
    return CMYToRGB(CMYKToCMY(TCMYKValues{(*s)[0], (*s)[1], (*s)[2], (*s)[3]}));
}

std::optional<TRGBBytes> CMYColor(const TValueRowRecord& ARow, const TValueArray& AValues)
{
    const auto s = Shares(ARow, AValues);
    if (!s)
        return std::nullopt;
    return CMYToRGB(TCMYValues{(*s)[0], (*s)[1], (*s)[2]});
}

std::optional<TRGBBytes> HSVColor(const TValueRowRecord& ARow, const TValueArray& AValues)
{
    const auto s = Shares(ARow, AValues);
    if (!s)
        return std::nullopt;
    // A hue of 180 in a field with limit 360 gives a share of 0.5.
    return HSVToRGB(THSVValues{(*s)[0], (*s)[1], (*s)[2]});
}

std::optional<TRGBBytes> TColorColor(const TValueRowRecord&, const TValueArray& AValues)
{
    // Truncated to a 32-bit integer before it becomes a colour.
    return ColorToRGBBytes(static_cast<TColor>(static_cast<int32_t>(AValues[0])));
}

std::optional<TRGBBytes> XYZColor(const TValueRowRecord& ARow, const TValueArray& AValues)
{
    const TXYZValues xyz{static_cast<double>(AValues[0]), static_cast<double>(AValues[1]),
                         static_cast<double>(AValues[2])};
    // The limits stay in extended precision, a little above the doubles
    // nearest to them, so the typed limits themselves pass.
    const double values[] = {xyz.X, xyz.Y, xyz.Z};
    // A negative value or a NaN fails this test as well as one above its limit.
    for (size_t i = 0; i < 3; ++i)
        if (!(values[i] >= 0 && values[i] <= ARow.Fields[i].Max))
            return std::nullopt;
    return XYZToRGB(xyz);
}

// ---- list texts ----

std::string HexListText(TColor AColor, int32_t) { return "#" + ColorToHex(AColor); }
std::string RGBListText(TColor AColor, int32_t) { return ColorToRGBText(AColor); }
std::string TColorListText(TColor AColor, int32_t) { return std::to_string(AColor); }

// ---- the table ----

// The white point: X and Z of white.
constexpr long double kWhiteX = 95.047L;
constexpr long double kWhiteZ = 108.883L;

// The records' order is the order of ValueRows, which ColorListFormatNames and UnitTextKeys
// follow; ValueRowOf falls back to the first record, HEX.
std::vector<TValueRowRecord> BuildRows()
{
    // One record per model: row, key, name, panel, copy button, kind, typed;
    // fields with their limits; colour -> values, values -> colour; unit lines
    // (prefix, start caption, radio key and default, value labels, unit
    // defaults, fields of the copy); list format and list text.
    // clang-format off
    return {
        {TValueRow::Hex, "HEX", "HEX", "pa_hex", "copy_hex", K::HexText, true,
         {{"e_hex", 0xFFFFFF}}, HexValues, HexColor,
         {{"hex", 1, nullptr, false, {11}, {"#", ""}, {}}},
         F::cfHEX, HexListText},
        {TValueRow::RGB, "RGB", "RGB", "pa_rgb", "copy_rgb", K::Whole, true,
         {{"e_rgb_r", 255}, {"e_rgb_g", 255}, {"e_rgb_b", 255}}, RGBValues, RGBColor,
         {{"rgb", 2, nullptr, false, {12, 13, 14}, {"", " ", " ", ""}, {}}},
         F::cfRGB, RGBListText},
        {TValueRow::RGBPercent, "RGBP", "RGB %", "pa_rgb_p", "copy_rgbp", K::Decimal, true,
         {{"e_rgb_rp", 100}, {"e_rgb_gp", 100}, {"e_rgb_bp", 100}}, RGBPercentValues, RGBPercentColor,
         {{"rgbp", 3, nullptr, false, {12, 13, 14}, {"", "% ", "% ", "%"}, {}}},
         F::cfRGBP, ColorToRGBPercentText},
        {TValueRow::CMYK, "CMYK", "CMYK", "pa_cmyk", "copy_cmyk", K::Decimal, true,
         {{"e_cmyk_c", 100}, {"e_cmyk_m", 100}, {"e_cmyk_y", 100}, {"e_cmyk_k", 100}}, CMYKValues, CMYKColor,
         {{"cmyk", 4, nullptr, false, {15, 16, 17, 18}, {"", "% ", "% ", "% ", "%"}, {}}},
         F::cfCMYK, ColorToCMYKText},
        {TValueRow::CMY, "CMY", "CMY", "pa_cmy", "copy_cmy", K::Decimal, true,
         {{"e_cmy_c", 100}, {"e_cmy_m", 100}, {"e_cmy_y", 100}}, CMYValues, CMYColor,
         {{"cmy", 5, nullptr, false, {15, 16, 17}, {"", "% ", "% ", "%"}, {}}},
         F::cfCMY, ColorToCMYText},
        {TValueRow::HSV, "HSV", "HSV", "pa_hsv", "copy_hsv", K::Decimal, true,
         {{"e_hsv_h", 360}, {"e_hsv_s", 100}, {"e_hsv_v", 100}}, HSVValues, HSVColor,
         {{"hsv", 6, nullptr, false, {11, 19, 20}, {"", "° ", "% ", "%"}, {}}},
         F::cfHSV, ColorToHSVText},
        // The field holds 31 bits; a colour beyond them shows the field's limit.
        {TValueRow::TColor, "TCOL", "TColor", "pa_tcolor", "copy_tcol", K::Whole, true,
         {{"e_tcolor", 2147483647}}, TColorValues, TColorColor,
         {{"tcolor", 7, nullptr, false, {21}, {"", ""}, {}}},
         F::cfTColor, TColorListText},
        {TValueRow::XYZ, "XYZ", "XYZ", "pa_xyz", "copy_xyz", K::Decimal, true,
         {{"e_xyz_x", kWhiteX}, {"e_xyz_y", 100}, {"e_xyz_z", kWhiteZ}}, XYZValues, XYZColor,
         {{"xyz", 8, nullptr, false, {22, 17, 23}, {"", "% ", "% ", "%"}, {}}},
         F::cfXYZ, ColorToXYZText},
        // Chromaticity follows XYZ and is not typed; its copy gives x y z, or
        // Y x y while the "yxy" setting holds.
        {TValueRow::Xyz, "XYZK", "xyz", "pa_xyzk", "copy_xyzk", K::Decimal, false,
         {{"e_xyz_xk", 100}, {"e_xyz_yk", 100}, {"e_xyz_zk", 100}}, ChromaticityValues, nullptr,
         {{"xyzs", 9, "xyzs", true, {24, 25, 26}, {"", " ", " ", ""}, {}},
          {"yxy", 10, "yxy", false, {17, 24, 25}, {"", "% ", " ", ""}, {"e_xyz_y", "e_xyz_xk", "e_xyz_yk"}}},
         std::nullopt, nullptr},
    };
    // clang-format on
}

// A hex pair: two hexadecimal digits.
bool ReadHexPair(const std::string& AText, size_t APos, uint8_t& AByte)
{
    // Reads the characters at APos and APos + 1, so the caller must make sure both exist. "FF"
    // gives 15 * 16 + 15 = 255.
    const int high = HexDigitValue(AText[APos]);
    const int low = HexDigitValue(AText[APos + 1]);
    if (high < 0 || low < 0)
        return false;
    AByte = static_cast<uint8_t>(high * 16 + low);
    return true;
}

// The colour of a hex text: six hex digits, any "#" left out.
std::optional<long double> ReadHexText(const std::string& AText)
{
    // Every "#" is removed, wherever it stands, so "#12#34#56" reads like "123456". The size test
    // runs first, so ReadHexPair never reads past the text; "#1A2B3C" gives R 26, G 43 and B 60.
    const std::string text = StringReplaceAll(AText, "#", "");
    TRGBBytes rgb;
    if (text.size() != 6 || !ReadHexPair(text, 0, rgb.R) || !ReadHexPair(text, 2, rgb.G) ||
        !ReadHexPair(text, 4, rgb.B))
        return std::nullopt;
    return static_cast<long double>(RGBBytesToColor(rgb));
}

// Blanks inside the text are dropped too: " rgb % " becomes "RGB%".
std::string UpperWithoutBlanks(const std::string& AText)
{
    std::string result;
    for (char c : Trim(AText))
        if (c != ' ')
            result += AsciiUpperCase(c);
    return result;
}

} // namespace

const std::vector<TValueRowRecord>& ValueRows()
{
    // Built once at the first call; C++ makes that first construction run only once, even when
    // several threads call at the same time.
    static const std::vector<TValueRowRecord> rows = BuildRows();
    return rows;
}

const TValueRowRecord& ValueRowOf(TValueRow ARow)
{
    // A row missing from the table gives the first record, not an error.
    for (const TValueRowRecord& row : ValueRows())
        if (row.Row == ARow)
            return row;
    return ValueRows().front();
}

const char* ValueRowName(TValueRow ARow) { return ValueRowOf(ARow).Name; }

const TValueUnitLine& CopyUnitLine(const TValueRowRecord& ARow, bool AYxy)
{
    // Index 1 is used only when AYxy holds and the row has a second line; in this table only the
    // chromaticity row does, so every other row ignores AYxy.
    return ARow.UnitLines[AYxy && ARow.UnitLines.size() > 1 ? 1 : 0];
}

TStrArray UnitKeysOfRow(TValueRow ARow, bool AYxy)
{
    const TValueUnitLine& line = CopyUnitLine(ValueRowOf(ARow), AYxy);
    TStrArray keys;
    // One key per unit string, the line's prefix followed by its index: RGB's four units give
    // "rgb0" to "rgb3".
    for (size_t i = 0; i < line.Units.size(); ++i)
        keys.push_back(line.Prefix + std::to_string(i));
    return keys;
}

const std::vector<std::string>& UnitTextKeys()
{
    // Gathers every unit line of every row, so the chromaticity row adds keys for both its "xyzs"
    // and "yxy" lines.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> result;
        for (const TValueRowRecord& row : ValueRows())
            for (const TValueUnitLine& line : row.UnitLines)
                for (size_t i = 0; i < line.Units.size(); ++i)
                    result.push_back(line.Prefix + std::to_string(i));
        return result;
    }();
    return keys;
}

std::optional<TRGBBytes> ColorOfFieldTexts(const TValueRowRecord& ARow, const TStrArray& ATexts)
{
    // Rows without a values-to-colour function (the untyped chromaticity row) and a wrong number
    // of texts give none.
    if (!ARow.Color || ATexts.size() != ARow.Fields.size())
        return std::nullopt;
    // Each field in order; the first that is no number ends the reading.
    TValueArray values;
    for (const std::string& text : ATexts) {
        // The kind belongs to the row, so every field of a row is read the same way.
        switch (ARow.Kind) {
        case K::HexText: {
            const std::optional<long double> colour = ReadHexText(text);
            if (!colour)
                return std::nullopt;
            values.push_back(*colour);
            break;
        }
        case K::Whole: {
            int32_t value = 0;
            if (!TryReadWholeText(text, value))
                return std::nullopt;
            values.push_back(value);
            break;
        }
        case K::Decimal: {
            long double value = 0;
            if (!TryReadDecimalText(text, value))
                return std::nullopt;
            values.push_back(value);
            break;
        }
        }
    }
    // The row's function may still refuse values that read as numbers but lie outside the limits.
    return ARow.Color(ARow, values);
}

TStrArray ValueTexts(const TValueRowRecord& ARow, const TValueArray& AValues, int32_t ADecimals)
{
    // Read at each call, so a change to the regional separator shows at the next formatting.
    const std::string separator = RegionalSettings().DecimalSeparator;
    TStrArray texts;
    // Stops at the shorter of the values and the fields.
    for (size_t i = 0; i < AValues.size() && i < ARow.Fields.size(); ++i) {
        switch (ARow.Kind) {
        case K::HexText:
            texts.push_back(ColorToHex(static_cast<TColor>(AValues[i])));
            break;
        case K::Whole:
            texts.push_back(std::to_string(static_cast<uint64_t>(AValues[i])));
            break;
        case K::Decimal: {
            // The spin fields hold a value within their limits.
            const double value =
                std::clamp(static_cast<double>(AValues[i]), 0.0, static_cast<double>(ARow.Fields[i].Max));
            texts.push_back(FormatFixed(static_cast<long double>(value), ClampDecimalPlaces(ADecimals), separator));
            break;
        }
        }
    }
    return texts;
}

TStrArray RowFieldTexts(TValueRow ARow, TColor AColor, int32_t ADecimals, bool AYxy)
{
    const TValueRowRecord& row = ValueRowOf(ARow);
    // AYxy matters only to the chromaticity row's values; JoinCopyText can then add the units.
    return ValueTexts(row, row.Values(AColor, AYxy), ADecimals);
}

// With units, unit 0 comes first and unit i + 1 follows value i; without them, values are parted
// by single spaces. Values 50, 25 and 0 with RGB %'s units give "50% 25% 0%". Missing units count
// as empty.
std::string JoinCopyText(const TStrArray& AValues, const TStrArray& AUnits, bool AWithUnits)
{
    std::string result;
    const auto unit = [&](size_t i) { return i < AUnits.size() ? AUnits[i] : std::string(); };
    if (AWithUnits)
        result = unit(0);
    for (size_t i = 0; i < AValues.size(); ++i) {
        if (!AWithUnits && i > 0)
            result += ' ';
        result += AValues[i];
        if (AWithUnits)
            result += unit(i + 1);
    }
    return result;
}

// Names in table order of every row that has a list format; the chromaticity row has none.
TStrArray ColorListFormatNames()
{
    TStrArray names;
    for (const TValueRowRecord& row : ValueRows())
        if (row.ListFormat)
            names.push_back(row.Name);
    return names;
}

const TValueRowRecord* ListFormatRowOfName(const std::string& AName)
{
    // A name matches a row's key or its display name, both compared without blanks and in upper
    // case: "rgb %" and "rgbp" both find the RGB % row.
    const std::string name = UpperWithoutBlanks(AName);
    for (const TValueRowRecord& row : ValueRows())
        if (row.ListFormat && (name == row.Key || name == UpperWithoutBlanks(row.Name)))
            return &row;
    return nullptr;
}
