/*
 * Reads the size, duration, frame rate and stream kind of AVI, MP4, FLV and Matroska video.
 * ReadFromFile opens the file, and it tells a missing file from an unreadable one. It hands the
 * extension table, RunReader and DetectFormat to the shared media-reader helper, then derives the
 * aspect ratio from whatever size was read. AVI and FLV are read from fixed offsets and a window
 * after the header. MP4 uses TMP4Walker: it descends the atom tree from the movie atom to the
 * sample tables, writing into the TVideoInfo it was given. Its track flag is reset for each track,
 * so a track's header must come before its sample table.
 */
#include "QorVideoInfo.h"

#include "QorBasic.h"
#include "MediaReaderChoice.h"
#include "QorMetaStreams.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned char kEBMLSignature[4] = {0x1A, 0x45, 0xDF, 0xA3};

bool IsKnownBrand(const unsigned char* AHeader)
{
    // Checks for "ftyp" at offset 4 followed by one of three brands, so the header must hold at
    // least 12 bytes.
    return std::memcmp(AHeader + 4, "ftypMSNV", 8) == 0 || std::memcmp(AHeader + 4, "ftypisom", 8) == 0 ||
           std::memcmp(AHeader + 4, "ftypmp42", 8) == 0;
}

// The atoms the walk enters, by nesting.
enum class TAtomLevel { Top, Movie, Track, Media, MediaInfo, SampleTable };

// The MP4 walk: the movie header, track headers and sample-size tables.
class TMP4Walker {
public:
    TMP4Walker(TMetaStream& AStream, TVideoInfo& AInfo) : stream_(AStream), info_(AInfo) { }

    // Walks sibling atoms from AStart. It stops at a zero size, which a short header read also
    // gives, or at the first atom reaching AEnd.
    void Walk(TAtomLevel ALevel, int64_t AStart, int64_t AEnd)
    {
        int64_t position = AStart;
        for (;;) {
            stream_.Seek(position);
            TChunkInfo chunk;
            ReadChunkInfo(stream_, chunk);
            if (chunk.ChunkSize == 0)
                return;
            // ReadChunkInfo leaves the stream at the atom's end, so Handle seeks back to the
            // atom's data.
            Handle(ALevel, chunk);
            position = chunk.EndPos;
            if (chunk.EndPos >= AEnd)
                return;
        }
    }

    uint32_t TimeScale() const { return timeScale_; }
    uint32_t FrameCount() const { return frameCount_; }

private:
    void Handle(TAtomLevel ALevel, const TChunkInfo& AChunk)
    {
        const std::string& type = AChunk.ChunkType;
        const auto enter = [&](TAtomLevel AChildLevel) { Walk(AChildLevel, AChunk.DataPos, AChunk.EndPos); };
        stream_.Seek(AChunk.DataPos);
        try {
            switch (ALevel) {
            case TAtomLevel::Top:
                if (type == "moov")
                    enter(TAtomLevel::Movie);
                break;
            case TAtomLevel::Movie:
                if (type == "mvhd")
                    ReadMovieHeader();
                else if (type == "trak") {
                    // Reset per track, so only a track whose header gives a height marks its own
                    // sample table as video.
                    videoTrack_ = false;
                    enter(TAtomLevel::Track);
                }
                break;
            case TAtomLevel::Track:
                if (type == "tkhd")
                    ReadTrackHeader();
                else if (type == "mdia")
                    enter(TAtomLevel::Media);
                break;
            case TAtomLevel::Media:
                if (type == "minf")
                    enter(TAtomLevel::MediaInfo);
                break;
            case TAtomLevel::MediaInfo:
                if (type == "stbl")
                    enter(TAtomLevel::SampleTable);
                break;
            case TAtomLevel::SampleTable:
                if (type == "stsz" || type == "stz2") {
                    // stsz: version, flags, sample size; stz2: version, flags, reserved, field size.
                    stream_.Skip(8);
                    const uint32_t samples = stream_.ReadUInt32BE();
                    if (videoTrack_)
                        frameCount_ = samples;
                }
                break;
            }
        } catch (const EMetadataError&) {
            // An atom cut by the end of the file gives what was read before the cut.
        }
    }

