// Reads arbitrary bytes, written to a file, as an image. The first byte picks
// the extension, so both the reader chosen by name and the one found by
// content run. Checks that the reader stays inside its contract: no exception
// other than the metadata error, counts never negative, a ratio of 0 or at
// least 1.

#include "QorImageInfo.h"
#include "QorMetaStreams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ACondition, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "image info fuzz: %s\n", AWhat);
        std::abort();
    }
}

const std::string& Folder()
{
    static const std::string path = [] {
        char name[] = "/tmp/tinkola-fuzz-image-XXXXXX";
        Check(mkdtemp(name) != nullptr, "mkdtemp");
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const char* const kExtensions[] = {"jpg", "png", "bmp", "gif", "tif", "ico", "cur",
                                              "psd", "ppm", "pam", "pfm", "tga", "bin"};
    const size_t pick = ASize == 0 ? 0 : AData[0] % (sizeof kExtensions / sizeof *kExtensions);
    const std::string path = Folder() + "/input." + kExtensions[pick];
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "fopen");
    if (ASize > 1)
        std::fwrite(AData + 1, 1, ASize - 1, file);
    std::fclose(file);

    TImageInfo info;
    try {
        info.ReadFromFile(path);
    } catch (const EMetadataError&) {
    }
    Check(info.ImageCount >= 0, "image count");
    Check(info.AspectRatioFactor == 0 || info.AspectRatioFactor >= 1, "aspect ratio");
    Check(info.Format >= iifUnknow && info.Format <= iifPFM, "format");
    return 0;
}
