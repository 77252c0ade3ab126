/*
 * Builds native FLAC and Ogg FLAC images byte by byte and reads them through TFlacTag from memory,
 * checking the return code, title, data start and the STREAMINFO values for each case. It also
 * tests TBufferedStream's seeking, reading, writing and resizing over a memory stream. The second
 * half makes files with sox, ffmpeg, flac and metaflac and checks that TFlacTag agrees with what
 * metaflac reports for them. Finally each tool-made file goes through the shared damaged-copy
 * sweep.
 */
#include "QorAudioInfoFLAC.h"

#include "AudioInfoSweep.h"
#include "AudioTestBytes.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using metatest::BE24;
using metatest::LE32;

// Packs a 34-byte STREAMINFO body with the block sizes, frame sizes and MD5 left as zeros. From
// byte 10 it holds a 20-bit sample rate, then channels−1 in 3 bits, bits−1 in 5 bits and a 36-bit
// sample count. For 44100 Hz (0xAC44), stereo and 16 bits, byte 10 is 0x0A, byte 11 is 0xC4 and
// byte 12 is 0x40 | 0x02 = 0x42.
std::string StreamInfo(uint32_t ARate, uint32_t AChannels, uint32_t ABits, uint64_t ASamples)
{
    std::string info(34, '\0');
    info[10] = char(ARate >> 12);
    info[11] = char(ARate >> 4);
    info[12] = char(((ARate & 15) << 4) | ((AChannels - 1) << 1) | ((ABits - 1) >> 4));
    // Byte 13 is shared: its high nibble holds the low four bits of bits−1, and its low nibble
    // holds bits 32–35 of the sample count.
    info[13] = char((((ABits - 1) & 15) << 4) | ((ASamples >> 32) & 15));
    for (int i = 0; i < 4; ++i)
        info[14 + i] = char(ASamples >> (24 - 8 * i));
    return info;
}

// A metadata block is a one-byte header, with the last-block flag in bit 7 and the type below it,
// followed by a 24-bit big-endian body length and then the body. The header adds 4 bytes to every
// block.
std::string Block(int AType, const std::string& AData, bool ALast = false)
{
    return char((ALast ? 0x80 : 0) | AType) + BE24(uint32_t(AData.size())) + AData;
}

// Builds a Vorbis comment body: the little-endian vendor length and vendor, then the field count,
// then each field with its own length prefix. For {"TITLE=T"} and vendor "test" the body is
// 4+4+4+4+7 = 23 bytes, the 23 used in the expected data starts.
std::string Comments(const std::vector<std::string>& AFields, const std::string& AVendor = "test")
{
    std::string out = LE32(uint32_t(AVendor.size())) + AVendor + LE32(uint32_t(AFields.size()));
    for (const std::string& f : AFields)
        out += LE32(uint32_t(f.size())) + f;
    return out;
}

// 441,000 samples at 44.1 kHz make a 10-second stereo 16-bit stream.
const std::string kInfo = StreamInfo(44100, 2, 16, 441000);

std::string Native(const std::string& ABlocks, const std::string& AInfo = kInfo)
{
    // STREAMINFO is marked last only when no blocks follow it. Either way the marker and that
    // block take 4 + 4 + 34 = 42 bytes, the base of every expected data start below.
    return "fLaC" + Block(0, AInfo, ABlocks.empty()) + ABlocks;
}

struct TRead {
    // Stays −1 only if the read never assigns a result.
    int32_t code = -1;
    TFlacTag tag;
};

TRead ReadStream(const std::string& ABytes)
{
    TMetaMemoryStream stream(ABytes);
    TRead r;
    r.code = r.tag.ReadFromStream(stream, true, true);
    return r;
}

TEST(FlacTag, NativeMetadataWalks)
{
    struct Case {
        const char* name;
        std::string bytes;
        int32_t code;
        std::string title;
        int64_t dataStart;
    } cases[] = {
        {"picture before the comments",
         Native(Block(6, std::string(100, 'p')) + Block(4, Comments({"TITLE=T"}), true)), 0, "T", 42 + 104 + 4 + 23},
        {"type 7 ends the walk after its header",
         Native(Block(7, "xyz") + Block(4, Comments({"TITLE=T"}), true)), 0, "", 42 + 4},
        {"only STREAMINFO", Native(""), 1, "", 42},
        {"the stream ends before a last block", Native(Block(4, Comments({"TITLE=T"}))), 0, "T", 42 + 4 + 23},
        {"behind an ID3v2 tag", metatest::ID3v2Padding(2000) + Native(Block(4, Comments({"TITLE=T"}), true)), 0, "T",
         2000 + 42 + 4 + 23},
        {"neither FLAC nor Ogg", std::string(64, 'x'), 8, "", 0},
        {"empty", "", 4, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadStream(c.bytes);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.tag.Title, c.title);
        EXPECT_EQ(r.tag.DataStart, c.dataStart);
    }
}

