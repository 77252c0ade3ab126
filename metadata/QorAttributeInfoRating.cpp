// The rating a file holds itself: XMP in JPEG, TIFF and MP4/MOV, the ID3v2
// popularimeter of MP3 and the shared user rating of ASF files.

#include "QorAttributeInfo.h"

#include "QorAudioInfoMP3.h"
#include "QorAudioInfoWMA.h"
#include "QorImageInfo.h"
#include "QorMetaStreams.h"
#include "QorShellFuncs.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kXMPNamespace[] = "http://ns.adobe.com/xap/1.0/";
// The box that holds XMP at the top level of an MP4 or MOV file.
constexpr std::array<uint8_t, 16> kXMPBoxUUID = {0xBE, 0x7A, 0xCF, 0xCB, 0x97, 0xA9, 0x42, 0xE8,
                                                 0x9C, 0x71, 0x99, 0x94, 0x91, 0xE3, 0xAF, 0xAC};
// Boxes or segments visited per level before a walk gives up.
constexpr int kMaxWalkSteps = 100000;

// Seeks to AOffset and reads ALength bytes, cut to what the stream still holds and to
// kRatingMaxPacket; a negative length reads nothing. For example, a length of 10 MB with 6 MB left
// reads the 4 MB cap.
std::string ReadPacket(TMetaStream& AStream, int64_t AOffset, int64_t ALength)
{
    AStream.Seek(AOffset);
    return AStream.ReadBytes(std::clamp<int64_t>(std::min(ALength, AStream.BytesLeft()), 0, kRatingMaxPacket));
}

// The APP1 segment that holds XMP, before the image data starts.
std::string JPEGPacket(TMetaStream& AStream)
{
    AStream.Seek(0);
    // A JPEG starts with the FF D8 start-of-image marker; any other start is not walked at all.
    if (AStream.ReadUInt8() != 0xFF || AStream.ReadUInt8() != 0xD8)
        return {};
    for (int step = 0; step < kMaxWalkSteps; ++step) {
        if (AStream.ReadUInt8() != 0xFF)
            return {};
        // Extra FF bytes before a marker are fill and are skipped.
        uint8_t marker = AStream.ReadUInt8();
        while (marker == 0xFF)
            marker = AStream.ReadUInt8();
        // End of image or start of scan ends the search, so an APP1 after the image data is never
        // seen.
        if (marker == 0xD9 || marker == 0xDA)
            return {};
        // TEM and RST0 to RST7 stand alone with no length field, so the walk goes straight on to
        // the next marker.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // The length counts its own two bytes, so the segment body is length - 2 bytes from start.
        const int64_t length = AStream.ReadUInt16BE();
        if (length < 2)
            return {};
        const int64_t start = AStream.Position();
        constexpr size_t kHeader = sizeof kXMPNamespace; // with its closing zero
        // Only an APP1 whose body is longer than the namespace header plus its zero can hold a
        // packet. For example, a length of 1029 leaves 1029 - 2 - 29 = 998 packet bytes.
        if (marker == 0xE1 && length - 2 > int64_t(kHeader)) {
            char header[kHeader];
            AStream.ReadBuffer(header, kHeader);
            if (std::memcmp(header, kXMPNamespace, kHeader) == 0)
                return ReadPacket(AStream, start + int64_t(kHeader), length - 2 - int64_t(kHeader));
        }
        // Each segment is skipped from its own start, whether or not its header was read.
        AStream.Seek(start + length - 2);
    }
    return {};
}

