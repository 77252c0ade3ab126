#pragma once
// Frame size, duration, frame rate and aspect ratio of a video file, read from
// the container headers of AVI, MP4/MOV and FLV. Matroska and WebM are
// recognised by their signature but no element is read, so they end with the
// result False and every value 0.
//
// The reader is chosen by the extension; when that fails or the extension is
// unknown, by the first bytes, and the second reader works on the values the
// first left. Nothing is read past the end of the file. A file that exists but
// cannot be opened raises EMetadataError; a FIFO or device raises at once. The
// search for a "moov" atom after the walk streams the file through a small
// buffer, whatever its size.

#include <cstdint>
#include <string>

enum TVideoInfoFormat : int32_t { vifUnknown, vifAVI, vifMP4, vifFLV, vifMKV };

class TMetaStream;

// One MP4 atom header as the walk meets it.
struct TChunkInfo {
    int64_t StartPos = 0;
    int64_t DataPos = 0;   // StartPos + 8
    uint32_t ChunkSize = 0; // as stored
    std::string ChunkType;
    int64_t EndPos = 0;    // StartPos + ChunkSize
};

// The format the first bytes show; vifUnknown for files of fewer than 12 bytes.
TVideoInfoFormat DetectVideoFormat(const std::string& AFileName);
// Reads the atom header at the stream's position and leaves the position at its
// end; a header cut by the end of the file gives size 0.
void ReadChunkInfo(TMetaStream& AStream, TChunkInfo& AChunk);

class TVideoInfo {
public:
    explicit TVideoInfo(const std::string& AFileName = {});
    void Clear();
    // True when a reader recognised the file; values may be set when False.
    bool ReadFromFile(const std::string& AFileName);

    TVideoInfoFormat Format = vifUnknown;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Duration = 0; // seconds, DurationExact rounded half to even
    double DurationExact = 0;
    double FramesPerSecond = 0;
    int32_t StreamKind = 0; // 0 unknown, 1 audio and video, 2 audio only, 3 video only
    int32_t Tag = 0;
    double AspectRatioFactor = 0;
    std::string AspectRatioStr;

private:
    bool RunReader(TVideoInfoFormat AFormat, TMetaStream& AFile);
    bool ReadAVI(TMetaStream& AFile);
    bool ReadMP4(TMetaStream& AFile);
    bool ReadFLV(TMetaStream& AFile);
    bool ReadMKV(TMetaStream& AFile);
};
