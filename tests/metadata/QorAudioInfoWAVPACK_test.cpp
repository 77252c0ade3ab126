/*
 * Checks TWavePackTag on version 4 block streams, on version 3 data held in a RIFF/WAVE file and
 * on files made by the wavpack tool. BlockV4 and DataV3 build headers byte by byte, Riff and Fmt
 * wrap version 3 data in a WAVE file, and ReadBytes writes the bytes to a temporary file for
 * ReadFromFile. Each case checks sample rate, channels, bit depth, samples, duration, bit rate and
 * encoder text. The tool tests compare the same values with soxi, wvunpack and wvtag, and damaged
 * copies are swept through the audio info reader.
 */
#include "QorAudioInfoWAVPACK.h"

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

// A 32-byte header followed by AData; the size field counts the data plus 24, and the total
// samples, block samples and flags sit at fixed offsets. With the 24 default data bytes a block is
// 56 bytes, so a 1 s case expects a bit rate of 56 × 8 / 1 = 448.
std::string BlockV4(uint32_t ATotal, uint32_t ABlockSamples, uint32_t AFlags, const std::string& AData = std::string(24, '\0'))
{
    return "wvpk" + LE32(uint32_t(24 + AData.size())) + LE16(0x410) + LE16(0) + LE32(ATotal) + LE32(0) +
           LE32(ABlockSamples) + LE32(AFlags) + LE32(0) + AData;
}

// Rate index 9 placed in the flag bits from 23 up; the cases expect it to read as 44,100 Hz.
constexpr uint32_t kRate44100 = 9u << 23;

std::string Riff(const std::string& AChunks) { return "RIFF" + LE32(uint32_t(AChunks.size() + 4)) + "WAVE" + AChunks; }

std::string Fmt(uint16_t AChannels, uint32_t ARate, uint32_t AByteRate, uint16_t ABits)
{
    // Block align is written as 4 whatever the channel count; the byte rate is passed in
    // separately.
    return "fmt " + LE32(16) + LE16(1) + LE16(AChannels) + LE32(ARate) + LE32(AByteRate) + LE16(4) + LE16(ABits);
}

std::string DataV3(uint16_t ABits, uint16_t AFlags, uint32_t ASamples, uint32_t ABlockSize = 1000)
{
    // Bits, flags and total samples follow the version number, padded with 16 zero bytes.
    // ABlockSize is only the value written after "wvpk", not the length of what follows.
    const std::string header = "wvpk" + LE32(ABlockSize) + LE16(3) + LE16(ABits) + LE16(AFlags) + LE16(0) +
                               LE32(ASamples) + std::string(16, '\0');
    return "data" + LE32(uint32_t(header.size())) + header;
}

struct TRead {
    bool ok = false;
    std::unique_ptr<TWavePackTag> tag = std::make_unique<TWavePackTag>();
};

TRead ReadBytes(const std::string& ABytes)
{
    tktest::TempDir dir;
    const std::string path = dir.file("t.wv");
    tktest::WriteFileBytes(path, ABytes);
    TRead r;
    r.ok = r.tag->ReadFromFile(path);
    return r;
}

TEST(WavePackTag, Version4Blocks)
{
    // Across these cases the low two flag bits give the sample width (0, 1 and 2 for 8, 16 and 24
    // bits), 4 gives mono and 8 gives hybrid.
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t sampleRate;
        TAudioInfoChannels channels;
        uint32_t bits;
        int64_t samples;
        double duration;
        std::string encoder;
    } cases[] = {
        {"stereo 16-bit", BlockV4(44100, 44100, kRate44100 | 1), 44100, aicStereo, 16, 44100, 1.0, "lossless"},
        {"rate index 15 reads as 44.1 kHz", BlockV4(88200, 88200, (15u << 23) | 2 | 4), 44100, aicMono, 24, 88200, 2.0,
         "lossless"},
        {"48 kHz hybrid", BlockV4(48000, 48000, (10u << 23) | 8 | 1), 48000, aicStereo, 16, 48000, 1.0, "hybrid lossy"},
        // An unknown total is the sum of the block samples of every block.
        {"unknown total", BlockV4(0xFFFFFFFF, 22050, kRate44100) + BlockV4(0xFFFFFFFF, 22050, kRate44100), 44100,
         aicStereo, 8, 0xFFFFFFFF, 1.0, "lossless"},
        {"mode after the header", BlockV4(44100, 44100, kRate44100, std::string(10, '\0') + "\x65\x02\x08" + std::string(11, '\0')),
         44100, aicStereo, 8, 44100, 1.0, "lossless (high)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(c.bytes);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.tag->Version, 4u);
        EXPECT_EQ(r.tag->SampleRate, c.sampleRate);
        EXPECT_EQ(r.tag->Channels(), c.channels);
        EXPECT_EQ(r.tag->Bits, c.bits);
        EXPECT_EQ(r.tag->Samples, c.samples);
        EXPECT_DOUBLE_EQ(r.tag->Duration, c.duration);
        // The expected bit rate is the whole file in bits over the duration, rounded half to even.
        EXPECT_EQ(r.tag->Bitrate, uint32_t(RoundHalfEven<int64_t>((long double)c.bytes.size() * 8 / c.duration)));
        EXPECT_EQ(r.tag->Encoder, c.encoder);
    }
}

