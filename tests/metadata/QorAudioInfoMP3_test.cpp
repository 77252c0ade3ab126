/*
 * Tests three MP3 metadata readers: TID3v1Tag on the last 128 bytes of a stream, TID3v2Tag on a
 * tag at the stream's start, and TMpegInfo, which searches the audio frames from the stream's
 * current position and derives bit rate, frame count and duration. The byte builders below
 * assemble tags and frame headers in memory, so each field can be set to an exact value. Other
 * tests have sox, lame, ffmpeg and mutagen make real files and compare the readings with exiftool,
 * mid3v2, mediainfo and mutagen. Most tests on real files read the ID3v2 tag first and seek to its
 * Size before the audio search. The last tests feed damaged copies and parallel threads, and check
 * only the result codes and that the results agree.
 */
#include "QorAudioInfoMP3.h"

#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

namespace {

// ---------------------------------------------------------------------------
// Byte builders
// ---------------------------------------------------------------------------

std::string Bytes(std::initializer_list<int> AValues)
{
    // Each value becomes one byte through the char cast, so callers keep values in 0..255
    // themselves, as BE32 and SyncSafe do by masking.
    std::string s;
    for (int v : AValues)
        s += static_cast<char>(v);
    return s;
}

std::string BE32(uint32_t AValue)
{
    // Most significant byte first: 0x80000000 gives 80 00 00 00. This is the form of ID3v2.3 frame
    // sizes and of the Xing fields.
    return Bytes({int(AValue >> 24) & 255, int(AValue >> 16) & 255, int(AValue >> 8) & 255, int(AValue) & 255});
}

std::string SyncSafe(uint32_t AValue)
{
    // Seven bits per byte with the top bit always clear, so only values below 2^28 survive. For
    // example, 1000 gives 00 00 07 68, because 7 * 128 + 104 = 1000.
    return Bytes({int(AValue >> 21) & 127, int(AValue >> 14) & 127, int(AValue >> 7) & 127, int(AValue) & 127});
}

std::string Padded(std::string AText, size_t ALength)
{
    // Longer text is cut to ALength and shorter text is filled with NULs. This gives ID3v1 its
    // fixed-width fields and MpegFrame its zeroed frame body.
    AText.resize(ALength, '\0');
    return AText;
}

// Field values for one ID3v1 tag. The default genre 17 is the one the ID3v1 tests expect to read
// as "Rock".
struct TV1 {
    std::string title = "Title", artist = "Artist", album = "Album", year = "2001", comment = "Comment";
    // zeroByte and track fill the last two bytes of the 30-byte comment area. A zero followed by a
    // nonzero track makes the tag read as version 1.1; anything else leaves both bytes to the
    // comment.
    int zeroByte = 0, track = 0, genre = 17;
};

std::string ID3v1(const TV1& AValues)
{
    // 3 + 30 + 30 + 30 + 4 + 28 bytes here, plus the three single bytes below, make the 128-byte
    // tag.
    std::string tag = "TAG" + Padded(AValues.title, 30) + Padded(AValues.artist, 30) + Padded(AValues.album, 30) +
        Padded(AValues.year, 4) + Padded(AValues.comment, 28);
    tag += static_cast<char>(AValues.zeroByte);
    tag += static_cast<char>(AValues.track);
    tag += static_cast<char>(AValues.genre);
    return tag;
}

// A frame of an ID3v2 tag of the given major version.
std::string V2Frame(int AVersion, const std::string& AId, const std::string& AData)
{
    // Version 2.2 frames have a three-letter id and a 24-bit big-endian size, and no flag bytes.
    if (AVersion == 2) {
        const size_t n = AData.size();
        return AId + Bytes({int(n >> 16) & 255, int(n >> 8) & 255, int(n) & 255}) + AData;
    }
    // Versions 2.3 and 2.4 use a four-letter id, a 32-bit size (sync-safe only in 2.4) and two
    // zero flag bytes, so each frame is ten bytes plus its data.
    return AId + (AVersion == 4 ? SyncSafe(uint32_t(AData.size())) : BE32(uint32_t(AData.size()))) +
        std::string(2, '\0') + AData;
}

// Tag header, ABody (extended header and frames) and APadding zero bytes.
std::string V2Tag(int AVersion, int AFlags, const std::string& ABody, size_t APadding = 0)
{
    // The size in the header counts body and padding but not the ten header bytes. No footer is
    // written here, so tests that set flag 0x10 append its bytes themselves.
    return "ID3" + Bytes({AVersion, 0, AFlags}) + SyncSafe(uint32_t(ABody.size() + APadding)) + ABody +
        std::string(APadding, '\0');
}

// The first data byte of a text frame names its encoding: 0 Latin-1, 1 UTF-16 with a byte-order
// mark, 2 UTF-16BE, 3 UTF-8.
std::string Text(int AEncoding, const std::string& ABytes) { return std::string(1, char(AEncoding)) + ABytes; }

// An MPEG frame header: version 1, 2 or 3 (2.5), layer 1 to 3, indexes and flags.
std::string MpegHeader(int AVersion, int ALayer, int ABitRateIndex, int ASampleRateIndex, int APadding = 0,
                       int AChannelMode = 0, bool ACrc = false)
{
    // Maps the version argument to the two header bits: 1 to 3 (MPEG-1), 2 to 2 (MPEG-2) and 3 to
    // 0 (MPEG-2.5). Index 0 gives the reserved pattern 1.
    static const int kVersionBits[4] = {1, 3, 2, 0};
    const int b1 = 0xE0 | (kVersionBits[AVersion] << 3) | ((4 - ALayer) << 1) | (ACrc ? 0 : 1);
    // The bit-rate index goes in the high nibble, the sample-rate index in bits 2 and 3, and
    // padding in bit 1.
    const int b2 = (ABitRateIndex << 4) | (ASampleRateIndex << 2) | (APadding << 1);
    const int b3 = (AChannelMode << 6) | 4;
    return Bytes({0xFF, b1, b2, b3});
}

// The body after the header is all zeros, so any side information or Xing data must be written in
// afterwards.
std::string MpegFrame(const std::string& AHeader, size_t ASize) { return Padded(AHeader, ASize); }

std::string RepeatFrames(const std::string& AFrame, size_t ACount)
{
    std::string s;
    // One allocation covers the whole run, since some cases repeat a frame thousands of times.
    s.reserve(AFrame.size() * ACount);
    for (size_t i = 0; i < ACount; ++i)
        s += AFrame;
    return s;
}

// A frame holding a Xing header (or its "Info" form) at AOffset with the
// frame-count flag and count.
std::string XingFrame(const std::string& AHeader, size_t ASize, size_t AOffset, uint32_t AFrames,
                      bool ACountFlag = true, const std::string& ATag = "Xing")
{
    // The tag, a flags word and a count take twelve bytes at AOffset. Flags 1 marks the count as a
    // frame count. Without ACountFlag the word is 2, so the count is still written but not
    // flagged.
    std::string frame = MpegFrame(AHeader, ASize);
    const std::string xing = ATag + BE32(ACountFlag ? 1 : 2) + BE32(AFrames);
    // Callers pick the offset after the header and side information: 36 for MPEG-1 stereo, 21 for
    // MPEG-2 stereo and 13 for MPEG-2 single channel, as in the stream cases below.
    frame.replace(AOffset, xing.size(), xing);
    return frame;
}

// ---------------------------------------------------------------------------
// ID3v1
// ---------------------------------------------------------------------------

TEST(ID3v1Tag, ReadsTheLast128Bytes)
{
    // Each case gives the tag bytes and what the reader must make of them; fields not named keep
    // TV1's defaults.
    struct Case {
        const char* name;
        TV1 values;
        bool version11;
        int track;
        std::string comment;
        std::string year;
    } cases[] = {
        {"v1.1 with track", {.zeroByte = 0, .track = 7}, true, 7, "Comment", "2001"},
        {"v1.0: zero track byte", {.zeroByte = 0, .track = 0}, false, 0, "Comment", "2001"},
        {"v1.0: comment runs on",
         {.comment = std::string(28, 'c'), .zeroByte = 'x', .track = 'y'},
         false,
         0,
         std::string(28, 'c') + "xy",
         "2001"},
        {"year with blank and NUL", {.year = std::string("99 \0", 4)}, false, 0, "Comment", "99"},
        {"comment ends at its NUL", {.comment = std::string("Com\0ment", 8)}, false, 0, "Com", "2001"},
        {"v1.1 comment ends at its NUL", {.comment = std::string("Com\0ment", 8), .track = 2}, true, 2, "Com", "2001"},
    };
    // The cases trace the v1.0/v1.1 split. A zero byte with a nonzero track gives 1.1. A zero
    // track gives 1.0 and track 0. Otherwise the two bytes stay in the comment, giving 28 'c' plus
    // "xy". Text ends at its first NUL and trailing blanks go, so "99 \0" reads as "99" and
    // "Com\0ment" as "Com".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 1000 leading bytes make the reader find the tag as the last 128 bytes rather than at
        // the start.
        TMetaMemoryStream stream(std::string(1000, 'a') + ID3v1(c.values));
        TID3v1Tag tag;
        EXPECT_EQ(tag.ReadFromStream(stream), 0);
        EXPECT_TRUE(tag.Exists);
        EXPECT_EQ(tag.IsVersion11, c.version11);
        EXPECT_EQ(tag.Track, c.track);
        // TrackText is the track in decimal, so a version 1.0 tag gives "0".
        EXPECT_EQ(tag.TrackText(), std::to_string(c.track));
        EXPECT_EQ(tag.Comment, c.comment);
        EXPECT_EQ(tag.Year, c.year);
        // NUL padding ends the texts.
        EXPECT_EQ(tag.Title, "Title");
        EXPECT_EQ(tag.GenreText(), "Rock");
    }
}

