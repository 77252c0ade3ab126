#pragma once
// RIFF WAVE files: channels, sample rate, bit rate and playing time from the
// "fmt " and "data" chunks; title and artist from the file name.

#include "QorAudioInfoConsts.h"

#include <cstdint>
#include <string>
#include <string_view>

class TWAVTag {
public:
    TWAVTag() { Clear(); }
    void Clear();
    // True when both chunks were found. A missing file gives False and changes
    // nothing; a file that exists but cannot be opened raises EMetadataError,
    // and so does a "fmt " chunk cut short by the end of the file.
    bool ReadFromFile(const std::string& AFileName);
    TAudioInfoChannels Channels() const;

    uint16_t ChannelCount = 0;
    int32_t SampleRate = 0;
    double Duration = 0; // seconds, in whole milliseconds
    int32_t BitRate = 0; // bits per second
    std::string Title;
    std::string Artist;
};

// False when a byte lies in 0x7F..0x9F, where Latin-1 has only control codes
// and a Windows code page has letters.
bool IsPlainLatin1Text(std::string_view AText);
