/*
 * Tests the conversions between the program's own text, colour and integer forms and Qt's. UTF-8
 * text must round-trip through QString with every character, including an embedded zero. Colours
 * swap their red and blue bytes, with special colour values taken from a given palette and two
 * markers mapped to an invalid and a fully transparent QColor. Integer texts are checked against a
 * fixed table and then against a second rule, written with regular expressions, on random texts.
 */
#include "QtBridge.h"

#include <QPalette>
#include <random>
#include <regex>
#include <gtest/gtest.h>

namespace {

TEST(QtBridge, Utf8RoundTripKeepsEveryCharacter)
{
    // The literal is split after \x9F because the following 'e' is a hex digit and would otherwise
    // be read as part of that escape.
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x86\x92 \xF0\x9F\x8E\xA8 \xD8\xB9";
    const QString q = Utf8ToQString(text);
    EXPECT_EQ(q, QStringLiteral(u"Grüße → 🎨 ع"));
    EXPECT_EQ(QStringToUtf8(q), text);
    // An embedded character code 0 (the absent marker) survives both ways.
    const std::string absent(1, '\0');
    // The zero byte counts as a character, not as the end of the text.
    EXPECT_EQ(Utf8ToQString(absent).size(), 1);
    EXPECT_EQ(QStringToUtf8(Utf8ToQString(absent)), absent);
}

TEST(QtBridge, ColourBytesSwapRedAndBlue)
{
    // TColor keeps red in its lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    const QColor c = ColorToQColor(0x00336699);
    EXPECT_EQ(c.red(), 0x99);
    EXPECT_EQ(c.green(), 0x66);
    EXPECT_EQ(c.blue(), 0x33);
    EXPECT_EQ(QColorToColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);
    EXPECT_EQ(QColorToColor(ColorToQColor(0x00FEDCBA)), 0x00FEDCBAu);
}

TEST(QtBridge, SpecialColoursComeFromThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Dark, QColor(1, 2, 3));
    palette.setColor(QPalette::Highlight, QColor(4, 5, 6));
    // clBtnShadow is read from the palette's Dark role and clHighlight from its Highlight role.
    EXPECT_EQ(ColorToQColor(clBtnShadow, palette), QColor(1, 2, 3));
    EXPECT_EQ(ColorToQColor(clHighlight, palette), QColor(4, 5, 6));
    EXPECT_FALSE(ColorToQColor(clDefault, palette).isValid());
    EXPECT_EQ(ColorToQColor(clNone, palette).alpha(), 0);
    // The reverse mappings: an invalid QColor gives clDefault, and a fully transparent one gives
    // clNone.
    EXPECT_EQ(QColorToColor(QColor()), clDefault);
    EXPECT_EQ(QColorToColor(QColor(Qt::transparent)), clNone);
}

TEST(QtBridge, IntegerTexts)
{
    struct Case {
        const char* text;
        bool valid;
        int32_t value;
    };
    // Hex texts take at most 8 digits, counting leading zeros, so "$000000001" fails while decimal
    // "007" passes; "$FFFFFFFF" reads as 32 unsigned bits and comes back as -1.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"+42", true, 42},
        {"-42", true, -42},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$ff", true, 255},
        {"$FF", true, 255},
        {"$7FFFFFFF", true, 2147483647},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"$000000001", false, 0},
        {"$00000001", true, 1},
        {"$", false, 0},
        {"$-1", false, 0},
        {"$+1", false, 0},
        {"0x10", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.0", false, 0},
        {"12a", false, 0},
    };
    for (const Case& c : cases) {
        // The 12345 sentinel shows that a failed read leaves the value untouched.
        int32_t value = 12345;
        EXPECT_EQ(TryReadIntegerText(c.text, value), c.valid) << c.text;
        EXPECT_EQ(value, c.valid ? c.value : 12345) << c.text;
        EXPECT_EQ(IsIntegerText(c.text), c.valid) << c.text;
    }
}

// A second spelling of the rule, by regular expression and wide arithmetic,
// checked against the reader on random texts from the characters that matter.
TEST(QtBridge, IntegerTextsAgreeWithAReferenceOnRandomTexts)
{
    const std::regex decimal("[+-]?[0-9]+");
    const std::regex hex("\\$[0-9A-Fa-f]+");
    const std::string alphabet = "+-$0123456789aAfFgx ";
    // The fixed seed makes every run try the same texts, so a failure can be repeated.
    std::mt19937 random(20261212);
    int validCount = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Lengths run from 0 to 12 characters, which includes the empty text.
        const size_t length = random() % 13;
        for (size_t k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        bool valid = false;
        int64_t value = 0;
        if (std::regex_match(text, decimal)) {
            const std::string digits = text.substr(text[0] == '+' || text[0] == '-' ? 1 : 0);
            // Leading zeros are dropped but one digit is kept: for "000", find_first_not_of gives
            // npos, the min picks size - 1 = 2, and "0" is left.
            const std::string trimmed = digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
            // Without leading zeros, more than 10 digits is out of the 32-bit range, and this
            // limit also keeps stoll from overflowing.
            if (trimmed.size() <= 10) {
                value = std::stoll(trimmed) * (text[0] == '-' ? -1 : 1);
                valid = value >= INT32_MIN && value <= INT32_MAX;
            }
        } else if (std::regex_match(text, hex)) {
            const std::string digits = text.substr(1);
            if (digits.size() <= 8) {
                // Up to 8 hex digits fit 32 bits; going through uint32_t wraps values above
                // 0x7FFFFFFF to negatives, as the reader does.
                value = static_cast<int32_t>(static_cast<uint32_t>(std::stoull(digits, nullptr, 16)));
                valid = true;
            }
        }
        int32_t read = 0;
        // ASSERT stops at the first text where the reader and the rule disagree, so one bad text
        // is not repeated thousands of times.
        ASSERT_EQ(TryReadIntegerText(text, read), valid) << '"' << text << '"';
        if (valid) {
            ASSERT_EQ(read, value) << '"' << text << '"';
            ++validCount;
        }
    }
    // The alphabet makes valid texts common enough to cover both forms.
    EXPECT_GT(validCount, 1000);
}

} // namespace
