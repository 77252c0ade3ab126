/*
 * Fills a TAudioInfo with the tags and stream properties of an audio file. ReadFromFile clears the
 * fields and picks a format reader by the upper-case extension. When that reader fails, it runs
 * the one that DetectAudioFormat picks from the first 12 bytes, which can be the same reader
 * again. Each reader that succeeds copies trimmed tag texts, the duration, sample rate, bit rate
 * and channels, and sets Format. On a failure, NotRead or ReadFromFileName fills Artist and Title
 * from the file name but still reports False. CleanUpTexts runs last, whatever the result.
 */
#include "QorAudioInfo.h"

#include "QorAudioInfoFLAC.h"
#include "QorAudioInfoMONKEY.h"
#include "QorAudioInfoMP3.h"
#include "QorAudioInfoVORBIS.h"
#include "QorAudioInfoWAV.h"
#include "QorAudioInfoWAVPACK.h"
#include "QorAudioInfoWMA.h"
#include "QorBasic.h"
#include "QorMetaStreams.h"
#include "QorTextFiles.h"

#include <array>
#include <cstring>

namespace {

// "0" is how several taggers store "no track".
std::string TrackOrEmpty(const std::string& ATrack) { return ATrack == "0" ? std::string() : ATrack; }

std::string FirstNotEmpty(const std::string& AFirst, const std::string& ASecond)
{
    const std::string first = Trim(AFirst);
    return first.empty() ? Trim(ASecond) : first;
}

} // namespace

