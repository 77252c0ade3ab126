/*
 * Reads the pixel size, colour depth, resolution, image count and a rough JPEG quality figure from
 * the headers of raster image files, without decoding pixels. ReadFromFile clears every value and
 * opens the file. It then hands an extension table, a callback that runs one reader through
 * RunReader, and a content-detection callback to mediareader::ReadByExtensionThenContent, and it
 * sets the aspect ratio last. Every reader seeks to the offsets it needs itself, so several
 * readers can run on one stream in turn. ReadingWhole turns a short read of the typed stream
 * readers (EMetadataError) into a plain False. A reader may leave some fields set even when it
 * returns False.
 */
#include "QorImageInfo.h"

#include "QorBasic.h"
#include "MediaReaderChoice.h"
#include "QorMetaStreams.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using mediareader::kScanBuffer;

// The PNG signature, compared whole in detection, in ReadPNG, and for PNG images stored inside
// icons.
constexpr unsigned char kPNGSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Clamps rather than wraps. For example, a TIFF width stored as the unsigned 32-bit value
// 4294967295 gives 2147483647, not -1.
int32_t Clamp32(int64_t AValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(AValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A short read of the typed readers means the format's fields are not all there.
template <typename F> bool ReadingWhole(F&& ARead)
{
    // Only EMetadataError is turned into False; any other exception passes on, and a False from
    // the reader itself is returned as it is.
    try {
        return ARead();
    } catch (const EMetadataError&) {
        return false;
    }
}

// PNG's bits per pixel from the bit depth and colour type of its header.
int32_t PNGColorDepth(uint8_t ABitDepth, uint8_t AColorType)
{
    // PNG's colour type gives the samples per pixel: 2 (truecolour) has three, 4 (grey with alpha)
    // two, 6 (truecolour with alpha) four, and all others one. Bit depth 8 with type 6 gives 32.
    switch (AColorType) {
    case 2:
        return 3 * ABitDepth;
    case 4:
        return 2 * ABitDepth;
    case 6:
        return 4 * ABitDepth;
    default:
        return ABitDepth;
    }
}

// Ties a stream to one byte order. The no-argument readers read at the stream's position and
// advance it, while the pointer readers decode bytes already held in a buffer, such as a 12-byte
// directory entry. The stream must outlive the reader.
class TTIFFReader {
public:
    TTIFFReader(TMetaStream& AStream, bool ABigEndian) : stream_(AStream), bigEndian_(ABigEndian) { }
    uint16_t U16() { return bigEndian_ ? stream_.ReadUInt16BE() : stream_.ReadUInt16LE(); }
    uint32_t U32() { return bigEndian_ ? stream_.ReadUInt32BE() : stream_.ReadUInt32LE(); }
    uint16_t U16(const unsigned char* AData) const { return bigEndian_ ? UInt16BE(AData) : UInt16LE(AData); }
    uint32_t U32(const unsigned char* AData) const { return bigEndian_ ? UInt32BE(AData) : UInt32LE(AData); }
    bool BigEndian() const { return bigEndian_; }

private:
    TMetaStream& stream_;
    bool bigEndian_;
};

// Bytes per value of a TIFF field type: BYTE, ASCII, SBYTE and UNDEFINED take 1, the shorts 2, the
// longs and FLOAT 4, and the rationals and DOUBLE 8. An unknown type gives 0, so sampleBits reads
// nothing for it.
int64_t TIFFTypeSize(uint16_t AType)
{
    switch (AType) {
    case 1: case 2: case 6: case 7:
        return 1;
    case 3: case 8:
        return 2;
    case 4: case 9: case 11:
        return 4;
    case 5: case 10: case 12:
        return 8;
    default:
        return 0;
    }
}

// Sums the low bytes of the 16-bit units of ABytes, in the file's byte order.
int64_t SumLowBytes(const unsigned char* ABytes, size_t ACount, bool ABigEndian)
{
    int64_t sum = 0;
    // The bound skips an odd last byte. Big-endian bytes 00 08 00 08 00 08 sum to 24, and a value
    // above 255 adds only its low byte.
    for (size_t i = 0; i + 2 <= ACount; i += 2)
        sum += ABigEndian ? ABytes[i + 1] : ABytes[i];
    return sum;
}

} // namespace

bool TIFFByteOrder(const unsigned char* AHeader, bool& ABigEndian)
{
    // Reads four bytes from AHeader: "II" with 42 is little-endian and "MM" with 42 is big-endian.
    // On False, ABigEndian is left untouched.
    if (std::memcmp(AHeader, "II\x2A\x00", 4) == 0)
        ABigEndian = false;
    else if (std::memcmp(AHeader, "MM\x00\x2A", 4) == 0)
        ABigEndian = true;
    else
        return false;
    return true;
}

namespace {

TImageInfoFormat DetectFormat(TMetaStream& AFile)
{
    // The signature tests run in this order on the first eight bytes. A file under 10 bytes is
    // unknown even when its signature matches. No signature here yields TGA, so a TGA file is
    // never detected by content.
    AFile.Seek(0);
    if (AFile.Size() < 10)
        return iifUnknow;
    unsigned char b[8];
    AFile.ReadBuffer(b, sizeof b);
    if (b[0] == 0xFF && b[1] == 0xD8)
        return iifJPG;
    if (std::memcmp(b, kPNGSignature, 8) == 0)
        return iifPNG;
    if (b[0] == 'B' && b[1] == 'M')
        return iifBMP;
    if (std::memcmp(b, "GIF8", 4) == 0 && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
        return iifGIF;
    // Only the match matters here; the byte order found is dropped.
    if (bool bigEndian; TIFFByteOrder(b, bigEndian))
        return iifTIFF;
    if (std::memcmp(b, "\x00\x00\x01\x00", 4) == 0)
        return iifICO;
    if (std::memcmp(b, "\x00\x00\x02\x00", 4) == 0)
        return iifCUR;
    if (std::memcmp(b, "8BPS", 4) == 0)
        return iifPSD;
    // Netpbm: the character after 'P' picks the family member, plain and raw variants alike ('1'
    // and '4' both give PBM).
    if (b[0] == 'P') {
        switch (b[1]) {
        case '1': case '4':
            return iifPBM;
        case '2': case '5':
            return iifPGM;
        case '3': case '6':
            return iifPPM;
        case '7':
            return iifPAM;
        case 'F': case 'f':
            return iifPFM;
        default:
            break;
        }
    }
    return iifUnknow;
}

} // namespace

TImageInfoFormat DetectImageFormat(const std::string& AFileName)
{
    // Detection alone: no field is read and no value is kept.
    TMetaFileStream file(AFileName);
    return DetectFormat(file);
}

TImageInfo::TImageInfo(const std::string& AFileName)
{
    // With an empty name, the values stay cleared and the file system is never touched.
    Clear();
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TImageInfo::Clear()
{
    FileName.clear();
    ResolutionUnit = 0;
    Width = 0;
    Height = 0;
    AspectRatioFactor = 0;
    AspectRatioStr.clear();
    ColorDepth = 0;
    Format = iifUnknow;
    ResolutionHoriz = 0;
    ResolutionVert = 0;
    ImageCount = 0;
    Quality = 0;
}

// ICO and CUR share ReadICO, and all Netpbm formats share ReadPNM, which sets Format itself from
// the magic. ReadTGA always gives False, and unknown formats give False as well.
bool TImageInfo::RunReader(TImageInfoFormat AFormat, TMetaStream& AFile)
{
    switch (AFormat) {
    case iifJPG:
        return ReadJPEG(AFile);
    case iifPNG:
        return ReadPNG(AFile);
    case iifBMP:
        return ReadBMP(AFile);
    case iifGIF:
        return ReadGIF(AFile);
    case iifTIFF:
        return ReadTIFF(AFile);
    case iifICO: case iifCUR:
        return ReadICO(AFile);
    case iifPSD:
        return ReadPSD(AFile);
    case iifTGA:
        return ReadTGA(AFile);
    case iifPBM: case iifPGM: case iifPPM: case iifPAM: case iifPFM:
        return ReadPNM(AFile);
    default:
        return false;
    }
}

bool TImageInfo::ReadFromFile(const std::string& AFileName)
{
    Clear();
    // Upper-cased so that "photo.jpg" matches the "JPG" entry of the table.
    const std::string extension = UTF8UpperCase(GetFileExtNoDot(AFileName));
    // No stat before the open: the open itself tells a missing file. A path
    // that is no file at all (missing, a folder) gives False; a file that is
    // there but cannot be read raises, as its reader would.
    TMetaFileStream file(AFileName, std::nothrow);
    if (!file.IsOpen() && file.IsMissingOrFolder())
        return false;
    // FileName is set as soon as the path names something, so it stays set even when the open
    // error below is raised.
    FileName = AFileName;
    if (!file.IsOpen())
        file.RaiseOpenError();

    // Several extensions share a reader. CUR goes to the icon reader, while PGM, PPM, PNM, PAM and
    // PFM go through iifPBM to ReadPNM, which then tells them apart by their magic.
    static const mediareader::TExtensionReader<TImageInfoFormat> kByExtension[] = {
        {"JPG", iifJPG}, {"JPEG", iifJPG}, {"JPE", iifJPG}, {"JFIF", iifJPG}, {"PNG", iifPNG},
        {"BMP", iifBMP}, {"DIP", iifBMP},  {"GIF", iifGIF}, {"TIFF", iifTIFF}, {"TIF", iifTIFF},
        {"ICO", iifICO}, {"CUR", iifICO},  {"PSD", iifPSD}, {"PDD", iifPSD},  {"PBM", iifPBM},
        {"PGM", iifPBM}, {"PPM", iifPBM},  {"PNM", iifPBM}, {"PAM", iifPBM},  {"PFM", iifPBM},
    };
    // Detection names the reader the way the table does: icons and cursors
    // share one, and so does the Netpbm family.
    const auto readerOf = [](TImageInfoFormat AFormat) {
        if (AFormat == iifCUR)
            return iifICO;
        if (AFormat >= iifPBM && AFormat <= iifPFM)
            return iifPBM;
        return AFormat;
    };
    const bool result = mediareader::ReadByExtensionThenContent(
        extension, kByExtension, [&](TImageInfoFormat AFormat) { return RunReader(AFormat, file); },
        [&] { return readerOf(DetectFormat(file)); });
    // Runs whether or not a reader succeeded, on whatever Width and Height were left.
    mediareader::SetAspectRatio(Width, Height, AspectRatioFactor, AspectRatioStr);
    return result;
}

bool TImageInfo::ReadJPEG(TMetaStream& AFile)
{
    AFile.Seek(0);
    // The segment walk stops eight bytes before the end, and a file of eight bytes or fewer gives
    // False at once.
    const int64_t limit = AFile.Size() - 8;
    if (limit <= 0)
        return false;
    return ReadingWhole([&] {
        if (AFile.ReadUInt8() != 0xFF || AFile.ReadUInt8() != 0xD8)
            return false;
        uint8_t b = AFile.ReadUInt8();
        // Every turn reads at least one byte and never steps back: a segment
        // length too small for its own header skips nothing instead of
        // sending the walk back to the marker it came from.
        while (AFile.Position() < limit && b == 0xFF) {
            const uint8_t marker = AFile.ReadUInt8();
            // Standalone markers (TEM, RST0 to RST7, SOI, EOI) carry no length. The walk steps
            // over one byte and reads the next byte as the candidate 0xFF.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
                AFile.Seek(1, TMetaSeekOrigin::Current);
                b = AFile.ReadUInt8();
            } else if (marker >= 0xC0 && marker <= 0xC3) {
                // SOF0 to SOF3: skips the segment length and the sample precision, then reads
                // height, width and component count. Three components give a ColorDepth of 24.
                AFile.Seek(3, TMetaSeekOrigin::Current);
                Height = AFile.ReadUInt16BE();
                Width = AFile.ReadUInt16BE();
                ColorDepth = 8 * AFile.ReadUInt8();
                Format = iifJPG;
                ImageCount = 1;
                const int64_t pixels = int64_t(Width) * Height;
                if (pixels > 0)
                    Quality = RoundHalfEven<int32_t>(100.0L * AFile.Size() / (pixels / 1.7L));
                return true;
            } else if (marker == 0xE0) {
                const uint16_t length = AFile.ReadUInt16BE();
                // APP0: steps over the five identifier bytes and the two version bytes to reach
                // the density units.
                AFile.Seek(7, TMetaSeekOrigin::Current);
                const uint8_t units = AFile.ReadUInt8();
                // JFIF unit 1 (per inch) and unit 2 (per centimetre) are kept, and others become
                // 0. ReadTIFF maps its units onto the same scale.
                ResolutionUnit = units == 1 ? 1 : units == 2 ? 2 : 0;
                ResolutionHoriz = AFile.ReadUInt16BE();
                ResolutionVert = AFile.ReadUInt16BE();
                // The 14 bytes already read are the length, identifier, version, units and both
                // densities; the rest, such as any thumbnail, is skipped.
                AFile.Seek(std::max(int64_t(length) - 14, int64_t(0)), TMetaSeekOrigin::Current);
                b = AFile.ReadUInt8();
            } else if (marker == 0xFF) {
                b = AFile.ReadUInt8();
            } else {
                // The length counts its own two bytes: a length of 16 skips 14 more.
                const uint16_t length = AFile.ReadUInt16BE();
                AFile.Seek(std::max(int64_t(length) - 2, int64_t(0)), TMetaSeekOrigin::Current);
                b = AFile.ReadUInt8();
            }
        }
        // No SOF segment before the limit or before a byte other than 0xFF, so False, though
        // resolution values read from APP0 stay set.
        return false;
    });
}

bool TImageInfo::ReadPNG(TMetaStream& AFile)
{
    AFile.Seek(0);
    // Signature (8 bytes), IHDR length and type (8), width at 16, height at 20, bit depth at 24
    // and colour type at 25. The chunk type itself is not checked.
    unsigned char header[26] = {};
    const size_t n = AFile.Read(header, sizeof header);
    if (n < 8 || std::memcmp(header, kPNGSignature, 8) != 0)
        return false;
    if (n < sizeof header)
        return false;
    // The whole 32-bit width and height: sizes of 65536 and more are real.
    Width = Clamp32(UInt32BE(header + 16));
    Height = Clamp32(UInt32BE(header + 20));
    ColorDepth = PNGColorDepth(header[24], header[25]);
    ImageCount = 1;
    // Width, Height and ColorDepth stay set even when this returns False.
    if (Width <= 0 || Height <= 0)
        return false;
    Format = iifPNG;
    return true;
}

bool TImageInfo::ReadBMP(TMetaStream& AFile)
{
    AFile.Seek(0);
    unsigned char header[54];
    // A 14-byte file header comes first, then the info header, whose size is at offset 14 and
    // picks the layout.
    if (AFile.Read(header, 14) < 14 || header[0] != 'B' || header[1] != 'M')
        return false;
    if (AFile.Read(header + 14, 4) < 4)
        return false;
    if (UInt32LE(header + 14) == 12) {
        // The OS/2 1.x core header: 16-bit width and height, planes, bits.
        if (AFile.Read(header + 18, 8) < 8)
            return false;
        Width = UInt16LE(header + 18);
        Height = UInt16LE(header + 20);
        ColorDepth = UInt16LE(header + 24);
    } else {
        // Every size other than 12 is read in the 40-byte layout: width at 18, height at 22, bit
        // count at 28.
        if (AFile.Read(header + 18, 36) < 36)
            return false;
        Width = static_cast<int32_t>(UInt32LE(header + 18));
        // Top-down bitmaps store the height negated.
        Height = Clamp32(std::abs(int64_t(static_cast<int32_t>(UInt32LE(header + 22)))));
        ColorDepth = UInt16LE(header + 28);
    }
    Format = iifBMP;
    ImageCount = 1;
    Quality = 100;
    return true;
}

bool TImageInfo::ReadGIF(TMetaStream& AFile)
{
    AFile.Seek(0);
    unsigned char header[13];
    if (AFile.Read(header, 6) < 6 || (std::memcmp(header, "GIF89a", 6) != 0 && std::memcmp(header, "GIF87a", 6) != 0))
        return false;
    if (AFile.Read(header + 6, 7) < 7)
        return false;
    // The logical screen size from the screen descriptor, not the size of any single frame.
    Width = UInt16LE(header + 6);
    Height = UInt16LE(header + 8);
    const uint8_t packed = header[10];
    // The low three bits of the packed byte give N, and the colour table holds 2^(N+1) entries of
    // three bytes. Packed 0xF7 gives ColorDepth 8 and a 768-byte table, so the scan starts at 781.
    ColorDepth = (packed & 7) + 1;
    int64_t start = 13;
    if (packed & 0x80)
        start += 3 * (int64_t(1) << ((packed & 7) + 1));

    // The last two bytes of a read are tested as a start only with the next read.
    int64_t count = 0;
    // Counts every occurrence of 2C 00 00 (an image separator followed by a zero left offset) from
    // the end of the colour table to the end of the file. This is a byte-pattern count over all
    // later bytes, not a walk of the blocks.
    mediareader::ScanWithOverlap(AFile, start, 2, [&](std::string_view ABytes, int64_t) {
        for (size_t i = 0; i + 2 < ABytes.size(); ++i)
            if (ABytes[i] == 0x2C && ABytes[i + 1] == 0 && ABytes[i + 2] == 0)
                ++count;
        return true;
    });
    ImageCount = Clamp32(count);
    Quality = 100;
    if (Width <= 0 || Height <= 0)
        return false;
    Format = iifGIF;
    return true;
}

bool TImageInfo::ReadTIFF(TMetaStream& AFile)
{
    // Starts from zero for the fields this reader sets, whatever ran before on this object.
    Width = Height = ColorDepth = ResolutionHoriz = ResolutionVert = ResolutionUnit = 0;
    AFile.Seek(0);
    unsigned char header[8];
    if (AFile.Read(header, 8) < 8)
        return false;
    bool bigEndian;
    if (!TIFFByteOrder(header, bigEndian))
        return false;
    TTIFFReader tiff(AFile, bigEndian);

    // One value of an entry; a rational is read where the entry points and
    // reading goes on after the entry.
    auto value = [&](uint16_t AType, const unsigned char* AField) -> int64_t {
        switch (AType) {
        case 3:
            return tiff.U16(AField);
        case 4:
            return tiff.U32(AField);
        case 5: {
            const int64_t back = AFile.Position();
            AFile.Seek(tiff.U32(AField));
            const uint32_t numerator = tiff.U32();
            const uint32_t denominator = tiff.U32();
            AFile.Seek(back);
            return denominator == 0 ? 0 : RoundHalfEven<int64_t>(static_cast<long double>(numerator) / denominator);
        }
        default:
            return 0;
        }
    };

    // The bits per sample of several samples: the 16-bit units of the data,
    // as far as the file holds them, streamed so a huge claimed count costs nothing.
    auto sampleBits = [&](uint16_t AType, uint32_t ACount, const unsigned char* AField) -> int64_t {
        // Values of four bytes or fewer sit in the entry itself, and larger ones at the offset it
        // holds. Three SHORT values 8, 8, 8 take six bytes, are read at the offset, and sum to 24.
        const int64_t dataBytes = int64_t(ACount) * TIFFTypeSize(AType);
        const int64_t unitBytes = std::min<int64_t>(dataBytes, int64_t(ACount) * 2);
        if (dataBytes <= 4)
            return SumLowBytes(AField, static_cast<size_t>(unitBytes), tiff.BigEndian());
        const int64_t back = AFile.Position();
        AFile.Seek(tiff.U32(AField));
        // Bounded by what remains after the offset and rounded down to whole 16-bit units.
        int64_t left = std::min(unitBytes, AFile.BytesLeft()) & ~int64_t(1);
        int64_t sum = 0;
        std::vector<unsigned char> buffer(kScanBuffer);
        while (left > 0) {
            const size_t n = AFile.Read(buffer.data(), static_cast<size_t>(std::min<int64_t>(left, kScanBuffer)));
            if (n == 0)
                break;
            sum += SumLowBytes(buffer.data(), n, tiff.BigEndian());
            left -= static_cast<int64_t>(n);
        }
        AFile.Seek(back);
        return sum;
    };

    return ReadingWhole([&] {
        // The first directory's offset sits at header bytes 4 to 7. Only that directory's tags are
        // read.
        AFile.Seek(tiff.U32(header + 4));
        const uint16_t entries = tiff.U16();
        bool sampleSizeRead = false;
        for (uint16_t i = 0; i < entries; ++i) {
            unsigned char entry[12];
            AFile.ReadBuffer(entry, sizeof entry);
            const uint16_t tag = tiff.U16(entry);
            const uint16_t type = tiff.U16(entry + 2);
            const uint32_t count = tiff.U32(entry + 4);
            const unsigned char* field = entry + 8;
            switch (tag) {
            case 256:
                Width = Clamp32(value(type, field));
                break;
            case 257:
                Height = Clamp32(value(type, field));
                break;
            case 258:
                // Only the first entry counts: each later one could make the
                // sample scan cross the whole file again.
                if (!sampleSizeRead)
                    ColorDepth = Clamp32(count == 1 ? value(type, field) : sampleBits(type, count, field));
                sampleSizeRead = true;
                break;
            case 282:
                ResolutionHoriz = Clamp32(value(type, field));
                break;
            case 283:
                ResolutionVert = Clamp32(value(type, field));
                break;
            // TIFF's ResolutionUnit 2 (inch) becomes 1 and 3 (centimetre) becomes 2. Unit 1 (none)
            // leaves 0.
            case 296: {
                const int64_t unit = value(type, field);
                if (unit == 2)
                    ResolutionUnit = 1;
                else if (unit == 3)
                    ResolutionUnit = 2;
                break;
            }
            default:
                break;
            }
        }
        // The next-directory offset follows the last entry. Every further directory in the chain
        // counts as one image, its entries stepped over unread.
        uint32_t next = tiff.U32();
        ImageCount = 1;
        while (next != 0) {
            AFile.Seek(next);
            const uint16_t count = tiff.U16();
            AFile.Seek(int64_t(count) * 12, TMetaSeekOrigin::Current);
            next = tiff.U32();
            // A chain that loops back on itself ends here.
            if (++ImageCount > 100000)
                return false;
        }
        if (Width <= 0 || Height <= 0)
            return false;
        Format = iifTIFF;
        return true;
    });
}

bool TImageInfo::ReadICO(TMetaStream& AFile)
{
    // Checks the magic again, since the extension alone can lead here; DetectFormat also tells an
    // icon from a cursor.
    const TImageInfoFormat detected = DetectFormat(AFile);
    if (detected != iifICO && detected != iifCUR)
        return false;
    AFile.Seek(0);
    struct TEntry {
        int32_t width, height, bits;
    };
    std::vector<TEntry> images;
    const bool read = ReadingWhole([&] {
        // The image count sits at offset 4, and 16-byte directory entries follow from offset 6. A
        // count of 0 gives False.
        AFile.Seek(4);
        const uint16_t count = AFile.ReadUInt16LE();
        if (count == 0)
            return false;
        for (uint16_t i = 0; i < count; ++i) {
            AFile.Seek(6 + int64_t(i) * 16);
            unsigned char entry[16];
            AFile.ReadBuffer(entry, sizeof entry);
            const uint32_t size = UInt32LE(entry + 8);
            const uint32_t offset = UInt32LE(entry + 12);
            // Each image must lie wholly inside the file, or the whole icon is rejected.
            if (int64_t(offset) + size > AFile.Size())
                return false;
            // The bits per pixel come from the image itself: a cursor's
            // directory holds its hotspot where an icon's holds them.
            unsigned char image[26];
            AFile.Seek(offset);
            AFile.ReadBuffer(image, 16);
            int32_t bits;
            // A PNG image gives its IHDR depth, a 12-byte core header its bit count at 10, and a
            // 40- to 124-byte info header its bit count at 14. Any other start rejects the file.
            if (std::memcmp(image, kPNGSignature, 8) == 0) {
                AFile.ReadBuffer(image + 16, 10);
                bits = PNGColorDepth(image[24], image[25]);
            } else if (UInt32LE(image) == 12) {
                bits = UInt16LE(image + 10);
            } else if (UInt32LE(image) >= 40 && UInt32LE(image) <= 124) {
                bits = UInt16LE(image + 14);
            } else {
                return false;
            }
            if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
                bits = 0;
            // A width or height byte of 0 stands for 256.
            images.push_back({entry[0] == 0 ? 256 : entry[0], entry[1] == 0 ? 256 : entry[1], bits});
        }
        return true;
    });
    if (!read)
        return false;
    // The widest image wins, and the first one wins a tie. Its height need not be the largest.
    const TEntry* widest = &images.front();
    for (const TEntry& image : images)
        if (image.width > widest->width)
            widest = &image;
    Width = widest->width;
    Height = widest->height;
    ColorDepth = widest->bits;
    // Keeps the icon and cursor apart, though both share this reader.
    Format = detected;
    ImageCount = static_cast<int32_t>(images.size());
    Quality = 100;
    return true;
}

bool TImageInfo::ReadPSD(TMetaStream& AFile)
{
    AFile.Seek(0);
    unsigned char header[26];
    // Channels at 12, height at 14, width at 18 and depth at 22. ColorDepth takes the per-channel
    // depth as written, not multiplied by channels.
    if (AFile.Size() < 26 || AFile.Read(header, 26) < 26 || std::memcmp(header, "8BPS", 4) != 0)
        return false;
    Height = static_cast<int32_t>(UInt32BE(header + 14));
    Width = static_cast<int32_t>(UInt32BE(header + 18));
    ColorDepth = UInt16BE(header + 22);
    ImageCount = 1;
    Format = iifPSD;
    return true;
}

bool TImageInfo::ReadPNM(TMetaStream& AFile)
{
    AFile.Seek(0);
    if (AFile.Size() < 8)
        return false;
    char start[2];
    AFile.ReadBuffer(start, 2);
    if (start[0] != 'P')
        return false;
    switch (start[1]) {
    case '1': case '4':
        Format = iifPBM;
        break;
    case '2': case '5':
        Format = iifPGM;
        break;
    case '3': case '6':
        Format = iifPPM;
        break;
    case '7':
        Format = iifPAM;
        break;
    case 'F': case 'f':
        Format = iifPFM;
        break;
    default:
        return false;
    }
    // Reads at most 257 bytes after the magic and cuts them at the first NUL; the header fields
    // must lie there.
    std::string text(257, '\0');
    text.resize(AFile.Read(text.data(), text.size()));
    text.resize(std::min(text.find('\0'), text.size()));

    // Drops the comment part of each line that has a '#', then joins the lines with single spaces.
    if (text.find('#') != std::string::npos) {
        TStrArray lines;
        ExplodeLines(lines, text);
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string line = lines[i];
            const size_t hash = line.find('#');
            if (hash != std::string::npos)
                line = Trim(line.substr(0, hash));
            joined += (i == 0 ? "" : " ") + line;
        }
        text = joined;
    }
    text = Trim(text);
    text = StringReplaceAll(text, "\t", " ");
    text = StringReplaceAll(text, "\n", " ");
    text = StringReplaceAll(text, "\r", " ");
    text = StringReplaceAll(text, "  ", " ");
    TStrArray tokens;
    Explode(tokens, " ", text);

    bool widthNext = false, heightNext = false, depthNext = false;
    int32_t maxValue = 0;
    // Bare numbers fill Width, then Height, then the maximum value: "P6 640 480 255" gives 640 by
    // 480 with maximum 255. A number after WIDTH, HEIGHT or DEPTH also sets that field, then goes
    // on to the positional fill. As PAM writes WIDTH before HEIGHT, the keyword values end in
    // place and DEPTH's number becomes ColorDepth.
    for (const std::string& token : tokens) {
        int32_t number = 0;
        const bool isNumber = TryStrToInt(token, number);
        if (widthNext) {
            if (isNumber)
                Width = number;
            widthNext = false;
        }
        if (heightNext) {
            if (isNumber)
                Height = number;
            heightNext = false;
        }
        if (depthNext) {
            if (isNumber)
                ColorDepth = number;
            depthNext = false;
        }
        if (isNumber) {
            if (Width == 0)
                Width = number;
            else if (Height == 0)
                Height = number;
            else if (maxValue == 0)
                maxValue = number;
        } else if (token == "WIDTH") {
            widthNext = true;
        } else if (token == "HEIGHT") {
            heightNext = true;
        } else if (token == "DEPTH") {
            depthNext = true;
        }
    }
    // Without a DEPTH, the depth follows from the family: PBM and PFM give 1, PGM 8 or 16, PPM 24
    // or 32 split at a maximum of 256, and PAM 32.
    if (ColorDepth == 0) {
        switch (Format) {
        case iifPBM:
            ColorDepth = 1;
            break;
        case iifPGM:
            ColorDepth = maxValue < 256 ? 8 : 16;
            break;
        case iifPPM:
            ColorDepth = maxValue < 256 ? 24 : 32;
            break;
        case iifPAM:
            ColorDepth = 32;
            break;
        default:
            ColorDepth = 1;
            break;
        }
    }
    ImageCount = 1;
    Quality = 100;
    // True once the magic matched, whatever sizes were found.
    return true;
}

// No TGA field is read: such files end unrecognised.
bool TImageInfo::ReadTGA(TMetaStream&) { return false; }
