/*
 * Reads WavPack stream values after the APE tag. ReadFromFile hands ReadHeader to the shared
 * ReadAPETaggedAudioFile, which reads the tag first and then calls the header reader on the same
 * stream. ReadHeader checks the first four bytes and sends a RIFF file to ReadV3 and a "wvpk" file
 * to ReadV4. ReadV3 walks chunks to "fmt " and "data"; ReadV4 decodes the first block header. Both
 * fill the object's fields and derive duration and bit rate from the FileSize the tag read left
 * behind. ReadV4 falls back on CountBlockSamples when the header gives no sample total.
 */
#include "QorAudioInfoWAVPACK.h"

#include "QorAudioInfoVORBIS.h"

#include <array>
#include <cstring>

namespace {

// Indexed by the five-bit field ReadV4 takes from the flags, so indexes 15 to 31 fall back on
// 44100 there.
constexpr std::array<uint32_t, 15> kSampleRates = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                                   32000, 44100, 48000, 64000, 88200, 96000, 192000};

// Builds the encoder text of a version 3 stream from its bits value and flags. For example, ABits
// 13 with flags 0x10 gives "16-bit lossy high", and ABits 0 with flags 0x8010 gives "lossless
// (high mode)".
std::string EncoderV3(uint16_t ABits, uint16_t AFlags)
{
    if (ABits > 0) {
        if (AFlags & 0x400)
            return std::string("hybrid") + ((AFlags & 0x80) ? " lossless" : " lossy") +
                   ((AFlags & 0x8000) ? " (high)" : "");
        const std::string lossy = std::to_string(ABits + 3) + "-bit lossy";
        // With neither 0x10 nor 0x02 set there is no speed suffix; 0x02 alone gives " fast".
        if ((AFlags & 0x12) == 0)
            return lossy;
        return lossy + ((AFlags & 0x10) ? " high" : " fast");
    }
    if ((AFlags & 0x10) == 0)
        return "lossless (fast mode)";
    if (AFlags & 0x8000)
        return "lossless (high mode)";
    return "lossless";
}

} // namespace

bool ReadAPETaggedAudioFile(TAPEv2Tag& ATag, const std::string& AFileName,
                            const std::function<bool(TMetaStream& AStream)>& AReadHeader)
{
    // Clearing first means a failed read leaves no values from an earlier file.
    ATag.Clear();
    const auto file = OpenAudioFileOrNull(AFileName);
    if (!file)
        return false;
    const int32_t code = ATag.ReadFromStream(*file);
    // The header is read even when the tag read failed, but the result is then still false.
    const bool headerRead = AReadHeader(*file);
    // An untagged file (code 1) is as good as a tagged one: its texts stay empty.
    if ((code == 0 || code == 1 || code == 8) && headerRead) {
        ATag.FileName = AFileName;
        return true;
    }
    return false;
}

