/*
 * Tests for the colour functions: splitting a TColor into bytes and joining it back, conversions
 * between RGB, HSV, CMY, CMYK, XYZ and chromaticity, hex parsing and formatting, column-aligned
 * value texts under different decimal separators, and two helpers for control colours. Tests that
 * depend on the separator set it through RegionalGuard, which resets the settings when it goes out
 * of scope. Two tests run python3 and compare the HSV results with colorsys, after asserting that
 * the tool is installed. Byte records are compared as "R,G,B" text through Bytes, so a failure
 * prints all three channels.
 */
#include "QorColorFuncs.h"

#include "TestSupport.h"
#include "foundation/QorBasic.h"
#include "foundation/QorRegional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>

namespace {

// The destructor also runs when an ASSERT returns early from a test, so a failing test cannot
// leave its separator in place for the tests after it.
struct RegionalGuard {
    explicit RegionalGuard(const char* ADecimalSeparator) { SetRegionalSettings({ADecimalSeparator, " "}); }
    ~RegionalGuard() { ResetRegionalSettings(); }
};

// Joins the channels in R, G, B order with commas, e.g. {255, 128, 0} gives "255,128,0".
std::string Bytes(TRGBBytes ARGB)
{
    return std::to_string(ARGB.R) + "," + std::to_string(ARGB.G) + "," + std::to_string(ARGB.B);
}

// --- Records and conversions ---

TEST(ColourRecords, ColorAndBytesSplitAndJoin)
{
    struct Case {
        TColor color;
        uint8_t r, g, b;
    };
    // TColor keeps red in the low byte: 0x00FF8000 splits into r 0, g 0x80 = 128, b 0xFF = 255.
    // The high byte plays no part in the split.
    const Case cases[] = {
        {0x00FF8000, 0, 128, 255},
        {0x000080FF, 255, 128, 0},
        {0xFF00000F, 15, 0, 0}, // a system-colour constant is taken by its low bytes
        {0x12345678, 0x78, 0x56, 0x34},
    };
    for (const Case& c : cases) {
        const TRGBBytes rgb = ColorToRGBBytes(c.color);
        EXPECT_EQ(Bytes(rgb), Bytes({c.r, c.g, c.b})) << std::hex << c.color;
        // The high byte is lost on the way back, so 0xFF00000F joins back as 0x0000000F.
        EXPECT_EQ(RGBBytesToColor(rgb), c.color & 0x00FFFFFF);
    }
}

TEST(ColourConversions, RGBToHSV)
{
    struct Case {
        TRGBBytes rgb;
        double h, s, v;
    };
    // H is a fraction of a turn, not degrees. Worked case for 255,128,0: max 255, min 0, delta
    // 255, hue (128 - 0) / 255 / 6 = 128/1530, about 0.08366. For 255,0,1 the same formula gives
    // -1/1530, and adding one turn gives the expected value.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0},
        {{255, 255, 255}, 0, 0, 1},
        {{128, 128, 128}, 0, 0, 128.0 / 255.0},
        {{255, 0, 0}, 0, 1, 1},
        {{0, 255, 0}, 1.0 / 3.0, 1, 1},
        {{0, 0, 255}, 2.0 / 3.0, 1, 1},
        {{255, 255, 0}, 1.0 / 6.0, 1, 1}, // red is tested first
        {{255, 0, 255}, 5.0 / 6.0, 1, 1},
        {{255, 128, 0}, 0.0836601307189542, 1, 1},
        {{255, 0, 1}, 1.0 - 1.0 / 1530.0, 1, 1}, // a negative hue comes round to just below 1
    };
    for (const Case& c : cases) {
        const THSVValues hsv = RGBToHSV(c.rgb);
        EXPECT_NEAR(hsv.H, c.h, 1e-15) << Bytes(c.rgb);
        EXPECT_NEAR(hsv.S, c.s, 1e-15) << Bytes(c.rgb);
        EXPECT_NEAR(hsv.V, c.v, 1e-15) << Bytes(c.rgb);
    }
}

