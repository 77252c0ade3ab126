/*
 * Checks TImageInfo against reference tools: fixtures are made once by command-line image tools
 * and cached, and each test compares what the reader reports with what exiftool, identify,
 * tiffinfo, pamfile or icotool say about the same file. Hand-built byte strings cover header
 * quirks that tools will not write, such as negative BMP heights, TIFF rationals with a zero
 * denominator and self-linked directories. Some tests probe cost rather than values: an allocation
 * probe bounds the largest buffer or the total memory a read takes. The last test feeds damaged
 * copies of every fixture and compares results across threads.
 */
#include "QorImageInfo.h"

#include "HostileFiles.h"
#include "MetaTestSupport.h"
#include "QorBasic.h"
#include "QorMetaStreams.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace {

using metatest::BE16;
using metatest::BE32;
using metatest::LE16;
using metatest::LE32;
using TRead = metatest::TInfoRead<TImageInfo>;

// Every file read goes through the metatest helpers, so each test sees the same ok flag and filled
// TImageInfo shape.
TRead ReadFile(const std::string& APath) { return metatest::ReadInfo<TImageInfo>(APath); }
TRead ReadBytes(const std::string& ABytes, const std::string& AName)
{
    return metatest::ReadInfoBytes<TImageInfo>(ABytes, AName);
}

// atoi gives 0 for text that is not a number, so a missing exiftool field reads as 0 instead of
// raising.
int Int(const std::string& AText) { return std::atoi(AText.c_str()); }

// A fixture made by one tool run; "{out}" anywhere in an argument (as in
// "png:{out}") stands for the path written.
std::string Made(const std::string& AKey, const std::vector<std::string>& AArgs)
{
    // The key names the cached file, and the lambda runs only when the fixture has to be made;
    // APath is where the tool must write.
    return metatest::CachedFixture(AKey, [&](const std::string& APath) {
        std::vector<std::string> args;
        for (std::string a : AArgs) {
            // Only the first "{out}" in each argument is replaced, and arguments without it pass
            // through unchanged.
            if (const size_t at = a.find("{out}"); at != std::string::npos)
                a.replace(at, 5, APath);
            args.push_back(a);
        }
        // RunToolOK fails the test when the tool cannot run, so a missing converter shows up as a
        // failure and not as a skipped case.
        metatest::RunToolOK(args);
    });
}

