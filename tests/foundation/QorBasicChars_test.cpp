/*
 * Checks the text helpers of QorBasic.h: UTF-8 case mapping, decoding, encoding and validation,
 * ASCII-only helpers, trimming, number parsing, filters, replacing, wrapping and wildcard
 * matching. Most tests run a table of inputs and expected outputs through one loop, streaming the
 * input into the failure message. Two tests compare against independent references. One uses the
 * Unicode data of the local Python, printed by a script written to a temporary folder. The other
 * compares against a walk that applies DecodeUTF8 one character at a time. TestSupport.h supplies
 * the temporary folder, file writing and command running for the Python check.
 */
#include "QorBasic.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(UTF8Case, UpperAndLower)
{
    const struct {
        std::string lower, upper;
    } cases[] = {
        {"abc xyz 09", "ABC XYZ 09"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C"}, // German umlauts
        {"\xD1\x91\xD0\xB6", "\xD0\x81\xD0\x96"},                 // Cyrillic
        {"\xCE\xB1\xCF\x89", "\xCE\x91\xCE\xA9"},                 // Greek
        {"\xC5\x82\xC4\x85", "\xC5\x81\xC4\x84"},                 // Polish
        {"\xEF\xBD\x81", "\xEF\xBC\xA1"},                         // full-width a
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},                 // Deseret, four bytes
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"}, // Chinese has no case
    };
    // Each pair is checked in both directions, so the upper and lower tables must be inverse on
    // these characters.
    for (const auto& c : cases) {
        EXPECT_EQ(UTF8UpperCase(c.lower), c.upper) << c.lower;
        EXPECT_EQ(UTF8LowerCase(c.upper), c.lower) << c.upper;
    }
    // Mappings to several characters are left out: the sharp s stays.
    EXPECT_EQ(UTF8UpperCase("stra\xC3\x9F"
                            "e"),
              "STRA\xC3\x9F"
              "E");
    // Dotless i upper-cases to ASCII I and the text gets shorter.
    EXPECT_EQ(UTF8UpperCase("\xC4\xB1"), "I");
    // Bytes that are no UTF-8 pass through unchanged.
    EXPECT_EQ(UTF8UpperCase(std::string("a\xFF\xC3(b\xE2\x82", 7)), std::string("A\xFF\xC3(B\xE2\x82", 7));
    // The explicit length keeps the embedded NUL, and the letter after it is still lowered, so a
    // NUL does not end processing.
    EXPECT_EQ(UTF8LowerCase(std::string("\xC0\x81Z\0Q", 5)), std::string("\xC0\x81z\0q", 5));
}

TEST(UTF8Case, AsciiUpperCaseKeepsEveryOtherByte)
{
    // The dotless i and the German umlaut stay, so byte positions agree.
    const std::string text = "a\xC4\xB1<b\xC3\xA4z>";
    // Only ASCII bytes are mapped, so the size stays the same, unlike UTF8UpperCase, which
    // shortens the dotless i.
    const std::string upper = AsciiUpperCase(text);
    EXPECT_EQ(upper, "A\xC4\xB1<B\xC3\xA4Z>");
    EXPECT_EQ(upper.size(), text.size());
}

