/*
 * Decodes a PNG held in memory into 32-bit ARGB pixels, for only the forms it handles: depths up
 * to 8 bits and no interlace. DecodeInto walks the chunks, checking each CRC and their order. It
 * reads IHDR, PLTE and tRNS, and collects the IDAT payloads as views into the input bytes.
 * TImageDataStream then inflates those payloads with zlib a row at a time, Unfilter undoes each
 * row's filter against the row above, and ExpandRow turns the samples into pixels. Invalid marks
 * malformed data; Unsupported marks a legal file this decoder does not take.
 */
#include "QorPngDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Qt refuses images past its allocation limit (256 MiB) as well; a side is
// capped on its own so that row sizes stay small numbers.
constexpr uint32_t kMaxSide = 16384;
// Width times height times 4 bytes is capped here. For example, 16384 x 4096 x 4 is exactly 256
// MiB and passes, while one more row fails.
constexpr uint64_t kMaxPixelBytes = uint64_t(256) << 20;
// Reserved up front at most; a larger picture grows as its rows arrive, so
// short image data in a file that claims a huge size costs little.
constexpr size_t kReservePixels = size_t(1) << 20;

constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The values of IHDR's colour-type byte; type 3 stores palette indices instead of colour samples.
enum TColourType { ctGrey = 0, ctRGB = 2, ctPalette = 3, ctGreyAlpha = 4, ctRGBA = 6 };

uint32_t ReadUInt32BE(const unsigned char* AData)
{
    return uint32_t(AData[0]) << 24 | uint32_t(AData[1]) << 16 | uint32_t(AData[2]) << 8 | uint32_t(AData[3]);
}

struct THeader {
    uint32_t Width = 0;
    uint32_t Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
    int Interlace = 0;
};

// Samples per pixel. Grey and palette (one index) fall to 1, as does any other type, which
// CheckHeader has already refused.
int ChannelCount(int AColourType)
{
    switch (AColourType) {
    case ctRGB: return 3;
    case ctGreyAlpha: return 2;
    case ctRGBA: return 4;
    default: return 1;
    }
}

// Decoded here only means the header is acceptable. The size checks come first, so a 20000-wide
// 16-bit image is Invalid, not Unsupported. Depths a colour type does not allow are Invalid, while
// 16-bit samples and interlace method 1 are legal but Unsupported.
TPngDecodeResult CheckHeader(const THeader& AHeader)
{
    if (AHeader.Width == 0 || AHeader.Height == 0 || AHeader.Width > kMaxSide || AHeader.Height > kMaxSide ||
        uint64_t(AHeader.Width) * AHeader.Height * 4 > kMaxPixelBytes)
        return TPngDecodeResult::Invalid;
    const int depth = AHeader.BitDepth;
    bool depthFits = false;
    switch (AHeader.ColourType) {
    case ctGrey: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case ctPalette: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case ctRGB:
    case ctGreyAlpha:
    case ctRGBA: depthFits = depth == 8 || depth == 16; break;
    default: break;
    }
    if (!depthFits || AHeader.Interlace > 1)
        return TPngDecodeResult::Invalid;
    if (depth == 16 || AHeader.Interlace == 1)
        return TPngDecodeResult::Unsupported;
    return TPngDecodeResult::Decoded;
}

// The zlib stream spread over the IDAT chunks, inflated a row at a time.
class TImageDataStream {
public:
    // Keeps a reference to the views, so the vector must outlive the stream. A failed inflateInit
    // leaves fReady false, and every Read then fails.
    explicit TImageDataStream(const std::vector<std::string_view>& AChunks) : fChunks(AChunks)
    {
        fReady = inflateInit(&fStream) == Z_OK;
    }
    ~TImageDataStream()
    {
        if (fReady)
            inflateEnd(&fStream);
    }
    TImageDataStream(const TImageDataStream&) = delete;
    TImageDataStream& operator=(const TImageDataStream&) = delete;

    // Fills ACount bytes; false when the data is damaged or ends early.
    bool Read(unsigned char* AOut, size_t ACount)
    {
        if (!fReady || fEnded)
            return false;
        fStream.next_out = AOut;
        // ACount is one row plus its filter byte, at most 65537 under kMaxSide, so it fits uInt.
        fStream.avail_out = uInt(ACount);
        while (fStream.avail_out > 0) {
            // zlib never sees the chunk boundaries: when one IDAT's bytes are used up the next is
            // fed in. Running out of chunks before the row is full means the data ends early.
            if (fStream.avail_in == 0 && !NextChunk())
                return false;
            const int result = inflate(&fStream, Z_NO_FLUSH);
            // A stream end is accepted only if it came exactly as the row filled; an earlier end
            // means short data.
            if (result == Z_STREAM_END) {
                fEnded = true;
                return fStream.avail_out == 0;
            }
            // Z_BUF_ERROR only means no progress with the input at hand, so the loop goes on and
            // feeds the next chunk.
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
        }
        return true;
    }

