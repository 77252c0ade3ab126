/*
 * Builds Monkey's Audio headers in the descriptor layout and in the older fixed layout, writes
 * each to a temp file and reads it with TMonkeysAudioTag. The checks cover total samples, bits,
 * compression text, channel mode, duration and bit rate, plus the version text, the peak level and
 * an APE tag footer. Tool-made JSON from exiftool is compared against the parsed header, and
 * damaged copies of both layouts are swept through the audio info reader.
 */
#include "QorAudioInfoMONKEY.h"

#include "AudioInfoSweep.h"
#include "AudioTestBytes.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using metatest::LE16;
using metatest::LE32;

// The defaults give 9 full frames of 73,728 blocks plus a final frame of 1000, which is 664,552
// samples.
struct THeader {
    uint16_t version = 3990;
    uint16_t compression = 2000;
    uint16_t flags = 0;
    uint32_t blocksPerFrame = 73728;
    uint32_t finalFrameBlocks = 1000;
    uint32_t totalFrames = 10;
    uint16_t bits = 16;
    uint16_t channels = 2;
    uint32_t sampleRate = 44100;
    uint32_t descriptorBytes = 52;
    uint32_t peakLevel = 0;
};

std::string Descriptor(const THeader& AHeader)
{
    // The zero filler makes the descriptor exactly descriptorBytes long. "MAC ", the version, two
    // spare bytes and two lengths take 16 bytes, so 36 + descriptorBytes − 52 more reach it. The
    // 24-byte header follows, and its fields add up to the 24 written as its length.
    return "MAC " + LE16(AHeader.version) + LE16(0) + LE32(AHeader.descriptorBytes) + LE32(24) +
           std::string(36 + AHeader.descriptorBytes - 52, '\0') + LE16(AHeader.compression) + LE16(AHeader.flags) +
           LE32(AHeader.blocksPerFrame) + LE32(AHeader.finalFrameBlocks) + LE32(AHeader.totalFrames) +
           LE16(AHeader.bits) + LE16(AHeader.channels) + LE32(AHeader.sampleRate);
}

std::string OldLayout(const THeader& AHeader)
{
    // 36 bytes in all. The old layout stores no blocks-per-frame, and the cases below expect it to
    // follow from the version and compression level.
    return "MAC " + LE16(AHeader.version) + LE16(AHeader.compression) + LE16(AHeader.flags) +
           LE16(AHeader.channels) + LE32(AHeader.sampleRate) + LE32(32) + LE32(0) + LE32(AHeader.totalFrames) +
           LE32(AHeader.finalFrameBlocks) + LE32(AHeader.peakLevel);
}

// An APE tag of version 2000 with its footer only.
std::string APETag(const std::vector<std::pair<std::string, std::string>>& AItems)
{
    std::string items;
    for (const auto& [key, value] : AItems)
        items += LE32(uint32_t(value.size())) + LE32(0) + key + '\0' + value;
    return items + "APETAGEX" + LE32(2000) + LE32(uint32_t(items.size() + 32)) + LE32(uint32_t(AItems.size())) +
           LE32(0) + std::string(8, '\0');
}

std::string WriteTemp(tktest::TempDir& ADir, const std::string& ABytes)
{
    // The name is fixed, so a second call with the same directory overwrites the earlier file.
    const std::string path = ADir.file("m.ape");
    tktest::WriteFileBytes(path, ABytes);
    return path;
}