TWavePackTag::TWavePackTag(const std::string& AFileName)
{
    // An empty name gives an empty object without reading; the constructor reports no failed read.
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

bool TWavePackTag::ReadFromFile(const std::string& AFileName)
{
    return ReadAPETaggedAudioFile(*this, AFileName, [this](TMetaStream& AStream) { return ReadHeader(AStream); });
}

TAudioInfoChannels TWavePackTag::Channels() const
{
    // Any count other than 1 and 2, zero included, counts as multichannel.
    if (ChannelCount == 1)
        return aicMono;
    if (ChannelCount == 2)
        return aicStereo;
    return aicMultiChannel;
}

bool TWavePackTag::ReadHeader(TMetaStream& AStream)
{
    char id[4];
    AStream.Seek(0);
    ReadZeroed(AStream, id, sizeof id);
    // Back to the start, because ReadV3 and ReadV4 both read from offset 0.
    AStream.Seek(0);
    if (std::memcmp(id, "RIFF", 4) == 0)
        return ReadV3(AStream);
    if (std::memcmp(id, "wvpk", 4) == 0)
        return ReadV4(AStream);
    return false;
}

bool TWavePackTag::ReadV3(TMetaStream& AStream)
{
    bool result = false;
    AStream.Seek(0);
    char riff[12];
    // Only the form type at offset 8 is checked here; ReadHeader already matched "RIFF".
    if (AStream.Read(riff, sizeof riff) != sizeof riff || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    bool fmtSeen = false;
    while (AStream.Position() < AStream.Size()) {
        uint8_t chunk[8];
        if (AStream.Read(chunk, sizeof chunk) != sizeof chunk)
            break;
        const uint32_t size = UInt32LE(chunk + 4);
        // A zero-size chunk ends the walk, as does a short chunk header.
        if (size == 0)
            break;
        // Only the "fmt " branch seeks to this position; every other branch ends the loop.
        const int64_t next = AStream.Position() + size;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[16];
            if (size < 16 || AStream.Read(fmt, sizeof fmt) != sizeof fmt)
                break;
            FormatTag = UInt16LE(fmt);
            ChannelCount = UInt16LE(fmt + 2);
            SampleRate = UInt32LE(fmt + 4);
            // The byte rate times 8, which the data chunk replaces once it yields a duration.
            Bitrate = 8 * UInt32LE(fmt + 8);
            Bits = UInt16LE(fmt + 14);
            fmtSeen = true;
            result = true;
            AStream.Seek(next);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A "data" chunk before "fmt " ends the walk with result false, since no format was
            // read.
            if (!fmtSeen)
                break;
            uint8_t header[36];
            ReadZeroed(AStream, header, sizeof header);
            if (std::memcmp(header, "wvpk", 4) != 0)
                break;
            result = true;
            const uint32_t blockSize = UInt32LE(header + 4);
            const uint16_t flags = UInt16LE(header + 12);
            Version = UInt16LE(header + 8);
            // Flag bit 0 set means one channel, otherwise two; this replaces the count from "fmt
            // ".
            ChannelCount = 2 - (flags & 1);
            Samples = UInt32LE(header + 16);
            Encoder = EncoderV3(UInt16LE(header + 10), flags);
            // A zero rate, or one that reads negative as int32, falls back on 44100, so the
            // division below never divides by zero.
            if (static_cast<int32_t>(SampleRate) <= 0)
                SampleRate = 44100;
            Duration = static_cast<double>(static_cast<long double>(Samples) / SampleRate);
            if (Duration > 0)
                Bitrate = static_cast<uint32_t>(RoundHalfEven<int64_t>(
                    8.0L * static_cast<long double>(FileSize - int64_t(blockSize)) / Duration));
            break;
        } else {
            // Any other chunk ends the walk, so an unknown chunk before "fmt " gives false.
            break;
        }
    }
    return result;
}

bool TWavePackTag::ReadV4(TMetaStream& AStream)
{
    AStream.Seek(0);
    uint8_t header[32];
    ReadZeroed(AStream, header, sizeof header);
    if (std::memcmp(header, "wvpk", 4) != 0)
        return false;
    const uint32_t flags = UInt32LE(header + 24);
    // The version is the high byte of the 16-bit field.
    Version = UInt16LE(header + 8) >> 8;
    ChannelCount = (flags & 4) ? 1 : 2;
    // The low two flag bits give bytes per sample less one, so 1 gives 16 bits.
    Bits = 8 * ((flags & 3) + 1);
    Samples = UInt32LE(header + 12);
    BSamples = UInt32LE(header + 20);
    // Bits 23 to 27 of the flags: 0x04800000 gives index 9, which is 44100.
    const uint32_t rateIndex = (flags & 0x0F800000) >> 23;
    SampleRate = rateIndex < kSampleRates.size() ? kSampleRates[rateIndex] : 44100;
    Encoder = (flags & 8) ? "hybrid lossy" : "lossless";

    int64_t total = Samples;
    // A total of 0 or 0xFFFFFFFF gives no count, so the block samples of the chained blocks are
    // summed instead and the stream position is restored.
    if (total == 0 || total == 0xFFFFFFFF) {
        const int64_t position = AStream.Position();
        total = static_cast<uint32_t>(CountBlockSamples(AStream));
        AStream.Seek(position);
    }
    Duration = total > 0 && SampleRate > 0 ? static_cast<double>(static_cast<long double>(total) / SampleRate) : 0;
    // Bit rate over the whole file: FileSize 1,000,000 with 441,000 samples at 44100 gives
    // 800,000.
    if (total > 0)
        Bitrate = static_cast<uint32_t>(RoundHalfEven<int64_t>(
            static_cast<long double>(FileSize) * 8 * SampleRate / static_cast<long double>(total)));

    uint8_t following[4096];
    AStream.Seek(32);
    ReadZeroed(AStream, following, sizeof following);
    // The first byte pair 0x65 0x02 in the 4096 bytes after the header decides the suffix. The
    // byte after the pair picks the mode, and an unlisted byte stops the search with no suffix.
    for (size_t i = 0; i + 2 < sizeof following; ++i) {
        if (following[i] != 0x65 || following[i + 1] != 0x02)
            continue;
        switch (following[i + 2]) {
        case 8:
            Encoder += " (high)";
            break;
        case 0:
            Encoder += " (normal)";
            break;
        case 2:
            Encoder += " (fast)";
            break;
        case 6:
            Encoder += " (very fast)";
            break;
        default:
            break;
        }
        break;
    }
    return true;
}

int64_t TWavePackTag::CountBlockSamples(TMetaStream& AStream)
{
    // Each block spans 8 bytes plus the size at offset 4, and its block samples are at offset 20.
    AStream.Seek(0);
    int64_t sum = 0;
    int64_t next = 0;
    for (;;) {
        uint8_t header[32];
        ReadZeroed(AStream, header, sizeof header);
        if (std::memcmp(header, "wvpk", 4) != 0)
            break;
        sum += UInt32LE(header + 20);
        next += 8 + int64_t(UInt32LE(header + 4));
        // Counting stops at the stream's end, or at the first position that does not start with
        // "wvpk".
        if (next >= AStream.Size())
            break;
        AStream.Seek(next);
    }
    return sum;
}
