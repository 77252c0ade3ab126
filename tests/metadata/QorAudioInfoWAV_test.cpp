/*
 * Checks TWAVTag on RIFF/WAVE files built byte by byte and on files made by sox and ffmpeg. Chunk,
 * Fmt, DataHeader and Riff assemble chunk lists, and ReadBytes writes them under a chosen file
 * name. The read succeeds only when the chunk walk reaches both a "fmt " and a "data" chunk, and
 * fills channels, sample rate, bit rate and duration; Artist and Title come from the file name.
 * Further tests cover missing files, a FIFO, a cut chunk, the Latin-1 text check, agreement with
 * soxi, damaged copies and equal results across threads.
 */
#include "QorAudioInfoWAV.h"

#include "MetaTestSupport.h"
#include "QorMetaStreams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

namespace {

// Low byte first; LE32 joins the low and high 16-bit halves in that order.
std::string LE16(uint32_t AValue) { return {char(AValue & 255), char((AValue >> 8) & 255)}; }
std::string LE32(uint32_t AValue) { return LE16(AValue & 0xFFFF) + LE16(AValue >> 16); }

// Odd-sized data gets one pad byte so the next chunk starts on an even offset; APad false leaves
// the pad out.
std::string Chunk(const std::string& AId, const std::string& AData, bool APad = true)
{
    std::string chunk = AId + LE32(uint32_t(AData.size())) + AData;
    if (APad && AData.size() % 2)
        chunk += '\0';
    return chunk;
}

std::string Fmt(int AChannels, uint32_t ARate, int ABits)
{
    // Block align is channels × bits / 8 and the byte rate is rate × align: for stereo 16-bit at
    // 44,100 Hz that is 2 × 16 / 8 = 4, then 44100 × 4 = 176400.
    const uint32_t align = uint32_t(AChannels * ABits / 8);
    return Chunk("fmt ",
                 LE16(1) + LE16(uint32_t(AChannels)) + LE32(ARate) + LE32(ARate * align) + LE16(align) +
                     LE16(uint32_t(ABits)));
}

// A data chunk header claiming ASize bytes, followed by AHeld bytes of silence.
std::string DataHeader(uint32_t ASize, size_t AHeld = 16) { return "data" + LE32(ASize) + std::string(AHeld, '\0'); }

std::string Riff(const std::string& AChunks) { return "RIFF" + LE32(uint32_t(AChunks.size() + 4)) + "WAVE" + AChunks; }

struct TRead {
    bool ok = false;
    TWAVTag tag;
};

// The name matters: Artist and Title are expected from it whether or not the contents read as WAV.
TRead ReadBytes(const std::string& ABytes, const std::string& AName = "sound.wav")
{
    tktest::TempDir dir;
    const std::string path = dir.file(AName);
    tktest::WriteFileBytes(path, ABytes);
    TRead r;
    r.ok = r.tag.ReadFromFile(path);
    return r;
}

TEST(WAVTag, ChunkWalks)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        TAudioInfoChannels channels;
        int32_t sampleRate;
        int32_t bitRate;
        double duration;
    } cases[] = {
        {"the example", Riff(Fmt(2, 44100, 16) + DataHeader(1000001)), true, aicStereo, 44100, 1411200, 5.668},
        {"data before fmt", Riff(DataHeader(176400, 0) + std::string(176400, '\0') + Fmt(2, 44100, 16)), true,
         aicStereo, 44100, 1411200, 1.0},
        {"data runs past the end", Riff(Fmt(1, 8000, 8) + DataHeader(16000)), true, aicMono, 8000, 64000, 2.0},
        {"data of 2^31 bytes", Riff(Fmt(1, 8000, 8) + DataHeader(0x80000000u)), true, aicMono, 8000, 64000, 0.0},
        {"no channels", Riff(Fmt(0, 8000, 8) + DataHeader(16000)), true, aicUnknown, 8000, 0, 0.0},
        {"six channels", Riff(Fmt(6, 48000, 24) + DataHeader(864000)), true, aicMultiChannel, 48000, 6912000, 1.0},
        // Odd chunks carry a pad byte; both chunks after one are found.
        {"odd chunk with pad", Riff(Chunk("junk", "abc") + Fmt(2, 44100, 16) + Chunk("note", "x") + DataHeader(176400)),
         true, aicStereo, 44100, 1411200, 1.0},
        // Writers that leave the pad out are still read.
        {"odd chunk without pad", Riff(Chunk("junk", "abc", false) + Fmt(2, 44100, 16) + DataHeader(176400)), true,
         aicStereo, 44100, 1411200, 1.0},
        {"empty LIST before fmt", Riff(Chunk("LIST", "") + Fmt(2, 44100, 16) + DataHeader(176400)), false, aicUnknown,
         0, 0, 0},
        {"no data chunk", Riff(Fmt(2, 44100, 16) + Chunk("junk", std::string(20, 'x'))), false, aicUnknown, 0, 0, 0},
        {"chunk past the end", Riff(Chunk("junk", "").substr(0, 4) + LE32(9999) + Fmt(2, 44100, 16) + DataHeader(10)),
         false, aicUnknown, 0, 0, 0},
        {"zero id stops", Riff(std::string(8, '\0') + Fmt(2, 44100, 16) + DataHeader(10)), false, aicUnknown, 0, 0, 0},
        {"not RIFF", "RIFX" + Riff(Fmt(2, 44100, 16) + DataHeader(10)).substr(4), false, aicUnknown, 0, 0, 0},
        {"not WAVE", Riff(Fmt(2, 44100, 16) + DataHeader(10)).replace(8, 4, "AVI "), false, aicUnknown, 0, 0, 0},
        {"shorter than 36 bytes", Riff(Fmt(2, 44100, 16)).substr(0, 35), false, aicUnknown, 0, 0, 0},
    };
    // Duration is the claimed data size over the byte rate, cut to whole milliseconds: 1000001 ×
    // 1000 / 176400 = 5668, so 5.668 s. Bit rate is rate × channels × bits: 44100 × 2 × 16 =
    // 1411200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.tag.Channels(), c.channels);
        EXPECT_EQ(r.tag.SampleRate, c.sampleRate);
        EXPECT_EQ(r.tag.BitRate, c.bitRate);
        // The claimed size counts even when fewer bytes follow: 16,000 bytes at 8,000 bytes/s give
        // 2.0. A claim of 2^31 bytes and a file with no channels both give 0.
        EXPECT_DOUBLE_EQ(r.tag.Duration, c.duration);
    }
}

