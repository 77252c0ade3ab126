#pragma once
// One flat set of tags and stream values for an audio file of any format the
// readers know. The reader is chosen by the extension; when it fails, by the
// first 12 bytes. When no reader succeeds, artist and title come from the
// file name ("Artist - Title.ext").
//
// Raises EMetadataError (only): a name that is not an existing file makes the
// magic-byte detection raise its open error, and a read that runs past the end
// of a FLAC, MPEG or WAV file raises out of ReadFromFile. The texts are then
// left as far as they were set and not cleaned.

#include "QorAudioInfoConsts.h"

#include <cstdint>
#include <string>

enum TAudioInfoFormat : int32_t { aifUnknow, aifMP3, aifFLAC, aifOGG, aifOPUS, aifSPX, aifWMA, aifWAV, aifAPE, aifWV };

// The format code of the file's first 12 bytes (0 for a shorter file);
// codes 4 and 5 never occur.
int32_t DetectAudioFormat(const std::string& AFileName);

class TAudioInfo {
public:
    explicit TAudioInfo(const std::string& AFileName = {});
    void Clear();
    // True when a format reader succeeded.
    bool ReadFromFile(const std::string& AFileName);
    std::string TrackNumber() const { return AudioTrackAsStr(Track, true); }

    std::string FileName;
    TAudioInfoFormat Format = aifUnknow;
    std::string Artist;
    bool RemoveLineBreaks = false;
    std::string Title;
    std::string Album;
    std::string Year;
    std::string Genre;
    std::string Track;
    std::string DiscNumber;
    std::string Comment;
    int32_t Duration = 0;
    double DurationExact = 0;
    int32_t BitRate = 0; // kilobits per second
    TAudioInfoChannels Channels = aicUnknown;
    std::string Codec;
    int32_t SampleRate = 0;
    int32_t Tag = 0;

private:
    bool ReadByFormat(int32_t AFormat, const std::string& AFileName);
    // False, and the name's texts when the file is there.
    bool NotRead(const std::string& AFileName);
    bool ReadMpegFile(const std::string& AFileName);
    bool ReadFlacFile(const std::string& AFileName);
    bool ReadOggFile(const std::string& AFileName);
    bool ReadWmaFile(const std::string& AFileName);
    bool ReadWavPackFile(const std::string& AFileName);
    bool ReadMonkeysAudioFile(const std::string& AFileName);
    bool ReadWavFile(const std::string& AFileName);
    bool ReadFromFileName(const std::string& AFileName);
    void SetDuration(double ASeconds);
    void CleanUpTexts();
};
