// The table of value rows: the texts of a colour's values, the copy's units,
// the typed texts read back as colours, the colour list's formats.

#include "ValueRows.h"

#include "AdvancedColorListBox.h"
#include "PickerTestTexts.h"
#include "QorRegional.h"
#include "u_progParts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// TColor keeps red in the low byte and blue in the high byte, so reading the hex from the right
// gives red 0xFF first.
constexpr TColor kOrange = 0x0080FF; // red FF, green 80, blue 00

using ValueRowsTest = pickertest::DotDecimalsTest;

// XYZ and xyz texts are given without the clamping the title speaks of: white's X of 95.047 and Z
// of 108.883 come out as they are.
TEST_F(ValueRowsTest, FieldsHoldValuesWithinTheirLimitsAndTheUsersSeparator)
{
    // White's X and Z lie above the X and Z fields' limits.
    EXPECT_EQ(RowFieldTexts(TValueRow::XYZ, kColorWhite, 3, false), (TStrArray{"95.047", "100.000", "108.883"}));
    // From here on the decimal separator is the comma, so the HSV texts below show "," while the
    // XYZ texts above kept the dot.
    SetRegionalSettings({",", "."});
    // Orange's hue is 60·128/255 ≈ 30.12 degrees, which at one decimal prints as 30,1; its
    // saturation and value are full.
    EXPECT_EQ(RowFieldTexts(TValueRow::HSV, kOrange, 1, false), (TStrArray{"30,1", "100,0", "100,0"}));
    // Black has no chromaticity: the xyz row shows zeros.
    EXPECT_EQ(RowFieldTexts(TValueRow::Xyz, kColorBlack, 0, false), (TStrArray{"0", "0", "0"}));
}

TEST_F(ValueRowsTest, JoinTakesTheTextsAsGivenAndUnitsByPosition)
{
    // A half-typed value is copied as it stands.
    EXPECT_EQ(JoinCopyText({"25", "1x", ""}, {"(", ",", ",", ")"}, true), "(25,1x,)");
    // Without units, the texts are joined by single spaces, so the empty third text leaves a
    // trailing space.
    EXPECT_EQ(JoinCopyText({"25", "1x", ""}, {"(", ",", ",", ")"}, false), "25 1x ");
    // A row of one field and no unit texts gives back its one text unchanged.
    EXPECT_EQ(JoinCopyText({"FF8000"}, {}, true), "FF8000");
    // The bool chooses between two sets of unit keys for the same row; with three fields there are
    // four keys, one before, between and after them.
    EXPECT_EQ(UnitKeysOfRow(TValueRow::Xyz, false), (TStrArray{"xyzs0", "xyzs1", "xyzs2", "xyzs3"}));
    EXPECT_EQ(UnitKeysOfRow(TValueRow::Xyz, true), (TStrArray{"yxy0", "yxy1", "yxy2", "yxy3"}));
    // Four fields give five unit keys.
    EXPECT_EQ(UnitKeysOfRow(TValueRow::CMYK, false).size(), 5u);
}

// A round trip: each editable row's own texts, at ten decimals so rounding cannot move a byte,
// must parse back to exactly the colour that made them.
TEST_F(ValueRowsTest, EveryTypedRowReadsItsOwnTextsBackAsTheColour)
{
    for (TColor colour : {kColorBlack, kColorWhite, kOrange, TColor{0x123456}, TColor{0x7F7F7F}, TColor{0xA1B2C3}}) {
        for (const TValueRowRecord& row : ValueRows()) {
            if (!row.Editable)
                continue;
            const TStrArray texts = RowFieldTexts(row.Row, colour, 10, false);
            const std::optional<TRGBBytes> read = ColorOfFieldTexts(row, texts);
            // ASSERT, not EXPECT, because the next line dereferences the result and must not run
            // on an empty one.
            ASSERT_TRUE(read.has_value()) << row.Name << " " << colour;
            EXPECT_EQ(RGBBytesToColor(*read), colour) << row.Name;
        }
    }
}