TEST(MonkeysAudioTag, Layouts)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        int64_t totalSamples;
        uint32_t bits;
        std::string compression;
        TAudioInfoChannels channels;
    } cases[] = {
        {"descriptor layout", Descriptor({}), true, 664552, 16, "Normal", aicStereo},
        {"56 descriptor bytes", Descriptor({.descriptorBytes = 56}), true, 664552, 16, "Normal", aicStereo},
        {"compression 2500", Descriptor({.compression = 2500}), true, 664552, 16, "2500", aicStereo},
        {"six channels", Descriptor({.channels = 6}), true, 664552, 16, "Normal", aicMultiChannel},
        {"no channels", Descriptor({.channels = 0}), false, 664552, 16, "Normal", aicUnknown},
        {"no frames", Descriptor({.totalFrames = 0}), false, 0, 16, "Normal", aicStereo},
        // Damaged counts: the product of two 32-bit counts leaves the signed range.
        {"largest counts", Descriptor({.blocksPerFrame = 0xFFFFFFFF, .finalFrameBlocks = 0xFFFFFFFF,
                                       .totalFrames = 0xFFFFFFFF}),
         true, INT64_MAX, 16, "Normal", aicStereo},
        {"counts just inside", Descriptor({.blocksPerFrame = 0xFFFFFFFF, .finalFrameBlocks = 7,
                                           .totalFrames = 0x80000000}),
         true, int64_t(0x7FFFFFFF) * 0xFFFFFFFF + 7, 16, "Normal", aicStereo},
        {"old 3800 at level 4000", OldLayout({.version = 3800, .compression = 4000}), true, 9 * 73728 + 1000, 16,
         "Extra High", aicStereo},
        {"old 3800 at level 2000", OldLayout({.version = 3800, .compression = 2000}), true, 9 * 9216 + 1000, 16,
         "Normal", aicStereo},
        {"old 3950", OldLayout({.version = 3950, .compression = 1000, .flags = 8}), true, 9 * 294912 + 1000, 24, "Fast",
         aicStereo},
        {"old layout cut short", OldLayout({.version = 3800}).substr(0, 30), false, 0, 0, "", aicUnknown},
        {"another id", "MAD " + Descriptor({}).substr(4), false, 0, 0, "", aicUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tktest::TempDir dir;
        TMonkeysAudioTag tag;
        EXPECT_EQ(tag.ReadFromFile(WriteTemp(dir, c.bytes)), c.ok);
        EXPECT_EQ(tag.TotalSamples, c.totalSamples);
        EXPECT_EQ(tag.Bits, c.bits);
        EXPECT_EQ(tag.CompressionModeStr, c.compression);
        EXPECT_EQ(tag.Channels(), c.channels);
        // The bit rate uses the whole file size in bits per second, with no division by 1000. For
        // the 52-byte default: 52 × 8 × 44100 / 664,552 ≈ 27.6, rounded to 28.
        if (c.totalSamples > 0 && tag.SampleRate > 0) {
            EXPECT_DOUBLE_EQ(tag.Duration, double(c.totalSamples) / 44100);
            EXPECT_EQ(tag.Bitrate, RoundHalfEven<int64_t>((long double)c.bytes.size() * 8 * 44100 / c.totalSamples));
        }
    }
}

TEST(MonkeysAudioTag, VersionTextPeakLevelAndTag)
{
    tktest::TempDir dir;
    TMonkeysAudioTag tag;
    ASSERT_TRUE(tag.ReadFromFile(WriteTemp(dir, Descriptor({}) + APETag({{"Artist", "A"}, {"Title", "T"}}))));
    EXPECT_EQ(tag.VersionStr, "3.99");
    EXPECT_EQ(tag.Artist, "A");
    EXPECT_EQ(tag.Title, "T");

    TMonkeysAudioTag old;
    // This reuses m.ape, replacing the file above. With flags 0x21, 8 bits and a peak level are
    // expected, and the ratio is 64 × 50 / 256 = 12.5.
    ASSERT_TRUE(old.ReadFromFile(WriteTemp(dir, OldLayout({.version = 990, .flags = 0x21, .peakLevel = 64}))));
    EXPECT_EQ(old.VersionStr, "0.99");
    EXPECT_EQ(old.Bits, 8u);
    EXPECT_TRUE(old.HasPeakLevel);
    EXPECT_DOUBLE_EQ(old.PeakLevelRatio, 64.0 * 50 / 256);
    EXPECT_TRUE(old.HasSeekElements == false && old.WavNotStored == false);

    // A failed read returns false.
    EXPECT_FALSE(old.ReadFromFile(dir.file("missing.ape")));
}

TEST(MonkeysAudioTag, HeadersMatchExiftool)
{
    const THeader headers[] = {{}, {.compression = 5000, .bits = 24, .channels = 1, .sampleRate = 48000},
                               {.version = 3990, .compression = 3000, .totalFrames = 3}};
    for (const THeader& header : headers) {
        tktest::TempDir dir;
        const std::string path = WriteTemp(dir, Descriptor(header) + std::string(1000, '\0'));
        // -n makes exiftool print raw numbers, so they compare directly with the parsed integers
        // and the duration.
        const std::string json = metatest::RunToolOK({"exiftool", "-j", "-n", path});
        TMonkeysAudioTag tag;
        ASSERT_TRUE(tag.ReadFromFile(path));
        EXPECT_EQ(std::to_string(tag.CompressionMode), metatest::JsonField(json, "CompressionLevel"));
        EXPECT_EQ(std::to_string(tag.Bits), metatest::JsonField(json, "BitsPerSample"));
        EXPECT_EQ(std::to_string(tag.SampleRate), metatest::JsonField(json, "SampleRate"));
        EXPECT_EQ(tag.Channels(), header.channels == 1 ? aicMono : aicStereo);
        EXPECT_EQ(metatest::JsonField(json, "Channels"), std::to_string(header.channels));
        EXPECT_NEAR(tag.Duration, std::stod(metatest::JsonField(json, "Duration")), 1e-9);
    }
}

TEST(MonkeysAudioTag, DamagedCopiesThroughAudioInfo)
{
    // One descriptor image padded and carrying an APE tag, and one old-layout image with a peak
    // level, each swept through damaged copies.
    metatest::SweepThroughAudioInfo(Descriptor({}) + std::string(200, '\0') + APETag({{"Artist", "A"}}));
    metatest::SweepThroughAudioInfo(OldLayout({.version = 3800, .flags = 0x20}) + std::string(100, '\0'));
}

} // namespace
