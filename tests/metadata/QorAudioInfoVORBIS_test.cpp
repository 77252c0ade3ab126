/*
 * Builds Ogg streams byte by byte and checks what TVorbisTag reads from them: stream kind, comment
 * fields, sample rate, channels, duration and bit rate. Small helpers assemble the Vorbis
 * identification and comment packets and an Opus head, and OggPage wraps each one in an Ogg page.
 * ReadStream then parses the bytes from a memory stream into a fresh tag. Table tests cover
 * Vorbis, Opus, Theora, leading ID3v2 data and broken input. Later tests compare files made by
 * oggenc, opusenc, speexenc and ffmpeg with what ogginfo, vorbiscomment, ffprobe, mediainfo and
 * soxi report, and sweep damaged copies through the audio info reader.
 */
#include "QorAudioInfoVORBIS.h"

#include "AudioInfoSweep.h"
#include "AudioTestBytes.h"
#include "CpuTime.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "QorRegional.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using metatest::LE16;
using metatest::LE32;
using metatest::OggPage;

// The channel count, sample rate and nominal bit rate sit at fixed places after the seven-byte
// "\x01vorbis" marker; the other rate fields are written as zero.
std::string VorbisIdentification(uint8_t AChannels, uint32_t ARate, uint32_t ANominal)
{
    return std::string("\x01vorbis", 7) + LE32(0) + char(AChannels) + LE32(ARate) + LE32(0) + LE32(ANominal) +
           LE32(0) + "\xB8\x01";
}

// Each length is a 32-bit little-endian count before its bytes, so the vendor string and every
// field delimit themselves; an empty list still writes the count 0.
std::string CommentList(const std::vector<std::string>& AFields, const std::string& AVendor = "test")
{
    std::string out = LE32(uint32_t(AVendor.size())) + AVendor + LE32(uint32_t(AFields.size()));
    for (const std::string& f : AFields)
        out += LE32(uint32_t(f.size())) + f;
    return out;
}

// A comment packet as Vorbis frames it: the "\x03vorbis" marker, the comment list and one trailing
// byte.
std::string VorbisComments(const std::vector<std::string>& AFields)
{
    return std::string("\x03vorbis", 7) + CommentList(AFields) + "\x01";
}

// Three pages: identification at 2 channels and 44,100 Hz, then comments, then 1,000 bytes of
// audio whose page holds AGranule. With the default 441,000 samples the expected duration is
// 441000 / 44100 = 10 s, and the nominal 128,000 bit/s reads back as a bit rate of 128.
std::string Vorbis(const std::vector<std::string>& AFields, int64_t AGranule = 441000, uint32_t ANominal = 128000)
{
    return OggPage(VorbisIdentification(2, 44100, ANominal)) + OggPage(VorbisComments(AFields)) +
           OggPage(std::string(1000, 'a'), AGranule);
}

// The expected sample rate of the Opus cases is the input rate written here, not the 48 kHz the
// duration is counted in.
std::string OpusHead(uint8_t AChannels, uint32_t AInputRate)
{
    return std::string("OpusHead\x01", 9) + char(AChannels) + LE16(312) + LE32(AInputRate) + LE16(0) + '\0';
}

struct TRead {
    // Starts at -1 so that a read that never ran cannot be taken for success (0) or for the
    // failure code 65535 the tests expect.
    int32_t code = -1;
    std::unique_ptr<TVorbisTag> tag = std::make_unique<TVorbisTag>();
};

TRead ReadStream(const std::string& ABytes)
{
    TMetaMemoryStream stream(ABytes);
    TRead r;
    r.code = r.tag->ReadFromStream(stream);
    return r;
}

