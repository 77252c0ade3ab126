#pragma once
// MPEG audio files: the ID3v1 tag at the end, the ID3v2 tag at the start and
// the first MPEG audio frame after it.
//
// The read operations give result codes and let nothing out: every claimed
// size is compared with the bytes left before it is read, so a damaged file
// ends in a code (6 when the stream ends first), never in an exception.
// Readers keep no mutable statics; ID3v1Genres is a constant table.

#include "QorAudioInfoConsts.h"
#include "QorMetaStreams.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The ID3v1 genre names with the extension, indexed 0 to 125.
inline constexpr std::array<std::string_view, 126> ID3v1Genres = {"Blues",
                                                                  "Classic Rock",
                                                                  "Country",
                                                                  "Dance",
                                                                  "Disco",
                                                                  "Funk",
                                                                  "Grunge",
                                                                  "Hip-Hop",
                                                                  "Jazz",
                                                                  "Metal",
                                                                  "New Age",
                                                                  "Oldies",
                                                                  "Other",
                                                                  "Pop",
                                                                  "R&B",
                                                                  "Rap",
                                                                  "Reggae",
                                                                  "Rock",
                                                                  "Techno",
                                                                  "Industrial",
                                                                  "Alternative",
                                                                  "Ska",
                                                                  "Death Metal",
                                                                  "Pranks",
                                                                  "Soundtrack",
                                                                  "Euro-Techno",
                                                                  "Ambient",
                                                                  "Trip-Hop",
                                                                  "Vocal",
                                                                  "Jazz+Funk",
                                                                  "Fusion",
                                                                  "Trance",
                                                                  "Classical",
                                                                  "Instrumental",
                                                                  "Acid",
                                                                  "House",
                                                                  "Game",
                                                                  "Sound Clip",
                                                                  "Gospel",
                                                                  "Noise",
                                                                  "AlternRock",
                                                                  "Bass",
                                                                  "Soul",
                                                                  "Punk",
                                                                  "Space",
                                                                  "Meditative",
                                                                  "Instrumental Pop",
                                                                  "Instrumental Rock",
                                                                  "Ethnic",
                                                                  "Gothic",
                                                                  "Darkwave",
                                                                  "Techno-Industrial",
                                                                  "Electronic",
                                                                  "Pop-Folk",
                                                                  "Eurodance",
                                                                  "Dream",
                                                                  "Southern Rock",
                                                                  "Comedy",
                                                                  "Cult",
                                                                  "Gangsta",
                                                                  "Top 40",
                                                                  "Christian Rap",
                                                                  "Pop/Funk",
                                                                  "Jungle",
                                                                  "Native American",
                                                                  "Cabaret",
                                                                  "New Wave",
                                                                  "Psychadelic",
                                                                  "Rave",
                                                                  "Showtunes",
                                                                  "Trailer",
                                                                  "Lo-Fi",
                                                                  "Tribal",
                                                                  "Acid Punk",
                                                                  "Acid Jazz",
                                                                  "Polka",
                                                                  "Retro",
                                                                  "Musical",
                                                                  "Rock & Roll",
                                                                  "Hard Rock",
                                                                  "Folk",
                                                                  "Folk-Rock",
                                                                  "National Folk",
                                                                  "Swing",
                                                                  "Fast Fusion",
                                                                  "Bebob",
                                                                  "Latin",
                                                                  "Revival",
                                                                  "Celtic",
                                                                  "Bluegrass",
                                                                  "Avantgarde",
                                                                  "Gothic Rock",
                                                                  "Progessive Rock",
                                                                  "Psychedelic Rock",
                                                                  "Symphonic Rock",
                                                                  "Slow Rock",
                                                                  "Big Band",
                                                                  "Chorus",
                                                                  "Easy Listening",
                                                                  "Acoustic",
                                                                  "Humour",
                                                                  "Speech",
                                                                  "Chanson",
                                                                  "Opera",
                                                                  "Chamber Music",
                                                                  "Sonata",
                                                                  "Symphony",
                                                                  "Booty Bass",
                                                                  "Primus",
                                                                  "Porn Groove",
                                                                  "Satire",
                                                                  "Slow Jam",
                                                                  "Club",
                                                                  "Tango",
                                                                  "Samba",
                                                                  "Folklore",
                                                                  "Ballad",
                                                                  "Power Ballad",
                                                                  "Rhythmic Soul",
                                                                  "Freestyle",
                                                                  "Duet",
                                                                  "Punk Rock",
                                                                  "Drum Solo",
                                                                  "A capella",
                                                                  "Euro-House",
                                                                  "Dance Hall"};