TEST(WavePackTag, Version3InRiff)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        std::string encoder;
        int32_t channels;
        uint32_t bitrate;
    } cases[] = {
        {"16-bit lossy high", Riff(Fmt(2, 44100, 176400, 16) + DataV3(13, 0x10, 88200)), true, "16-bit lossy high", 2, 0},
        {"lossy without mode", Riff(Fmt(2, 44100, 176400, 16) + DataV3(13, 0, 88200)), true, "16-bit lossy", 2, 0},
        {"lossy fast", Riff(Fmt(2, 44100, 176400, 16) + DataV3(13, 0x02, 88200)), true, "16-bit lossy fast", 2, 0},
        {"hybrid lossless high", Riff(Fmt(2, 44100, 176400, 16) + DataV3(5, 0x8480, 88200)), true,
         "hybrid lossless (high)", 2, 0},
        {"lossless fast mode", Riff(Fmt(1, 44100, 88200, 16) + DataV3(0, 1, 88200)), true, "lossless (fast mode)", 1, 0},
        {"lossless high mode", Riff(Fmt(2, 44100, 176400, 16) + DataV3(0, 0x8010, 88200)), true,
         "lossless (high mode)", 2, 0},
        {"lossless", Riff(Fmt(2, 44100, 176400, 16) + DataV3(0, 0x10, 88200)), true, "lossless", 2, 0},
        // Without a WavPack header the "fmt " values stand.
        {"plain data chunk", Riff(Fmt(2, 44100, 176400, 16) + "data" + LE32(8) + std::string(8, '\0')), true, "", 2,
         1411200},
        {"data before fmt", Riff(DataV3(0, 0x10, 88200) + Fmt(2, 44100, 176400, 16)), false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.tag->Encoder, c.encoder);
        EXPECT_EQ(r.tag->ChannelCount, c.channels);
        // A table bit rate of 0 marks the version 3 cases: 88,200 samples at 44,100 Hz give 2.0 s,
        // and the rate counts the file bytes less the 1,000 written as block size. A nonzero rate
        // is the "fmt " byte rate in bits: 176400 × 8 = 1411200.
        if (c.ok && c.bitrate == 0) {
            EXPECT_EQ(r.tag->Version, 3u);
            EXPECT_DOUBLE_EQ(r.tag->Duration, 2.0);
            EXPECT_EQ(r.tag->Bitrate, uint32_t(RoundHalfEven<int64_t>((c.bytes.size() - 1000) * 8 / 2.0L)));
        } else if (c.ok) {
            EXPECT_EQ(r.tag->Bitrate, c.bitrate);
        }
    }
}

TEST(WavePackTag, NothingToReadGivesFalse)
{
    tktest::TempDir dir;
    TWavePackTag tag;
    // A missing file, a directory, bytes with no header and an empty file must all give false.
    EXPECT_FALSE(tag.ReadFromFile(dir.file("missing.wv")));
    EXPECT_FALSE(tag.ReadFromFile(dir.str()));
    EXPECT_FALSE(ReadBytes(std::string(64, 'x')).ok);
    EXPECT_FALSE(ReadBytes("").ok);
}

// ---------------------------------------------------------------------------
// Files made by wavpack
// ---------------------------------------------------------------------------