TEST(ColourConversions, HSVToRGB)
{
    struct Case {
        THSVValues hsv;
        TRGBBytes rgb;
    };
    // Worked case for {0.75, 0.5, 0.8}: V is 0.8 * 255 = 204, the lowest channel is 204 * (1 -
    // 0.5) = 102, and three quarters of a turn lies halfway between blue and magenta, so red is
    // halfway from 102 to 204 = 153.
    const Case cases[] = {
        {{1, 1, 1}, {255, 0, 0}},                                           // a hue of 1 is red again
        {{0.5, 1, 1}, {0, 255, 255}},       {{0, 0, 0.5}, {128, 128, 128}}, // 127.5 goes to the even 128
        {{1.0 / 6.0, 1, 1}, {255, 255, 0}}, {{5.0 / 6.0, 1, 1}, {255, 0, 255}}, {{0.75, 0.5, 0.8}, {153, 102, 204}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(HSVToRGB(c.hsv)), Bytes(c.rgb)) << c.hsv.H << " " << c.hsv.S << " " << c.hsv.V;
}

TEST(ColourConversions, CMYAndCMYK)
{
    struct Case {
        TCMYValues cmy;
        TCMYKValues cmyk;
    };
    // K is the smallest of C, M and Y, and each ink becomes (x - K) / (1 - K). For {0.2, 0.6,
    // 0.4}: K 0.2, M 0.4 / 0.8 = 0.5, Y 0.2 / 0.8 = 0.25. With K of 1 every other ink must come
    // out 0 rather than divide by zero.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0, 1}},
        {{0, 0, 0}, {0, 0, 0, 0}},
        {{0.5, 0.75, 1}, {0, 0.5, 1, 0.5}},
        {{0.2, 0.6, 0.4}, {0, 0.5, 0.25, 0.2}},
    };
    for (const Case& c : cases) {
        const TCMYKValues cmyk = CMYToCMYK(c.cmy);
        EXPECT_NEAR(cmyk.C, c.cmyk.C, 1e-15);
        EXPECT_NEAR(cmyk.M, c.cmyk.M, 1e-15);
        EXPECT_NEAR(cmyk.Y, c.cmyk.Y, 1e-15);
        EXPECT_NEAR(cmyk.K, c.cmyk.K, 1e-15);
        const TCMYValues back = CMYKToCMY(c.cmyk);
        EXPECT_NEAR(back.C, c.cmy.C, 1e-15);
        EXPECT_NEAR(back.M, c.cmy.M, 1e-15);
        EXPECT_NEAR(back.Y, c.cmy.Y, 1e-15);
    }
    // Magenta 0.5 gives green 255 * 0.5 = 127.5, which goes to the even 128. The reverse takes 128
    // to 1 - 128/255 = 127/255, so this half does not survive the trip exactly.
    EXPECT_EQ(Bytes(CMYToRGB({0, 0.5, 1})), "255,128,0");
    const TCMYValues orange = RGBToCMY({255, 128, 0});
    EXPECT_EQ(orange.C, 0.0);
    EXPECT_NEAR(orange.M, 127.0 / 255.0, 1e-15);
    EXPECT_EQ(orange.Y, 1.0);
}

TEST(ColourConversions, XYZ)
{
    struct Case {
        TRGBBytes rgb;
        double x, y, z;
    };
    // Values are on a 0..100 scale. Red's row is the red column of the sRGB matrix times 100, and
    // white's row is the sum of each matrix row.
    const Case cases[] = {
        {{255, 255, 255}, 95.05, 100, 108.9}, // slightly above the D65 bounds typed values may have
        {{255, 0, 0}, 41.24, 21.26, 1.93},
        {{0, 0, 0}, 0, 0, 0},
        {{10, 0, 0},
         100.0 * 10 / 255 / 12.92 * 0.4124,
         100.0 * 10 / 255 / 12.92 * 0.2126,
         100.0 * 10 / 255 / 12.92 * 0.0193}, // below the linear threshold
    };
    for (const Case& c : cases) {
        const TXYZValues xyz = RGBToXYZ(c.rgb);
        EXPECT_NEAR(xyz.X, c.x, 1e-12) << Bytes(c.rgb);
        EXPECT_NEAR(xyz.Y, c.y, 1e-12) << Bytes(c.rgb);
        EXPECT_NEAR(xyz.Z, c.z, 1e-12) << Bytes(c.rgb);
        // Each case must also come back to its exact bytes.
        EXPECT_EQ(Bytes(XYZToRGB(xyz)), Bytes(c.rgb));
    }
    // Both white points, the one computed here and the D65 one with more digits, must map back to
    // pure white.
    EXPECT_EQ(Bytes(XYZToRGB({95.05, 100, 108.9})), "255,255,255");
    EXPECT_EQ(Bytes(XYZToRGB({95.047, 100, 108.883})), "255,255,255");
}

