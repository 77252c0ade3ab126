#include "QorAudioInfo.h"

#include "AudioInfoSweep.h"
#include "AudioTestBytes.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    std::string out = LE32(4) + "test" + LE32(uint32_t(AFields.size()));
    for (const std::string& f : AFields)
        out += LE32(uint32_t(f.size())) + f;
    return out;
}

// Native FLAC, 10 s of 44.1 kHz stereo, with the comments in its last block.
std::string Flac(const std::vector<std::string>& AFields)
{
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
    return "fLaC" + std::string(1, '\0') + BE24(34) + info + char(0x84) + BE24(uint32_t(comments.size())) + comments;
}

std::string Vorbis(const std::vector<std::string>& AFields)
{
    const std::string identification = std::string("\x01vorbis", 7) + LE32(0) + char(2) + LE32(44100) + LE32(0) +
                                       LE32(128000) + LE32(0) + "\xB8\x01";
    return OggPage(identification) + OggPage(std::string("\x03vorbis", 7) + CommentList(AFields) + "\x01") +
           OggPage(std::string(100, 'a'), 441000);
}

// WavPack 3 in RIFF whose data chunk holds no WavPack header: the "fmt "
// byte rate alone gives the bit rate.
std::string WavPackAtByteRate(uint32_t AByteRate)
{
    return "RIFF" + LE32(48) + "WAVE" + "fmt " + LE32(16) + LE16(1) + LE16(2) + LE32(44100) + LE32(AByteRate) +
           LE16(4) + LE16(16) + "data" + LE32(8) + std::string(8, '\0');
}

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
        EXPECT_EQ(info.Codec, "Unknown");
    }
}

TEST(AudioInfo, MagicBytes)
{
    const std::string asf1("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8), asf2("\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 8);
    const std::pair<std::string, int32_t> cases[] = {
        {"\xFF\xFB", aifMP3}, {"\xFF\xFA", aifUnknow}, {"ID3", aifMP3},        {"fLaC", aifFLAC},
        {"OggS", aifOGG},     {asf1, aifWMA},          {asf2, aifWMA},         {"wvpk", aifWV},
        {"MAC ", aifAPE},     {"MAC", aifUnknow},      {"RIFF....WAVE", aifWAV}, {"RIFF....AVI ", aifUnknow},
    };
    tktest::TempDir dir;
    for (const auto& [start, code] : cases) {
        const std::string bytes = start + std::string(12, '\0');
        tktest::WriteFileBytes(dir.file("f"), bytes);
        EXPECT_EQ(DetectAudioFormat(dir.file("f")), code) << start;
    }
    tktest::WriteFileBytes(dir.file("f"), "fLaC0123456");
    EXPECT_EQ(DetectAudioFormat(dir.file("f")), aifUnknow);
}

TEST_F(AudioInfoFiles, MissingFilesRaise)
{
    TAudioInfo info;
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
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* extension : {"mp3", "flac", "ogg", "wma", "wv", "ape", "wav", "xyz"}) {
        SCOPED_TRACE(extension);
        const std::string folder = dir_.file(std::string("folder.") + extension);
        std::filesystem::create_directory(folder);
        const std::string pipe = dir_.file(std::string("pipe.") + extension);
        ASSERT_EQ(::symlink(fifo.c_str(), pipe.c_str()), 0);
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
    EXPECT_EQ(info.Comment, "one\r\ntwo");
    EXPECT_EQ(info.DiscNumber, "1\t2");
    EXPECT_EQ(info.Artist, "a b");
    EXPECT_EQ(info.Album, "x y");
    // The reader trims before the clean-up, so a NUL at the end is gone.
    EXPECT_EQ(info.Genre, "end");
    info.RemoveLineBreaks = true;
    ASSERT_TRUE(info.ReadFromFile(file));
    EXPECT_EQ(info.Comment, "one two");
    EXPECT_TRUE(info.RemoveLineBreaks);
}

TEST_F(AudioInfoFiles, KilobitsOfTheBitsPerSecondReaders)
{
    const std::pair<uint32_t, int32_t> cases[] = {{125000, 977}, {192, 2}, {320, 2}, {176400, 1378}};
    for (const auto& [byteRate, kilobits] : cases) {
        TAudioInfo info;
        ASSERT_TRUE(info.ReadFromFile(Write("r.wv", WavPackAtByteRate(byteRate))));
        EXPECT_EQ(info.Format, aifWV);
        EXPECT_EQ(info.BitRate, kilobits) << byteRate * 8;
        EXPECT_EQ(info.Channels, aicStereo);
    }
}

TEST_F(AudioInfoFiles, ConstructorReadsTheNamedFile)
{
    const TAudioInfo info(Write("Song.flac", Flac({"TITLE=T", "ARTIST=A", "DATE=2001"})));
    EXPECT_EQ(info.Format, aifFLAC);
    EXPECT_EQ(info.Title, "T");
    EXPECT_EQ(info.Artist, "A");
    EXPECT_EQ(info.Year, "2001");
    EXPECT_EQ(info.Duration, 10);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_FALSE(info.RemoveLineBreaks);
}

// ---------------------------------------------------------------------------
// Files made by outside tools, through TAudioInfo
// ---------------------------------------------------------------------------

std::string SourceWav()
{
    return metatest::ToolFixture("source.wav",
                                 {"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "{out}", "synth", "1.5", "sine", "440"});
}

struct TToolCase {
    const char* key;
    std::vector<std::string> args; // "{in}" is the source
    TAudioInfoFormat format;
    const char* title;
};

const std::vector<TToolCase>& ToolCases()
{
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
        EXPECT_EQ(info.Artist, std::string(c.title) == "T" ? "A" : "");
        EXPECT_EQ(info.Codec, "Unknown");
        EXPECT_EQ(info.SampleRate, c.format == aifWMA ? 44100 : 44100);
        EXPECT_GT(info.BitRate, 0);
        EXPECT_EQ(info.Duration, RoundHalfEven<int32_t>(info.DurationExact));
        if (c.format == aifWMA) {
            EXPECT_EQ(info.Album, "Al");
            EXPECT_EQ(info.Track, "7");
            EXPECT_EQ(info.DiscNumber, "1/2");
            EXPECT_EQ(info.BitRate, 128);
            EXPECT_EQ(info.Channels, aicMono);
        } else {
            EXPECT_NEAR(info.DurationExact, 1.5, c.format == aifMP3 ? 0.1 : 0.03);
            EXPECT_EQ(info.Channels, aicStereo);
        }
    }
}

TEST(AudioInfoTools, EightThreadsReadLikeOne)
{
    std::vector<std::string> files;
    for (const TToolCase& c : ToolCases())
        files.push_back(MakeToolFile(c));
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
    metatest::SweepThroughAudioInfo(tktest::ReadFileBytes(MakeToolFile(ToolCases()[6])));
}

} // namespace