// ---------------------------------------------------------------------------
// ID3v1
// ---------------------------------------------------------------------------

// The 128-byte tag at the end of the stream. A text field ends at its first
// NUL; the bytes before it are kept when they are UTF-8 and read as
// Windows-1252 when not. Blank padding stays: the reader of the values trims.
class TID3v1Tag {
public:
    TID3v1Tag() { Clear(); }
    void Clear();
    // 0 read, 6 stream shorter than 128 bytes, 9 no "TAG", 11 a read error.
    int32_t ReadFromStream(TMetaStream& AStream);
    // The genre's name; empty above 125.
    std::string GenreText() const;
    // Track in decimal, "0" without a track number.
    std::string TrackText() const;

    std::string Title;
    std::string Artist;
    std::string Album;
    std::string Comment;
    uint8_t Track = 0;
    std::string Year;
    uint8_t Genre = 0;
    bool Exists = false;
    bool IsVersion11 = false;
};

// ---------------------------------------------------------------------------
// ID3v2
// ---------------------------------------------------------------------------

using TBuffer = std::string;

struct TID3v2Frame {
    std::string Id;
    uint32_t Size = 0; // data size from the frame header, unsigned as stored
    TBuffer Header;    // 6 or 10 bytes as read
    TBuffer Data;      // Size bytes
};

// The eight texts the tag offers; the frame id of each depends on the version.
enum class TID3v2Text { Artist, Title, Album, Year, Genre, Comment, Track, DiscNumber };

// A tag of major version 2, 3 or 4 at the start of the stream, every frame kept
// raw; no unsynchronisation is reversed and no frame flag is interpreted.
class TID3v2Tag {
public:
    TID3v2Tag() { Clear(); }
    void Clear();
    // 0 read, 6 the stream ended inside the tag, 9 no "ID3", 10 another major
    // version, 11 another read error. Frames read before a 6 or 11 stay.
    int32_t ReadFromStream(TMetaStream& AStream);
    int32_t ReadHeader(TMetaStream& AStream);
    int32_t ReadFrames(int64_t AStartPosition, TMetaStream& AStream);

    std::string Artist() const { return FrameText(TID3v2Text::Artist); }
    std::string Title() const { return FrameText(TID3v2Text::Title); }
    std::string Album() const { return FrameText(TID3v2Text::Album); }
    std::string Year() const { return FrameText(TID3v2Text::Year); }
    std::string Track() const { return FrameText(TID3v2Text::Track); }
    std::string DiscNumber() const { return FrameText(TID3v2Text::DiscNumber); }
    std::string Genre() const { return GenreFromText(FrameText(TID3v2Text::Genre)); }
    // The first comment without a content description, in any language.
    std::string Comment() const { return FrameTextWithDescription(TID3v2Text::Comment, "*", ""); }

    // The id of a text for Version; empty for another version.
    std::string FrameId(TID3v2Text AText) const;
    // The last frame with the text's id, or -1.
    int32_t FindFrame(TID3v2Text AText) const;
    // The first frame with the id whose language ("*" or empty: any) and content
    // description ("*": any) match, or -1.
    int32_t FindFrameWithDescription(TID3v2Text AText, const std::string& ALanguage,
                                     const std::string& ADescription) const;
    std::string FrameText(TID3v2Text AText) const;
    std::string FrameTextWithDescription(TID3v2Text AText, const std::string& ALanguage,
                                         const std::string& ADescription) const;
    // Content description and the text after it, of a comment-like frame.
    static std::string FrameDescription(const TID3v2Frame& AFrame);
    static std::string TextAfterDescription(const TID3v2Frame& AFrame);
    // ALength bytes from AStart in the text encoding (0 to 3), trimmed.
    static std::string DecodeText(const TBuffer& ABytes, int64_t AStart, int64_t ALength, int32_t AEncoding);
    // "(17)" and "(17)Rock" give the genre's name; anything else stays.
    static std::string GenreFromText(const std::string& AText);

