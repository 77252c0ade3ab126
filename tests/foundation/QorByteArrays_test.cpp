/*
 * Checks the byte-array helpers against fixed expectations: Base64 encoding (also against the
 * system `base64` tool), hex parsing with separators, byte-order-mark detection and decoding to
 * text, and reading a whole stream into bytes.
 */
#include "QorByteArrays.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Builds a byte array from int literals, keeping only the low 8 bits of each value.
TByteArr B(std::initializer_list<int> AValues)
{
    TByteArr bytes;
    for (int v : AValues)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

TEST(QorByteArrays, Base64AgreesWithCoreutils)
{
    EXPECT_EQ(EncodeBase64(""), "");
    EXPECT_EQ(EncodeBase64("f"), "Zg==");
    EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
    EXPECT_EQ(EncodeBase64("foo"), "Zm9v");
    // Fails the test outright rather than comparing against a missing tool.
    ASSERT_TRUE(tktest::ToolInstalled("base64", "coreutils"));
    tktest::TempDir dir;
    std::string bytes;
    // The pattern `(i * 37 + 11) & 0xFF` gives varied bytes, e.g. i = 7 gives 270 & 0xFF = 14.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>((i * 37 + 11) & 0xFF);
    // Lengths 1 to 5 hit each remainder modulo 3, so every padding form appears, and 299 and 300
    // cover long inputs.
    for (size_t length : {1u, 2u, 3u, 4u, 5u, 299u, 300u}) {
        const std::string piece = bytes.substr(0, length);
        tktest::WriteFileBytes(dir.file("in"), piece);
        const std::string expected = tktest::RunCommand("base64 -w0 " + tktest::ShellQuote(dir.file("in")));
        EXPECT_EQ(EncodeBase64(piece), expected) << length;
    }
}

TEST(QorByteArrays, HexToBytes)
{
    struct Case {
        const char* hex;
        const char* separator;
        TByteArr bytes;
    };
    // With a separator, each field is read as hex and a bad or empty field gives 0. Without one,
    // digits go in pairs and an odd last digit is dropped.
    const Case cases[] = {
        {"0A ff 7", " ", B({0x0A, 0xFF, 0x07})},
        {"0aFF7", "", B({0x0A, 0xFF})},
        {"zz,1", ",", B({0x00, 0x01})},
        {"1FF", ",", B({0xFF})},
        {",,", ",", B({0, 0, 0})},
        {"", ",", B({0})},
        {"", "", B({})},
        {"0g1a", "", B({0x00, 0x1A})},
        {"10::20", "::", B({0x10, 0x20})},
        {"-1 +2", " ", B({0, 0})},
    };
    for (const Case& c : cases) {
        // The array starts non-empty, so each case also shows that the call replaces the contents
        // rather than appending.
        TByteArr bytes{0x99};
        HexToBytes(c.hex, c.separator, bytes);
        EXPECT_EQ(bytes, c.bytes) << c.hex;
    }
}

TEST(QorByteArrays, MarksAndText)
{
    struct Case {
        TByteArr bytes;
        int32_t mark;
        std::string text;
    };
    // The marks are the code pages 1200 (UTF-16 LE), 1201 (UTF-16 BE) and 65001 (UTF-8), and 0
    // means no mark. Decoded UTF-16 gets a UTF-8 mark in front, while UTF-8 loses its mark.
    const Case cases[] = {
        {B({0xFF, 0xFE, 0x41, 0x00}), 1200,
         "\xEF\xBB\xBF"
         "A"},
        {B({0xFE, 0xFF, 0x00, 0x41}), 1201,
         "\xEF\xBB\xBF"
         "A"},
        {B({0xFF, 0xFE}), 1200, ""},
        {B({0xFE, 0xFF}), 1201, ""},
        {B({0xFF, 0xFE, 0x41}), 1200, "\xEF\xBB\xBF"}, // odd last byte ignored
        // A U+0000 does not stop the big-endian decoding.
        {B({0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}), 1201,
         std::string("\xEF\xBB\xBF"
                     "A\0B",
                     6)},
        {B({0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA9}), 65001, "a\xC3\xA9"},
        {B({0xEF, 0xBB}), 0, "\xEF\xBB"},
        {B({0x61, 0xE9, 0x00}), 0, std::string("a\xE9\0", 3)},
        {B({}), 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectBOMCodePage(c.bytes), c.mark);
        EXPECT_EQ(BytesToText(c.bytes), c.text);
    }
    EXPECT_EQ(BytesToString(B({0x00, 0xFF, 0x41})),
              std::string("\0\xFF"
                          "A",
                          3));
}

TEST(QorByteArrays, StreamToBytesReadsFromTheStartAndRewinds)
{
    std::istringstream stream(std::string("\x01\x02\x03\x00\xFF", 5));
    // Moving away from the start shows that the read still begins at byte 0 and rewinds
    // afterwards.
    stream.seekg(3);
    TByteArr bytes{7};
    StreamToBytes(stream, bytes);
    EXPECT_EQ(bytes, B({1, 2, 3, 0, 0xFF}));
    EXPECT_EQ(stream.tellg(), 0);

    std::istringstream empty;
    StreamToBytes(empty, bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(empty.tellg(), 0);
}

} // namespace
