/*
 * Checks a PNG decoder and the picture loaders built on it against Qt's own PNG reader. The test
 * builds files here byte by byte, covering every row filter, bit depth, palette and tRNS, and also
 * uses files written by Qt and by ImageMagick and the program's resources. In each case the loader
 * must give the same ARGB32 pixels as QImageReader, and the kinds the decoder reports as
 * Unsupported must still load with Qt's pixels. Damaged files must decode as Invalid with no
 * pixels and give null pictures and icons. A first test reads Qt's debug log to show that loading
 * the start pictures builds no image-format plugin loader.
 */
#include "QorPngDecoder.h"
#include "QorPngPicture.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// A static library's pictures register only through Q_INIT_RESOURCE, which
// must be expanded outside any namespace.
static void RegisterFrameworkPictures() { Q_INIT_RESOURCE(framework); }

namespace {

// ---------------------------------------------------------------------------
// PNG files written here byte by byte, so each filter and each damage is
// exactly where the test puts it.

void AppendUInt32BE(std::string& AOut, uint32_t AValue)
{
    // Writes the most significant byte first, as PNG stores every integer: 13 gives 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8)
        AOut.push_back(char((AValue >> shift) & 0xFF));
}

// A PNG chunk: the length counts only the data, and the CRC covers the type and data but not the
// length.
std::string Chunk(const std::string& AType, const std::string& AData)
{
    std::string chunk;
    AppendUInt32BE(chunk, uint32_t(AData.size()));
    const std::string body = AType + AData;
    chunk += body;
    // Starting from 0 gives zlib's initial CRC, so the value is the standard CRC-32 of type plus
    // data.
    AppendUInt32BE(chunk, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return chunk;
}

// Gives a zlib stream, with its header and Adler-32 checksum, which is what IDAT data holds.
// compressBound sizes the buffer for the worst case, and compress2 sets size to the bytes really
// written.
std::string Deflate(const std::string& ABytes)
{
    uLongf size = compressBound(uLong(ABytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(ABytes.data()),
              uLong(ABytes.size()), 9);
    out.resize(size);
    return out;
}

// The 13 bytes of IHDR data: width, height, depth and colour type, then compression and filter
// methods left at 0, then the interlace method.
std::string Header(uint32_t AWidth, uint32_t AHeight, int ADepth, int AColourType, int AInterlace = 0)
{
    std::string data;
    AppendUInt32BE(data, AWidth);
    AppendUInt32BE(data, AHeight);
    data += char(ADepth);
    data += char(AColourType);
    data += std::string(2, '\0');
    data += char(AInterlace);
    return data;
}

// An empty Palette or Transparency leaves that chunk out of the file.
struct TPngParts {
    std::string HeaderData;
    std::string Palette;
    std::string Transparency;
    std::string ImageData; // deflated rows, filter bytes included
};

std::string Assemble(const TPngParts& AParts)
{
    // The fixed 8-byte PNG signature.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += Chunk("IHDR", AParts.HeaderData);
    // An ancillary chunk the decoder must skip. The length 24 keeps the NUL that ends the keyword:
    // 7 letters, the NUL and 16 letters of text.
    png += Chunk("tEXt", std::string("Comment\0made by the test", 24));
    if (!AParts.Palette.empty())
        png += Chunk("PLTE", AParts.Palette);
    if (!AParts.Transparency.empty())
        png += Chunk("tRNS", AParts.Transparency);
    // The image data split over two chunks, as writers do for large images.
    const size_t half = AParts.ImageData.size() / 2;
    // With an odd size the second chunk gets the extra byte. The decoder must join the chunks
    // before inflating, because the zlib stream is cut mid-way.
    png += Chunk("IDAT", AParts.ImageData.substr(0, half));
    png += Chunk("IDAT", AParts.ImageData.substr(half));
    // IEND carries no data, only its length, type and CRC.
    png += Chunk("IEND", "");
    return png;
}

// Filters each raw row with the filter its row number picks, cycling through
// all five (AFirstFilter first).
std::string FilterRows(const std::vector<std::string>& ARows, size_t AStep, int AFirstFilter = 0)
{
    std::string out;
    // The row above the first is taken as zeros, as PNG defines, so Up and Paeth on row 0 predict
    // from 0.
    std::string previous(ARows.empty() ? 0 : ARows[0].size(), '\0');
    for (size_t y = 0; y < ARows.size(); ++y) {
        // AFirstFilter 2 gives rows 0 to 4 the filters 2, 3, 4, 0, 1, then the cycle repeats.
        const int filter = int((y + AFirstFilter) % 5);
        const auto& row = ARows[y];
        out += char(filter);
        for (size_t i = 0; i < row.size(); ++i) {
            const int raw = uint8_t(row[i]);
            // AStep is the bytes of one pixel, or 1 when pixels are smaller than a byte; bytes of
            // the first pixel have no left or upper-left neighbour and use 0.
            const int left = i >= AStep ? uint8_t(row[i - AStep]) : 0;
            const int up = uint8_t(previous[i]);
            const int upLeft = i >= AStep ? uint8_t(previous[i - AStep]) : 0;
            int predicted = 0;
            switch (filter) {
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            // Average rounds down: left 3 and up 6 predict 4.
            case 3: predicted = (left + up) / 2; break;
            case 4: {
                const int p = left + up - upLeft;
                const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                // Paeth picks the neighbour nearest to left + up - upLeft, with ties going to
                // left, then up.
                predicted = pa <= pb && pa <= pc ? left : (pb <= pc ? up : upLeft);
                break;
            }
            default: break;
            }
            // The difference wraps modulo 256, and the decoder adds the prediction back: raw 5
            // with prediction 10 is stored as 251.
            out += char((raw - predicted) & 0xFF);
        }
        // Predictions use the raw bytes of the row above, not its filtered bytes.
        previous = row;
    }
    return out;
}

// Rows of a varied pattern: ABytesPerRow bytes each.
std::vector<std::string> PatternRows(size_t AHeight, size_t ABytesPerRow, int AModulo = 256)
{
    // Bytes come out in 0 to AModulo - 1. At depths below 8 each byte packs several samples, so
    // any byte is a valid packed row.
    std::vector<std::string> rows(AHeight, std::string(ABytesPerRow, '\0'));
    for (size_t y = 0; y < AHeight; ++y)
        for (size_t i = 0; i < ABytesPerRow; ++i)
            rows[y][i] = char(((y * 37 + i * 11 + (i * y) % 7) * 13) % AModulo);
    return rows;
}

// ACount RGB triples, 3 bytes each, with the three channels varied differently.
std::string PaletteOf(int ACount)
{
    std::string palette;
    for (int i = 0; i < ACount; ++i) {
        palette += char(i * 53 % 256);
        palette += char(255 - i * 17 % 256);
        palette += char(i * 91 % 256);
    }
    return palette;
}

// Synthetic files: every filter, odd widths that leave bits over in a byte.
TPngParts RGBAParts()
{
    // RGBA: 13 by 11 at 8 bits, 4 bytes a pixel, so rows of 52 bytes and a step of 4.
    return {Header(13, 11, 8, 6), {}, {}, Deflate(FilterRows(PatternRows(11, 13 * 4), 4))};
}
// RGB: 9 by 10, 3 bytes a pixel, with the filters starting at Average.
TPngParts RGBParts() { return {Header(9, 10, 8, 2), {}, {}, Deflate(FilterRows(PatternRows(10, 9 * 3), 3, 2))}; }
TPngParts GreyAlphaParts()
{
    // Grey with alpha: 7 by 6, 2 bytes a pixel, with the filters starting at Paeth.
    return {Header(7, 6, 8, 4), {}, {}, Deflate(FilterRows(PatternRows(6, 7 * 2), 2, 4))};
}
TPngParts GreyParts(int ADepth)
{
    const uint32_t width = 11;
    // Row bytes round up: 11 pixels at 1 bit take 2 bytes with 5 bits left over, at 2 bits 3
    // bytes, and at 4 bits 6 bytes.
    return {Header(width, 10, ADepth, 0), {}, {}, Deflate(FilterRows(PatternRows(10, (width * ADepth + 7) / 8), 1))};
}
// Indexes kept inside a palette of 2^depth entries, so every packed sample
// is valid; the tRNS covers only the first entries, as writers shorten it.
TPngParts PaletteParts(int ADepth, bool ATransparent)
{
    const uint32_t width = 13;
    // At depth 8 this gives 256 entries, so every byte value is an index the palette holds.
    const int count = 1 << ADepth;
    std::string transparency;
    // Depth 2 gives 3 alpha values for 4 entries; the entry past them stays opaque.
    if (ATransparent)
        for (int i = 0; i < count / 2 + 1; ++i)
            transparency += char(i * 97 % 256);
    // Width 13 leaves bits over at depths 1, 2 and 4: at 2 bits, 26 bits fill 4 bytes.
    return {Header(width, 9, ADepth, 3), PaletteOf(count), transparency,
            Deflate(FilterRows(PatternRows(9, (width * ADepth + 7) / 8), 1, 1))};
}

// ---------------------------------------------------------------------------

QImage QtReads(const QString& APath)
{
    QImageReader reader(APath, "png");
    // With detection off the reader uses the PNG handler only, whatever the bytes look like.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Pixels of both, as drawn: both turned into ARGB32.
testing::AssertionResult SamePixels(const QImage& AOurs, const QImage& AQts)
{
    // A file Qt cannot read fails rather than matching nothing.
    if (AQts.isNull())
        return testing::AssertionFailure() << "Qt's reader gives no image";
    if (AOurs.isNull())
        return testing::AssertionFailure() << "we give no image";
    if (AOurs.size() != AQts.size())
        return testing::AssertionFailure() << "sizes differ";
    // Palette, grey and RGB32 images are compared as the same 32-bit values. The first pixel that
    // differs is reported in hex.
    const QImage ours = AOurs.convertToFormat(QImage::Format_ARGB32);
    const QImage qts = AQts.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            if (ours.pixel(x, y) != qts.pixel(x, y))
                return testing::AssertionFailure() << "pixel " << x << "," << y << ": ours " << std::hex
                                                   << ours.pixel(x, y) << ", Qt's " << qts.pixel(x, y);
    return testing::AssertionSuccess();
}

TPngDecodeResult DecodeFile(const QString& APath)
{
    QFile file(APath);
    // A file that cannot be opened counts as Invalid.
    if (!file.open(QIODevice::ReadOnly))
        return TPngDecodeResult::Invalid;
    const QByteArray bytes = file.readAll();
    TPngPixels pixels;
    // Only the result is kept; the pixels are dropped.
    return DecodePng(std::string_view(bytes.constData(), size_t(bytes.size())), pixels);
}

// Checks one file: decoded by us (or left to Qt's reader when AOurs is
// false), and the same pixels as Qt's reader, in a format fit for drawing.
void CheckFile(const QString& APath, bool AOurs)
{
    SCOPED_TRACE(APath.toStdString());
    // Unsupported files must still load below with Qt's pixels.
    EXPECT_EQ(DecodeFile(APath), AOurs ? TPngDecodeResult::Decoded : TPngDecodeResult::Unsupported);
    const QImage ours = LoadPngImage(APath);
    EXPECT_TRUE(SamePixels(ours, QtReads(APath)));
    if (AOurs) {
        // Only decoded files have their format checked; files left to Qt keep whatever format its
        // reader gives.
        EXPECT_TRUE(ours.format() == QImage::Format_ARGB32 || ours.format() == QImage::Format_RGB32);
    }
    // The picture and the icon are checked as well as the image, for every file.
    EXPECT_FALSE(LoadPngPicture(APath).isNull());
    EXPECT_FALSE(LoadPngIcon(APath).isNull());
}

// A picture from Qt's own resources, read together with the program's own.
const QString kFusionGroupBox = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// Pictures the program reads while it starts.
QStringList OwnStartPictures()
{
    // Registered before the listing, or :/res would show no files.
    RegisterFrameworkPictures();
    QStringList paths{kFusionGroupBox};
    // Lists only files directly in :/res, since no Subdirectories flag is given.
    QDirIterator it(QStringLiteral(":/res"), QDir::Files);
    while (it.hasNext())
        paths << it.next();
    return paths;
}

// ---------------------------------------------------------------------------
// First in the file, so that it runs before any other test here has made
// Qt's image-format loader (ctest runs each test in a process of its own).

std::vector<QString>* gLoaderMessages = nullptr;
// Messages of other categories go on to this handler, and it is put back at the end.
QtMessageHandler gPreviousHandler = nullptr;

void CollectLoaderMessages(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage)
{
    // A null category is compared as an empty string. Only factory-loader messages are collected,
    // and only while the vector is set.
    if (gLoaderMessages && QLatin1String(AContext.category ? AContext.category : "") ==
                               QLatin1String("qt.core.plugin.factoryloader")) {
        gLoaderMessages->push_back(AMessage);
        return;
    }
    if (gPreviousHandler)
        gPreviousHandler(AType, AContext, AMessage);
}

TEST(QorPngPictureStart, OwnPicturesBuildNoImageFormatLoader)
{
    // The checks run only when this returns false.
    if (tktest::RanInFreshProcess())
        return;
    std::vector<QString> messages;
    gLoaderMessages = &messages;
    gPreviousHandler = qInstallMessageHandler(CollectLoaderMessages);
    // Turns on the loader's debug messages, so each factory it builds shows in the log.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.plugin.factoryloader.debug=true"));
    // Counts the collected messages that mention the image formats plugins.
    const auto countImageFormats = [&messages] {
        int count = 0;
        for (const QString& message : messages)
            count += message.contains(QLatin1String("imageformats")) ? 1 : 0;
        return count;
    };

    const QStringList paths = OwnStartPictures();
    // More than one path means :/res gave at least one picture beside Qt's own.
    ASSERT_GT(paths.size(), 1);
    for (const QString& path : paths)
        EXPECT_FALSE(LoadPngPicture(path).isNull()) << path.toStdString();
    const int byOurs = countImageFormats();
    // The same check sees Qt's reader build the loader, or it proves nothing.
    const QImage byQt = QtReads(kFusionGroupBox);
    const int byQts = countImageFormats();

    // Undone in this order, with the pointer cleared last, so that a late message is not pushed
    // into the vector once it is gone.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.plugin.factoryloader.debug=false"));
    qInstallMessageHandler(gPreviousHandler);
    gLoaderMessages = nullptr;
    EXPECT_EQ(byOurs, 0);
    EXPECT_GT(byQts, 0) << "the image-format loader was made before this test";
    EXPECT_FALSE(byQt.isNull());
}

// ---------------------------------------------------------------------------

TEST(QorPngPicture, OwnAndQtResourcesMatchQtsReader)
{
    // The start pictures must all be decoded by ours, not left to Qt.
    for (const QString& path : OwnStartPictures())
        CheckFile(path, true);
    // Every PNG of the tree, read from the file.
    int count = 0;
    // Searches the resource tree recursively; more than 10 files shows the folder was found.
    QDirIterator it(QStringLiteral(TK_RESOURCES_DIR), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        CheckFile(it.next(), true);
        ++count;
    }
    EXPECT_GT(count, 10);
}

TEST(QorPngPicture, WrittenFilesMatchQtsReader)
{
    struct TCase {
        const char* Name;
        TPngParts Parts;
    };
    // Colour types 6, 2, 4 and 0, grey at every depth, and palettes at 1, 2, 4 and 8 bits, with
    // and without tRNS.
    const TCase cases[] = {
        {"rgba", RGBAParts()},
        {"rgb", RGBParts()},
        {"grey_alpha", GreyAlphaParts()},
        {"grey1", GreyParts(1)},
        {"grey2", GreyParts(2)},
        {"grey4", GreyParts(4)},
        {"grey8", GreyParts(8)},
        {"palette1", PaletteParts(1, false)},
        {"palette2_trns", PaletteParts(2, true)},
        {"palette4_trns", PaletteParts(4, true)},
        {"palette8", PaletteParts(8, false)},
        {"palette8_trns", PaletteParts(8, true)},
    };
    tktest::TempDir dir;
    for (const TCase& c : cases) {
        const std::string path = dir.file(std::string(c.Name) + ".png");
        tktest::WriteFileBytes(path, Assemble(c.Parts));
        CheckFile(QString::fromStdString(path), true);
    }
}

TEST(QorPngPicture, QtWrittenFilesMatchQtsReader)
{
    // Alpha varies across the image, so blending differences would show.
    QImage argb(23, 14, QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            argb.setPixel(x, y, qRgba(x * 11, y * 17, (x * y) % 256, (x * 13 + y * 7) % 256));
    QImage indexed(17, 9, QImage::Format_Indexed8);
    // Four entries, opaque, half transparent, fully transparent and grey, so the writer must store
    // transparency.
    indexed.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 128, 0, 100), qRgba(0, 0, 255, 0), qRgb(9, 9, 9)});
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, uint((x + y) % 4));
    // 1-bit, with a sparse pattern of set pixels over a width of 19 that leaves bits over.
    QImage mono(19, 5, QImage::Format_Mono);
    mono.fill(0);
    for (int x = 0; x < mono.width(); x += 3)
        mono.setPixel(x, x % 5, 1);
    const std::pair<const char*, QImage> images[] = {
        {"argb32", argb},
        {"rgb32", argb.convertToFormat(QImage::Format_RGB32)},
        {"grey8", argb.convertToFormat(QImage::Format_Grayscale8)},
        {"indexed8", indexed},
        {"mono", mono},
    };
    tktest::TempDir dir;
    for (const auto& [name, image] : images) {
        const QString path = QString::fromStdString(dir.file(std::string(name) + ".png"));
        // Qt's writer chooses the PNG kind, so no header fields are checked here.
        ASSERT_TRUE(image.save(path, "png")) << name;
        CheckFile(path, true);
    }
}

// The kinds of PNG, as ImageMagick writes them; the header fields are checked
// too, so that a changed writer cannot quietly test something else.
TEST(QorPngPicture, ImageMagickFilesMatchQtsReader)
{
    // The test fails when the convert tool is missing.
    ASSERT_TRUE(tktest::ToolInstalled("convert", "imagemagick"));
    tktest::TempDir dir;
    const std::string alpha = dir.file("alpha.png"), binary = dir.file("binary.png"), opaque = dir.file("opaque.png");
    // Three sources: alpha rising with the column, alpha 0 for the first 10 columns and 1 after,
    // and an opaque plasma with a fixed seed.
    const std::string sources =
        "convert -size 29x17 gradient:red-blue -alpha set -channel A -fx 'i/w' +channel " + tktest::ShellQuote(alpha) +
        " && convert -size 29x17 gradient:yellow-navy -alpha set -channel A -fx 'i<10?0:1' +channel " +
        tktest::ShellQuote(binary) + " && convert -size 29x17 -seed 3 plasma:fractal " + tktest::ShellQuote(opaque);
    int exitCode = -1;
    tktest::RunCommand(sources, &exitCode);
    ASSERT_EQ(exitCode, 0);

    struct TCase {
        const char* Name;
        const std::string& Source;
        // Source refers to one of the three path strings, which outlive the loop.
        std::string Options; // the output name follows
        const char* Prefix;
        int ColourType, Depth, Interlace;
        bool Transparency;
        bool Ours;
    };
    const std::string grey = "-colorspace Gray -define png:color-type=0 -define png:bit-depth=";
    const std::string palette = "-define png:color-type=3 -define png:bit-depth=";
    const std::string g8 = grey + "8", g4 = grey + "4", g2 = grey + "2", g1 = grey + "1";
    // The colour counts fit each depth: 200 colours in 8 bits, 15 in 4 bits, 4 in 2 bits and 2 in
    // 1 bit.
    const std::string p8 = "-colors 200 " + palette + "8", p4 = "-colors 15 " + palette + "4",
                      p2 = "-colors 4 -depth 2 " + palette + "2", p1 = "-colors 2 -depth 1 " + palette + "1";
    const std::string p4t = "-colors 16 " + palette + "4", p2t = "-colors 4 " + palette + "2",
                      p1t = "-colors 2 " + palette + "1";
    // Each case gives the header fields the file must have, and whether ours decodes it;
    // interlaced, 16-bit, and RGB or grey with tRNS must come back Unsupported.
    const TCase cases[] = {
        {"grey8", opaque, g8, "", 0, 8, 0, false, true},
        {"grey4", opaque, g4, "", 0, 4, 0, false, true},
        {"grey2", opaque, g2, "", 0, 2, 0, false, true},
        {"grey1", opaque, g1, "", 0, 1, 0, false, true},
        {"grey_alpha", alpha, "-colorspace Gray -define png:color-type=4 -define png:bit-depth=8", "", 4, 8, 0, false,
         true},
        {"rgb", opaque, "", "PNG24:", 2, 8, 0, false, true},
        {"rgba", alpha, "", "PNG32:", 6, 8, 0, false, true},
        {"palette8", opaque, p8, "", 3, 8, 0, false, true},
        {"palette8_trns", alpha, "", "PNG8:", 3, 8, 0, true, true},
        {"palette4", opaque, p4, "", 3, 4, 0, false, true},
        {"palette4_trns", binary, p4t, "PNG8:", 3, 4, 0, true, true},
        {"palette2", opaque, p2, "", 3, 2, 0, false, true},
        {"palette2_trns", binary, p2t, "PNG8:", 3, 2, 0, true, true},
        {"palette1", opaque, p1, "", 3, 1, 0, false, true},
        {"palette1_trns", binary, p1t, "PNG8:", 3, 1, 0, true, true},
        // Left to Qt's reader, which must still read them.
        {"interlaced", alpha, "-interlace PNG", "PNG32:", 6, 8, 1, false, false},
        {"interlaced_palette", opaque, "-interlace PNG " + p4, "", 3, 4, 1, false, false},
        {"rgb16", opaque, "", "PNG48:", 2, 16, 0, false, false},
        {"rgba16", alpha, "", "PNG64:", 6, 16, 0, false, false},
        {"rgb_trns", binary, "", "PNG24:", 2, 8, 0, true, false},
        {"grey_trns", binary, g8, "", 0, 8, 0, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The prefix on the output name picks ImageMagick's PNG kind, such as PNG32:.
        const std::string out = dir.file(std::string(c.Name) + ".png");
        tktest::RunCommand("convert " + tktest::ShellQuote(c.Source) + " " + c.Options + " " +
                               tktest::ShellQuote(c.Prefix + out) + " 2>&1",
                           &exitCode);
        ASSERT_EQ(exitCode, 0);
        const std::string bytes = tktest::ReadFileBytes(out);
        // The signature's 8 bytes and IHDR's 4 + 4 + 13 + 4 make 33. Depth sits at 24, after 8 + 4
        // + 4 bytes and width and height; colour type is at 25 and interlace at 28.
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(int(uint8_t(bytes[24])), c.Depth);
        EXPECT_EQ(int(uint8_t(bytes[25])), c.ColourType);
        EXPECT_EQ(int(uint8_t(bytes[28])), c.Interlace);
        // Searches the whole file, so any tRNS chunk counts.
        EXPECT_EQ(bytes.find("tRNS") != std::string::npos, c.Transparency);
        CheckFile(QString::fromStdString(out), c.Ours);
    }
}

// ---------------------------------------------------------------------------

TEST(QorPngPicture, DamagedFilesGiveNullPictures)
{
    const std::string good = Assemble(PaletteParts(2, true));
    // Finds the type field of the first IDAT; its length field's top byte is at imageDataAt - 4.
    const size_t imageDataAt = good.find("IDAT");
    const size_t endAt = good.find("IEND");
    const auto flipped = [](std::string ABytes, size_t AAt) {
        // Flips one bit of the byte, so the damage is exactly one byte.
        ABytes[AAt] = char(ABytes[AAt] ^ 0x40);
        return ABytes;
    };
    const auto withHeader = [](const std::string& AHeader) {
        TPngParts parts = RGBParts();
        parts.HeaderData = AHeader;
        return Assemble(parts);
    };
    const auto withData = [](TPngParts AParts, const std::string& ARaw) {
        AParts.ImageData = Deflate(ARaw);
        return Assemble(AParts);
    };
    // Palette images of 2 bits, 13 pixels (4 bytes) a row, 9 rows.
    const std::string rowOfIndex3 = std::string(1, '\0') + std::string(4, '\xFF');
    std::string fourEntries = rowOfIndex3;
    // The other rows are index 0 with filter None, so only the palette's size decides whether
    // index 3 is valid.
    for (int i = 1; i < 9; ++i)
        fourEntries += std::string(5, '\0');
    TPngParts threeEntries = PaletteParts(2, false);
    threeEntries.Palette = PaletteOf(3);
    TPngParts noPalette = PaletteParts(2, false);
    noPalette.Palette.clear();
    std::string badFilter = fourEntries;
    // Byte 5 is the second row's filter byte; 5 is past the five filter types 0 to 4.
    badFilter[5] = 5;
    std::string hugeLength = good;
    // Sets the top byte of IDAT's length, so the length runs far past the file's end.
    hugeLength[imageDataAt - 4] = '\x7F';

    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    // Offset 29 is IHDR's CRC, after 8 + 4 + 4 + 13 bytes. imageDataAt + 5 is a data byte covered
    // by IDAT's CRC. endAt - 4 ends the file just before IEND. Per these cases, sides up to 16384
    // pass but 16384 by 16384 is too many pixels.
    const TCase cases[] = {
        {"empty", ""},
        {"in the signature", good.substr(0, 5)},
        {"after the signature", good.substr(0, 8)},
        {"in the header", good.substr(0, 20)},
        {"in the image data", good.substr(0, imageDataAt + 10)},
        {"before the end", good.substr(0, endAt - 4)},
        {"in the end's CRC", good.substr(0, good.size() - 2)},
        {"bad header CRC", flipped(good, 29)},
        {"bad image data CRC", flipped(good, imageDataAt + 5)},
        {"zero width", withHeader(Header(0, 10, 8, 2))},
        {"zero height", withHeader(Header(9, 0, 8, 2))},
        {"side too long", withHeader(Header(16385, 10, 8, 2))},
        {"too many pixels", withHeader(Header(16384, 16384, 8, 2))},
        {"bad depth", withHeader(Header(9, 10, 3, 2))},
        {"bad colour type", withHeader(Header(9, 10, 8, 5))},
        {"short image data", withData(PaletteParts(2, false), fourEntries.substr(0, fourEntries.size() - 5))},
        {"row cut short", withData(PaletteParts(2, false), fourEntries.substr(0, fourEntries.size() - 1))},
        {"damaged zlib stream", [&] {
             TPngParts parts = PaletteParts(2, false);
             // The zlib header check needs CMF times 256 plus FLG to be a multiple of 31; with CMF
             // 0x78 and FLG 0 that is 30720, which leaves 30.
             parts.ImageData[1] = '\0'; // the header's check fails
             return Assemble(parts);
         }()},
        {"not zlib at all", [&] {
             TPngParts parts = PaletteParts(2, false);
             // The first byte 0x55 gives compression method 5, not deflate's 8.
             parts.ImageData = std::string(40, '\x55');
             return Assemble(parts);
         }()},
        {"palette index past the palette", withData(threeEntries, fourEntries)},
        {"no palette", withData(noPalette, fourEntries)},
        {"bad filter byte", withData(PaletteParts(2, false), badFilter)},
        {"chunk length past the end", hugeLength},
    };
    tktest::TempDir dir;
    // The good file reads, so each damage is what breaks the others.
    tktest::WriteFileBytes(dir.file("good.png"), good);
    // The good file must decode as ours, so each case fails only through its own damage.
    CheckFile(QString::fromStdString(dir.file("good.png")), true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPngPixels pixels;
        EXPECT_EQ(DecodePng(c.Bytes, pixels), TPngDecodeResult::Invalid);
        // A failed decode must also leave the pixels empty.
        EXPECT_TRUE(pixels.Pixels.empty());
        // Every case overwrites the same file.
        const std::string path = dir.file("damaged.png");
        tktest::WriteFileBytes(path, c.Bytes);
        EXPECT_TRUE(LoadPngPicture(QString::fromStdString(path)).isNull());
        EXPECT_TRUE(LoadPngIcon(QString::fromStdString(path)).isNull());
    }
    // A missing file also gives a null picture.
    EXPECT_TRUE(LoadPngPicture(QString::fromStdString(dir.file("missing.png"))).isNull());
}

} // namespace
