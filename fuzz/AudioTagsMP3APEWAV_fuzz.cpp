// Reads arbitrary bytes as an MPEG file (ID3v1, ID3v2 with all its texts, the
// frame search), as an APE tag and, through a file, as a WAV file. Checks the
// result codes, that the APE reader leaves the position as it was, and that
// the stream values stay finite.

#include "QorAudioInfoAPE.h"
#include "QorAudioInfoMP3.h"
#include "QorAudioInfoWAV.h"
#include "QorBasic.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Aborts so the fuzzer records the input as a crash; the message names the property that failed.
void Check(bool ACondition, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "audio tags fuzz: %s\n", AWhat);
        std::abort();
    }
}

// mkstemp makes a unique file once per process; its descriptor is closed at once, and each run
// reopens the path with "wb", which truncates it.
const std::string& WavPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/tinkola-fuzz-wav-XXXXXX";
        const int fd = mkstemp(name);
        Check(fd >= 0, "mkstemp");
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    // One stream serves the ID3v1, ID3v2, MPEG and APE readers; the position is set with Seek
    // before the MPEG and APE reads rather than assumed.
    TMetaMemoryStream stream(bytes);

    TID3v1Tag v1;
    const int v1Code = v1.ReadFromStream(stream);
    Check(v1Code == 0 || v1Code == 6 || v1Code == 9, "ID3v1 code");
    (void)v1.GenreText();
    for (const std::string* text : {&v1.Title, &v1.Artist, &v1.Album, &v1.Year, &v1.Comment})
        Check(IsValidUTF8(*text), "ID3v1 text is UTF-8");

    TID3v2Tag v2;
    const int v2Code = v2.ReadFromStream(stream);
    Check(v2Code == 0 || v2Code == 6 || v2Code == 9 || v2Code == 10, "ID3v2 code");
    for (const TID3v2Frame& frame : v2.Frames)
        Check(frame.Data.size() == size_t(frame.Size), "frame data size");
    for (TID3v2Text text : {TID3v2Text::Artist, TID3v2Text::Title, TID3v2Text::Album, TID3v2Text::Year,
                            TID3v2Text::Genre, TID3v2Text::Track, TID3v2Text::DiscNumber})
        (void)v2.FrameText(text);
    (void)v2.Genre();
    (void)v2.Comment();
    (void)v2.FrameTextWithDescription(TID3v2Text::Comment, "eng", "*");

    // The frame search starts after an existing ID3v2 tag, e.g. at 1024 for a tag whose Size is
    // 1024, and otherwise at 0.
    stream.Seek(v2.Exists ? v2.Size : 0);
    const int64_t start = stream.Position();
    TMpegInfo mpeg;
    const int mpegCode = mpeg.ReadFromStream(stream);
    Check(mpegCode == 0 || mpegCode == 12, "MPEG code");
    if (mpeg.Found) {
        // A frame that is found lies at or after that start and inside the input.
        Check(mpeg.FirstFramePos >= start && mpeg.FirstFramePos < int64_t(ASize), "first frame position");
        Check(std::isfinite(mpeg.Duration) && mpeg.Duration >= 0, "duration");
        Check(mpeg.BitRate > 0, "bit rate");
    }

    // The APE read starts mid-input, e.g. at 50 for 100 bytes, and must leave the position at 50
    // whatever code it returns.
    stream.Seek(ASize / 2);
    TAPEv2Tag ape;
    const int apeCode = ape.ReadFromStream(stream);
    Check(apeCode == 0 || apeCode == 1 || apeCode == 7 || apeCode == 8 || apeCode == 9 || apeCode == 65535, "APE code");
    Check(stream.Position() == int64_t(ASize / 2), "APE position");
    for (const auto& frame : ape.Frames)
        Check(IsValidUTF8(frame->Name) && IsValidUTF8(frame->ValueAsText()), "APE item is UTF-8");
    for (const std::string* text : {&ape.Title, &ape.Artist, &ape.Album, &ape.Year, &ape.Genre, &ape.Track,
                                    &ape.DiscNumber, &ape.Comment})
        Check(IsValidUTF8(*text), "APE text is UTF-8");

    // Only inputs of at least 12 bytes that begin with "RIFF" go through the WAV file; others skip
    // the write.
    if (ASize >= 12 && bytes.compare(0, 4, "RIFF") == 0) {
        FILE* file = std::fopen(WavPath().c_str(), "wb");
        Check(file != nullptr, "temporary file");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        TWAVTag wav;
        try {
            wav.ReadFromFile(WavPath());
        } catch (const EMetadataError&) {
        }
        // Checked even when ReadFromFile ended with an EMetadataError.
        Check(std::isfinite(wav.Duration) && wav.Duration >= 0, "WAV duration");
    }
    return 0;
}
