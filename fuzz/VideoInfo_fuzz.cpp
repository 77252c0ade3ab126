// Reads arbitrary bytes, written to a file, as a video. The first byte picks
// the extension, so both the reader chosen by name and the one found by
// content run. Checks that the reader stays inside its contract: no exception
// other than the metadata error, a ratio of 0 or at least 1, a known format.

#include "QorMetaStreams.h"
#include "QorVideoInfo.h"

#include "FuzzInputFile.h"

#include <string>

namespace {

void Check(bool ACondition, const char* AWhat) { fuzzinput::Check(ACondition, "video info", AWhat); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const char* const kExtensions[] = {"avi", "mp4", "mov", "flv", "mkv", "bin"};
    const std::string path = fuzzinput::WriteInput(AData, ASize, kExtensions);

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
