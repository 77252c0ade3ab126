/*
 * Tests the text file functions: guessing an encoding from marks and content, loading and
 * decoding, telling binary from text, saving with or without a mark, bounded and head reads, and
 * converting encoding and line-break codes to and from names. Most tests write bytes into a
 * temporary folder with WriteFileBytes, call the function under test and compare text or raw
 * bytes. Where an outside reference exists, bytes are checked against iconv through IconvFromUTF8.
 * Failure paths are provoked with resource limits (ScopedLimit), pipes, sockets, links and
 * permissions, and each such test checks that the old file and its folder stay as they were.
 */
#include "QorTextFiles.h"
#include "QorBasic.h"

#include "ReadBound.h"
#include "TestSupport.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <atomic>
#include <chrono>
#include <thread>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using tktest::ReadFileBytes;
using tktest::TempDir;
using tktest::WriteFileBytes;

namespace {

// Builds a string from byte values so that zero bytes and high bytes can be written inline; each
// value is cut to a char.
std::string Bytes(std::initializer_list<int> AValues)
{
    std::string s;
    for (int v : AValues)
        s += static_cast<char>(v);
    return s;
}

// iconv's output for the text; a missing tool or a failed run fails the test
// and gives nullopt.
std::optional<std::string> IconvFromUTF8(const std::string& AText, const std::string& ACharset, const TempDir& ADir)
{
    // Checked with EXPECT rather than ASSERT, so a missing tool fails the calling test while the
    // caller can still skip its comparison on nullopt.
    const testing::AssertionResult installed = tktest::ToolInstalled("iconv", "libc-bin");
    EXPECT_TRUE(installed);
    if (!installed)
        return std::nullopt;
    const std::string in = ADir.file("iconv-in.txt");
    WriteFileBytes(in, AText);
    int exitCode = 0;
    // The input path is shell-quoted; the charset name goes in as given, so callers pass plain
    // names such as "UTF-16LE".
    std::string out = tktest::RunCommand("iconv -f UTF-8 -t " + ACharset + " " + tktest::ShellQuote(in), &exitCode);
    if (exitCode != 0) {
        ADD_FAILURE() << "iconv cannot write " << ACharset << " (exit " << exitCode << ")";
        return std::nullopt;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Detection

TEST(QorTextFilesDetect, MarksAndContent)
{
    // One row per input: the code DetectEncoding returns when marks are not asked for, and whether
    // the bytes start with a recognised mark.
    struct Case {
        const char* what;
        std::string bytes;
        int32_t code; // DetectEncoding(file, false)
        bool hasMark;
    };
    // Pushes the last row's high byte to index 600, past the range in which zeros are still
    // counted.
    const std::string ascii(600, 'a');
    const Case cases[] = {
        {"empty file", "", 0, false},
        {"one byte", "\xE9", 0, false},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "abc",
         65002, true},
        {"UTF-7 signature +/v8", "+/v8-abc", 65000, true},
        {"UTF-7 signature +/v+", "+/v+AKQ", 65000, true},
        {"UTF-7 signature +/v/", "+/v/x", 65000, true},
        {"UTF-7 signature +/v9", "+/v9x", 65000, true},
        {"no UTF-7 signature +/vx", "+/vx", 0, false},
        {"UTF-32 LE mark", Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}), 12000, true},
        {"UTF-32 BE mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}), 12001, true},
        {"UTF-16 LE mark", Bytes({0xFF, 0xFE, 0x41, 0}), 1200, true},
        {"UTF-16 LE mark, 3 bytes (not UTF-32)", Bytes({0xFF, 0xFE, 0}), 1200, true},
        {"UTF-16 LE mark alone", Bytes({0xFF, 0xFE}), 1200, true},
        {"UTF-16 BE mark", Bytes({0xFE, 0xFF, 0, 0x41}), 1201, true},
        {"UTF-1 mark", Bytes({0xF7, 0x64, 0x4C, 0x41}), 100, true},
        {"SCSU mark", Bytes({0x0E, 0xFE, 0xFF, 0x41}), 101, true},
        {"BOCU-1 mark", Bytes({0xFB, 0xEE, 0x28, 0x41}), 102, true},
        {"UTF-EBCDIC mark", Bytes({0xDD, 0x73, 0x66, 0x73, 0x41}), 103, true},
        {"GB-18030 mark", Bytes({0x84, 0x31, 0x95, 0x33, 0x41}), 54936, true},
        {"UTF-16 LE by zeros", Bytes({0x61, 0, 0x62, 0}), 1200, false},
        {"two bytes a NUL: z3 is 0", Bytes({0x61, 0}), 0, false},
        {"UTF-16 BE by zeros", Bytes({0, 0x61, 0, 0x62}), 1201, false},
        {"UTF-32 LE by zeros", Bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0}), 12000, false},
        {"UTF-32 BE by zeros", Bytes({0, 0, 0, 0x61, 0, 0, 0, 0x62}), 12001, false},
        {"zeros in no pattern", Bytes({0, 0x61, 0x62, 0x63, 0x64}), 0, false},
        {"plain ASCII", "hello\r\nworld", 0, false},
        {"UTF-8 pair", "abc\xC3\xA9xyz", 65001, false},
        {"UTF-8 four bytes", "a\xF0\x9F\x98\x80", 65001, false},
        {"lone E9", "abc\xE9xyz", 1, false},
        {"UTF-8 cut in a pair", "abc\xC3", 1, false},
        {"UTF-8 cut in a triple", "abc\xE2\x82", 1, false},
        {"UTF-8 cut in a quadruple", "ab\xF0\x9F\x98", 1, false},
        {"bad continuation", "ab\xE2\x41\x41", 1, false},
        // Past the first 501 bytes a high byte ends the zero count, so later zeros do not count.
        {"late high byte stops the zero count", ascii + "\xC3\xA9" + Bytes({0x61, 0, 0x62, 0}), 65001, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // One file is reused; each row overwrites it with its own bytes.
        const std::string file = dir.file("detect.txt");
        WriteFileBytes(file, c.bytes);
        EXPECT_EQ(DetectEncoding(file, false), c.code) << c.what;
        // With marks asked for, a found mark adds 100000 to the code, so "UTF-8 mark" gives
        // 165002; content guesses stay unchanged.
        EXPECT_EQ(DetectEncoding(file, true), c.code + (c.hasMark ? 100000 : 0)) << c.what;
        int32_t code = -1;
        // Starts as the opposite of the expected value, so the check proves that
        // DetectTextFileEncoding writes it.
        bool mark = !c.hasMark;
        EXPECT_TRUE(DetectTextFileEncoding(file, code, mark));
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(mark, c.hasMark) << c.what;
    }
}

TEST(QorTextFilesDetect, EarlyHighByteThenZerosGivesUTF16)
{
    // "é" at the start does not stop the count (index below 500): the zeros decide.
    TempDir dir;
    // Two high bytes followed by 20 pairs of "a" and zero: every second byte from index 3 on is
    // zero, and the result is UTF-16 LE.
    std::string bytes = "\xC3\xA9";
    for (int i = 0; i < 20; ++i)
        bytes += Bytes({0x61, 0});
    WriteFileBytes(dir.file("a.txt"), bytes);
    EXPECT_EQ(DetectEncoding(dir.file("a.txt"), false), 1200);
}

TEST(QorTextFilesDetect, MissingFilesAndFolders)
{
    TempDir dir;
    // Set once before the loop; only the first name shows that both outputs are overwritten, later
    // names start from 0 and false.
    int32_t code = -1;
    bool mark = true;
    for (const std::string& name :
         {dir.file("missing.txt"), dir.str(), dir.file("missing/deeper.txt"), std::string()}) {
        EXPECT_EQ(DetectEncoding(name, true), 0) << name;
        EXPECT_TRUE(DetectTextFileEncoding(name, code, mark));
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(mark);
        EXPECT_EQ(LoadTextFile(name), "") << name;
        EXPECT_EQ(LoadTextFileWithEncoding(name, 1200), "") << name;
        EXPECT_FALSE(IsBinaryFile(name));
    }
}

TEST(QorTextFilesDetect, UnreadableFileRaisesFoundationError)
{
    TempDir dir;
    // A symbolic link loop exists as an entry but cannot be opened, even by root.
    fs::create_symlink(dir.file("b"), dir.file("a"));
    // Two links pointing at each other make every open fail with a link loop.
    fs::create_symlink(dir.file("a"), dir.file("b"));
    EXPECT_THROW(DetectEncoding(dir.file("a"), false), EFoundationError);
    EXPECT_THROW(LoadTextFile(dir.file("a")), EFoundationError);
    EXPECT_THROW(LoadTextFileWithEncoding(dir.file("a"), 65001), EFoundationError);

    // A named pipe would block a plain open; it is refused instead.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_THROW(LoadTextFile(dir.file("pipe")), EFoundationError);

    // Root bypasses permission bits, so the locked file is only checked for other users.
    if (geteuid() != 0) {
        WriteFileBytes(dir.file("locked.txt"), "secret");
        fs::permissions(dir.file("locked.txt"), fs::perms::none);
        EXPECT_THROW(LoadTextFile(dir.file("locked.txt")), EFoundationError);
    }
}

