/*
 * Reads an APE tag from the end of a stream into frames, then copies the eight common texts out of
 * frames whose keys match. ReadFromStream looks for the footer 32 bytes before the end, or 160
 * when IsID3v1Tag sees an ID3v1 tag last. It checks the footer's preamble with CheckAPEPreamble
 * and reads version, size, count and flags. It then steps back to the first item and copies each
 * text or binary value into a frame made by AddFrame. FillFields runs only after a successful read
 * and takes every value through ValueAsText.
 */
#include "QorAudioInfoAPE.h"

#include "QorBasic.h"
#include "QorTextFiles.h"

#include <cstring>

namespace {

constexpr char kPreamble[] = "APETAGEX";
constexpr int32_t kResultRead = 0;
constexpr int32_t kResultNoTag = 1;
constexpr int32_t kResultValueTooLarge = 7;
constexpr int32_t kResultBadVersion = 8;
constexpr int32_t kResultShortFooter = 9;
constexpr int32_t kResultError = 65535;

// Raises only ASCII a..z in the name before comparing, so AKey must already be upper case.
// "Artist" matches "ARTIST", while a name of another length fails before any letter is looked at.
bool SameASCIIUpper(const std::string& AName, const char* AKey)
{
    const size_t length = std::strlen(AKey);
    if (AName.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = AName[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != AKey[i])
            return false;
    }
    return true;
}

// A text value is UTF-8, or else in the process's code page: both readings
// are the one rule for bytes of unknown encoding, which cannot fail, so only a
// binary value shows its size.
std::string ValueText(TAPEv2Frame& AFrame)
{
    // A binary value is shown as "BINARY " and its byte count; any other kind goes through
    // LegacyBytesToUTF8.
    const std::string& bytes = AFrame.Data.Bytes();
    std::string text;
    if (AFrame.Kind == 2)
        text = "BINARY " + FileSizeToStr(static_cast<int64_t>(bytes.size()));
    else
        text = LegacyBytesToUTF8(bytes);
    // Leaves the frame's data at its start for any later reader of Data.
    AFrame.Data.Seek(0);
    // Strips trailing bytes below 33, which are spaces and control characters, so "Rock \r\n"
    // gives "Rock". Bytes of UTF-8 sequences are 128 and above and stay.
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
        text.pop_back();
    return text;
}

} // namespace

std::string TAPEv2Frame::ValueAsText()
{
    // An empty text value gives an empty string; an empty binary value still goes on to the size
    // text.
    if (Kind != 2 && Data.Size() == 0)
        return "";
    return ValueText(*this);
}

std::string TAPEv2Frame::ValueAsSystemText() { return ValueAsText(); }

bool TAPEv2Frame::SetText(const std::string& AText)
{
    // The value is replaced by the text's bytes, and the kind becomes text whatever it was; this
    // never fails.
    Data.Assign(AText);
    Kind = 1;
    return true;
}

void TAPEv2Tag::FreeFrames() { Frames.clear(); }

void TAPEv2Tag::Clear()
{
    FreeFrames();
    Genre.clear();
    Title.clear();
    Track.clear();
    DiscNumber.clear();
    Year.clear();
    Album.clear();
    Artist.clear();
    Comment.clear();
    FileName.clear();
    FileSize = 0;
    Duration = 0;
    TagVersion = 0;
    TagFlags = 0;
    TagSize = 0;
}

TAPEv2Frame* TAPEv2Tag::AddFrame(const std::string& AName)
{
    // Each frame is its own heap object, so the returned pointer stays valid as Frames grows,
    // until FreeFrames or Clear empties it. Index is the frame's place in Frames.
    auto frame = std::make_unique<TAPEv2Frame>(this);
    frame->Name = AName;
    frame->Index = static_cast<int32_t>(Frames.size());
    Frames.push_back(std::move(frame));
    return Frames.back().get();
}

bool CheckAPEPreamble(TMetaStream& AStream)
{
    try {
        // A stream too short for 8 bytes raises from ReadBuffer, which counts as no preamble. On
        // success the position is past the 8 bytes, which ReadFromStream relies on.
        char bytes[8];
        AStream.ReadBuffer(bytes, sizeof bytes);
        return std::memcmp(bytes, kPreamble, 8) == 0;
    } catch (const EFoundationError&) {
        return false;
    }
}

bool IsID3v1Tag(std::string_view ALast128)
{
    // Offset 96 of the last 128 bytes is 32 bytes before the end, where an APE footer's preamble
    // would sit.
    return ALast128.size() == 128 && ALast128.starts_with("TAG") && ALast128.substr(96, 8) != kPreamble;
}