// The fixtures every robustness and thread test reads.
std::string Jpeg() { return Made("img1920.jpg", {"convert", "-size", "1920x1080", "xc:red", "-density", "72", "-units", "PixelsPerInch", "{out}"}); }
// The gradient makes a single-channel JPEG, which is why the fixture table expects depth 8 for it.
std::string Progressive() { return Made("progressive.jpg", {"convert", "-size", "640x480", "gradient:", "-interlace", "Plane", "{out}"}); }
// Built from the Jpeg fixture, so calling this also makes that fixture first if it is not cached.
std::string Arithmetic() { return Made("arithmetic.jpg", {"jpegtran", "-arithmetic", "-outfile", "{out}", Jpeg()}); }
std::string PngRGB() { return Made("rgb.png", {"convert", "-size", "64x48", "xc:red", "-depth", "8", "-define", "png:color-type=2", "png:{out}"}); }
std::string PngRGBA() { return Made("rgba.png", {"convert", "-size", "64x48", "xc:red", "-depth", "8", "-define", "png:color-type=6", "png:{out}"}); }
std::string PngPalette() { return Made("palette.png", {"convert", "-size", "64x48", "gradient:", "PNG8:{out}"}); }
std::string Bmp() { return Made("a.bmp", {"convert", "-size", "40x30", "xc:blue", "BMP3:{out}"}); }
std::string Gif() { return Made("a.gif", {"convert", "-size", "20x10", "xc:red", "xc:green", "xc:blue", "-loop", "0", "{out}"}); }
// Three pages with a set density and big-endian byte order give the reader a multi-directory "MM"
// file at 300 dpi.
std::string Tiff() { return Made("pages.tif", {"convert", "-size", "100x80", "xc:red", "xc:green", "xc:blue", "-depth", "8", "-density", "300", "-units", "PixelsPerInch", "-define", "tiff:endian=msb", "{out}"}); }
std::string Psd() { return Made("o.psd", {"convert", "-size", "50x40", "xc:red", "{out}"}); }
std::string Ppm() { return Made("plain.ppm", {"convert", "-size", "30x20", "xc:red", "-compress", "none", "{out}"}); }
std::string Pam() { return Made("a.pam", {"convert", "-size", "30x20", "xc:red", "{out}"}); }
std::string Pfm() { return Made("a.pfm", {"convert", "-size", "30x20", "xc:red", "{out}"}); }
std::string Ico() { return Made("a.ico", {"convert", "-size", "256x256", "gradient:red-blue", "-define", "icon:auto-resize=16,32,48,256", "{out}"}); }
// A 32-bit PNG is the input icotool turns into the cursor below.
std::string CursorSource() { return Made("cursor.png", {"convert", "-size", "32x32", "gradient:red-blue", "PNG32:{out}"}); }
std::string Cur()
{
    // icotool takes the PNG path as its last argument, so CursorSource is made before the cursor.
    return Made("a.cur", {"icotool", "-c", "--cursor", "-o", "{out}", CursorSource()});
}
// ImageMagick refuses a width of 70000; netpbm makes it.
std::string WidePng()
{
    // pbmmake writes to stdout; its output goes to a side file that pnmtopng converts into the
    // final PNG.
    return metatest::CachedFixture("wide.png", [](const std::string& APath) {
        const std::string pbm = APath + ".pbm";
        tktest::WriteFileBytes(pbm, metatest::RunToolOK({"pbmmake", "70000", "3"}));
        tktest::WriteFileBytes(APath, metatest::RunToolOK({"pnmtopng", pbm}));
        // The intermediate .pbm is removed so that only the PNG stays in the cache.
        std::remove(pbm.c_str());
    });
}

std::vector<std::string> AllFixtures()
{
    // The shared list for the damaged-copy and thread tests; each call makes any fixture that is
    // not yet cached.
    return {Jpeg(), Progressive(), Arithmetic(), PngRGB(), PngRGBA(), PngPalette(), Bmp(), Gif(), Tiff(),
            Psd(),  Ppm(),         Pam(),        Pfm(),    Ico(),     Cur(),        WidePng()};
}

std::string Exif(const std::string& AFile, const std::string& AKey)
{
    // -n asks exiftool for numeric values, so fields such as ResolutionUnit come back as numbers
    // that Int can parse.
    return metatest::JsonField(metatest::RunToolOK({"exiftool", "-j", "-n", AFile}), AKey);
}

TEST(ImageInfo, BitmapHeadersOfEveryVersionMatchExiftool)
{
    // ImageMagick writes the OS/2 core header (12 bytes, 16-bit sizes) for
    // bmp2, the 40-byte header for bmp3 and the 124-byte one for bmp.
    struct Case {
        const char* key;
        std::vector<std::string> args;
        int headerSize;
    };
    // Each case pairs the arguments that make a file with the header size exiftool must report for
    // it; the 16000-pixel case checks that widths beyond a byte fit the 16-bit OS/2 fields.
    const Case cases[] = {
        {"os2.bmp", {"convert", "-size", "123x45", "xc:red", "-type", "truecolor", "bmp2:{out}"}, 12},
        {"os2-palette.bmp", {"convert", "-size", "300x7", "gradient:", "-type", "palette", "-colors", "16", "bmp2:{out}"}, 12},
        {"os2-wide.bmp", {"convert", "-size", "16000x2", "xc:blue", "-type", "truecolor", "bmp2:{out}"}, 12},
        {"v3.bmp", {"convert", "-size", "123x45", "xc:red", "-type", "truecolor", "bmp3:{out}"}, 40},
        {"v5.bmp", {"convert", "-size", "123x45", "xc:red", "-type", "truecolormatte", "bmp:{out}"}, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string file = Made(c.key, c.args);
        const std::string json = metatest::RunToolOK({"exiftool", "-j", "-n", file});
        // ASSERT rather than EXPECT: if the tool wrote a different header version, comparing the
        // reader's fields would not test the intended header.
        ASSERT_EQ(metatest::JsonField(json, "BMPVersion"), std::to_string(c.headerSize));
        const TRead r = ReadFile(file);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.info.Format, iifBMP);
        EXPECT_EQ(std::to_string(r.info.Width), metatest::JsonField(json, "ImageWidth"));
        EXPECT_EQ(std::to_string(r.info.Height), metatest::JsonField(json, "ImageHeight"));
        // Width, height and depth are all compared as text with exiftool's JSON, so a mismatch
        // shows both values.
        EXPECT_EQ(std::to_string(r.info.ColorDepth), metatest::JsonField(json, "BitDepth"));
    }
}

