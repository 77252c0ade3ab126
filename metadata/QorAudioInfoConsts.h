#pragma once
// Values shared by the audio readers and TAudioInfo, and the texts the file
// list shows for them.

#include "QorMetaStreams.h"

#include <cstdint>
#include <memory>
#include <string>

// The channel layout every audio format reader reports and TAudioInfo copies.
enum TAudioInfoChannels : int32_t { aicMono, aicStereo, aicMultiChannel, aicUnknown };

std::string AudioChannelsAsStr(TAudioInfoChannels AChannels);
// The number in decimal; with AShowUnit followed by " kb/s" or " Hz".
std::string AudioBitRateAsStr(int32_t ABitRate, bool AShowUnit);
std::string AudioSampleRateAsStr(int32_t ASampleRate, bool AShowUnit);
// The text as tagged, or with ANumberOnly its first run of digits ("CD 2" gives "2").
std::string AudioTrackAsStr(const std::string& ATrack, bool ANumberOnly);

// 1 mono, 2 stereo, more multichannel, 0 (and below) unknown.
TAudioInfoChannels AudioChannelsOfCount(int64_t ACount);

// True for a name that is an existing regular file (or anything else that is
// there and not a folder); the readers give up on other names without opening.
bool IsExistingAudioFile(const std::string& AFileName);
// The file opened for reading, or null when it cannot be opened: the format
// readers report that as their own failure.
std::unique_ptr<TMetaFileStream> OpenAudioFileOrNull(const std::string& AFileName);
