// Reads arbitrary bytes, written to a file, as an image. The first byte picks
// the extension, so both the reader chosen by name and the one found by
// content run. Checks that the reader stays inside its contract: no exception
// other than the metadata error, counts never negative, a ratio of 0 or at
// least 1.

#include "QorImageInfo.h"
#include "QorMetaStreams.h"

#include "FuzzInputFile.h"

#include <string>

namespace {

void Check(bool ACondition, const char* AWhat) { fuzzinput::Check(ACondition, "image info", AWhat); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const char* const kExtensions[] = {"jpg", "png", "bmp", "gif", "tif", "ico", "cur",
                                              "psd", "ppm", "pam", "pfm", "tga", "bin"};
    const std::string path = fuzzinput::WriteInput(AData, ASize, kExtensions);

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
