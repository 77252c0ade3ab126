#pragma once
// WavPack files: the APE tag's texts and the stream values of a WavPack 4
// block or of a WavPack 3 stream inside RIFF WAVE. A file without an APE tag
// reads as well, with empty texts.

#include "QorAudioInfoAPE.h"
#include "QorAudioInfoConsts.h"

#include <cstdint>
#include <functional>
#include <string>

class TWavePackTag : public TAPEv2Tag {
public:
    explicit TWavePackTag(const std::string& AFileName = {});
    // False for a missing or unopenable file, a damaged tag or an unknown header.
    bool ReadFromFile(const std::string& AFileName);
    bool ReadHeader(TMetaStream& AStream);
    bool ReadV3(TMetaStream& AStream);
    bool ReadV4(TMetaStream& AStream);
    // The block samples of the consecutive blocks from the start of the stream.
    int64_t CountBlockSamples(TMetaStream& AStream);
    TAudioInfoChannels Channels() const;

    uint32_t FormatTag = 0;
    std::string ChannelMode; // never filled
    double Ratio = 0;        // never filled
    uint32_t Version = 0;
    std::string Encoder;
    int64_t Samples = 0;
    int64_t BSamples = 0;
    uint32_t Bits = 0;
    uint32_t Bitrate = 0; // bits per second
    uint32_t SampleRate = 0;
    int32_t ChannelCount = 0;
};

// The read both APE-tagged formats share: the tag first (so FileSize is known),
// then the header. True when the header was read and the tag was read, absent
// or of another version.
bool ReadAPETaggedAudioFile(TAPEv2Tag& ATag, const std::string& AFileName,
                            const std::function<bool(TMetaStream& AStream)>& AReadHeader);