int32_t DetectAudioFormat(const std::string& AFileName)
{
    TMetaFileStream file(AFileName);
    // A file shorter than the 12 bytes compared below is reported as unknown.
    if (file.Size() < 12)
        return aifUnknow;
    uint8_t b[12];
    file.ReadBuffer(b, sizeof b);
    static constexpr uint8_t kAsfHeader[8] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11};
    static constexpr uint8_t kAsfHeaderTail[8] = {0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    // An MP3 is recognised only by an FF FB frame start or a leading "ID3" tag.
    if (b[0] == 0xFF && b[1] == 0xFB)
        return aifMP3;
    if (std::memcmp(b, "ID3", 3) == 0)
        return aifMP3;
    if (std::memcmp(b, "fLaC", 4) == 0)
        return aifFLAC;
    if (std::memcmp(b, "OggS", 4) == 0)
        return aifOGG;
    // A match with either 8-byte pattern counts as WMA.
    if (std::memcmp(b, kAsfHeader, 8) == 0 || std::memcmp(b, kAsfHeaderTail, 8) == 0)
        return aifWMA;
    if (std::memcmp(b, "wvpk", 4) == 0)
        return aifWV;
    if (std::memcmp(b, "MAC ", 4) == 0)
        return aifAPE;
    // Bytes 4 to 7 hold the RIFF size, so "WAVE" is checked at offset 8.
    if (std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
        return aifWAV;
    return aifUnknow;
}

TAudioInfo::TAudioInfo(const std::string& AFileName)
{
    Clear();
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TAudioInfo::Clear()
{
    FileName.clear();
    Format = aifUnknow;
    Artist.clear();
    Title.clear();
    Album.clear();
    Year.clear();
    Genre.clear();
    Track.clear();
    DiscNumber.clear();
    Comment.clear();
    Duration = 0;
    DurationExact = 0;
    BitRate = 0;
    Channels = aicUnknown;
    Codec = "Unknown";
    SampleRate = 0;
}

bool TAudioInfo::ReadFromFile(const std::string& AFileName)
{
    Clear();
    FileName = AFileName;
    const std::string ext = AsciiUpperCase(GetFileExtNoDot(AFileName));
    bool result = false;
    // An unknown extension goes to ReadFromFileName, which always returns False, so content
    // detection still runs afterwards.
    if (ext == "WV")
        result = ReadWavPackFile(AFileName);
    else if (ext == "WMA")
        result = ReadWmaFile(AFileName);
    else if (ext == "WAVE" || ext == "WAV" || ext == "BWF")
        result = ReadWavFile(AFileName);
    else if (ext == "SPX" || ext == "OPUS" || ext == "OGG")
        result = ReadOggFile(AFileName);
    else if (ext == "MP3" || ext == "MP2" || ext == "MP1")
        result = ReadMpegFile(AFileName);
    else if (ext == "FLAC")
        result = ReadFlacFile(AFileName);
    else if (ext == "APE")
        result = ReadMonkeysAudioFile(AFileName);
    else
        result = ReadFromFileName(AFileName);
    // DetectAudioFormat opens the file a second time; a format it cannot place gives False through
    // ReadByFormat's default case.
    if (!result)
        result = ReadByFormat(DetectAudioFormat(AFileName), AFileName);
    // This runs even when nothing was read, so texts taken from the file name are cleaned too.
    CleanUpTexts();
    return result;
}

bool TAudioInfo::ReadByFormat(int32_t AFormat, const std::string& AFileName)
{
    switch (AFormat) {
    case aifMP3:
        return ReadMpegFile(AFileName);
    case aifFLAC:
        return ReadFlacFile(AFileName);
    case aifOGG:
        return ReadOggFile(AFileName);
    case aifWMA:
        return ReadWmaFile(AFileName);
    case aifWAV:
        return ReadWavFile(AFileName);
    case aifAPE:
        return ReadMonkeysAudioFile(AFileName);
    case aifWV:
        return ReadWavPackFile(AFileName);
    default:
        return false;
    }
}

void TAudioInfo::SetDuration(double ASeconds)
{
    DurationExact = ASeconds;
    // Rounding is half to even, so 2.5 s gives 2 and 3.5 s gives 4, while DurationExact keeps the
    // full value.
    Duration = RoundHalfEven<int32_t>(ASeconds);
}

bool TAudioInfo::NotRead(const std::string& AFileName)
{
    // The format readers fail on a missing file too; only a file that is
    // there gives its name for texts. Asked here, on the failure path, and
    // not before every read.
    if (IsExistingAudioFile(AFileName))
        ReadFromFileName(AFileName);
    // The result is always False, so each reader can return it as its own failure.
    return false;
}

bool TAudioInfo::ReadFromFileName(const std::string& AFileName)
{
    const std::string name = GetFileNameOnly(AFileName);
    // Only the first " - " splits the name: "A - B - C" gives Artist "A" and Title "B - C".
    // Without it, the whole name becomes Title and Artist is empty.
    const size_t separator = name.find(" - ");
    if (separator == std::string::npos) {
        Artist.clear();
        Title = name;
    } else {
        Artist = Trim(name.substr(0, separator));
        Title = Trim(name.substr(separator + 3));
    }
    return false;
}

bool TAudioInfo::ReadMpegFile(const std::string& AFileName)
{
    TID3v1Tag id3v1;
    TID3v2Tag id3v2;
    TMpegInfo mpeg;
    {
        // The open is the existence test: no file (or a folder) gives False,
        // a file that cannot be read raises.
        TMetaFileStream file(AFileName, std::nothrow);
        if (!file.IsOpen()) {
            if (file.IsMissingOrFolder())
                return false;
            file.RaiseOpenError();
        }
        // ID3v1 is read first; the stream then goes back to 0 for ID3v2, and frame parsing starts
        // right after the ID3v2 tag, or at 0 when there is none.
        id3v1.ReadFromStream(file);
        file.Seek(0);
        id3v2.ReadFromStream(file);
        file.Seek(id3v2.Exists ? id3v2.Size : 0);
        mpeg.ReadFromStream(file);
    }
    // When no MPEG frame is found, the texts come from the file name and False lets content
    // detection try.
    if (mpeg.FirstFramePos < 0)
        return ReadFromFileName(AFileName);
    // ID3v2 values win, and ID3v1 fills the gaps; genre and track fall back to ID3v1 only when
    // that tag exists.
    Artist = FirstNotEmpty(id3v2.Artist(), id3v1.Artist);
    Title = FirstNotEmpty(id3v2.Title(), id3v1.Title);
    Album = FirstNotEmpty(id3v2.Album(), id3v1.Album);
    Year = FirstNotEmpty(id3v2.Year(), id3v1.Year);
    Genre = FirstNotEmpty(id3v2.Genre(), id3v1.Exists ? id3v1.GenreText() : std::string());
    Track = TrackOrEmpty(FirstNotEmpty(id3v2.Track(), id3v1.Exists ? id3v1.TrackText() : std::string()));
    DiscNumber = Trim(id3v2.DiscNumber());
    Comment = FirstNotEmpty(id3v2.Comment(), id3v1.Comment);
    SetDuration(mpeg.Duration);
    SampleRate = mpeg.SampleRate;
    BitRate = mpeg.BitRate;
    Channels = mpeg.ChannelsOf();
    Format = aifMP3;
    return true;
}

bool TAudioInfo::ReadFlacFile(const std::string& AFileName)
{
    TFlacTag flac;
    if (!flac.ReadFromFile(AFileName))
        return NotRead(AFileName);
    Artist = Trim(flac.Artist);
    Title = Trim(flac.Title);
    // A FLAC file without a title tag shows its file name instead.
    if (Title.empty())
        Title = GetFileNameOnly(AFileName);
    Album = Trim(flac.Album);
    Year = Trim(flac.Date);
    Genre = Trim(flac.Genre);
    Track = TrackOrEmpty(Trim(flac.TrackNumber));
    DiscNumber = Trim(flac.DiscNumber);
    Comment = Trim(flac.Comment);
    SetDuration(flac.Duration());
    SampleRate = flac.SampleRate;
    BitRate = flac.BitRate;
    Channels = flac.ChannelMode();
    Format = aifFLAC;
    return true;
}

bool TAudioInfo::ReadOggFile(const std::string& AFileName)
{
    TVorbisTag ogg;
    if (!ogg.ReadFromFile(AFileName))
        return NotRead(AFileName);
    Artist = Trim(ogg.Artist);
    Title = Trim(ogg.Title);
    if (Title.empty())
        Title = GetFileNameOnly(AFileName);
    Album = Trim(ogg.Album);
    Year = Trim(ogg.Date);
    Genre = Trim(ogg.Genre);
    Track = TrackOrEmpty(Trim(ogg.TrackNumber));
    DiscNumber = Trim(ogg.DiscNumber);
    Comment = Trim(ogg.Comment);
    SetDuration(ogg.Duration());
    SampleRate = ogg.SampleRate();
    BitRate = ogg.BitRate();
    Channels = ogg.ChannelMode();
    Format = aifOGG;
    return true;
}

bool TAudioInfo::ReadWmaFile(const std::string& AFileName)
{
    TWMATag wma;
    if (!wma.ReadFromFile(AFileName))
        return NotRead(AFileName);
    Artist = Trim(wma.Artist);
    Title = wma.Title.empty() ? GetFileNameOnly(AFileName) : wma.Title;
    Album = Trim(wma.Album);
    Year = Trim(wma.Year);
    Genre = Trim(wma.Genre);
    // A track number of 0 becomes "0" and so is left empty.
    Track = TrackOrEmpty(std::to_string(wma.Track));
    DiscNumber = Trim(wma.PartOfSet);
    Comment = Trim(wma.Comment);
    SetDuration(wma.Duration);
    SampleRate = wma.SampleRate;
    BitRate = wma.BitRate;
    Channels = wma.ChannelMode();
    Format = aifWMA;
    return true;
}

namespace {

// WavPack and Monkey's Audio share the APE tag's texts and give bits per second.
template <typename TReader>
void CopyAPETaggedValues(const TReader& AReader, const std::string& AFileName, std::string& AArtist,
                         std::string& ATitle, std::string& AAlbum, std::string& AYear, std::string& AGenre,
                         std::string& ATrack, std::string& ADiscNumber, std::string& AComment)
{
    AArtist = Trim(AReader.Artist);
    ATitle = Trim(AReader.Title.empty() ? GetFileNameOnly(AFileName) : AReader.Title);
    AAlbum = Trim(AReader.Album);
    AYear = Trim(AReader.Year);
    AGenre = Trim(AReader.Genre);
    ATrack = Trim(TrackOrEmpty(AReader.Track));
    ADiscNumber = Trim(AReader.DiscNumber);
    AComment = Trim(AReader.Comment);
}

// Divides by 1024, so 1411200 bits per second gives 1378.125 and rounds to 1378.
int32_t KilobitsOf(long double ABitsPerSecond) { return RoundHalfEven<int32_t>(ABitsPerSecond / 1024); }

} // namespace

bool TAudioInfo::ReadWavPackFile(const std::string& AFileName)
{
    TWavePackTag wv;
    if (!wv.ReadFromFile(AFileName))
        return NotRead(AFileName);
    CopyAPETaggedValues(wv, AFileName, Artist, Title, Album, Year, Genre, Track, DiscNumber, Comment);
    SetDuration(wv.Duration);
    SampleRate = static_cast<int32_t>(wv.SampleRate);
    BitRate = KilobitsOf(wv.Bitrate);
    Channels = wv.Channels();
    Format = aifWV;
    return true;
}

bool TAudioInfo::ReadMonkeysAudioFile(const std::string& AFileName)
{
    TMonkeysAudioTag ape;
    if (!ape.ReadFromFile(AFileName))
        return NotRead(AFileName);
    CopyAPETaggedValues(ape, AFileName, Artist, Title, Album, Year, Genre, Track, DiscNumber, Comment);
    SetDuration(ape.Duration);
    SampleRate = static_cast<int32_t>(ape.SampleRate);
    BitRate = KilobitsOf(static_cast<long double>(ape.Bitrate));
    Channels = ape.Channels();
    Format = aifAPE;
    return true;
}

bool TAudioInfo::ReadWavFile(const std::string& AFileName)
{
    TWAVTag wav;
    if (!wav.ReadFromFile(AFileName))
        return NotRead(AFileName);
    // WAV tags give only artist and title here; the other texts stay cleared.
    Artist = Trim(wav.Artist);
    Title = Trim(wav.Title.empty() ? GetFileNameOnly(AFileName) : wav.Title);
    SetDuration(wav.Duration);
    SampleRate = wav.SampleRate;
    BitRate = KilobitsOf(wav.BitRate);
    Channels = wav.Channels();
    Format = aifWAV;
    return true;
}

void TAudioInfo::CleanUpTexts()
{
    // What is still no UTF-8 here (a file name in an old code page, a damaged
    // UTF-8 comment) reads as the legacy tag texts do.
    for (std::string* text : {&Artist, &Title, &Album, &Year, &Genre, &Track, &DiscNumber, &Comment, &Codec})
        if (!IsValidUTF8(*text))
            *text = LegacyBytesToUTF8(*text);
    // Zero bytes, tabs and, when RemoveLineBreaks is set, CR and LF become spaces; texts left with
    // double spaces go through CollapseSpaces.
    for (std::string* text : {&Artist, &Title, &Album, &Year, &Genre, &Track, &Comment, &Codec}) {
        if (text->empty())
            continue;
        for (char& c : *text)
            if (c == '\0' || c == '\t' || (RemoveLineBreaks && (c == '\n' || c == '\r')))
                c = ' ';
        if (text->find("  ") != std::string::npos)
            *text = CollapseSpaces(*text);
    }
}