// ---------------------------------------------------------------------------
// Loading

TEST(QorTextFilesLoad, DecodesEveryCode)
{
    struct Case {
        const char* what;
        std::string bytes;
        int32_t code;
        std::string text;
    };
    // Each row forces its code, so no detection runs; marks are removed only where the row says
    // so, and codes only known to detection return the bytes unchanged.
    const Case cases[] = {
        {"UTF-8 mark stripped",
         "\xEF\xBB\xBF"
         "abc",
         65001, "abc"},
        {"UTF-8 BOM code",
         "\xEF\xBB\xBF"
         "abc",
         65002, "abc"},
        {"UTF-16 LE", Bytes({0xFF, 0xFE, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}), 1200, "\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16 LE odd byte ignored", Bytes({0xFF, 0xFE, 0x41, 0, 0x42}), 1200, "A"},
        {"UTF-16 LE one byte left", Bytes({0xFF, 0xFE, 0x41}), 1200, ""},
        {"UTF-16 LE without mark", Bytes({0x41, 0, 0x42, 0}), 1200, "AB"},
        {"UTF-16 lone surrogate", Bytes({0x00, 0xD8, 0x41, 0}), 1200, "?A"},
        {"UTF-16 BE", Bytes({0xFE, 0xFF, 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}), 1201, "\xC3\xA9\xF0\x9F\x98\x80"},
        // A U+0000 in the middle must not garble the rest.
        {"UTF-16 BE with U+0000", Bytes({0xFE, 0xFF, 0, 0x41, 0, 0, 0, 0x42}), 1201, std::string("A\0B", 3)},
        {"UTF-32 LE single unit", Bytes({0xFF, 0xFE, 0, 0, 0x00, 0xF6, 0x01, 0}), 12000, "\xF0\x9F\x98\x80"},
        {"UTF-32 BE", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41, 0, 0, 0, 0x42}), 12001, "AB"},
        {"UTF-32 out of range and surrogate", Bytes({0, 0, 0x11, 0, 0, 0xD8, 0, 0, 0x41, 0, 0, 0}), 12000, "??A"},
        {"UTF-32 partial unit ignored", Bytes({0x41, 0, 0, 0, 0x42, 0}), 12000, "A"},
        {"UTF-7 +/v8- stripped", "+/v8-Hi", 65000, "Hi"},
        {"UTF-7 other signature kept", "+/v8grA-", 65000, "\xEF\xBB\xBF\xE2\x82\xAC"},
        {"UTF-7 ANSI", "A+ImIDkQ.", 64999, "A\xE2\x89\xA2\xCE\x91."},
        {"ASCII reads bytes as Latin-1", "a\xE9\x80", 0, "a\xC3\xA9\xC2\x80"},
        {"ANSI is Windows-1252", "\x80\xE9", 1, "\xE2\x82\xAC\xC3\xA9"},
        {"1252 undefined byte is C1 control", "\x81\x8D\x8F\x90\x9D", 1252, "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"1250", "\xB3\xF3", 1250, "\xC5\x82\xC3\xB3"},
        {"1251", "\xCF\xF0", 1251, "\xD0\x9F\xD1\x80"},
        {"1253", "\xC1\xE2", 1253, "\xCE\x91\xCE\xB2"},
        {"ISO 8859-1", "\xA4\xE9", 88591, "\xC2\xA4\xC3\xA9"},
        {"ISO 8859-2", "\xA1\xB3", 88592, "\xC4\x84\xC5\x82"},
        {"detected-only codes keep their mark", Bytes({0xF7, 0x64, 0x4C, 0x41}), 100, Bytes({0xF7, 0x64, 0x4C, 0x41})},
        {"unknown code: bytes unchanged",
         "\xEF\xBB\xBF"
         "a\xE9",
         6,
         "\xEF\xBB\xBF"
         "a\xE9"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteFileBytes(dir.file("load.txt"), c.bytes);
        // A forced code decodes with that code even where the bytes carry another mark or none.
        EXPECT_EQ(LoadTextFileWithEncoding(dir.file("load.txt"), c.code), c.text) << c.what;
    }
}

TEST(QorTextFilesLoad, LoadTextFileUsesDetection)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The lone byte after "caf" is no valid UTF-8, so detection picks ANSI and both high bytes are
    // read as Windows-1252; a file of that one byte alone is ASCII and is read as Latin-1.
    const Case cases[] = {
        {"", ""},
        {"\xE9", "\xC3\xA9"}, // one byte: ASCII, read as Latin-1
        {"\xEF\xBB\xBF"
         "abc",
         "abc"},
        {Bytes({0x61, 0, 0x62, 0}), "ab"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"+/v8-x", "x"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteFileBytes(dir.file("l.txt"), c.bytes);
        EXPECT_EQ(LoadTextFile(dir.file("l.txt")), c.text);
        // A caller that read the bytes itself gets the same text.
        EXPECT_EQ(DecodeTextFileBytes(c.bytes), c.text);
    }
}

TEST(QorTextFilesLoad, IsBinaryFile)
{
    TempDir dir;
    struct Case {
        std::string bytes;
        bool binary;
    };
    // Tab, CR, LF, vertical tab, form feed and the bytes 0x15 and 0x1A count as text; an escape or
    // a zero byte makes the file binary, unless decoding as UTF-16 removes the zeros.
    const Case cases[] = {
        {"a\tb\r\n\x0B\x0C\x15\x1A", false},
        {"abc\x1B", true},
        {std::string("a\0b", 3), true},
        {Bytes({0xFF, 0xFE, 0x41, 0}), false}, // UTF-16 text is not binary once decoded
        {"", false},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir.file("b.bin"), c.bytes);
        EXPECT_EQ(IsBinaryFile(dir.file("b.bin")), c.binary);
    }
}

// ---------------------------------------------------------------------------
// Saving

// A large file with a control character near its start is told apart without
// reading the rest.
TEST(QorTextFilesLoad, IsBinaryFileStopsAtTheFirstControlCharacter)
{
    // A negative count means the process's read accounting cannot be read, so the size of the read
    // cannot be measured.
    if (tktest::BytesReadByThisProcess() < 0)
        GTEST_SKIP() << "the kernel gives no read accounting (/proc/self/io)";
    TempDir dir;
    const std::string file = dir.file("large.log");
    WriteFileBytes(file, "plain text\x01");
    std::error_code ec;
    // 256 MiB, of which only the first eleven bytes are written; the control byte sits at index
    // 10.
    fs::resize_file(file, 256u << 20, ec); // sparse: the rest reads as zero bytes
    struct stat st { };
    // st_blocks counts 512-byte units; 128 MiB or more allocated means the file is not sparse and
    // a full read would be slow and real.
    if (ec || ::stat(file.c_str(), &st) != 0 || st.st_blocks * 512 >= (128 << 20))
        GTEST_SKIP() << "the temporary folder's file system has no sparse files";
    const int64_t before = tktest::BytesReadByThisProcess();
    EXPECT_TRUE(IsBinaryFile(file));
    // Under 4 MiB read from a 256 MiB file shows the check stopped near the control byte.
    EXPECT_LT(tktest::BytesReadByThisProcess() - before, 4 << 20);
}