    void ReadMovieHeader()
    {
        const uint8_t version = stream_.ReadUInt8();
        stream_.Skip(3);
        uint32_t scale;
        uint64_t duration;
        if (version == 1) {
            // Version 1 has 64-bit creation and modification times; version 0 has 32-bit ones.
            stream_.Skip(16);
            scale = stream_.ReadUInt32BE();
            duration = stream_.ReadUInt64BE();
        } else {
            stream_.Skip(8);
            scale = stream_.ReadUInt32BE();
            duration = stream_.ReadUInt32BE();
        }
        timeScale_ = scale;
        if (scale != 0 && duration != 0) {
            // Seconds are units over the time scale: 7200 units at scale 600 give 12.0.
            info_.DurationExact = static_cast<double>(static_cast<long double>(duration) / scale);
            info_.Duration = RoundHalfEven<int32_t>(info_.DurationExact);
        }
    }

    void ReadTrackHeader()
    {
        const uint8_t version = stream_.ReadUInt8();
        stream_.Skip(3);
        // Skips the times, track id, reserved field and duration, 32 bytes for version 1 or 20 for
        // version 0. Then come reserved bytes, layer, group, volume, reserved bytes and the
        // 36-byte matrix.
        stream_.Skip(version == 1 ? 16 + 4 + 4 + 8 : 8 + 4 + 4 + 4);
        stream_.Skip(8 + 2 + 2 + 2 + 2 + 36);
        // Width and height are 16.16 fixed point: the integer half is read and the 2-byte fraction
        // after the width is skipped.
        const int32_t width = stream_.ReadUInt16BE();
        info_.Width = std::max(info_.Width, width);
        stream_.Skip(2);
        const int32_t height = stream_.ReadUInt16BE();
        info_.Height = std::max(info_.Height, height);
        if (height > 0)
            videoTrack_ = true;
    }

    TMetaStream& stream_;
    TVideoInfo& info_;
    uint32_t timeScale_ = 0;
    uint32_t frameCount_ = 0;
    bool videoTrack_ = false;
};

// The offset of the first "moov" in the file, -1 when there is none.
int64_t FindMovieAtom(TMetaStream& AStream)
{
    int64_t found = -1;
    // The 3 carried bytes, one fewer than the name, find a "moov" split between pieces. Returning
    // false ends the scan at the first hit.
    mediareader::ScanWithOverlap(AStream, 0, 3, [&](std::string_view ABytes, int64_t AOffset) {
        const size_t hit = ABytes.find("moov");
        if (hit != std::string_view::npos)
            found = AOffset + static_cast<int64_t>(hit);
        return found < 0;
    });
    return found;
}

} // namespace

void ReadChunkInfo(TMetaStream& AStream, TChunkInfo& AChunk)
{
    AChunk.StartPos = AStream.Position();
    AChunk.DataPos = AChunk.StartPos + 8;
    unsigned char header[8];
    if (AStream.Read(header, 8) < 8) {
        AChunk.ChunkSize = 0;
        AChunk.ChunkType.clear();
    } else {
        // A 32-bit big-endian size counts the 8 header bytes, so EndPos is the next sibling's
        // start.
        AChunk.ChunkSize = UInt32BE(header);
        AChunk.ChunkType.assign(reinterpret_cast<const char*>(header + 4), 4);
    }
    AChunk.EndPos = AChunk.StartPos + AChunk.ChunkSize;
    AStream.Seek(AChunk.EndPos);
}