// Code 6 means a stream shorter than the 128-byte tag, and 9 a stream without the tag. The genre
// table covers 0 to 125; anything above gives empty text.
TEST(ID3v1Tag, ResultCodesAndGenres)
{
    TID3v1Tag tag;
    TMetaMemoryStream shortStream(std::string(100, 'x'));
    EXPECT_EQ(tag.ReadFromStream(shortStream), 6);
    EXPECT_FALSE(tag.Exists);
    TMetaMemoryStream noTag(std::string(300, 'x'));
    EXPECT_EQ(tag.ReadFromStream(noTag), 9);
    EXPECT_FALSE(tag.Exists);
    // After a failed read, Title holds 30 NULs: neither the stream's bytes nor an empty string.
    EXPECT_EQ(tag.Title, std::string(30, '\0'));

    const std::pair<int, const char*> genres[] = {{0, "Blues"},        {12, "Other"}, {17, "Rock"}, {44, "Space"},
                                                  {125, "Dance Hall"}, {126, ""},     {255, ""}};
    for (auto [number, name] : genres) {
        // Genre is set directly, and GenreText needs no read to name it.
        tag.Genre = static_cast<uint8_t>(number);
        EXPECT_EQ(tag.GenreText(), name) << number;
    }
}

// Compares the names with mutagen's first 126 genres, skipping the indexes where this program
// keeps its own spelling. The test needs mutagen importable by /usr/bin/python3.
TEST(ID3v1Tag, GenreListMatchesMutagen)
{
    // The list differs from mutagen's where this program keeps its own spelling,
    // and at 59 and 84, where mutagen writes "Gangsta Rap" and "Fast-Fusion".
    const std::string names = metatest::RunToolOK(
        {"/usr/bin/python3", "-c", "from mutagen._constants import GENRES\nfor g in GENRES[:126]: print(g)"});
    std::istringstream lines(names);
    // These are the indexes where the two lists may differ; three of them are pinned to this
    // program's spelling below.
    const std::set<int> ownSpelling = {14, 40, 59, 84, 64, 67, 85, 90, 92, 93, 100, 123, 124, 125};
    std::string line;
    int index = 0;
    // The loop stops at 126 even if mutagen lists more genres.
    while (std::getline(lines, line) && index < 126) {
        if (!ownSpelling.count(index)) {
            EXPECT_EQ(ID3v1Genres[index], line) << index;
        }
        ++index;
    }
    // This fails if mutagen printed fewer than 126 names.
    EXPECT_EQ(index, 126);
    EXPECT_EQ(ID3v1Genres[14], "R&B");
    EXPECT_EQ(ID3v1Genres[92], "Progessive Rock");
    EXPECT_EQ(ID3v1Genres[123], "A capella");
}

// ---------------------------------------------------------------------------
// ID3v2
// ---------------------------------------------------------------------------

TEST(ID3v2Tag, HeaderVersionsFlagsAndSizes)
{
    // Any case with firstFrame of 0 or more must hold exactly one frame, whose title is "T".
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        bool exists;
        int32_t size;
        int64_t firstFrame; // position of the first frame read, -1 for none
    } cases[] = {
        {"no tag", std::string(100, 'x'), 9, false, 0, -1},
        {"version 5", V2Tag(5, 0, std::string(20, 'x')), 10, false, 0, -1},
        {"cut header", std::string("ID3\x03\x00", 5), 6, false, 0, -1},
        {"v4 footer, stored size 1000",
         V2Tag(4, 0x10, V2Frame(4, "TIT2", Text(3, "T")), 1000 - 12) + "3DI" + std::string(1100, 'x'), 0, true, 1020,
         10},
        // Version 3 does not count the four size bytes: 10 + 4 + 6.
        {"v3 extended header", V2Tag(3, 0x40, BE32(6) + std::string(6, '\0') + V2Frame(3, "TIT2", Text(3, "T"))), 0,
         true, 10 + 10 + 12, 20},
        // Version 4 counts the whole extended header.
        {"v4 extended header", V2Tag(4, 0x40, SyncSafe(8) + Bytes({1, 0, 0, 0}) + V2Frame(4, "TIT2", Text(3, "T"))), 0,
         true, 10 + 8 + 12, 18},
        {"extended header past the end", V2Tag(3, 0x40, BE32(5000) + std::string(6, '\0')), 6, true, 20, -1},
    };
    // Size is the whole tag. In the footer case, 10 header bytes, 1000 stored bytes (12 frame
    // bytes plus 988 padding) and 10 footer bytes give 1020. Version 5 gives code 10 and a
    // five-byte header gives 6. An extended header claiming 5000 bytes also gives 6, while Exists
    // stays true with Size 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetaMemoryStream stream(c.bytes);
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(stream), c.code);
        EXPECT_EQ(tag.Exists, c.exists);
        EXPECT_EQ(tag.Size, c.size);
        if (c.firstFrame >= 0) {
            ASSERT_EQ(tag.Frames.size(), 1u);
            EXPECT_EQ(tag.Title(), "T");
        }
    }
    // Flags 0x90 set both the footer bit and the unsynchronisation bit; an empty body is enough
    // for the flags to be read.
    TMetaMemoryStream footer(V2Tag(4, 0x90, ""));
    TID3v2Tag tag;
    tag.ReadFromStream(footer);
    EXPECT_TRUE(tag.Footer);
    EXPECT_TRUE(tag.Unsynchronisation);
    EXPECT_EQ(tag.Version, 4);
}