TEST(VorbisTag, StreamsAndTheirValues)
{
    // The last page holds granule 96,000, which counted in 48 kHz samples is 96000 / 48000 = 2 s.
    const std::string opus = OggPage(OpusHead(2, 44100)) + OggPage("OpusTags" + CommentList({"TITLE=O"})) +
                             OggPage(std::string(500, 'a'), 96000);
    struct Case {
        const char* name;
        std::string bytes;
        int32_t code;
        int32_t kind;
        std::string title;
        int32_t sampleRate;
        TAudioInfoChannels channels;
        double duration;
        int32_t bitRate;
    } cases[] = {
        {"Vorbis", Vorbis({"TITLE=T"}), 0, 1, "T", 44100, aicStereo, 10.0, 128},
        {"Vorbis behind a 2,000-byte ID3v2 tag", metatest::ID3v2Padding(2000) + Vorbis({"TITLE=T"}), 0, 1, "T", 44100,
         aicStereo, 10.0, 128},
        // Opus durations count 48 kHz samples whatever the input rate.
        {"Opus at 44.1 kHz input", opus, 0, 2, "O", 44100, aicStereo, 2.0, 0},
        {"Opus without a last page near the end", opus + std::string(50000, 'x'), 0, 2, "O", 44100, aicStereo, 0.0, 0},
        {"an ID3v2 tag larger than the file counts as none",
         std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + Vorbis({}), 65535, 0, "", 0, aicUnknown, 0.0, 0},
        {"no Ogg at all", std::string(100, 'x'), 65535, 0, "", 0, aicUnknown, 0.0, 0},
        {"first stream neither audio nor Theora", OggPage("\x80video") + OggPage("x") + OggPage("y"), 65535, 0, "", 0,
         aicUnknown, 0.0, 0},
        {"Theora comments on page 3",
         OggPage("\x80theora") + OggPage("\x01vorbis") + OggPage("\x81theora" + CommentList({"TITLE=V"})), 0, 3, "V",
         0, aicUnknown, 0.0, 0},
    };
    // Kind values the table expects: 1 for Vorbis, 2 for Opus, 3 for Theora, and 0 when reading
    // fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadStream(c.bytes);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.tag->Kind, c.kind);
        EXPECT_EQ(r.tag->Title, c.title);
        EXPECT_EQ(r.tag->SampleRate(), c.sampleRate);
        EXPECT_EQ(r.tag->ChannelMode(), c.channels);
        EXPECT_DOUBLE_EQ(r.tag->Duration(), c.duration);
        // Opus skips the bit rate check here; the opusenc file test below only requires the rate
        // to be positive.
        if (c.kind != 2) {
            EXPECT_EQ(r.tag->BitRate(), c.bitRate);
        }
    }
}

TEST(VorbisTag, DurationWithoutAGranulePositionComesFromTheNominalBitRate)
{
    // Granule 0 leaves no sample count, so the duration falls back to the whole stream size in
    // bits over the nominal bit rate. With a nominal rate of 0 the expected duration is 0.
    const std::string bytes = Vorbis({}, 0, 64000);
    const TRead r = ReadStream(bytes);
    ASSERT_EQ(r.code, 0);
    EXPECT_DOUBLE_EQ(r.tag->Duration(), double(bytes.size()) * 8 / 64000);
    EXPECT_EQ(r.tag->BitRate(), 64);
    EXPECT_DOUBLE_EQ(ReadStream(Vorbis({}, 0, 0)).tag->Duration(), 0.0);
}

TEST(VorbisTag, FieldsAndTheirTexts)
{
    // The expected texts show the first setting as the decimal separator: "9,77" here, and "1.50"
    // in ByteSizeTexts with the settings swapped.
    SetRegionalSettings({",", "."});
    // The fields cover splitting at the first '=' ("a=b"), a second title under a lower-case key
    // that leaves the first value standing, a field with no '=', an empty value and a long picture
    // field.
    const TRead r = ReadStream(Vorbis({"TITLE=a=b", "title=second", "no equals sign", "ARTIST=",
                                       "METADATA_BLOCK_PICTURE=" + std::string(10000, 'Q'), "Genre=Rock"}));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.tag->Title, "a=b");
    EXPECT_EQ(r.tag->Artist, "");
    EXPECT_EQ(r.tag->Genre, "Rock");
    // A picture field is shown as its size rather than its text: 10,000 bytes / 1024 = 9.765625,
    // so "9,77 KB".
    EXPECT_EQ(r.tag->FieldText("metadata_block_picture"), "COVER ART BINARY 9,77 KB");
    // Reset comes after the only check that depends on the separators, so later checks and tests
    // see the defaults.
    ResetRegionalSettings();
    // Frames holds five entries because the field without '=' is dropped, while FieldCount keeps
    // the six the list declared.
    EXPECT_EQ(r.tag->Frames.size(), 5u);
    EXPECT_EQ(r.tag->FieldCount, 6);

    const TRead none = ReadStream(Vorbis({}));
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.tag->Frames.empty());
}

