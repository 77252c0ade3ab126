/*
 * Exercises TAudioInfo and DetectAudioFormat, first on bytes built here (FLAC, Ogg Vorbis, RIFF
 * and Monkey's Audio headers) and then on files produced by outside encoders and taggers through
 * metatest::ToolFixture. The built-file tests cover falling back to the file name, choosing a
 * reader by content or name, missing and non-regular paths raising EMetadataError, track and text
 * cleanup, and bit-rate rounding. The tool tests check formats, durations and texts against what
 * the tools wrote, APE tags of every length from 100 to 200 bytes at a file's end, code-page texts
 * in ID3v1 and APE tags, and that reads on several threads agree.
 */
#include "QorAudioInfo.h"

#include "AudioInfoSweep.h"
#include "AudioTestBytes.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

using metatest::BE24;
using metatest::LE16;
using metatest::LE32;
using metatest::OggPage;

std::string CommentList(const std::vector<std::string>& AFields)
{
    // A Vorbis comment list: the vendor string "test" with its 32-bit length, the field count,
    // then each field after its own length; the FLAC and Vorbis builders share it.
    std::string out = LE32(4) + "test" + LE32(uint32_t(AFields.size()));
    for (const std::string& f : AFields)
        out += LE32(uint32_t(f.size())) + f;
    return out;
}

// Native FLAC, 10 s of 44.1 kHz stereo, with the comments in its last block.
std::string Flac(const std::vector<std::string>& AFields)
{
    // 34 zero bytes of stream info; only bytes 10 to 17 are set below.
    std::string info(34, '\0');
    info[10] = char(0x0A);
    info[11] = char(0xC4);
    info[12] = char(0x42);
    info[13] = char(0xF0);
    info[14] = char(0x00);
    info[15] = char(0x06);
    info[16] = char(0xBA);
    info[17] = char(0xA8); // 441000 samples
    const std::string comments = CommentList(AFields);
    // The first block's 34 goes in a 24-bit big-endian length after one zero byte, and the comment
    // block follows after the 0x84 byte with its own 24-bit length.
    return "fLaC" + std::string(1, '\0') + BE24(34) + info + char(0x84) + BE24(uint32_t(comments.size())) + comments;
}

std::string Vorbis(const std::vector<std::string>& AFields)
{
    // The identification packet gives two channels, 44100 Hz and a 128000 bit rate field.
    const std::string identification = std::string("\x01vorbis", 7) + LE32(0) + char(2) + LE32(44100) + LE32(0) +
                                       LE32(128000) + LE32(0) + "\xB8\x01";
    // Three pages: identification, the comment list with a trailing 1 byte, and 100 audio bytes on
    // a page given 441000.
    return OggPage(identification) + OggPage(std::string("\x03vorbis", 7) + CommentList(AFields) + "\x01") +
           OggPage(std::string(100, 'a'), 441000);
}

// WavPack 3 in RIFF whose data chunk holds no WavPack header: the "fmt "
// byte rate alone gives the bit rate.
std::string WavPackAtByteRate(uint32_t AByteRate)
{
    // The fmt chunk holds PCM format 1, 2 channels, 44100 Hz, the chosen byte rate, block align 4
    // and 16 bits; the data chunk holds 8 zero bytes.
    return "RIFF" + LE32(48) + "WAVE" + "fmt " + LE32(16) + LE16(1) + LE16(2) + LE32(44100) + LE32(AByteRate) +
           LE16(4) + LE16(16) + "data" + LE32(8) + std::string(8, '\0');
}

// Each test gets its own temporary directory; Write returns the full path so every case picks its
// own name and extension.
class AudioInfoFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& AName, const std::string& ABytes)
    {
        const std::string path = dir_.file(AName);
        tktest::WriteFileBytes(path, ABytes);
        return path;
    }
    tktest::TempDir dir_;
};