TEST(ID3v2Tag, FramesPaddingAndTheEndOfTheStream)
{
    // Each of these frames is 10 header bytes plus 4 data bytes.
    const std::string title = V2Frame(3, "TIT2", Text(0, "One"));
    const std::string artist = V2Frame(3, "TPE1", Text(0, "Two"));
    // A lower-case id starts the padding.
    {
        // Only the title comes before the lower-case id, so the artist frame after it is never
        // read.
        TMetaMemoryStream stream(V2Tag(3, 0, title + V2Frame(3, "tALB", Text(0, "x")) + artist, 50) + "audio");
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(stream), 0);
        ASSERT_EQ(tag.Frames.size(), 1u);
        // Everything after the last frame read counts as padding: the lower-case frame, the artist
        // frame and the 50 zero bytes.
        EXPECT_EQ(tag.PaddingSize, tag.Size - 10 - int32_t(title.size()));
        EXPECT_EQ(tag.Title(), "One");
        EXPECT_EQ(tag.Artist(), "");
    }
    // Version 2.2: three-letter ids and 24-bit sizes.
    {
        // Ten padding bytes follow the four 2.2 frames. The genre "(17)" is a numeric reference
        // that must come back as "Rock".
        TMetaMemoryStream stream(V2Tag(2, 0,
                                       V2Frame(2, "TT2", Text(0, "Old")) + V2Frame(2, "TP1", Text(0, "Band")) +
                                           V2Frame(2, "TCO", Text(0, "(17)")) + V2Frame(2, "TRK", Text(0, "3/12")),
                                       10));
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(stream), 0);
        EXPECT_EQ(tag.Title(), "Old");
        EXPECT_EQ(tag.Artist(), "Band");
        EXPECT_EQ(tag.Genre(), "Rock");
        EXPECT_EQ(tag.Track(), "3/12");
        // The frame id for a field depends on the tag version read, so 2.2 gives "TYE".
        EXPECT_EQ(tag.FrameId(TID3v2Text::Year), "TYE");
    }
    // The stream ends inside a frame's data: the frames before it stay.
    {
        const std::string whole = V2Tag(3, 0, title + artist);
        // Dropping the last two bytes cuts into the artist frame's data. The read returns 6 but
        // keeps the complete title frame.
        TMetaMemoryStream stream(whole.substr(0, whole.size() - 2));
        TID3v2Tag tag;
        EXPECT_EQ(tag.ReadFromStream(stream), 6);
        EXPECT_TRUE(tag.Exists);
        ASSERT_EQ(tag.Frames.size(), 1u);
        EXPECT_EQ(tag.Title(), "One");
    }
    // A frame claiming far more than the 1 KiB file: code 6, nothing reserved
    // for it. 2.3 sizes are plain 32-bit numbers, so 2 GiB and more must not
    // read as negative sizes to step over.
    struct Claim {
        const char* name;
        int version;
        std::string size;
    } claims[] = {
        {"2.3, 2 GiB - 1", 3, BE32(0x7FFFFFFF)},
        {"2.3, 2 GiB", 3, BE32(0x80000000)},
        {"2.3, 4 GiB - 1", 3, BE32(0xFFFFFFFF)},
        {"2.4, all bits set", 4, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"2.2, 16 MiB - 1", 2, Bytes({0xFF, 0xFF, 0xFF})},
    };
    // Each file holds a valid title frame, then a frame header whose size claims far more than the
    // 1024-byte file, then one data byte.
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.name);
        // 2.2 frames need a three-letter id and take no flag bytes.
        const std::string id = c.version == 2 ? "TT2" : "TIT2";
        const std::string flags = c.version == 2 ? "" : std::string(2, '\0');
        const std::string first = V2Frame(c.version, id, Text(0, "One"));
        // These cases go through a real file, so the reading is done by TMetaFileStream, whose
        // allocations the probe then checks.
        tktest::TempDir dir;
        tktest::WriteFileBytes(dir.file("claim.mp3"),
                               Padded(V2Tag(c.version, 0, first + id + c.size + flags + Text(0, "x")), 1024));
        TMetaFileStream stream(dir.file("claim.mp3"));
        TID3v2Tag tag;
        metatest::TAllocationProbe probe;
        EXPECT_EQ(tag.ReadFromStream(stream), 6);
        // The stream's read window holds the file (and a terminating zero), no more.
        EXPECT_LE(probe.Largest(), 1024u + 1);
        ASSERT_EQ(tag.Frames.size(), 1u);
        EXPECT_EQ(tag.Title(), "One");
    }
}

TEST(ID3v2Tag, TextEncodings)
{
    // "Tïtle €" in each encoding, with and without terminators.
    const std::string utf8 = "T\xc3\xaftle \xe2\x82\xac";
    // UTF-16LE after the mark FF FE puts each code unit's low byte first, so ï is EF 00 and € is
    // AC 20.
    const std::string le = Bytes({0xFF, 0xFE, 'T', 0, 0xEF, 0, 't', 0, 'l', 0, 'e', 0, ' ', 0, 0xAC, 0x20});
    // The same text big-endian after FE FF; substr(2) drops the mark for the encoding 2 cases.
    const std::string be = Bytes({0xFE, 0xFF, 0, 'T', 0, 0xEF, 0, 't', 0, 'l', 0, 'e', 0, ' ', 0x20, 0xAC});
    struct Case {
        const char* name;
        std::string data;
        std::string expected;
    } cases[] = {
        {"UTF-16 with FF FE", Text(1, le), utf8},
        {"UTF-16 with FE FF", Text(1, be), utf8},
        {"UTF-16 with terminator", Text(1, le + std::string(2, '\0')), utf8},
        {"UTF-16BE without mark", Text(2, be.substr(2)), utf8},
        {"UTF-16BE with terminator", Text(2, be.substr(2) + std::string(2, '\0')), utf8},
        {"UTF-8", Text(3, utf8 + '\0'), utf8},
        {"Latin-1 E9", Text(0, "caf\xe9"), "caf\xc3\xa9"},
        // 80 has no Latin-1 letter, so the Windows page decides.
        {"Windows 80", Text(0, "\x80 5"), "\xe2\x82\xac 5"},
        {"only the encoding byte", Text(0, ""), ""},
        {"encoding 4", Text(4, "abc"), ""},
        {"UTF-16 one byte", Text(1, "x"), ""},
        {"blanks trimmed", Text(0, "  x \t"), "x"},
    };
    // Each text is the only TIT2 frame of a 2.3 tag, and the read must succeed even where the text
    // comes out empty. Marks and terminators are stripped. Latin-1 becomes UTF-8, so E9 becomes C3
    // A9. An empty text, encoding 4 and a lone UTF-16 byte all give empty text. Blanks and tabs
    // are trimmed at both ends.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetaMemoryStream stream(V2Tag(3, 0, V2Frame(3, "TIT2", c.data)));
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(stream), 0);
        EXPECT_EQ(tag.Title(), c.expected);
    }
}