// The case tables against the Unicode data of the machine's Python.
TEST(UTF8Case, AgreesWithPythonForEverySimpleMapping)
{
    // Without the interpreter the test fails rather than passing with nothing checked.
    ASSERT_TRUE(tktest::ToolInstalled("/usr/bin/python3", "python3"));
    tktest::TempDir dir;
    // The script walks three code point ranges and skips surrogates and unprintable characters. It
    // writes one tab-separated line per character: the character, its upper form and its lower
    // form. A mapping to several characters is written as the character itself, matching the
    // single-character rule shown above.
    const std::string script =
        "import sys\n"
        "out = []\n"
        "for cp in list(range(0x20, 0x3000)) + list(range(0xFF00, 0xFF60)) + list(range(0x10400, 0x10450)):\n"
        "    ch = chr(cp)\n"
        "    if 0xD800 <= cp <= 0xDFFF or not ch.isprintable():\n"
        "        continue\n"
        "    u, l = ch.upper(), ch.lower()\n"
        "    out.append(ch + '\\t' + (u if len(u) == 1 else ch) + '\\t' + (l if len(l) == 1 else ch))\n"
        "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))\n";
    tktest::WriteFileBytes(dir.file("case.py"), script);
    int exitCode = -1;
    const std::string output =
        tktest::RunCommand("/usr/bin/python3 " + tktest::ShellQuote(dir.file("case.py")), &exitCode);
    ASSERT_EQ(exitCode, 0);
    TStrArray lines;
    ExplodeByChar(lines, '\n', output);
    // More than 5000 lines ensures an empty or cut-off output cannot pass the loop with nothing
    // compared.
    ASSERT_GT(lines.size(), 5000u);
    int failures = 0;
    for (const std::string& line : lines) {
        TStrArray fields;
        ExplodeByChar(fields, '\t', line);
        ASSERT_EQ(fields.size(), 3u);
        // Every mismatch is counted, but only the first nine are reported, because ++failures < 10
        // holds for counts 1 to 9.
        if ((UTF8UpperCase(fields[0]) != fields[1] || UTF8LowerCase(fields[0]) != fields[2]) && ++failures < 10)
            ADD_FAILURE() << "case of " << fields[0];
    }
    EXPECT_EQ(failures, 0);
}

TEST(UTF8Primitives, DecodeIsStrict)
{
    // A length of 0 means the bytes were rejected, and then the code point is not compared.
    const struct {
        const char* text;
        size_t length;
        uint32_t codePoint;
    } cases[] = {
        {"A", 1, 0x41},
        {"\xC3\xA4", 2, 0xE4},
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC0\xAF", 0, 0},         // overlong "/"
        {"\xC1\xBF", 0, 0},         // overlong, 2 bytes
        {"\xE0\x80\xAE", 0, 0},     // overlong ".", 3 bytes
        {"\xF0\x80\x80\xAF", 0, 0}, // overlong "/", 4 bytes
        {"\xED\xA0\x80", 0, 0},     // a surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // above U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\x80", 0, 0},
        {"\xE2\x82", 0, 0}, // cut short
        {"\xE2\x41\x41", 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t cp = 0;
        // Decoding starts at offset 0. A return of 0 rejects overlong forms, surrogates, values
        // above U+10FFFF, stray continuation bytes and cut-off or broken sequences.
        EXPECT_EQ(DecodeUTF8(c.text, 0, cp), c.length) << c.text;
        if (c.length > 0) {
            EXPECT_EQ(cp, c.codePoint) << c.text;
        }
    }
}

TEST(UTF8Primitives, EncodeAndDecodeRoundTripEveryCodePoint)
{
    // The loop covers every code point from 0 to U+10FFFF. Surrogates are skipped because they
    // have no valid UTF-8 form.
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string text;
        AppendUTF8(text, cp);
        // The start value is one no code point can have, so a decoder that writes nothing is
        // caught.
        uint32_t back = 0xFFFFFFFF;
        ASSERT_EQ(DecodeUTF8(text, 0, back), text.size()) << cp;
        ASSERT_EQ(back, cp);
        // One code point must encode to a text of exactly one character.
        ASSERT_EQ(UTF8Length(text), 1u);
    }
}