TEST_F(AudioInfoFiles, NamesWhenNoReaderSucceeds)
{
    // 200 'x' bytes fail every reader, so the name is split at its first " - " into artist and
    // title, each trimmed, with the extension dropped; without a dash the whole stem is the title.
    struct Case {
        const char* name;
        std::string artist, title;
    } cases[] = {
        {"A - B - C.xyz", "A", "B - C"},
        {"Live.xyz", "", "Live"},
        {"Band: X - Y.mp3", "Band: X", "Y"},
        {"Band - Song.mp3", "Band", "Song"},
        {"  Spaced  -  Out .flac", "Spaced", "Out"},
        {"noext", "", "noext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAudioInfo info;
        // Tag is set beforehand to show a failed read leaves it untouched.
        info.Tag = 42;
        EXPECT_FALSE(info.ReadFromFile(Write(c.name, std::string(200, 'x'))));
        EXPECT_EQ(info.Artist, c.artist);
        EXPECT_EQ(info.Title, c.title);
        EXPECT_EQ(info.Format, aifUnknow);
        EXPECT_EQ(info.Codec, "Unknown");
        EXPECT_EQ(info.Tag, 42);
    }
}

TEST_F(AudioInfoFiles, ContentFoundByItsFirstBytes)
{
    // Content decides the reader whatever the extension, as FLAC bytes named .mp3 show, except for
    // .wma names, where Vorbis bytes read as an empty WMA file. Rows that return false still take
    // their title from the name, and the FLAC marker alone is enough for true.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        TAudioInfoFormat format;
        std::string title;
    } cases[] = {
        {"Song.mp3", Flac({"TITLE=T"}), true, aifFLAC, "T"},
        {"Song.mp3", Flac({}), true, aifFLAC, "Song"},
        {"Song.mp3", Vorbis({"TITLE=V"}), true, aifOGG, "V"},
        // Anything that is no ASF header reads as an empty WMA file.
        {"Song.wma", Vorbis({"TITLE=V"}), true, aifWMA, "Song"},
        {"Band - Song.ogg", WavPackAtByteRate(176400), true, aifWAV, "Song"},
        {"Band - Song.flac", std::string("MAC ") + std::string(100, '\0'), false, aifUnknow, "Song"},
        {"Band - Song.ape", std::string(100, '\0'), false, aifUnknow, "Song"},
        // A marker alone is a FLAC stream that ends before its first block.
        {"Short.flac", "fLaC", true, aifFLAC, "Short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.title);
        TAudioInfo info;
        EXPECT_EQ(info.ReadFromFile(Write(c.name, c.bytes)), c.ok);
        EXPECT_EQ(info.Format, c.format);
        EXPECT_EQ(info.Title, c.title);
        // No row sets a codec, so each reports "Unknown".
        EXPECT_EQ(info.Codec, "Unknown");
    }
}

TEST(AudioInfo, MagicBytes)
{
    // The two halves of the header GUID the WMA tests use; each alone at the start gives aifWMA.
    const std::string asf1("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8), asf2("\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 8);
    const std::pair<std::string, int32_t> cases[] = {
        {"\xFF\xFB", aifMP3}, {"\xFF\xFA", aifUnknow}, {"ID3", aifMP3},        {"fLaC", aifFLAC},
        {"OggS", aifOGG},     {asf1, aifWMA},          {asf2, aifWMA},         {"wvpk", aifWV},
        {"MAC ", aifAPE},     {"MAC", aifUnknow},      {"RIFF....WAVE", aifWAV}, {"RIFF....AVI ", aifUnknow},
    };
    tktest::TempDir dir;
    for (const auto& [start, code] : cases) {
        // Every start is padded with 12 zero bytes; in the RIFF rows the dots fill the size field,
        // so WAVE and AVI differ only in the type at offset 8.
        const std::string bytes = start + std::string(12, '\0');
        tktest::WriteFileBytes(dir.file("f"), bytes);
        EXPECT_EQ(DetectAudioFormat(dir.file("f")), code) << start;
    }
    // The same marker followed by digits in an 11-byte file gives unknown, unlike the zero-padded
    // 16-byte row above.
    tktest::WriteFileBytes(dir.file("f"), "fLaC0123456");
    EXPECT_EQ(DetectAudioFormat(dir.file("f")), aifUnknow);
}

TEST_F(AudioInfoFiles, MissingFilesRaise)
{
    TAudioInfo info;
    // TAudioInfo raises for a missing file or a directory, with a known extension or not, and
    // leaves Format unknown.
    EXPECT_THROW(info.ReadFromFile(dir_.file("missing.flac")), EMetadataError);
    EXPECT_THROW(info.ReadFromFile(dir_.file("missing.xyz")), EMetadataError);
    EXPECT_THROW(info.ReadFromFile(dir_.str()), EMetadataError);
    EXPECT_EQ(info.Format, aifUnknow);
}

TEST_F(AudioInfoFiles, NoFileOrNoRegularFileRaisesForEveryFormat)
{
    // Each format's reader learns from its open whether the file is there;
    // whatever the extension, a name that is no readable file raises at once.
    const std::string fifo = dir_.file("pipe");
    // Opening a fifo for reading with no writer blocks, so the test only finishes if every reader
    // refuses the pipe before such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* extension : {"mp3", "flac", "ogg", "wma", "wv", "ape", "wav", "xyz"}) {
        SCOPED_TRACE(extension);
        const std::string folder = dir_.file(std::string("folder.") + extension);
        std::filesystem::create_directory(folder);
        const std::string pipe = dir_.file(std::string("pipe.") + extension);
        ASSERT_EQ(::symlink(fifo.c_str(), pipe.c_str()), 0);
        // Four paths per extension: missing, a directory, a symlink to the fifo, and a file under
        // a missing directory.
        for (const std::string& path : {dir_.file(std::string("missing.") + extension), folder, pipe,
                                        dir_.file(std::string("missing/a.") + extension)}) {
            SCOPED_TRACE(path);
            TAudioInfo info;
            EXPECT_THROW(info.ReadFromFile(path), EMetadataError);
            EXPECT_EQ(info.Format, aifUnknow);
        }
    }
}