// The XMP tag (700) of the first directory.
std::string TIFFPacket(TMetaStream& AStream)
{
    AStream.Seek(0);
    unsigned char header[8];
    AStream.ReadBuffer(header, sizeof header);
    bool bigEndian;
    // The byte order comes from the first 8 bytes; u16 and u32 then decode every later field in
    // that order.
    if (!TIFFByteOrder(header, bigEndian))
        return {};
    const auto u16 = [&](const unsigned char* AData) { return bigEndian ? UInt16BE(AData) : UInt16LE(AData); };
    const auto u32 = [&](const unsigned char* AData) { return bigEndian ? UInt32BE(AData) : UInt32LE(AData); };
    // Bytes 4 to 7 of the header hold the offset of the first directory.
    AStream.Seek(u32(header + 4));
    unsigned char count[2];
    AStream.ReadBuffer(count, 2);
    // Each directory entry is 12 bytes: tag, type, count, then the value or its offset.
    for (uint16_t i = 0, n = u16(count); i < n; ++i) {
        unsigned char entry[12];
        AStream.ReadBuffer(entry, sizeof entry);
        const uint16_t type = u16(entry + 2);
        // Only type 1 or 7 is taken, since for these types the count is the packet's length in
        // bytes.
        if (u16(entry) == 700 && (type == 1 || type == 7)) {
            const uint32_t length = u32(entry + 4);
            // Up to 4 bytes sit in the entry's own value field; a longer packet is read from the
            // offset stored there.
            return length <= 4 ? std::string(reinterpret_cast<char*>(entry + 8), length)
                               : ReadPacket(AStream, u32(entry + 8), length);
        }
    }
    return {};
}

// XMP in the top-level "uuid" box, or in moov/udta/XMP_ as QuickTime keeps it.
std::string MP4Packet(TMetaStream& AStream)
{
    struct TBox {
        int64_t start, size, body;
        char type[4];
    };
    // Reads the box header at AAt. A 32-bit size of 1 means a 64-bit size follows and the body
    // starts 16 bytes in; a size of 0 means the box runs to AEnd. A box is accepted only when its
    // size covers its header and stays within AEnd, so no walk leaves its parent.
    const auto readBox = [&](int64_t AAt, int64_t AEnd, TBox& ABox) {
        if (AEnd - AAt < 8)
            return false;
        AStream.Seek(AAt);
        const uint32_t size32 = AStream.ReadUInt32BE();
        AStream.ReadBuffer(ABox.type, 4);
        ABox.start = AAt;
        ABox.body = AAt + 8;
        ABox.size = size32;
        if (size32 == 1) {
            // Clamping keeps a huge 64-bit size from turning negative; such a box then fails the
            // bound check.
            ABox.size = static_cast<int64_t>(std::min<uint64_t>(AStream.ReadUInt64BE(), uint64_t(INT64_MAX)));
            ABox.body += 8;
        } else if (size32 == 0) {
            ABox.size = AEnd - AAt;
        }
        return ABox.size >= ABox.body - AAt && ABox.size <= AEnd - AAt;
    };
    // The body of the first box named AType between AFrom and ATo, or -1.
    const auto find = [&](int64_t AFrom, int64_t ATo, const char* AType, TBox& AFound) {
        TBox box{};
        for (int64_t at = AFrom, step = 0; step < kMaxWalkSteps && readBox(at, ATo, box); ++step, at += box.size) {
            if (std::memcmp(box.type, AType, 4) == 0) {
                AFound = box;
                return true;
            }
            if (box.size == 0)
                break;
        }
        return false;
    };
    const int64_t end = AStream.Size();
    TBox box{};
    for (int64_t at = 0, step = 0; step < kMaxWalkSteps && readBox(at, end, box); ++step, at += box.size) {
        // A uuid box needs 16 body bytes for its identifier; the packet is the rest of the body
        // after it.
        if (std::memcmp(box.type, "uuid", 4) == 0 && box.start + box.size - box.body >= 16) {
            std::array<uint8_t, 16> uuid;
            AStream.Seek(box.body);
            AStream.ReadBuffer(uuid.data(), uuid.size());
            if (uuid == kXMPBoxUUID)
                return ReadPacket(AStream, box.body + 16, box.start + box.size - box.body - 16);
        } else if (std::memcmp(box.type, "moov", 4) == 0) {
            // The QuickTime path is moov, then udta, then XMP_, each searched only within its
            // parent's bounds.
            TBox udta{}, xmp{};
            if (find(box.body, box.start + box.size, "udta", udta) &&
                find(udta.body, udta.start + udta.size, "XMP_", xmp))
                return ReadPacket(AStream, xmp.body, xmp.start + xmp.size - xmp.body);
        }
        if (box.size == 0)
            break;
    }
    return {};
}

// A stream error while finding the packet gives 0 stars, and so does a packet without a rating.
int32_t XMPStars(const std::string& AFileName, std::string (*APacket)(TMetaStream&))
{
    std::string packet;
    try {
        TMetaFileStream file(AFileName);
        packet = APacket(file);
    } catch (const EFoundationError&) {
        return 0;
    }
    bool found = false;
    const int32_t value = XMPRatingOfPacket(packet, found);
    return found ? XMPRatingToStars(value) : 0;
}