TEST(UTF8Primitives, CleanReplacesEveryInvalidByte)
{
    EXPECT_EQ(CleanUTF8("a\xC3\xA4\xF0\x9F\x98\x80"), "a\xC3\xA4\xF0\x9F\x98\x80");
    // Each rejected byte gets its own replacement, so the two-byte overlong turns into two
    // replacements, not one.
    EXPECT_EQ(CleanUTF8("a\xC0\xAF"
                        "b"),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(CleanUTF8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // The NUL is valid UTF-8 and stays; only the 0xFF byte is replaced, so the text grows from 2
    // to 4 bytes.
    EXPECT_EQ(CleanUTF8(std::string("\0\xFF", 2)), std::string("\0\xEF\xBF\xBD", 4));
}

// The valid prefix against the one decoder, byte by byte, with characters and
// faults placed around the 32-byte steps of the ASCII run check, the 128-byte
// groups of the vector checks and the hand-over from the 512-bit check to the
// 256-bit one.
TEST(UTF8Primitives, ValidPrefixAgreesWithTheDecoder)
{
    // Returns the offset of the first character DecodeUTF8 rejects, or the full size when none is
    // rejected.
    const auto slowPrefix = [](std::string_view AText) {
        size_t i = 0;
        while (i < AText.size()) {
            uint32_t cp = 0;
            const size_t length = DecodeUTF8(AText, i, cp);
            if (length == 0)
                return i;
            i += length;
        }
        return i;
    };
    const std::string pieces[] = {"\xC3\xA4",     "\xE2\x82\xAC",      "\xF0\x9F\x98\x80", "\xC0\xAF",
                                  "\xED\xA0\x80", "\xF4\x90\x80\x80",  "\xE2\x82",         "\xFF",
                                  "\x80",         std::string(1, '\0')};
    for (const std::string& piece : pieces) {
        // The offsets sit just before, on and after multiples of 32, 128 and 512, so a multibyte
        // piece can straddle a block edge.
        for (size_t at : {0u,   1u,   29u,  30u,  31u,  32u,  33u,  63u,  64u,  95u,  125u, 126u, 127u, 128u,
                          129u, 255u, 256u, 383u, 384u, 385u, 446u, 447u, 511u, 512u, 639u, 640u, 1023u}) {
            // The tail lengths put the piece at the very end, before a partial block, or before
            // several full blocks.
            for (size_t tail : {0u, 1u, 40u, 200u, 600u}) {
                const std::string text = std::string(at, 'a') + piece + std::string(tail, 'b');
                EXPECT_EQ(UTF8ValidPrefix(text), slowPrefix(text)) << at << "+" << piece.size() << "+" << tail;
                // IsValidUTF8 must agree with the reference prefix covering the whole text.
                EXPECT_EQ(IsValidUTF8(text), slowPrefix(text) == text.size());
            }
        }
    }
    EXPECT_TRUE(IsValidUTF8(""));
    EXPECT_TRUE(IsValidUTF8(std::string(1000, 'x')));
    // Long texts of mixed pieces, so that faults land anywhere in and across
    // the vector blocks, also in their last bytes and cut short at the end.
    const std::string mixed[] = {"a",
                                 "bcd",
                                 "\xC3\xA4",
                                 "\xE2\x82\xAC",
                                 "\xF0\x9F\x98\x80",
                                 "\xEF\xBF\xBF",
                                 "\xF4\x8F\xBF\xBF",
                                 "\xE0\xA0\x80",
                                 "\xED\x9F\xBF",
                                 "\xC2\x80"};
    const std::string faults[] = {"\xC0\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5",     "\xC3",
                                  "\xE2\x82", "\x80",         "\xBF\xBF",     "\xF0\x8F\xBF\xBF", "\xC1\xBF", "\xFE"};
    uint32_t x = 99;
    // This is a linear congruential sequence with a fixed seed of 99, so every run builds the same
    // 3000 texts and a failing round can be rerun by its number.
    const auto next = [&x](uint32_t AModulo) {
        x = x * 1103515245 + 12345;
        return (x >> 8) % AModulo;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Even rounds aim for at least 40 to 439 bytes and odd rounds for 40 to 2039; the loop
        // below may run a piece past the target.
        const size_t length = 40 + next(round % 2 == 0 ? 400 : 2000);
        // One piece in three is a run of 0 to 39 ASCII bytes, so ASCII runs of varied length break
        // up the multibyte text.
        while (text.size() < length)
            text += next(3) == 0 ? std::string(next(40), 'z') : mixed[next(std::size(mixed))];
        // Three rounds in four get one fault, inserted anywhere from the start to the end,
        // possibly inside a character; the fourth round stays valid.
        if (round % 4 != 0)
            text.insert(next(static_cast<uint32_t>(text.size() + 1)), faults[next(std::size(faults))]);
        ASSERT_EQ(UTF8ValidPrefix(text), slowPrefix(text)) << round;
    }
}

TEST(AsciiPrimitives, HexDigitsAndUpperCase)
{
    // All 256 byte values are checked against the digit string: hex digits of either case give 0
    // to 15, and every other byte gives -1.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const std::string digits = "0123456789abcdef";
        const size_t lower = digits.find(static_cast<char>(b >= 'A' && b <= 'F' ? b + 32 : b));
        EXPECT_EQ(HexDigitValue(c), b != 0 && lower != std::string::npos ? static_cast<int>(lower) : -1) << b;
        EXPECT_EQ(AsciiUpperCase(c), b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c) << b;
    }
    EXPECT_EQ(HexDigitChar(0), '0');
    // 0xAB gives B, the digit for its low four bits, in upper case.
    EXPECT_EQ(HexDigitChar(0xAB), 'B');
    // Only ASCII letters change: no locale, and UTF-8 bytes stay as they are.
    EXPECT_EQ(AsciiUpperCase(std::string("iz\xC3\xA4-09")), "IZ\xC3\xA4-09");
}

TEST(Trim, BlanksAndControlCharacters)
{
    // Blanks, tabs, line breaks and the byte 0x01 are trimmed at both ends, while the blank inside
    // stays.
    EXPECT_EQ(Trim(" \t\r\na b\x01 "), "a b");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    // Non-ASCII bytes are text, never trimmed.
    EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ(TrimCharSet("--a-b--", "-"), "a-b");
    EXPECT_EQ(TrimCharSet("---", "-"), "");
    // An empty character set trims nothing.
    EXPECT_EQ(TrimCharSet("x", ""), "x");
    EXPECT_EQ(TrimRightCharSet("..a..", "."), "..a");
}

TEST(TryStrToInt, DecimalIntegersOnly)
{
    // Per the cases, only an optional single sign followed by digits is accepted, across the full
    // 32-bit range. Blanks, a second sign, a hex prefix, a fraction and overflow all fail.
    const struct {
        std::string text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"12", true, 12},
        {"-3", true, -3},
        {"+7", true, 7},
        {"", false, 0},
        {"1.5", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"0x10", false, 0},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // StrToIntDef returns the default when the text does not parse.
    EXPECT_EQ(StrToIntDef("x", -9), -9);
}

TEST(TextFilters, CollapsePadDigitsClasses)
{
    // Only runs of spaces shrink to one space. Tab runs stay, and spaces at the edges are kept,
    // not trimmed.
    EXPECT_EQ(CollapseSpaces("  a   b "), " a b ");
    EXPECT_EQ(CollapseSpaces("a\t\tb"), "a\t\tb");
    EXPECT_EQ(PadLeft("7", '0', 3), "007");
    // The width counts characters: two two-byte characters need one pad character to reach 3.
    EXPECT_EQ(PadLeft("\xC3\x84\xC3\x96", ' ', 3), " \xC3\x84\xC3\x96");
    EXPECT_EQ(PadLeft("1234", '0', 3), "1234");
    // A width at or below the text length, negative widths included, returns the text unchanged.
    EXPECT_EQ(PadLeft("1", '0', -2), "1");
    // Only the first run of digits is kept, so 456, and the 0 after the blank, are dropped.
    EXPECT_EQ(DigitsOnly("abc123def456"), "123");
    EXPECT_EQ(DigitsOnly("12 0 R"), "12");
    EXPECT_EQ(DigitsOnly("abc"), "");
    // From the cases: the first flag keeps digits, the second and third together keep ASCII
    // letters, and the last upper-cases what is kept. The hyphen and the two-byte letter pass
    // under no flag.
    EXPECT_EQ(FilterCharClasses("Ab-3\xC3\xA7", false, true, true, false), "Ab");
    EXPECT_EQ(FilterCharClasses("Ab-3\xC3\xA7", true, false, false, false), "3");
    EXPECT_EQ(FilterCharClasses("Ab-3\xC3\xA7", true, true, true, true), "AB3");
}

TEST(CountSentences, RunsEndedByEndingBytes)
{
    // Both counters run on the same cases and must give the same number; a text of blanks and an
    // ending byte gives 0.
    const struct {
        std::string text;
        int32_t count;
    } cases[] = {
        {"Hello world.", 2}, {"Hello world", 1}, {"  !", 0}, {"", 0}, {"a.b?c!\r\nd\n", 4}, {"\xC3\xA4\xC3\xB6 x", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountSentences(c.text), c.count) << c.text;
        EXPECT_EQ(CountWords(c.text), c.count) << c.text;
    }
}

TEST(StringReplaceAll, EveryLengthCombination)
{
    const struct {
        std::string text, oldText, newText, result;
    } cases[] = {
        {"a;b;c", ";", ",", "a,b,c"},
        {"abb", "ab", "ba", "bba"}, // the replacement forms the next match
        // Equal lengths are changed in place and scanned on by one byte, so a
        // replacement can match again; other lengths move past the old text,
        // as a rescan could grow the text without end ("a" by "aa").
        {"aaa", "aa", "ba", "bba"},
        {"aaa", "aa", "bax", "baxa"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"aXbXc", "X", "", "abc"},
        {"text", "", "x", "text"},
        {"a.b", ".", "::", "a::b"},
        {"aaaa", "aa", "b", "bb"},
        {"xaaay", "aa", "bbb", "xbbbay"},
        {"ab", "abc", "", "ab"},
        {"", "a", "b", ""},
        {"\xC3\xA4x\xC3\xA4", "\xC3\xA4", "ae", "aexae"},
    };
    // Per the cases, an empty old text leaves the input unchanged, and an old text longer than the
    // input finds nothing.
    for (const auto& c : cases)
        EXPECT_EQ(StringReplaceAll(c.text, c.oldText, c.newText), c.result) << c.text << " " << c.oldText;
}

TEST(UnescapeLineBreaks, EscapesAndDoubledEscapes)
{
    // A doubled backslash before r or n gives one literal backslash and keeps the letter. A
    // backslash before any other character stays as it is.
    const struct {
        std::string text, result;
    } cases[] = {
        {"a\\rb", "a\rb"},      {"a\\\\rb", "a\\rb"}, {"a\\nb\\\\n", "a\nb\\n"},
        {"a\\r\\nb", "a\r\nb"}, {"plain", "plain"},   {"c:\\x", "c:\\x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeLineBreaks(c.text), c.result) << c.text;
}

TEST(WrapTextAtChars, BreaksAndHardCuts)
{
    // Per the cases, a break at a blank drops the blank, while a comma stays at the end of its
    // line. With no break characters, or a width of 0, lines are cut hard, one character at least.
    const struct {
        std::string text;
        int32_t width;
        std::string breaks, result;
    } cases[] = {
        {"ab cd ef", 5, " ", "ab\r\ncd ef"},
        {"abcdefg", 3, "", "abc\r\ndef\r\ng"},
        {"x", 5, " ", "x"},
        {"", 5, " ", ""},
        {"abc", 0, "", "a\r\nb\r\nc"},
        {"one two three", 7, " ", "one\r\ntwo\r\nthree"},
        {"a,b,c,d", 4, ",", "a,b,\r\nc,d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapTextAtChars(c.text, c.width, c.breaks, "\r\n"), c.result) << c.text;
}

// A hard cut moves back to the start of a UTF-8 character, so wrapped Chinese
// or Japanese texts stay valid.
TEST(WrapTextAtChars, HardCutsKeepCharactersWhole)
{
    const std::string zh = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95"; // four 3-byte characters
    // Width 4 holds one 3-byte character and width 7 holds two, so each cut moves back from byte 4
    // or byte 7 to the last character start.
    EXPECT_EQ(WrapTextAtChars(zh, 4, "", "|"), "\xE4\xB8\xAD|\xE6\x96\x87|\xE6\xB5\x8B|\xE8\xAF\x95");
    EXPECT_EQ(WrapTextAtChars(zh, 7, "", "|"), "\xE4\xB8\xAD\xE6\x96\x87|\xE6\xB5\x8B\xE8\xAF\x95");
    // A width below one character still advances by whole characters.
    EXPECT_EQ(WrapTextAtChars(zh, 1, "", "|"), "\xE4\xB8\xAD|\xE6\x96\x87|\xE6\xB5\x8B|\xE8\xAF\x95");
    // Width 2 would split the two-byte character after a, so the cut moves back and that character
    // gets a line of its own.
    EXPECT_EQ(WrapTextAtChars("a\xC3\xA4"
                              "b",
                              2, "", "|"),
              "a|\xC3\xA4|b");
}

TEST(WrapLines, DecidesByCharacters)
{
    const std::string line80(80, 'a');
    const std::string line81 = std::string(40, 'b') + " " + std::string(40, 'c');
    // The result array starts non-empty, so the check also shows that WrapLines replaces its
    // contents.
    TStrArray result{"emptied"};
    // Eighty characters fit width 80, the 81-character line breaks at its blank, and the CR LF
    // inside the third line splits it as well.
    WrapLines(80, " ", result, {line80, line81, "x\r\ny"});
    EXPECT_EQ(result, (TStrArray{line80, std::string(40, 'b'), std::string(40, 'c'), "x", "y"}));
    // 40 two-byte characters are 80 bytes but only 40 characters: left alone.
    std::string umlauts;
    for (int i = 0; i < 40; ++i)
        umlauts += "\xC3\xA4";
    WrapLines(50, " ", result, {umlauts});
    EXPECT_EQ(result, TStrArray{umlauts});
}

TEST(IsBinaryText, ControlBytes)
{
    // Tab, CR, LF and the bytes 0x0B, 0x0C, 0x15 and 0x1A count as text. NUL and 0x1B make a text
    // binary, while 0x7F and non-ASCII bytes do not.
    EXPECT_FALSE(IsBinaryText("a\tb\r\n\x0B\x0C\x15\x1A"));
    EXPECT_TRUE(IsBinaryText(std::string("a\0b", 3)));
    EXPECT_TRUE(IsBinaryText("a\x1B"));
    EXPECT_FALSE(IsBinaryText(""));
    EXPECT_FALSE(IsBinaryText("\xC3\xA4\x7F"));
}

TEST(MatchesWildcard, StarsAndQuestionMarks)
{
    // The pattern must cover the whole text, so an empty pattern matches only an empty text, and ?
    // takes one whole UTF-8 character. The last case pairs many stars with a final letter absent
    // from the text, a shape on which plain backtracking takes exponential time.
    const struct {
        std::string text, pattern;
        bool ignoreCase, match;
    } cases[] = {
        {"file.txt", "*.txt", false, true},
        {"file.TXT", "*.txt", false, false},
        {"file.TXT", "*.txt", true, true},
        {"\xC3\xA4.txt", "?.txt", false, true},
        {"\xC3\x84.TXT", "\xC3\xA4.*", true, true},
        {"abc", "a*b*c", false, true},
        {"abc", "a*b*d", false, false},
        {"", "*", false, true},
        {"", "?", false, false},
        {"abc", "", false, false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcard(c.text, c.pattern, c.ignoreCase), c.match) << c.text << " " << c.pattern;
}

} // namespace