TEST_F(AudioInfoFiles, TrackTexts)
{
    struct Case {
        const char* field;
        // Track is the trimmed text with "0" read as none; TrackNumber() keeps the first run of
        // digits, so "07/12" gives "07", "CD 2" gives "2" and "side" nothing.
        std::string track, number;
    } cases[] = {{"TRACKNUMBER=0", "", ""}, {"TRACKNUMBER=07/12", "07/12", "07"}, {"TRACKNUMBER= 3 ", "3", "3"},
                 {"TRACKNUMBER=CD 2", "CD 2", "2"}, {"TRACKNUMBER=side", "side", ""}};
    for (const Case& c : cases) {
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFromFile(Write("t.flac", Flac({c.field}))));
        EXPECT_EQ(info.Track, c.track) << c.field;
        EXPECT_EQ(info.TrackNumber(), c.number) << c.field;
    }
}

TEST_F(AudioInfoFiles, TextCleanUp)
{
    const std::string file =
        Write("c.ogg", Vorbis({"COMMENT=one\r\ntwo", "DISCNUMBER=1\t2", "ARTIST=a\tb", "ALBUM=x\0y"s, "GENRE=end\0"s}));
    TAudioInfo info;
    ASSERT_TRUE(info.ReadFromFile(file));
    // Comment and DiscNumber keep their control characters, while Artist and Album get a space for
    // each tab or NUL.
    EXPECT_EQ(info.Comment, "one\r\ntwo");
    EXPECT_EQ(info.DiscNumber, "1\t2");
    EXPECT_EQ(info.Artist, "a b");
    EXPECT_EQ(info.Album, "x y");
    // The reader trims before the clean-up, so a NUL at the end is gone.
    EXPECT_EQ(info.Genre, "end");
    // Reading the same file again with RemoveLineBreaks set turns the CRLF pair into one space,
    // and the flag survives the read.
    info.RemoveLineBreaks = true;
    ASSERT_TRUE(info.ReadFromFile(file));
    EXPECT_EQ(info.Comment, "one two");
    EXPECT_TRUE(info.RemoveLineBreaks);
}

TEST_F(AudioInfoFiles, KilobitsOfTheBitsPerSecondReaders)
{
    // BitRate is bits per second over 1024, rounded half to even: 125000 * 8 / 1024 = 976.56 gives
    // 977, 1536 / 1024 = 1.5 gives 2, 2560 / 1024 = 2.5 also gives 2, and 1411200 / 1024 =
    // 1378.125 gives 1378.
    const std::pair<uint32_t, int32_t> cases[] = {{125000, 977}, {192, 2}, {320, 2}, {176400, 1378}};
    for (const auto& [byteRate, kilobits] : cases) {
        TAudioInfo info;
        // The .wv name gives aifWV for these RIFF bytes, while the same bytes named .ogg read as
        // aifWAV in ContentFoundByItsFirstBytes.
        ASSERT_TRUE(info.ReadFromFile(Write("r.wv", WavPackAtByteRate(byteRate))));
        EXPECT_EQ(info.Format, aifWV);
        EXPECT_EQ(info.BitRate, kilobits) << byteRate * 8;
        EXPECT_EQ(info.Channels, aicStereo);
    }
}

TEST_F(AudioInfoFiles, ConstructorReadsTheNamedFile)
{
    // 441000 samples at 44100 Hz give the 10 s duration checked below.
    const TAudioInfo info(Write("Song.flac", Flac({"TITLE=T", "ARTIST=A", "DATE=2001"})));
    EXPECT_EQ(info.Format, aifFLAC);
    EXPECT_EQ(info.Title, "T");
    EXPECT_EQ(info.Artist, "A");
    EXPECT_EQ(info.Year, "2001");
    EXPECT_EQ(info.Duration, 10);
    EXPECT_EQ(info.SampleRate, 44100);
    // RemoveLineBreaks starts false, so a constructed object keeps line breaks.
    EXPECT_FALSE(info.RemoveLineBreaks);
}

// ---------------------------------------------------------------------------
// Files made by outside tools, through TAudioInfo
// ---------------------------------------------------------------------------

