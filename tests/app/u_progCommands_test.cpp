// The main window's commands that need no window: copy texts and resize widths.

#include "u_progParts.h"

#include "PickerTestTexts.h"
#include "QorRegional.h"

#include <gtest/gtest.h>


namespace {

// In TColor the red byte is the lowest, so 0x0080FF is 33023 in decimal, the value the TColor row
// expects.
constexpr TColor kOrange = 0x0080FF; // red FF, green 80, blue 00

class CopyTextTest : public pickertest::DotDecimalsTest {
protected:
    // The unit texts as a fresh start has them.
    static std::string DefaultUnit(const std::string& AKey)
    {
        // The unit texts come from the setting declarations' defaults, so these cases follow the
        // declared defaults.
        for (const TPickerSettingDecl& d : PickerSettingDecls())
            if (d.Key == AKey)
                return d.Default;
        // An unknown key fails the test but still returns an empty unit, so the copy text is built
        // and compared anyway.
        ADD_FAILURE() << "no unit " << AKey;
        return {};
    }
};

TEST_F(CopyTextTest, EveryRowOfOrangeWithUnitsOnAndOff)
{
    const struct {
        TValueRow Row;
        bool Yxy;
        const char* WithUnits;
        const char* Plain;
    } cases[] = {
        {TValueRow::Hex, false, "#FF8000", "FF8000"},
        {TValueRow::RGB, false, "255 128 0", "255 128 0"},
        {TValueRow::RGBPercent, false, "100.00% 50.20% 0.00%", "100.00 50.20 0.00"},
        {TValueRow::CMYK, false, "0.00% 49.80% 100.00% 0.00%", "0.00 49.80 100.00 0.00"},
        {TValueRow::CMY, false, "0.00% 49.80% 100.00%", "0.00 49.80 100.00"},
        {TValueRow::HSV, false, "30.12° 100.00% 100.00%", "30.12 100.00 100.00"},
        {TValueRow::TColor, false, "33023", "33023"},
        {TValueRow::XYZ, false, "48.96% 36.70% 4.50%", "48.96 36.70 4.50"},
        {TValueRow::Xyz, false, "0.54 0.41 0.05", "0.54 0.41 0.05"},
        {TValueRow::Xyz, true, "36.70% 0.54 0.41", "36.70 0.54 0.41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ValueRowName(c.Row)) + (c.Yxy ? " Yxy" : ""));
        // The arguments are row, colour, 2 decimals, units on or off, the Yxy switch and the unit
        // lookup. With units off the separators become single blanks. With Yxy on, the Xyz row
        // gives XYZ's Y (36.70) followed by x and y.
        EXPECT_EQ(CopyTextOfColor(c.Row, kOrange, 2, true, c.Yxy, DefaultUnit), c.WithUnits);
        EXPECT_EQ(CopyTextOfColor(c.Row, kOrange, 2, false, c.Yxy, DefaultUnit), c.Plain);
    }
}

// The hex edit width drives the three- and four-value edit widths, and the form width drives the
// colour list width.
TEST(ResizeWidthsTest, EditsAndListFollowTheWindow)
{
    const struct {
        int32_t Hex, Form, Three, Four, List;
    } cases[] = {
        {304, 431, 96, 70, 193}, // designed size: 0.45 x 431 = 193.95
        {203, 330, 63, 45, 148}, // minimum width
        {10, 100, -1, -2, 45},   // narrower than the gaps: the division cuts toward zero
    };
    for (const auto& c : cases) {
        const TResizeWidths w = ResizeWidths(c.Hex, c.Form);
        EXPECT_EQ(w.ThreeValueEdit, c.Three) << c.Hex;
        EXPECT_EQ(w.FourValueEdit, c.Four) << c.Hex;
        EXPECT_EQ(w.ColorListGroup, c.List) << c.Form;
    }
}

} // namespace