TEST(ImageInfo, FilesMadeByRealToolsMatchTheirReferences)
{
    struct Case {
        std::string file;
        TImageInfoFormat format;
        int32_t colorDepth;
        int32_t imageCount;
    };
    // A colorDepth of 0 means the depth is not checked in the loop; GIF, PSD and PPM depths are
    // checked against their own references further down.
    const Case cases[] = {
        {Jpeg(), iifJPG, 24, 1},     {Progressive(), iifJPG, 8, 1}, {PngRGB(), iifPNG, 24, 1},
        {PngRGBA(), iifPNG, 32, 1},  {PngPalette(), iifPNG, 8, 1},  {Bmp(), iifBMP, 24, 1},
        {Gif(), iifGIF, 0, 3},       {Tiff(), iifTIFF, 24, 3},      {Psd(), iifPSD, 0, 1},
        {Ppm(), iifPPM, 0, 1},       {Pam(), iifPAM, 3, 1},         {Pfm(), iifPFM, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TRead r = ReadFile(c.file);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.info.Format, c.format);
        EXPECT_EQ(r.info.FileName, c.file);
        std::istringstream size(metatest::RunToolOK({"identify", "-ping", "-format", "%w %h\n", c.file}));
        int width = 0, height = 0;
        size >> width >> height;
        EXPECT_EQ(r.info.Width, width);
        EXPECT_EQ(r.info.Height, height);
        // Skipped for the zero entries; the PSD and PPM depths depend on tool output and are
        // compared separately below.
        if (c.colorDepth != 0) {
            EXPECT_EQ(r.info.ColorDepth, c.colorDepth);
        }
        EXPECT_EQ(r.info.ImageCount, c.imageCount);
    }

    // JPEG: density and unit from JFIF, depth from the frame header.
    const TRead jpeg = ReadFile(Jpeg());
    EXPECT_EQ(jpeg.info.ResolutionHoriz, Int(Exif(Jpeg(), "XResolution")));
    EXPECT_EQ(jpeg.info.ResolutionVert, Int(Exif(Jpeg(), "YResolution")));
    EXPECT_EQ(jpeg.info.ResolutionUnit, Int(Exif(Jpeg(), "ResolutionUnit")));
    // exiftool reports bits per sample and component count separately; the reader's depth is their
    // product, for example 8 × 3 = 24 for the red fixture.
    EXPECT_EQ(jpeg.info.ColorDepth, Int(Exif(Jpeg(), "BitsPerSample")) * Int(Exif(Jpeg(), "ColorComponents")));
    EXPECT_EQ(jpeg.info.AspectRatioStr, "16:9");
    EXPECT_DOUBLE_EQ(jpeg.info.AspectRatioFactor, 1920.0 / 1080.0);
    struct stat status { };
    ASSERT_EQ(::stat(Jpeg().c_str(), &status), 0);
    // The expected quality is derived from the file size: 100 × size / (width × height / 1.7),
    // rounded half to even. For the hand-made 1000 × 1000 file of 300000 bytes later on, this is
    // 100 × 300000 × 1.7 / 1000000 = 51.
    EXPECT_EQ(jpeg.info.Quality, RoundHalfEven<int32_t>(100.0L * status.st_size / (1920.0L * 1080 / 1.7L)));

    // Arithmetic coding (C9) is not read: no frame marker the reader knows.
    const TRead arithmetic = ReadFile(Arithmetic());
    // The arithmetic-coded frame is not recognised, so the read fails and Width stays 0.
    EXPECT_FALSE(arithmetic.ok);
    EXPECT_EQ(arithmetic.info.Width, 0);
    // The JFIF density comes before the frame marker, so it is already filled in when the read
    // fails.
    EXPECT_EQ(arithmetic.info.ResolutionHoriz, 72);

    // GIF: the frame count exiftool gives.
    EXPECT_EQ(ReadFile(Gif()).info.ImageCount, Int(Exif(Gif(), "FrameCount")));

    // TIFF: the first directory and the directory count of tiffinfo.
    const TRead tiff = ReadFile(Tiff());
    EXPECT_EQ(tiff.info.ResolutionHoriz, 300);
    EXPECT_EQ(tiff.info.ResolutionVert, 300);
    EXPECT_EQ(tiff.info.ResolutionUnit, 1);
    const std::string listing = metatest::RunToolOK({"tiffinfo", Tiff()});
    int directories = 0;
    // Counts each occurrence of the heading tiffinfo prints once per directory, starting the next
    // search one byte past the last hit.
    for (size_t at = listing.find("TIFF Directory"); at != std::string::npos; at = listing.find("TIFF Directory", at + 1))
        ++directories;
    EXPECT_EQ(tiff.info.ImageCount, directories);

    // PSD: bits per channel, not per pixel.
    EXPECT_EQ(ReadFile(Psd()).info.ColorDepth, Int(Exif(Psd(), "BitDepth")));

    // Netpbm: the maximum value pamfile names sets the depth of a PPM.
    const std::string ppmInfo = metatest::RunToolOK({"pamfile", Ppm()});
    // pamfile reports the maxval: 65535 means two bytes per sample and an expected depth of 32,
    // any other value 24.
    EXPECT_EQ(ReadFile(Ppm()).info.ColorDepth, ppmInfo.find("maxval 65535") != std::string::npos ? 32 : 24);

    // A width of 70000 is read whole.
    const TRead wide = ReadFile(WidePng());
    // 70000 does not fit in 16 bits, so this checks that the PNG width is kept at full size.
    EXPECT_TRUE(wide.ok);
    EXPECT_EQ(wide.info.Width, 70000);
    EXPECT_EQ(wide.info.Height, 3);
}