TEST(FlacTag, CommentValues)
{
    // Field names are matched without regard to case, and a tab becomes a space while CR LF stays.
    // The first TITLE wins over a later one, and a value is split only at its first '='. The field
    // without '=' is dropped, which leaves 4 of the 5 stored.
    const TRead r = ReadStream(Native(Block(4,
                                            Comments({"title=a\tb\r\nc", "TITLE=second", "no equals sign",
                                                      "METADATA_BLOCK_PICTURE=AAAA", "TrackNumber=3=4"}),
                                            true)));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.tag.Title, "a b\r\nc");
    EXPECT_EQ(r.tag.TrackNumber, "3=4");
    EXPECT_EQ(r.tag.FieldText("metadata_block_picture"), "AAAA");
    EXPECT_EQ(r.tag.Comments.size(), 4u);
    EXPECT_EQ(r.tag.Vendor, "test");
}

TEST(FlacTag, StreamValues)
{
    struct Case {
        const char* name;
        std::string info;
        bool valid;
        double duration;
        TAudioInfoChannels channels;
    } cases[] = {
        {"stereo", StreamInfo(44100, 2, 16, 441000), true, 10.0, aicStereo},
        {"all 36 bits of the sample count", StreamInfo(44100, 1, 24, (uint64_t(1) << 32) + 44100), true,
         double((uint64_t(1) << 32) + 44100) / 44100, aicMono},
        {"six channels", StreamInfo(48000, 6, 16, 48000), true, 1.0, aicMultiChannel},
        {"no samples", StreamInfo(44100, 2, 16, 0), false, 0.0, aicUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A padding block (type 1) serves as the last block, so only the STREAMINFO passed in
        // varies between the cases.
        const TRead r = ReadStream(Native(Block(1, std::string(10, '\0'), true), c.info));
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.tag.IsValid(), c.valid);
        EXPECT_DOUBLE_EQ(r.tag.Duration(), c.duration);
        EXPECT_EQ(r.tag.ChannelMode(), c.channels);
        // Only the six-channel case uses 48 kHz.
        EXPECT_EQ(r.tag.SampleRate, c.info == StreamInfo(48000, 6, 16, 48000) ? 48000 : 44100);
    }
}

TEST(FlacTag, BitRateFromTheAudioAfterTheBlocks)
{
    // 13,230,000 samples at 44.1 kHz are 300 s; the audio starts at 8,192 of
    // 30,000,000 bytes: 29,991,808 / 1,000 × 8 / 300 = 799.78.
    tktest::TempDir dir;
    const std::string path = dir.file("a.flac");
    // The padding length is 8192 − 46, so that 4 (marker) + 38 (STREAMINFO with header) + 4
    // (padding header) + 8146 = 8192 puts the audio start exactly at 8192.
    tktest::WriteFileBytes(path, Native(Block(1, std::string(8192 - 46, '\0'), true), StreamInfo(44100, 2, 16, 13230000)));
    // Growing the file to 30,000,000 bytes gives the audio region the size that the comment above
    // divides by.
    std::filesystem::resize_file(path, 30000000);
    TFlacTag tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.DataStart, 8192);
    EXPECT_DOUBLE_EQ(tag.Duration(), 300.0);
    EXPECT_EQ(tag.BitRate, 800);
}

TEST(FlacTag, DamagedCommentBlocksEndQuickly)
{
    // A field count of 2^31 with no bytes behind it, and lengths that claim
    // more than the file holds: nothing large is reserved, nothing loops.
    const std::string hugeCount = Native(Block(4, LE32(4) + "test" + LE32(0x7FFFFFFF), true));
    const std::string hugeVendor = Native(Block(4, LE32(0x7FFFFFF0) + "test", true));
    const std::string hugeField = Native(Block(4, LE32(0) + LE32(1) + LE32(0x7FFFFFF0) + "TITLE=T", true));
    // The probe records the largest single allocation made while it lives. The limit below
    // requires that no claimed length causes a reservation of a megabyte or more.
    metatest::TAllocationProbe probe;
    EXPECT_EQ(ReadStream(hugeCount).code, 0);
    // A vendor or field length that runs past the block throws EMetadataError instead of returning
    // a code.
    EXPECT_THROW(ReadStream(hugeVendor), EMetadataError);
    EXPECT_THROW(ReadStream(hugeField), EMetadataError);
    EXPECT_LT(probe.Largest(), 1u << 20);
}