    // After the last row: the stream ends there, its checksum matching. Data
    // past the image or a missing end is left to a full reader.
    bool EndsHere()
    {
        if (fEnded)
            return true;
        // Asks for one byte more than the image holds. The stream must reach its end, where zlib
        // checks the checksum, without producing that byte; a byte produced means data past the
        // last row.
        unsigned char extra = 0;
        fStream.next_out = &extra;
        fStream.avail_out = 1;
        for (;;) {
            if (fStream.avail_in == 0 && !NextChunk())
                return false;
            const int result = inflate(&fStream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                return fStream.avail_out == 1;
            if ((result != Z_OK && result != Z_BUF_ERROR) || fStream.avail_out == 0)
                return false;
        }
    }

private:
    bool NextChunk()
    {
        if (fNext >= fChunks.size())
            return false;
        const std::string_view chunk = fChunks[fNext++];
        fStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        fStream.avail_in = uInt(chunk.size());
        return true;
    }

    const std::vector<std::string_view>& fChunks;
    size_t fNext = 0;
    // Zeroed so that zalloc, zfree and opaque are null, which makes zlib use its default
    // allocator.
    z_stream fStream{};
    bool fReady = false;
    bool fEnded = false;
};

// Returns whichever of left, up and up-left is nearest to left + up - upLeft, with ties going to
// left, then up. For example, left 10, up 20 and upLeft 15 give an estimate of 15 and distances 5,
// 5 and 0, so up-left wins.
int PaethPredictor(int ALeft, int AUp, int AUpLeft)
{
    const int estimate = ALeft + AUp - AUpLeft;
    const int toLeft = std::abs(estimate - ALeft);
    const int toUp = std::abs(estimate - AUp);
    const int toUpLeft = std::abs(estimate - AUpLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return ALeft;
    return toUp <= toUpLeft ? AUp : AUpLeft;
}

// Undoes one row's filter in place. AStep is the bytes per whole pixel (at least 1), so the left
// neighbour is the same channel of the previous pixel. APrevious is the unfiltered row above, all
// zero for the first row. Filter types past 4 fail.
bool Unfilter(int AFilter, unsigned char* ARow, const unsigned char* APrevious, size_t ACount, size_t AStep)
{
    switch (AFilter) {
    case 0: return true;
    case 1:
        // The first pixel has no left neighbour, and its Sub value already is the byte.
        for (size_t i = AStep; i < ACount; ++i)
            ARow[i] = static_cast<unsigned char>(ARow[i] + ARow[i - AStep]);
        return true;
    case 2:
        for (size_t i = 0; i < ACount; ++i)
            ARow[i] = static_cast<unsigned char>(ARow[i] + APrevious[i]);
        return true;
    case 3:
        for (size_t i = 0; i < ACount; ++i) {
            const int left = i >= AStep ? ARow[i - AStep] : 0;
            // Summed in int so that the sum does not wrap before halving; 200 and 100 give 150.
            ARow[i] = static_cast<unsigned char>(ARow[i] + ((left + APrevious[i]) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < ACount; ++i) {
            const int left = i >= AStep ? ARow[i - AStep] : 0;
            const int upLeft = i >= AStep ? APrevious[i - AStep] : 0;
            ARow[i] = static_cast<unsigned char>(ARow[i] + PaethPredictor(left, APrevious[i], upLeft));
        }
        return true;
    default: return false;
    }
}

// Repeats the grey value in all three colour bytes; 0x80 gives 0xFF808080.
uint32_t Grey(uint32_t AValue, uint32_t AAlpha = 255) { return AAlpha << 24 | AValue * 0x010101u; }

// One row's samples as pixels; false on a palette index past the palette.
bool ExpandRow(const THeader& AHeader, const unsigned char* ARow, const std::array<uint32_t, 256>& APalette,
               size_t APaletteCount, uint32_t* AOut)
{
    const uint32_t width = AHeader.Width;
    const int depth = AHeader.BitDepth;
    switch (AHeader.ColourType) {
    case ctRGB:
        for (uint32_t x = 0; x < width; ++x, ARow += 3)
            AOut[x] = 0xFF000000u | uint32_t(ARow[0]) << 16 | uint32_t(ARow[1]) << 8 | ARow[2];
        return true;
    case ctRGBA:
        for (uint32_t x = 0; x < width; ++x, ARow += 4)
            AOut[x] = uint32_t(ARow[3]) << 24 | uint32_t(ARow[0]) << 16 | uint32_t(ARow[1]) << 8 | ARow[2];
        return true;
    case ctGreyAlpha:
        for (uint32_t x = 0; x < width; ++x, ARow += 2)
            AOut[x] = Grey(ARow[0], ARow[1]);
        return true;
    default: break;
    }
    // Grey and palette samples, packed from the high bits down.
    const uint32_t mask = (1u << depth) - 1;
    // Spreads samples over 0 to 255. Depth 2 gives mask 3 and scale 85, so the samples become 0,
    // 85, 170 and 255; depth 8 gives a scale of 1.
    const uint32_t greyScale = 255 / mask;
    for (uint32_t x = 0; x < width; ++x) {
        const size_t bit = size_t(x) * depth;
        // At depth 4, pixel 3 starts at bit 12: byte 1, shifted right by 8-4-4 = 0, which leaves
        // its low four bits.
        const uint32_t sample = (ARow[bit / 8] >> (8 - depth - int(bit % 8))) & mask;
        if (AHeader.ColourType == ctGrey)
            AOut[x] = Grey(sample * greyScale);
        else if (sample < APaletteCount)
            AOut[x] = APalette[sample];
        else
            return false;
    }
    return true;
}

// May leave AOut partly filled on failure; DecodePng clears it.
TPngDecodeResult DecodeInto(std::string_view ABytes, TPngPixels& AOut)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(ABytes.data());
    const size_t size = ABytes.size();
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0)
        return TPngDecodeResult::Invalid;

    THeader header;
    std::array<uint32_t, 256> palette{};
    size_t paletteCount = 0;
    bool seenHeader = false, seenPalette = false, seenTransparency = false, imageDataEnded = false, seenEnd = false;
    std::vector<std::string_view> imageData;
    size_t pos = 8;
    // Only IEND ends the walk; each chunk needs at least 12 bytes for its length, type and CRC.
    while (!seenEnd) {
        if (size - pos < 12)
            return TPngDecodeResult::Invalid;
        const uint32_t length = ReadUInt32BE(bytes + pos);
        // Caps the length at PNG's 2^31-1 and at the bytes left. The subtraction cannot wrap,
        // since at least 12 bytes were checked to remain.
        if (length > 0x7FFFFFFFu || length > size - pos - 12)
            return TPngDecodeResult::Invalid;
        const unsigned char* type = bytes + pos + 4;
        const unsigned char* data = type + 4;
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return TPngDecodeResult::Invalid;
        // A lowercase first letter (bit 5 set) marks an ancillary chunk, so a damaged ancillary
        // chunk is only Unsupported.
        const bool critical = (type[0] & 0x20) == 0;
        // The CRC covers the type and the data, which is length + 4 bytes.
        if (uint32_t(crc32(0, type, length + 4)) != ReadUInt32BE(data + length))
            return critical ? TPngDecodeResult::Invalid : TPngDecodeResult::Unsupported;
        // Advanced before the chunk is handled, so each continue goes on to the next chunk.
        pos += size_t(length) + 12;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);

        // The first chunk must be a 13-byte IHDR, and bytes 10 and 11 (compression and filter
        // method) must be 0.
        if (!seenHeader) {
            if (name != "IHDR" || length != 13)
                return TPngDecodeResult::Invalid;
            seenHeader = true;
            header.Width = ReadUInt32BE(data);
            header.Height = ReadUInt32BE(data + 4);
            header.BitDepth = data[8];
            header.ColourType = data[9];
            header.Interlace = data[12];
            if (data[10] != 0 || data[11] != 0)
                return TPngDecodeResult::Invalid;
            if (const TPngDecodeResult fit = CheckHeader(header); fit != TPngDecodeResult::Decoded)
                return fit;
            continue;
        }
        // Once another chunk follows the IDATs, a later IDAT is refused: the image data must come
        // in one run.
        if (name != "IDAT" && !imageData.empty())
            imageDataEnded = true;
        if (name == "IHDR")
            return TPngDecodeResult::Invalid;
        if (name == "PLTE") {
            // For example, a length of 12 gives 4 entries; a second PLTE, one after image data, or
            // one over 256 entries is Invalid.
            if (seenPalette || !imageData.empty() || length == 0 || length % 3 != 0 || length > 3 * 256)
                return TPngDecodeResult::Invalid;
            seenPalette = true;
            if (header.ColourType != ctPalette)
                continue; // a suggestion for true-colour displays; grey takes none
            paletteCount = length / 3;
            // More entries than the depth can index are refused; depth 2 allows 4.
            if (paletteCount > (size_t(1) << header.BitDepth))
                return TPngDecodeResult::Unsupported;
            for (size_t i = 0; i < paletteCount; ++i)
                palette[i] = 0xFF000000u | uint32_t(data[3 * i]) << 16 | uint32_t(data[3 * i + 1]) << 8 |
                             data[3 * i + 2];
        } else if (name == "tRNS") {
            // Only palette transparency is taken; grey or RGB colour keys are Unsupported. Entries
            // past the length stay opaque.
            if (header.ColourType != ctPalette || !seenPalette || seenTransparency || !imageData.empty() ||
                length > paletteCount)
                return TPngDecodeResult::Unsupported;
            seenTransparency = true;
            for (size_t i = 0; i < length; ++i)
                palette[i] = (palette[i] & 0x00FFFFFFu) | uint32_t(data[i]) << 24;
        } else if (name == "IDAT") {
            if (imageDataEnded)
                return TPngDecodeResult::Unsupported;
            imageData.emplace_back(reinterpret_cast<const char*>(data), length);
        } else if (name == "IEND") {
            seenEnd = true;
        } else if (critical) {
            return TPngDecodeResult::Unsupported;
        }
    }
    if (imageData.empty() || (header.ColourType == ctPalette && !seenPalette))
        return TPngDecodeResult::Invalid;
    // A PLTE in a grey image reaches here and is refused.
    if (header.ColourType != ctPalette && seenPalette && header.ColourType != ctRGB && header.ColourType != ctRGBA)
        return TPngDecodeResult::Unsupported;

    const size_t width = header.Width;
    const size_t bitsPerPixel = size_t(ChannelCount(header.ColourType)) * header.BitDepth;
    // Width 5 in 2-bit grey takes 10 bits, so 2 bytes; 8-bit RGBA takes 20 bytes.
    const size_t rowBytes = (width * bitsPerPixel + 7) / 8;
    // Depths under a byte unfilter against the previous byte.
    const size_t step = std::max<size_t>(1, bitsPerPixel / 8);
    // Starts as zeros, which stand for the row above the first.
    std::vector<unsigned char> previous(rowBytes, 0);
    // One byte more than the row, for the filter type that starts each row.
    std::vector<unsigned char> current(rowBytes + 1);
    TImageDataStream stream(imageData);
    AOut.Width = int(header.Width);
    AOut.Height = int(header.Height);
    // A palette image has alpha only when tRNS gave entries.
    AOut.HasAlpha =
        header.ColourType == ctGreyAlpha || header.ColourType == ctRGBA || (seenTransparency && paletteCount > 0);
    AOut.Pixels.reserve(std::min(width * header.Height, kReservePixels));
    for (uint32_t y = 0; y < header.Height; ++y) {
        if (!stream.Read(current.data(), current.size()))
            return TPngDecodeResult::Invalid;
        if (!Unfilter(current[0], current.data() + 1, previous.data(), rowBytes, step))
            return TPngDecodeResult::Invalid;
        // Grows a row at a time, so short data in a file that claims a huge size stops before the
        // memory is taken.
        AOut.Pixels.resize(AOut.Pixels.size() + width);
        if (!ExpandRow(header, current.data() + 1, palette, paletteCount, AOut.Pixels.data() + y * width))
            return TPngDecodeResult::Invalid;
        // Unfilters the next row against this one.
        std::copy(current.begin() + 1, current.end(), previous.begin());
    }
    // Every pixel is already there; a stream with no clean end is only Unsupported.
    if (!stream.EndsHere())
        return TPngDecodeResult::Unsupported;
    return TPngDecodeResult::Decoded;
}

} // namespace

TPngDecodeResult DecodePng(std::string_view ABytes, TPngPixels& AOut)
{
    // Cleared before decoding and again on failure, so a caller never sees partial pixels.
    AOut = TPngPixels();
    const TPngDecodeResult result = DecodeInto(ABytes, AOut);
    if (result != TPngDecodeResult::Decoded)
        AOut = TPngPixels();
    return result;
}