TEST(QorTextFilesSave, WritesEachCode)
{
    struct Case {
        const char* what;
        std::string text;
        int32_t code;
        TBOMMode bom;
        std::string bytes;
    };
    // Code 1252 drops characters it cannot hold, while ANSI (code 1) tries a best fit and writes
    // "?" for the rest; ASCII writes one "?" per UTF-8 byte.
    const Case cases[] = {
        {"ASCII replaces every byte of a character", "\xC3\xA9", 0, TBOMMode::WriteBOM, "??"},
        {"1252", "\xC3\xA9", 1252, TBOMMode::NoBOM, "\xE9"},
        {"1252 leaves out what it lacks",
         "a\xE4\xB8\xAD"
         "b\xC5\x82",
         1252, TBOMMode::NoBOM, "ab"},
        {"ANSI best fit", "\xE2\x86\x92\xC5\x82", 1, TBOMMode::NoBOM, "->l"},
        {"ANSI default character", "\xE4\xB8\xAD", 1, TBOMMode::NoBOM, "?"},
        {"ANSI keeps C1 controls read from undefined bytes", "\xC2\x81", 1, TBOMMode::NoBOM, "\x81"},
        {"UTF-16 LE with mark", "\xC3\xA9", 1200, TBOMMode::WriteBOM, Bytes({0xFF, 0xFE, 0xE9, 0})},
        {"UTF-16 BE with mark", "\xF0\x9F\x98\x80", 1201, TBOMMode::WriteBOM, Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0})},
        {"UTF-32 LE with mark", "A", 12000, TBOMMode::WriteBOM, Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0})},
        {"UTF-32 BE", "A", 12001, TBOMMode::NoBOM, Bytes({0, 0, 0, 0x41})},
        // A U+0000 must not end the text.
        {"UTF-32 keeps U+0000", std::string("A\0B", 3), 12000, TBOMMode::NoBOM,
         Bytes({0x41, 0, 0, 0, 0, 0, 0, 0, 0x42, 0, 0, 0})},
        {"UTF-32 invalid byte as own value", "\xE9", 12000, TBOMMode::NoBOM, Bytes({0xE9, 0, 0, 0})},
        {"UTF-8 with mark", "a", 65001, TBOMMode::WriteBOM,
         "\xEF\xBB\xBF"
         "a"},
        {"UTF-8 BOM code writes no mark by itself", "a", 65002, TBOMMode::NoBOM, "a"},
        {"UTF-7 ANSI ignores the mark", "A+B", 64999, TBOMMode::WriteBOM, "A+-B"},
        {"UTF-7 mark encoded with the text", "Hi", 65000, TBOMMode::WriteBOM, "+/v8-Hi"},
        {"unknown code: bytes unchanged, no mark", "\xC3\xA9", 54936, TBOMMode::WriteBOM, "\xC3\xA9"},
        {"empty text: the mark only", "", 1200, TBOMMode::WriteBOM, "\xFF\xFE"},
        {"empty text: empty file", "", 65001, TBOMMode::NoBOM, ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string file = dir.file("s.txt");
        // Every row replaces the same file, so each comparison sees only that row's bytes.
        ASSERT_TRUE(SaveTextFile(c.text, file, c.code, TSaveMode::Replace, c.bom)) << c.what;
        EXPECT_EQ(ReadFileBytes(file), c.bytes) << c.what;
    }
}

TEST(QorTextFilesSave, EveryByteOfACodePageSurvivesLoadAndSave)
{
    // Bytes a page leaves undefined (0x81 in 1252; 0xAA, 0xD2 and 0xFF in 1253)
    // are read as characters of their own value and must be written back as such.
    std::string everyByte;
    // All 256 byte values, including those a page leaves undefined.
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    TempDir dir;
    const std::string file = dir.file("page.txt");
    for (int32_t code : {1, 1250, 1251, 1252, 1253, 88591, 88592}) {
        // Rewritten each round because the previous save replaced the file with that page's
        // output.
        WriteFileBytes(file, everyByte);
        const std::string text = LoadTextFileWithEncoding(file, code);
        ASSERT_TRUE(SaveTextFile(text, file, code)) << code;
        EXPECT_EQ(ReadFileBytes(file), everyByte) << code;
    }
}

// One text per offered code, chosen so every character in it exists in that code.
struct RoundTripText {
    int32_t code;
    std::string text;
    const char* iconvName; // outside reference for the bytes, nullptr when iconv has none
};