TEST_F(ValueRowsTest, TypedValuesBeyondTheModelOrNoNumbersGiveNoColour)
{
    // An empty Expected means the texts must give no colour at all.
    const struct {
        TValueRow Row;
        TStrArray Texts;
        std::optional<TColor> Expected;
    } cases[] = {
        {TValueRow::Hex, {"#FF8000"}, kOrange},
        {TValueRow::Hex, {"FF#8000"}, kOrange}, // every "#" is left out
        {TValueRow::Hex, {"#FF800"}, std::nullopt},
        {TValueRow::Hex, {"#FF80G0"}, std::nullopt},
        {TValueRow::RGB, {"255", "128", "0"}, kOrange},
        {TValueRow::RGB, {"511", "128", "0"}, kOrange}, // the low eight bits
        {TValueRow::RGB, {"255", "1x", "0"}, std::nullopt},
        {TValueRow::CMYK, {"0", "100", "100", "0"}, kColorBlack + 0x0000FF},
        {TValueRow::CMYK, {"0", "100.5", "100", "0"}, std::nullopt},
        {TValueRow::HSV, {"360", "0", "100"}, kColorWhite},
        {TValueRow::HSV, {"360.1", "0", "100"}, std::nullopt},
        // The limits themselves pass; a little beyond does not.
        {TValueRow::XYZ, {"95.047", "100", "108.883"}, kColorWhite},
        {TValueRow::XYZ, {"95.048", "100", "108.883"}, std::nullopt},
        {TValueRow::XYZ, {"0", "0", "-0.001"}, std::nullopt},
        {TValueRow::TColor, {"33023"}, kOrange},
        {TValueRow::CMY, {"0", "50"}, std::nullopt},           // a field short
        {TValueRow::Xyz, {"0.3", "0.3", "0.4"}, std::nullopt}, // follows XYZ, never typed
    };
    for (const auto& c : cases) {
        const std::optional<TRGBBytes> read = ColorOfFieldTexts(ValueRowOf(c.Row), c.Texts);
        // The presence check comes first and stops the test, so the dereferences below only run
        // when both sides hold a value.
        ASSERT_EQ(read.has_value(), c.Expected.has_value()) << ValueRowName(c.Row) << " " << c.Texts[0];
        if (read) {
            EXPECT_EQ(RGBBytesToColor(*read), *c.Expected) << ValueRowName(c.Row) << " " << c.Texts[0];
        }
    }
}

TEST_F(ValueRowsTest, UnitKeysAreTheDeclaredUnitTextsInRowOrder)
{
    const std::vector<std::string>& keys = UnitTextKeys();
    // 37 keys in all, with the Xyz row's two sets placed at the end: "xyzs0" starts at index 29
    // and "yxy3" closes the list.
    ASSERT_EQ(keys.size(), 37u);
    EXPECT_EQ(keys.front(), "hex0");
    EXPECT_EQ(keys[29], "xyzs0");
    EXPECT_EQ(keys.back(), "yxy3");
    // The set drops duplicates, so equal sizes prove that every key is distinct.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const std::string& key : keys) {
        int declared = 0;
        for (const TPickerSettingDecl& d : PickerSettingDecls())
            declared += d.Key == key && d.Kind == TPickerSettingKind::Edit;
        EXPECT_EQ(declared, 1) << key;
    }
}

TEST_F(ValueRowsTest, ListFormatsAreNamedByKeyOrName)
{
    // Eight list formats; the chromaticity row is not among them.
    EXPECT_EQ(ColorListFormatNames(), (TStrArray{"HEX", "RGB", "RGB %", "CMYK", "CMY", "HSV", "TColor", "XYZ"}));
    const struct {
        const char* Name;
        std::optional<TAdvancedColorListBoxColorFormat> Format;
    } cases[] = {
        {"RGB %", TAdvancedColorListBoxColorFormat::cfRGBP},
        {" rgb% ", TAdvancedColorListBoxColorFormat::cfRGBP},
        {"rgbp", TAdvancedColorListBoxColorFormat::cfRGBP},
        {"TCol", TAdvancedColorListBoxColorFormat::cfTColor},
        {"tcolor", TAdvancedColorListBoxColorFormat::cfTColor},
        {"xyz", TAdvancedColorListBoxColorFormat::cfXYZ},
        {"XYZK", std::nullopt}, // the chromaticity row has no list format
        {"LAB", std::nullopt},
    };
    // The cases show the lookup accepts a row's name or key with case, spaces and inner blanks
    // disregarded, and takes "TCol" as well as "tcolor".
    for (const auto& c : cases) {
        const TValueRowRecord* row = ListFormatRowOfName(c.Name);
        // A null row must match an empty Format exactly; only then is row dereferenced.
        ASSERT_EQ(row != nullptr, c.Format.has_value()) << c.Name;
        if (row) {
            EXPECT_EQ(row->ListFormat, c.Format) << c.Name;
        }
    }
}

} // namespace
