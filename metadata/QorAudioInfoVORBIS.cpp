/*
 * Reads the comment list and stream values of an Ogg file, skipping a leading ID3v2 tag.
 * ParseStream wraps the stream in a TOGGStream. It joins the first page body into FirstPage and
 * the second into a packet. It then picks Vorbis, Opus or Speex from a packet or first-page
 * prefix, or searches later pages for a Theora comment header. ReadComments turns each
 * "NAME=value" entry of that packet into a TVorbisTagFrame. For Vorbis, Opus and Speex, the last
 * page's granule position, the identification bytes and the file size then give duration and bit
 * rate.
 */
#include "QorAudioInfoVORBIS.h"

#include "QorBasic.h"
#include "QorRegional.h"

#include <algorithm>
#include <cstring>

namespace {

// Returned by ReadFromStream for a failed read; 0 means the read succeeded.
constexpr int32_t kFailed = 65535;
// The last page must begin within this many bytes of the end.
constexpr int64_t kGranuleSearchSpan = 40964;
// Number of page bodies after the second that are tested for the Theora comment header before
// giving up.
constexpr int kTheoraPagesSearched = 17;

bool BeginsWith(const std::string& ABytes, std::string_view APrefix)
{
    // A shorter ABytes is false before memcmp runs, so the compare never reads past its end.
    return ABytes.size() >= APrefix.size() && std::memcmp(ABytes.data(), APrefix.data(), APrefix.size()) == 0;
}

} // namespace

void ReadZeroed(TMetaStream& AStream, void* ABuffer, size_t ACount)
{
    // Zeroing first means a read cut short at the end of the stream leaves zeros rather than stale
    // bytes, so a missing capture pattern simply fails to match.
    std::memset(ABuffer, 0, ACount);
    AStream.Read(ABuffer, ACount);
}

// Byte 26 is the segment count (0 to 255), so a header is 27 to 282 bytes long.
int32_t OggHeaderSize(const TOggPageHeader& AHeader) { return 27 + AHeader[26]; }

int32_t OggBodySize(const TOggPageHeader& AHeader)
{
    int32_t size = 0;
    // The body length is the sum of the lacing values; for example, segments of 255, 255 and 10
    // give a 520-byte body.
    for (int i = 0; i < AHeader[26]; ++i)
        size += AHeader[27 + i];
    return size;
}

int32_t OggPageSize(const TOggPageHeader& AHeader) { return OggHeaderSize(AHeader) + OggBodySize(AHeader); }

TOGGStream::TOGGStream(TMetaStream* AStream) : Stream(AStream)
{
    if (Stream) {
        const int64_t start = Stream->Position();
        ReadZeroed(*Stream, Header.data(), Header.size());
        Stream->Seek(start);
    }
}

bool TOGGStream::ReadPageBody(TMetaMemoryStream& ADestination)
{
    TOggPageHeader header { };
    const int64_t start = Stream->Position();
    // The capture pattern is not tested here; ParseStream tests it once through Header. Any
    // failure seeks back so the stream stays at the page start.
    if (Stream->Read(header.data(), 27) != 27 || Stream->Read(header.data() + 27, header[26]) != header[26]) {
        Stream->Seek(start);
        return false;
    }
    const int32_t bodySize = OggBodySize(header);
    // Checked before copying, so a truncated last page appends nothing.
    if (Stream->BytesLeft() < bodySize) {
        Stream->Seek(start);
        return false;
    }
    const int64_t destinationPosition = ADestination.Position();
    // The body is appended at the end while the reader's place in ADestination is kept, which lets
    // ReadComments keep reading across joined pages.
    ADestination.Seek(ADestination.Size());
    ADestination.CopyFrom(*Stream, bodySize);
    ADestination.Seek(destinationPosition);
    ++PageCount;
    return true;
}

bool TOGGStream::NextPage(TOggPageHeader& AHeader, TMetaMemoryStream* ADestination)
{
    AHeader.fill(0);
    const int64_t start = Stream->Position();
    if (Stream->Read(AHeader.data(), 27) != 27 || std::memcmp(AHeader.data(), "OggS", 4) != 0 ||
        Stream->Read(AHeader.data() + 27, AHeader[26]) != AHeader[26] ||
        Stream->BytesLeft() < OggBodySize(AHeader)) {
        Stream->Seek(start);
        return false;
    }
    // Back to the page start so a copy includes the header and lacing values; without a
    // destination the whole page is skipped.
    Stream->Seek(start);
    if (ADestination)
        ADestination->CopyFrom(*Stream, OggPageSize(AHeader));
    else
        Stream->Seek(start + OggPageSize(AHeader));
    ++PageCount;
    return true;
}