// Builds one entry for each code GetEncodingList offers, so a newly offered code is covered
// without editing this list. Unicode codes get the full text with characters of every UTF-8 length
// and both line-break kinds; code pages get text from their own range.
std::vector<RoundTripText> RoundTripTexts()
{
    const std::string everything = "Gr\xC3\xBC\xC3\x9F"
                                   "e + caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87 "
                                   "\xF0\x9F\x98\x80 ~\\ line\r\nnext\n";
    TIntArray codes;
    GetEncodingList(codes);
    std::vector<RoundTripText> result;
    for (int32_t code : codes) {
        switch (code) {
        case 0:
            result.push_back({code, "Plain ASCII text ~ +-\r\n", "US-ASCII"});
            break;
        case 1:
        case 1252:
            result.push_back({code,
                              "Gr\xC3\xBC\xC3\x9F"
                              "e caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\r\n",
                              "CP1252"});
            break;
        case 1250:
            result.push_back({code, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85\r\n", "CP1250"});
            break;
        case 1251:
            result.push_back({code, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n", "CP1251"});
            break;
        case 1253:
            result.push_back({code, "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC \xCF\x83\xCE\xBF\xCF\x85\r\n", "CP1253"});
            break;
        case 88591:
            result.push_back({code,
                              "Gr\xC3\xBC\xC3\x9F"
                              "e caf\xC3\xA9 \xC2\xA4\r\n",
                              "ISO-8859-1"});
            break;
        case 88592:
            result.push_back({code, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n", "ISO-8859-2"});
            break;
        case 1200:
            result.push_back({code, everything, "UTF-16LE"});
            break;
        case 1201:
            result.push_back({code, everything, "UTF-16BE"});
            break;
        case 12000:
            result.push_back({code, everything, "UTF-32LE"});
            break;
        case 12001:
            result.push_back({code, everything, "UTF-32BE"});
            break;
        case 65001:
        case 65002:
            result.push_back({code, everything, "UTF-8"});
            break;
        default:
            // The two UTF-7 codes land here: they get the full text and no iconv name.
            result.push_back({code, everything, nullptr});
            break; // UTF-7: tested against iconv separately
        }
    }
    return result;
}

TEST(QorTextFilesSave, RoundTripEveryOfferedCodeWithAndWithoutMark)
{
    TempDir dir;
    for (const RoundTripText& r : RoundTripTexts()) {
        for (TBOMMode bom : {TBOMMode::NoBOM, TBOMMode::WriteBOM}) {
            const std::string file = dir.file("round.txt");
            // Each code is tried without and with a mark, so a file is written twice per code.
            const bool withMark = bom == TBOMMode::WriteBOM;
            ASSERT_TRUE(SaveTextFile(r.text, file, r.code, TSaveMode::Replace, bom)) << r.code;
            EXPECT_EQ(LoadTextFileWithEncoding(file, r.code), r.text) << r.code << " mark " << withMark;

            // Where the file carries a mark, detection alone must find the way back.
            const bool marked = withMark &&
                (r.code == 1200 || r.code == 1201 || r.code == 12000 || r.code == 12001 || r.code == 65001 ||
                 r.code == 65002 || r.code == 65000);
            if (marked) {
                EXPECT_EQ(LoadTextFile(file), r.text) << r.code;
            }

            // Compared only without a mark, since iconv's output for these charset names carries
            // none.
            if (r.iconvName && !withMark) {
                if (auto reference = IconvFromUTF8(r.text, r.iconvName, dir)) {
                    EXPECT_EQ(ReadFileBytes(file), *reference) << r.code;
                }
            }
        }
    }
}

TEST(QorTextFilesSave, AppendWritesMarkOnlyIntoNewOrEmptyFiles)
{
    TempDir dir;
    const std::string file = dir.file("append.txt");

    // New file: the mark comes first.
    ASSERT_TRUE(SaveTextFile("ab", file, 65001, TSaveMode::Append, TBOMMode::WriteBOM));
    EXPECT_EQ(ReadFileBytes(file),
              "\xEF\xBB\xBF"
              "ab");
    // Existing content: no second mark in the middle.
    ASSERT_TRUE(SaveTextFile("cd", file, 65001, TSaveMode::Append, TBOMMode::WriteBOM));
    EXPECT_EQ(ReadFileBytes(file),
              "\xEF\xBB\xBF"
              "abcd");
    // Detection finds the single mark at the start and removes it.
    EXPECT_EQ(LoadTextFile(file), "abcd");

    // An existing empty file counts as new.
    WriteFileBytes(file, "");
    ASSERT_TRUE(SaveTextFile("A", file, 1200, TSaveMode::Append, TBOMMode::WriteBOM));
    ASSERT_TRUE(SaveTextFile("B", file, 1200, TSaveMode::Append, TBOMMode::WriteBOM));
    // The empty file got the mark with the first append; the second append added text only.
    EXPECT_EQ(ReadFileBytes(file), Bytes({0xFF, 0xFE, 0x41, 0, 0x42, 0}));

    // Without the mark switch nothing but the text is added.
    WriteFileBytes(file, "old\r\n");
    ASSERT_TRUE(SaveTextFile("new", file, 65001, TSaveMode::Append, TBOMMode::NoBOM));
    EXPECT_EQ(ReadFileBytes(file), "old\r\nnew");
}

TEST(QorTextFilesSave, CreatesMissingFolders)
{
    TempDir dir;
    const std::string file = dir.file("one/two/three/list.txt");
    // Both modes create every missing folder on the way to the file.
    ASSERT_TRUE(SaveTextFile("x", file, 65001));
    EXPECT_EQ(ReadFileBytes(file), "x");
    const std::string appended = dir.file("four/five/log.txt");
    ASSERT_TRUE(SaveTextFile("y", appended, 65001, TSaveMode::Append));
    EXPECT_EQ(ReadFileBytes(appended), "y");
}

TEST(QorTextFilesSave, ReplacingKeepsPermissionsLinksAndLeavesNoTemporaryFiles)
{
    TempDir dir;
    const std::string file = dir.file("settings.ini");
    WriteFileBytes(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(file, dir.file("link.ini"));

    // Saved through the link: the link stays a link and its target gets the new text.
    ASSERT_TRUE(SaveTextFile("new", dir.file("link.ini"), 65001));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ini")));
    EXPECT_EQ(ReadFileBytes(file), "new");
    // Masked with perms::all so only permission bits are compared; the mode set before the save
    // must survive the replacement.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    // Just the file and the link: any temporary file used for the replacement is gone.
    EXPECT_EQ(entries, 2u);
}

TEST(QorTextFilesSave, FailuresReturnFalse)
{
    TempDir dir;
    // The target is a folder.
    fs::create_directories(dir.file("folder.txt"));
    EXPECT_FALSE(SaveTextFile("x", dir.file("folder.txt"), 65001));
    EXPECT_FALSE(SaveTextFile("x", dir.file("folder.txt"), 65001, TSaveMode::Append));
    // A file stands where a folder is needed.
    WriteFileBytes(dir.file("plain"), "");
    EXPECT_FALSE(SaveTextFile("x", dir.file("plain/inner.txt"), 65001));
    // The empty name is a failure, not a file in the current folder.
    EXPECT_FALSE(SaveTextFile("x", "", 65001));
    // A named pipe is not replaced by a regular file.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(SaveTextFile("x", dir.file("pipe"), 65001));
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
    // A device that is always full: the write fails and must not count as success.
    if (fs::exists("/dev/full")) {
        // Writes to this device fail with "no space", so the save must report false even though
        // the open succeeds.
        EXPECT_FALSE(SaveTextFile("x", "/dev/full", 65001, TSaveMode::Append));
    }
}

// Lowers a resource limit for the lifetime of the object.
class ScopedLimit {
public:
    // Saves the current limits, then lowers only the soft limit and keeps the hard one, so the
    // destructor can raise it back without privileges.
    ScopedLimit(int AResource, rlim_t ASoft) : resource_(AResource)
    {
        getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = ASoft;
        setrlimit(resource_, &lowered);
    }
    ~ScopedLimit() { setrlimit(resource_, &saved_); }

private:
    int resource_;
    // Zeroed so the destructor restores defined values even if reading the limits fails.
    rlimit saved_{};
};

TEST(QorTextFilesSave, FailedReplaceLeavesOldFileByteForByte)
{
    TempDir dir;
    const std::string file = dir.file("colors.txt");
    const std::string old = "\xEF\xBB\xBF#FFFFFF\r\n#000000\r\n";
    // 200000 bytes, far above the 4096-byte file size limit used below.
    const std::string text(200000, 'x');

    // The temporary file cannot be created: no file descriptor is left.
    WriteFileBytes(file, old);
    {
        std::vector<int> held;
        ScopedLimit limit(RLIMIT_NOFILE, 64);
        // Opens descriptors until the lowered limit of 64 is reached, so the save has none left
        // for its temporary file.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
            held.push_back(fd);
        const bool saved = SaveTextFile(text, file, 65001);
        // Released before checking, so the test framework can open files again.
        for (int fd : held)
            ::close(fd);
        EXPECT_FALSE(saved);
    }
    EXPECT_EQ(ReadFileBytes(file), old);

    // Writing fails half way: the file size limit is hit.
    {
        // Ignoring the signal makes a write past the size limit fail with an error instead of
        // ending the process.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ScopedLimit limit(RLIMIT_FSIZE, 4096);
        EXPECT_FALSE(SaveTextFile(text, file, 65001));
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(ReadFileBytes(file), old);

    // The folder is not writable (only testable without root's override).
    if (geteuid() != 0) {
        // Read and search only: no new entry, such as a temporary file, can be created in the
        // folder; full rights come back so TempDir can remove it.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(SaveTextFile(text, file, 65001));
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(ReadFileBytes(file), old);
    }

    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    // Only the original file: each failed save removed what it created.
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

// Files of other users, read-only files and links, saved by a user without
// root's rights: a file the user may not write stays as it is.
TEST(QorTextFilesSave, UnprivilegedUserCannotReplaceWhatItMayNotWrite)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    tktest::SharedTempDir dir;
    // Identifiers handed to chown and expected back from stat; the unprivileged run is given the
    // second as an extra group.
    constexpr unsigned kNobody = 65534;
    constexpr unsigned kOtherGroup = 100;
    struct Case {
        const char* name;
        unsigned owner;
        unsigned group;
        fs::perms mode;
        bool saved;
        unsigned groupAfter;
    };
    const fs::perms rw_r_r =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const fs::perms r_r_r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms rw_rw_r = rw_r_r | fs::perms::group_write;
    // Each row sets up owner, group and mode as root, then states whether the unprivileged save
    // succeeds and which group the file has afterwards.
    const Case cases[] = {
        {"root.txt", 0, 0, rw_r_r, false, 0},
        {"own-read-only.txt", kNobody, kNobody, r_r_r, false, kNobody},
        // Writable through its group: saved, and the group is kept although
        // the owner cannot be.
        {"group.txt", 0, kOtherGroup, rw_rw_r, true, kOtherGroup},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir.file(c.name), "old");
        ASSERT_EQ(::chown(dir.file(c.name).c_str(), c.owner, c.group), 0);
        fs::permissions(dir.file(c.name), c.mode);
    }
    for (const TSaveMode mode : {TSaveMode::Replace, TSaveMode::Append}) {
        // The lambda runs under another identity; its result packs one bit per row, bit i set when
        // row i was saved, and a negative result means the run itself failed.
        const int results = tktest::RunAsUnprivileged(
            [&] {
                int bits = 0;
                for (size_t i = 0; i < std::size(cases); ++i)
                    bits |= SaveTextFile("new", dir.file(cases[i].name), 65001, mode) ? 1 << i : 0;
                return bits;
            },
            {kOtherGroup});
        ASSERT_GE(results, 0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            // Bit i of the result holds row i's outcome.
            EXPECT_EQ((results >> i & 1) == 1, c.saved);
            struct stat st { };
            ASSERT_EQ(::stat(dir.file(c.name).c_str(), &st), 0);
            EXPECT_EQ(st.st_gid, c.groupAfter);
            // The mode is kept whether or not the save succeeded.
            EXPECT_EQ(fs::status(dir.file(c.name)).permissions() & fs::perms::all, c.mode);
            // A refused save must leave owner and content untouched.
            if (!c.saved) {
                EXPECT_EQ(st.st_uid, c.owner);
                EXPECT_EQ(ReadFileBytes(dir.file(c.name)), "old");
            }
        }
        // Resets every file as root before the next mode, so Append starts from the same content
        // as Replace.
        for (const Case& c : cases)
            WriteFileBytes(dir.file(c.name), "old");
    }
}

TEST(QorTextFilesSave, DanglingLinkIsSavedThroughToItsTarget)
{
    TempDir dir;
    fs::create_directories(dir.file("real"));
    // Relative link targets resolve from the link's own folder: second.ini leads to link.ini,
    // which leads to the missing real/settings.ini.
    fs::create_symlink("real/settings.ini", dir.file("link.ini"));
    fs::create_symlink("link.ini", dir.file("second.ini"));
    ASSERT_TRUE(SaveTextFile("first", dir.file("second.ini"), 65001));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.file("second.ini")));
    // The save created the missing target and left both links in place.
    EXPECT_EQ(ReadFileBytes(dir.file("real/settings.ini")), "first");

    // A chain of links that never ends is refused, and stays as it was.
    fs::create_symlink("loop-b", dir.file("loop-a"));
    fs::create_symlink("loop-a", dir.file("loop-b"));
    EXPECT_FALSE(SaveTextFile("x", dir.file("loop-a"), 65001));
    // The loop is neither replaced by a file nor removed.
    EXPECT_TRUE(fs::is_symlink(dir.file("loop-a")));
}

TEST(QorTextFilesSave, FailedAppendLeavesTheOldContent)
{
    TempDir dir;
    const std::string file = dir.file("log.txt");
    // Twelve bytes, so the 65536-byte limit leaves room to start the append but not to finish the
    // 200000 bytes.
    const std::string old = "twelve bytes";
    WriteFileBytes(file, old);
    {
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ScopedLimit limit(RLIMIT_FSIZE, 65536);
        EXPECT_FALSE(SaveTextFile(std::string(200000, 'x'), file, 65001, TSaveMode::Append));
        std::signal(SIGXFSZ, previous);
    }
    // No part of the failed append remains after the old content.
    EXPECT_EQ(ReadFileBytes(file), old);
}

// A save to a name that is no regular file fails at once, whichever mode, and
// leaves the entry as it was. Each save runs on a thread of its own so that one
// that waits (for a pipe's reader) fails the test instead of hanging it; a
// waiting writer is then released by opening the pipe for reading.
TEST(QorTextFilesSave, NamesThatAreNoRegularFileFailWithoutWaiting)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("read pipe.txt").c_str(), 0600), 0);
    // A pipe someone reads: opening it for writing would succeed at once.
    const int reader = ::open(dir.file("read pipe.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket.txt");
    // Strictly less, so the terminating zero copied below still fits.
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Binding creates the socket entry in the folder.
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    fs::create_directory(dir.file("folder.txt"));
    // A device, reached through a link in the folder: the link is followed.
    fs::create_symlink("/dev/null", dir.file("device.txt"));

    const struct {
        const char* name;
        fs::file_type type;
    } cases[] = {
        {"pipe.txt", fs::file_type::fifo},
        {"read pipe.txt", fs::file_type::fifo},
        {"socket.txt", fs::file_type::socket},
        {"device.txt", fs::file_type::character},
        {"folder.txt", fs::file_type::directory},
    };
    for (const auto& c : cases) {
        for (const TSaveMode mode : {TSaveMode::Replace, TSaveMode::Append}) {
            SCOPED_TRACE(std::string(c.name) + (mode == TSaveMode::Append ? ", appending" : ", replacing"));
            const std::string path = dir.file(c.name);
            std::future<bool> saved =
                std::async(std::launch::async, [&] { return SaveTextFile("lost?", path, 65001, mode); });
            if (saved.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
                ADD_FAILURE() << "the save waits";
                // Opening the pipe for reading releases a writer blocked in its own open, so the
                // thread can finish and the test can report the wait.
                const int release = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                saved.wait();
                if (release >= 0)
                    ::close(release);
            }
            EXPECT_FALSE(saved.get());
            // The entry keeps its type: no save turned it into a regular file.
            EXPECT_EQ(fs::status(path).type(), c.type);
        }
    }
    // Nothing reached the pipe's reader, and no temporary file was left.
    char byte;
    // The pipe is empty and has no writer, so the read returns 0 or fails; a byte here would mean
    // a save reached the reader.
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
    ::close(socketFd);
    EXPECT_TRUE(fs::is_symlink(dir.file("device.txt")));
    // The two pipes, the socket, the link and the folder; nothing else was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.str()), fs::directory_iterator{}), 5);
}

// ---------------------------------------------------------------------------
// Files that change while they are read

// A writer thread appends to the file each time it is read from, faster than
// it is read, as a busy log does; the read must end all the same.
TEST(QorTextFilesLoad, GrowingFileIsReadAsFarAsItReachedAtOpening)
{
    TempDir dir;
    const std::string file = dir.file("growing.log");
    const size_t initial = 4u << 20;
    WriteFileBytes(file, std::string(initial, 'a'));
    // Non-blocking, so draining events stops when none are left.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // An access event fires each time the file is read, which is what drives the writer.
    ASSERT_GE(::inotify_add_watch(watch, file.c_str(), IN_ACCESS), 0);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        // 2 MiB per append, up to 64 MiB in all, so the file can grow faster than the reader
        // advances.
        const std::string piece(2u << 20, 'b');
        size_t written = 0;
        char events[4096];
        while (fd >= 0 && !stop) {
            pollfd ready{watch, POLLIN, 0};
            // A 20 ms timeout lets the loop see stop even when no reads happen.
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            // Drains all pending events so one append answers a whole burst of reads.
            while (::read(watch, events, sizeof events) > 0) { }
            // Grows only after the reader has opened the file and started reading.
            if (written < (64u << 20) && ::write(fd, piece.data(), piece.size()) > 0)
                written += piece.size();
        }
        if (fd >= 0)
            ::close(fd);
    });
    // The forced code skips detection; the text must be exactly the 4 MiB that existed at opening.
    const std::string text = LoadTextFileWithEncoding(file, 65001);
    // Nothing reads the file between this call and the next load, so no append happens and this is
    // the size the next load sees at opening.
    const auto sizeNow = fs::file_size(file);
    // Detection plus decoding reads the file twice over; both must stop at the size found when the
    // file was opened.
    const std::string detected = LoadTextFile(file);
    // Waits up to two seconds for the writer, in case its appends came late.
    for (int wait = 0; wait < 200 && fs::file_size(file) == initial; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    writer.join();
    ::close(watch);
    EXPECT_GT(fs::file_size(file), initial) << "the file did not grow while it was read";
    EXPECT_EQ(text.size(), initial);
    EXPECT_EQ(detected.size(), sizeNow);
}

TEST(QorTextFilesLoad, FilesWithoutASizeAreReadToTheirEnd)
{
    // Files under /proc report the size 0 and have content all the same.
    const std::string text = LoadTextFile("/proc/self/status");
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_NE(text.find("Threads:"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Bounded reads

std::string SparseFile(const TempDir& ADir, const std::string& AName, uint64_t ASize)
{
    const std::string file = ADir.file(AName);
    // Created empty, then extended: the extension is a hole that reads as zero bytes without
    // taking disk space.
    WriteFileBytes(file, "");
    fs::resize_file(file, ASize);
    return file;
}

TEST(QorTextFilesBounded, LongerFilesAreRefusedWithoutBeingRead)
{
    TempDir dir;
    const uint64_t kGiB = 1ull << 30;
    const std::string huge = SparseFile(dir, "huge.txt", kGiB);
    constexpr uint64_t kBound = 16u << 20;
    // Refused from the size at opening: nothing of the file is read.
    tktest::ExpectReadWithin(64 * 1024, 32 << 20, [&] {
        EXPECT_THROW(LoadTextFileBounded(huge, kBound), EFileTooLarge);
        EXPECT_THROW(LoadTextFileWithEncodingBounded(huge, kEncodingUTF8, kBound), EFileTooLarge);
    });
    try {
        LoadTextFileBounded(huge, kBound);
        ADD_FAILURE() << "not refused";
    } catch (const EFileTooLarge& e) {
        EXPECT_EQ(e.MaxBytes, kBound);
        // 16 << 20 bytes is shown as "16 MiB" in the message.
        EXPECT_EQ(std::string(e.what()), "The file \"" + huge + "\" is larger than 16 MiB and was not read.");
    }

    struct Case {
        const char* what;
        std::string content;
        uint64_t bound;
        bool refused;
    };
    // The bound counts file bytes, mark included: six bytes of UTF-16 with mark fit a bound of 6,
    // eight do not.
    const Case cases[] = {
        {"exactly the bound", "abcdef", 6, false},
        {"one byte over", "abcdefg", 6, true},
        {"empty", "", 0, false},
        {"UTF-16 with its mark, counted in file bytes", Bytes({0xFF, 0xFE, 'a', 0, 'b', 0}), 6, false},
        {"UTF-16 one unit over", Bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}), 6, true},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("case.txt");
        WriteFileBytes(file, c.content);
        if (c.refused) {
            EXPECT_THROW(LoadTextFileBounded(file, c.bound), EFileTooLarge) << c.what;
            EXPECT_THROW(LoadTextFileWithEncodingBounded(file, kEncodingUTF8, c.bound), EFileTooLarge) << c.what;
        } else {
            // Within the bound, the bounded reads give the same text as the unbounded ones.
            EXPECT_EQ(LoadTextFileBounded(file, c.bound), LoadTextFile(file)) << c.what;
            EXPECT_EQ(LoadTextFileWithEncodingBounded(file, kEncodingUTF8, c.bound),
                      LoadTextFileWithEncoding(file, kEncodingUTF8))
                << c.what;
        }
    }

    // A missing file reads as the empty text, a folder too; a pipe stays unreadable.
    EXPECT_EQ(LoadTextFileBounded(dir.file("missing.txt"), 10), "");
    EXPECT_EQ(LoadTextFileBounded(dir.str(), 10), "");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // The pipe is refused like in the unbounded read, not treated as a missing file.
    EXPECT_THROW(LoadTextFileBounded(dir.file("pipe"), 10), EFoundationError);
}

TEST(QorTextFilesBounded, FilesWithoutASizeStopAtTheBound)
{
    // /proc files report the size 0: the bound is met while reading.
    EXPECT_THROW(LoadTextFileBounded("/proc/self/status", 16), EFileTooLarge);
    EXPECT_THROW(LoadTextFileWithEncodingBounded("/proc/self/status", kEncodingUTF8, 16), EFileTooLarge);
    // 1 MiB is more than the whole status file.
    EXPECT_NE(LoadTextFileBounded("/proc/self/status", 1u << 20).find("Threads:"), std::string::npos);
    // The head of such a file is its start.
    EXPECT_EQ(LoadTextFileHead("/proc/self/status", 5), "Name:");
}

TEST(QorTextFilesBounded, HeadReadsOnlyTheStartOfTheFile)
{
    TempDir dir;
    constexpr size_t kMax = 4u << 20;
    const std::string huge = SparseFile(dir, "huge.rtf", 1ull << 30);
    std::string head;
    // Detection reads at most four bytes per byte kept, decoding (one byte per
    // byte here) stops within a piece of the cut.
    tktest::ExpectReadWithin(5 * kMax + (2u << 20), 200 << 20, [&] { head = LoadTextFileHead(huge, kMax); });
    // The file's hole reads as zero bytes, so the head is 4 MiB of them.
    EXPECT_EQ(head, std::string(kMax, '\0'));

    // Within the bound the head is the cut whole text, in every encoding.
    std::string ascii;
    // Lines of "line N" with CRLF, until at least 3000 bytes.
    for (int i = 0; ascii.size() < 3000; ++i)
        ascii += "line " + std::to_string(i) + "\r\n";
    const std::string euro = "\xE2\x82\xAC";
    // UTF-16 LE with mark: every ASCII byte followed by a zero.
    std::string wide = "\xFF\xFE";
    for (char c : ascii)
        wide += std::string{c, '\0'};
    struct Case {
        const char* what;
        std::string content;
        size_t max;
    };
    // max counts bytes of decoded text: 3000 Windows-1252 bytes decode to 6000 bytes, so a max of
    // 1001 keeps 500 whole characters and the first byte of the next; 9 ASCII bytes plus a
    // three-byte character cut at 10 keeps one byte of it.
    const Case cases[] = {
        {"ASCII, cut", ascii, 1000},
        {"ASCII, shorter than the bound", ascii, 100000},
        {"ASCII, exactly the bound", ascii, ascii.size()},
        {"UTF-16 with mark, cut", wide, 1000},
        {"UTF-16, two bytes per byte of text", wide, 2000},
        {"UTF-8 cut inside a character", ascii.substr(0, 9) + euro + ascii, 10},
        {"Windows-1252 grows when decoded", std::string(3000, '\xE9'), 1001},
        {"empty", "", 10},
        {"bound 0", ascii, 0},
    };
    for (const Case& c : cases) {
        const std::string file = dir.file("head.txt");
        WriteFileBytes(file, c.content);
        // The head must equal the first max bytes of the fully loaded text, even where that cut
        // splits a character.
        EXPECT_EQ(LoadTextFileHead(file, c.max), LoadTextFile(file).substr(0, c.max)) << c.what;
    }
    EXPECT_EQ(LoadTextFileHead(dir.file("missing.txt"), 10), "");
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// Encoding and line-break codes

struct EncodingNameCase {
    // Expected results of EncodingToName with true, EncodingToName with false and
    // EncodingToCharsetName.
    int32_t code;
    const char* longName;
    const char* shortName;
    const char* charset;
};

// Settings files of earlier versions hold these names, misspellings included.
const EncodingNameCase kEncodingNameCases[] = {
    {0, "ASCII (7 BIT)", "ASCII", "US-ASCII"},
    {1, "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI", "WIN-ANSI"},
    {2, "Auto Detect", "AUTO", "AUTO"},
    {3, "Keep", "KEEP", "KEEP"},
    {5, "BINARY", "BINARY", "BINARY"},
    {100, "UTF-1", "UTF-1", "UTF-1"},
    {101, "SCSU", "SCSU", "SCSU"},
    {102, "BOCU-1", "BOCU-1", "BOCU-1"},
    {103, "UTF-EBCDIC", "UTF-EBCDIC", "UTF-EBCDIC"},
    {1200, "UTF-16 Little Endian", "UTF-16 LE", "UTF-16LE"},
    {1201, "UTF-16 Big Endian", "UTF-16 BE", "UTF-16BE"},
    {1250, "WINDOWS-1250 (Central European)", "WINDOWS-1250", "WIN-1250"},
    {1251, "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251", "WIN-1251"},
    {1252, "WINDOWS-1252 (Western European)", "WINDOWS-1252", "WIN-1252"},
    {1253, "WINDOWS-1253 (Greek)", "WINDOWS-1253", "WIN-1253"},
    {12000, "UTF-32 Little Endian", "UTF-32 LE", "UTF-32LE"},
    {12001, "UTF-32 Big Endian", "UTF-32 BE", "UTF-32BE"},
    {54936, "GB-18030", "GB-18030", "GB-18030"},
    {64999, "UTF-7 ANSI", "UTF-7 ANSI", "UTF-7"},
    {65000, "UTF-7", "UTF-7", "UTF-7"},
    {65001, "UTF-8", "UTF-8", "UTF-8"},
    {65002, "UTF-8 BOM", "UTF-8 BOM", "UTF-8"},
    {88591, "LATIN-1 (ISO 8859-1)", "LATIN-1", "ISO-8859-1"},
    {88592, "LATIN-2 (ISO 8859-2)", "LATIN-2", "ISO-8859-2"},
    {-1, "Unknown", "UNKOWN", "UNKOWN"},
    {4, "Unknown", "UNKOWN", "UNKOWN"},
    {65003, "Unknown", "UNKOWN", "UNKOWN"},
};

TEST(QorTextFilesCodes, EncodingNames)
{
    for (const auto& c : kEncodingNameCases) {
        EXPECT_EQ(EncodingToName(c.code, true), c.longName) << c.code;
        EXPECT_EQ(EncodingToName(c.code, false), c.shortName) << c.code;
        EXPECT_EQ(EncodingToCharsetName(c.code), c.charset) << c.code;
        EXPECT_EQ(EncodingToCharsetNameBOM(c.code, false), c.charset) << c.code;
        // " BOM" is appended whenever asked, even for codes that have no mark and for unknown
        // ones.
        EXPECT_EQ(EncodingToCharsetNameBOM(c.code, true), std::string(c.charset) + " BOM") << c.code;
    }
}

TEST(QorTextFilesCodes, EveryNameConvertsBack)
{
    for (const auto& c : kEncodingNameCases) {
        int32_t known = 0;
        // The last three rows are codes without a name; their "Unknown" names must not map back to
        // a code.
        if (c.code < 0 || c.code == 4 || c.code == 65003) {
            EXPECT_EQ(NameToEncoding(c.longName), 65001);
            EXPECT_EQ(NameToEncoding(c.shortName), 65001);
            // Only the fallback: the name is not known.
            EXPECT_FALSE(TryNameToEncoding(c.longName, known)) << c.longName;
            EXPECT_EQ(known, 65001);
            continue;
        }
        EXPECT_TRUE(TryNameToEncoding(c.longName, known)) << c.longName;
        EXPECT_EQ(known, c.code) << c.longName;
        EXPECT_EQ(NameToEncoding(c.longName), c.code) << c.longName;
        EXPECT_EQ(NameToEncoding(c.shortName), c.code) << c.shortName;
        // Two codes share their charset name with another code.
        const int32_t charsetCode = c.code == 64999 ? 65000 : c.code == 65002 ? 65001 : c.code;
        EXPECT_EQ(NameToEncoding(c.charset), charsetCode) << c.charset;
    }
    struct Case {
        const char* name;
        int32_t code;
    };
    // Surrounding blanks and letter case do not matter; spellings not listed, such as
    // "Windows-1252 West" and "cp1252", fall back to 65001 instead of a partial match.
    const Case cases[] = {
        {" utf-16 little endian ", 1200},
        {"Windows (1252)", 1252},
        {"Windows-1252 West", 65001},
        {"", 65001},
        {"ISO-8859-1", 88591},
        {"LATIN-2 (ISO 8859-2)", 88592},
        {"\tutf_8\r\n", 65001},
        {"win-ansi", 1},
        {"Win Code Page", 1},
        {"utf8 bom", 65002},
        {"cp1252", 65001},
        {"Auto Detect", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameToEncoding(c.name), c.code) << c.name;
}

TEST(QorTextFilesCodes, OfferedLists)
{
    TIntArray list{42};
    // The 42 put in beforehand is gone: the list is replaced, and the return value is its new
    // length.
    EXPECT_EQ(GetEncodingList(list), 16);
    EXPECT_EQ(
        list,
        (TIntArray{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001, 64999, 65002}));
    EXPECT_EQ(GetLineBreakList(false, list), 3);
    // Without the extended set only CRLF, LF and CR are offered.
    EXPECT_EQ(list, (TIntArray{1310, 10, 13}));
    GetLineBreakList(true, list);
    EXPECT_EQ(list, (TIntArray{1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11}));
}

TEST(QorTextFilesCodes, LineBreakNamesKeysAndCharacters)
{
    struct Case {
        int32_t code;
        const char* chars;
        const char* key;
        const char* longName;
        const char* shortName;
    };
    const Case cases[] = {
        {1310, "\r\n", "CRLF", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", nullptr},
        {10, "\n", "LF", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", nullptr},
        {13, "\r", "CR", "CR - Classic Mac OS, Apple II, Commodore (U+000D)", nullptr},
        {21, "\x15", "NL", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", nullptr},
        {10000, "\x0C", "FF", "FF - Unicode Form Feed (U+000C)", nullptr},
        {10085, "\xC2\x85", "NEL", "NEL - Unicode New Line (U+0085)", nullptr},
        {12028, "\xE2\x80\xA8", "LS", "LS - Unicode Line Seperator (U+2028)", nullptr},
        {12029, "\xE2\x80\xA9", "PS", "PS - Unicode Paragraph Separator (U+2029)", nullptr},
        {11, "\x0B", "VT", "VT - Vertical Tab (U+000B)", nullptr},
        {2, "\r\n", "AUTO", "Auto Detect", "AUTO"},
        {3, "\r\n", "KEEP", "Keep", "KEEP"},
        {4, "\r\n", "SYSTEM", "System", "SYSTEM"},
        {5, "\r\n", "BINARY", "BINARY", "BINARY"},
        {0, "\r\n", "UNKOWN", "Unknown", "UNKOWN"},
        {65001, "\r\n", "UNKOWN", "Unknown", "UNKOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineBreakToChars(c.code), c.chars) << c.code;
        EXPECT_EQ(LineBreakToKey(c.code), c.key) << c.code;
        EXPECT_EQ(LineBreakToName(c.code, true), c.longName) << c.code;
        EXPECT_EQ(LineBreakToName(c.code, false), c.shortName ? c.shortName : c.longName) << c.code;
        // The unknown codes are left out: their names map to no code.
        if (c.code != 0 && c.code != 65001) {
            EXPECT_EQ(NameToLineBreak(c.key), c.code) << c.key;
            // The long name of code 2 has a blank inside, so it does not map back.
            if (c.code != 2) {
                EXPECT_EQ(NameToLineBreak(c.longName), c.code) << c.longName;
            }
        }
    }
    EXPECT_EQ(NameToLineBreak(" lf "), 10);
    EXPECT_EQ(NameToLineBreak("Auto Detect"), 0); // the blank stays, so it names nothing
    EXPECT_EQ(NameToLineBreak("AutoDetect"), 2);
    EXPECT_EQ(NameToLineBreak("crlf - anything"), 1310);
    EXPECT_EQ(NameToLineBreak("nothing"), 0);
}

TEST(QorTextFilesCodes, DetectCountAndSplit)
{
    struct Case {
        std::string text;
        int32_t code;
        int32_t pieces;
    };
    // The first break found decides: in "a LS b PS" the code is LS and only LS splits, giving two
    // pieces; three CRs give four pieces and a trailing break leaves an empty last piece.
    const Case cases[] = {
        {"", 0, 1},
        {"no break", 0, 1},
        {"a\r\nb\nc", 1310, 2},
        {"a\nb", 10, 2},
        {"\r\r\r", 13, 4},
        {"a\x15"
         "b",
         21, 2},
        {"a\x0C"
         "b",
         10000, 2},
        {"a\xC2\x85"
         "b",
         10085, 2},
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9",
         12028, 2},
        {"a\xE2\x80\xA9"
         "b",
         12029, 2},
        {"a\x0B"
         "b\x0B",
         11, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectLineBreak(c.text), c.code) << c.text;
        EXPECT_EQ(DetectLineBreakChars(c.text), LineBreakToChars(c.code));
        // Starts with one entry to show that pieces are appended and the return value counts only
        // the new ones.
        TStrArray pieces{"kept"};
        EXPECT_EQ(ExplodeByLineBreak(pieces, c.text), c.pieces) << c.text;
        EXPECT_EQ(pieces.size(), static_cast<size_t>(c.pieces) + 1);
        EXPECT_EQ(pieces.front(), "kept");
    }
    TStrArray pieces;
    // The first break is CRLF, so only CRLF splits; the lone LF stays inside "y\nz".
    ExplodeByLineBreak(pieces, "x\r\n\r\ny\nz\r\n");
    EXPECT_EQ(pieces, (TStrArray{"x", "", "y\nz", ""}));

    // LF alone counts every LF, including those in CRLF: three; with CRLF two, with CR two, and
    // with 0 the same two as CRLF.
    EXPECT_EQ(CountLineBreaks("a\r\nb\r\n\nc", 10), 3);
    EXPECT_EQ(CountLineBreaks("a\r\nb\r\n\nc", 1310), 2);
    EXPECT_EQ(CountLineBreaks("a\r\nb\r\n\nc", 0), 2);
    EXPECT_EQ(CountLineBreaks("a\r\nb\r\n\nc", 13), 2);
    EXPECT_EQ(CountLineBreaks("\xE2\x80\xA8\xE2\x80\xA8", 12028), 2);
    EXPECT_EQ(CountLineBreaks("", 10), 0);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------
// UTF-7 and UTF-16 helpers

std::string ToUTF7(const std::string& AUTF8) { return UTF16ToUTF7(UTF8ToUTF16(AUTF8)); }
// Both directions go through UTF-16.
std::string FromUTF7(const std::string& AUTF7) { return UTF16ToUTF8(UTF7ToUTF16(AUTF7)); }

TEST(QorTextFilesUTF7, EncoderAndDecoderCases)
{
    struct Case {
        std::string text; // UTF-8
        std::string utf7;
    };
    const Case encodes[] = {
        {"Hi Mom -\xE2\x98\xBA-!", "Hi Mom -+Jjo--!"},
        {"A+B", "A+-B"},
        {"~", "+AH4"}, // no closing "-" at the end of the text
        {"!#$", "!#$"},
        {"!\"#$%&*;<=>@[]^_`{|}", "!\"#$%&*;<=>@[]^_`{|}"},
        {"\t\r\n ", "\t\r\n "},
        {"a\xE2\x82\xAC"
         "b",
         "a+IKw-b"},                  // "b" is a base64 letter: the run is closed
        {"\xE2\x82\xAC.", "+IKw."},   // "." is not: no "-"
        {"\xE2\x82\xAC+", "+IKwAKw"}, // a "+" inside a run is encoded in it
        {"x\xF0\x9F\x98\x80y", "x+2D3eAA-y"},
        {"", ""},
    };
    // Each encoded row is also decoded back to its text.
    for (const Case& c : encodes) {
        EXPECT_EQ(ToUTF7(c.text), c.utf7) << c.text;
        EXPECT_EQ(FromUTF7(c.utf7), c.text) << c.utf7;
    }
    struct Decode {
        std::string utf7;
        std::string text;
    };
    const Decode decodes[] = {
        {"+-", "+"},
        {"+AGE-", "a"},
        {"+AGEA", "a"},       // eight leftover bits are dropped
        {"\xE9", "\xC3\xA9"}, // a high byte is the character of its value
        {"+AGE-+AGI-", "ab"}, // a "-" ending a run is consumed
        {"+AGE-x", "ax"},
        {"+AGE.x", "a.x"}, // any other ending byte is kept
        {"+", ""},
        {"++-", ""}, // "+" is a base64 letter here; six bits, no unit
        {"+A-", ""}, // a run too short for a unit yields nothing
    };
    for (const Decode& d : decodes)
        EXPECT_EQ(FromUTF7(d.utf7), d.text) << d.utf7;
}

TEST(QorTextFilesUTF7, AgreesWithIconv)
{
    // ASSERT here: without the tool nothing in this test can be checked.
    ASSERT_TRUE(tktest::ToolInstalled("iconv", "libc-bin"));
    const std::string texts[] = {
        "Hi Mom -\xE2\x98\xBA-!",
        "1 + 1 = 2, ~/path\\file",
        "Gr\xC3\xBC\xC3\x9F"
        "e, caf\xC3\xA9. \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\xF0\x9F\x98\x81 end",
        "!\"#$%&*;<=>@[]^_`{|} and tabs\tand\r\nlines",
        "\xE2\x82\xAC+\xE2\x82\xAC-\xE2\x82\xAC",
        "ends in base64 \xE2\x82\xAC",
    };
    TempDir dir;
    for (const std::string& text : texts) {
        // iconv reads what we write ...
        const std::string ours = ToUTF7(text);
        WriteFileBytes(dir.file("ours.txt"), ours);
        int exitCode = 0;
        // The command's exit code is checked separately below, so a failure there is reported on
        // its own line.
        EXPECT_EQ(tktest::RunCommand("iconv -f UTF-7 -t UTF-8 " + tktest::ShellQuote(dir.file("ours.txt")), &exitCode),
                  text)
            << ours;
        EXPECT_EQ(exitCode, 0);
        // ... and we read what iconv writes, though it shifts more characters than we do.
        if (auto theirs = IconvFromUTF8(text, "UTF-7", dir)) {
            EXPECT_EQ(FromUTF7(*theirs), text) << *theirs;
        }
    }
}

TEST(QorTextFilesUTF7, SaveWithMarkWhenTextStartsShifted)
{
    // The mark and a shifted first character share one run: the signature is
    // not +/v8- and the character U+FEFF stays at the start of the text.
    TempDir dir;
    const std::string file = dir.file("u7.txt");
    ASSERT_TRUE(SaveTextFile("\xE2\x82\xAC", file, 65000, TSaveMode::Replace, TBOMMode::WriteBOM));
    EXPECT_EQ(ReadFileBytes(file), "+/v8grA");
    // "+/v8" with no closing "-" is still a signature: 65000 plus 100000 for the mark.
    EXPECT_EQ(DetectEncoding(file, true), 165000);
    // Since the signature is not "+/v8-", the U+FEFF it carries stays as text.
    EXPECT_EQ(LoadTextFile(file), "\xEF\xBB\xBF\xE2\x82\xAC");
}

TEST(QorTextFilesCodes, LegacyBytesKeepUTF8AndReadTheRestAsWindows1252)
{
    // Each row against Python's own reading: bytes.decode("utf-8") where it
    // succeeds, else bytes.decode("cp1252") (with 81, 8D, 8F, 90, 9D as
    // their own code points, which Python leaves undefined).
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Mot\xF6rhead Bj\xF6rk", "Mot\xC3\xB6rhead Bj\xC3\xB6rk"},
        {"Mot\xC3\xB6rhead", "Mot\xC3\xB6rhead"},
        {"\x80 \x9F \xFF", "\xE2\x82\xAC \xC5\xB8 \xC3\xBF"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        // One byte that is no UTF-8 makes the whole text Windows-1252.
        {"\xC3\xA9t\xE9", "\xC3\x83\xC2\xA9t\xC3\xA9"},
        // A character cut at the end, an overlong form, a surrogate.
        {"ab\xC3", "ab\xC3\x83"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [bytes, text] : cases) {
        const std::string got = LegacyBytesToUTF8(bytes);
        EXPECT_EQ(got, text) << bytes;
        EXPECT_TRUE(IsValidUTF8(got));
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Every byte value read this way gives valid UTF-8.
    EXPECT_TRUE(IsValidUTF8(LegacyBytesToUTF8(all)));
    // The 256 bytes are not valid UTF-8, so the result must equal ANSI decoding of the same bytes.
    EXPECT_EQ(LegacyBytesToUTF8(all), DecodeTextBytes(all, kEncodingAnsi));
}

TEST(QorTextFilesUTF16, Helpers)
{
    EXPECT_EQ(CodePointToUTF16(0x1F600), (std::u16string{0xD83D, 0xDE00}));
    EXPECT_EQ(CodePointToUTF16(0x41), u"A");
    EXPECT_EQ(CodePointToUTF16(0xFFFF), u"\xFFFF");
    EXPECT_EQ(CodePointToUTF16(0x10FFFF), (std::u16string{0xDBFF, 0xDFFF}));
    // Values above the Unicode range and lone surrogate values become "?".
    EXPECT_EQ(CodePointToUTF16(0x110000), u"?");
    EXPECT_EQ(CodePointToUTF16(0xD800), u"?");
    EXPECT_EQ(CodePointToUTF16(0xDFFF), u"?");

    std::u16string units{0x4100, 0x4200, 0, 0x4300};
    // Every unit is swapped, including the ones after a zero unit.
    SwapUTF16ByteOrder(units);
    EXPECT_EQ(units, (std::u16string{0x41, 0x42, 0, 0x4300}));

    EXPECT_EQ(UTF16ToUTF8(std::u16string{0xD83D, 0xDE00, 0xE9}), "\xF0\x9F\x98\x80\xC3\xA9");
    // Surrogate halves without their partner become "?".
    EXPECT_EQ(UTF16ToUTF8(std::u16string{0xDE00, 0x41, 0xD83D}), "?A?");
    EXPECT_EQ(UTF8ToUTF16("\xF0\x9F\x98\x80\xE9"), (std::u16string{0xD83D, 0xDE00, 0xE9}));
    // Overlong "/" and "." stay their bytes' own characters, never the plain ones.
    EXPECT_EQ(UTF8ToUTF16("a\xC0\xAF"), (std::u16string{'a', 0xC0, 0xAF}));
    EXPECT_EQ(UTF8ToUTF16("\xE0\x80\xAE"), (std::u16string{0xE0, 0x80, 0xAE}));
    EXPECT_EQ(UTF8ToUTF16("\xF0\x80\x80\xAF"), (std::u16string{0xF0, 0x80, 0x80, 0xAF}));
}

} // namespace

namespace {

TEST(QorTextFilesSave, LargeTextsAreWrittenWholeAcrossPieces)
{
    // Characters of every length straddle the points where a large text is cut for writing.
    std::string text;
    // One character each of one, two, three and four UTF-8 bytes, then CRLF; 3 MiB plus 7 bytes
    // makes the cut points fall at different offsets in the pattern.
    const std::string pattern = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n";
    while (text.size() < 3u * 1024u * 1024u + 7u)
        text += pattern;
    TempDir dir;
    struct Case {
        int32_t code;
        const char* iconvName;
    };
    const Case cases[] = {
        {1200, "UTF-16LE"}, {1201, "UTF-16BE"}, {12000, "UTF-32LE"}, {12001, "UTF-32BE"}, {65001, "UTF-8"}};
    for (const Case& c : cases) {
        const std::string file = dir.file("large.txt");
        ASSERT_TRUE(SaveTextFile(text, file, c.code));
        const std::string written = ReadFileBytes(file);
        // The file must hold exactly what EncodeText gives for the whole text at once.
        EXPECT_EQ(written, EncodeText(text, c.code, TBOMMode::NoBOM)) << c.code;
        if (auto reference = IconvFromUTF8(text, c.iconvName, dir)) {
            // Compared with == inside EXPECT_TRUE, so a failure does not print megabytes of bytes.
            EXPECT_TRUE(written == *reference) << c.code;
        }
        EXPECT_TRUE(LoadTextFileWithEncoding(file, c.code) == text) << c.code;
    }
    // A Western text through the code page, in pieces as well.
    std::string western;
    // More than 2 MiB of a short Western text, so the code-page path also writes in several
    // pieces.
    while (western.size() < 2u * 1024u * 1024u + 3u)
        western += "caf\xC3\xA9 \xE2\x82\xAC ";
    ASSERT_TRUE(SaveTextFile(western, dir.file("w.txt"), 1252));
    if (auto reference = IconvFromUTF8(western, "CP1252", dir)) {
        EXPECT_TRUE(ReadFileBytes(dir.file("w.txt")) == *reference);
    }
    EXPECT_TRUE(LoadTextFile(dir.file("w.txt")) == western);
}

} // namespace

namespace {

TEST(QorTextFilesLoad, LargeFilesAreDetectedAndDecodedAcrossPieces)
{
    // Cases are sized from this value so characters fall on the reader's piece boundaries.
    const size_t piece = 1u << 20; // the reader's piece size
    TempDir dir;
    const std::string file = dir.file("big.txt");
    struct Case {
        const char* what;
        std::string bytes;
        int32_t code;
    };
    // 1 MiB minus one "a", so the two-byte character starts at the last byte of the first piece
    // and ends in the second.
    std::string straddling(piece - 1, 'a');
    straddling += "\xC3\xA9 tail";
    // Two full pieces of ASCII followed by two bytes of a three-byte character: the cut at the end
    // makes the file ANSI.
    std::string cut(2 * piece, 'a');
    cut += "\xE2\x82";
    std::string lateValid(2 * piece + 5, 'b');
    lateValid += "\xF0\x9F\x98\x80";
    std::string utf16;
    // 1 MiB plus 10 UTF-16 units: 2 MiB plus 20 bytes without a mark.
    for (size_t i = 0; i < piece + 10; ++i)
        utf16 += Bytes({'x', 0});
    const Case cases[] = {
        {"UTF-8 pair across the first piece's end", straddling, 65001},
        {"UTF-8 cut at the very end", cut, 1},
        {"UTF-8 only after two pieces of ASCII", lateValid, 65001},
        {"UTF-16 without mark, longer than a piece", utf16, 1200},
    };
    for (const Case& c : cases) {
        WriteFileBytes(file, c.bytes);
        // None of these files has a mark, so asking for marks leaves the code unchanged.
        EXPECT_EQ(DetectEncoding(file, true), c.code) << c.what;
        EXPECT_TRUE(LoadTextFile(file) == DecodeTextBytes(c.bytes, c.code)) << c.what;
    }

    // A surrogate pair whose halves lie in different pieces.
    std::string pair = "\xFF\xFE";
    // The mark plus "y" units up to 1 MiB minus 2 bytes: the high surrogate fills the last two
    // bytes of the first piece and the low one starts the second.
    while (pair.size() < piece - 2)
        pair += Bytes({'y', 0});
    pair += Bytes({0x3D, 0xD8, 0x00, 0xDE, 'z', 0});
    WriteFileBytes(file, pair);
    const std::string text = LoadTextFile(file);
    // (1 MiB minus 4) / 2 "y" units, plus four bytes for the joined pair and one for "z".
    ASSERT_EQ(text.size(), (piece - 4) / 2 + 5);
    EXPECT_EQ(text.substr(text.size() - 5), "\xF0\x9F\x98\x80z");
}

} // namespace