    bool Exists = false;
    uint8_t Version = 3;
    uint8_t Revision = 0;
    bool Unsynchronisation = false;
    bool ExtendedHeader = false;
    bool Experimental = false;
    bool Footer = false;
    int32_t PaddingSize = 0;
    // Header, stored size and a footer: the audio search starts here.
    int32_t Size = 0;
    std::vector<TID3v2Frame> Frames;
};

// True when every character is "A" to "Z" or "0" to "9".
bool IsValidFrameId(std::string_view AId);
// Byte 0 × 2^21 | byte 1 × 2^14 | byte 2 × 2^7 | byte 3, bit 7 unmasked.
int32_t SyncSafeToInt(const void* ABytes);

// ---------------------------------------------------------------------------
// MPEG audio frames
// ---------------------------------------------------------------------------

struct TMpegFrameHeader {
    uint8_t Version = 0; // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5, 0 reserved
    uint8_t Layer = 4;   // 1 to 3, 4 reserved
    bool Protection = false;
    int32_t BitRate = 0;
    int32_t SampleRate = 0;
    uint8_t ChannelMode = 0;
    uint8_t ModeExtension = 0;
    bool Copyright = false;
    bool Original = false;
    uint8_t Emphasis = 0;
    uint8_t Padding = 0;
    uint16_t FrameSize = 0;
    bool Valid = false;
};

struct TXingInfo {
    uint32_t Frames = 0;
    uint32_t FrameSize = 0;
    bool Found = false;
    // The tag was "Info": an encoder's header of a constant-bit-rate stream.
    bool ConstantBitRate = false;
};

// The first MPEG audio frame that is followed by a second frame header and a
// third frame's sync, and the stream values derived from it, up to the end of
// the stream, trailing tags included. A first frame with a "Xing" frame count
// gives variable bit rate from the count and the bytes after that frame. An
// "Info" frame (the same header, which lame and ffmpeg write for constant bit
// rate, ffmpeg at a lower rate than the audio's) is no audio either: the rate
// is the next frame's and the frame count the header's. Either header without
// a frame count is passed over. Without either header the first frame's rate
// holds for the whole stream.
class TMpegInfo {
public:
    // 0 a frame was accepted, 12 none was. Reads from the stream's position.
    int32_t ReadFromStream(TMetaStream& AStream);
    TAudioInfoChannels ChannelsOf() const { return ChannelMode == 3 ? aicMono : aicStereo; }

    static TMpegFrameHeader DecodeFrameHeader(const uint8_t* ABytes, size_t ALength, size_t APosition);
    static int32_t FrameLength(int32_t AVersion, int32_t ALayer, int32_t APadding, int32_t ASampleRate,
                               int32_t ABitRate);
    // The Xing (or Info) header of the frame at APosition of the bytes, when it lies inside them.
    static TXingInfo ReadXingHeader(const TMpegFrameHeader& AHeader, const uint8_t* ABytes, size_t ALength,
                                    size_t APosition);

    int64_t FileSize = 0;
    int32_t Version = 0;
    int32_t Layer = 0;
    bool Protection = false;
    uint16_t BitRate = 0;
    int32_t SampleRate = 0;
    uint8_t ChannelMode = 0;
    uint8_t ModeExtension = 0;
    bool Copyright = false;
    bool Original = false;
    uint8_t Emphasis = 0;
    int32_t Frames = 0;
    double Duration = 0;
    bool IsVBR = false;
    bool Found = false;
    int64_t FirstFramePos = -1;
};
