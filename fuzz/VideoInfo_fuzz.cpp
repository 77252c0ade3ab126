// Reads arbitrary bytes, written to a file, as a video. The first byte picks
// the extension, so both the reader chosen by name and the one found by
// content run. Checks that the reader stays inside its contract: no exception
// other than the metadata error, a ratio of 0 or at least 1, a known format.

#include "QorMetaStreams.h"
#include "QorVideoInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ACondition, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "video info fuzz: %s\n", AWhat);
        std::abort();
    }
}

const std::string& Folder()
{
    static const std::string path = [] {
        char name[] = "/tmp/tinkola-fuzz-video-XXXXXX";
        Check(mkdtemp(name) != nullptr, "mkdtemp");
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const char* const kExtensions[] = {"avi", "mp4", "mov", "flv", "mkv", "bin"};
    const size_t pick = ASize == 0 ? 0 : AData[0] % (sizeof kExtensions / sizeof *kExtensions);
    const std::string path = Folder() + "/input." + kExtensions[pick];
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "fopen");
    if (ASize > 1)
        std::fwrite(AData + 1, 1, ASize - 1, file);
    std::fclose(file);

    TVideoInfo info;
    try {
        info.ReadFromFile(path);
    } catch (const EMetadataError&) {
    }
    Check(info.AspectRatioFactor == 0 || info.AspectRatioFactor >= 1, "aspect ratio");
    Check(info.Format >= vifUnknown && info.Format <= vifMKV, "format");
    Check(info.StreamKind >= 0 && info.StreamKind <= 3, "stream kind");
    return 0;
}