TEST(WAVTag, NamesAndFailures)
{
    const std::string wav = Riff(Fmt(2, 44100, 16) + DataHeader(10));
    struct Case {
        const char* file;
        const char* artist;
        const char* title;
    } cases[] = {
        {"Artist Name - Song Title.wav", "Artist Name", "Song Title"},
        {" - Title.wav", "", "Title"},
        {"Song.wav", "", "Song"},
        {"A - B - C.wav", "A", "B - C"},
        {"  Spaced  .wav", "", "  Spaced  "},
    };
    // The name is split at the first " - ", so "A - B - C" gives artist A and title "B - C".
    // Without the separator the whole stem, spaces kept, is the title.
    for (const Case& c : cases) {
        const TRead r = ReadBytes(wav, c.file);
        EXPECT_TRUE(r.ok) << c.file;
        EXPECT_EQ(r.tag.Artist, c.artist) << c.file;
        EXPECT_EQ(r.tag.Title, c.title) << c.file;
    }
    // The name is taken even when the contents are not WAV.
    const TRead notWav = ReadBytes("plain text, not a sound", "Band - Tune.wav");
    EXPECT_FALSE(notWav.ok);
    EXPECT_EQ(notWav.tag.Title, "Tune");

    tktest::TempDir dir;
    TWAVTag tag;
    tag.Title = "kept";
    // A file that cannot be opened leaves the fields as they were, so Title stays "kept"; an empty
    // path also gives false.
    EXPECT_FALSE(tag.ReadFromFile(dir.file("Missing - Name.wav")));
    EXPECT_EQ(tag.Title, "kept");
    EXPECT_FALSE(tag.ReadFromFile(""));

    // A FIFO would block the reading thread; it raises at once.
    const std::string fifo = dir.file("Pipe - Name.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(tag.ReadFromFile(fifo), EFoundationError);
    // The 30 s bound catches a read that blocks on the pipe instead of raising.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    // A "fmt " chunk cut by the end of the file is a read past the end.
    const std::string cut = Riff(DataHeader(4, 4) + "fmt " + LE32(16) + std::string(8, '\0'));
    tktest::WriteFileBytes(dir.file("cut.wav"), cut);
    EXPECT_THROW(tag.ReadFromFile(dir.file("cut.wav")), EMetadataError);
}

TEST(WAVTag, PlainLatin1Text)
{
    struct Case {
        std::string text;
        bool plain;
    } cases[] = {{"", true},       {"~", true},     {"caf\xe9", true}, {"\x80", false},
                 {"a\x7f", false}, {"\x9f", false}, {"\xa0", true}};
    // The expected results reject bytes from 0x7F to 0x9F and accept printable ASCII, 0xA0 and
    // above, and the empty string.
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainLatin1Text(c.text), c.plain) << c.text;
}