TEST(ColourConversions, Chromaticity)
{
    // x = X / (X + Y + Z). For white the sum is 95.05 + 100 + 108.9 = 303.95, and the three
    // coordinates add up to 1.
    const TXYZValues white = XYZToChromaticity(RGBToXYZ({255, 255, 255}));
    EXPECT_NEAR(white.X, 95.05 / 303.95, 1e-12);
    EXPECT_NEAR(white.Y, 100 / 303.95, 1e-12);
    EXPECT_NEAR(white.X + white.Y + white.Z, 1, 1e-15);
    // Black sums to zero, and the expected result is all zeros, not NaN.
    const TXYZValues black = XYZToChromaticity(RGBToXYZ({0, 0, 0}));
    EXPECT_EQ(black.X, 0);
    EXPECT_EQ(black.Y, 0);
    EXPECT_EQ(black.Z, 0);
}

// Inputs outside a model's range (typed values, out-of-gamut XYZ) round half to
// even and keep the low eight bits; nothing traps, whatever the input.
TEST(ColourConversions, OutOfRangeInputsWrapWithoutFailing)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        TRGBBytes got;
        TRGBBytes expected;
    };
    // Worked cases: V 1.5 gives 382.5, which rounds to the even 382, and 382 - 256 = 126. M 2
    // gives 255 * (1 - 2) = -255, whose low eight bits are 1. The NaN and infinite rows only
    // require some defined result, which is 0 here.
    const Case cases[] = {
        {"XYZ 0 100 0 outside the gamut", XYZToRGB({0, 100, 0}), {56, 80, 96}},
        {"grey of V 1.5: 382.5 goes to the even 382", HSVToRGB({0, 0, 1.5}), {126, 126, 126}},
        {"grey of V -0.5: -127.5 goes to -128", HSVToRGB({0, 0, -0.5}), {128, 128, 128}},
        {"CMY -0.5 gives 382.5", CMYToRGB({-0.5, 2, 0}), {126, 1, 255}},
        // A sector past the sixth takes the last branch (V, p, q).
        {"hue of 7 turns", HSVToRGB({7, 1, 1}), {255, 0, 255}},
        {"hue far outside a turn", HSVToRGB({1e300, 1, 1}), {255, 0, 255}},
        {"grey of a huge V", HSVToRGB({0, 0, 1e30}), {0, 0, 0}},
        {"NaN value", HSVToRGB({0.5, 1, nan}), {0, 0, 0}},
        {"infinite XYZ", XYZToRGB({inf, 0, 0}), {0, 0, 0}},
        {"NaN CMY", CMYToRGB({nan, 0, 1}), {0, 255, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.got), Bytes(c.expected)) << c.what;
}

