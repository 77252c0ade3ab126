/*
 * Reads the three parts of an MPEG audio file that the header declares: the 128-byte ID3v1 tag at
 * the end, the ID3v2 tag at the start with every frame kept raw, and the first run of MPEG audio
 * frames. TID3v2Tag::ReadFromStream calls ReadHeader, which leaves the stream just past the header
 * and any extended header, and then ReadFrames from there. The text getters map a TID3v2Text to
 * the version's frame id, pick a frame and decode it by its leading encoding byte.
 * TMpegInfo::ReadFromStream scans through 32 KiB blocks, confirms a candidate by a second header
 * and a third sync, and takes rate, frame count and duration from a Xing or Info header or from
 * the first frame alone.
 */
#include "QorAudioInfoMP3.h"

#include "QorAudioInfoAPE.h"
#include "QorAudioInfoWAV.h"
#include "QorBasic.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Result codes of the readers below, with the values the header lists for each ReadFromStream.
constexpr int32_t kResultRead = 0;
constexpr int32_t kResultStreamEnded = 6;
constexpr int32_t kResultNoTag = 9;
constexpr int32_t kResultBadVersion = 10;
constexpr int32_t kResultError = 11;
constexpr int32_t kResultNoFrame = 12;

// Drops trailing bytes up to 32 (space and controls); the unsigned comparison keeps bytes 0x80 and
// above, so a UTF-8 tail survives. Only the ID3v1 year goes through it.
std::string TrimRightControls(std::string AText)
{
    while (!AText.empty() && static_cast<unsigned char>(AText.back()) <= 32)
        AText.pop_back();
    return AText;
}

// An ID3v1 field whose UTF-8 text its writer cut at the field's end, inside
// a character: the text without the cut character. Only a field that holds
// UTF-8 before the cut (a character of two bytes or more) counts, so the
// one-byte letters of an old code page keep their reading.
std::string_view WithoutCutCharacter(std::string_view AField)
{
    const size_t valid = UTF8ValidPrefix(AField);
    const size_t rest = AField.size() - valid;
    // A cut character leaves one to three bytes after the valid prefix, so an empty rest (all
    // valid) or a longer one (invalid for another reason) returns the field as it is.
    if (rest == 0 || rest > 3)
        return AField;
    const auto lead = static_cast<unsigned char>(AField[valid]);
    // Sequence length from the lead byte; 0 for a continuation byte or the overlong leads C0 and
    // C1, so such a field is returned whole. A rest as long as its sequence is a complete but
    // invalid character, not a cut one.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (rest >= length)
        return AField;
    // Completed with the smallest bytes its lead allows, the cut part must be valid.
    std::string completed(AField.substr(valid));
    // E0 needs a second byte of at least A0 and F0 one of at least 90, or the completion would be
    // overlong; all other places get 80. Example: "Caf", C3 A9, E2 80 has a valid prefix of five
    // bytes, rest 2, length 3; E2 80 80 is valid and the prefix holds C3, so the first five bytes
    // are returned.
    while (completed.size() < length)
        completed += completed.size() == 1 && lead == 0xE0 ? '\xA0' : completed.size() == 1 && lead == 0xF0 ? '\x90' : '\x80';
    const std::string_view before = AField.substr(0, valid);
    // Without a byte of C2 or above before the cut, the field is taken as one-byte code page text:
    // "Caf" then C3 is returned whole, though C3 80 would complete it.
    const bool multiByte = std::any_of(before.begin(), before.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC2; });
    return multiByte && IsValidUTF8(completed) ? before : AField;
}

} // namespace

// ---------------------------------------------------------------------------
// ID3v1
// ---------------------------------------------------------------------------

void TID3v1Tag::Clear()
{
    // Text fields start as 30 NUL bytes, not empty; a read that returns early keeps them so.
    const std::string empty(30, '\0');
    Title = Artist = Album = Comment = Year = empty;
    Track = 0;
    Genre = 0;
    Exists = false;
    IsVersion11 = false;
}