TEST(ID3v2Tag, GenresTitlesAndComments)
{
    // "(n)" with a known number becomes the genre name, even with text after it. "(126)" and
    // "(abc)" stay as written. "(300)" reads as "Space", the name at 300 - 256 = 44. Text without
    // parentheses is kept, even a bare number.
    const std::pair<const char*, const char*> genres[] = {
        {"(17)", "Rock"}, {"(17)Rock", "Rock"}, {"(126)", "(126)"}, {"(abc)", "(abc)"}, {"(300)", "Space"},
        {"Rock", "Rock"}, {"17", "17"},         {")(17", ")(17"},   {"()", "()"},
    };
    for (auto [text, expected] : genres)
        EXPECT_EQ(TID3v2Tag::GenreFromText(text), expected) << text;

    // Frames by index: 0 and 1 are TIT2; 2 is the English comment with description "desc"; 3 is
    // the UTF-16 German comment, whose description is empty (mark plus 00 00 terminator); 4 is the
    // French comment with an empty description.
    const std::string body = V2Frame(3, "TIT2", Text(0, "First")) + V2Frame(3, "TIT2", Text(0, "Second")) +
        V2Frame(3, "COMM", Text(0, "eng") + "desc" + '\0' + "With description") +
        V2Frame(3, "COMM", Text(1, "deu") + Bytes({0xFF, 0xFE, 0, 0}) + Bytes({0xFF, 0xFE, 'N', 0, 'o', 0})) +
        V2Frame(3, "COMM", Text(0, "fra") + '\0' + "Later");
    TMetaMemoryStream stream(V2Tag(3, 0, body));
    TID3v2Tag tag;
    ASSERT_EQ(tag.ReadFromStream(stream), 0);
    // With two title frames, the later one is read.
    EXPECT_EQ(tag.Title(), "Second");
    // The first comment without a description, whatever its language.
    EXPECT_EQ(tag.Comment(), "No");
    // For this lookup, the language and the description must both match.
    EXPECT_EQ(tag.FrameTextWithDescription(TID3v2Text::Comment, "eng", "desc"), "With description");
    EXPECT_EQ(tag.FrameTextWithDescription(TID3v2Text::Comment, "fra", ""), "Later");
    // "*" matches any language and any description, so the first comment, at index 2, is found.
    EXPECT_EQ(tag.FindFrameWithDescription(TID3v2Text::Comment, "*", "*"), 2);

    // Without a zero byte after the language: empty description, empty text.
    TID3v2Frame bare{"COMM", 8, "", Text(0, "engabcd")};
    EXPECT_EQ(TID3v2Tag::FrameDescription(bare), "");
    EXPECT_EQ(TID3v2Tag::TextAfterDescription(bare), "");
    TMetaMemoryStream bareStream(V2Tag(3, 0, V2Frame(3, "COMM", Text(0, "engabcd"))));
    ASSERT_EQ(tag.ReadFromStream(bareStream), 0);
    // The second read starts from no frames, so the bare comment is index 0. A missing NUL counts
    // as an empty description, yet Comment gives empty text.
    EXPECT_EQ(tag.FindFrameWithDescription(TID3v2Text::Comment, "*", ""), 0);
    EXPECT_EQ(tag.Comment(), "");
}

// ---------------------------------------------------------------------------
// MPEG frames
// ---------------------------------------------------------------------------

TEST(MpegInfo, FrameLengths)
{
    struct Case {
        int version, layer, padding, sampleRate, bitRate, length;
    } cases[] = {
        {1, 3, 0, 44100, 128, 417}, {1, 3, 1, 44100, 128, 418}, {1, 1, 0, 48000, 384, 384},
        {2, 2, 0, 24000, 160, 960}, {2, 3, 0, 22050, 64, 208},  {3, 3, 0, 8000, 8, 72},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMpegInfo::FrameLength(c.version, c.layer, c.padding, c.sampleRate, c.bitRate), c.length)
            << c.version << " " << c.layer << " " << c.bitRate;
}

TEST(MpegInfo, HeaderValidity)
{
    // Sample-rate index 3 and bit-rate index 15 are reserved. EB has version bits 01, F9 has layer
    // bits 00, and D0 breaks the sync. In MPEG-1 Layer II, 32 kbit/s is only allowed for a single
    // channel and 384 kbit/s only for more than one. Bit-rate index 0, free format, is refused.
    struct Case {
        const char* name;
        std::string header;
        bool valid;
    } cases[] = {
        {"MPEG-1 Layer III", MpegHeader(1, 3, 9, 0), true},
        {"sample-rate index 3", MpegHeader(1, 3, 9, 3), false},
        {"bit-rate index 15", MpegHeader(1, 3, 15, 0), false},
        {"reserved version", Bytes({0xFF, 0xEB, 0x90, 0x44}), false},
        {"reserved layer", Bytes({0xFF, 0xF9, 0x90, 0x44}), false},
        {"no sync", Bytes({0xFF, 0xD0, 0x90, 0x44}), false},
        {"Layer II 32 stereo", MpegHeader(1, 2, 1, 0, 0, 0), false},
        {"Layer II 32 single channel", MpegHeader(1, 2, 1, 0, 0, 3), true},
        {"Layer II 384 stereo", MpegHeader(1, 2, 14, 0, 0, 0), true},
        {"Layer II 384 single channel", MpegHeader(1, 2, 14, 0, 0, 3), false},
        {"MPEG-2 Layer II 80 stereo", MpegHeader(2, 2, 9, 0, 0, 1), false},
        {"free format without padding", MpegHeader(1, 3, 0, 0), false},
    };
    for (const Case& c : cases) {
        const TMpegFrameHeader h =
            TMpegInfo::DecodeFrameHeader(reinterpret_cast<const uint8_t*>(c.header.data()), 4, 0);
        EXPECT_EQ(h.Valid, c.valid) << c.name;
    }
    // MPEG-2 Layer III at index 8 (64 kbit/s), 22050 Hz, padding, single channel and CRC: the
    // frame is 208 + 1 = 209 bytes. Protection is true when the protection bit is clear.
    const std::string crc = MpegHeader(2, 3, 8, 0, 1, 3, true);
    const TMpegFrameHeader h = TMpegInfo::DecodeFrameHeader(reinterpret_cast<const uint8_t*>(crc.data()), 4, 0);
    EXPECT_TRUE(h.Protection);
    EXPECT_EQ(h.Version, 2);
    EXPECT_EQ(h.BitRate, 64);
    EXPECT_EQ(h.SampleRate, 22050);
    EXPECT_EQ(h.Padding, 1);
    EXPECT_EQ(h.ChannelMode, 3);
    EXPECT_EQ(h.FrameSize, 209);
}

