/*
 * Checks TVideoInfo against videos made by ffmpeg and measured by ffprobe, exiftool and mediainfo,
 * and against headers patched or built by hand. The fixture functions render the test pattern into
 * AVI, MP4, MOV, WebM and FLV files through ToolFixture. Mp4LargeSize rewrites the MP4 so its
 * media data carries a 64-bit size header. Probe, Exiftool and Mediainfo turn each tool's output
 * into maps of width, height, duration and rate for comparison with the reader's fields. Further
 * tests bound the memory of the movie-atom search, feed damaged copies and compare results across
 * threads.
 */
#include "QorVideoInfo.h"

#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "QorMetaStreams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

using metatest::BE16;
using metatest::BE32;
using metatest::LE16;
using metatest::LE32;
using TRead = metatest::TInfoRead<TVideoInfo>;

TRead ReadFile(const std::string& APath) { return metatest::ReadInfo<TVideoInfo>(APath); }
// Reads ABytes stored under the name AName. The extension lets the cases show whether detection
// follows the content or the name.
TRead ReadBytes(const std::string& ABytes, const std::string& AName)
{
    return metatest::ReadInfoBytes<TVideoInfo>(ABytes, AName);
}

// Builds ffmpeg arguments that render ASeconds of its generated 320x180 test pattern at 25 frames
// per second with the codec options ACodec. The "{out}" token goes last, where ffmpeg takes its
// output file. Every video built this way is 16:9, as the aspect checks expect.
std::vector<std::string> Encode(const std::string& ASeconds, const std::vector<std::string>& ACodec)
{
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=size=320x180:rate=25", "-t", ASeconds};
    args.insert(args.end(), ACodec.begin(), ACodec.end());
    args.push_back("{out}");
    return args;
}

// 120 seconds of ffmpeg's mpeg4 codec in AVI at -q:v 31, the coarsest quantiser, which keeps the
// fixture small.
std::string Avi() { return metatest::ToolFixture("a.avi", Encode("120", {"-c:v", "mpeg4", "-q:v", "31"})); }
// ffmpeg writes the movie atom after the media data unless asked to move it.
std::string Mp4() { return metatest::ToolFixture("m.mp4", Encode("90", {"-an", "-c:v", "libx264", "-preset", "ultrafast"})); }
// Ten seconds with +faststart, which puts the movie atom before the media data, and the brand set
// to mp42, which the brand check later confirms.
std::string FastStart()
{
    return metatest::ToolFixture("fast.mp4", Encode("10", {"-an", "-c:v", "libx264", "-preset", "ultrafast",
                                                           "-movflags", "+faststart", "-brand", "mp42"}));
}
// The same encoding written as .mov, for which ffmpeg writes the brand "qt  " that the brand check
// expects.
std::string Mov() { return metatest::ToolFixture("q.mov", Encode("10", {"-an", "-c:v", "libx264", "-preset", "ultrafast"})); }
std::string Webm() { return metatest::ToolFixture("w.webm", Encode("2", {"-an", "-c:v", "libvpx"})); }
// 61.5 seconds of 640x360 video with a sine tone as MP3 at 44100 Hz. The cases expect whole
// duration 62 and stream kind 1 for it.
std::string Flv()
{
    return metatest::ToolFixture("f.flv", {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25",
                                           "-f", "lavfi", "-i", "sine", "-t", "61.5", "-c:v", "flv1", "-c:a",
                                           "libmp3lame", "-ar", "44100", "{out}"});
}
// The 8-byte "free" atom and the media-data header rewritten as one 16-byte
// header with a 64-bit size (size field 1), which the walk cannot follow.
std::string Mp4LargeSize()
{
    // Built once from the Mp4 fixture. The free atom right before the media data and the
    // media-data header together span 16 bytes, exactly the size of a header with a 64-bit size.
    // The file therefore keeps its length and every other offset.
    return metatest::CachedFixture("large.mp4", [](const std::string& APath) {
        std::string bytes = tktest::ReadFileBytes(Mp4());
        const size_t free = bytes.find("free");
        ASSERT_NE(free, std::string::npos);
        // The four size bytes precede the type "free". The free atom is 8 bytes long, so the
        // media-data header starts at atom + 8 with its type at atom + 12.
        const size_t atom = free - 4;
        ASSERT_EQ(bytes.compare(atom + 12, 4, "mdat"), 0);
        // The media data's 32-bit big-endian size, e.g. bytes 00 12 34 56 give 0x123456.
        const uint64_t mdatSize = (uint64_t(uint8_t(bytes[atom + 8])) << 24) | (uint8_t(bytes[atom + 9]) << 16) |
                                  (uint8_t(bytes[atom + 10]) << 8) | uint8_t(bytes[atom + 11]);
        // The new atom also covers the 8 bytes of the free atom it replaces, so its size is the
        // old one plus 8.
        const uint64_t size = mdatSize + 8;
        // Size field 1 means a 64-bit size follows the type; its high and low halves are written
        // big-endian.
        bytes.replace(atom, 16, BE32(1) + "mdat" + BE32(uint32_t(size >> 32)) + BE32(uint32_t(size)));
        tktest::WriteFileBytes(APath, bytes);
    });
}