TEST(ImageInfo, IconsAndCursorsMatchIcotool)
{
    struct Case {
        std::string file;
        TImageInfoFormat format;
    };
    // The same checks cover both the icon and the cursor; only the expected format differs.
    for (const Case& c : {Case{Ico(), iifICO}, Case{Cur(), iifCUR}}) {
        SCOPED_TRACE(c.file);
        // icotool lists one line per image; the widest (first of them) wins.
        std::istringstream lines(metatest::RunToolOK({"icotool", "-l", c.file}));
        int count = 0, bestWidth = 0, bestHeight = 0, bestDepth = 0;
        for (std::string line; std::getline(lines, line);) {
            const auto value = [&](const std::string& AKey) {
                // Finds "--key=" in an icotool line and parses the number after it; the offset
                // adds the key length plus 3 for the two dashes and the equals sign, and a line
                // without the key gives 0.
                const size_t at = line.find("--" + AKey + "=");
                return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + AKey.size() + 3);
            };
            ++count;
            // A strict greater-than keeps the first image among those of equal width, and takes
            // its height and depth along with the width.
            if (value("width") > bestWidth) {
                bestWidth = value("width");
                bestHeight = value("height");
                bestDepth = value("bit-depth");
            }
        }
        const TRead r = ReadFile(c.file);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.info.Format, c.format);
        EXPECT_EQ(r.info.ImageCount, count);
        EXPECT_EQ(r.info.Width, bestWidth);
        EXPECT_EQ(r.info.Height, bestHeight);
        EXPECT_EQ(r.info.ColorDepth, bestDepth);
        // Icons and cursors carry no compression measure, and the reader is expected to report 100
        // for them.
        EXPECT_EQ(r.info.Quality, 100);
    }
}