TEST(FlacTag, OggFlac)
{
    // The first Ogg packet is 0x7F, "FLAC", mapping version 1.0 and a big-endian header packet
    // count of 2, followed by the native "fLaC" marker and the STREAMINFO block.
    const std::string first = std::string("\x7F" "FLAC\x01\x00\x00\x02", 9) + "fLaC" + Block(0, kInfo);
    // A 300-byte title makes the comment block long enough to be split at byte 100 across two
    // pages.
    const std::string comments = Block(4, Comments({"TITLE=" + std::string(300, 't')}), true);
    struct Case {
        const char* name;
        std::string bytes;
        int32_t code;
        std::string title;
    } cases[] = {
        {"one block per page", metatest::OggPage(first) + metatest::OggPage(comments), 0, std::string(300, 't')},
        {"a block over two pages",
         metatest::OggPage(first) + metatest::OggPage(comments.substr(0, 100)) + metatest::OggPage(comments.substr(100)),
         0, std::string(300, 't')},
        {"the pages end inside a block", metatest::OggPage(first) + metatest::OggPage(comments.substr(0, 100)), 0, ""},
        {"no second page", metatest::OggPage(first), 0, ""},
        {"Vorbis in Ogg", metatest::OggPage(std::string("\x01vorbis", 7) + std::string(23, '\0')), 7, ""},
        {"mapping version 2", metatest::OggPage(std::string("\x7F" "FLAC\x02", 6) + std::string(45, '\0')), 7, ""},
        {"version 1 without fLaC", metatest::OggPage(std::string("\x7F" "FLAC\x01", 6) + std::string(45, '\0')), 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadStream(c.bytes);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.tag.Title, c.title);
        if (c.code == 0) {
            // Kind is expected to be 2 for every Ogg FLAC read that succeeds.
            EXPECT_EQ(r.tag.Kind, 2);
        }
    }
}

TEST(BufferedStream, ReadsSeeksAndWritesThroughItsBuffer)
{
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    TMetaMemoryStream memory(bytes);
    {
        TBufferedStream stream(memory);
        // With End, a positive offset counts back from the end. These results also show that
        // positions are clamped into 0..Size: −5 from End gives 5000, and −5 from the start gives
        // 0.
        EXPECT_EQ(stream.Seek(100, TMetaSeekOrigin::End), 4900);
        EXPECT_EQ(stream.Seek(-5, TMetaSeekOrigin::End), 5000);
        EXPECT_EQ(stream.Seek(-5), 0);
        stream.Seek(1000);
        EXPECT_EQ(stream.ReadBytes(100), bytes.substr(1000, 100));
        stream.Seek(20);
        EXPECT_EQ(stream.ReadBytes(3000), bytes.substr(20, 3000));

        // A write across the buffer's end, then a read of the same bytes.
        const std::string text(1500, 'w');
        stream.Seek(4000);
        stream.Write(text.data(), text.size());
        EXPECT_EQ(stream.Size(), 5500);
        stream.Seek(3990);
        EXPECT_EQ(stream.ReadBytes(1510), bytes.substr(3990, 10) + text);
        // Shrinking the stream also moves the position to the new end.
        stream.SetSize(4100);
        EXPECT_EQ(stream.Size(), 4100);
        EXPECT_EQ(stream.Position(), 4100);
        stream.Seek(0);
        stream.Write("ab", 2);
    }
    // Checked after the buffered stream is gone: the first two bytes are overwritten, and the file
    // is cut at 4100, so only 100 of the 1500 'w' bytes remain.
    EXPECT_EQ(memory.Bytes(), "ab" + bytes.substr(2, 3998) + std::string(100, 'w'));

    // Writing needs a memory stream below.
    TMetaMemoryStream image(bytes);
    TBufferedStream overImage(image);
    // The cast makes overload resolution pick the constructor that takes a TMetaStream rather than
    // a copy of overImage.
    TBufferedStream overBuffer(static_cast<TMetaStream&>(overImage));
    EXPECT_THROW(overBuffer.Write("x", 1), EMetadataError);
}

// ---------------------------------------------------------------------------
// Files made by flac and metaflac
// ---------------------------------------------------------------------------

std::string SourceWav()
{
    // A 1.5-second, 440 Hz sine at 44.1 kHz, in stereo and 16 bits.
    return metatest::ToolFixture("source.wav",
                                 {"sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", "{out}", "synth", "1.5", "sine", "440"});
}