TEST(VorbisTag, CommentsJoinedOverPages)
{
    const std::string comments = VorbisComments({"TITLE=" + std::string(600, 't'), "ARTIST=A"});
    // The 600-byte title makes the packet long enough to be cut at 300 and 500 bytes over three
    // pages. The reader must join the pages before it parses the fields.
    const std::string split = OggPage(VorbisIdentification(2, 44100, 128000)) + OggPage(comments.substr(0, 300)) +
                              OggPage(comments.substr(300, 200)) + OggPage(comments.substr(500)) +
                              OggPage("audio", 44100);
    const TRead r = ReadStream(split);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.tag->Title, std::string(600, 't'));
    EXPECT_EQ(r.tag->Artist, "A");
    // DataStart is the offset of the audio page, which is the combined size of every header page
    // before it.
    EXPECT_EQ(r.tag->DataStart, int32_t(split.size() - OggPage("audio", 44100).size()));
}

TEST(VorbisTag, CommentsThePagesCannotCompleteFailAtOnce)
{
    // Each used to spin: a cut page read as an empty body, appended for ever.
    const std::string comments = VorbisComments({"TITLE=" + std::string(600, 't')});
    // The identification page plus the first 300 comment bytes. The cases then add the second page
    // cut at 20, 40 or 200 bytes, or leave it out, so the packet can never complete.
    const std::string start = OggPage(VorbisIdentification(2, 44100, 128000)) + OggPage(comments.substr(0, 300));
    const std::string next = OggPage(comments.substr(300));
    const std::string cases[] = {start, start + next.substr(0, 20), start + next.substr(0, 40), start + next.substr(0, 200)};
    for (const std::string& bytes : cases) {
        const int64_t began = tktest::ThreadCpuMilliseconds();
        EXPECT_EQ(ReadStream(bytes).code, 65535);
        // The bound is on thread CPU time, so a read that loops fails the test while a slow
        // machine alone does not.
        EXPECT_LT(tktest::ThreadCpuMilliseconds() - began, tktest::CpuBound(5000));
    }
    metatest::TAllocationProbe probe;
    // One field claims 0x7FFFFFF0 bytes inside a short page and must be refused. The probe checks
    // that no allocation reaches 1 MiB while doing so.
    const std::string huge = OggPage(VorbisIdentification(2, 44100, 128000)) +
                             OggPage(std::string("\x03vorbis", 7) + LE32(0) + LE32(1) + LE32(0x7FFFFFF0) + "TITLE=T");
    EXPECT_EQ(ReadStream(huge).code, 65535);
    EXPECT_LT(probe.Largest(), 1u << 20);
}