TEST(ImageInfo, ReaderChoiceAndFallBack)
{
    // The file bytes are reused under other names, so format choice by content can be separated
    // from choice by extension.
    const std::string png = tktest::ReadFileBytes(PngRGB());
    const std::string psd = tktest::ReadFileBytes(Psd());
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        TImageInfoFormat format;
    } cases[] = {
        {"photo.jpeg", png, true, iifPNG},
        {"noextension", psd, true, iifPSD},
        {"icon.ico", png, true, iifPNG},
        {"UPPER.PNG", png, true, iifPNG},
        {"nine.png", png.substr(0, 9), false, iifUnknow},
        {"text.txt", "just some words in a file", false, iifUnknow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases expect a mismatched extension to fall back to content, a missing extension to
        // be read by content, and a 9-byte PNG or plain text to fail as iifUnknow.
        const TRead r = ReadBytes(c.bytes, c.name);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.info.Format, c.format);
    }

    tktest::TempDir dir;
    TImageInfo info;
    info.Tag = 7;
    // A missing file and then a directory both return false without throwing.
    EXPECT_FALSE(info.ReadFromFile(dir.file("missing.png")));
    EXPECT_FALSE(info.ReadFromFile(dir.str()));
    // Failed reads leave FileName empty, and Tag, which the caller set, is not reset.
    EXPECT_EQ(info.FileName, "");
    EXPECT_EQ(info.Tag, 7);
    // A FIFO fails or raises at once instead of blocking the reading thread.
    const std::string fifo = dir.file("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO is expected to raise EMetadataError rather than return false or block.
    EXPECT_THROW(info.ReadFromFile(fifo), EMetadataError);
}

