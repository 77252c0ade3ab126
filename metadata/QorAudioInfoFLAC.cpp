/*
 * Reads FLAC metadata through TBufferedStream, a 1,024-byte read window and pending write run over
 * another stream. TFlacTag::ReadFromStream finds the head after any ID3v2 tag, either native
 * "fLaC" or the first packet of an Ogg FLAC mapping, and decodes STREAMINFO from it. WalkMetadata
 * then goes block by block: Vorbis comments go through ReadVorbisComment into Comments, other kept
 * blocks are copied into MetaBlocks. The ensure callback given to the walk decides where it stops.
 * When the head is valid, the end of the walk becomes the audio start and the bit rate follows
 * from the remaining bytes.
 */
#include "QorAudioInfoFLAC.h"

#include "QorAudioInfoVORBIS.h"
#include "QorBasic.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kUnread = 65535;

int32_t ReadInt32LEZeroed(TMetaStream& AStream)
{
    uint8_t bytes[4];
    ReadZeroed(AStream, bytes, sizeof bytes);
    return static_cast<int32_t>(UInt32LE(bytes));
}

} // namespace

// ---------------------------------------------------------------------------
// TBufferedStream
// ---------------------------------------------------------------------------

TBufferedStream::TBufferedStream(TMetaStream& ASource)
    : source_(ASource), writableSource_(dynamic_cast<TMetaMemoryStream*>(&ASource)),
      bufStart_(ASource.Position()), size_(ASource.Size())
{
    // The wrapper starts at the source's position, with an empty window there, so the first read
    // fills the buffer from that point.
    TMetaStream::Seek(bufStart_);
}

int64_t TBufferedStream::Seek(int64_t AOffset, TMetaSeekOrigin AOrigin)
{
    // Long double holds offset plus position without integer overflow before the clamp.
    long double target = AOffset;
    if (AOrigin == TMetaSeekOrigin::Current)
        target += Position();
    else if (AOrigin == TMetaSeekOrigin::End)
        target = static_cast<long double>(size_) - AOffset;
    // The target is kept in 0..size: on a 100-byte stream Seek(10, End) gives 90, Seek(-5) gives 0
    // and Seek(150) gives 100.
    target = std::clamp<long double>(target, 0, static_cast<long double>(size_));
    return TMetaStream::Seek(static_cast<int64_t>(target));
}

TBufferedStream::~TBufferedStream()
{
    try {
        // Pending written bytes reach the source here only when no caller flushed them before.
        Flush();
    } catch (...) {
        // Nothing may leave a destructor; a caller that needs the result flushes first.
    }
}

void TBufferedStream::Flush()
{
    // Without a pending write, bufStart_ and bufCount_ describe the read window, and there is
    // nothing to write.
    if (!writing_)
        return;
    if (bufCount_ > 0) {
        // The pending run goes back to its own start in the memory stream, whatever the position
        // is now.
        writableSource_->Seek(bufStart_);
        writableSource_->Write(buffer_.data(), static_cast<size_t>(bufCount_));
    }
    writing_ = false;
    // The window becomes empty just past the written run, so the next read refills from the source
    // and sees the new bytes.
    bufStart_ += bufCount_;
    bufCount_ = 0;
}

size_t TBufferedStream::DoRead(int64_t APosition, void* ABuffer, size_t ACount)
{
    // Pending writes go to the source first, so reads never miss bytes written through this
    // stream.
    Flush();
    auto* out = static_cast<char*>(ABuffer);
    size_t done = 0;
    while (done < ACount) {
        const int64_t at = APosition + static_cast<int64_t>(done);
        // A position outside the window refills it with up to 1,024 bytes read from the source at
        // that position.
        if (at < bufStart_ || at >= bufStart_ + bufCount_) {
            source_.Seek(at);
            bufStart_ = at;
            bufCount_ = static_cast<int64_t>(source_.Read(buffer_.data(), buffer_.size()));
            // The source has no bytes at this position, so the read returns fewer bytes than
            // asked.
            if (bufCount_ == 0)
                break;
        }
        // Copies what the window holds from this position on. With the window at 1000..2024, a
        // 100-byte read at 2000 takes 24 bytes, then refills at 2024 for the other 76.
        const size_t n = std::min<size_t>(ACount - done, static_cast<size_t>(bufStart_ + bufCount_ - at));
        std::memcpy(out + done, buffer_.data() + (at - bufStart_), n);
        done += n;
    }
    return done;
}