namespace {

TVideoInfoFormat DetectFormat(TMetaStream& AFile)
{
    AFile.Seek(0);
    if (AFile.Size() < 12)
        return vifUnknown;
    unsigned char b[12];
    AFile.ReadBuffer(b, sizeof b);
    // The first byte picks AVI, FLV or Matroska. The brand check below can still turn any header
    // into MP4, and a header matching none of these stays unknown.
    TVideoInfoFormat result = vifUnknown;
    if (b[0] == 0x1A) {
        if (std::memcmp(b, kEBMLSignature, 4) != 0)
            return vifUnknown;
        result = vifMKV;
    } else if (b[0] == 'F') {
        if (std::memcmp(b, "FLV", 3) != 0)
            return vifUnknown;
        result = vifFLV;
    } else if (b[0] == 'R') {
        if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "AVI ", 4) != 0)
            return vifUnknown;
        result = vifAVI;
    }
    return IsKnownBrand(b) ? vifMP4 : result;
}

} // namespace

TVideoInfoFormat DetectVideoFormat(const std::string& AFileName)
{
    TMetaFileStream file(AFileName);
    return DetectFormat(file);
}

TVideoInfo::TVideoInfo(const std::string& AFileName)
{
    Clear();
    if (!AFileName.empty())
        ReadFromFile(AFileName);
}

void TVideoInfo::Clear()
{
    Format = vifUnknown;
    Width = 0;
    Height = 0;
    Duration = 0;
    DurationExact = 0;
    FramesPerSecond = 0;
    StreamKind = 0;
    AspectRatioFactor = 0;
    AspectRatioStr.clear();
}

bool TVideoInfo::RunReader(TVideoInfoFormat AFormat, TMetaStream& AFile)
{
    switch (AFormat) {
    case vifAVI:
        return ReadAVI(AFile);
    case vifMP4:
        return ReadMP4(AFile);
    case vifFLV:
        return ReadFLV(AFile);
    case vifMKV:
        return ReadMKV(AFile);
    default:
        // vifUnknown and any other format fail.
        return false;
    }
}

bool TVideoInfo::ReadFromFile(const std::string& AFileName)
{
    Clear();
    const std::string extension = UTF8UpperCase(GetFileExtNoDot(AFileName));
    // The open tells a missing file (False) from one that cannot be read
    // (raises); no stat before it.
    TMetaFileStream file(AFileName, std::nothrow);
    if (!file.IsOpen()) {
        if (file.IsMissingOrFolder())
            return false;
        file.RaiseOpenError();
    }
    static const mediareader::TExtensionReader<TVideoInfoFormat> kByExtension[] = {{"AVI", vifAVI}, {"MP4", vifMP4}, {"MOV", vifMP4},  {"M4V", vifMP4},
                        {"F4V", vifMP4}, {"FLV", vifFLV}, {"MKV", vifMKV}, {"WEBM", vifMKV}};
    const bool result = mediareader::ReadByExtensionThenContent(
        extension, kByExtension, [&](TVideoInfoFormat AFormat) { return RunReader(AFormat, file); },
        [&] { return DetectFormat(file); });
    // Runs whether or not a reader succeeded, on whatever Width and Height hold.
    mediareader::SetAspectRatio(Width, Height, AspectRatioFactor, AspectRatioStr);
    return result;
}

bool TVideoInfo::ReadAVI(TMetaStream& AFile)
{
    // A read error fails this reader; the detection that follows reports it.
    std::string bytes(72, '\0');
    try {
        AFile.Seek(0);
        bytes.resize(AFile.Read(bytes.data(), bytes.size()));
    } catch (const EMetadataError&) {
        return false;
    }
    // Reading can fail: 12 bytes are needed for the RIFF and AVI tags.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "AVI ") != 0)
        return false;
    // Fields past the end of the file count as 0.
    bytes.resize(72, '\0');
    // Little-endian 32-bit fields of the main header, where it lies when it directly follows the
    // RIFF and first LIST headers.
    const auto field = [&](size_t AOffset) { return static_cast<int32_t>(UInt32LE(bytes.data() + AOffset)); };
    const int32_t microsecondsPerFrame = field(32);
    const int32_t totalFrames = field(48);
    if (microsecondsPerFrame > 0) {
        // 40000 microseconds per frame gives 25 frames per second, and 750 frames then last 30
        // seconds.
        FramesPerSecond = 1000000.0 / microsecondsPerFrame;
        DurationExact = totalFrames / FramesPerSecond;
    }
    Duration = RoundHalfEven<int32_t>(DurationExact);
    Width = field(64);
    Height = field(68);
    Format = vifAVI;
    return true;
}