// Every fixture the file-reading loops go over, WebM and the rewritten MP4 included.
std::vector<std::string> AllFixtures() { return {Avi(), Mp4(), FastStart(), Mov(), Webm(), Flv(), Mp4LargeSize()}; }

// ffprobe's values of the first video stream and the container.
std::map<std::string, std::string> Probe(const std::string& AFile)
{
    // Asks ffprobe for the first video stream's width, height, frame rate as a fraction and frame
    // count, plus the container's duration, one key=value line each.
    std::istringstream lines(metatest::RunToolOK({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                                  "format=duration:stream=width,height,r_frame_rate,nb_frames", "-of",
                                                  "default=nw=1", AFile}));
    std::map<std::string, std::string> values;
    // Lines without '=' are skipped; each key maps to the text after its first '='.
    for (std::string line; std::getline(lines, line);)
        if (const size_t at = line.find('='); at != std::string::npos)
            values[line.substr(0, at)] = line.substr(at + 1);
    return values;
}

// exiftool's values (-j -n): duration in seconds, the frame rate where the
// format has one ("VideoFrameRate" for AVI and MP4, "FrameRate" for FLV).
std::map<std::string, std::string> Exiftool(const std::string& AFile)
{
    const std::string json = metatest::RunToolOK({"exiftool", "-j", "-n", AFile});
    std::map<std::string, std::string> values = {{"duration", metatest::JsonField(json, "Duration")},
                                                 {"width", metatest::JsonField(json, "ImageWidth")},
                                                 {"height", metatest::JsonField(json, "ImageHeight")},
                                                 {"rate", metatest::JsonField(json, "VideoFrameRate")}};
    // FLV metadata comes out as FrameRate, so that key is tried when VideoFrameRate is empty.
    if (values["rate"].empty())
        values["rate"] = metatest::JsonField(json, "FrameRate");
    return values;
}

// mediainfo's values: the container's duration (milliseconds) and the first
// video track's size and frame rate.
std::map<std::string, std::string> Mediainfo(const std::string& AFile)
{
    std::istringstream video(metatest::RunToolOK({"mediainfo", "--Output=Video;%Width% %Height% %FrameRate%\\n", AFile}));
    std::map<std::string, std::string> values;
    video >> values["width"] >> values["height"] >> values["rate"];
    const std::string ms = metatest::RunToolOK({"mediainfo", "--Output=General;%Duration%", AFile});
    // mediainfo reports milliseconds, and dividing by 1000 gives seconds. An empty answer stays
    // empty, so the later non-empty assertion catches it instead of comparing with 0.
    values["duration"] = ms.empty() ? "" : std::to_string(std::atof(ms.c_str()) / 1000);
    return values;
}

// Turns ffprobe's "num/den" into a number: "25/1" gives 25 and "30000/1001" about 29.97. atof on
// the whole text stops at the slash, and a text without a slash is divided by 1.
double Rate(const std::string& AFraction)
{
    const size_t slash = AFraction.find('/');
    return std::atof(AFraction.c_str()) / (slash == std::string::npos ? 1.0 : std::atof(AFraction.c_str() + slash + 1));
}

