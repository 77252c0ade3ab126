/*
 * Turns channel counts, bit rates, sample rates and track texts into the values and texts the
 * readers report. Also checks that a name exists and is not a folder, and opens an audio file with
 * open failure turned into null.
 */
#include "QorAudioInfoConsts.h"

#include "QorBasic.h"
#include "QorMetaStreams.h"

#include <sys/stat.h>

std::string AudioChannelsAsStr(TAudioInfoChannels AChannels)
{
    switch (AChannels) {
    case aicMono:
        return "Mono";
    case aicStereo:
        return "Stereo";
    case aicMultiChannel:
        return "MultiChannel";
    default:
        return "Unknown";
    }
}

std::string AudioBitRateAsStr(int32_t ABitRate, bool AShowUnit)
{
    return std::to_string(ABitRate) + (AShowUnit ? " kb/s" : "");
}

std::string AudioSampleRateAsStr(int32_t ASampleRate, bool AShowUnit)
{
    return std::to_string(ASampleRate) + (AShowUnit ? " Hz" : "");
}

std::string AudioTrackAsStr(const std::string& ATrack, bool ANumberOnly)
{
    // With ANumberOnly false, or an empty text, the text comes back unchanged.
    if (!ANumberOnly || ATrack.empty())
        return ATrack;
    return DigitsOnly(ATrack);
}

TAudioInfoChannels AudioChannelsOfCount(int64_t ACount)
{
    // Counts of zero or below, as a damaged header may give, read as unknown rather than mono.
    if (ACount <= 0)
        return aicUnknown;
    if (ACount == 1)
        return aicMono;
    if (ACount == 2)
        return aicStereo;
    return aicMultiChannel;
}

bool IsExistingAudioFile(const std::string& AFileName)
{
    struct stat st { };
    // The empty name is refused before stat is called; stat follows links, so a link to a file
    // counts.
    return !AFileName.empty() && ::stat(AFileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::unique_ptr<TMetaFileStream> OpenAudioFileOrNull(const std::string& AFileName)
{
    try {
        return std::make_unique<TMetaFileStream>(AFileName);
    } catch (const EMetadataError&) {
        return nullptr;
    }
}
