/*
 * Builds ASF headers byte by byte from GUID-tagged objects and checks what TWMATag::ReadFromFile
 * takes from them: duration and bit rate from the file and stream properties, texts from the
 * content and extended descriptions, and nothing from headers that are implausible, foreign or cut
 * short. Object wraps a body with its GUID and a size that counts itself, the helpers below build
 * particular bodies, and Header joins them under the header GUID with an object count that can be
 * forced wrong. ReadBytes writes the result to a temporary file, optionally stretched with a
 * sparse tail, because the duration depends on the file's size. The last tests compare with a file
 * ffmpeg writes and exiftool and mediainfo read.
 */
#include "QorAudioInfoWMA.h"

#include "AudioInfoSweep.h"
#include "AudioTestBytes.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using metatest::LE16;
using metatest::LE32;
using metatest::LE64;

const std::string kHeaderGuid("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kFileGuid("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kStreamGuid("\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65", 16);
const std::string kContentGuid("\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
const std::string kExtendedGuid("\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);

std::string Object(const std::string& AGuid, const std::string& ABody)
{
    // The stored size counts the 16-byte GUID and the 8-byte size itself, so a 10-byte body gets a
    // size of 34.
    return AGuid + LE64(24 + ABody.size()) + ABody;
}

// The maximum bit rate follows 76 zero bytes of body; the reader divides the file size in bits by
// it, as the first test and the ffmpeg comparison show.
std::string FileProperties(uint32_t AMaxBitRate) { return Object(kFileGuid, std::string(76, '\0') + LE32(AMaxBitRate)); }

std::string StreamProperties(uint32_t AChannels, uint32_t ARate, uint32_t AByteRate)
{
    // Stream body: 54 zero bytes, a 16-bit format code, then channels, sample rate and byte rate,
    // the three values cases vary, and two fixed 16-bit fields.
    return Object(kStreamGuid, std::string(54, '\0') + LE16(0x161) + LE16(AChannels) + LE32(ARate) + LE32(AByteRate) +
                                   LE16(4) + LE16(16));
}

// UTF-16LE with the terminating zero, as writers store it.
std::string Utf16z(const std::string& AText)
{
    std::string out;
    // Each char becomes a two-byte unit with a zero high byte, so "T" comes out as four bytes, the
    // letter and the terminator.
    for (char c : AText)
        out += std::string{c, '\0'};
    return out + std::string(2, '\0');
}

std::string Content(const std::string& ATitle, const std::string& AAuthor, const std::string& ADescription)
{
    // An empty text is left out entirely, length 0 and no terminator, rather than written as a
    // lone terminator.
    const std::string title = ATitle.empty() ? "" : Utf16z(ATitle);
    const std::string author = AAuthor.empty() ? "" : Utf16z(AAuthor);
    const std::string description = ADescription.empty() ? "" : Utf16z(ADescription);
    // Five 16-bit lengths come before the strings; the third and fifth are always zero here, so
    // only title, author and description follow, in that order.
    return Object(kContentGuid, LE16(title.size()) + LE16(author.size()) + LE16(0) + LE16(description.size()) +
                                    LE16(0) + title + author + description);
}

// One extended-description attribute; type 0 marks text, which Extended encodes with Utf16z, while
// a value of any other type, such as the type 3 track number below, is written as given.
struct TAttribute {
    std::string name;
    uint16_t type;
    std::string value; // raw bytes for other types
};

std::string Extended(const std::vector<TAttribute>& AAttributes)
{
    // The body is the attribute count followed by each attribute as name length, name, type, value
    // length and value.
    std::string body = LE16(AAttributes.size());
    for (const TAttribute& a : AAttributes) {
        const std::string name = Utf16z(a.name);
        const std::string value = a.type == 0 ? Utf16z(a.value) : a.value;
        body += LE16(name.size()) + name + LE16(a.type) + LE16(value.size()) + value;
    }
    return Object(kExtendedGuid, body);
}

// ACount below zero means the real number of objects; tests pass a larger count to announce
// objects the bytes do not hold.
std::string Header(const std::vector<std::string>& AObjects, int32_t ACount = -1)
{
    std::string body;
    for (const std::string& o : AObjects)
        body += o;
    // 30 covers the header's own 16-byte GUID, 8-byte size, 4-byte object count and the two bytes
    // after it.
    return kHeaderGuid + LE64(30 + body.size()) + LE32(ACount < 0 ? AObjects.size() : uint32_t(ACount)) + "\x01\x02" +
           body;
}

// Shared objects: a 128000 maximum bit rate and a stereo 44.1 kHz stream.
const std::string kFile = FileProperties(128000);
const std::string kStream = StreamProperties(2, 44100, 16000);

// ok is ReadFromFile's result; tag holds whatever it left, which some tests check even when ok is
// false.
struct TRead {
    bool ok = false;
    TWMATag tag;
};

// The bytes as a file, grown to ASize (a sparse tail) when that is larger.
TRead ReadBytes(const std::string& ABytes, uint64_t ASize = 0)
{
    tktest::TempDir dir;
    const std::string path = dir.file("t.wma");
    tktest::WriteFileBytes(path, ABytes);
    // resize_file zero-fills the new tail, so the reader sees ASize bytes while only the header
    // bytes were written.
    if (ASize > ABytes.size())
        std::filesystem::resize_file(path, ASize);
    TRead r;
    r.ok = r.tag.ReadFromFile(path);
    return r;
}

TEST(WMATag, DurationAndBitRateFromTheHeader)
{
    struct Case {
        uint64_t size;
        double duration;
    } cases[] = {{5000000, 312.5}, {300000000, 18750.0}};
    for (const Case& c : cases) {
        const TRead r = ReadBytes(Header({FileProperties(128000), StreamProperties(2, 44100, 16000)}), c.size);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(r.tag.Valid);
        EXPECT_DOUBLE_EQ(r.tag.Duration, c.duration);
        // The 128000 maximum and the 16000 byte rate times 8 both come to 128 kbit/s here.
        EXPECT_EQ(r.tag.BitRate, 128);
        EXPECT_EQ(r.tag.SampleRate, 44100);
        EXPECT_EQ(r.tag.ChannelMode(), aicStereo);
    }
}

TEST(WMATag, TextsFromBothDescriptions)
{
    // The rows show names matched regardless of case or surrounding blanks, the track read only
    // from WM/Track and only as a plain decimal text, and a later object overwriting what an
    // earlier one set.
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        std::string title, artist, album, comment, partOfSet;
        int32_t track;
    } cases[] = {
        {"content description", {kFile, kStream, Content("T", "A", "D")}, "T", "A", "", "D", "", 0},
        {"any case, blanks around the name",
         {kFile, kStream, Extended({{"wm/albumtitle", 0, "Al"}, {"  WM/PartOfSet ", 0, "1/2"}})}, "", "", "Al", "", "1/2", 0},
        {"WM/Track sets the track, WM/TrackNumber is not read",
         {kFile, kStream, Extended({{"WM/TrackNumber", 0, "9"}, {"WM/Track", 0, "7"}})}, "", "", "", "", "", 7},
        {"a number value leaves the track", {kFile, kStream, Extended({{"WM/Track", 3, LE32(7)}})}, "", "", "", "", "", 0},
        {"7/12 is not a number", {kFile, kStream, Extended({{"WM/Track", 0, "7/12"}})}, "", "", "", "", "", 0},
        {"later objects overwrite", {kFile, kStream, Content("T", "A", ""), Extended({{"WM/Title", 0, "T2"}})}, "T2", "A", "",
         "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(Header(c.objects));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.tag.Title, c.title);
        EXPECT_EQ(r.tag.Artist, c.artist);
        EXPECT_EQ(r.tag.Album, c.album);
        EXPECT_EQ(r.tag.Comment, c.comment);
        EXPECT_EQ(r.tag.PartOfSet, c.partOfSet);
        EXPECT_EQ(r.tag.Track, c.track);
    }
}

TEST(WMATag, LongTitleKeeps250CharactersAndFindsTheNextString)
{
    // 600 bytes: 299 letters and the terminating zero.
    const TRead r = ReadBytes(Header({kFile, kStream, Content(std::string(299, 'x'), "A", "")}));
    ASSERT_TRUE(r.ok);
    // 299 letters plus the terminator are 300 UTF-16 units, 600 bytes; only 250 characters are
    // kept, yet the artist after them is still found, so the reader steps by the declared length
    // rather than by the kept text.
    EXPECT_EQ(r.tag.Title, std::string(250, 'x'));
    EXPECT_EQ(r.tag.Artist, "A");
}

TEST(WMATag, ImplausibleOrForeignHeadersReadAsDoneWithNothingKept)
{
    // The first four rows are no errors, so ReadFromFile returns true, but six channels, 192 kHz,
    // no stream object or bytes that do not start with the header GUID keep nothing; only objects
    // announced or declared longer than the bytes give false.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"six channels", Header({FileProperties(128000), StreamProperties(6, 44100, 16000), Content("T", "", "")}),
         true},
        {"192 kHz", Header({FileProperties(128000), StreamProperties(2, 192000, 16000), Content("T", "", "")}), true},
        {"video only", Header({FileProperties(128000), Content("T", "", "")}), true},
        {"another format", std::string(64, 'x'), true},
        {"objects announced but missing", Header({kFile, kStream}, 4), false},
        {"stream properties cut short", Header({kFile, kStreamGuid + LE64(104)}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        // Every row, true or false, leaves Valid, title and duration at their empty values.
        EXPECT_FALSE(r.tag.Valid);
        EXPECT_EQ(r.tag.Title, "");
        EXPECT_EQ(r.tag.Duration, 0.0);
    }
}

TEST(WMATag, ObjectSmallerThanItsHeaderEndsTheWalk)
{
    // A size of 0 would lead the walk back to the same object 2^31 times.
    const std::string tiny = kContentGuid + LE64(0) + LE16(4) + LE16(0) + LE16(0) + LE16(0) + LE16(0) + Utf16z("T");
    // With 0x7FFFFFFF objects announced, the kept title and Valid show the object is still read
    // and the walk then ends instead of repeating.
    const TRead r = ReadBytes(Header({kFile, kStream, tiny}, 0x7FFFFFFF));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.tag.Valid);
    EXPECT_EQ(r.tag.Title, "T");
}

TEST(WMATag, NotAFileGivesFalse)
{
    tktest::TempDir dir;
    TWMATag tag;
    // A missing path and a directory both give false rather than an exception.
    EXPECT_FALSE(tag.ReadFromFile(dir.file("missing.wma")));
    EXPECT_FALSE(tag.ReadFromFile(dir.str()));
}

std::string WmaFixture()
{
    // A 10 s sine encoded at 128 kbit/s with title, artist, album, track and part-of-set set,
    // produced through ToolFixture with "{out}" as its output path.
    return metatest::ToolFixture(
        "o.wma", {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=d=10", "-c:a", "wmav2",
                  "-b:a", "128k", "-metadata", "title=T", "-metadata", "artist=A", "-metadata", "WM/AlbumTitle=Al",
                  "-metadata", "WM/Track=7", "-metadata", "WM/PartOfSet=1/2", "{out}"});
}

TEST(WMATag, FileMadeByFfmpegMatchesExiftoolAndMediainfo)
{
    const std::string file = WmaFixture();
    // exiftool's -n gives plain numbers, so track, rates and MaxBitrate compare as decimal
    // strings.
    const std::string json = metatest::RunToolOK({"exiftool", "-j", "-n", "-ASF:all", file});
    // mediainfo prints bit rate, channels and sample rate separated by spaces; only the bit rate,
    // in bit/s, is used below.
    const std::string media = metatest::RunToolOK(
        {"mediainfo", "--Inform=Audio;%BitRate% %Channel(s)% %SamplingRate%", file});
    TWMATag tag;
    ASSERT_TRUE(tag.ReadFromFile(file));
    ASSERT_TRUE(tag.Valid);
    EXPECT_EQ(tag.Title, metatest::JsonField(json, "Title"));
    EXPECT_EQ(tag.Artist, metatest::JsonField(json, "Author"));
    EXPECT_EQ(tag.Album, metatest::JsonField(json, "AlbumTitle"));
    EXPECT_EQ(std::to_string(tag.Track), metatest::JsonField(json, "Track"));
    EXPECT_EQ(tag.PartOfSet, metatest::JsonField(json, "PartOfSet"));
    EXPECT_EQ(std::to_string(tag.SampleRate), metatest::JsonField(json, "AudioSampleRate"));
    EXPECT_EQ(std::to_string(tag.Channels), metatest::JsonField(json, "AudioChannels"));
    const double size = double(std::filesystem::file_size(file));
    // The expected duration applies the reader's rule to exiftool's MaxBitrate and the real file
    // size.
    EXPECT_DOUBLE_EQ(tag.Duration, size * 8 / std::stod(metatest::JsonField(json, "MaxBitrate")));
    TStrArray parts;
    Explode(parts, " ", Trim(media));
    ASSERT_EQ(parts.size(), 3u);
    // Integer division by 1000 turns mediainfo's bit/s into the kbit/s the tag holds.
    EXPECT_EQ(tag.BitRate, std::stoi(parts[0]) / 1000);
}

TEST(WMATag, DamagedCopiesThroughAudioInfo)
{
    // The same sweep runs over the ffmpeg file and over a built header holding all four object
    // kinds.
    metatest::SweepThroughAudioInfo(tktest::ReadFileBytes(WmaFixture()));
    metatest::SweepThroughAudioInfo(Header({kFile, kStream, Content("T", "A", "D"), Extended({{"WM/Track", 0, "7"}})}));
}

} // namespace