TEST(VideoInfo, FilesMadeByFfmpegMatchTheReferences)
{
    // A missing reference fails here rather than being passed over.
    metatest::RequireTools({"ffprobe", "exiftool", "mediainfo"});
    struct Case {
        std::string file;
        bool ok;
        TVideoInfoFormat format;
        int32_t duration;
        int32_t streamKind;
    };
    // Each fixture has an expected format, whole seconds and stream kind; width, height, exact
    // duration and rate come from the reference tools. The rewritten MP4 must read like the
    // 90-second original it was made from.
    const Case cases[] = {
        {Avi(), true, vifAVI, 120, 0},       {Mp4(), true, vifMP4, 90, 0}, {FastStart(), true, vifMP4, 10, 0},
        {Mov(), true, vifMP4, 10, 0},        {Flv(), true, vifFLV, 62, 1}, {Mp4LargeSize(), true, vifMP4, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TRead r = ReadFile(c.file);
        auto probe = Probe(c.file);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.info.Format, c.format);
        EXPECT_EQ(r.info.Width, std::atoi(probe["width"].c_str()));
        EXPECT_EQ(r.info.Height, std::atoi(probe["height"].c_str()));
        EXPECT_EQ(r.info.Duration, c.duration);
        // The duration may differ from ffprobe's by 0.1 s and the rate by 0.01 frames per second,
        // while width and height must match exactly.
        EXPECT_NEAR(r.info.DurationExact, std::atof(probe["duration"].c_str()), 0.1);
        EXPECT_NEAR(r.info.FramesPerSecond, Rate(probe["r_frame_rate"]), 0.01);
        EXPECT_EQ(r.info.StreamKind, c.streamKind);
        EXPECT_EQ(r.info.AspectRatioStr, "16:9");
        // Both sizes, 320x180 and 640x360, reduce to 16:9, so the string and the factor 16/9 hold
        // for every fixture.
        EXPECT_DOUBLE_EQ(r.info.AspectRatioFactor, 16.0 / 9.0);
        // exiftool and mediainfo agree too; both report all four values for
        // every one of these files.
        for (auto [tool, values] : {std::pair{"exiftool", Exiftool(c.file)}, std::pair{"mediainfo", Mediainfo(c.file)}}) {
            SCOPED_TRACE(tool);
            // An empty value would make atoi or atof return 0 and the comparison mislead, so each
            // tool must have reported all four values first.
            for (const char* key : {"width", "height", "duration", "rate"})
                ASSERT_FALSE(values[key].empty()) << key;
            EXPECT_EQ(r.info.Width, std::atoi(values["width"].c_str()));
            EXPECT_EQ(r.info.Height, std::atoi(values["height"].c_str()));
            EXPECT_NEAR(r.info.DurationExact, std::atof(values["duration"].c_str()), 0.1);
            EXPECT_NEAR(r.info.FramesPerSecond, std::atof(values["rate"].c_str()), 0.01);
        }
    }
    // The AVI header's frame count is ffprobe's.
    EXPECT_NEAR(ReadFile(Avi()).info.DurationExact * 25, std::atof(Probe(Avi())["nb_frames"].c_str()), 0.5);
    // The brands of the fixtures are the ones the cases are about.
    EXPECT_EQ(tktest::ReadFileBytes(Mov()).substr(4, 8), "ftypqt  ");
    // Bytes 4 to 11 are the ftyp type and the major brand. They confirm the faststart file carries
    // mp42 and the MOV carries qt, the brands their cases are meant to cover.
    EXPECT_EQ(tktest::ReadFileBytes(FastStart()).substr(4, 8), "ftypmp42");

    // Matroska and WebM are recognised but not read.
    const TRead webm = ReadFile(Webm());
    // WebM is refused: ok is false, and Width, Duration and Format keep their unset values 0, 0
    // and vifUnknown.
    EXPECT_FALSE(webm.ok);
    EXPECT_EQ(webm.info.Width, 0);
    EXPECT_EQ(webm.info.Duration, 0);
    EXPECT_EQ(webm.info.Format, vifUnknown);
}