std::string SourceWav()
{
    return metatest::ToolFixture("source.wav",
                                 {"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "{out}", "synth", "1.5", "sine", "440"});
}

struct TWvFixture {
    const char* key;
    std::vector<std::string> options;
    std::string encoder;
    bool tagged;
};

const TWvFixture kFixtures[] = {
    {"tagged.wv", {"-w", "Artist=A", "-w", "Title=T", "-w", "Track=3"}, "lossless (normal)", true},
    {"fast.wv", {"-f"}, "lossless (fast)", false},
    {"high.wv", {"-h"}, "lossless (high)", false},
    {"veryhigh.wv", {"-hh"}, "lossless", false},
    {"lossy.wv", {"-b320"}, "hybrid lossy", false},
    {"correction.wv", {"-b320", "-c"}, "hybrid lossy", false},
};

std::string MakeWv(const TWvFixture& AFixture)
{
    // The fixture options go between the fixed quiet and overwrite flags and the source and
    // output; the key names the output file.
    std::vector<std::string> args = {"wavpack", "-q", "-y"};
    args.insert(args.end(), AFixture.options.begin(), AFixture.options.end());
    args.insert(args.end(), {SourceWav(), "-o", "{out}"});
    return metatest::ToolFixture(AFixture.key, args);
}

// Lines are matched against APrefix untrimmed; only the value after the prefix is trimmed.
std::string ToolLine(const std::string& AOutput, const std::string& APrefix)
{
    TStrArray lines;
    ExplodeLines(lines, AOutput);
    for (const std::string& line : lines)
        if (line.rfind(APrefix, 0) == 0)
            return Trim(line.substr(APrefix.size()));
    return {};
}

TEST(WavePackTag, FilesMadeByWavpackMatchWvunpackAndWvtag)
{
    // The source sample count is expected unchanged in every fixture, lossy ones included.
    const int64_t samples = std::stoll(Trim(metatest::RunToolOK({"soxi", "-s", SourceWav()})));
    for (const TWvFixture& fixture : kFixtures) {
        SCOPED_TRACE(fixture.key);
        const std::string file = MakeWv(fixture);
        const std::string summary = metatest::RunToolOK({"wvunpack", "-s", file});
        TWavePackTag tag;
        ASSERT_TRUE(tag.ReadFromFile(file));
        EXPECT_EQ(tag.Version, 4u);
        EXPECT_EQ(tag.Samples, samples);
        EXPECT_EQ(tag.SampleRate, 44100u);
        EXPECT_EQ(tag.Channels(), aicStereo);
        EXPECT_EQ(tag.Bits, 16u);
        EXPECT_DOUBLE_EQ(tag.Duration, double(samples) / 44100);
        EXPECT_EQ(tag.Encoder, fixture.encoder);
        // The tool names the same family first: "lossless" or "hybrid ...".
        const std::string modalities = ToolLine(summary, "modalities:");
        // Only the first six characters are compared, enough to tell "lossl" apart from "hybrid".
        EXPECT_EQ(modalities.substr(0, 6), tag.Encoder.substr(0, 6)) << modalities;
        // The .wv file alone: wvunpack shows it as the lossy rate when a correction file exists.
        std::string kbps = ToolLine(summary, "ave lossy bitrate:");
        if (kbps.empty())
            kbps = ToolLine(summary, "ave bitrate:");
        // The tool prints kbit/s, so Bitrate is divided by 1000 and may differ by 1.
        EXPECT_NEAR(tag.Bitrate / 1000.0, std::stod(kbps), 1.0) << kbps;
        // Only the fixture written with -w items is expected to carry a title; wvtag's listing
        // supplies the expected artist, title and track.
        if (fixture.tagged) {
            const std::string items = metatest::RunToolOK({"wvtag", "-q", "-l", file});
            EXPECT_EQ(tag.Artist, ToolLine(items, "Artist:"));
            EXPECT_EQ(tag.Title, ToolLine(items, "Title:"));
            EXPECT_EQ(tag.Track, ToolLine(items, "Track:"));
        } else {
            EXPECT_EQ(tag.Title, "");
        }
    }
}

TEST(WavePackTag, DamagedCopiesThroughAudioInfo)
{
    for (const TWvFixture& fixture : kFixtures)
        metatest::SweepThroughAudioInfo(tktest::ReadFileBytes(MakeWv(fixture)));
    // A version 3 RIFF file is swept as well, since no tool fixture here produces one.
    metatest::SweepThroughAudioInfo(Riff(Fmt(2, 44100, 176400, 16) + DataV3(13, 0x10, 88200)));
}

} // namespace