int32_t ID3v2TagSize(TMetaStream& AStream)
{
    uint8_t header[10];
    AStream.Seek(0);
    ReadZeroed(AStream, header, sizeof header);
    if (std::memcmp(header, "ID3", 3) != 0)
        return 0;
    // The stored size is synchsafe, seven bits per byte: bytes 00 00 02 01 give 2<<7 | 1 = 257, so
    // 267 with the 10-byte header.
    const int64_t size = 10 + ((int64_t(header[6] & 0x7F) << 21) | (int64_t(header[7] & 0x7F) << 14) |
                               (int64_t(header[8] & 0x7F) << 7) | int64_t(header[9] & 0x7F));
    return size > AStream.Size() ? 0 : static_cast<int32_t>(size);
}

std::string ByteSizeText(int64_t ASize)
{
    if (ASize < 1024)
        return std::to_string(ASize) + " Byte";
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    // unit stays below the first unit whose next step up is not reached: 1536 stays at KB and
    // prints 1.50 KB, while 5,242,880 reaches 1<<20 and prints 5.00 MB. The loop stops at 5, so
    // larger sizes are all shown in EB.
    while (unit < 5 && ASize >= (int64_t(1) << (10 * (unit + 2))))
        ++unit;
    const long double quotient = static_cast<long double>(ASize) / static_cast<long double>(int64_t(1) << (10 * (unit + 1)));
    return FormatFixed(quotient, 2) + " " + kUnits[unit];
}

std::string TVorbisTagFrame::Text() const
{
    switch (Format) {
    case 1:
        return Data.Bytes();
    case 2:
        return "COVER ART BINARY " + ByteSizeText(Data.Size());
    default:
        return {};
    }
}

TVorbisTag::TVorbisTag() { Clear(); }

void TVorbisTag::Clear()
{
    // Kind, FieldCount, the header arrays and the common texts are not reset here; ReadFromStream
    // resets Kind itself.
    Frames.clear();
    FileName.clear();
    Vendor.clear();
    Valid = false;
    FileSize = 0;
}

TVorbisTagFrame* TVorbisTag::AddFrame(const std::string& AName)
{
    auto frame = std::make_unique<TVorbisTagFrame>();
    frame->Name = AName;
    // Index is the frame's place in Frames, counting from 0.
    frame->Index = static_cast<int32_t>(Frames.size());
    Frames.push_back(std::move(frame));
    return Frames.back().get();
}

void TVorbisTag::AddField(const std::string& AText)
{
    const size_t equals = AText.find('=');
    // Entries without '=' are dropped. The name is upper-cased, and an empty value still makes a
    // frame with empty Data.
    if (equals == std::string::npos)
        return;
    TVorbisTagFrame* frame = AddFrame(AsciiUpperCase(AText.substr(0, equals)));
    if (equals + 1 < AText.size())
        frame->Data.Write(AText.data() + equals + 1, AText.size() - equals - 1);
    // A METADATA_BLOCK_PICTURE frame is marked as a picture, so Text reports its size instead of
    // its bytes.
    frame->Format = frame->Name == "METADATA_BLOCK_PICTURE" ? 2 : 1;
}

std::string TVorbisTag::FieldText(const std::string& AName) const
{
    const std::string name = AsciiUpperCase(AName);
    // When a name repeats, the first frame wins; names are compared upper-cased on both sides.
    for (const auto& frame : Frames)
        if (AsciiUpperCase(frame->Name) == name)
            return frame->Text();
    return {};
}

void TVorbisTag::ReadComments(TMetaMemoryStream& APacket, TOGGStream& APages, TMetaStream& AStream)
{
    // Appends page bodies until ACount bytes follow the packet's position; a
    // claim larger than the rest of the file fails at once.
    const auto ensure = [&](int64_t ACount) {
        if (ACount > APacket.BytesLeft() + AStream.BytesLeft())
            throw EMetadataError("Comment packet longer than the file");
        while (APacket.BytesLeft() < ACount)
            if (!APages.ReadPageBody(APacket))
                throw EMetadataError("Comment packet cut short");
    };

    uint8_t number[4];
    ReadZeroed(APacket, number, 4);
    const int32_t vendorLength = static_cast<int32_t>(UInt32LE(number));
    if (vendorLength > 0)
        Vendor = APacket.ReadBytes(std::min<int64_t>(vendorLength, APacket.BytesLeft()));
    ReadZeroed(APacket, number, 4);
    FieldCount = static_cast<int32_t>(UInt32LE(number));
    // The count is not bounded; the ensure calls throw once the file cannot supply another length
    // or value.
    for (int32_t i = 0; i < FieldCount; ++i) {
        ensure(4);
        const int32_t length = static_cast<int32_t>(APacket.ReadUInt32LE());
        // A length with its top bit set turns negative and adds no field.
        if (length > 0) {
            ensure(length);
            AddField(APacket.ReadBytes(length));
        }
    }
    // The file position after the last page joined, where the pages following the comment packet
    // begin.
    DataStart = static_cast<int32_t>(AStream.Position());

    SetCommonCommentFields(*this);
}

