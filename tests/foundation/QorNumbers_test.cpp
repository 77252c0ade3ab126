/*
 * Tests ConvertBase, the digit alphabet and TBigNumber. Fixed cases pin how case, whitespace,
 * leading zeros, characters outside the alphabet and digits at or above the source base are
 * treated. Two tests compare many conversions with Python's arbitrary-precision integers through
 * /usr/bin/python3. The alphabet runs 0-9, A-Z, a-z, so base 62 tells upper from lower case, while
 * base 16 accepts "ff" as "FF".
 */
#include "QorNumbers.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

std::string Convert(const std::string& AText, int AFrom, int ATo)
{
    // Preset so a call that leaves the output alone is caught; the unsupported-base test needs it
    // replaced by empty text.
    std::string result = "unset";
    ConvertBase(AText, static_cast<uint8_t>(AFrom), static_cast<uint8_t>(ATo), result);
    return result;
}

TEST(QorNumbers, ConvertBaseCases)
{
    struct Case {
        const char* text;
        int from;
        int to;
        const char* expected;
    };
    // Worked cases: "1-1" from base 10 reads as digits 1,0,1, which is 101 in base 10 and 65 in
    // base 16. "1A" weighs A as 10, so 1*10+10 = 20. In the same base leading zeros stay ("007"),
    // but across bases they drop ("0010" from base 2 is "2"). The last two cases are 2^128-1 and
    // 2^128, beyond any 64-bit integer.
    const Case cases[] = {
        {"FF", 16, 10, "255"},
        {"ff", 16, 10, "255"},
        {"255", 10, 2, "11111111"},
        {"z", 62, 10, "61"},
        {"Z", 62, 10, "35"},
        {"10", 10, 62, "A"},
        {"61", 10, 62, "z"},
        {"62", 10, 62, "10"},
        {"0", 16, 10, "0"},
        {"000", 16, 10, "0"},
        {"007", 10, 10, "007"}, // the number's own base keeps the digits as written
        {"12", 10, 10, "12"},
        {"", 16, 10, "0"},
        {" \t\r\n ", 16, 10, "0"},
        {"  FF\n", 16, 2, "11111111"},
        {"0010", 2, 10, "2"},   // leading zeros vanish across bases
        {"1-1", 10, 10, "101"}, // a character outside the alphabet is a 0 digit
        {"1-1", 10, 16, "65"},
        {"A", 10, 16, "A"},   // a digit at or above the source base is weighted as it is
        {"1A", 10, 10, "20"}, // and carried in the own base
        {"ffffffffffffffffffffffffffffffff", 16, 10, "340282366920938463463374607431768211455"},
        {"340282366920938463463374607431768211456", 10, 16, "100000000000000000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << "->" << c.to;
}

TEST(QorNumbers, UnsupportedBasesGiveEmptyText)
{
    // A base outside 2 to 62 on either side gives empty text, not the preset.
    EXPECT_EQ(Convert("12", 0, 10), "");
    EXPECT_EQ(Convert("12", 10, 1), "");
    EXPECT_EQ(Convert("12", 10, 63), "");
}

TEST(QorNumbers, DigitAlphabet)
{
    EXPECT_EQ(DigitValue('0'), 0);
    EXPECT_EQ(DigitValue('9'), 9);
    EXPECT_EQ(DigitValue('A'), 10);
    EXPECT_EQ(DigitValue('Z'), 35);
    EXPECT_EQ(DigitValue('a'), 36);
    EXPECT_EQ(DigitValue('z'), 61);
    EXPECT_EQ(DigitValue('-'), 0);
    EXPECT_EQ(DigitChar(0), "0");
    EXPECT_EQ(DigitChar(35), "Z");
    EXPECT_EQ(DigitChar(61), "z");
    EXPECT_EQ(DigitChar(62), "");
    EXPECT_EQ(DigitChar(-1), "");
}

TEST(QorNumbers, ArithmeticKeepsDigitsInBase)
{
    TBigNumber number(10);
    // 7 * 2147483647 = 15032385529, above 2^32, so the product must not wrap at 32 bits.
    number.SetValue(7);
    number.MultiplyBy(2147483647); // exact beyond 32 bits
    std::string text;
    number.ToText(text);
    EXPECT_EQ(text, "15032385529");
    // Adding twelve nines, 999999999999, to 15032385529 gives 1015032385528.
    number.AddDigits({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    number.ToText(text);
    EXPECT_EQ(text, "1015032385528");
    // The expected text is 1015032385528 + 2147483647, so here SetValue adds to the value already
    // held rather than replacing it.
    number.SetValue(2147483647);
    number.ToText(text);
    EXPECT_EQ(text, "1017179869175");
    TIntArray digits;
    number.GetDigits(digits);
    for (int32_t d : digits) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 10);
    }
    // The last decimal digit of 1017179869175 is 5, so GetDigits puts the least significant digit
    // first.
    EXPECT_EQ(digits.front(), 5); // least significant first

    TBigNumber zero(16);
    zero.ToText(text);
    EXPECT_EQ(text, "0");
}

// Long digests against python's integers, the way the hash views use it.
TEST(QorNumbers, LongNumbersMatchPython)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    // A fixed seed makes the digests, and so any failure, repeat from run to run.
    std::mt19937 random(42);
    const char* hex = "0123456789abcdef";
    std::vector<std::string> inputs;
    for (int length : {1, 8, 40, 64, 128, 300}) {
        std::string digest;
        for (int i = 0; i < length; ++i)
            digest += hex[random() % 16];
        inputs.push_back(digest);
    }
    std::ostringstream script;
    script << "A='0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'\n"
              "def conv(n,b):\n"
              "  s=''\n"
              "  while n: s=A[n%b]+s; n//=b\n"
              "  return s or '0'\n";
    for (const std::string& in : inputs)
        for (int base : {2, 10, 36, 62})
            script << "print(conv(int('" << in << "',16)," << base << "))\n";
    int exitCode = -1;
    const std::string output = tktest::RunCommand("/usr/bin/python3 -c " + tktest::ShellQuote(script.str()), &exitCode);
    ASSERT_EQ(exitCode, 0);
    std::istringstream lines(output);
    for (const std::string& in : inputs) {
        for (int base : {2, 10, 36, 62}) {
            std::string expected;
            std::getline(lines, expected);
            EXPECT_EQ(Convert(in, 16, base), expected) << in << " to base " << base;
        }
    }
}

// Numbers that span many chunks and limbs, in every direction, with digits at
// or above the source base (weighted like any other) and leading zeros.
TEST(QorNumbers, ChunkedConversionMatchesPython)
{
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::mt19937 random(124);
    struct Case {
        std::string text;
        int source;
        int target;
    };
    std::vector<Case> cases;
    for (int length : {1, 9, 17, 18, 19, 64, 200, 2500})
        for (int source : {2, 3, 10, 16, 36, 62})
            for (int target : {2, 7, 10, 16, 36, 62}) {
                // About one case in three starts with "00" so leading zeros are exercised.
                std::string text(random() % 3 == 0 ? "00" : "");
                for (int i = 0; i < length; ++i)
                    text += alphabet[random() % (random() % 4 == 0 ? 62 : static_cast<unsigned>(source))];
                cases.push_back({text, source, target});
            }
    std::ostringstream script;
    // For bases up to 36 the Python parse upper-cases the text, and it weighs each character by
    // its place in the alphabet even past the base. This mirrors how the fixed cases show
    // ConvertBase treating case and oversized digits.
    script << "A='" << alphabet << "'\n"
           << "def conv(n,b):\n"
              "  s=''\n"
              "  while n: s=A[n%b]+s; n//=b\n"
              "  return s or '0'\n"
              "def parse(t,b):\n"
              "  n=0\n"
              "  for c in (t.upper() if b<=36 else t): n=n*b+A.index(c)\n"
              "  return n\n";
    for (const Case& c : cases)
        script << "print(conv(parse('" << c.text << "'," << c.source << ")," << c.target << "))\n";
    int exitCode = -1;
    const std::string output = tktest::RunCommand("/usr/bin/python3 -c " + tktest::ShellQuote(script.str()), &exitCode);
    ASSERT_EQ(exitCode, 0);
    std::istringstream lines(output);
    for (const Case& c : cases) {
        std::string expected;
        std::getline(lines, expected);
        if (c.source == c.target)
            continue; // digits are then taken as written, leading zeros included
        EXPECT_EQ(Convert(c.text, static_cast<uint8_t>(c.source), static_cast<uint8_t>(c.target)), expected)
            << c.text.substr(0, 40) << " from " << c.source << " to " << c.target;
    }
}

} // namespace