void TBufferedStream::Write(const void* ABuffer, size_t ACount)
{
    if (!writableSource_)
        throw EMetadataError("The stream cannot be written");
    const auto* in = static_cast<const char*>(ABuffer);
    size_t done = 0;
    while (done < ACount) {
        const int64_t at = Position();
        // Pending bytes stay one run: a write elsewhere flushes them first.
        if (writing_ && (at < bufStart_ || at > bufStart_ + bufCount_ || at - bufStart_ == int64_t(kBufferSize)))
            Flush();
        if (!writing_) {
            // A new run starts at the position with nothing pending; the read window it replaces
            // is dropped.
            writing_ = true;
            bufStart_ = at;
            bufCount_ = 0;
        }
        const int64_t offset = at - bufStart_;
        // Only the room left in the 1,024-byte buffer is filled; the rest of the data goes round
        // the loop into a new run.
        const size_t n = std::min<size_t>(ACount - done, kBufferSize - static_cast<size_t>(offset));
        std::memcpy(buffer_.data() + offset, in + done, n);
        done += n;
        bufCount_ = std::max<int64_t>(bufCount_, offset + static_cast<int64_t>(n));
        // The stream grows as soon as a write passes its end, before anything reaches the source.
        size_ = std::max(size_, bufStart_ + bufCount_);
        // Moves only this stream's position; the source's position changes only in Flush and
        // DoRead.
        TMetaStream::Seek(at + static_cast<int64_t>(n));
    }
}

void TBufferedStream::SetSize(int64_t ASize)
{
    // An unchanged size never raises, even over a read-only source.
    if (ASize == size_)
        return;
    if (!writableSource_)
        throw EMetadataError("The stream cannot be written");
    Flush();
    // Resizes a copy of all the source's bytes, pads growth with zero bytes and turns a negative
    // size into 0.
    std::string bytes = writableSource_->Bytes();
    bytes.resize(static_cast<size_t>(std::max<int64_t>(ASize, 0)), '\0');
    writableSource_->Assign(std::move(bytes));
    size_ = static_cast<int64_t>(writableSource_->Size());
    // The buffer is left empty at the new end, so no cached bytes from before the resize are read.
    bufStart_ = size_;
    bufCount_ = 0;
    TMetaStream::Seek(std::min(Position(), size_));
}

// ---------------------------------------------------------------------------
// Comments
// ---------------------------------------------------------------------------

std::string TVorbisComment::Text() const
{
    // A comment not marked as text gives an empty string.
    if (Format != 1)
        return {};
    std::string text = Data.Bytes();
    // Control bytes become blanks except CR and LF, so a tab inside a value reads as a space.
    // Bytes 128 and above are compared unsigned and stay.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r')
            c = ' ';
    return text;
}

// ---------------------------------------------------------------------------
// TFlacTag
// ---------------------------------------------------------------------------

TFlacTag::TFlacTag() { ResetData(true, true); }

void TFlacTag::ResetData(bool AResetStream, bool AResetComments)
{
    if (AResetStream) {
        // Kind 0 and zero counts make IsValid false until a new head is read. NativeHead is
        // overwritten by every read.
        OggHead.fill(0);
        Channels = 0;
        SampleRate = 0;
        BitsPerSample = 0;
        FileSize = 0;
        Samples = 0;
        DataStart = 0;
        AudioSize = 0;
        Kind = 0;
        MetaBlocks.clear();
    }
    // With AResetComments false, earlier comments stay and a new read appends to them;
    // ReadFromFile clears everything first.
    if (AResetComments) {
        Vendor.clear();
        Comments.clear();
    }
}

void TFlacTag::Clear()
{
    ResetData(true, true);
    Vendor.clear();
}

std::string TFlacTag::FieldText(const std::string& AName) const
{
    // Names match regardless of ASCII case; the first matching comment gives the value.
    const std::string name = AsciiUpperCase(AName);
    for (const auto& comment : Comments)
        if (AsciiUpperCase(comment->Name) == name)
            return comment->Format == 1 ? comment->Text() : std::string();
    return {};
}

bool TFlacTag::IsValid() const
{
    // The magic must sit where Kind says the head was read, and all four STREAMINFO values must be
    // above zero.
    const bool head = (Kind == 1 && std::memcmp(NativeHead.data(), "fLaC", 4) == 0) ||
                      (Kind == 2 && std::memcmp(OggHead.data() + 9, "fLaC", 4) == 0);
    return head && Channels > 0 && SampleRate > 0 && BitsPerSample > 0 && Samples > 0;
}

double TFlacTag::Duration() const
{
    // Samples divided by the rate: 441,000 samples at 44,100 Hz give 10 seconds; 0 while the head
    // is not valid.
    return IsValid() && SampleRate > 0 ? static_cast<double>(static_cast<long double>(Samples) / SampleRate) : 0;
}

TAudioInfoChannels TFlacTag::ChannelMode() const
{
    return IsValid() ? AudioChannelsOfCount(Channels) : aicUnknown;
}