int32_t TID3v1Tag::ReadFromStream(TMetaStream& AStream)
{
    Clear();
    try {
        if (AStream.Size() < 128)
            return kResultStreamEnded;
        AStream.Seek(-128, TMetaSeekOrigin::End);
        char tag[128];
        if (AStream.Read(tag, sizeof tag) < sizeof tag)
            return kResultStreamEnded;
        // A "TAG" inside an APE tag that ends the file is no ID3v1 tag.
        if (!IsID3v1Tag(std::string_view(tag, sizeof tag)))
            return kResultNoTag;
        Exists = true;
        // Version 1.1 marks a track by a zero byte 125 and a nonzero byte 126, and the comment
        // shrinks to 28 bytes. Byte 125 zero with track 0 reads as version 1.0, whose 30-byte
        // comment ends at that NUL anyway.
        IsVersion11 = tag[125] == 0 && tag[126] != 0;
        // A field ends at its first NUL: what follows is padding, or an older,
        // longer text the writer did not clear, and must not decide the code
        // page either. The texts are in whatever code page their writer used.
        const auto text = [&tag](size_t AOffset, size_t ALength) {
            std::string_view field(tag + AOffset, ALength);
            // Without a NUL, find gives npos and substr keeps the whole field.
            field = field.substr(0, field.find('\0'));
            return LegacyBytesToUTF8(WithoutCutCharacter(field));
        };
        Title = text(3, 30);
        Artist = text(33, 30);
        Album = text(63, 30);
        // The year's four bytes have no room for a NUL, so trailing blanks and controls are cut
        // from it here.
        Year = TrimRightControls(text(93, 4));
        if (IsVersion11) {
            Comment = text(97, 28);
            Track = static_cast<uint8_t>(tag[126]);
        } else {
            Comment = text(97, 30);
            Track = 0;
        }
        // Any byte 0 to 255 is stored; GenreText names only 0 to 125.
        Genre = static_cast<uint8_t>(tag[127]);
    } catch (const EFoundationError&) {
        return kResultError;
    }
    return kResultRead;
}

std::string TID3v1Tag::GenreText() const
{
    return Genre < ID3v1Genres.size() ? std::string(ID3v1Genres[Genre]) : std::string();
}

std::string TID3v1Tag::TrackText() const { return std::to_string(Track); }

// ---------------------------------------------------------------------------
// ID3v2
// ---------------------------------------------------------------------------

