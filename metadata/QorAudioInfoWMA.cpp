/*
 * Reads the header object of an ASF file into a FileData record and turns that record into
 * TWMATag's values. ReadWmaHeader walks the header's child objects in order and hands each one to
 * ReadWmaObject, which reads four kinds of object and passes over all other GUIDs. ReadWmaText
 * converts the UTF-16LE texts to UTF-8. The file-name overload turns an EMetadataError from the
 * walk into false. TWMATag::ReadFromFile clears its fields, runs the walk, and copies the record
 * only when WmaDataPlausible accepts its audio values.
 */
#include "QorAudioInfoWMA.h"

#include "QorBasic.h"

#include <cstring>

namespace {

using TGuid = std::array<uint8_t, 16>;

// GUIDs as stored in the file: the first three groups little-endian.
constexpr TGuid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGuid kFilePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                         0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kStreamPropertiesObject = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                           0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGuid kContentDescriptionObject = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGuid kExtendedContentDescriptionObject = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                     0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

// Upper-case names matched against the folded attribute name. Index 0 is unused, and every other
// index matches FileData::Tags.
constexpr std::array<std::string_view, 9> kAttributeNames = {
    "", "WM/TITLE", "WM/AUTHOR", "WM/ALBUMTITLE", "WM/TRACK", "WM/YEAR", "WM/GENRE", "WM/DESCRIPTION", "WM/PARTOFSET"};

// ASF objects start with their GUID and a 64-bit size.
constexpr int64_t kObjectHeaderSize = 24;

TGuid ReadGuid(TMetaStream& AStream)
{
    TGuid guid;
    AStream.ReadBuffer(guid.data(), guid.size());
    return guid;
}

// All five lengths come first, then the texts in the same order. Every nonzero text is read to
// advance the stream, including the rights notice and rating, which are dropped (index 0).
void ReadContentDescription(TMetaStream& AStream, FileData& AData)
{
    uint16_t lengths[5];
    for (uint16_t& length : lengths)
        length = AStream.ReadUInt16LE();
    // title, author, rights notice, description, rating
    constexpr int kTagOf[5] = {1, 2, 0, 7, 0};
    for (int i = 0; i < 5; ++i) {
        if (lengths[i] == 0)
            continue;
        std::string text = ReadWmaText(AStream, lengths[i]);
        if (kTagOf[i] != 0)
            AData.Tags[kTagOf[i]] = std::move(text);
    }
}

void ReadExtendedContentDescription(TMetaStream& AStream, FileData& AData)
{
    const uint16_t count = AStream.ReadUInt16LE();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t nameLength = AStream.ReadUInt16LE();
        const std::string name = UTF8UpperCase(Trim(ReadWmaText(AStream, nameLength)));
        const uint16_t valueType = AStream.ReadUInt16LE();
        const uint16_t valueLength = AStream.ReadUInt16LE();
        // A rating is stored as a 32-bit number (type 3).
        if (name == "WM/SHAREDUSERRATING" && valueType == 3 && valueLength == 4) {
            // Values above 99 are clamped to 99.
            AData.SharedUserRating = static_cast<int32_t>(std::min<uint32_t>(AStream.ReadUInt32LE(), 99));
            continue;
        }
        // Only type 0, a string, is kept; any other value is skipped by its length.
        if (valueType != 0) {
            AStream.Skip(valueLength);
            continue;
        }
        const std::string value = ReadWmaText(AStream, valueLength);
        // A later attribute of the same name overwrites an earlier one. It also overwrites what
        // the content description stored, when its object comes later.
        for (size_t tag = 1; tag < kAttributeNames.size(); ++tag)
            if (name == kAttributeNames[tag])
                AData.Tags[tag] = value;
    }
}

// The stream stands 20 bytes into the object, after the GUID and the low half of its size, and
// each skip counts from there.
void ReadWmaObject(TMetaStream& AStream, const TGuid& AGuid, FileData& AData)
{
    if (AGuid == kFilePropertiesObject) {
        AStream.Skip(80);
        AData.MaxBitRate = static_cast<int32_t>(AStream.ReadUInt32LE());
    } else if (AGuid == kStreamPropertiesObject) {
        AStream.Skip(60);
        AData.Channels = AStream.ReadUInt16LE();
        AData.SampleRate = static_cast<int32_t>(AStream.ReadUInt32LE());
        AData.ByteRate = static_cast<int32_t>(AStream.ReadUInt32LE());
    } else if (AGuid == kContentDescriptionObject) {
        AStream.Skip(4);
        ReadContentDescription(AStream, AData);
    } else if (AGuid == kExtendedContentDescriptionObject) {
        AStream.Skip(4);
        ReadExtendedContentDescription(AStream, AData);
    }
}

} // namespace