void TFlacTag::DecodeStreamInfo(const uint8_t* AInfo)
{
    // AInfo is the STREAMINFO body. Its bytes 10..12 give a 20-bit rate: 0x0A, 0xC4, 0x42 give
    // 40,960 + 3,136 + 4 = 44,100 Hz.
    SampleRate = static_cast<int32_t>((uint32_t(AInfo[10]) << 12) | (uint32_t(AInfo[11]) << 4) | (AInfo[12] >> 4));
    // Three bits store channels minus one: with byte 12 at 0x42, (0x21 & 7) + 1 gives 2 channels.
    Channels = ((AInfo[12] >> 1) & 7) + 1;
    // Five bits across bytes 12 and 13 store bits per sample minus one: with byte 13 at 0xF0, 15 +
    // 1 gives 16.
    BitsPerSample = (((AInfo[12] & 1) << 4) | (AInfo[13] >> 4)) + 1;
    // The sample count has 36 bits: the low 4 bits of byte 13, then bytes 14..17 big-endian.
    Samples = static_cast<int64_t>((uint64_t(AInfo[13] & 0x0F) << 32) | UInt32BE(AInfo + 14));
}

TVorbisComment* TFlacTag::AddComment(const std::string& AName)
{
    auto comment = std::make_unique<TVorbisComment>();
    comment->Name = AName;
    // Index is the comment's place in Comments; the heap object keeps the returned pointer valid
    // as the vector grows.
    comment->Index = static_cast<int32_t>(Comments.size());
    comment->Owner = this;
    Comments.push_back(std::move(comment));
    return Comments.back().get();
}

void TFlacTag::AddMetaBlock(const std::array<uint8_t, 4>& AHeader, int32_t AType, int64_t ALength,
                            TMetaStream& ASource)
{
    TMetaData block;
    block.Header = AHeader;
    block.BlockType = AType;
    block.Data = std::make_unique<TMetaMemoryStream>();
    // Copies the block's body from the source's position, so the source ends just past the block.
    block.Data->CopyFrom(ASource, ALength);
    MetaBlocks.push_back(std::move(block));
}

void TFlacTag::ReadVorbisComment(TMetaStream& AStream, bool AParseFields)
{
    const int32_t vendorLength = ReadInt32LEZeroed(AStream);
    // A vendor length of zero or below reads no vendor bytes.
    if (vendorLength > 0)
        Vendor = AStream.ReadBytes(vendorLength);
    const int32_t count = ReadInt32LEZeroed(AStream);
    // A count read where the stream ends (or a huge one) stops with the bytes.
    for (int32_t i = 0; i < count && AStream.BytesLeft() > 0; ++i) {
        const int32_t length = ReadInt32LEZeroed(AStream);
        if (length <= 0)
            continue;
        // The field's bytes are read even when fields are not parsed, so the stream stays at the
        // next field.
        const std::string field = AStream.ReadBytes(length);
        if (!AParseFields)
            continue;
        // A field without '=' is dropped. "artist=A=B" gives the name ARTIST and the value "A=B",
        // split at the first '='.
        const size_t equals = field.find('=');
        if (equals == std::string::npos)
            continue;
        TVorbisComment* comment = AddComment(AsciiUpperCase(field.substr(0, equals)));
        comment->Data.Write(field.data() + equals + 1, field.size() - equals - 1);
        comment->Format = 1;
    }
    // Runs after every comment block, whether or not its fields were parsed.
    SetCommonCommentFields(*this);
}

int32_t TFlacTag::WalkMetadata(TMetaStream& AStream, bool AParseFields, const std::function<bool(int64_t)>& AEnsure)
{
    bool paddingPassed = false;
    for (;;) {
        // Each block needs its 4-byte header: type in the low 7 bits of the first byte, last-block
        // flag in its top bit, then a 24-bit big-endian length.
        if (!AEnsure(4))
            return 0;
        std::array<uint8_t, 4> header;
        AStream.ReadBuffer(header.data(), header.size());
        const int64_t length = UInt24BE(header.data() + 1);
        const int32_t type = header[0] & 0x7F;
        if (length > 0) {
            // Types above 6 (PICTURE) end the walk as read; a block of length 0 is not checked,
            // and nothing of it is read.
            if (type > 6)
                return 0;
            if (!AEnsure(length))
                return 0;
            // The comment block is read in place, so the position after it depends on
            // ReadVorbisComment reading exactly the block's bytes.
            if (type == 4) {
                ReadVorbisComment(AStream, AParseFields);
            } else if (type == 1 && !paddingPassed) {
                paddingPassed = true;
                AStream.Seek(AStream.Position() + length);
            } else if (type == 6) {
                AStream.Seek(AStream.Position() + length);
            } else {
                // STREAMINFO, APPLICATION, SEEKTABLE, CUESHEET and later padding blocks are copied
                // with their headers.
                AddMetaBlock(header, type, length, AStream);
            }
        }
        // The last-block flag ends the walk after its block; every way out of the loop gives 0.
        if (header[0] & 0x80)
            return 0;
    }
}