std::string SourceWav()
{
    // 1.5 s of a 440 Hz sine, stereo, 16-bit, 44.1 kHz: the input of every encoder case, whose
    // durations are checked against 1.5 s.
    return metatest::ToolFixture("source.wav",
                                 {"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "{out}", "synth", "1.5", "sine", "440"});
}

// key names both the fixture and the copy the reader opens; format and title are what TAudioInfo
// must report, and a title of "T" also means artist "A" was written.
struct TToolCase {
    const char* key;
    std::vector<std::string> args; // "{in}" is the source
    TAudioInfoFormat format;
    const char* title;
};

const std::vector<TToolCase>& ToolCases()
{
    // Built once and shared; index 6, the lame MP3 case, is what DamagedCopies uses.
    static const std::vector<TToolCase> cases = {
        {"t.wma",
         {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=d=10", "-c:a", "wmav2", "-b:a",
          "128k", "-metadata", "title=T", "-metadata", "artist=A", "-metadata", "WM/AlbumTitle=Al", "-metadata",
          "WM/Track=7", "-metadata", "WM/PartOfSet=1/2", "{out}"},
         aifWMA, "T"},
        {"t.flac", {"flac", "-s", "-T", "TITLE=T", "-T", "ARTIST=A", "{in}", "-o", "{out}"}, aifFLAC, "T"},
        {"t.ogg", {"oggenc", "-Q", "-b", "128", "-t", "T", "-a", "A", "{in}", "-o", "{out}"}, aifOGG, "T"},
        {"t.opus", {"opusenc", "--quiet", "--bitrate", "64", "--title", "T", "--artist", "A", "{in}", "{out}"}, aifOGG,
         "T"},
        {"t.wv", {"wavpack", "-q", "-y", "-w", "Artist=A", "-w", "Title=T", "{in}", "-o", "{out}"}, aifWV, "T"},
        {"Band - Song.wv", {"wavpack", "-q", "-y", "{in}", "-o", "{out}"}, aifWV, "Band - Song"},
        {"t.mp3", {"lame", "--quiet", "-b", "128", "--tt", "T", "--ta", "A", "{in}", "{out}"}, aifMP3, "T"},
    };
    return cases;
}

std::string MakeToolFile(const TToolCase& ACase)
{
    std::vector<std::string> args;
    for (const std::string& a : ACase.args)
        args.push_back(a == "{in}" ? SourceWav() : a);
    return metatest::ToolFixture(ACase.key, args);
}

TEST(AudioInfoTools, FilesMadeByTools)
{
    for (const TToolCase& c : ToolCases()) {
        SCOPED_TRACE(c.key);
        const std::string file = MakeToolFile(c);
        // The cache adds a suffix to the name; the reader sees the tool's name.
        tktest::TempDir dir;
        const std::string named = dir.file(c.key);
        std::filesystem::copy_file(file, named);
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFromFile(named));
        EXPECT_EQ(info.Format, c.format);
        EXPECT_EQ(info.Title, c.title);
        // Only cases titled "T" wrote an artist; the untagged WavPack file takes its whole stem as
        // title and no artist, unlike the splitting done after a failed read.
        EXPECT_EQ(info.Artist, std::string(c.title) == "T" ? "A" : "");
        EXPECT_EQ(info.Codec, "Unknown");
        EXPECT_EQ(info.SampleRate, c.format == aifWMA ? 44100 : 44100);
        EXPECT_GT(info.BitRate, 0);
        // Duration is DurationExact rounded half to even.
        EXPECT_EQ(info.Duration, RoundHalfEven<int32_t>(info.DurationExact));
        // The WMA file is ffmpeg's own 10 s sine, which reads as mono, not the stereo source, so
        // it gets separate checks, including the attributes ffmpeg wrote.
        if (c.format == aifWMA) {
            EXPECT_EQ(info.Album, "Al");
            EXPECT_EQ(info.Track, "7");
            EXPECT_EQ(info.DiscNumber, "1/2");
            EXPECT_EQ(info.BitRate, 128);
            EXPECT_EQ(info.Channels, aicMono);
        } else {
            // lame's MP3 gets a 0.1 s tolerance; the others must be within 0.03 s of 1.5.
            EXPECT_NEAR(info.DurationExact, 1.5, c.format == aifMP3 ? 0.1 : 0.03);
            EXPECT_EQ(info.Channels, aicStereo);
        }
    }
}

// A Monkey's Audio stream header (version 3.99, 16-bit stereo, 44.1 kHz) and
// some stand-in audio bytes.
std::string MonkeysAudioStream()
{
    // 1000 bytes of 0x55 follow the header; the tests need this only as a base the Monkey's Audio
    // reader accepts before tags are added.
    return "MAC " + LE16(3990) + LE16(0) + LE32(52) + LE32(24) + std::string(36, '\0') + LE16(2000) + LE16(0) +
           LE32(73728) + LE32(1000) + LE32(10) + LE16(16) + LE16(2) + LE32(44100) + std::string(1000, '\x55');
}

// The files every tag-at-the-end case starts from: MPEG without tags, with an
// ID3v2 tag, WavPack and Monkey's Audio.
struct TEndTagBase {
    const char* name;
    std::string path;
    TAudioInfoFormat format;
    std::string title, artist; // what the file says without the APE tag
    bool readsAPE;             // the format's reader takes the APE tag
};

std::vector<TEndTagBase> EndTagBases(const tktest::TempDir& ADir)
{
    // The Monkey's Audio base is written into ADir, so its path lives only as long as ADir; order
    // matters, as tests take index 0 for the untagged MP3 and indices 2 and 3 for the bases that
    // read APE tags.
    const std::string monkeys = ADir.file("base.ape");
    tktest::WriteFileBytes(monkeys, MonkeysAudioStream());
    return {
        {"mp3", metatest::ToolFixture("untagged.mp3", {"lame", "--quiet", "-b", "128", SourceWav(), "{out}"}), aifMP3,
         "", "", false},
        {"mp3", metatest::ToolFixture("v2.mp3", {"lame", "--quiet", "-b", "128", "--id3v2-only", "--tt", "V2 Title",
                                                  "--ta", "V2 Artist", SourceWav(), "{out}"}),
         aifMP3, "V2 Title", "V2 Artist", false},
        {"wv", metatest::ToolFixture("untagged.wv", {"wavpack", "-q", "-y", SourceWav(), "-o", "{out}"}), aifWV, "", "",
         true},
        {"ape", monkeys, aifAPE, "", "", true},
    };
}

// An ID3v1 tag as lame writes it.
std::string LameID3v1(const std::vector<std::string>& AOptions)
{
    // --id3v1-only makes lame end the file with just the 128-byte ID3v1 tag, which the last line
    // cuts off.
    std::vector<std::string> args = {"lame", "--quiet", "-b", "128", "--id3v1-only"};
    args.insert(args.end(), AOptions.begin(), AOptions.end());
    // The fixture name carries a hash of each option, so each option set gets its own file and
    // repeated calls with the same options reuse it.
    std::string key = "v1";
    for (const std::string& o : AOptions)
        key += "-" + std::to_string(std::hash<std::string>()(o) % 100000);
    args.insert(args.end(), {SourceWav(), "{out}"});
    const std::string bytes = tktest::ReadFileBytes(metatest::ToolFixture(key + ".mp3", args));
    return bytes.substr(bytes.size() - 128);
}

// The APE tag that ends a file: its length on disk, header included.
size_t EndingAPETagLength(const std::string& APath)
{
    // Returns 0 when the last 32 bytes are no APE footer.
    const std::string bytes = tktest::ReadFileBytes(APath);
    const std::string footer = bytes.substr(bytes.size() - 32);
    if (!footer.starts_with("APETAGEX"))
        return 0;
    const auto u32 = [&footer](size_t AAt) {
        return uint32_t(uint8_t(footer[AAt])) | uint32_t(uint8_t(footer[AAt + 1])) << 8 |
               uint32_t(uint8_t(footer[AAt + 2])) << 16 | uint32_t(uint8_t(footer[AAt + 3])) << 24;
    };
    // Offset 12 holds the tag size, which counts items and footer but not a header; the top flag
    // bit at offset 20 marks a header and adds 32, so 100 bytes of items with a header give 132 +
    // 32 = 164.
    return u32(12) + ((u32(20) & 0x80000000u) != 0 ? 32 : 0);
}

void ExpectValidTexts(const TAudioInfo& AInfo)
{
    // Every text field must be valid UTF-8, whatever code page the file stored.
    for (const std::string* text : {&AInfo.Artist, &AInfo.Title, &AInfo.Album, &AInfo.Year, &AInfo.Genre, &AInfo.Track,
                                    &AInfo.DiscNumber, &AInfo.Comment})
        EXPECT_TRUE(IsValidUTF8(*text)) << *text;
}

TEST(AudioInfoTools, APETagsOfEveryLengthAtTheEndReadAsWritten)
{
    // Titles hold "TAG" and grow one byte at a time, so the tags' lengths run
    // over 100 to 200 bytes and the "TAG" of the header's "APETAGEX", and the
    // one in the title, each land 128 bytes before the end once, where an
    // ID3v1 tag would start. wavpack's own tagger writes the WavPack tags,
    // mutagen the others; the MPEG reader takes no APE tag, so its files must
    // show their ID3v2 texts, or none, and never a genre.
    tktest::TempDir dir;
    const std::vector<TEndTagBase> bases = EndTagBases(dir);
    // Titles "TAG" plus 0 to 110 letters; with the other items they must cover every tag length
    // from 100 to 200 bytes, as checked after each base.
    constexpr int kFirst = 0, kLast = 110;
    const auto titleOf = [](int AN) { return "TAG" + std::string(size_t(AN), 'a'); };
    // One mutagen run tags copies of the non-WavPack bases: file i-n.ext for base i among the
    // script's arguments and title length n, with the same title and artist the wvtag branch
    // writes.
    std::vector<std::string> script = {"/usr/bin/python3", "-c",
                                       "import sys, shutil\n"
                                       "from mutagen.apev2 import APEv2\n"
                                       "out, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
                                       "for i, base in enumerate(sys.argv[4:]):\n"
                                       "    for n in range(first, last + 1):\n"
                                       "        p = '%s/%d-%d.%s' % (out, i, n, base.rsplit('.', 1)[1])\n"
                                       "        shutil.copy(base, p)\n"
                                       "        t = APEv2()\n"
                                       "        t['Title'] = 'TAG' + 'a' * n\n"
                                       "        t['Artist'] = 'b'\n"
                                       "        t.save(p)\n",
                                       dir.str(), std::to_string(kFirst), std::to_string(kLast)};
    // Script argument positions of the bases, so a base's index in bases maps to the i in
    // mutagen's file names.
    std::vector<size_t> mutagenBases;
    for (size_t i = 0; i < bases.size(); ++i)
        if (bases[i].format != aifWV) {
            script.push_back(bases[i].path);
            mutagenBases.push_back(i);
        }
    metatest::RunToolOK(script);
    // One set of tag lengths per base; four matches the bases EndTagBases returns.
    std::set<size_t> lengths[4];
    for (size_t i = 0; i < bases.size(); ++i) {
        const TEndTagBase& base = bases[i];
        for (int n = kFirst; n <= kLast; ++n) {
            std::string path;
            if (base.format == aifWV) {
                path = dir.file("wv-" + std::to_string(n) + ".wv");
                std::filesystem::copy_file(base.path, path);
                metatest::RunToolOK({"wvtag", "-q", "-y", "-w", "Title=" + titleOf(n), "-w", "Artist=b", path});
            } else {
                // This base's position among the script's arguments, the first number in mutagen's
                // file names.
                const size_t script_index =
                    size_t(std::find(mutagenBases.begin(), mutagenBases.end(), i) - mutagenBases.begin());
                path = dir.file(std::to_string(script_index) + "-" + std::to_string(n) + "." + base.name);
            }
            lengths[i].insert(EndingAPETagLength(path));
            // As it is, and with lame's ID3v1 tag after the APE tag.
            const std::string v1 = LameID3v1({"--tt", "V1 Title", "--ta", "V1 Artist"});
            const std::string withV1 = path + "-v1." + base.name;
            tktest::WriteFileBytes(withV1, tktest::ReadFileBytes(path) + v1);
            for (const std::string& file : {path, withV1}) {
                SCOPED_TRACE(file + " with an APE tag of " + std::to_string(EndingAPETagLength(path)) + " bytes");
                const bool v1After = file == withV1;
                TAudioInfo info;
                ASSERT_TRUE(info.ReadFromFile(file));
                EXPECT_EQ(info.Format, base.format);
                // Bases that read APE tags must show the APE texts with or without ID3v1 after
                // them; the MPEG bases ignore the APE tag and show the ID3v1 texts only when they
                // have no ID3v2 title, their ID3v2 texts otherwise.
                if (base.readsAPE) {
                    EXPECT_EQ(info.Title, titleOf(n));
                    EXPECT_EQ(info.Artist, "b");
                } else if (v1After && base.title.empty()) {
                    EXPECT_EQ(info.Title, "V1 Title");
                    EXPECT_EQ(info.Artist, "V1 Artist");
                } else {
                    EXPECT_EQ(info.Title, base.title);
                    EXPECT_EQ(info.Artist, base.artist);
                }
                // No writer here sets album, genre or comment, so a value in any of them means tag
                // bytes were misread.
                EXPECT_EQ(info.Album, "");
                EXPECT_EQ(info.Genre, "");
                EXPECT_EQ(info.Comment, "");
                ExpectValidTexts(info);
            }
        }
        // Each length from 100 to 200 must have occurred for each base, so the tag start 128 bytes
        // from the end was really reached.
        for (size_t length = 100; length <= 200; ++length)
            EXPECT_TRUE(lengths[i].count(length)) << base.name << " has no tag of " << length << " bytes";
    }
}

TEST(AudioInfoTools, LegacyTextsReadAsWritten)
{
    // ID3v1 and APEv1 texts carry no encoding: old writers used their code
    // page (Latin-1 as lame writes ID3v1, Windows-1252), newer ones UTF-8.
    // APEv2 text is UTF-8, yet old taggers wrote their code page there too.
    struct TText {
        const char* label;
        std::string text;  // UTF-8
        std::string bytes; // as stored
    };
    const TText texts[] = {
        {"Latin-1", "Mot\xC3\xB6rhead Bj\xC3\xB6rk", "Mot\xF6rhead Bj\xF6rk"},
        {"Windows-1252", "\xE2\x82\xAC\xE2\x80\x9Cq\xE2\x80\x9D \xC5\x92uvre \xE2\x80\x93 \xC3\xA9",
         "\x80\x93q\x94 \x8Cuvre \x96 \xE9"},
        {"UTF-8", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xD0\xAF \xC3\xA9",
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xD0\xAF \xC3\xA9"},
    };
    // A UTF-8 writer cuts a long text at the field's 30 bytes, inside a
    // character: ID3v1 keeps the characters before the cut.
    const std::string greek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
                              "\xCF\x84\xCF\x81\xCE\xB1\xCE\xB3\xCE\xBF\xCF\x8D\xCE\xB4\xCE\xB9\xCE\xB1";
    // Each stored form is the full 30-byte title field, as the loop asserts; the expected text
    // shows whether the reader took the bytes as cut UTF-8 or as Windows-1252.
    const TText cutTexts[] = {
        {"UTF-8 cut after 30 bytes", greek.substr(0, 29), greek.substr(0, 30)},
        {"UTF-8 cut in a three-byte character", "abcdefghijklmnopqrstuvw\xC3\xA9\xE2\x82\xAC",
         "abcdefghijklmnopqrstuvw\xC3\xA9\xE2\x82\xAC\xE2\x82"},
        {"Windows-1252 ending in a lead byte", "abcdefghijklmnopqrstuvwxyz0\xC3\xA9t\xC3\x83",
         "abcdefghijklmnopqrstuvwxyz0\xE9t\xC3"},
        {"ASCII and a last Windows-1252 letter", "abcdefghijklmnopqrstuvwxyz012\xC3\x83",
         "abcdefghijklmnopqrstuvwxyz012\xC3"},
    };
    tktest::TempDir dir;
    const std::vector<TEndTagBase> bases = EndTagBases(dir);
    // lame writes Latin-1 into ID3v1 from the UTF-8 it is given.
    {
        const std::string file = dir.file("lame.mp3");
        // The untagged MP3 with lame's ID3v1 tag appended; the find below checks lame stored
        // Latin-1 bytes before the reader is tested.
        tktest::WriteFileBytes(file, tktest::ReadFileBytes(bases[0].path) +
                                         LameID3v1({"--tt", texts[0].text, "--ta", "\xC3\x86r\xC3\xB8sk\xC3\xB8" "bing",
                                                    "--tl", "Caf\xC3\xA9", "--tc", "Gr\xC3\xBC\xC3\x9F" "e"}));
        ASSERT_NE(tktest::ReadFileBytes(file).find(texts[0].bytes), std::string::npos);
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFromFile(file));
        EXPECT_EQ(info.Title, texts[0].text);
        EXPECT_EQ(info.Artist, "\xC3\x86r\xC3\xB8sk\xC3\xB8" "bing");
        EXPECT_EQ(info.Album, "Caf\xC3\xA9");
        EXPECT_EQ(info.Comment, "Gr\xC3\xBC\xC3\x9F" "e");
        ExpectValidTexts(info);
    }
    for (const TText& t : cutTexts) {
        SCOPED_TRACE(t.label);
        ASSERT_EQ(t.bytes.size(), 30u);
        std::string v1 = LameID3v1({"--tt", "x", "--ta", "A"});
        // The title field is bytes 3 to 32 of the ID3v1 tag, right after "TAG".
        v1.replace(3, 30, t.bytes);
        const std::string file = dir.file(std::string("cut-") + t.label + ".mp3");
        tktest::WriteFileBytes(file, tktest::ReadFileBytes(bases[0].path) + v1);
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFromFile(file));
        EXPECT_EQ(info.Title, t.text);
        ExpectValidTexts(info);
    }
    for (const TText& t : texts) {
        SCOPED_TRACE(t.label);
        // ID3v1: lame's tag with the title's bytes put in as the writer stored them.
        std::string v1 = LameID3v1({"--tt", "x", "--ta", "A"});
        // Only as many title bytes as the stored form has are replaced, over lame's "x".
        v1.replace(3, t.bytes.size(), t.bytes);
        {
            const std::string file = dir.file(std::string("v1-") + t.label + ".mp3");
            tktest::WriteFileBytes(file, tktest::ReadFileBytes(bases[0].path) + v1);
            TAudioInfo info;
            ASSERT_TRUE(info.ReadFromFile(file));
            EXPECT_EQ(info.Title, t.text);
            EXPECT_EQ(info.Artist, "A");
            ExpectValidTexts(info);
        }
        // APE tags of both versions, in WavPack and Monkey's Audio, with and without an ID3v1 tag after them.
        for (const uint32_t version : {1000u, 2000u}) {
            // Each item: value length, zero flags, key, a NUL, then the value.
            std::string items;
            for (const auto& [key, value] : {std::pair<std::string, std::string>{"Title", t.bytes},
                                             {"Artist", "A"}, {"Album", t.bytes}})
                items += LE32(uint32_t(value.size())) + LE32(0) + key + '\0' + value;
            // Footer only: "APETAGEX", version 1000 or 2000, items plus this 32-byte footer as
            // size, three items, flags 0 so no header, and 8 zero bytes.
            const std::string tag = items + "APETAGEX" + LE32(version) + LE32(uint32_t(items.size() + 32)) + LE32(3) +
                                    LE32(0) + std::string(8, '\0');
            // Indices 2 and 3 are the WavPack and Monkey's Audio bases, whose readers take APE
            // tags.
            for (size_t b = 2; b < bases.size(); ++b)
                for (const bool withV1 : {false, true}) {
                    const std::string file = dir.file(std::string(t.label) + "-" + std::to_string(version) +
                                                      (withV1 ? "-v1." : ".") + bases[b].name);
                    SCOPED_TRACE(file);
                    // The tag sits after the audio and before the optional ID3v1 tag, so with
                    // ID3v1 present the footer is found 128 bytes before the end.
                    tktest::WriteFileBytes(file, tktest::ReadFileBytes(bases[b].path) + tag + (withV1 ? v1 : ""));
                    TAudioInfo info;
                    ASSERT_TRUE(info.ReadFromFile(file));
                    EXPECT_EQ(info.Title, t.text);
                    EXPECT_EQ(info.Album, t.text);
                    EXPECT_EQ(info.Artist, "A");
                    ExpectValidTexts(info);
                }
        }
    }
}

