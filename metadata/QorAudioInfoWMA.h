#pragma once
// ASF (Windows Media Audio) headers: the maximum bit rate of the file
// properties, the audio values of the stream properties and the texts of the
// two content descriptions. The duration is estimated from the whole file's
// size and the maximum bit rate; values that do not look like an audio stream
// are dropped while the read still counts as done.

#include "QorAudioInfoConsts.h"
#include "QorMetaStreams.h"

#include <array>
#include <cstdint>
#include <string>

struct FileData {
    int32_t FileSize = 0; // low 32 bits
    int32_t MaxBitRate = 0;
    uint16_t Channels = 0;
    int32_t SampleRate = 0;
    int32_t ByteRate = 0;
    // 1 title, 2 author, 3 album, 4 track, 5 year, 6 genre, 7 description, 8 part of set
    std::array<std::string, 9> Tags;
    // "WM/SharedUserRating" (0 to 99) as a number attribute; -1 when absent.
    int32_t SharedUserRating = -1;
};

class TWMATag {
public:
    TWMATag() { Clear(); }
    void Clear();
    // False when the file cannot be opened or the header ends before what it
    // announces; True otherwise, also for another format (nothing read).
    bool ReadFromFile(const std::string& AFileName);
    TAudioInfoChannels ChannelMode() const;

    bool Valid = false;
    int32_t FileSize = 0;
    uint8_t Channels = 0;
    int32_t SampleRate = 0;
    double Duration = 0;
    int32_t BitRate = 0; // kilobits per second
    std::string Title;
    std::string Artist;
    std::string Album;
    int32_t Track = 0;
    std::string Year;
    std::string Genre;
    std::string Comment;
    std::string PartOfSet;
};

// The header walk over a stream; raises EMetadataError when it runs past the end.
void ReadWmaHeader(TMetaStream& AStream, FileData& AData);
bool ReadWmaHeader(const std::string& AFileName, FileData& AData);
// ALength bytes of UTF-16LE, of which at most 250 units are kept.
std::string ReadWmaText(TMetaStream& AStream, uint16_t ALength);
bool WmaDataPlausible(const FileData& AData);
int32_t WmaTrackNumber(const std::string& AText);
