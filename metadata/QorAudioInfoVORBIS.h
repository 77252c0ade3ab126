#pragma once
// Ogg files whose first logical stream is Vorbis, Opus or Speex (stream values
// and comments), and the comments of a Theora stream near the start.
//
// Pages are joined body by body, not split by their lacing values: a "packet"
// here is the run of page bodies the reader has appended. A page whose header
// or lacing values are cut short ends every joining loop; a comment packet the
// pages cannot complete fails the read. The duration comes from the granule
// position of the last page found in the last 40,964 bytes.

#include "QorAudioInfoConsts.h"
#include "QorMetaStreams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr size_t kOggHeaderBufferSize = 282; // 27 fixed bytes and up to 255 lacing values
using TOggPageHeader = std::array<uint8_t, kOggHeaderBufferSize>;

int32_t OggHeaderSize(const TOggPageHeader& AHeader);
int32_t OggBodySize(const TOggPageHeader& AHeader);
int32_t OggPageSize(const TOggPageHeader& AHeader);

class TOGGStream {
public:
    // With a stream, the header at its position is read (zeros where the stream
    // ends) and the position kept, so the caller can test its capture pattern.
    explicit TOGGStream(TMetaStream* AStream);
    // Appends the body of the page at the stream's position to the end of
    // ADestination (its position stays). False, appending nothing, when the 27
    // fixed bytes, the lacing values or the body are not all there.
    bool ReadPageBody(TMetaMemoryStream& ADestination);
    // Copies the whole page to ADestination (or passes over it without one);
    // False without "OggS" (the position then stays) or on a short page.
    bool NextPage(TOggPageHeader& AHeader, TMetaMemoryStream* ADestination);

    TMetaStream* Stream = nullptr;
    int64_t PageCount = 0;
    TOggPageHeader Header { };
};

// Reads up to ACount bytes at the position; the rest of the buffer stays zero.
void ReadZeroed(TMetaStream& AStream, void* ABuffer, size_t ACount);

// Size of an ID3v2 tag at the start of the stream (header and stored size,
// no footer); 0 without one or when it claims more than the stream holds.
int32_t ID3v2TagSize(TMetaStream& AStream);
// "1.50 KB": a size with two decimals in the regional separator, or "n Byte".
std::string ByteSizeText(int64_t ASize);

// The eight common texts of a comment list, by their field names; shared by
// the Ogg and the FLAC reader, whose classes name them alike.
template <typename TTag> void SetCommonCommentFields(TTag& ATag)
{
    ATag.Album = ATag.FieldText("ALBUM");
    ATag.Artist = ATag.FieldText("ARTIST");
    ATag.Comment = ATag.FieldText("COMMENT");
    ATag.Genre = ATag.FieldText("GENRE");
    ATag.Title = ATag.FieldText("TITLE");
    ATag.Date = ATag.FieldText("DATE");
    ATag.TrackNumber = ATag.FieldText("TRACKNUMBER");
    ATag.DiscNumber = ATag.FieldText("DISCNUMBER");
}

class TVorbisTagFrame {
public:
    // Text values decoded; a picture as "COVER ART BINARY <size>".
    std::string Text() const;

    std::string Name;
    int32_t Format = 0; // 0 none, 1 text, 2 picture
    TMetaMemoryStream Data;
    int32_t Index = 0;
};

class TVorbisTag {
public:
    TVorbisTag();
    void Clear();
    bool ReadFromFile(const std::string& AFileName);
    // 0 read, 65535 not read; raises nothing but allocation failures.
    int32_t ReadFromStream(TMetaStream& AStream);
    std::string FieldText(const std::string& AName) const;
    double Duration() const;
    int32_t BitRate() const { return BitRateValue; }
    int32_t SampleRate() const;
    TAudioInfoChannels ChannelMode() const;

    std::string Album;
    std::string Artist;
    std::string Comment;
    int64_t FileSize = 0;
    std::string Genre;
    std::string Title;
    std::string TrackNumber;
    std::string Date;
    std::string DiscNumber;
    std::string FileName;
    bool Valid = false;
    std::vector<std::unique_ptr<TVorbisTagFrame>> Frames;
    std::array<uint8_t, 19> OpusHeader { };
    int32_t FieldCount = 0;
    std::array<uint8_t, 80> SpeexHeader { };
    std::array<uint8_t, 30> VorbisHeader { };
    int32_t FileSize32 = 0;
    int32_t ID3v2Size = 0;
    int32_t DataStart = 0;
    int64_t Samples = 0;
    double DurationValue = 0;
    int32_t BitRateValue = 0;
    std::string Vendor;
    TMetaMemoryStream FirstPage;
    bool ReadDuration = true;
    bool ExactBitRate = false;
    int32_t Kind = 0; // 0 none, 1 Vorbis, 2 Opus, 3 Theora comments, 4 Speex

private:
    TVorbisTagFrame* AddFrame(const std::string& AName);
    void AddField(const std::string& AText);
    void ReadComments(TMetaMemoryStream& APacket, TOGGStream& APages, TMetaStream& AStream);
    bool ParseStream(TMetaStream& AStream);
    int64_t LastGranulePos(TMetaStream& AStream) const;
    double WorkOutDuration() const;
    int32_t WorkOutBitRate(TMetaStream& AStream) const;
    int32_t ChannelCount() const;
};