TEST(AudioInfoTools, ID3v1FieldsEndAtTheirFirstNUL)
{
    // A tagger that shortens a text writes the new one and a NUL over the old
    // one and leaves the rest. mediainfo reads ID3v1 as Latin-1 and ffprobe as
    // UTF-8, so each field is compared with the tool whose reading its bytes
    // before the NUL take; after the NUL come bytes of another code page.
    struct TField {
        const char* ffprobeKey;
        const char* mediainfoKey;
        size_t offset, length;
        std::string bytes;
        bool utf8; // the bytes before the NUL are UTF-8
        std::string TAudioInfo::*value;
    };
    // Offsets and lengths are the ID3v1 title, artist, album and comment fields; the comment has
    // 28 bytes because lame's --tn puts a track number in the two after it.
    const TField fields[] = {
        {"title", "Title", 3, 30, std::string("Short\0ong old title here!!", 26), false, &TAudioInfo::Title},
        {"artist", "Performer", 33, 30, std::string("Bj\xC3\xB6rk\0\xE9\xE9 old", 13), true, &TAudioInfo::Artist},
        {"album", "Album", 63, 30, std::string("Caf\xE9 \xAB Bar\xBB\0\xC3\xA9t\xC3\xA9", 17), false,
         &TAudioInfo::Album},
        {"comment", "Comment", 97, 28, std::string("\xCE\x95\xCE\xBB\0\x80\x80", 7), true, &TAudioInfo::Comment},
    };
    tktest::TempDir dir;
    const std::vector<TEndTagBase> bases = EndTagBases(dir);
    std::string v1 = LameID3v1({"--tt", "x", "--ta", "A", "--tn", "3"});
    for (const TField& f : fields)
        v1.replace(f.offset, f.length, f.bytes + std::string(f.length - f.bytes.size(), '\0'));
    const std::string file = dir.file("v1.mp3");
    tktest::WriteFileBytes(file, tktest::ReadFileBytes(bases[0].path) + v1);
    TAudioInfo info;
    ASSERT_TRUE(info.ReadFromFile(file));
    ExpectValidTexts(info);
    for (const TField& f : fields) {
        SCOPED_TRACE(f.ffprobeKey);
        // Fields whose bytes before the NUL are UTF-8 are checked against ffprobe, the others
        // against mediainfo, each trimmed.
        const std::string expected = f.utf8
            ? Trim(metatest::RunToolOK({"ffprobe", "-v", "error", "-show_entries",
                                        std::string("format_tags=") + f.ffprobeKey, "-of",
                                        "default=noprint_wrappers=1:nokey=1", file}))
            : Trim(metatest::RunToolOK({"mediainfo", std::string("--Inform=General;%") + f.mediainfoKey + "%", file}));
        // The pointer to member picks this row's TAudioInfo field.
        EXPECT_EQ(info.*f.value, expected);
    }
}

TEST(AudioInfoTools, EightThreadsReadLikeOne)
{
    std::vector<std::string> files;
    for (const TToolCase& c : ToolCases())
        files.push_back(MakeToolFile(c));
    // Each result joins the success flag and the main fields into one "|" separated string, so any
    // difference between threads shows in the compared value.
    metatest::ExpectSameOnThreads(files, [](const std::string& AFile) {
        TAudioInfo info;
        const bool ok = info.ReadFromFile(AFile);
        return std::to_string(ok) + "|" + std::to_string(info.Format) + "|" + info.Artist + "|" + info.Title + "|" +
               std::to_string(info.DurationExact) + "|" + std::to_string(info.BitRate) + "|" +
               std::to_string(info.SampleRate) + "|" + std::to_string(info.Channels);
    });
}

TEST(AudioInfoTools, DamagedCopies)
{
    // Index 6 is the lame MP3 case.
    metatest::SweepThroughAudioInfo(tktest::ReadFileBytes(MakeToolFile(ToolCases()[6])));
}

} // namespace