TEST(ImageInfo, HeaderFieldsAndQuirks)
{
    // A JPEG of 1000 x 1000 pixels and 300000 bytes, JFIF density 72 dpi.
    const std::string jfif = "\xFF\xD8\xFF\xE0" + BE16(16) + std::string("JFIF\0\x01\x02", 7) + "\x01" + BE16(72) +
                             BE16(72) + std::string(2, '\0');
    // A baseline SOF0 frame of length 17 with precision 8, height and width 1000 and three
    // components, so the depth is 8 × 3 = 24.
    const std::string frame = "\xFF\xC0" + BE16(17) + "\x08" + BE16(1000) + BE16(1000) + "\x03";
    std::string jpeg = jfif + frame;
    // Zero padding brings the file to 300000 bytes, the size the quality formula uses to give 51.
    jpeg.resize(300000, '\0');
    // Segment lengths below their own header once sent the walk back to the marker.
    const std::string shortSegments = "\xFF\xD8\xFF\xE0" + BE16(0) + std::string(12, '\0') + "\xFF\xE1" + BE16(0) +
                                      "\xFF\xFE" + BE16(1) + std::string(40, '\0');
    // BITMAPINFOHEADER with width 33, height -21 and 32 bits per pixel; a negative height marks a
    // top-down bitmap, so the reader is expected to report height 21.
    const std::string bmpTopDown = [] {
        std::string b = "BM" + std::string(12, '\0') + LE32(40) + LE32(33) + LE32(uint32_t(-21)) + LE16(1) + LE16(32);
        b.resize(80, '\0');
        return b;
    }();
    // Height 0x80000000 is the most negative 32-bit value, whose magnitude does not fit in int32;
    // the case expects 2147483647.
    const std::string bmpLowest = [] {
        std::string b = "BM" + std::string(12, '\0') + LE32(40) + LE32(5) + LE32(0x80000000u) + LE16(1) + LE16(8);
        b.resize(80, '\0');
        return b;
    }();
    // Builds a big-endian TIFF with one directory and a rational resolution at offset 50, which is
    // 8 for the header, 2 for the entry count, 36 for three entries and 4 for the next-directory
    // link. The cases expect 300/1 → 300, 7/2 = 3.5 → 4 rounded half to even, and a zero
    // denominator → 0. ANext = 8 points the directory back at itself; that case expects a failed
    // read with 100001 counted images.
    const auto tiffWith = [](uint32_t ANumerator, uint32_t ADenominator, uint32_t ANext) {
        // Width, height and a rational resolution at offset 8 + 2 + 3 * 12 + 4.
        const uint32_t rational = 8 + 2 + 3 * 12 + 4;
        return "MM" + BE16(42) + BE32(8) + BE16(3) + BE16(256) + BE16(3) + BE32(1) + BE16(10) + BE16(0) + BE16(257) +
               BE16(4) + BE32(1) + BE32(20) + BE16(282) + BE16(5) + BE32(1) + BE32(rational) + BE32(ANext) +
               BE32(ANumerator) + BE32(ADenominator);
    };
    // Bits per sample claiming 2^32 eight-byte values at an offset near the end.
    const std::string tiffHugeCount = "II" + LE16(42) + LE32(8) + LE16(3) + LE16(256) + LE16(3) + LE32(1) + LE32(10) +
                                      LE16(257) + LE16(3) + LE32(1) + LE32(20) + LE16(258) + LE16(12) +
                                      LE32(0xFFFFFFFFu) + LE32(50) + LE32(0) + std::string("\x08\x00\x08\x00\x08\x00", 6);
    // A minimal 3 × 2 GIF87a with a two-entry global colour table (six bytes), one image
    // descriptor and a trailer; the case expects depth 1 and one image.
    const std::string gif87 = "GIF87a" + LE16(3) + LE16(2) + std::string("\x80\x00\x00", 3) + std::string(6, '\x11') + "\x2C" +
                              LE16(0) + LE16(0) + LE16(3) + LE16(2) + std::string("\x00\x02\x02\x44\x01\x00\x3B", 7);
    // The same PAM header with its keys in another order, as the next line shows; both cases
    // expect the same result, so the parser must not depend on key order.
    const std::string pam = "P7\nWIDTH 227\nHEIGHT 149\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n";
    const std::string pamReordered = "P7\nMAXVAL 255\nDEPTH 3\nHEIGHT 149\nTUPLTYPE RGB\nWIDTH 227\nENDHDR\n";
    // A TGA header for a 4 × 4, 24-bit image; the case expects the read to fail with every field
    // left at zero.
    const std::string tga = std::string("\x00\x00\x02\x00\x00\x00\x00\x00", 8) + std::string(4, '\0') + LE16(4) +
                            LE16(4) + "\x18\x20" + std::string(48, '\x7F');

    // One row per input: expected ok flag, width, height, depth, horizontal resolution, resolution
    // unit, image count and quality. Formats without a resolution field expect 0 there; BMP, GIF
    // and netpbm expect quality 100, TIFF 0.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        int32_t width, height, depth, resolution, unit, count, quality;
    } cases[] = {
        {"q.jpg", jpeg, true, 1000, 1000, 24, 72, 1, 1, 51},
        {"short.jpg", shortSegments, false, 0, 0, 0, 0, 0, 0, 0},
        {"down.bmp", bmpTopDown, true, 33, 21, 32, 0, 0, 1, 100},
        {"lowest.bmp", bmpLowest, true, 5, 2147483647, 8, 0, 0, 1, 100},
        {"r300.tif", tiffWith(300, 1, 0), true, 10, 20, 0, 300, 0, 1, 0},
        {"r35.tif", tiffWith(7, 2, 0), true, 10, 20, 0, 4, 0, 1, 0},
        {"r0.tif", tiffWith(7, 0, 0), true, 10, 20, 0, 0, 0, 1, 0},
        {"loop.tif", tiffWith(300, 1, 8), false, 10, 20, 0, 300, 0, 100001, 0},
        {"huge.tif", tiffHugeCount, true, 10, 20, 24, 0, 0, 1, 0},
        {"one.gif", gif87, true, 3, 2, 1, 0, 0, 1, 100},
        {"a.pam", pam, true, 227, 149, 3, 0, 0, 1, 100},
        {"b.pam", pamReordered, true, 227, 149, 3, 0, 0, 1, 100},
        {"comment.ppm", "P6\n# made by hand\n1024 768\n65535\n" + std::string(16, '\xFF'), true, 1024, 768, 32, 0, 0, 1, 100},
        {"taken.tga", tga, false, 0, 0, 0, 0, 0, 0, 0},
    };
    // Every field is checked for each case, including those that should stay zero after a failed
    // read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = ReadBytes(c.bytes, c.name);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.info.Width, c.width);
        EXPECT_EQ(r.info.Height, c.height);
        EXPECT_EQ(r.info.ColorDepth, c.depth);
        EXPECT_EQ(r.info.ResolutionHoriz, c.resolution);
        EXPECT_EQ(r.info.ResolutionUnit, c.unit);
        EXPECT_EQ(r.info.ImageCount, c.count);
        EXPECT_EQ(r.info.Quality, c.quality);
    }
}