bool TVorbisTag::ParseStream(TMetaStream& AStream)
{
    ID3v2Size = ID3v2TagSize(AStream);
    // Only the low 32 bits of the size are kept.
    FileSize32 = static_cast<int32_t>(static_cast<uint32_t>(AStream.Size()));
    AStream.Seek(ID3v2Size);
    TOGGStream pages(&AStream);
    // The constructor read the first header without moving the stream; without the capture pattern
    // this is not an Ogg stream.
    if (std::memcmp(pages.Header.data(), "OggS", 4) != 0)
        return false;

    FirstPage.Assign({});
    pages.ReadPageBody(FirstPage);
    // ReadComments overwrites this once a comment packet has been read.
    DataStart = static_cast<int32_t>(AStream.Position());
    TMetaMemoryStream packet;
    pages.ReadPageBody(packet);

    // Reads from the first page's body, past its 27 fixed bytes and one lacing value, then returns
    // to where the page reader was.
    const auto readIdentification = [&](uint8_t* ABuffer, size_t ACount) {
        const int64_t position = AStream.Position();
        AStream.Seek(int64_t(ID3v2Size) + 28);
        ReadZeroed(AStream, ABuffer, ACount);
        AStream.Seek(position);
    };
    const std::string& packetBytes = packet.Bytes();
    bool commentsRead = true;
    // Opus and Vorbis are recognised by the prefix of the second page's packet, which is then
    // skipped (8 and 7 bytes). Speex is recognised by the first page, and its comment packet is
    // read from its start.
    if (BeginsWith(packetBytes, "OpusTags")) {
        Kind = 2;
        readIdentification(OpusHeader.data(), OpusHeader.size());
        packet.Seek(8);
        ReadComments(packet, pages, AStream);
    } else if (BeginsWith(packetBytes, "\x03vorbis")) {
        Kind = 1;
        readIdentification(VorbisHeader.data(), VorbisHeader.size());
        packet.Seek(7);
        ReadComments(packet, pages, AStream);
    } else if (BeginsWith(FirstPage.Bytes(), "Speex  ")) {
        Kind = 4;
        readIdentification(SpeexHeader.data(), SpeexHeader.size());
        packet.Seek(0);
        ReadComments(packet, pages, AStream);
    } else {
        commentsRead = false;
        // Each pass replaces packet with the next page body. The first body that starts with the
        // Theora comment header is read; pages of other streams are passed over.
        for (int page = 0; page < kTheoraPagesSearched && !commentsRead; ++page) {
            packet.Assign({});
            if (!pages.ReadPageBody(packet))
                break;
            if (BeginsWith(packet.Bytes(), "\x81theora")) {
                Kind = 3;
                packet.Seek(7);
                ReadComments(packet, pages, AStream);
                commentsRead = true;
            }
        }
    }

    // Theora yields comments only. Setting ReadDuration to false skips the tail search and the
    // bit-rate work.
    if (ReadDuration && (Kind == 1 || Kind == 2 || Kind == 4)) {
        Samples = LastGranulePos(AStream);
        DurationValue = WorkOutDuration();
        BitRateValue = WorkOutBitRate(AStream);
    }
    return commentsRead;
}

int64_t TVorbisTag::LastGranulePos(TMetaStream& AStream) const
{
    // One read of the tail, searched from its end; no position before the start.
    const int64_t size = AStream.Size();
    const int64_t start = std::max<int64_t>(0, size - kGranuleSearchSpan);
    AStream.Seek(start);
    const std::string tail = AStream.ReadBytes(size - start);
    // Scans backwards from the last possible 4-byte match, so the first hit is the page nearest
    // the end; with no hit the result is 0.
    for (int64_t at = static_cast<int64_t>(tail.size()) - 4; at >= 0; --at) {
        if (std::memcmp(tail.data() + at, "OggS", 4) != 0)
            continue;
        TOggPageHeader header { };
        AStream.Seek(start + at);
        ReadZeroed(AStream, header.data(), header.size());
        // The granule position is the 64-bit little-endian value at header offset 6.
        return static_cast<int64_t>(UInt64LE(header.data() + 6));
    }
    return 0;
}