// Decimal inputs that are exactly a half on paper reach the conversions a few
// units of the last place off it; they still round to the even neighbour, and
// values a little further off round as they lie.
TEST(ColourConversions, DecimalHalvesRoundToEven)
{
    struct Case {
        const char* what;
        TRGBBytes got;
        TRGBBytes expected;
    };
    // Worked cases: hue 74 lies in the second sector with f = 14/60, so red is 255 * 46/60 = 195.5
    // and goes to 196. Hue 42 gives green 255 * 42/60 = 178.5 and goes to 178. The last two rows
    // show that a value a little way off the half is not pulled onto it.
    const Case cases[] = {
        {"hue 30: green 127.5", HSVToRGB({30.0 / 360, 1, 1}), {255, 128, 0}},
        {"hue 2: green 8.5", HSVToRGB({2.0 / 360, 1, 1}), {255, 8, 0}},
        {"hue 74: red 195.5", HSVToRGB({74.0 / 360, 1, 1}), {196, 255, 0}},
        {"hue 42: green 178.5", HSVToRGB({42.0 / 360, 1, 1}), {255, 178, 0}},
        {"cyan 70 %: red 76.5", CMYToRGB({0.7, 0, 0}), {76, 255, 255}},
        {"cyan 10 %: red 229.5", CMYToRGB({0.1, 0, 0}), {230, 255, 255}},
        {"hue 29.9999999: green just below the half", HSVToRGB({29.9999999 / 360, 1, 1}), {255, 127, 0}},
        {"hue 30.0000001: green just above the half", HSVToRGB({30.0000001 / 360, 1, 1}), {255, 128, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.got), Bytes(c.expected)) << c.what;
    // A value within a tiny distance of a half is moved onto the half, so the even rule can apply
    // to it. 127.4999 is far enough away to stay as it is.
    EXPECT_EQ(SnapToHalf(127.49999999999999L), 127.5L);
    EXPECT_EQ(SnapToHalf(-0.5000000000001L), -0.5L);
    EXPECT_EQ(SnapToHalf(127.4999L), 127.4999L);
}

// Round trips on a lattice; the sweep over every colour is in the slow tests.
TEST(ColourConversions, RoundTripsKeepTheColour)
{
    // Takes every value below 8, then steps of 7, then single steps once the value reaches 248.
    // ASSERT stops at the first failing colour instead of repeating the same fault for thousands
    // of lattice points.
    for (int r = 0; r < 256; r += (r < 8 || r >= 248) ? 1 : 7)
        for (int g = 0; g < 256; g += (g < 8 || g >= 248) ? 1 : 7)
            for (int b = 0; b < 256; b += (b < 8 || b >= 248) ? 1 : 7) {
                const TRGBBytes rgb{uint8_t(r), uint8_t(g), uint8_t(b)};
                ASSERT_EQ(Bytes(CMYToRGB(RGBToCMY(rgb))), Bytes(rgb));
                ASSERT_EQ(Bytes(CMYToRGB(CMYKToCMY(CMYToCMYK(RGBToCMY(rgb))))), Bytes(rgb));
                ASSERT_EQ(Bytes(HSVToRGB(RGBToHSV(rgb))), Bytes(rgb));
                ASSERT_EQ(Bytes(XYZToRGB(RGBToXYZ(rgb))), Bytes(rgb));
            }
}

// The HSV conversions against Python's colorsys on a lattice of colours.
TEST(ColourConversions, HSVMatchesPythonColorsys)
{
    const std::string python = "/usr/bin/python3";
    ASSERT_TRUE(tktest::ToolInstalled(python, "python3"));
    // Python's round goes half to even, and repr prints the shortest text that reads back as the
    // same double, so h, s and v reach HSVToRGB as the exact values colorsys computed.
    const char* script = "import colorsys\n"
                         "values = list(range(0, 256, 15)) + [1, 127, 128, 254]\n"
                         "for r in values:\n"
                         "  for g in values:\n"
                         "    for b in values:\n"
                         "      h, s, v = colorsys.rgb_to_hsv(r / 255, g / 255, b / 255)\n"
                         "      back = [round(x * 255) for x in colorsys.hsv_to_rgb(h, s, v)]\n"
                         "      print(r, g, b, repr(h), repr(s), repr(v), *back)\n";
    int exitCode = -1;
    const std::string output = tktest::RunCommand(python + " -c " + tktest::ShellQuote(script), &exitCode);
    ASSERT_EQ(exitCode, 0);
    std::istringstream lines(output);
    int r, g, b, backR, backG, backB;
    double h, s, v;
    int count = 0;
    // The loop ends silently at the first line that does not parse.
    while (lines >> r >> g >> b >> h >> s >> v >> backR >> backG >> backB) {
        ++count;
        const TRGBBytes rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        const THSVValues hsv = RGBToHSV(rgb);
        EXPECT_NEAR(hsv.H, h, 1e-12) << Bytes(rgb);
        EXPECT_NEAR(hsv.S, s, 1e-12) << Bytes(rgb);
        EXPECT_NEAR(hsv.V, v, 1e-12) << Bytes(rgb);
        EXPECT_EQ(Bytes(HSVToRGB({h, s, v})),
                  std::to_string(backR) + "," + std::to_string(backG) + "," + std::to_string(backB));
    }
    // range(0, 256, 15) gives 18 values, 0 to 255, and four more are added, so 22 per channel.
    // This count is what catches output that was cut short or could not be parsed.
    EXPECT_EQ(count, 22 * 22 * 22);
}

// --- Hex colours ---

TEST(HexColours, IsHexColor)
{
    struct Case {
        const char* text;
        bool hex;
    };
    // Every '#' is ignored wherever it stands, and exactly six hex digits must remain. So
    // "##123456" passes, and "######", which has no digits, fails. Six bytes that form three UTF-8
    // letters are not six characters.
    const Case cases[] = {
        {"#FF8000", true},
        {"ff8000", true},
        {"#fF80#00", true},
        {"##123456", true},
        {"abcdef#", true},
        {"FF800", false},
        {"#FF80000", false},
        {"FF 800", false},
        {"FF800G", false},
        {"$FF8000", false},
        {"", false},
        {"######", false},
        {"\xC3\x84\xC3\x84\xC3\x84", false}, // six bytes, three letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHexColor(c.text), c.hex) << c.text;
}

TEST(HexColours, HexToColorReadsThreePairs)
{
    struct Case {
        const char* text;
        TColor color;
    };
    // Pairs are read as R, G, B and packed with blue in the high byte, so "#0080FF" gives
    // 0x00FF8000.
    const Case cases[] = {
        {"#0080FF", 0x00FF8000},   {"0080ffAB", 0x00FF8000}, // the tail is ignored
        {"#00#80#ff", 0x00FF8000}, {"FFFFFF", 0x00FFFFFF},   {"000000zz", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToColor(c.text), c.color) << c.text;
}

TEST(HexColours, HexToColorRaisesOnNoHexColour)
{
    for (const char* text : {"", "#", "12345", "#1234#5", "GG0000", "00 000", "0x1234", "-10000", "1234\xC3\x84"})
        EXPECT_THROW(HexToColor(text), EColourError) << text;
}

TEST(HexColours, HexToColorDefFallsBackToTheDefault)
{
    struct Case {
        const char* text;
        TColor color;
    };
    // Unlike HexToColor, "0080ffAB" falls back to the default here: its eight digits are not a hex
    // colour.
    const Case cases[] = {
        {"#12345", 0x00FFFFFF}, {"0080ffAB", 0x00FFFFFF}, {"", 0x00FFFFFF},
        {"zzzzzz", 0x00FFFFFF}, {"#0080ff", 0x00FF8000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexToColorDef(c.text, 0x00FFFFFF), c.color) << c.text;
}

TEST(HexColours, ColorToHexAndBack)
{
    // The output is uppercase RRGGBB with no '#', and the high byte is dropped: 0xAB0A0B0C has R
    // 0x0C, G 0x0B, B 0x0A.
    EXPECT_EQ(ColorToHex(0x00FF8000), "0080FF");
    EXPECT_EQ(ColorToHex(0xAB0A0B0C), "0C0B0A");
    for (TColor c : {0x000000u, 0xFFFFFFu, 0x0A1B2Cu, 0x00FF8000u})
        EXPECT_EQ(HexToColor("#" + ColorToHex(c)), c);
}

// --- Value texts ---

TEST(ValueTexts, RGBTextPadsWithZeros)
{
    // 0xFF09630A splits into R 0x0A = 10, G 0x63 = 99, B 0x09 = 9, and each is padded to three
    // digits.
    EXPECT_EQ(ColorToRGBText(0x00000080), "128 000 000");
    EXPECT_EQ(ColorToRGBText(0), "000 000 000");
    EXPECT_EQ(ColorToRGBText(0x000080FF), "255 128 000");
    EXPECT_EQ(ColorToRGBText(0xFF09630A), "010 099 009");
}

TEST(ValueTexts, OrangeWithPointAndComma)
{
    const TColor orange = 0x000080FF; // red 255, green 128, blue 0
    struct Case {
        std::string text;
        const char* point;
        const char* comma;
    };
    const auto texts = [&] {
        return std::vector<std::string>{
            ColorToRGBPercentText(orange, 2), ColorToHSVText(orange, 2), ColorToCMYText(orange, 2),
            ColorToCMYKText(orange, 2),       ColorToXYZText(orange, 2), ColorToRGBPercentText(orange, 0),
            ColorToHSVText(orange, 0),        ColorToXYZText(orange, 4),
        };
    };
    // Each value with two decimals is padded to six characters and the columns are joined by one
    // space. Worked case: green 128/255 = 50.196 % shows as " 50.20", and hue 0.08366 * 360 =
    // 30.12.
    const std::vector<std::string> point = {
        "100.00%  50.20%   0.00%", " 30.12 100.00 100.00", "  0.00  49.80 100.00", "  0.00  49.80 100.00   0.00",
        " 48.96  36.70   4.50",    "100%  50%   0%",       " 30 100 100",          " 48.9592  36.6983   4.5031",
    };
    {
        RegionalGuard guard(".");
        EXPECT_EQ(texts(), point);
    }
    {
        RegionalGuard guard(",");
        // The comma texts are the point texts with each '.' replaced.
        std::vector<std::string> comma = point;
        for (std::string& text : comma)
            for (char& c : text)
                if (c == '.')
                    c = ',';
        EXPECT_EQ(texts(), comma);
    }
}

TEST(ValueTexts, ColumnsAreCountedInCharacters)
{
    // The Arabic decimal separator is two bytes but one character wide.
    RegionalGuard guard("\xD9\xAB");
    const std::string text = ColorToCMYText(0x000080FF, 2);
    EXPECT_EQ(text,
              "  0\xD9\xAB"
              "00  49\xD9\xAB"
              "80 100\xD9\xAB"
              "00");
    // Three columns of six characters plus two spaces make 20 characters, while the byte count is
    // 23.
    EXPECT_EQ(UTF8Length(text), 20u);
}

TEST(ValueTexts, DecimalsOutsideTheUsualRange)
{
    RegionalGuard guard(".");
    // No decimals and a width of 3 for zero and negative counts.
    EXPECT_EQ(ColorToRGBPercentText(0x000080FF, -3), "100%  50%   0%");
    // Eighteen decimals at most; the columns stay aligned with the digits shown.
    const std::string many = ColorToCMYText(0x000080FF, 40);
    EXPECT_EQ(many, ColorToCMYText(0x000080FF, 18));
    // Each column is "100." plus 18 digits, 22 characters. Three columns and two spaces make 68.
    EXPECT_EQ(many.size(), 3u * 22 + 2);
    EXPECT_EQ(many.substr(0, 22), "  0.000000000000000000");
}

// The columns line up for every colour; the sweep over every colour is in the
// slow tests, this lattice holds every channel extreme and every hue sector.
TEST(ValueTexts, SameLengthOnALattice)
{
    RegionalGuard guard(".");
    for (int decimals : {0, 2, 4}) {
        // A column is three integer digits, the separator and the decimals, or just the three
        // digits when there are no decimals.
        const size_t column = decimals == 0 ? 3 : decimals + 4;
        // In order: RGB % adds three '%' signs to its two spaces, HSV, CMY and XYZ have two
        // spaces, and CMYK has four columns and three spaces.
        const size_t expected[] = {3 * column + 5, 3 * column + 2, 3 * column + 2, 4 * column + 3, 3 * column + 2};
        for (int r = 0; r < 256; r += (r == 0 || r >= 250) ? 1 : 17)
            for (int g = 0; g < 256; g += (g == 0 || g >= 250) ? 1 : 17)
                for (int b = 0; b < 256; b += (b == 0 || b >= 250) ? 1 : 17) {
                    const TColor c = RGBBytesToColor({uint8_t(r), uint8_t(g), uint8_t(b)});
                    const std::string texts[] = {ColorToRGBPercentText(c, decimals), ColorToHSVText(c, decimals),
                                                 ColorToCMYText(c, decimals), ColorToCMYKText(c, decimals),
                                                 ColorToXYZText(c, decimals)};
                    for (int i = 0; i < 5; ++i)
                        ASSERT_EQ(texts[i].size(), expected[i]) << "\"" << texts[i] << "\" of " << std::hex << c;
                }
    }
}

// --- Helpers for controls ---

TEST(ControlColours, ContrastColor)
{
    struct Case {
        TRGBBytes background;
        TColor text;
    };
    // The alpha byte is set on every background, so a high byte must not change the choice.
    const Case cases[] = {
        {{128, 128, 128}, 0xFFFFFF}, // sums to exactly 128
        {{129, 128, 128}, 0},        {{255, 255, 0}, 0},   {{0, 0, 255}, 0xFFFFFF},
        {{0, 0, 0}, 0xFFFFFF},       {{255, 255, 255}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContrastColor(RGBBytesToColor(c.background) | 0xFF000000), c.text) << Bytes(c.background);
}

TEST(ControlColours, ShiftColorChannels)
{
    struct Case {
        TRGBBytes in, out;
    };
    // The cases show channels up to 50 gaining 50 and channels above 50 losing 50: 50 becomes 100
    // but 51 becomes 1.
    const Case cases[] = {
        {{255, 255, 255}, {205, 205, 205}},
        {{0, 0, 0}, {50, 50, 50}},
        {{50, 51, 100}, {100, 1, 50}},
    };
    for (const Case& c : cases) {
        const TColor shifted = ShiftColorChannels(RGBBytesToColor(c.in) | 0xFF000000);
        // Whatever high byte the input carried, the result has none.
        EXPECT_EQ(shifted >> 24, 0u);
        EXPECT_EQ(Bytes(ColorToRGBBytes(shifted)), Bytes(c.out));
    }
}

} // namespace
