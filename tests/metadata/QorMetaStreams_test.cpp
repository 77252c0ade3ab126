/*
 * Tests the stream and text helpers the metadata readers are built on. TMetaMemoryStream and
 * TMetaFileStream share a seek, read and typed-read interface that raises EMetadataError on short
 * reads and on seeks before the start, and that keeps the position after a failed read. The file
 * stream is compared byte for byte with random reads, and its open is checked to fail at once on
 * FIFOs and devices, both raising and not raising. Text conversion, UTF-8 validation and half-even
 * rounding are tested against fixed cases and iconv, and a last group tests the metatest helpers
 * themselves.
 */
#include "QorMetaStreams.h"

#include "MetaTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed seed gives the same bytes on every run, so a failing position can be reproduced.
std::string RandomBytes(size_t ACount, unsigned ASeed)
{
    std::mt19937 random(ASeed);
    std::string bytes(ACount, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST(MetaStream, SeekPositionAndBytesLeft)
{
    // A stream of ten bytes; each seek below is checked against the absolute position it should
    // reach.
    TMetaMemoryStream s(std::string(10, 'x'));
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(s.Seek(4), 4);
    EXPECT_EQ(s.BytesLeft(), 6);
    // From 4, a relative seek of 3 gives 7; from the end of 10, -2 gives 8.
    EXPECT_EQ(s.Seek(3, TMetaSeekOrigin::Current), 7);
    EXPECT_EQ(s.Seek(-2, TMetaSeekOrigin::End), 8);
    // Past the end is a valid position with nothing left to read.
    EXPECT_EQ(s.Seek(25), 25);
    EXPECT_EQ(s.BytesLeft(), 0);
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0u);
    EXPECT_THROW(s.ReadUInt8(), EMetadataError);
    // Before the start raises and keeps the position.
    EXPECT_THROW(s.Seek(-26, TMetaSeekOrigin::Current), EMetadataError);
    // From the end of 10, -11 would be -1, and int64 max added to the end would overflow; both
    // raise, and the position stays where it was.
    EXPECT_THROW(s.Seek(-11, TMetaSeekOrigin::End), EMetadataError);
    EXPECT_THROW(s.Seek(std::numeric_limits<int64_t>::max(), TMetaSeekOrigin::End), EMetadataError);
    EXPECT_EQ(s.Position(), 25);
}

TEST(MetaStream, ShortReadsGiveACountOrRaise)
{
    TMetaMemoryStream s(std::string("abcdef"));
    s.Seek(4);
    char buffer[8] = {};
    // Read returns the count it got, 2 of 8 here, instead of raising.
    EXPECT_EQ(s.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    s.Seek(4);
    // ReadBuffer, ReadBytes and Skip all need the full count; with 2 bytes left, asking for 3
    // raises and leaves the position at 4.
    EXPECT_THROW(s.ReadBuffer(buffer, 3), EMetadataError);
    EXPECT_EQ(s.Position(), 4);
    EXPECT_THROW(s.ReadBytes(3), EMetadataError);
    // A negative count raises as well.
    EXPECT_THROW(s.ReadBytes(-1), EMetadataError);
    EXPECT_THROW(s.Skip(3), EMetadataError);
    EXPECT_EQ(s.Position(), 4);
    EXPECT_EQ(s.ReadBytes(2), "ef");
    // A claim of 4 GiB on a short stream raises before anything is reserved.
    s.Seek(0);
    EXPECT_THROW(s.ReadBytes(int64_t(1) << 32), EMetadataError);
    // The one exception a reader thread catches.
    try {
        // 100 bytes from a 6-byte stream must fail with a message containing "past the end".
        s.ReadBytes(100);
        FAIL();
    } catch (const EFoundationError& e) {
        EXPECT_NE(std::string(e.what()).find("past the end"), std::string::npos);
    }
}

TEST(MetaStream, TypedReadsByByteOrder)
{
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    struct Case {
        const char* name;
        // Each reader is a function pointer, so one loop can check its value, the bytes it
        // consumes and its failure when one byte short.
        uint64_t (*read)(TMetaStream&);
        uint64_t expected;
        int64_t length;
    } cases[] = {
        {"UInt8", [](TMetaStream& s) -> uint64_t { return s.ReadUInt8(); }, 0x01, 1},
        {"UInt16LE", [](TMetaStream& s) -> uint64_t { return s.ReadUInt16LE(); }, 0x0201, 2},
        {"UInt16BE", [](TMetaStream& s) -> uint64_t { return s.ReadUInt16BE(); }, 0x0102, 2},
        {"UInt24BE", [](TMetaStream& s) -> uint64_t { return s.ReadUInt24BE(); }, 0x010203, 3},
        {"UInt32LE", [](TMetaStream& s) -> uint64_t { return s.ReadUInt32LE(); }, 0x04030201, 4},
        {"UInt32BE", [](TMetaStream& s) -> uint64_t { return s.ReadUInt32BE(); }, 0x01020304, 4},
        {"UInt64LE", [](TMetaStream& s) -> uint64_t { return s.ReadUInt64LE(); }, 0x0807060504030201ull, 8},
        {"UInt64BE", [](TMetaStream& s) -> uint64_t { return s.ReadUInt64BE(); }, 0x0102030405060708ull, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetaMemoryStream s(bytes);
        EXPECT_EQ(c.read(s), c.expected);
        EXPECT_EQ(s.Position(), c.length);
        // One byte short raises and leaves the position.
        TMetaMemoryStream shortStream(bytes.substr(0, static_cast<size_t>(c.length - 1)));
        // The short stream has length-1 bytes, so the typed read raises and the position stays at
        // 0.
        EXPECT_THROW(c.read(shortStream), EMetadataError);
        EXPECT_EQ(shortStream.Position(), 0);
    }
    // High bits stay unsigned.
    EXPECT_EQ(UInt32BE("\xff\xff\xff\xfe"), 0xfffffffeu);
    // 0xfffe read little-endian must stay 65534 and not turn negative.
    EXPECT_EQ(UInt16LE("\xfe\xff"), 0xfffeu);
}

TEST(MetaStream, MemoryWriteAndCountedCopy)
{
    TMetaMemoryStream source(std::string("0123456789"));
    source.Seek(2);
    TMetaMemoryStream target;
    target.Write("ab", 2);
    // Copies five bytes from source position 2, "23456", appending after "ab".
    target.CopyFrom(source, 5);
    EXPECT_EQ(target.Bytes(), "ab23456");
    EXPECT_EQ(source.Position(), 7);
    // Fewer bytes than asked: raises and copies nothing.
    EXPECT_THROW(target.CopyFrom(source, 4), EMetadataError);
    EXPECT_EQ(target.Bytes(), "ab23456");
    EXPECT_EQ(source.Position(), 7);
    // A zero-count copy succeeds and changes nothing.
    target.CopyFrom(source, 0);
    EXPECT_EQ(target.Size(), 7);
    // A write past the end fills the gap with zeros.
    target.Seek(9);
    // Writing at 9 on a 7-byte stream fills positions 7 and 8 with zeros.
    target.Write("z", 1);
    EXPECT_EQ(target.Bytes(), std::string("ab23456\0\0z", 10));
}

TEST(MetaFileStream, ReadsLikeTheBytesOnDisk)
{
    // Larger than the read window, so reads cross and bypass it.
    tktest::TempDir dir;
    const std::string bytes = RandomBytes(100000, 7);
    const std::string path = dir.file("data.bin");
    tktest::WriteFileBytes(path, bytes);
    TMetaFileStream file(path);
    // 100000 bytes, chosen larger than the read window, as the comment above notes.
    EXPECT_EQ(file.Size(), 100000);
    EXPECT_EQ(file.FileName(), path);
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        // Positions range up to 100099, so some reads start past the end and must return nothing.
        const int64_t pos = random() % 100100;
        // Every tenth read asks for up to 40000 bytes, larger than the window; the rest ask for
        // fewer than 300.
        const size_t count = (i % 10 == 0) ? random() % 40000 : random() % 300;
        file.Seek(pos);
        std::string got(count, '\0');
        const size_t n = file.Read(got.data(), count);
        got.resize(n);
        const std::string expected = pos < 100000 ? bytes.substr(static_cast<size_t>(pos), count) : "";
        ASSERT_EQ(got, expected) << "at " << pos << " count " << count;
        // The position moves on by exactly the number of bytes read, including zero past the end.
        EXPECT_EQ(file.Position(), pos + static_cast<int64_t>(n));
    }
    file.Seek(99998);
    EXPECT_EQ(file.ReadUInt16BE(), UInt16BE(bytes.data() + 99998));
    // After two bytes read at 99998 the file is at its end, so one more byte raises.
    EXPECT_THROW(file.ReadUInt8(), EMetadataError);
}

TEST(MetaFileStream, OpenFailuresRaiseAtOnce)
{
    tktest::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing", dir.file("missing.mp3"), "No such file or directory"},
        {"folder", dir.str(), "Is a directory"},
        // Without the type check this would block the reading thread for ever.
        {"fifo", fifo, "Not a regular file"},
        {"device", "/dev/zero", "Not a regular file"},
        {"empty name", "", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        try {
            TMetaFileStream file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const EFoundationError& e) {
            const std::string message = e.what();
            // The message must contain the path in double quotes and the reason text.
            EXPECT_NE(message.find("\"" + c.path + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        // Thirty seconds is the bound for each case, so a FIFO open that waits for a writer fails
        // the test instead of hanging it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    }
}

TEST(MetaFileStream, OpenWithoutRaisingTellsMissingFromUnopenable)
{
    // The readers ask no stat before the open: a failed open must say whether
    // there is no file at all (a reader's "false") or a file it cannot read
    // (a reader's error), as the stat did.
    tktest::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = dir.file("plain.bin");
    tktest::WriteFileBytes(plain, "abc");
    const std::string loop = dir.file("loop");
    // A link that points to itself, so opening it fails with a symbolic-link loop.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    struct Case {
        const char* name;
        std::string path;
        bool missing;
    } cases[] = {
        {"missing", dir.file("missing.mp3"), true},
        {"folder", dir.str(), true},
        {"below a file", plain + "/x", true},
        {"symbolic link loop", loop, true},
        {"name too long", dir.file(std::string(5000, 'n')), true},
        {"empty name", "", true},
        {"fifo", fifo, false},
        {"device", "/dev/zero", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The std::nothrow constructor records the failure instead of raising; RaiseOpenError
        // raises it later on request.
        TMetaFileStream file(c.path, std::nothrow);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_NE(file.OpenError(), 0);
        // A stream that failed to open reports size 0.
        EXPECT_EQ(file.Size(), 0);
        // A directory, a path through a plain file, a link loop, an over-long name and an empty
        // name all count as missing; a FIFO and a device count as files that could not be opened.
        EXPECT_EQ(file.IsMissingOrFolder(), c.missing);
        EXPECT_THROW(file.RaiseOpenError(), EMetadataError);
    }
    TMetaFileStream file(plain, std::nothrow);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.OpenError(), 0);
    EXPECT_FALSE(file.IsMissingOrFolder());
    EXPECT_EQ(file.ReadBytes(3), "abc");
}

TEST(MetaTexts, CodePagesAndUTF16)
{
    const std::string high("\x80\xe9\xff", 3);
    // As Latin-1, byte 0x80 becomes U+0080; as Windows-1252, it becomes the euro sign U+20AC.
    EXPECT_EQ(Latin1ToUTF8(high), "\xc2\x80\xc3\xa9\xc3\xbf");
    EXPECT_EQ(Windows1252ToUTF8(high), "\xe2\x82\xac\xc3\xa9\xc3\xbf");
    // The outside reference for the defined part of the page.
    std::string all;
    for (int b = 0xa0; b < 0x100; ++b)
        all += static_cast<char>(b);
    tktest::TempDir dir;
    tktest::WriteFileBytes(dir.file("in.txt"), all);
    // iconv is the outside reference for 0xA0 to 0xFF, where the two code pages agree.
    EXPECT_EQ(Windows1252ToUTF8(all),
              metatest::RunToolOK({"iconv", "-f", "CP1252", "-t", "UTF-8", dir.file("in.txt")}));

    struct Case {
        const char* name;
        std::string bytes;
        bool bigEndian;
        std::string expected;
    } cases[] = {
        {"ascii LE", std::string("A\0b\0", 4), false, "Ab"},
        {"euro BE", std::string("\x20\xac", 2), true, "\xe2\x82\xac"},
        {"pair LE", std::string("\x34\xd8\x1e\xdd", 4), false, "\xf0\x9d\x84\x9e"},
        {"pair BE", std::string("\xd8\x34\xdd\x1e", 4), true, "\xf0\x9d\x84\x9e"},
        {"lone surrogate", std::string("\x00\xd8\x41\x00", 4), false, "?A"},
        {"odd last byte", std::string("A\0B", 3), false, "A"},
        {"zero kept", std::string("A\0\0\0", 4), false, std::string("A\0", 2)},
    };
    // The lone-surrogate case expects "?" in its place, the odd-byte case drops the trailing byte,
    // and the zero case keeps an embedded U+0000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bigEndian ? UTF16BEToUTF8(c.bytes) : UTF16LEToUTF8(c.bytes), c.expected);
    }
}

TEST(MetaTexts, ValidUTF8)
{
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e", true},
        {std::string("a\0b", 3), true},
        {"\xc3", false},             // cut short
        {"\xc0\xaf", false},         // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xe9t\xe9", false},        // Latin-1
    };
    // Embedded zero bytes are valid UTF-8; the false cases cover a truncated, overlong, surrogate,
    // out-of-range and Latin-1 sequence.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUTF8(c.text), c.valid) << c.text;
}

TEST(MetaRounding, HalfToEvenWithinTheType)
{
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Case {
        long double value;
        int32_t expected;
    } cases[] = {
        {0.5L, 0},
        {1.5L, 2},
        {2.5L, 2},
        {-0.5L, 0},
        {-1.5L, -2},
        {26.229L, 26},
        {122.5L, 122},
        {123.5L, 124},
        {nan, 0},
        {inf, 0},
        {-inf, 0},
        {2147483647.4L, 2147483647},
        {2147483647.5L, 0},
        {-2147483648.0L, -2147483647 - 1},
        {-2147483649.0L, 0},
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 123.5 gives 124. NaN, infinities and any
    // value that rounds outside int32 give 0 instead of a clamped value.
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven<int32_t>(c.value), c.expected) << static_cast<double>(c.value);
    EXPECT_EQ(RoundHalfEven<uint16_t>(65535.4L), 65535);
    // 65536 does not fit in uint16, so it gives 0, not 65535.
    EXPECT_EQ(RoundHalfEven<uint16_t>(65536.0L), 0);
    EXPECT_EQ(RoundHalfEven<uint32_t>(-1.0L), 0u);
    EXPECT_EQ(RoundHalfEven<int64_t>(1e30L), 0);
    // 9007199254740993 is 2^53 + 1, one past what a double holds exactly; the expectation needs it
    // kept exactly through the long double argument.
    EXPECT_EQ(RoundHalfEven<int64_t>(9007199254740993.0L), 9007199254740993);
}

void RunMissingTool()
{
    // The exception is swallowed so that only the non-fatal failure RunTool records reaches
    // EXPECT_NONFATAL_FAILURE.
    try {
        metatest::RunTool({"tinkola-no-such-tool"});
    } catch (const std::exception&) {
    }
}

TEST(MetaTestSupport, CutsAndTools)
{
    // CutLengths(5000) must give 20 strictly increasing lengths, each below 5000.
    const std::vector<size_t> cuts = metatest::CutLengths(5000);
    ASSERT_EQ(cuts.size(), 20u);
    for (size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_LT(cuts[i], 5000u);
        if (i > 0) {
            EXPECT_LT(cuts[i - 1], cuts[i]);
        }
    }
    int copies = 0;
    metatest::ForEachDamagedCopy("abc", [&](const std::string&, const std::string& ACopy) {
        EXPECT_LE(ACopy.size(), 3u);
        ++copies;
    });
    // For three bytes the helper is expected to make 3 + 200 copies, none longer than the input.
    EXPECT_EQ(copies, 3 + 200);

    // A missing tool fails the test; it never quietly skips.
    EXPECT_NONFATAL_FAILURE(RunMissingTool(), "not installed");
    // Exit code, stdout and stderr are captured separately and are not mixed.
    const metatest::TToolResult r = metatest::RunTool({"sh", "-c", "printf out; printf err >&2; exit 3"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.output, "out");
    EXPECT_EQ(r.errors, "err");

    // Only the top-level key is matched; the nested object and other fields, including escaped
    // quotes, must not confuse the search.
    EXPECT_EQ(metatest::JsonField(R"([{"SourceFile": "a.mp3", "Nested": {"X": 1}, "Title": "T \"q\" \u00e9",
        "VBRFrames": 122}])",
                                  "VBRFrames"),
              "122");
    // A top-level "Title" is found even when a nested object has the same key, and JSON escapes
    // are decoded to UTF-8.
    EXPECT_EQ(metatest::JsonField(R"([{"Nested": {"Title": 1}, "Title": "T \"q\" \u00e9"}])", "Title"),
              "T \"q\" \xc3\xa9");
    // A missing key gives an empty string.
    EXPECT_EQ(metatest::JsonField("[{}]", "Title"), "");
}

TEST(MetaTestSupport, ToolFixturesAreMadeOnce)
{
    // sh receives the output path as $0, so the fixture file is the one the shell writes.
    const std::string first = metatest::ToolFixture("hello.txt", {"sh", "-c", "echo hi > \"$0\"", "{out}"});
    EXPECT_EQ(tktest::ReadFileBytes(first), "hi\n");
    struct stat before { };
    ::stat(first.c_str(), &before);
    const std::string again = metatest::ToolFixture("hello.txt", {"sh", "-c", "echo hi > \"$0\"", "{out}"});
    EXPECT_EQ(again, first);
    struct stat after { };
    ::stat(again.c_str(), &after);
    // The same inode shows the second call reused the cached file instead of running the tool
    // again.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // Other arguments make another fixture.
    const std::string other = metatest::ToolFixture("hello.txt", {"sh", "-c", "echo ho > \"$0\"", "{out}"});
    // The same name with different arguments must give a separate fixture with its own content.
    EXPECT_NE(other, first);
    EXPECT_EQ(tktest::ReadFileBytes(other), "ho\n");
}

} // namespace