std::string ReadWmaText(TMetaStream& AStream, uint16_t ALength)
{
    // At most 250 UTF-16 units are kept and the rest is skipped, so the stream ends after the
    // whole text. For example, 600 bytes keep 500 and skip 100, and an odd 7 keep 6 and skip 1.
    const size_t kept = std::min<size_t>(ALength / 2, 250) * 2;
    const std::string bytes = AStream.ReadBytes(static_cast<int64_t>(kept));
    AStream.Skip(ALength - static_cast<int64_t>(kept));
    return UTF16LEToUTF8(bytes);
}

void ReadWmaHeader(TMetaStream& AStream, FileData& AData)
{
    // Cast to 32 bits, so a file of 4 GiB or more keeps only its low part.
    AData.FileSize = static_cast<int32_t>(static_cast<uint32_t>(AStream.Size()));
    // A stream shorter than a GUID, or one with another GUID, leaves everything but FileSize
    // untouched, and the caller still counts the read as done.
    if (AStream.Size() < 16 || ReadGuid(AStream) != kHeaderObject)
        return;
    // Skips the header's 64-bit size and reads the child count, then skips two more bytes to reach
    // the first child.
    AStream.Skip(8);
    const int32_t count = static_cast<int32_t>(AStream.ReadUInt32LE());
    AStream.Skip(2);
    for (int32_t i = 0; i < count; ++i) {
        const int64_t start = AStream.Position();
        const TGuid guid = ReadGuid(AStream);
        // Only the low 32 bits of the size are read, and the next object is sought at start plus
        // that value.
        const uint32_t size = AStream.ReadUInt32LE();
        ReadWmaObject(AStream, guid, AData);
        // An object too small to hold its own header would lead back to itself
        // (or before it): the walk ends there with what was read.
        if (size < kObjectHeaderSize)
            break;
        AStream.Seek(start + size);
    }
}

bool ReadWmaHeader(const std::string& AFileName, FileData& AData)
{
    const auto file = OpenAudioFileOrNull(AFileName);
    if (!file)
        return false;
    // Only EMetadataError is caught; a file of another format returns true with an empty record.
    try {
        ReadWmaHeader(*file, AData);
    } catch (const EMetadataError&) {
        return false;
    }
    return true;
}

bool WmaDataPlausible(const FileData& AData)
{
    // An audio stream must have MaxBitRate 1 to 319,999, one or two channels, 8,000 to 96,000 Hz
    // and ByteRate 1 to 39,999. This check also keeps Duration's division by MaxBitRate away from
    // zero.
    return AData.MaxBitRate > 0 && AData.MaxBitRate < 320000 && (AData.Channels == 1 || AData.Channels == 2) &&
           AData.SampleRate >= 8000 && AData.SampleRate <= 96000 && AData.ByteRate > 0 && AData.ByteRate < 40000;
}

int32_t WmaTrackNumber(const std::string& AText)
{
    int32_t value = 0;
    // Trimmed text that is not a number gives 0.
    return TryStrToInt(Trim(AText), value) ? value : 0;
}

void TWMATag::Clear()
{
    Valid = false;
    FileSize = 0;
    Channels = 0;
    SampleRate = 0;
    Duration = 0;
    BitRate = 0;
    Title.clear();
    Artist.clear();
    Album.clear();
    Track = 0;
    Year.clear();
    Genre.clear();
    Comment.clear();
    PartOfSet.clear();
}

bool TWMATag::ReadFromFile(const std::string& AFileName)
{
    Clear();
    FileData data;
    // An implausible record still returns true when the header was read, but Valid stays false and
    // the fields stay cleared.
    const bool result = ReadWmaHeader(AFileName, data);
    if (result && WmaDataPlausible(data)) {
        Valid = true;
        FileSize = data.FileSize;
        Channels = static_cast<uint8_t>(data.Channels);
        SampleRate = data.SampleRate;
        // The size is the low 32 bits as a signed number, as stored in the record.
        Duration = static_cast<double>(static_cast<long double>(int64_t(data.FileSize) * 8) / data.MaxBitRate);
        // Byte rate to kilobits per second, truncated, so 16,000 gives 128.
        BitRate = static_cast<int32_t>(int64_t(data.ByteRate) * 8 / 1000);
        Title = Trim(data.Tags[1]);
        Artist = Trim(data.Tags[2]);
        Album = Trim(data.Tags[3]);
        Year = Trim(data.Tags[5]);
        Genre = Trim(data.Tags[6]);
        Comment = Trim(data.Tags[7]);
        PartOfSet = Trim(data.Tags[8]);
        Track = WmaTrackNumber(data.Tags[4]);
    }
    return result;
}

TAudioInfoChannels TWMATag::ChannelMode() const
{
    // Counts other than 1 and 2, zero included, give aicUnknown.
    switch (Channels) {
    case 1:
        return aicMono;
    case 2:
        return aicStereo;
    default:
        return aicUnknown;
    }
}