double TVorbisTag::WorkOutDuration() const
{
    const int32_t rate = SampleRate();
    switch (Kind) {
    case 1:
        // For example, 2,646,000 samples at 44,100 Hz give 60 s.
        if (Samples > 0)
            return rate > 0 ? static_cast<double>(static_cast<long double>(Samples) / rate) : 0;
        {
            // Without a usable granule position, the nominal bit rate over the
            // bytes after the tag.
            const int32_t nominal = static_cast<int32_t>(UInt32LE(VorbisHeader.data() + 20));
            if (nominal <= 0 || ChannelCount() == 0)
                return 0;
            // For example, 1,920,000 bytes after the tag at a nominal 128,000 bit/s give 120 s.
            return static_cast<double>(static_cast<long double>(int64_t(FileSize32) - ID3v2Size) * 8 / nominal);
        }
    case 2:
        // Opus granule positions count at 48 kHz, whatever rate the header stores.
        return Samples > 0 ? static_cast<double>(static_cast<long double>(Samples) / 48000) : 0;
    case 4:
        return Samples > 0 && rate > 0 ? static_cast<double>(static_cast<long double>(Samples) / rate) : 0;
    default:
        return 0;
    }
}

int32_t TVorbisTag::WorkOutBitRate(TMetaStream& AStream) const
{
    if (Kind == 1) {
        const int32_t nominal = static_cast<int32_t>(UInt32LE(VorbisHeader.data() + 20));
        // The nominal rate in bit/s becomes kbit/s, so 128,000 gives 128; a zero nominal falls
        // through to the measured rate.
        if (nominal != 0)
            return nominal / 1000;
    }
    if (DurationValue == 0)
        return 0;
    // Bytes from DataStart to the end of the file, computed in 32-bit unsigned arithmetic.
    const int32_t bytes = static_cast<int32_t>(static_cast<uint32_t>(FileSize32) - static_cast<uint32_t>(DataStart));
    if (!ExactBitRate)
        return RoundHalfEven<int32_t>(static_cast<long double>(bytes) / DurationValue / 125);
    AStream.Seek(DataStart);
    TOGGStream pages(&AStream);
    TOggPageHeader header { };
    int64_t sum = 0;
    // Exact mode sums page bodies only. It stops at the first page that lacks a capture pattern or
    // is cut short.
    while (pages.NextPage(header, nullptr))
        sum += OggBodySize(header);
    return RoundHalfEven<int32_t>(static_cast<long double>(sum) / DurationValue / 125);
}

int32_t TVorbisTag::ChannelCount() const
{
    switch (Kind) {
    case 1:
        // Offsets index the identification bytes that readIdentification copied; Theora and
        // unknown kinds give 0.
        return VorbisHeader[11];
    case 2:
        return OpusHeader[9];
    case 4:
        return SpeexHeader[48];
    default:
        return 0;
    }
}

double TVorbisTag::Duration() const { return DurationValue; }

int32_t TVorbisTag::SampleRate() const
{
    switch (Kind) {
    case 1:
        return static_cast<int32_t>(UInt32LE(VorbisHeader.data() + 12));
    case 2:
        return static_cast<int32_t>(UInt32LE(OpusHeader.data() + 12));
    case 4:
        return static_cast<int32_t>(UInt32LE(SpeexHeader.data() + 36));
    default:
        return 0;
    }
}

TAudioInfoChannels TVorbisTag::ChannelMode() const { return AudioChannelsOfCount(ChannelCount()); }

int32_t TVorbisTag::ReadFromStream(TMetaStream& AStream)
{
    Valid = false;
    // Clear leaves Kind alone, so Kind is reset here. The old position is restored whether or not
    // parsing throws.
    Kind = 0;
    Clear();
    const int64_t position = AStream.Position();
    try {
        FileSize = AStream.Size();
        AStream.Seek(0);
        Valid = ParseStream(AStream);
    } catch (const EMetadataError&) {
        // A malformed comment packet ends here as a plain failed read.
        Valid = false;
    }
    AStream.Seek(position);
    return Valid ? 0 : kFailed;
}

bool TVorbisTag::ReadFromFile(const std::string& AFileName)
{
    Clear();
    Valid = false;
    Kind = 0;
    const auto file = OpenAudioFileOrNull(AFileName);
    if (!file || ReadFromStream(*file) != 0)
        return false;
    // FileName is set only after a successful read.
    FileName = AFileName;
    return true;
}
