#pragma once
// FLAC streams, native ("fLaC", also behind an ID3v2 tag) and in Ogg: the
// STREAMINFO values, the Vorbis comments (every value as text) and the other
// small metadata blocks. Pictures and the first padding are passed over.
//
// Read codes: 0 read (last block, a block type above 6, or the end of the
// stream or of the Ogg pages met); 1 STREAMINFO is the only block (read as
// well, without comments); 4 empty
// stream or a file that cannot be opened; 7 Ogg without the FLAC mapping; 8
// neither. A block or comment whose data run past the end raises
// EMetadataError; lengths and counts read where the stream ends read as 0.

#include "QorAudioInfoConsts.h"
#include "QorMetaStreams.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFlacTag;

// A stream over another one that reads and writes through a 1,024-byte buffer.
// Writing needs a memory stream below; over any other stream it raises.
class TBufferedStream final : public TMetaStream {
public:
    explicit TBufferedStream(TMetaStream& ASource);
    ~TBufferedStream() override;
    int64_t Size() const override { return size_; }
    // Unlike the toolkit's streams, an offset from the end counts backwards
    // and the target is kept inside 0..Size, so no seek here raises.
    int64_t Seek(int64_t AOffset, TMetaSeekOrigin AOrigin = TMetaSeekOrigin::Beginning);
    // Writes at the position, growing the stream.
    void Write(const void* ABuffer, size_t ACount);
    // Flushes, cuts or grows the source and empties the buffer; the position
    // is kept inside the new size.
    void SetSize(int64_t ASize);
    void Flush();

protected:
    size_t DoRead(int64_t APosition, void* ABuffer, size_t ACount) override;

private:
    static constexpr size_t kBufferSize = 1024;
    TMetaStream& source_;
    TMetaMemoryStream* writableSource_ = nullptr;
    std::array<char, kBufferSize> buffer_ { };
    int64_t bufStart_ = 0;
    int64_t bufCount_ = 0;
    int64_t size_ = 0;
    bool writing_ = false;
};

struct TMetaData {
    std::array<uint8_t, 4> Header { };
    std::unique_ptr<TMetaMemoryStream> Data;
    int32_t BlockType = 0;
};

class TVorbisComment {
public:
    // The value with control characters other than CR and LF as blanks.
    std::string Text() const;

    std::string Name;
    int32_t Format = 0; // 0 none, 1 text
    TMetaMemoryStream Data;
    int32_t Index = 0;
    TFlacTag* Owner = nullptr;
};

class TFlacTag {
public:
    TFlacTag();
    void ResetData(bool AResetStream, bool AResetComments);
    void Clear();
    // True for codes 0 and 1; raises what a read past the end raises.
    bool ReadFromFile(const std::string& AFileName);
    int32_t ReadFromStream(TMetaStream& AStream, bool ABuffered, bool AParseFields);
    std::string FieldText(const std::string& AName) const;
    bool IsValid() const;
    double Duration() const;
    TAudioInfoChannels ChannelMode() const;

    std::array<uint8_t, 42> NativeHead { };
    std::array<uint8_t, 51> OggHead { };
    int32_t Channels = 0;
    int32_t SampleRate = 0;
    int32_t BitsPerSample = 0;
    int64_t FileSize = 0;
    int64_t Samples = 0;
    int64_t DataStart = 0;
    int64_t AudioSize = 0;
    int32_t BitRate = 0;
    int32_t Kind = 0; // 0 none, 1 native, 2 Ogg
    std::string Vendor;
    std::vector<std::unique_ptr<TVorbisComment>> Comments;
    std::vector<TMetaData> MetaBlocks;
    std::string Artist;
    std::string Title;
    std::string Album;
    std::string Date;
    std::string Genre;
    std::string TrackNumber;
    std::string Comment;
    std::string DiscNumber;

private:
    void DecodeStreamInfo(const uint8_t* AInfo);
    TVorbisComment* AddComment(const std::string& AName);
    void AddMetaBlock(const std::array<uint8_t, 4>& AHeader, int32_t AType, int64_t ALength, TMetaStream& ASource);
    void ReadVorbisComment(TMetaStream& AStream, bool AParseFields);
    // AEnsure makes ACount bytes follow the position, or gives false.
    int32_t WalkMetadata(TMetaStream& AStream, bool AParseFields, const std::function<bool(int64_t)>& AEnsure);
};
