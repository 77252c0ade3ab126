/*
 * Reads the channel count, sample rate, bit rate and duration of a RIFF WAVE file from its fmt and
 * data chunks, and takes artist and title from the file name. ReadFromFile walks the chunks after
 * the 12-byte RIFF header until it has seen both chunks. Channels maps the stored count to a
 * channel mode. IsPlainLatin1Text is a separate test on the byte range of a text.
 */
#include "QorAudioInfoWAV.h"

#include "QorBasic.h"
#include "QorMetaStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

void TWAVTag::Clear()
{
    ChannelCount = 0;
    SampleRate = 0;
    Duration = 0;
    BitRate = 0;
    Title.clear();
    Artist.clear();
}

TAudioInfoChannels TWAVTag::Channels() const
{
    // A count of 0 is unknown, and three or more channels are multichannel.
    switch (ChannelCount) {
    case 0:
        return aicUnknown;
    case 1:
        return aicMono;
    case 2:
        return aicStereo;
    default:
        return aicMultiChannel;
    }
}

bool TWAVTag::ReadFromFile(const std::string& AFileName)
{
    // A name that leads nowhere gives False; a file that is there but cannot
    // be read raises, once the name has given its texts.
    TMetaFileStream file(AFileName, std::nothrow);
    if (!file.IsOpen() && (file.OpenError() == ENOENT || file.OpenError() == ENOTDIR))
        return false;

    const std::string name = GetFileNameOnly(AFileName);
    // A name of the form "A - B" is split at the first " - ", and both parts are trimmed;
    // otherwise the whole name becomes the title.
    const size_t separator = name.find(" - ");
    if (separator != std::string::npos) {
        Artist = Trim(name.substr(0, separator));
        Title = Trim(name.substr(separator + 3));
    } else {
        Artist.clear();
        Title = name;
    }

    if (!file.IsOpen())
        file.RaiseOpenError();
    const int64_t size = file.Size();
    if (size < 36)
        return false;
    char riff[12];
    file.ReadBuffer(riff, sizeof riff);
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;

    bool fmtSeen = false;
    bool dataSeen = false;
    int32_t dataSize = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bytesPerSecond = 0;
    for (;;) {
        const int64_t p = file.Position();
        if (size - p < 8)
            break;
        char header[8];
        file.ReadBuffer(header, sizeof header);
        // A chunk ID whose first byte is zero ends the walk.
        if (header[0] == 0)
            break;
        const uint32_t chunkSize = UInt32LE(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            char fmt[24];
            // Re-read from the chunk start, so offsets include the 8-byte chunk header: channels
            // at 10, sample rate at 12, bytes per second at 16.
            file.Seek(p);
            file.ReadBuffer(fmt, sizeof fmt);
            channels = UInt16LE(fmt + 10);
            sampleRate = UInt32LE(fmt + 12);
            bytesPerSecond = UInt32LE(fmt + 16);
            fmtSeen = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            dataSize = static_cast<int32_t>(chunkSize);
            dataSeen = true;
        }
        // A zero size, or a chunk that runs past the end, stops the walk; the read then fails
        // unless both chunks were already seen.
        if (chunkSize == 0)
            break;
        int64_t next = p + 8 + int64_t(chunkSize);
        if (next > size)
            break;
        // Chunks are padded to an even length; writers that omit the pad byte
        // are met too, so a pad is only skipped when it is there and zero.
        if ((chunkSize & 1) != 0 && next < size) {
            file.Seek(next);
            if (file.ReadUInt8() == 0)
                ++next;
        }
        file.Seek(next);
        if (fmtSeen && dataSeen)
            break;
    }
    if (!fmtSeen || !dataSeen)
        return false;
    ChannelCount = channels;
    SampleRate = static_cast<int32_t>(sampleRate);
    // Bits per second: 176,400 bytes/s gives 1,411,200.
    BitRate = static_cast<int32_t>(8u * bytesPerSecond);
    const int32_t averageBytes = static_cast<int32_t>(bytesPerSecond);
    if (dataSize > 0 && averageBytes > 0)
        Duration = static_cast<double>(int64_t(dataSize) * 1000 / averageBytes) / 1000.0;
    return true;
}

bool IsPlainLatin1Text(std::string_view AText)
{
    // False when any byte falls in 0x7F to 0x9F; empty text gives true.
    return std::none_of(AText.begin(), AText.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x7F && b <= 0x9F;
    });
}
