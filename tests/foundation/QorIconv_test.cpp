#include "QorIconv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Overlong spellings of "/" and "." in every length: a lax decoder turns them
// into the plain characters and so past a check for path separators.
struct TOverlong {
    const char* bytes;
    size_t length;
};
constexpr TOverlong kOverlongs[] = {
    {"\xC0\xAF", 2}, {"\xE0\x80\xAF", 3}, {"\xF0\x80\x80\xAF", 4},
    {"\xC0\xAE", 2}, {"\xE0\x80\xAE", 3}, {"\xF0\x80\x80\xAE", 4},
};

std::string ToPage(int32_t ACode, const std::string& AText, TUnmappableChars AMode)
{
    std::string out;
    UTF8ToSingleByte(ACode, AText, AMode, out);
    return out;
}

TEST(QorIconv, OverlongFormsAreNoCharacters)
{
    for (const TOverlong& o : kOverlongs) {
        const std::string text = "a" + std::string(o.bytes, o.length) + "b";
        for (int32_t code : {1, 1252, 1250, 88591}) {
            // Every byte of the overlong form starts no valid sequence: one "?" each.
            EXPECT_EQ(ToPage(code, text, TUnmappableChars::BestFit), "a" + std::string(o.length, '?') + "b")
                << o.length << "-byte form in " << code;
            EXPECT_EQ(ToPage(code, text, TUnmappableChars::Omit), "ab") << o.length << "-byte form in " << code;
        }
    }
}

TEST(QorIconv, InvalidSequencesAreCharactersThePageLacks)
{
    struct Case {
        const char* text;
        const char* bestFit;
        const char* omit;
    };
    const Case cases[] = {
        {"a\xC3\xA4\xE2\x82\xAC", "a\xE4\x80", "a\xE4\x80"}, // well-formed: a-umlaut and euro sign
        {"\xED\xA0\x80", "???", ""},                         // an encoded surrogate
        {"\xF4\x90\x80\x80", "????", ""},                    // above U+10FFFF
        {"x\xC3", "x?", "x"},                                // cut short at the end
        {"\xFF\xFE", "??", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToPage(1252, c.text, TUnmappableChars::BestFit), c.bestFit) << c.text;
        EXPECT_EQ(ToPage(1252, c.text, TUnmappableChars::Omit), c.omit) << c.text;
    }
}

TEST(QorIconv, EveryByteOfAPageSurvivesTheRoundTrip)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    for (int32_t code : {1252, 1250, 1251, 1253, 88591, 88592}) {
        std::string text;
        SingleByteToUTF8(code, bytes, text);
        EXPECT_EQ(ToPage(code, text, TUnmappableChars::Omit), bytes) << code;
    }
}

TEST(QorIconv, ConvertCharsetReplacesAndGoesOn)
{
    const struct {
        std::string text;
        const char* from;
        const char* to;
        std::string expected;
    } cases[] = {
        {"a\xC3\xA4\xE2\x82\xAC", "UTF-8", "WINDOWS-1252", "a\xE4\x80"},
        {"a\xC4\x80"
         "b",
         "UTF-8", "WINDOWS-1252", "a?b"}, // a character the page lacks
        {"a\xC0\xAF"
         "b",
         "UTF-8", "WINDOWS-1252", "a??b"},         // an overlong "/": two invalid bytes
        {"a\xE2\x82", "UTF-8", "US-ASCII", "a??"}, // cut short at the end
        {"a\xE4", "WINDOWS-1252", "UTF-16LE", std::string("a\0\xE4\0", 4)},
        {std::string("\x00\xD8"
                     "a\0",
                     4),
         "UTF-16LE", "UTF-8", "?a"}, // a lone surrogate: one unit
        {"a", "NO-SUCH-SET", "UTF-8", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertCharset(c.text, c.from, c.to, "?"), c.expected) << c.text << " " << c.from;
}

} // namespace
