/*
 * Checks the text helpers for audio values: channel names, bit and sample rates with or without
 * their unit, the track number cut out of a track text, and the helpers that test or open an audio
 * file, using a real file, a missing name, a directory and an empty path.
 */
#include "QorAudioInfoConsts.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioInfoConsts, ValueTexts)
{
    EXPECT_EQ(AudioChannelsAsStr(aicMono), "Mono");
    EXPECT_EQ(AudioChannelsAsStr(aicStereo), "Stereo");
    EXPECT_EQ(AudioChannelsAsStr(aicMultiChannel), "MultiChannel");
    EXPECT_EQ(AudioChannelsAsStr(aicUnknown), "Unknown");
    EXPECT_EQ(AudioBitRateAsStr(128, true), "128 kb/s");
    EXPECT_EQ(AudioBitRateAsStr(-1, false), "-1");
    EXPECT_EQ(AudioSampleRateAsStr(44100, false), "44100");
    EXPECT_EQ(AudioSampleRateAsStr(44100, true), "44100 Hz");
}

// With numberOnly set, the cases expect the first run of digits with its leading zeros kept ("CD
// 2" gives "2", "07/12" gives "07"), and an empty text when there is no digit at all.
TEST(AudioInfoConsts, TrackTexts)
{
    const struct {
        const char* track;
        bool numberOnly;
        const char* text;
    } cases[] = {{"3/12", false, "3/12"}, {"3/12", true, "3"}, {"CD 2", true, "2"},
                 {"side", true, ""},      {"", true, ""},      {"07/12", true, "07"}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioTrackAsStr(c.track, c.numberOnly), c.text) << c.track;
}

TEST(AudioInfoConsts, ExistingFiles)
{
    tktest::TempDir dir;
    tktest::WriteFileBytes(dir.file("a"), "x");
    EXPECT_TRUE(IsExistingAudioFile(dir.file("a")));
    EXPECT_FALSE(IsExistingAudioFile(dir.file("b")));
    // A directory path counts as not an audio file, and opening it gives null just as a missing
    // name does.
    EXPECT_FALSE(IsExistingAudioFile(dir.str()));
    EXPECT_FALSE(IsExistingAudioFile(""));
    EXPECT_EQ(OpenAudioFileOrNull(dir.file("b")), nullptr);
    EXPECT_EQ(OpenAudioFileOrNull(dir.str()), nullptr);
}

} // namespace