TEST(MpegInfo, StreamsBuiltByteByByte)
{
    const std::string cbrHeader = MpegHeader(1, 3, 9, 0); // 128 kbit/s, 44100 Hz: 417 bytes
    const std::string cbrFrame = MpegFrame(cbrHeader, 417);
    const std::string m2Header = MpegHeader(2, 3, 8, 0); // 64 kbit/s, 22050 Hz: 208 bytes
    const std::string m2MonoHeader = MpegHeader(2, 3, 8, 0, 0, 3);
    // start is where the stream is seeked before the read. firstFrame is an absolute position, -1
    // when nothing is found, and code 12 means no frame run was found.
    struct Case {
        const char* name;
        std::string bytes;
        int64_t start;
        int code;
        int64_t firstFrame;
        int bitRate;
        int frames;
        double duration;
        bool vbr;
    } cases[] = {
        {"CBR 4,000,000 bytes", Padded(RepeatFrames(cbrFrame, 9592), 4000000), 0, 0, 0, 128, 9592, 250.0, false},
        {"Xing 44100", Padded(XingFrame(cbrHeader, 417, 36, 1000) + RepeatFrames(cbrFrame, 959), 400417), 0, 0, 0, 122,
         1000, 26.229, true},
        {"Xing MPEG-2 22050",
         Padded(XingFrame(m2Header, 208, 21, 1000) + RepeatFrames(MpegFrame(m2Header, 208), 961), 208 + 200000), 0, 0,
         0, 61, 1000, 26.229, true},
        {"Xing MPEG-2 single channel at 13",
         Padded(XingFrame(m2MonoHeader, 208, 13, 1000) + RepeatFrames(MpegFrame(m2MonoHeader, 208), 961), 208 + 200000),
         0, 0, 0, 61, 1000, 26.229, true},
        // Without the frame-count flag the Xing frame is rejected; the next frame is taken.
        {"Xing without count", XingFrame(cbrHeader, 417, 36, 1000, false) + RepeatFrames(cbrFrame, 10), 0, 0, 417, 128,
         10, 10 * 417 * 8 / 128000.0, false},
        {"Xing count 0", XingFrame(cbrHeader, 417, 36, 0) + RepeatFrames(cbrFrame, 10), 0, 0, 417, 128, 10,
         10 * 417 * 8 / 128000.0, false},
        // "Info": the header frame (here at 64 kbit/s, as ffmpeg writes it)
        // is no audio, the rate is the next frame's, the count the header's.
        {"Info before 128 kbit/s", XingFrame(MpegHeader(1, 3, 5, 0), 208, 36, 10, true, "Info") + RepeatFrames(cbrFrame, 10),
         0, 0, 0, 128, 10, 10 * 417 * 8 / 128000.0, false},
        {"Info without count", XingFrame(MpegHeader(1, 3, 5, 0), 208, 36, 10, false, "Info") + RepeatFrames(cbrFrame, 10),
         0, 0, 208, 128, 10, 10 * 417 * 8 / 128000.0, false},
        // Two frames, then no sync: go on to the run at 1000.
        {"no third sync", Padded(cbrFrame + cbrFrame, 1000) + RepeatFrames(cbrFrame, 3), 0, 0, 1000, 128, 3,
         3 * 417 * 8 / 128000.0, false},
        {"Layer I", RepeatFrames(MpegFrame(MpegHeader(1, 1, 12, 1), 384), 5), 0, 0, 0, 384, 5, 5 * 384 * 8 / 384000.0,
         false},
        // A CRC after the header changes nothing of the frame's length.
        {"CRC-protected MPEG-2 single channel", RepeatFrames(MpegFrame(MpegHeader(2, 3, 8, 0, 1, 3, true), 209), 4), 0,
         0, 0, 64, 4, 4 * 209 * 8 / 64000.0, false},
        {"search from the start position", std::string(300, '\0') + RepeatFrames(cbrFrame, 4), 100, 0, 300, 128, 4,
         4 * 417 * 8 / 128000.0, false},
        {"two frames only", cbrFrame + cbrFrame, 0, 12, -1, 0, 0, 0, false},
        {"only a tag", V2Tag(3, 0, V2Frame(3, "TIT2", Text(0, "x")), 100), 0, 12, -1, 0, 0, 0, false},
        {"empty", "", 0, 12, -1, 0, 0, 0, false},
    };
    // CBR: 9592 frames of 417 bytes fill 3,999,864 bytes, padded to 4,000,000. Frames is the bytes
    // over 417, and the duration is all bytes at 128 kbit/s: 4,000,000 * 8 / 128000 = 250 s. Xing
    // 44100: 400,000 bytes follow the header frame, so the rate is 44.1 * 400000 / (1000 * 144) =
    // 122.5, cut to 122, and the duration is 400000 * 8 / 122000 = 26.229 s. MPEG-2 gives 22.05 *
    // 200000 / 72000 = 61.25, cut to 61, hence the same duration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetaMemoryStream stream(c.bytes);
        // The search starts at this position, yet FirstFramePos and FileSize are counted from the
        // stream's start.
        stream.Seek(c.start);
        TMpegInfo info;
        ASSERT_EQ(info.ReadFromStream(stream), c.code);
        EXPECT_EQ(info.FileSize, int64_t(c.bytes.size()));
        // A rejected Xing or Info frame is not counted as audio; the run starts after it, at 417
        // or 208. Two frames followed by zeros are not enough, while three at 1000 are, and a lone
        // pair gives code 12.
        EXPECT_EQ(info.FirstFramePos, c.firstFrame);
        EXPECT_EQ(info.Found, c.code == 0);
        if (c.code != 0)
            continue;
        EXPECT_EQ(info.BitRate, c.bitRate);
        EXPECT_EQ(info.Frames, c.frames);
        // Durations are compared to within a millisecond. VBR durations use the truncated rate, as
        // traced above.
        EXPECT_NEAR(info.Duration, c.duration, 0.001);
        EXPECT_EQ(info.IsVBR, c.vbr);
    }
}

// Every frame is the same size on a block boundary or off it.
TEST(MpegInfo, FramesAcrossReadBlocks)
{
    const std::string frame = MpegFrame(MpegHeader(1, 3, 9, 0), 417);
    // 32766 splits the first header across byte 32768. 32354 puts the second header three bytes
    // past 32768. 65535 splits the first header across byte 65536.
    for (size_t lead : {32768u - 2, 32768u - 417 + 3, 65536u - 1}) {
        SCOPED_TRACE(lead);
        TMetaMemoryStream stream(std::string(lead, '\xff') + RepeatFrames(frame, 3));
        TMpegInfo info;
        // Runs of FF are no header (FF FF has no valid version and layer).
        ASSERT_EQ(info.ReadFromStream(stream), 0);
        EXPECT_EQ(info.FirstFramePos, int64_t(lead));
    }
}

// ---------------------------------------------------------------------------
// Files made by outside tools
// ---------------------------------------------------------------------------

