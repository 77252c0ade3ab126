#pragma once
// Monkey's Audio files ("MAC "): the APE tag's texts and the header values of
// the old layout (before version 3980) and of the descriptor layout. A file
// without an APE tag reads as well, with empty texts.

#include "QorAudioInfoAPE.h"
#include "QorAudioInfoConsts.h"

#include <cstdint>
#include <string>

class TMonkeysAudioTag : public TAPEv2Tag {
public:
    explicit TMonkeysAudioTag(const std::string& AFileName = {});
    // False for a missing or unopenable file, a damaged tag, another id, a
    // short header, or zero bits, rate, samples or channels.
    bool ReadFromFile(const std::string& AFileName);
    bool ReadHeader(TMetaStream& AStream);
    TAudioInfoChannels Channels() const;

    uint32_t Version = 0;
    std::string VersionStr;
    uint32_t PeakLevel = 0;
    double PeakLevelRatio = 0;
    int64_t TotalSamples = 0;
    uint32_t CompressionMode = 0;
    std::string CompressionModeStr;
    uint32_t FormatFlags = 0;
    bool HasPeakLevel = false;
    bool HasSeekElements = false;
    bool WavNotStored = false;
    uint32_t Bits = 0;
    uint32_t SampleRate = 0;
    uint16_t ChannelCount = 0;
    int64_t Bitrate = 0; // bits per second
};

// The name of a compression level, or its number.
std::string MonkeysCompressionName(uint32_t AMode);