// ---------------------------------------------------------------------------
// Files made by outside tools
// ---------------------------------------------------------------------------

std::vector<std::string> WavFixtures()
{
    return {
        metatest::ToolFixture(
            "stereo.wav",
            {"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "{out}", "synth", "5.668", "sine", "440"}),
        // Six channels of 24 bits take the extensible "fmt " chunk.
        metatest::ToolFixture(
            "six.wav", {"sox", "-D", "-n", "-r", "48000", "-c", "6", "-b", "24", "{out}", "synth", "1.5", "sine", "440"}),
        metatest::ToolFixture(
            "mono8.wav", {"sox", "-D", "-n", "-r", "8000", "-c", "1", "-b", "8", "{out}", "synth", "0.3333", "sine", "440"}),
        // ffmpeg puts a LIST chunk before "data".
        metatest::ToolFixture(
            "list.wav",
            {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=d=5", "-f", "wav", "{out}"}),
    };
}

int64_t Soxi(const std::string& AOption, const std::string& AFile)
{
    // Parses the single integer soxi prints for the given option.
    return std::stoll(metatest::RunToolOK({"soxi", AOption, AFile}));
}

TEST(WAVFiles, ValuesMatchSoxi)
{
    for (const std::string& file : WavFixtures()) {
        SCOPED_TRACE(file);
        const int64_t rate = Soxi("-r", file), channels = Soxi("-c", file), samples = Soxi("-s", file),
                      bits = Soxi("-b", file);
        TWAVTag tag;
        ASSERT_TRUE(tag.ReadFromFile(file));
        EXPECT_EQ(tag.SampleRate, rate);
        EXPECT_EQ(tag.ChannelCount, channels);
        EXPECT_EQ(tag.BitRate, rate * channels * bits);
        const int64_t bytesPerSecond = rate * channels * bits / 8;
        const int64_t dataSize = samples * channels * bits / 8;
        // The expected duration repeats the reader's cut to whole milliseconds of data bytes over
        // bytes per second.
        EXPECT_DOUBLE_EQ(tag.Duration, double(dataSize * 1000 / bytesPerSecond) / 1000.0);
    }
    TWAVTag tag;
    tag.ReadFromFile(WavFixtures()[0]);
    // The stereo fixture matches the byte-built "the example" case: same rate, channels and 5.668
    // s.
    EXPECT_DOUBLE_EQ(tag.Duration, 5.668);
    EXPECT_EQ(tag.BitRate, 1411200);
}

TEST(WAVFiles, DamagedCopiesAndThreads)
{
    tktest::TempDir dir;
    const std::string path = dir.file("damaged.wav");
    for (const std::string& file : WavFixtures()) {
        // The chunk headers lie in the first 4 KiB; the rest is samples.
        metatest::ForEachDamagedCopy(tktest::ReadFileBytes(file).substr(0, 4096),
                                     [&](const std::string& ALabel, const std::string& ACopy) {
                                         SCOPED_TRACE(ALabel);
                                         tktest::WriteFileBytes(path, ACopy);
                                         TWAVTag tag;
                                         try {
                                             tag.ReadFromFile(path);
                                         } catch (const EMetadataError&) {
                                         }
                                         // A damaged header may raise EMetadataError, which is
                                         // allowed, but the duration read must never be negative.
                                         EXPECT_GE(tag.Duration, 0.0);
                                     });
    }
    metatest::ExpectSameOnThreads(WavFixtures(), [](const std::string& AFile) {
        TWAVTag tag;
        std::ostringstream out;
        // The result and every field read are joined into one string per file, so any difference
        // between threads shows as unequal strings.
        out << tag.ReadFromFile(AFile) << " " << tag.ChannelCount << " " << tag.SampleRate << " " << tag.BitRate << " "
            << tag.Duration << " " << tag.Title;
        return out.str();
    });
}

} // namespace