int32_t TFlacTag::ReadFromStream(TMetaStream& AStream, bool ABuffered, bool AParseFields)
{
    int32_t code = kUnread;
    std::unique_ptr<TBufferedStream> buffered;
    // The buffered wrapper lives until this call returns; nothing is written through it, so
    // destroying it writes nothing.
    if (ABuffered)
        buffered = std::make_unique<TBufferedStream>(AStream);
    TMetaStream& stream = buffered ? static_cast<TMetaStream&>(*buffered) : AStream;
    // Comments from an earlier read stay; only the stream values and MetaBlocks are reset.
    ResetData(true, false);

    if (stream.Size() == 0) {
        code = 4;
    } else {
        FileSize = stream.Size();
        // The head is looked for where ID3v2TagSize says the stream's FLAC data start.
        const int64_t tagEnd = ID3v2TagSize(stream);
        stream.Seek(tagEnd);
        // 42 bytes: the magic, the first block's header and the 34-byte STREAMINFO body that
        // DecodeStreamInfo reads from offset 8.
        ReadZeroed(stream, NativeHead.data(), NativeHead.size());
        if (std::memcmp(NativeHead.data(), "fLaC", 4) == 0) {
            Kind = 1;
            DecodeStreamInfo(NativeHead.data() + 8);
            // The last-block flag of the STREAMINFO header means there is nothing more to walk.
            if (NativeHead[4] & 0x80) {
                code = 1;
            } else {
                // A native walk stops where the stream ends.
                code = WalkMetadata(stream, AParseFields,
                                    [&](int64_t ACount) { return stream.BytesLeft() >= std::min<int64_t>(ACount, 4); });
            }
        } else {
            stream.Seek(tagEnd);
            TOggPageHeader page;
            ReadZeroed(stream, page.data(), page.size());
            if (std::memcmp(page.data(), "OggS", 4) != 0) {
                code = 8;
            } else {
                // The first packet is taken to start 28 bytes in: a 27-byte page header and a
                // one-entry segment table.
                stream.Seek(tagEnd + 28);
                ReadZeroed(stream, OggHead.data(), OggHead.size());
                // OggHead holds 0x7F "FLAC", major version 1 at byte 5, "fLaC" at 9, the block
                // header at 13 and STREAMINFO from 17, in 51 bytes.
                const bool mapped = OggHead[0] == 0x7F && std::memcmp(OggHead.data() + 1, "FLAC", 4) == 0 &&
                                    OggHead[5] == 1 && std::memcmp(OggHead.data() + 9, "fLaC", 4) == 0;
                if (!mapped) {
                    // A major version other than 1 gives 7; any other mismatch of the mapping
                    // gives 8.
                    code = OggHead[5] != 1 ? 7 : 8;
                } else {
                    Kind = 2;
                    DecodeStreamInfo(OggHead.data() + 17);
                    if (OggHead[13] & 0x80) {
                        code = 1;
                    } else {
                        TOGGStream pages(&stream);
                        TMetaMemoryStream packet;
                        // Page bodies are appended into packet, so one block can span pages; the
                        // walk reads from the packet, not from the file.
                        pages.ReadPageBody(packet);
                        // Blocks continue on further pages; without one the walk ends.
                        code = WalkMetadata(packet, AParseFields, [&](int64_t ACount) {
                            while (packet.BytesLeft() < ACount)
                                if (!pages.ReadPageBody(packet))
                                    return false;
                            return true;
                        });
                    }
                }
            }
        }
    }

    if (IsValid()) {
        // The position after the walk becomes the audio start, and the remaining bytes count as
        // audio.
        DataStart = stream.Position();
        AudioSize = FileSize - DataStart;
        // Bytes over seconds as kilobits: 5,000,000 audio bytes in 100 seconds give 5,000 / 100 *
        // 8 = 400 kb/s. IsValid makes the duration above zero.
        BitRate = RoundHalfEven<int32_t>(static_cast<long double>(AudioSize) / 1000 * 8 / Duration());
    }
    return code;
}

bool TFlacTag::ReadFromFile(const std::string& AFileName)
{
    // Clear also drops earlier comments, which ReadFromStream keeps.
    Clear();
    const auto file = OpenAudioFileOrNull(AFileName);
    // A file that cannot be opened fails here, without code 4.
    if (!file)
        return false;
    // A file whose only block is STREAMINFO is a plain untagged file.
    const int32_t code = ReadFromStream(*file, true, true);
    return code == 0 || code == 1;
}