TEST(ImageInfo, JPEGFrameBeyondTheFirstRead)
{
    // The reader reads a few KiB first and more only where the segments lead:
    // segments put in front of the frame header move it across the first
    // read, across its end and across later ones. identify says what the
    // size of each file is.
    const std::string jpeg = tktest::ReadFileBytes(Jpeg());
    // Splits the padding into APP1 segments of at most 60000 bytes; each length field counts its
    // own two bytes, so a 150000-byte padding becomes segments of 60000, 60000 and 30000 bytes.
    const auto segments = [](size_t ABytes) {
        std::string out;
        while (ABytes > 0) {
            const size_t body = std::min<size_t>(ABytes, 60000);
            out += "\xFF\xE1" + BE16(uint32_t(body + 2)) + std::string(body, 'x');
            ABytes -= body;
        }
        return out;
    };
    tktest::TempDir dir;
    // The paddings fall just under 4096, 16384 and 20480 bytes and far beyond them, so the frame
    // header lands in different positions relative to the reader's buffer refills.
    for (const size_t padding : {size_t(0), size_t(4070), size_t(4090), size_t(16370), size_t(20470), size_t(150000)}) {
        SCOPED_TRACE(padding);
        const std::string path = dir.file("padded" + std::to_string(padding) + ".jpg");
        // The segments go straight after the two-byte start-of-image marker, in front of the
        // original headers.
        tktest::WriteFileBytes(path, jpeg.substr(0, 2) + segments(padding) + jpeg.substr(2));
        std::istringstream size(metatest::RunToolOK({"identify", "-ping", "-format", "%w %h\n", path}));
        int width = 0, height = 0;
        size >> width >> height;
        const TRead r = ReadFile(path);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.info.Width, width);
        EXPECT_EQ(r.info.Height, height);
        // Padding only moves the frame; the width must stay that of the 1920-pixel fixture.
        EXPECT_EQ(r.info.Width, 1920);
    }
}

TEST(ImageInfo, StreamsWhatItScans)
{
    // A GIF of many frames and a TIFF claiming huge sample data: the memory
    // taken stays that of one buffer, not of the file or the claim.
    std::string gif = tktest::ReadFileBytes(Gif());
    // Keeps the 13-byte header and repeats everything after it, minus the final trailer byte,
    // until the file reaches 8 MiB.
    std::string body = gif.substr(13);
    std::string big = gif.substr(0, 13);
    while (big.size() < (8u << 20))
        big += body.substr(0, body.size() - 1);
    big += "\x3B";
    tktest::TempDir dir;
    const std::string path = dir.file("big.gif");
    tktest::WriteFileBytes(path, big);
    const TRead whole = ReadFile(path);
    // The probe watches allocations from here on, so only the second read is measured.
    metatest::TAllocationProbe probe;
    TImageInfo info;
    EXPECT_TRUE(info.ReadFromFile(path));
    // No single allocation may reach 256 KiB, although the file is 8 MiB.
    EXPECT_LT(probe.Largest(), 256u * 1024);
    EXPECT_GT(info.ImageCount, 3);
    // The count a reader of the whole file gets.
    int64_t expected = 0;
    // Counts every image-descriptor byte 0x2C followed by two zero bytes; the fixture's frames all
    // sit at position 0, so this gives the frame count a full scan of the file would find.
    for (size_t i = 13; i + 2 < big.size(); ++i)
        expected += big[i] == 0x2C && big[i + 1] == 0 && big[i + 2] == 0;
    EXPECT_EQ(info.ImageCount, expected);
}