// sox dithers by default, so a source made without -D differs on every run, and
// so would every file made from it (one such run gave lame output exiftool
// refuses).
std::string SourceWav()
{
    // Every encoded fixture is made from this stereo, 16-bit, 44100 Hz sine tone.
    return metatest::ToolFixture(
        "source.wav", {"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "{out}", "synth", "5.668", "sine", "440"});
}

struct TMp3Fixture {
    std::string key;
    std::vector<std::string> args;
};

const std::vector<TMp3Fixture>& Mp3Fixtures()
{
    // Tests take fixtures by index, so this order is part of the tests: 0 is CBR with lame's tags
    // and no header frame (-t), 1 is VBR, 2 is MPEG-2 at 22.05 kHz, 3 is Layer II, and 4 is ffmpeg
    // output with a version 2.4 tag and an ID3v1 tag.
    static const std::vector<TMp3Fixture> fixtures = {
        {"cbr-tags.mp3",
         {"lame", "--quiet", "-t",   "-b",   "128",  "--tt", "T",    "--ta", "A",           "--tl", "Al",
          "--ty", "2001",    "--tn", "3/12", "--tg", "Rock", "--tc", "C",    "--add-id3v2", "{in}", "{out}"}},
        {"vbr.mp3", {"lame", "--quiet", "-V", "4", "{in}", "{out}"}},
        {"mpeg2.mp3", {"lame", "--quiet", "--resample", "22.05", "-b", "64", "{in}", "{out}"}},
        {"layer2.mp3",
         {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", "{in}", "-c:a", "mp2", "-b:a", "192k", "-f", "mp2",
          "{out}"}},
        {"id3v24.mp3",
         {"ffmpeg",    "-nostdin",   "-loglevel",      "error",      "-y",           "-i",        "{in}",
          "-c:a",      "libmp3lame", "-id3v2_version", "4",          "-write_id3v1", "1",         "-metadata",
          "title=T4",  "-metadata",  "artist=A4",      "-metadata",  "album=Al4",    "-metadata", "date=2004",
          "-metadata", "track=4/9",  "-metadata",      "genre=Jazz", "{out}"}},
    };
    return fixtures;
}

std::string MakeMp3(const TMp3Fixture& AFixture)
{
    const std::string source = SourceWav();
    std::vector<std::string> args;
    // Only "{in}" is replaced, by the source file's path; "{out}" is passed on unchanged.
    for (const std::string& a : AFixture.args)
        args.push_back(a == "{in}" ? source : a);
    return metatest::ToolFixture(AFixture.key, args);
}

// Tags written by mutagen in every text encoding, as version 2.4 and 2.3.
std::string MutagenFixture(int AVersion)
{
    // The script copies the MPEG-2 fixture and writes frames in encodings 0 to 3. The title holds
    // a character beyond U+FFFF, which UTF-16 stores as a surrogate pair. The year goes to TDRC in
    // 2.4 and to TYER in 2.3.
    static const char* kScript = R"(
import sys, shutil
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TRCK, TPOS, COMM, TDRC, TYER
shutil.copyfile(sys.argv[1], sys.argv[2])
t = ID3()
t.add(TPE1(encoding=0, text='Art\xefst'))
t.add(TIT2(encoding=1, text='T\xeftle \u20ac\U0001D11E'))
t.add(TALB(encoding=2, text='Alb\u00fcm \u20ac'))
t.add(TCON(encoding=3, text='(17)'))
t.add(TRCK(encoding=3, text='5/10'))
t.add(TPOS(encoding=1, text='1/2'))
t.add(TDRC(encoding=0, text='1999') if sys.argv[3] == '4' else TYER(encoding=0, text='1999'))
t.add(COMM(encoding=1, lang='eng', desc='note', text='Described'))
t.add(COMM(encoding=3, lang='deu', desc='', text='Kommentar \u00e4'))
t.save(sys.argv[2], v2_version=int(sys.argv[3]))
)";
    // The MPEG-2 fixture is made first, so its path can be passed to the script.
    const std::string base = MakeMp3(Mp3Fixtures()[2]);
    const std::string key = "mutagen-v" + std::to_string(AVersion) + ".mp3";
    // The key carries the version, so the 2.3 and 2.4 files are kept apart.
    return metatest::CachedFixture(key, [&](const std::string& APath) {
        metatest::RunToolOK({"/usr/bin/python3", "-c", kScript, base, APath, std::to_string(AVersion)});
    });
}

std::string ExifField(const std::string& AJson, const std::string& AKey) { return metatest::JsonField(AJson, AKey); }

// The tag size and frame list by mutagen: "size" on the first line, then "ID=value" lines.
std::string MutagenSize(const std::string& AFile)
{
    // Prints only mutagen's tag size, which the ID3v2 test compares with Size as text once the
    // newline is trimmed.
    return Trim(metatest::RunToolOK(
        {"/usr/bin/python3", "-c", "import sys\nfrom mutagen.id3 import ID3\nprint(ID3(sys.argv[1]).size)", AFile}));
}

TEST(AudioInfoMP3Files, TagsMatchExiftoolAndMid3v2)
{
    // Fixture 0 holds lame's version 2.3 tag and fixture 4 holds ffmpeg's 2.4 tag; both must also
    // carry an ID3v1 tag.
    for (int fixture : {0, 4}) {
        const std::string file = MakeMp3(Mp3Fixtures()[fixture]);
        SCOPED_TRACE(file);
        // -n gives numbers instead of names, and -G1 prefixes each key with its group, such as
        // "ID3v2_3:" or "ID3v1:".
        const std::string json = metatest::RunToolOK({"exiftool", "-j", "-n", "-G1", "-ID3:all", "-MPEG:all", file});
        TMetaFileStream stream(file);
        TID3v2Tag v2;
        ASSERT_EQ(v2.ReadFromStream(stream), 0);
        // The group name follows the version read, so a wrong Version also fails every field
        // below.
        const std::string group = "ID3v2_" + std::to_string(v2.Version) + ":";
        EXPECT_EQ(v2.Version, fixture == 0 ? 3 : 4);
        EXPECT_EQ(std::to_string(v2.Size), MutagenSize(file));
        EXPECT_EQ(v2.Title(), ExifField(json, group + "Title"));
        EXPECT_EQ(v2.Artist(), ExifField(json, group + "Artist"));
        EXPECT_EQ(v2.Album(), ExifField(json, group + (fixture == 0 ? "Album" : "Album")));
        // exiftool names the 2.4 date frame RecordingTime.
        EXPECT_EQ(v2.Year(), ExifField(json, group + (fixture == 0 ? "Year" : "RecordingTime")));
        EXPECT_EQ(v2.Track(), ExifField(json, group + "Track"));
        EXPECT_EQ(v2.Genre(), ExifField(json, group + "Genre"));
        if (fixture == 0) {
            // mid3v2 lists the comment without description first: COMM==eng=C.
            const std::string listing = metatest::RunToolOK({"mid3v2", "-l", file});
            // The listing line must end right after the comment text.
            EXPECT_NE(listing.find("COMM==eng=" + v2.Comment() + "\n"), std::string::npos) << listing;
        }

        TID3v1Tag v1;
        // The same stream serves here; the ID3v1 read finds its tag at the end, wherever the ID3v2
        // read left the stream.
        ASSERT_EQ(v1.ReadFromStream(stream), 0);
        EXPECT_EQ(Trim(v1.Title), ExifField(json, "ID3v1:Title"));
        EXPECT_EQ(Trim(v1.Artist), ExifField(json, "ID3v1:Artist"));
        EXPECT_EQ(Trim(v1.Album), ExifField(json, "ID3v1:Album"));
        EXPECT_EQ(v1.Year, ExifField(json, "ID3v1:Year"));
        // With -n, exiftool gives the genre as its number, so the raw byte is compared.
        EXPECT_EQ(std::to_string(v1.Genre), ExifField(json, "ID3v1:Genre"));
        const std::string track = ExifField(json, "ID3v1:Track");
        // A track from exiftool must go with a 1.1 tag, and no track with 1.0.
        EXPECT_EQ(v1.IsVersion11, !track.empty());
        if (!track.empty()) {
            EXPECT_EQ(v1.TrackText(), track);
        }
    }
}

TEST(AudioInfoMP3Files, EncodingsWrittenByMutagen)
{
    for (int version : {4, 3}) {
        SCOPED_TRACE(version);
        const std::string file = MutagenFixture(version);
        TMetaFileStream stream(file);
        TID3v2Tag tag;
        ASSERT_EQ(tag.ReadFromStream(stream), 0);
        EXPECT_EQ(tag.Version, version);
        // These are the UTF-8 forms of the texts the script wrote, whatever encoding each frame
        // uses.
        EXPECT_EQ(tag.Artist(), "Art\xc3\xafst");
        EXPECT_EQ(tag.Title(), "T\xc3\xaftle \xe2\x82\xac\xf0\x9d\x84\x9e");
        EXPECT_EQ(tag.Album(), "Alb\xc3\xbcm \xe2\x82\xac");
        EXPECT_EQ(tag.Genre(), "Rock");
        EXPECT_EQ(tag.Track(), "5/10");
        EXPECT_EQ(tag.DiscNumber(), "1/2");
        EXPECT_EQ(tag.Year(), "1999");
        EXPECT_EQ(tag.Comment(), "Kommentar \xc3\xa4");
        // Version 2.4 keeps encodings 2 and 3; 2.3 turns them into 1.
        const int32_t album = tag.FindFrame(TID3v2Text::Album);
        ASSERT_GE(album, 0);
        // Data[0] is the frame's encoding byte. Saving as 2.3, mutagen turns UTF-16BE and UTF-8
        // into 1.
        EXPECT_EQ(int(tag.Frames[album].Data[0]), version == 4 ? 2 : 1);
    }
}

struct TExpectedStream {
    int version, layer, sampleRate, channelMode, bitRate;
    bool copyright, original;
    int emphasis;
};

int PaddingAt(const std::string& AFile, int64_t APosition)
{
    const std::string bytes = tktest::ReadFileBytes(AFile);
    // The padding bit is bit 1 of the header's third byte; the whole file is read for each call.
    return (static_cast<uint8_t>(bytes[static_cast<size_t>(APosition) + 2]) >> 1) & 1;
}

TEST(AudioInfoMP3Files, StreamValuesMatchExiftoolAndTheFormulas)
{
    // Rows follow TMpegInfo's Version, 1 to 3, with row 0 empty. Columns are the two-bit
    // sample-rate index exiftool reports.
    static const int kSampleRates[4][3] = {{}, {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    // Fixture 3, Layer II, is checked against mutagen in a later test instead.
    for (int fixture : {0, 1, 2, 4}) {
        const std::string file = MakeMp3(Mp3Fixtures()[fixture]);
        SCOPED_TRACE(file);
        const std::string json = metatest::RunToolOK({"exiftool", "-j", "-n", "-G1", "-MPEG:all", file});
        TMetaFileStream stream(file);
        TID3v2Tag v2;
        v2.ReadFromStream(stream);
        // Size covers the whole tag, so the audio search begins right after it.
        const int64_t start = v2.Exists ? v2.Size : 0;
        stream.Seek(start);
        TMpegInfo info;
        ASSERT_EQ(info.ReadFromStream(stream), 0);
        // The encoders put the audio right after the tag.
        EXPECT_EQ(info.FirstFramePos, start);
        const int version = std::stoi(ExifField(json, "MPEG:MPEGAudioVersion"));
        // exiftool's raw version bits are 3, 2 and 0 for MPEG-1, 2 and 2.5; TMpegInfo numbers them
        // 1, 2 and 3.
        EXPECT_EQ(info.Version, version == 3 ? 1 : version == 2 ? 2 : 3);
        EXPECT_EQ(info.Layer, 4 - std::stoi(ExifField(json, "MPEG:AudioLayer")));
        EXPECT_EQ(info.SampleRate, kSampleRates[info.Version][std::stoi(ExifField(json, "MPEG:SampleRate"))]);
        EXPECT_EQ(info.ChannelMode, std::stoi(ExifField(json, "MPEG:ChannelMode")));
        EXPECT_EQ(info.Copyright, ExifField(json, "MPEG:CopyrightFlag") == "1");
        EXPECT_EQ(info.Original, ExifField(json, "MPEG:OriginalMedia") == "1");
        EXPECT_EQ(info.Emphasis, std::stoi(ExifField(json, "MPEG:Emphasis")));
        const int64_t fileSize = tktest::ReadFileBytes(file).size();
        EXPECT_EQ(info.FileSize, fileSize);
        const std::string vbrFrames = ExifField(json, "MPEG:VBRFrames");
        // The factor is 144 for MPEG-1 and 72 otherwise, matching the Layer III frame-length
        // formula used by these fixtures.
        const int coefficient = info.Version == 1 ? 144 : 72;
        // A VBR frame count from exiftool means a Xing header. The rate is recomputed, as in the
        // Xing cases above, from the bytes after the header frame; that frame's length comes from
        // exiftool's rate and the header's padding bit.
        if (!vbrFrames.empty()) {
            EXPECT_TRUE(info.IsVBR);
            const int frames = std::stoi(vbrFrames);
            const int frameSize =
                TMpegInfo::FrameLength(info.Version, info.Layer, PaddingAt(file, start), info.SampleRate,
                                       std::stoi(ExifField(json, "MPEG:AudioBitrate")) / 1000);
            // The audio bytes exclude the header frame.
            const double audio = double(fileSize - start - frameSize);
            const int bitRate = int(info.SampleRate / 1000.0 * audio / (frames * coefficient));
            EXPECT_EQ(info.Frames, frames);
            EXPECT_EQ(info.BitRate, bitRate);
            EXPECT_NEAR(info.Duration, audio * 8 / (bitRate * 1000.0), 1e-9);
        } else if (tktest::ReadFileBytes(file).substr(size_t(start), 40).find("Info") != std::string::npos) {
            // exiftool gives the header frame's rate only; the length and rate
            // of these files are compared with mediainfo below.
            EXPECT_FALSE(info.IsVBR);
        } else {
            // Without a header frame every byte from the start counts: Frames is the bytes over
            // one frame length, and the duration is the bytes at the header's rate.
            EXPECT_FALSE(info.IsVBR);
            const int bitRate = std::stoi(ExifField(json, "MPEG:AudioBitrate")) / 1000;
            const int frameSize =
                TMpegInfo::FrameLength(info.Version, info.Layer, PaddingAt(file, start), info.SampleRate, bitRate);
            EXPECT_EQ(info.BitRate, bitRate);
            EXPECT_EQ(info.Frames, (fileSize - start) / frameSize);
            EXPECT_NEAR(info.Duration, (fileSize - start) * 8.0 / (bitRate * 1000.0), 1e-9);
        }
    }
}

// mediainfo's stream values: bit rate (bit/s), "CBR" or "VBR", frame count
// and duration (milliseconds).
struct TMediainfoStream {
    // The fields stay 0 or empty if mediainfo prints fewer values.
    int bitRate = 0;
    std::string mode;
    int frames = 0;
    int milliseconds = 0;
};

TMediainfoStream MediainfoStream(const std::string& AFile)
{
    std::istringstream values(
        metatest::RunToolOK({"mediainfo", "--Inform=Audio;%BitRate% %BitRate_Mode% %FrameCount% %Duration%", AFile}));
    TMediainfoStream stream;
    // Reads the four values in the order of the --Inform template, separated by blanks.
    values >> stream.bitRate >> stream.mode >> stream.frames >> stream.milliseconds;
    return stream;
}

TEST(AudioInfoMP3Files, LengthAndRateMatchMediainfo)
{
    // ffmpeg given no bit rate writes its "Info" header frame at a lower rate
    // than the audio (64 kbit/s before 128 in stereo, 56 before 64 in mono);
    // lame writes "Info" at the audio's rate, "Xing" for VBR, and none with -t.
    const std::string source = SourceWav();
    // Builds an ffmpeg command on the shared source, with the extra options placed before the
    // output.
    const auto ffmpeg = [&source](const std::string& AKey, std::vector<std::string> AOptions) {
        std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", source};
        args.insert(args.end(), AOptions.begin(), AOptions.end());
        args.push_back("{out}");
        return metatest::ToolFixture(AKey, args);
    };
    // hasHeader marks files with a Xing or Info frame; only for those is the frame count compared.
    const struct {
        std::string file;
        bool hasHeader;
    } cases[] = {
        {ffmpeg("ffmpeg-stereo.mp3", {}), true},
        {ffmpeg("ffmpeg-mono.mp3", {"-ac", "1"}), true},
        {ffmpeg("ffmpeg-22k.mp3", {"-ar", "22050"}), true},
        {metatest::ToolFixture("lame-info.mp3", {"lame", "--quiet", "-b", "128", source, "{out}"}), true},
        {metatest::ToolFixture("lame-noheader.mp3", {"lame", "--quiet", "-t", "-b", "128", source, "{out}"}), false},
        {MakeMp3(Mp3Fixtures()[1]), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TMediainfoStream expected = MediainfoStream(c.file);
        TMetaFileStream stream(c.file);
        TID3v2Tag v2;
        v2.ReadFromStream(stream);
        stream.Seek(v2.Exists ? v2.Size : 0);
        TMpegInfo info;
        ASSERT_EQ(info.ReadFromStream(stream), 0);
        EXPECT_EQ(info.IsVBR ? "VBR" : "CBR", expected.mode);
        if (info.IsVBR) {
            // Ours is cut toward zero from the bytes per frame.
            EXPECT_NEAR(info.BitRate, expected.bitRate / 1000, 1);
        } else {
            // CBR rates must match to the bit per second.
            EXPECT_EQ(info.BitRate * 1000, expected.bitRate);
        }
        if (c.hasHeader) {
            EXPECT_EQ(info.Frames, expected.frames);
        }
        // mediainfo rounds to the millisecond; our length counts the bytes.
        // A VBR length follows from the rate cut to whole kbit/s, so it is off
        // by up to a rate step and is checked against the formula above.
        if (!info.IsVBR) {
            EXPECT_NEAR(info.Duration * 1000, expected.milliseconds, 2);
        }
    }
}

TEST(AudioInfoMP3Files, LayerTwoMatchesMutagen)
{
    // exiftool reads no Layer II; mutagen's stream info is the reference.
    const std::string file = MakeMp3(Mp3Fixtures()[3]);
    // '%g' prints version 1 as "1", and bitrate is in bit/s, so our rate is multiplied by 1000.
    const std::string values = metatest::RunToolOK(
        {"/usr/bin/python3", "-c",
         "import sys\nfrom mutagen.mp3 import MP3\ni=MP3(sys.argv[1]).info\n"
         "print('%g %d %d %d %d %d' % (i.version, i.layer, i.bitrate, i.sample_rate, i.mode, i.protected))",
         file});
    TMetaFileStream stream(file);
    TMpegInfo info;
    ASSERT_EQ(info.ReadFromStream(stream), 0);
    std::ostringstream ours;
    ours << info.Version << " " << info.Layer << " " << info.BitRate * 1000 << " " << info.SampleRate << " "
         << int(info.ChannelMode) << " " << int(info.Protection);
    EXPECT_EQ(ours.str(), Trim(values));
    // The mp2 output has no tag, so the first frame is at byte 0.
    EXPECT_EQ(info.FirstFramePos, 0);
}

// ---------------------------------------------------------------------------
// Robustness
// ---------------------------------------------------------------------------

std::string ReadAll(TMetaStream& AStream)
{
    // Writes one line per reader (v1, v2 and mpeg), so runs on the same file can be compared as
    // text.
    std::ostringstream out;
    TID3v1Tag v1;
    out << "v1 " << v1.ReadFromStream(AStream) << " " << v1.Title << v1.Artist << v1.Album << v1.Year << v1.Comment
        << int(v1.Track) << v1.GenreText() << "\n";
    TID3v2Tag v2;
    out << "v2 " << v2.ReadFromStream(AStream) << " " << v2.Size << " " << v2.Frames.size() << " " << v2.Artist() << "|"
        << v2.Title() << "|" << v2.Album() << "|" << v2.Year() << "|" << v2.Genre() << "|" << v2.Track() << "|"
        << v2.DiscNumber() << "|" << v2.Comment() << "\n";
    // Same order as the other tests: v2 first, then the audio after its tag.
    AStream.Seek(v2.Exists ? v2.Size : 0);
    TMpegInfo mpeg;
    out << "mpeg " << mpeg.ReadFromStream(AStream) << " " << mpeg.FirstFramePos;
    // Stream values are written only when a frame run was found.
    if (mpeg.Found)
        out << " " << mpeg.Version << mpeg.Layer << " " << mpeg.BitRate << " " << mpeg.SampleRate << " " << mpeg.Frames
            << " " << mpeg.Duration << " " << mpeg.IsVBR;
    return out.str();
}

std::vector<std::string> AllFixtures()
{
    // The five tool fixtures, then the two mutagen files: seven paths in all.
    std::vector<std::string> files;
    for (const TMp3Fixture& f : Mp3Fixtures())
        files.push_back(MakeMp3(f));
    files.push_back(MutagenFixture(4));
    files.push_back(MutagenFixture(3));
    return files;
}

TEST(AudioInfoMP3Robustness, DamagedCopiesGiveCodes)
{
    std::vector<std::string> samples;
    for (const std::string& f : AllFixtures())
        samples.push_back(tktest::ReadFileBytes(f));
    // The byte-built corners: extended header, footer, v2.2 and Layer I.
    samples.push_back(V2Tag(3, 0x40, BE32(6) + std::string(6, '\0') + V2Frame(3, "TIT2", Text(1, "\xff\xfeT\0"))) +
                      RepeatFrames(MpegFrame(MpegHeader(1, 1, 12, 1), 384), 4));
    samples.push_back(V2Tag(4, 0x10, V2Frame(4, "COMM", Text(0, "eng\0x")), 20) + "3DI" + std::string(7, '\0') +
                      XingFrame(MpegHeader(1, 3, 9, 0), 417, 36, 10) +
                      RepeatFrames(MpegFrame(MpegHeader(1, 3, 9, 0), 417), 3));
    samples.push_back(V2Tag(2, 0, V2Frame(2, "TT2", Text(0, "x"))) +
                      RepeatFrames(MpegFrame(MpegHeader(2, 3, 8, 0), 208), 3));
    // These are the only result codes each reader may give on damaged input; any other value
    // fails.
    const std::set<int> v1Codes = {0, 6, 9, 11}, v2Codes = {0, 6, 9, 10, 11}, mpegCodes = {0, 12};
    for (const std::string& sample : samples) {
        // Each damaged copy gets fresh readers on one memory stream, used in the usual order.
        metatest::ForEachDamagedCopy(sample, [&](const std::string& ALabel, const std::string& ACopy) {
            SCOPED_TRACE(ALabel);
            TMetaMemoryStream stream(ACopy);
            TID3v1Tag v1;
            EXPECT_TRUE(v1Codes.count(v1.ReadFromStream(stream)));
            TID3v2Tag v2;
            EXPECT_TRUE(v2Codes.count(v2.ReadFromStream(stream)));
            (void)v2.Title();
            (void)v2.Comment();
            (void)v2.Genre();
            // If the damaged tag still reads as present, the audio search starts after its claimed
            // size.
            stream.Seek(v2.Exists ? v2.Size : 0);
            TMpegInfo mpeg;
            EXPECT_TRUE(mpegCodes.count(mpeg.ReadFromStream(stream)));
        });
    }
}

TEST(AudioInfoMP3Robustness, EightThreadsReadLikeOne)
{
    // Each call opens its own stream, so threads share only the fixture files; ReadAll's text is
    // what gets compared across threads.
    metatest::ExpectSameOnThreads(AllFixtures(), [](const std::string& AFile) {
        TMetaFileStream stream(AFile);
        return ReadAll(stream);
    });
}

} // namespace