bool IsValidFrameId(std::string_view AId)
{
    // An empty id passes, as all_of holds on an empty range; a NUL or lowercase byte fails, which
    // is how ReadFrames finds padding.
    return std::all_of(AId.begin(), AId.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

int32_t SyncSafeToInt(const void* ABytes)
{
    const auto* b = static_cast<const uint8_t*>(ABytes);
    // Each byte gives seven bits: 00 00 02 01 gives 2 × 128 + 1 = 257. A set bit 7 overlaps the
    // next byte's bits.
    return static_cast<int32_t>((uint32_t(b[0]) << 21) | (uint32_t(b[1]) << 14) | (uint32_t(b[2]) << 7) | b[3]);
}

void TID3v2Tag::Clear()
{
    Frames.clear();
    Version = 3;
    Revision = 0;
    Size = 0;
    Exists = false;
}

int32_t TID3v2Tag::ReadFromStream(TMetaStream& AStream)
{
    Clear();
    // ReadHeader leaves the stream where the frames start; without a tag its code (6, 9, 10 or 11)
    // is returned and no frame is read.
    int32_t result = ReadHeader(AStream);
    if (result == kResultRead && Exists)
        result = ReadFrames(AStream.Position(), AStream);
    return result;
}

int32_t TID3v2Tag::ReadHeader(TMetaStream& AStream)
{
    Exists = false;
    Size = 0;
    PaddingSize = 0;
    Unsynchronisation = ExtendedHeader = Experimental = Footer = false;
    Revision = 0;
    Version = 3;
    try {
        AStream.Seek(0);
        uint8_t header[10];
        if (AStream.Read(header, sizeof header) < sizeof header)
            return kResultStreamEnded;
        if (std::memcmp(header, "ID3", 3) != 0)
            return kResultNoTag;
        if (header[3] < 2 || header[3] > 4)
            return kResultBadVersion;
        // The stored size excludes the 10-byte header: 00 00 02 01 gives 257 + 10 = 267.
        Size = SyncSafeToInt(header + 6) + 10;
        Exists = true;
        const uint8_t flags = header[5];
        // Bit 7 is read in every version, bits 6 and 5 only in versions 3 and 4, bit 4 (a footer,
        // ten more bytes in Size) only in 4.
        Unsynchronisation = (flags & 0x80) != 0;
        if (header[3] >= 3) {
            ExtendedHeader = (flags & 0x40) != 0;
            Experimental = (flags & 0x20) != 0;
        }
        if (header[3] == 4) {
            Footer = (flags & 0x10) != 0;
            if (Footer)
                Size += 10;
        }
        Version = header[3];
        Revision = header[4];
        if (ExtendedHeader) {
            uint8_t extended[6];
            if (AStream.Read(extended, sizeof extended) < sizeof extended)
                return kResultStreamEnded;
            // Version 4 counts the whole extended header, version 3 all but its size field.
            const int64_t rest =
                Version == 4 ? int64_t(SyncSafeToInt(extended)) - 6 : int64_t(UInt32BE(extended)) + 4 - 6;
            // The skip is bounded by the bytes left, so a large claim ends in 6 instead of a seek
            // past the end. Example: a version 3 size field of 6 gives 6 + 4 − 6 = 4 bytes after
            // the six read.
            if (rest > AStream.BytesLeft())
                return kResultStreamEnded;
            AStream.Seek(rest, TMetaSeekOrigin::Current);
        }
    } catch (const EFoundationError&) {
        return kResultError;
    }
    return kResultRead;
}

int32_t TID3v2Tag::ReadFrames(int64_t AStartPosition, TMetaStream& AStream)
{
    // Version 2 frames have a 3-byte id and 3-byte size; versions 3 and 4 a 4-byte id, 4-byte size
    // and two flag bytes, kept unread in Header.
    const size_t headerLength = Version == 2 ? 6 : 10;
    const size_t idLength = Version == 2 ? 3 : 4;
    try {
        if (AStream.Position() != AStartPosition)
            AStream.Seek(AStartPosition);
        Frames.clear();
        const int64_t streamSize = AStream.Size();
        // PaddingSize is 0 after ReadHeader, so the bounds are Size (header, body and any footer)
        // and the stream's end.
        while (AStream.Position() < int64_t(Size) - PaddingSize && AStream.Position() < streamSize) {
            const int64_t framePosition = AStream.Position();
            char header[10];
            if (AStream.Read(header, headerLength) < headerLength)
                return kResultStreamEnded;
            const std::string_view id(header, idLength);
            if (!IsValidFrameId(id)) {
                // Padding is the rest of the tag from this frame's start: Size 267 and a zero byte
                // at 200 give PaddingSize 67.
                PaddingSize = static_cast<int32_t>(int64_t(Size) - framePosition);
                break;
            }
            // Sizes are unsigned: a version 3 claim of 2 GiB or more is a
            // size like any other, not a negative one to step over.
            uint32_t dataSize;
            // Version 2 sizes are 24-bit big-endian, version 3 plain 32-bit big-endian, version 4
            // sync-safe.
            if (Version == 2)
                dataSize = UInt24BE(header + 3);
            else if (Version == 3)
                dataSize = UInt32BE(header + 4);
            else
                dataSize = static_cast<uint32_t>(SyncSafeToInt(header + 4));
            // A claimed size is only believed as far as the stream goes.
            if (int64_t(dataSize) > AStream.BytesLeft())
                return kResultStreamEnded;
            TID3v2Frame frame;
            frame.Id = std::string(id);
            frame.Size = dataSize;
            frame.Header.assign(header, headerLength);
            // A frame of size 0 is still kept, with empty Data.
            if (dataSize > 0)
                frame.Data = AStream.ReadBytes(dataSize);
            Frames.push_back(std::move(frame));
        }
    } catch (const EFoundationError&) {
        return kResultError;
    }
    return kResultRead;
}

std::string TID3v2Tag::FrameId(TID3v2Text AText) const
{
    // Rows follow the TID3v2Text order, columns major versions 2, 3 and 4; only Year differs
    // between 3 (TYER) and 4 (TDRC).
    static constexpr const char* kIds[8][3] = {
        {"TP1", "TPE1", "TPE1"}, {"TT2", "TIT2", "TIT2"}, {"TAL", "TALB", "TALB"}, {"TYE", "TYER", "TDRC"},
        {"TCO", "TCON", "TCON"}, {"COM", "COMM", "COMM"}, {"TRK", "TRCK", "TRCK"}, {"TPA", "TPOS", "TPOS"},
    };
    if (Version < 2 || Version > 4)
        return "";
    return kIds[static_cast<int>(AText)][Version - 2];
}

int32_t TID3v2Tag::FindFrame(TID3v2Text AText) const
{
    const std::string id = FrameId(AText);
    // Counts down so a repeated id yields its last frame; i-- > 0 stops after index 0 without
    // wrapping.
    for (size_t i = Frames.size(); i-- > 0;)
        if (Frames[i].Id == id)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TID3v2Tag::FindFrameWithDescription(TID3v2Text AText, const std::string& ALanguage,
                                            const std::string& ADescription) const
{
    const std::string id = FrameId(AText);
    const bool anyLanguage = ALanguage.empty() || ALanguage == "*";
    for (size_t i = 0; i < Frames.size(); ++i) {
        const TID3v2Frame& frame = Frames[i];
        if (frame.Id != id)
            continue;
        // The language is the three bytes after the encoding byte; min keeps substr from starting
        // past an empty Data, and data under four bytes gives a shorter string that matches no
        // three-letter code.
        if (!anyLanguage && frame.Data.substr(std::min<size_t>(1, frame.Data.size()), 3) != ALanguage)
            continue;
        // "*" accepts any description; an empty ADescription, as Comment() passes, needs one that
        // decodes to empty.
        if (ADescription != "*" && FrameDescription(frame) != ADescription)
            continue;
        return static_cast<int32_t>(i);
    }
    return -1;
}

std::string TID3v2Tag::FrameText(TID3v2Text AText) const
{
    const int32_t index = FindFrame(AText);
    if (index < 0 || Frames[index].Data.empty())
        return "";
    const TBuffer& data = Frames[index].Data;
    return DecodeText(data, 1, static_cast<int64_t>(data.size()) - 1, static_cast<uint8_t>(data[0]));
}

namespace {

// The end of a comment frame's content description: its position and length,
// or npos when the data holds none.
std::pair<size_t, size_t> DescriptionTerminator(const TBuffer& AData)
{
    // A comment frame is an encoding byte, a three-byte language, the description, its terminator
    // and the text, so the search starts at 4. Encodings 1 and 2 are UTF-16 and end with two zero
    // bytes, the others with one.
    const int encoding = AData.empty() ? 0 : static_cast<uint8_t>(AData[0]);
    if (encoding == 1 || encoding == 2) {
        // Searched byte by byte, not only at even offsets.
        for (size_t i = 4; i + 1 < AData.size(); ++i)
            if (AData[i] == 0 && AData[i + 1] == 0)
                return {i, 2};
        return {std::string::npos, 0};
    }
    for (size_t i = 4; i < AData.size(); ++i)
        if (AData[i] == 0)
            return {i, 1};
    return {std::string::npos, 0};
}

} // namespace

std::string TID3v2Tag::FrameDescription(const TID3v2Frame& AFrame)
{
    if (AFrame.Data.empty())
        return "";
    const auto [at, length] = DescriptionTerminator(AFrame.Data);
    if (at == std::string::npos)
        return "";
    // Example: encoding 1 with FF FE and then 00 00 at offset 6 decodes bytes 4 and 5, the byte
    // order mark alone, which gives an empty description.
    return DecodeText(AFrame.Data, 4, static_cast<int64_t>(at) - 4, static_cast<uint8_t>(AFrame.Data[0]));
}

std::string TID3v2Tag::TextAfterDescription(const TID3v2Frame& AFrame)
{
    if (AFrame.Data.empty())
        return "";
    const auto [at, length] = DescriptionTerminator(AFrame.Data);
    if (at == std::string::npos)
        return "";
    // The text starts after the one or two terminator bytes and runs to the end of the data.
    const size_t start = at + length;
    return DecodeText(AFrame.Data, static_cast<int64_t>(start), static_cast<int64_t>(AFrame.Data.size() - start),
                      static_cast<uint8_t>(AFrame.Data[0]));
}

std::string TID3v2Tag::FrameTextWithDescription(TID3v2Text AText, const std::string& ALanguage,
                                                const std::string& ADescription) const
{
    const int32_t index = FindFrameWithDescription(AText, ALanguage, ADescription);
    return index < 0 ? std::string() : TextAfterDescription(Frames[index]);
}

std::string TID3v2Tag::DecodeText(const TBuffer& ABytes, int64_t AStart, int64_t ALength, int32_t AEncoding)
{
    // A negative, empty or out-of-range slice decodes to empty; a length past the end is clipped
    // by substr.
    if (ALength <= 0 || AStart < 0 || AStart >= static_cast<int64_t>(ABytes.size()))
        return "";
    const std::string_view bytes =
        std::string_view(ABytes).substr(static_cast<size_t>(AStart), static_cast<size_t>(ALength));
    std::string text;
    switch (AEncoding) {
    case 0:
        text = IsPlainLatin1Text(bytes) ? Latin1ToUTF8(bytes) : Windows1252ToUTF8(bytes);
        break;
    case 1:
        // Encoding 1 starts with a byte order mark: FE FF selects big-endian, any other pair
        // little-endian, and the first two bytes are dropped either way.
        if (bytes.size() < 2)
            return "";
        {
            const bool bigEndian = static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF;
            // Whole units only: 7 bytes give (3 − 1) × 2 = 4 bytes after the mark, dropping the
            // odd last byte.
            const std::string_view units = bytes.substr(2, (bytes.size() / 2 - 1) * 2);
            text = bigEndian ? UTF16BEToUTF8(units) : UTF16LEToUTF8(units);
        }
        break;
    case 2:
        // Encoding 2 has no mark; an odd last byte is dropped.
        text = UTF16BEToUTF8(bytes.substr(0, bytes.size() / 2 * 2));
        break;
    case 3:
        text.assign(bytes);
        break;
    default:
        return "";
    }
    return Trim(text);
}

std::string TID3v2Tag::GenreFromText(const std::string& AText)
{
    // Uses the first "(" and the first ")"; without both, in that order, the text is returned as
    // it is.
    const size_t open = AText.find('(');
    const size_t close = AText.find(')');
    if (open == std::string::npos || close == std::string::npos || open > close)
        return AText;
    int32_t number;
    if (!TryStrToInt(AText.substr(open + 1, close - open - 1), number))
        number = 255;
    // Only the low byte counts: "(273)" gives 17 and so "Rock", "(-1)" gives 255.
    const uint8_t genre = static_cast<uint8_t>(number & 0xFF);
    return genre < ID3v1Genres.size() ? std::string(ID3v1Genres[genre]) : AText;
}

// ---------------------------------------------------------------------------
// MPEG audio frames
// ---------------------------------------------------------------------------

namespace {

// Kilobits per second by table (MPEG-1 Layer I/II/III, MPEG-2 Layer I, MPEG-2 Layer II/III) and index.
constexpr int16_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Rows by MPEG version 1, 2 and 2.5 (Version − 1), columns by the header's two rate bits; index 3
// is reserved.
constexpr int32_t kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// Samples per frame divided by 8: 384 for Layer I, 1152 for Layer II and MPEG-1 Layer III, 576 for
// Layer III of MPEG-2 and 2.5. Bytes over frames × this, times the rate in kHz, gives kilobits per
// second.
int32_t FrameCoefficient(int32_t AVersion, int32_t ALayer)
{
    if (ALayer == 1)
        return 48;
    if (ALayer == 2 || AVersion == 1)
        return 144;
    return 72;
}

// Distance of the Xing header from the frame start: past the side information.
size_t XingOffset(const TMpegFrameHeader& AHeader)
{
    // Four header bytes plus side information: 32 or 17 (stereo, mono) for MPEG-1, 17 or 9 for
    // MPEG-2 and 2.5.
    const bool mono = AHeader.ChannelMode == 3;
    if (AHeader.Version == 1)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

} // namespace

TMpegFrameHeader TMpegInfo::DecodeFrameHeader(const uint8_t* ABytes, size_t ALength, size_t APosition)
{
    TMpegFrameHeader h;
    // The first test also keeps ALength − APosition from wrapping; every early return leaves Valid
    // false.
    if (APosition > ALength || ALength - APosition < 4)
        return h;
    const uint8_t* b = ABytes + APosition;
    // Frame sync: eleven set bits, byte 0 FF and the top three bits of byte 1.
    if (b[0] != 0xFF || b[1] < 0xE0)
        return h;
    // Version bits 00, 01, 10, 11 give 2.5 (3), reserved (0), 2 and 1; layer bits 01, 10, 11 give
    // Layer III, II, I, and 00 the reserved 4.
    static constexpr uint8_t kVersions[4] = {3, 0, 2, 1};
    h.Version = kVersions[(b[1] >> 3) & 3];
    h.Layer = static_cast<uint8_t>(4 - ((b[1] >> 1) & 3));
    h.Protection = (b[1] & 1) == 0;
    if (h.Version == 0 || h.Layer == 4)
        return h;
    const int bitRateIndex = b[2] >> 4;
    // Index 15 is forbidden; index 0 (free format) gives rate 0, frame size 0 and so Valid false.
    if (bitRateIndex == 15)
        return h;
    const int table = h.Version == 1 ? h.Layer - 1 : (h.Layer == 1 ? 3 : 4);
    h.BitRate = kBitRates[table][bitRateIndex];
    const int sampleRateIndex = (b[2] >> 2) & 3;
    if (sampleRateIndex == 3)
        return h;
    h.SampleRate = kSampleRates[h.Version - 1][sampleRateIndex];
    h.Padding = (b[2] >> 1) & 1;
    h.ChannelMode = b[3] >> 6;
    h.ModeExtension = (b[3] >> 4) & 3;
    h.Copyright = (b[3] & 8) != 0;
    h.Original = (b[3] & 4) != 0;
    h.Emphasis = b[3] & 3;
    // Layer II forbids 32, 48, 56 and 80 kbps outside mono and 224 kbps and above in mono.
    if (h.Layer == 2) {
        const int r = h.BitRate;
        const bool mono = h.ChannelMode == 3;
        if ((!mono && (r == 32 || r == 48 || r == 56 || r == 80)) ||
            (mono && (r == 224 || r == 256 || r == 320 || r == 384)))
            return h;
    }
    // Example: MPEG-1 Layer III, 128 kbps, 44100 Hz, no padding: 144 × 128000 / 44100 = 417 bytes.
    h.FrameSize = static_cast<uint16_t>(FrameLength(h.Version, h.Layer, h.Padding, h.SampleRate, h.BitRate));
    h.Valid = h.FrameSize > 0;
    return h;
}

int32_t TMpegInfo::FrameLength(int32_t AVersion, int32_t ALayer, int32_t APadding, int32_t ASampleRate,
                               int32_t ABitRate)
{
    if (ASampleRate <= 0)
        return 0;
    const int64_t bits = int64_t(ABitRate) * 1000;
    switch (ALayer) {
    case 1:
        return static_cast<int32_t>((12 * bits / ASampleRate + APadding) * 4);
    case 2:
        return static_cast<int32_t>(144 * bits / ASampleRate + APadding);
    case 3:
        // Layer III uses 72 for MPEG-2 and 2.5, whose frames hold half the samples; Layer II uses
        // 144 in every version.
        return static_cast<int32_t>((AVersion == 1 ? 144 : 72) * bits / ASampleRate + APadding);
    default:
        return 0;
    }
}

TXingInfo TMpegInfo::ReadXingHeader(const TMpegFrameHeader& AHeader, const uint8_t* ABytes, size_t ALength,
                                    size_t APosition)
{
    TXingInfo info;
    const size_t at = APosition + XingOffset(AHeader);
    // Twelve bytes: the tag, four flag bytes and the frame count.
    if (at > ALength || ALength - at < 12)
        return info;
    info.ConstantBitRate = std::memcmp(ABytes + at, "Info", 4) == 0;
    if (!info.ConstantBitRate && std::memcmp(ABytes + at, "Xing", 4) != 0)
        return info;
    info.Found = true;
    // Flag bit 0 says the count is present; without it Frames is 0 and ReadFromStream passes the
    // candidate over.
    info.Frames = (UInt32BE(ABytes + at + 4) & 1) ? UInt32BE(ABytes + at + 8) : 0;
    info.FrameSize = AHeader.FrameSize;
    return info;
}

int32_t TMpegInfo::ReadFromStream(TMetaStream& AStream)
{
    Found = false;
    FirstFramePos = -1;
    FileSize = AStream.Size();
    // Blocks larger than a frame, so the candidate's own frame and the next
    // header are nearly always inside the block and cost no extra read.
    constexpr size_t kBlockSize = 32768;
    std::string block;
    int64_t blockStart = AStream.Position();
    std::string direct;
    auto loadBlock = [&](int64_t AAt) {
        AStream.Seek(AAt);
        block.resize(static_cast<size_t>(std::min<int64_t>(kBlockSize, std::max<int64_t>(FileSize - AAt, 0))));
        block.resize(AStream.Read(block.data(), block.size()));
        blockStart = AAt;
    };
    // The bytes [APosition, APosition + ACount) from the block, else read directly; null when short.
    auto fetch = [&](int64_t APosition, size_t ACount) -> const uint8_t* {
        if (APosition >= blockStart && APosition + int64_t(ACount) <= blockStart + int64_t(block.size()))
            return reinterpret_cast<const uint8_t*>(block.data()) + (APosition - blockStart);
        try {
            AStream.Seek(APosition);
            // A direct read reuses one buffer, so a pointer from fetch holds only until the next
            // direct fetch; the first frame's bytes are used up before the third sync is fetched.
            direct.resize(ACount);
            if (AStream.Read(direct.data(), ACount) != ACount)
                return nullptr;
        } catch (const EFoundationError&) {
            return nullptr;
        }
        return reinterpret_cast<const uint8_t*>(direct.data());
    };

    int64_t p = blockStart;
    block.clear();
    while (p + 3 < FileSize) {
        // A block is loaded when p has left it or fewer than four of its bytes remain; fewer than
        // four at the stream's end stops the scan.
        if (p < blockStart || p + 4 > blockStart + int64_t(block.size())) {
            loadBlock(p);
            if (block.size() < 4)
                break;
        }
        // Skip to the next byte FF that still has its header inside the block.
        const size_t offset = static_cast<size_t>(p - blockStart);
        // Positions offset to size − 4 can still hold a whole header; the test above keeps this
        // count at least 1.
        const size_t searchable = block.size() - 3 - offset;
        const void* hit = std::memchr(block.data() + offset, 0xFF, searchable);
        if (!hit) {
            // Without an FF, p lands three bytes before the block's end, which forces a reload
            // there, so a header across the boundary is still found.
            p += static_cast<int64_t>(searchable);
            continue;
        }
        p = blockStart + (static_cast<const char*>(hit) - block.data());

        const TMpegFrameHeader h1 =
            DecodeFrameHeader(reinterpret_cast<const uint8_t*>(block.data()), block.size(), size_t(p - blockStart));
        const int64_t next = p + h1.FrameSize;
        // The second header must start inside the stream; an invalid header or one too near the
        // end moves the scan on by one byte.
        if (!h1.Valid || next + 3 >= FileSize) {
            ++p;
            continue;
        }
        const size_t frameBytes = size_t(h1.FrameSize) + 4;
        const uint8_t* frame = fetch(p, frameBytes);
        if (!frame) {
            ++p;
            continue;
        }
        const TXingInfo xing = ReadXingHeader(h1, frame, frameBytes, 0);
        const TMpegFrameHeader h2 = DecodeFrameHeader(frame, frameBytes, h1.FrameSize);
        if (!h2.Valid) {
            ++p;
            continue;
        }
        const int64_t third = next + h2.FrameSize;
        // The third frame is checked for sync bits only, not decoded.
        const uint8_t* sync = third + 3 < FileSize ? fetch(third, 4) : nullptr;
        if (!sync || sync[0] != 0xFF || sync[1] < 0xE0) {
            ++p;
            continue;
        }
        Version = h1.Version;
        Layer = h1.Layer;
        Protection = h1.Protection;
        SampleRate = h1.SampleRate;
        ChannelMode = h1.ChannelMode;
        ModeExtension = h1.ModeExtension;
        Copyright = h1.Copyright;
        Original = h1.Original;
        Emphasis = h1.Emphasis;
        if (xing.Found && xing.ConstantBitRate) {
            // The audio starts with the second frame and keeps its rate.
            const int64_t audioBytes = FileSize - p - xing.FrameSize;
            if (xing.Frames == 0 || h2.BitRate == 0) {
                ++p;
                continue;
            }
            BitRate = static_cast<uint16_t>(h2.BitRate);
            Frames = static_cast<int32_t>(xing.Frames);
            IsVBR = false;
            // Example: 4,000,000 bytes after the Info frame at 128 kbps give 4000000 × 8 / 128000
            // = 250 seconds.
            Duration = static_cast<double>(audioBytes * 8.0L / (BitRate * 1000.0L));
        } else if (xing.Found) {
            const int64_t audioBytes = FileSize - p - xing.FrameSize;
            const long double divisor = static_cast<long double>(xing.Frames) * FrameCoefficient(h1.Version, h1.Layer);
            if (divisor == 0) {
                ++p;
                continue;
            }
            // Example: MPEG-1 Layer III at 44100 Hz, 10000 frames and 4,180,000 bytes: 44.1 ×
            // 4180000 / (10000 × 144) = 128.0125, truncated to 128 kbps.
            const long double rate = std::trunc(h1.SampleRate / 1000.0L * audioBytes / divisor);
            // Only the low 16 bits are kept, as the field holds no more.
            BitRate = static_cast<uint16_t>(static_cast<int64_t>(std::fmod(rate, 65536.0L)) & 0xFFFF);
            // A rate under 1 kbps, or one whose low 16 bits are zero, passes the candidate over.
            if (BitRate == 0) {
                ++p;
                continue;
            }
            IsVBR = true;
            Duration = static_cast<double>(audioBytes * 8.0L / (BitRate * 1000.0L));
            Frames = static_cast<int32_t>(xing.Frames);
        } else {
            if (h1.BitRate == 0) {
                ++p;
                continue;
            }
            // Count and duration are estimated from the bytes from p to the end, tags included:
            // 5,000,000 bytes at 128 kbps with frame size 417 give 11990 frames and 312.5 seconds.
            Frames = static_cast<int32_t>((FileSize - p) / h1.FrameSize);
            BitRate = static_cast<uint16_t>(h1.BitRate);
            IsVBR = false;
            Duration = static_cast<double>((FileSize - p) * 8.0L / (BitRate * 1000.0L));
        }
        Found = true;
        // The absolute offset of the accepted frame; with a Xing or Info header it is that
        // header's frame, not the first audio frame.
        FirstFramePos = p;
        return kResultRead;
    }
    return kResultNoFrame;
}
