// Reads arbitrary bytes as ASF, FLAC (native and Ogg), Ogg Vorbis/Opus/Speex,
// WavPack and Monkey's Audio from memory, and through a file as TAudioInfo
// under the extension the first byte picks. Only EMetadataError may leave a
// reader that is allowed to raise; codes stay in their sets and the values
// stay finite.

#include "QorAudioInfo.h"
#include "QorAudioInfoFLAC.h"
#include "QorAudioInfoMONKEY.h"
#include "QorAudioInfoVORBIS.h"
#include "QorAudioInfoWAVPACK.h"
#include "QorAudioInfoWMA.h"
#include "QorBasic.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Aborts the process when a property fails, so the fuzzer records the input as a crash; the
// message names the property.
void Check(bool ACondition, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "audio info fuzz: %s\n", AWhat);
        std::abort();
    }
}

// The static is initialised once per process, so every run reuses one directory made by mkdtemp;
// if it cannot be made, the first call aborts.
const std::string& Folder()
{
    static const std::string path = [] {
        char name[] = "/tmp/tinkola-fuzz-audio-XXXXXX";
        Check(mkdtemp(name) != nullptr, "mkdtemp");
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    // Each reader below gets its own memory stream over these same bytes, starting at position
    // zero.
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);

    {
        TMetaMemoryStream stream(bytes);
        TVorbisTag ogg;
        // No try here: any exception from the Ogg reader escapes and counts as a crash.
        const int32_t code = ogg.ReadFromStream(stream);
        Check(code == 0 || code == 65535, "Ogg code");
        Check(std::isfinite(ogg.Duration()), "Ogg duration");
        (void)ogg.ChannelMode();
    }
    {
        TMetaMemoryStream stream(bytes);
        TFlacTag flac;
        try {
            // The second argument follows the parity of the input's length, so inputs of both
            // parities exercise both settings.
            const int32_t code = flac.ReadFromStream(stream, ASize % 2 == 0, true);
            Check(code == 0 || code == 1 || code == 4 || code == 7 || code == 8, "FLAC code");
        } catch (const EMetadataError&) {
        }
        Check(std::isfinite(flac.Duration()), "FLAC duration");
    }
    {
        TMetaMemoryStream stream(bytes);
        FileData data;
        try {
            ReadWmaHeader(stream, data);
        } catch (const EMetadataError&) {
        }
        (void)WmaDataPlausible(data);
    }
    {
        // WavPack and Monkey's Audio share this one stream, and nothing here seeks between the
        // four reads; each starts wherever the previous one left the position.
        TMetaMemoryStream stream(bytes);
        TWavePackTag wv;
        wv.ReadFromStream(stream);
        (void)wv.ReadHeader(stream);
        Check(std::isfinite(wv.Duration), "WavPack duration");
        TMonkeysAudioTag ape;
        ape.ReadFromStream(stream);
        (void)ape.ReadHeader(stream);
        Check(std::isfinite(ape.Duration), "Monkey's duration");
    }

    static const char* const kExtensions[] = {"flac", "ogg", "wma", "wv", "ape", "mp3", "wav", "xyz"};
    // The first byte picks one of eight extensions by modulo, e.g. byte 9 gives "ogg"; an empty
    // input takes "flac".
    const std::string path =
        Folder() + "/Band - Song." + kExtensions[ASize > 0 ? AData[0] % std::size(kExtensions) : 0];
    // The same few paths in the one folder are rewritten on each run; "wb" truncates what an
    // earlier run left.
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "temporary file");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    TAudioInfo info;
    try {
        info.ReadFromFile(path);
    } catch (const EMetadataError&) {
    }
    // Checked after any read, including one ended by an EMetadataError, and whatever extension was
    // chosen.
    Check(info.Codec == "Unknown", "codec");
    for (const std::string* text : {&info.Artist, &info.Title, &info.Album, &info.Year, &info.Genre, &info.Track,
                                    &info.DiscNumber, &info.Comment})
        Check(IsValidUTF8(*text), "text is UTF-8");
    // Raw bytes can hold NaN or infinite values, so a finite duration is checked explicitly.
    Check(std::isfinite(info.DurationExact), "duration");
    return 0;
}