int32_t MP3Stars(const std::string& AFileName)
{
    try {
        TMetaFileStream file(AFileName);
        TID3v2Tag tag;
        tag.ReadFromStream(file);
        for (const TID3v2Frame& frame : tag.Frames) {
            // "POP" is the three-letter frame ID that ID3v2.2 uses.
            if (frame.Id != "POPM" && frame.Id != "POP")
                continue;
            // The owner's address, its closing zero, then the rating byte.
            const size_t zero = frame.Data.find('\0');
            // Only the first popularimeter frame counts; one without a rating byte gives 0 and
            // ends the search.
            if (zero == std::string::npos || zero + 1 >= frame.Data.size())
                return 0;
            // The cast to uint8_t keeps bytes 128 to 255 from turning negative as a char. For
            // example, 196 gives 4 stars.
            return POPMRatingToStars(static_cast<uint8_t>(frame.Data[zero + 1]));
        }
    } catch (const EFoundationError&) {
    }
    return 0;
}

int32_t ASFStars(const std::string& AFileName)
{
    FileData data;
    // A header that cannot be read, or a negative rating value, gives 0 stars.
    if (!ReadWmaHeader(AFileName, data) || data.SharedUserRating < 0)
        return 0;
    return RatingValueToStars(data.SharedUserRating);
}

} // namespace

// Values 1 to 5 stay as they are; -1 (rejected) becomes 0 and 7 becomes 5.
int32_t XMPRatingToStars(int32_t AValue) { return std::clamp(AValue, 0, 5); }

int32_t POPMRatingToStars(int32_t AValue)
{
    if (AValue <= 0)
        return 0;
    if (AValue < 32)
        return 1;
    if (AValue < 96)
        return 2;
    if (AValue < 160)
        return 3;
    if (AValue < 224)
        return 4;
    return 5;
}

int32_t XMPRatingOfPacket(const std::string& APacket, bool& AFound)
{
    AFound = false;
    // As an attribute (xmp:Rating="3") or an element (<xmp:Rating>3</xmp:Rating>);
    // older writers use the "xap" prefix.
    for (const char* name : {"xmp:Rating", "xap:Rating"}) {
        // Each occurrence is tried in turn until one is followed by a number. Blanks, '=', quotes
        // and '>' between the name and the number are skipped. So "<xmp:Rating>3" gives 3 and
        // xmp:Rating="-1" gives -1.
        for (size_t at = APacket.find(name); at != std::string::npos; at = APacket.find(name, at + 1)) {
            size_t i = at + std::strlen(name);
            while (i < APacket.size() && (APacket[i] == ' ' || APacket[i] == '\t' || APacket[i] == '\r' ||
                                          APacket[i] == '\n' || APacket[i] == '=' || APacket[i] == '"' ||
                                          APacket[i] == '\'' || APacket[i] == '>'))
                ++i;
            const bool negative = i < APacket.size() && APacket[i] == '-';
            if (negative)
                ++i;
            // A name with no digit after it, such as "xmp:RatingX", moves on to the next
            // occurrence.
            if (i >= APacket.size() || APacket[i] < '0' || APacket[i] > '9')
                continue;
            int32_t value = 0;
            for (; i < APacket.size() && APacket[i] >= '0' && APacket[i] <= '9'; ++i)
                value = std::min(value * 10 + (APacket[i] - '0'), 1000);
            AFound = true;
            return negative ? -value : value;
        }
    }
    return 0;
}

int32_t ReadFileRatingStars(const std::string& AFileName, const std::string& AExtension)
{
    // Any extension not listed below gives 0 without opening the file.
    if (AExtension == "JPG" || AExtension == "JFIF")
        return XMPStars(AFileName, JPEGPacket);
    if (AExtension == "TIF" || AExtension == "TIFF")
        return XMPStars(AFileName, TIFFPacket);
    if (AExtension == "MP4" || AExtension == "MOV" || AExtension == "M4A")
        return XMPStars(AFileName, MP4Packet);
    if (AExtension == "MP3")
        return MP3Stars(AFileName);
    if (AExtension == "WMA" || AExtension == "WMV")
        return ASFStars(AFileName);
    return 0;
}
