/*
 * Reads a Monkey's Audio header from a file's first bytes, while ReadAPETaggedAudioFile handles
 * the file and its APE tag and calls ReadHeader on the stream. Version 3980 and later has a
 * descriptor followed by a header of at most 24 used bytes. Older versions have one 30-byte
 * header, and their frame size follows from version and compression mode. Both layouts yield a
 * sample count through SampleCount, and duration and bit rate follow from it.
 */
#include "QorAudioInfoMONKEY.h"

#include "QorAudioInfoWAVPACK.h"
#include "QorBasic.h"
#include "QorRegional.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kDescriptorVersion = 3980;
constexpr uint32_t kDescriptorSize = 52;
constexpr uint32_t kHeaderSize = 24;

// All frames but the last are full. Two 32-bit counts multiply past the
// signed 64-bit range in a damaged header: the count stops at its largest.
int64_t SampleCount(uint32_t AFrames, uint32_t ABlocksPerFrame, uint32_t AFinalFrameBlocks)
{
    // Callers pass only counts above zero, so AFrames - 1 never wraps. With 10 frames of 73,728
    // blocks and 1,000 in the last, 9 * 73,728 + 1,000 gives 664,552.
    const uint64_t n = uint64_t(AFrames - 1) * ABlocksPerFrame + AFinalFrameBlocks;
    return n > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(n);
}

} // namespace

std::string MonkeysCompressionName(uint32_t AMode)
{
    static constexpr const char* kNames[] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};
    // Multiples of 1000 up to 6000 have names: 2000 gives "Normal", 0 "Unknown"; 2500 gives
    // "2500".
    if (AMode % 1000 == 0 && AMode <= 6000)
        return kNames[AMode / 1000];
    return std::to_string(AMode);
}

TMonkeysAudioTag::TMonkeysAudioTag(const std::string& AFileName)
{
    // An empty name reads nothing, and every value keeps its default.
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

bool TMonkeysAudioTag::ReadFromFile(const std::string& AFileName)
{
    return ReadAPETaggedAudioFile(*this, AFileName, [this](TMetaStream& AStream) { return ReadHeader(AStream); });
}

TAudioInfoChannels TMonkeysAudioTag::Channels() const { return AudioChannelsOfCount(ChannelCount); }

bool TMonkeysAudioTag::ReadHeader(TMetaStream& AStream)
{
    // The header is at the start, whatever the stream's position.
    AStream.Seek(0);
    uint8_t start[6];
    if (AStream.Read(start, sizeof start) != sizeof start || std::memcmp(start, "MAC ", 4) != 0)
        return false;
    // The version decides the layout: 3990 is shown as "3.99" and uses the descriptor.
    Version = UInt16LE(start + 4);
    // The version is a point number with two decimals, shown in at least four characters.
    VersionStr = PadLeft(FormatFixed(static_cast<long double>(Version) / 1000, 2, "."), ' ', 4);

    if (Version >= kDescriptorVersion) {
        uint8_t descriptor[46];
        // The 6 bytes read so far and these 46 make the 52-byte descriptor, whose own sizes follow
        // at offsets 2 and 6.
        if (AStream.Read(descriptor, sizeof descriptor) != sizeof descriptor)
            return false;
        const uint32_t descriptorBytes = UInt32LE(descriptor + 2);
        // Only 24 header bytes are used; a longer header's rest is not read.
        const uint32_t headerBytes = std::min(UInt32LE(descriptor + 6), kHeaderSize);
        if (descriptorBytes != kDescriptorSize)
            AStream.Seek(AStream.Position() + (int64_t(descriptorBytes) - kDescriptorSize));
        // Zeroed, so a header shorter than 24 bytes leaves its missing fields at 0, which can fail
        // the check at the end.
        uint8_t header[kHeaderSize] = {};
        if (AStream.Read(header, headerBytes) != headerBytes)
            return false;
        CompressionMode = UInt16LE(header);
        FormatFlags = UInt16LE(header + 2);
        const uint32_t blocksPerFrame = UInt32LE(header + 4);
        const uint32_t finalFrameBlocks = UInt32LE(header + 8);
        const uint32_t totalFrames = UInt32LE(header + 12);
        Bits = UInt16LE(header + 16);
        ChannelCount = UInt16LE(header + 18);
        SampleRate = UInt32LE(header + 20);
        if (totalFrames > 0)
            TotalSamples = SampleCount(totalFrames, blocksPerFrame, finalFrameBlocks);
    } else {
        uint8_t header[30];
        if (AStream.Read(header, sizeof header) != sizeof header)
            return false;
        CompressionMode = UInt16LE(header);
        FormatFlags = UInt16LE(header + 2);
        ChannelCount = UInt16LE(header + 4);
        SampleRate = UInt32LE(header + 6);
        Bits = 16;
        // Flag 8 is tested after flag 1, so with both set the file counts as 24-bit.
        if (FormatFlags & 1)
            Bits = 8;
        if (FormatFlags & 8)
            Bits = 24;
        HasSeekElements = (FormatFlags & 4) != 0;
        WavNotStored = (FormatFlags & 0x10) != 0;
        HasPeakLevel = (FormatFlags & 0x20) != 0;
        if (HasPeakLevel) {
            PeakLevel = UInt32LE(header + 26);
            // The peak as a share of half the full range: a 16-bit peak of 16,384 gives 16,384 /
            // 65,536 * 0.5 * 100 = 12.5.
            PeakLevelRatio = static_cast<double>(static_cast<long double>(PeakLevel) / std::pow(2.0L, Bits) * 0.5L * 100);
        }
        uint32_t blocksPerFrame = 9216;
        // Frames hold 294,912 blocks from 3950, 73,728 from 3900 or from 3800 with mode 4000, and
        // 9,216 before.
        if (Version >= 3950)
            blocksPerFrame = 294912;
        else if (Version >= 3900 || (Version >= 3800 && CompressionMode == 4000))
            blocksPerFrame = 73728;
        const uint32_t totalFrames = UInt32LE(header + 18);
        const uint32_t finalFrameBlocks = UInt32LE(header + 22);
        if (totalFrames > 0)
            TotalSamples = SampleCount(totalFrames, blocksPerFrame, finalFrameBlocks);
    }

    CompressionModeStr = MonkeysCompressionName(CompressionMode);
    if (SampleRate > 0)
        Duration = static_cast<double>(static_cast<long double>(TotalSamples) / SampleRate);
    if (TotalSamples > 0)
        Bitrate = RoundHalfEven<int64_t>(static_cast<long double>(FileSize) * 8 * SampleRate / TotalSamples);
    // The values are kept even when this gives false.
    return Bits > 0 && SampleRate > 0 && TotalSamples > 0 && ChannelCount > 0;
}