std::string Picture()
{
    // A 4×4 red PNG to embed as the picture block.
    return metatest::ToolFixture("c.png", {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=red:s=4x4", "-frames:v", "1", "{out}"});
}

std::string TaggedFlac()
{
    // Encodes at level 8 with three tags and the picture, so the file has comment and picture
    // blocks besides STREAMINFO.
    return metatest::ToolFixture("a.flac", {"flac", "-s", "-8", "-T", "TITLE=T", "-T", "ARTIST=A", "-T",
                                            "TRACKNUMBER=3", "--picture=" + Picture(), SourceWav(), "-o", "{out}"});
}

std::string StreamInfoOnlyFlac()
{
    const std::string tagged = TaggedFlac();
    // metaflac strips every block but STREAMINFO and adds no padding, so reading this file gives
    // code 1 like the "only STREAMINFO" case.
    return metatest::CachedFixture("s.flac", [&](const std::string& APath) {
        std::filesystem::copy_file(tagged, APath);
        metatest::RunToolOK({"metaflac", "--remove-all", "--dont-use-padding", APath});
    });
}

std::string OggFlac()
{
    return metatest::ToolFixture("o.oga", {"flac", "-s", "--ogg", "-T", "TITLE=T", "-T", "ARTIST=A", SourceWav(),
                                           "-o", "{out}"});
}

TEST(FlacTag, FilesMadeByFlacMatchMetaflac)
{
    const int64_t samples = std::stoll(Trim(metatest::RunToolOK({"soxi", "-s", SourceWav()})));
    for (const std::string& file : {TaggedFlac(), StreamInfoOnlyFlac()}) {
        SCOPED_TRACE(file);
        // metaflac prints the four values one per line, in the order the flags are given, and
        // lines[0..3] are read in that order.
        const std::string values = metatest::RunToolOK({"metaflac", "--show-total-samples", "--show-sample-rate",
                                                        "--show-channels", "--show-bps", file});
        TStrArray lines;
        ExplodeLines(lines, Trim(values));
        ASSERT_EQ(lines.size(), 4u);
        // Data start: the marker and every listed block with its header.
        int64_t dataStart = 4;
        TStrArray listing;
        ExplodeLines(listing, metatest::RunToolOK({"metaflac", "--list", file}));
        for (const std::string& line : listing)
            if (line.rfind("  length: ", 0) == 0)
                dataStart += 4 + std::stoll(line.substr(10));
        const TStrArray tags = [&] {
            TStrArray t;
            // metaflac writes each tag as a NAME=value line, and each one is looked up by name
            // below.
            ExplodeLines(t, Trim(metatest::RunToolOK({"metaflac", "--export-tags-to=-", file})));
            return t;
        }();

        TFlacTag tag;
        ASSERT_TRUE(tag.ReadFromFile(file));
        EXPECT_EQ(tag.Samples, std::stoll(lines[0]));
        EXPECT_EQ(tag.Samples, samples);
        EXPECT_EQ(tag.SampleRate, std::stoi(lines[1]));
        EXPECT_EQ(tag.Channels, std::stoi(lines[2]));
        EXPECT_EQ(tag.BitsPerSample, std::stoi(lines[3]));
        EXPECT_EQ(tag.DataStart, dataStart);
        const double duration = double(samples) / 44100;
        EXPECT_DOUBLE_EQ(tag.Duration(), duration);
        // The expected bit rate is the audio bytes after the blocks, divided by 1000, times 8,
        // over the duration, rounded half to even. It is computed in long double.
        EXPECT_EQ(tag.BitRate, RoundHalfEven<int32_t>(
                                   (long double)(std::filesystem::file_size(file) - dataStart) / 1000 * 8 / duration));
        for (const std::string& field : tags) {
            if (field.empty())
                continue;
            const size_t equals = field.find('=');
            EXPECT_EQ(tag.FieldText(field.substr(0, equals)), field.substr(equals + 1));
        }
        EXPECT_EQ(tag.Title, file == TaggedFlac() ? "T" : "");
    }
}

TEST(FlacTag, OggFlacMadeByFlac)
{
    TFlacTag tag;
    ASSERT_TRUE(tag.ReadFromFile(OggFlac()));
    EXPECT_EQ(tag.Kind, 2);
    EXPECT_EQ(tag.Title, "T");
    EXPECT_EQ(tag.Artist, "A");
    EXPECT_EQ(tag.Samples, std::stoll(Trim(metatest::RunToolOK({"soxi", "-s", SourceWav()}))));
    EXPECT_EQ(tag.ChannelMode(), aicStereo);
}

TEST(FlacTag, PatchedSampleCountUsesAll36Bits)
{
    std::string bytes = tktest::ReadFileBytes(StreamInfoOnlyFlac());
    // Offset 8 skips the marker and the STREAMINFO header. Setting the low nibble of body byte 13
    // to 1 adds 2^32 to the sample count, which only a reader using all 36 bits will see.
    bytes[8 + 13] = char((bytes[8 + 13] & 0xF0) | 0x01);
    const TRead r = ReadStream(bytes);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.tag.Samples >> 32, 1);
}

TEST(FlacTag, DamagedCopiesThroughAudioInfo)
{
    // Each of the three tool-made files, native and Ogg, goes through the shared damaged-copy
    // sweep.
    for (const std::string& file : {TaggedFlac(), StreamInfoOnlyFlac(), OggFlac()})
        metatest::SweepThroughAudioInfo(tktest::ReadFileBytes(file));
}

} // namespace