bool TVideoInfo::ReadFLV(TMetaStream& AFile)
{
    AFile.Seek(0);
    unsigned char header[5];
    if (AFile.Read(header, 5) < 5 || std::memcmp(header, "FLV\x01", 4) != 0)
        return false;
    // The flags byte: 0x05 (audio and video) is kind 1, 0x04 (audio) is kind 2, 0x01 (video) is
    // kind 3, and any other value fails.
    switch (header[4]) {
    case 0x05:
        StreamKind = 1;
        break;
    case 0x04:
        StreamKind = 2;
        break;
    case 0x01:
        StreamKind = 3;
        break;
    default:
        return false;
    }
    unsigned char window[256];
    // Up to 256 bytes after the 5-byte header, where the metadata names are searched at each
    // offset.
    const size_t n = AFile.Read(window, sizeof window);
    const auto name = [&](size_t APos, const char* AName) {
        const size_t length = std::strlen(AName);
        return APos + length <= n && std::memcmp(window + APos, AName, length) == 0;
    };
    // The value is the big-endian double one type byte after the name; a
    // value cut by the end of the file is not taken.
    const auto value = [&](size_t APos, double& AValue) {
        if (APos + 8 > n)
            return false;
        const uint64_t bits = UInt64BE(window + APos);
        std::memcpy(&AValue, &bits, sizeof AValue);
        return true;
    };
    for (size_t i = 0; i <= 236; ++i) {
        double number = 0;
        // Each value offset is the name's length plus its type byte: 8 + 1 = 9 for "duration".
        if (name(i, "duration") && value(i + 9, number)) {
            DurationExact = number;
            Duration = RoundHalfEven<int32_t>(number);
        } else if (name(i, "width") && value(i + 6, number)) {
            Width = RoundHalfEven<int32_t>(number);
        } else if (name(i, "height") && value(i + 7, number)) {
            Height = RoundHalfEven<int32_t>(number);
        } else if (name(i, "framerate") && value(i + 10, number)) {
            FramesPerSecond = number;
        }
    }
    Format = vifFLV;
    // Succeeds once the header is valid, even if no metadata name was found.
    return true;
}

bool TVideoInfo::ReadMP4(TMetaStream& AFile)
{
    AFile.Seek(0);
    unsigned char header[12];
    if (AFile.Read(header, 12) < 12)
        return false;
    // A major brand starting with M, i or m must be one of the known brands. Other brands pass to
    // the walk.
    if ((header[8] == 'M' || header[8] == 'i' || header[8] == 'm') && !IsKnownBrand(header))
        return false;

    TMP4Walker walker(AFile, *this);
    walker.Walk(TAtomLevel::Top, 0, AFile.Size());
    if (Duration == 0) {
        // A movie atom after a media-data atom whose size the walk cannot
        // follow (a 64-bit size) is found by its name.
        const int64_t movie = FindMovieAtom(AFile);
        // Needs the atom start (the name's offset minus 4) to be past 0. The -1 of "not found"
        // gives -5 and is skipped.
        if (movie - 4 > 0)
            walker.Walk(TAtomLevel::Top, movie - 4, AFile.Size());
    }
    if (walker.TimeScale() > 0 && walker.FrameCount() > 0 && DurationExact > 0)
        FramesPerSecond = walker.FrameCount() / DurationExact;
    if (Duration <= 0)
        return false;
    Format = vifMP4;
    return true;
}

bool TVideoInfo::ReadMKV(TMetaStream& AFile)
{
    AFile.Seek(0);
    unsigned char signature[4];
    if (AFile.Read(signature, 4) < 4 || std::memcmp(signature, kEBMLSignature, 4) != 0)
        return false;
    return Duration > 0;
}