int32_t TAPEv2Tag::ReadFromStream(TMetaStream& AStream)
{
    int32_t result = kResultError;
    // Earlier frames and texts go first, so a failed read never leaves the previous tag's values.
    Clear();
    const int64_t remembered = AStream.Position();
    FileSize = AStream.Size();
    auto readItems = [&]() -> int32_t {
        int64_t footer = FileSize - 32;
        // A stream under 128 bytes has no ID3v1 check. For a 20-byte stream the footer offset is
        // -12, and the read ends as no tag.
        if (FileSize >= 128) {
            char last[128];
            AStream.Seek(FileSize - 128);
            AStream.ReadBuffer(last, sizeof last);
            // With an ID3v1 tag last, the APE footer ends where its 128 bytes begin, so it starts
            // 32 + 128 = 160 bytes from the end.
            if (IsID3v1Tag(std::string_view(last, sizeof last)))
                footer = FileSize - 160;
        }
        if (footer < 0)
            return kResultNoTag;
        AStream.Seek(footer);
        if (!CheckAPEPreamble(AStream))
            return kResultNoTag;
        // After the preamble come version, tag size, item count and flags, each little-endian
        // 32-bit; the 8 bytes after them are not read.
        char fields[24];
        if (AStream.Read(fields, sizeof fields) < sizeof fields)
            return kResultShortFooter;
        TagVersion = static_cast<int32_t>(UInt32LE(fields));
        TagSize = UInt32LE(fields + 4);
        const uint32_t itemCount = UInt32LE(fields + 8);
        TagFlags = static_cast<int32_t>(UInt32LE(fields + 12));
        if (TagVersion != 2000 && TagVersion != 1000)
            return kResultBadVersion;
        // The position is now footer + 32. Going back TagSize bytes lands where the items begin,
        // so for TagSize 100 the items start 68 bytes before the footer.
        AStream.Seek(-int64_t(TagSize), TMetaSeekOrigin::Current);
        // Each item takes at least nine bytes, so a count larger than the
        // stream ends at its end.
        for (uint32_t i = 0; i < itemCount; ++i) {
            if (AStream.BytesLeft() < 8)
                return kResultError;
            const uint32_t valueSize = AStream.ReadUInt32LE();
            const uint32_t flags = AStream.ReadUInt32LE();
            // No value can be larger than the whole tag, so a damaged size is rejected before any
            // bytes are copied.
            if (valueSize > TagSize)
                return kResultValueTooLarge;
            std::string key;
            for (;;) {
                if (AStream.BytesLeft() == 0)
                    return kResultError;
                const char c = static_cast<char>(AStream.ReadUInt8());
                if (c == 0)
                    break;
                key += c;
            }
            // Bits 1 and 2 of the flags give the value type: 0 becomes a text frame, 1 a binary
            // frame, and 2 or 3 skip the item. Flags 0x02 make a binary frame, flags 0x04 a
            // skipped item.
            const uint32_t type = (flags >> 1) & 3;
            if (type == 0 || type == 1) {
                if (valueSize > AStream.BytesLeft())
                    return kResultError;
                TAPEv2Frame* frame = AddFrame(LegacyBytesToUTF8(key));
                frame->Data.CopyFrom(AStream, valueSize);
                frame->Data.Seek(0);
                frame->Kind = type == 0 ? 1 : 2;
            } else {
                AStream.Seek(valueSize, TMetaSeekOrigin::Current);
            }
        }
        return kResultRead;
    };
    try {
        result = readItems();
    } catch (const EFoundationError&) {
        // Any stream error inside the items gives 65535. Frames added so far stay, but FillFields
        // does not run.
        result = kResultError;
    }
    try {
        // The old position is restored on every outcome. A failing seek here is ignored, so the
        // result code is still returned.
        AStream.Seek(remembered);
    } catch (const EFoundationError&) {
    }
    if (result != kResultRead)
        return result;
    // Each APEv1 text frame is rewritten with the trimmed text it reads as now, so later readers
    // of Data see that text.
    if (TagVersion == 1000)
        for (const auto& frame : Frames)
            if (frame->Kind == 1)
                frame->SetText(frame->ValueAsSystemText());
    FillFields();
    return kResultRead;
}

void TAPEv2Tag::FillFields()
{
    struct Field {
        const char* key;
        std::string TAPEv2Tag::*field;
    };
    static constexpr Field kFields[] = {
        {"ARTIST", &TAPEv2Tag::Artist},   {"TITLE", &TAPEv2Tag::Title},           {"ALBUM", &TAPEv2Tag::Album},
        {"TRACK", &TAPEv2Tag::Track},     {"GENRE", &TAPEv2Tag::Genre},           {"YEAR", &TAPEv2Tag::Year},
        {"COMMENT", &TAPEv2Tag::Comment}, {"DISCNUMBER", &TAPEv2Tag::DiscNumber},
    };
    // Every known key is tried on each frame. When two frames carry the same key, the later frame
    // wins because its value is assigned last.
    for (const auto& frame : Frames)
        for (const Field& f : kFields)
            if (SameASCIIUpper(frame->Name, f.key))
                this->*f.field = frame->ValueAsText();
}
