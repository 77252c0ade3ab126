#pragma once
// Byte builders the audio reader tests share: little-endian numbers, Ogg pages
// and an ID3v2 tag to put in front of a stream.

#include <cstdint>
#include <string>

namespace metatest {

inline std::string LE16(uint32_t AValue) { return {char(AValue & 255), char((AValue >> 8) & 255)}; }
inline std::string LE32(uint32_t AValue) { return LE16(AValue & 0xFFFF) + LE16(AValue >> 16); }
inline std::string LE64(uint64_t AValue) { return LE32(uint32_t(AValue)) + LE32(uint32_t(AValue >> 32)); }
inline std::string BE24(uint32_t AValue) { return {char((AValue >> 16) & 255), char((AValue >> 8) & 255), char(AValue & 255)}; }

// One Ogg page holding ABody (at most 65,025 bytes), checksum left 0.
inline std::string OggPage(const std::string& ABody, int64_t AGranule = 0, uint32_t ASequence = 0)
{
    std::string lacing;
    size_t left = ABody.size();
    do {
        const size_t n = left < 255 ? left : 255;
        lacing += char(n);
        left -= n;
        if (n < 255)
            break;
    } while (left > 0 || lacing.size() < 255);
    return std::string("OggS") + '\0' + '\0' + LE64(uint64_t(AGranule)) + LE32(1) + LE32(ASequence) + LE32(0) +
           char(lacing.size()) + lacing + ABody;
}

// An ID3v2.3 tag of ASize bytes in all (header included), padding only.
inline std::string ID3v2Padding(uint32_t ASize)
{
    const uint32_t body = ASize - 10;
    return std::string("ID3\x03\x00\x00", 6) + char((body >> 21) & 0x7F) + char((body >> 14) & 0x7F) +
           char((body >> 7) & 0x7F) + char(body & 0x7F) + std::string(body, '\0');
}

} // namespace metatest