TEST(VideoInfo, HeadersPatchedAndBuiltByHand)
{
    std::string aviNoRate = tktest::ReadFileBytes(Avi()).substr(0, 4096);
    // Zeroes the 32-bit little-endian field at offset 32 of the AVI's first 4 KiB. The norate case
    // then expects rate and duration 0 while the width is still read.
    aviNoRate.replace(32, 4, LE32(0));
    std::string flvVersion2 = tktest::ReadFileBytes(Flv()).substr(0, 4096);
    // Byte 3 follows the "FLV" signature, and a 2 there makes the file unreadable as FLV.
    flvVersion2[3] = 2;
    const std::string mp4 = tktest::ReadFileBytes(FastStart());
    std::string mp41 = mp4, m4v = mp4;
    // Swaps the major brand at offset 8 for mp41 and for M4V; both must be refused.
    mp41.replace(8, 4, "mp41");
    m4v.replace(8, 4, "M4V ");
    const std::string avi = tktest::ReadFileBytes(Avi()).substr(0, 4096);
    // An FLV whose onMetaData holds the example values; the double of 61.5 rounds to 62.
    const auto amfNumber = [](const std::string& AName, double AValue) {
        uint64_t bits;
        std::memcpy(&bits, &AValue, 8);
        // One AMF0 property: the 16-bit big-endian name length, the name, the number marker 0 and
        // the double's bits big-endian, written as two 32-bit halves.
        return std::string(1, char(AName.size() >> 8)) + char(AName.size()) + AName + '\0' + BE32(uint32_t(bits >> 32)) +
               BE32(uint32_t(bits));
    };
    // A 9-byte FLV header and a zero previous-tag size, then a script tag (type 0x12) whose other
    // ten header bytes are zero. The tag holds the string "onMetaData" and an array of the four
    // numeric properties.
    const std::string flv = std::string("FLV\x01\x05", 5) + BE32(9) + BE32(0) + "\x12" + std::string(10, '\0') +
                            std::string("\x02\x00\x0A", 3) + "onMetaData\x08" + BE32(4) + amfNumber("duration", 61.5) +
                            amfNumber("width", 640) + amfNumber("height", 360) + amfNumber("framerate", 29.97);

    // Each row gives the expectations for one byte string read under its name. avi.mp4 reads as
    // AVI, so detection follows the content. Eleven bytes of a valid AVI are too few. The EBML
    // signature yields nothing.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        TVideoInfoFormat format;
        int32_t width, duration;
        double fps;
    } cases[] = {
        {"norate.avi", aviNoRate, true, vifAVI, 320, 0, 0},
        {"version2.flv", flvVersion2, false, vifUnknown, 0, 0, 0},
        {"example.flv", flv, true, vifFLV, 640, 62, 29.97},
        {"brand41.mp4", mp41, false, vifUnknown, 0, 0, 0},
        {"m4v.mp4", m4v, false, vifUnknown, 0, 0, 0},
        {"avi.mp4", avi, true, vifAVI, 320, 120, 25},
        {"eleven", avi.substr(0, 11), false, vifUnknown, 0, 0, 0},
        {"ebml.mkv", std::string("\x1A\x45\xDF\xA3", 4) + std::string(40, '\0'), false, vifUnknown, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(c.bytes, c.name);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.info.Format, c.format);
        EXPECT_EQ(r.info.Width, c.width);
        EXPECT_EQ(r.info.Duration, c.duration);
        EXPECT_NEAR(r.info.FramesPerSecond, c.fps, 1e-9);
    }
    // The hand-built FLV's stream kind and aspect string come from its metadata alone: kind 1, and
    // 640 by 360 reduced to 16:9.
    EXPECT_EQ(ReadBytes(flv, "x.flv").info.StreamKind, 1);
    EXPECT_EQ(ReadBytes(flv, "x.flv").info.AspectRatioStr, "16:9");

    tktest::TempDir dir;
    TVideoInfo info;
    info.Tag = 9;
    // A missing file and a directory both return false and leave Tag as set.
    EXPECT_FALSE(info.ReadFromFile(dir.file("missing.mp4")));
    EXPECT_FALSE(info.ReadFromFile(dir.str()));
    EXPECT_EQ(info.Tag, 9);
    const std::string fifo = dir.file("pipe.mp4");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO throws EMetadataError rather than returning false.
    EXPECT_THROW(info.ReadFromFile(fifo), EMetadataError);
}