TEST(VorbisTag, ByteSizeTexts)
{
    SetRegionalSettings({".", ","});
    // Units step by 1024: 1536 / 1024 = 1.50 KB, and 2^61 bytes is 2 × 2^60, so 2.00 EB. Sizes
    // below 1024, negative ones included, stay in bytes.
    const std::pair<int64_t, const char*> cases[] = {
        {-5, "-5 Byte"},           {1023, "1023 Byte"},         {1536, "1.50 KB"},
        {10000, "9.77 KB"},        {1 << 20, "1.00 MB"},        {int64_t(3) << 30, "3.00 GB"},
        {int64_t(1) << 40, "1.00 TB"}, {int64_t(1) << 50, "1.00 PB"}, {int64_t(1) << 61, "2.00 EB"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(ByteSizeText(size), text) << size;
    ResetRegionalSettings();
}

// ---------------------------------------------------------------------------
// Files made by oggenc, opusenc, speexenc and ffmpeg
// ---------------------------------------------------------------------------

std::string SourceWav(int ARate, int AChannels)
{
    // A 1.5 s, 440 Hz sine at the given rate and channel count; every encoder fixture below starts
    // from it.
    return metatest::ToolFixture("source" + std::to_string(ARate) + ".wav",
                                 {"sox", "-D", "-n", "-r", std::to_string(ARate), "-c", std::to_string(AChannels), "-b", "16",
                                  "{out}", "synth", "1.5", "sine", "440"});
}

std::string VorbisFile()
{
    // The title, artist, album, track number and genre given here are the values the comment
    // checks expect later.
    return metatest::ToolFixture("v.ogg", {"oggenc", "-Q", "-b", "128", "-t", "T", "-a", "A", "-l", "Al", "-N", "3",
                                           "-G", "Rock", SourceWav(44100, 2), "-o", "{out}"});
}

std::string OpusFile()
{
    return metatest::ToolFixture("o.opus", {"opusenc", "--quiet", "--bitrate", "64", "--title", "T", "--artist", "A",
                                            SourceWav(44100, 2), "{out}"});
}

std::string SpeexFile()
{
    return metatest::ToolFixture("o.spx", {"speexenc", "-w", "--title", "T", "--author", "A", SourceWav(16000, 1),
                                           "{out}"});
}

std::string TheoraFile(bool AWithAudio)
{
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=d=1:s=64x48"};
    if (AWithAudio)
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=d=1", "-c:a", "libvorbis"});
    args.insert(args.end(), {"-c:v", "libtheora", "-metadata", "title=T", "-f", "ogg", "{out}"});
    return metatest::ToolFixture(AWithAudio ? "tv.ogg" : "t.ogv", args);
}

// Returns the trimmed rest of the first trimmed output line that starts with APrefix, or an empty
// string when no line does.
std::string ToolLine(const std::vector<std::string>& AArgs, const std::string& APrefix)
{
    TStrArray lines;
    ExplodeLines(lines, metatest::RunToolOK(AArgs));
    for (const std::string& line : lines) {
        const std::string trimmed = Trim(line);
        if (trimmed.rfind(APrefix, 0) == 0)
            return Trim(trimmed.substr(APrefix.size()));
    }
    return {};
}

TEST(VorbisTag, VorbisMadeByOggencMatchesOgginfoAndVorbiscomment)
{
    const std::string file = VorbisFile();
    // The sample count of the source WAV is expected to survive encoding exactly, so Samples and
    // Duration are checked against it.
    const int64_t samples = std::stoll(Trim(metatest::RunToolOK({"soxi", "-s", SourceWav(44100, 2)})));
    TVorbisTag tag;
    ASSERT_TRUE(tag.ReadFromFile(file));
    EXPECT_EQ(tag.Kind, 1);
    EXPECT_EQ(std::to_string(tag.SampleRate()), ToolLine({"ogginfo", file}, "Rate:"));
    EXPECT_EQ(ToolLine({"ogginfo", file}, "Channels:"), "2");
    EXPECT_EQ(tag.ChannelMode(), aicStereo);
    EXPECT_EQ(tag.BitRate(), int32_t(std::stod(ToolLine({"ogginfo", file}, "Nominal bitrate:"))));
    EXPECT_EQ(tag.Samples, samples);
    EXPECT_DOUBLE_EQ(tag.Duration(), double(samples) / 44100);
    TStrArray comments;
    ExplodeLines(comments, Trim(metatest::RunToolOK({"vorbiscomment", "-l", file})));
    // Each line vorbiscomment lists must come back from FieldText under the name before its first
    // '='.
    for (const std::string& field : comments) {
        const size_t equals = field.find('=');
        EXPECT_EQ(tag.FieldText(field.substr(0, equals)), field.substr(equals + 1)) << field;
    }
    EXPECT_EQ(tag.TrackNumber, "3");
    EXPECT_EQ(tag.Album, "Al");
}

TEST(VorbisTag, OpusMadeByOpusencMatchesFfprobe)
{
    const std::string file = OpusFile();
    // ffprobe's duration is matched to within 1e-6 s, so the tag's Opus duration must agree with
    // ffprobe's to within a microsecond.
    const std::string duration = Trim(metatest::RunToolOK(
        {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file}));
    TVorbisTag tag;
    ASSERT_TRUE(tag.ReadFromFile(file));
    EXPECT_EQ(tag.Kind, 2);
    // As in the built streams, the sample rate reported is the 44,100 Hz input rate from the head.
    EXPECT_EQ(tag.SampleRate(), 44100);
    EXPECT_EQ(tag.Title, "T");
    EXPECT_EQ(tag.Artist, "A");
    EXPECT_NEAR(tag.Duration(), std::stod(duration), 1e-6);
    EXPECT_GT(tag.BitRate(), 0);
}

TEST(VorbisTag, SpeexMadeBySpeexencMatchesFfprobeAndMediainfo)
{
    const std::string file = SpeexFile();
    const std::string stream = Trim(metatest::RunToolOK(
        {"ffprobe", "-v", "error", "-show_entries", "stream=sample_rate,channels", "-of", "csv=p=0", file}));
    // mediainfo reports milliseconds, so Duration is scaled by 1000 and may differ by 1 ms.
    const std::string milliseconds = Trim(metatest::RunToolOK({"mediainfo", "--Inform=Audio;%Duration%", file}));
    TVorbisTag tag;
    ASSERT_TRUE(tag.ReadFromFile(file));
    EXPECT_EQ(tag.Kind, 4);
    // ffprobe prints "rate,channels"; mono is mapped to 1 and any other mode to 2 to match that
    // text.
    EXPECT_EQ(std::to_string(tag.SampleRate()) + "," + std::to_string(int(tag.ChannelMode() == aicMono ? 1 : 2)),
              stream);
    EXPECT_EQ(tag.Title, "T");
    // speexenc stores the author under its own name, which is no artist.
    EXPECT_EQ(tag.FieldText("AUTHOR"), "A");
    EXPECT_EQ(tag.Artist, "");
    EXPECT_NEAR(tag.Duration() * 1000, std::stod(milliseconds), 1.0);
}

TEST(VorbisTag, TheoraFilesMadeByFfmpeg)
{
    TVorbisTag withAudio;
    EXPECT_TRUE(withAudio.ReadFromFile(TheoraFile(true)));
    EXPECT_EQ(withAudio.Kind, 3);
    EXPECT_EQ(withAudio.Title, "T");
    // With audio, the first stream is still Theora (kind 3): the title comes from its comments,
    // but no duration or channel mode is read.
    EXPECT_EQ(withAudio.Duration(), 0.0);
    EXPECT_EQ(withAudio.ChannelMode(), aicUnknown);
    // Video alone keeps its comments on page 2, which is not searched.
    TVorbisTag videoOnly;
    EXPECT_FALSE(videoOnly.ReadFromFile(TheoraFile(false)));
}

TEST(VorbisTag, DamagedCopiesThroughAudioInfo)
{
    // Every tool fixture, video-only included, is swept. The extra stream splits a comment packet
    // over two pages so that the joining path is swept as well.
    for (const std::string& file : {VorbisFile(), OpusFile(), SpeexFile(), TheoraFile(true), TheoraFile(false)})
        metatest::SweepThroughAudioInfo(tktest::ReadFileBytes(file));
    metatest::SweepThroughAudioInfo(
        OggPage(VorbisIdentification(2, 44100, 128000)) +
        OggPage(VorbisComments({"TITLE=" + std::string(400, 't')}).substr(0, 200)) +
        OggPage(VorbisComments({"TITLE=" + std::string(400, 't')}).substr(200)) + OggPage("audio", 44100));
}

} // namespace