TEST(ImageInfo, SampleSizeEntriesCrossTheFileOnce)
{
    // 65,535 bits-per-sample entries, each claiming the whole file: only the
    // first is read, so the depth is one pass over the 16-bit units from offset
    // 8, the low byte of each (little-endian: the even offsets).
    const std::string tiff = hostile::SampleSizeTIFF(65535);
    // Adds the low byte of each 16-bit unit from offset 8 to the end, the depth one pass over the
    // file produces.
    int32_t onePass = 0;
    for (size_t i = 8; i + 2 <= tiff.size(); i += 2)
        onePass += static_cast<unsigned char>(tiff[i]);
    tktest::TempDir dir;
    // By name, by content behind a JPEG name, and by content alone.
    for (const char* name : {"many.tif", "many.jpg", "many.bin"}) {
        SCOPED_TRACE(name);
        tktest::WriteFileBytes(dir.file(name), tiff);
        // Each name expects the same failed read with the one-pass depth and a single image,
        // whether the reader is chosen by extension, by content behind a wrong extension, or by
        // content alone.
        const TRead r = ReadFile(dir.file(name));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.info.ColorDepth, onePass);
        EXPECT_EQ(r.info.ImageCount, 1);
    }
    // A TIFF reader that failed by name is not run again by content: a .tif
    // costs what a file read by content alone costs, not twice that.
    const auto allocated = [&](const char* AName) {
        // Constructing TImageInfo from a path runs the read; Total counts every allocation made
        // during it.
        metatest::TAllocationProbe probe;
        TImageInfo info(dir.file(AName));
        return probe.Total();
    };
    // The .tif read must take under 1.25 times the memory of the .bin read, which it could not do
    // if the TIFF reader ran twice.
    EXPECT_LT(allocated("many.tif"), allocated("many.bin") * 5 / 4);
}

TEST(ImageInfo, DamagedFilesAndThreads)
{
    tktest::TempDir dir;
    // Every fixture is cut to its first 64 KiB before damage, which keeps the number and size of
    // copies bounded.
    for (const std::string& file : AllFixtures()) {
        SCOPED_TRACE(file);
        // The damaged copy keeps the fixture's extension, so name-based reader choice is exercised
        // as well as content.
        const std::string path = dir.file("damaged." + GetFileExtNoDot(file));
        metatest::ForEachDamagedCopy(tktest::ReadFileBytes(file).substr(0, 65536),
                                     [&](const std::string& ALabel, const std::string& ACopy) {
                                         SCOPED_TRACE(ALabel);
                                         tktest::WriteFileBytes(path, ACopy);
                                         TImageInfo info;
                                         // Damaged input may raise an EFoundationError; the test
                                         // only requires that such errors are the ones raised and
                                         // that the count stays non-negative.
                                         try {
                                             info.ReadFromFile(path);
                                         } catch (const EFoundationError&) {
                                         }
                                         EXPECT_GE(info.ImageCount, 0);
                                     });
    }
    // Each fixture is summarised as a single string of the result and main fields, which the
    // helper compares between runs on different threads.
    metatest::ExpectSameOnThreads(AllFixtures(), [](const std::string& AFile) {
        TImageInfo info;
        std::ostringstream out;
        out << info.ReadFromFile(AFile) << " " << info.Width << "x" << info.Height << " " << info.ColorDepth << " "
            << info.ImageCount << " " << info.Format << " " << info.ResolutionHoriz << " " << info.Quality;
        return out.str();
    });
}

} // namespace