TEST(VideoInfo, MovieSearchStreamsTheFile)
{
    const std::string file = Mp4LargeSize(); // made before the probe counts
    metatest::TAllocationProbe probe;
    const TRead r = ReadFile(file);
    EXPECT_TRUE(r.ok);
    // The largest allocation while reading the 90-second file stays under 256 KiB, so the
    // movie-atom search reads the media data in pieces instead of loading it.
    EXPECT_LT(probe.Largest(), 256u * 1024);

    // A "moov" cut across two reads of the search is found all the same.
    for (size_t padding : {65536u - 8, 65536u - 6, 65536u - 5, 65536u - 4, 65536u - 2}) {
        SCOPED_TRACE(padding);
        // A minimal 108-byte movie header: version and flags, creation and modification times,
        // time scale 1000 and duration 5000, which is 5 seconds. The 80 zero bytes fill the rest.
        const std::string mvhd = BE32(108) + "mvhd" + std::string(4, '\0') + std::string(8, '\0') + BE32(1000) +
                                 BE32(5000) + std::string(80, '\0');
        // The 20-byte ftyp comes first. Next is a media-data header with size 1, whose 64-bit size
        // would come from the 0x11 fill and point far past the end, so only a search reaches the
        // movie atom. The moov size field starts at offset padding: with 65536-6 its type spans
        // 65534 to 65537, split two and two, and with 65536-4 the type starts exactly at 65536.
        const std::string bytes = BE32(20) + "ftypisom" + std::string(8, '\0') + BE32(1) + "mdat" +
                                  std::string(padding - 28, '\x11') + BE32(8 + uint32_t(mvhd.size())) + "moov" + mvhd;
        EXPECT_EQ(ReadBytes(bytes, "cut.mp4").info.Duration, 5);
    }
}

TEST(VideoInfo, DamagedFilesAndThreads)
{
    tktest::TempDir dir;
    for (const std::string& file : AllFixtures()) {
        SCOPED_TRACE(file);
        // Files up to 64 KiB are damaged whole; larger ones give a 64 KiB sample made of their
        // first and last 32 KiB.
        const std::string bytes = tktest::ReadFileBytes(file);
        // The headers, and for MP4s with the movie atom at the end that atom too.
        const std::string sample = bytes.size() <= 65536 ? bytes : bytes.substr(0, 32768) + bytes.substr(bytes.size() - 32768);
        const std::string path = dir.file("damaged." + GetFileExtNoDot(file));
        // For each damaged copy, the read may succeed, fail or throw EFoundationError. The only
        // demand is that AspectRatioFactor never becomes NaN.
        metatest::ForEachDamagedCopy(sample, [&](const std::string& ALabel, const std::string& ACopy) {
            SCOPED_TRACE(ALabel);
            tktest::WriteFileBytes(path, ACopy);
            TVideoInfo info;
            try {
                info.ReadFromFile(path);
            } catch (const EFoundationError&) {
            }
            EXPECT_FALSE(std::isnan(info.AspectRatioFactor));
        });
    }
    // Reading every fixture on several threads must print the same line each time, including the
    // return value.
    metatest::ExpectSameOnThreads(AllFixtures(), [](const std::string& AFile) {
        TVideoInfo info;
        std::ostringstream out;
        out << info.ReadFromFile(AFile) << " " << info.Width << "x" << info.Height << " " << info.DurationExact << " "
            << info.FramesPerSecond << " " << info.Format;
        return out.str();
    });
}

} // namespace
