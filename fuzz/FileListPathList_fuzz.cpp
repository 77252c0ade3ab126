// Path-list bytes through the import's decoding (the first byte picks the
// encoding the detection could have found) and trimming, without the file
// system: every path comes out trimmed and non-empty, and paths written back
// one per line with CR LF, as the export writes them, read back the same.
#include "FileListViewStore.h"
#include "FuzzSupport.h"
#include "QorTextFiles.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    static const int32_t kCodes[] = {65001, 65002, 1200, 1201, 12000, 12001, 1252, 65000, 0};
    const int32_t code = kCodes[AData[0] % (sizeof(kCodes) / sizeof(kCodes[0]))];
    const std::string_view bytes(reinterpret_cast<const char*>(AData + 1), ASize - 1);
    const TStrArray paths = PathListLines(DecodeTextBytes(bytes, code));

    std::string exported;
    bool oneLineEach = true;
    for (const std::string& path : paths) {
        FuzzCheck(!path.empty(), "FileListPathList", "an empty path");
        FuzzCheck(static_cast<unsigned char>(path.front()) > 32 && static_cast<unsigned char>(path.back()) > 32,
                  "FileListPathList", "a path is not trimmed");
        oneLineEach = oneLineEach && path.find_first_of("\r\n") == std::string::npos;
        exported += path + "\r\n";
    }
    if (oneLineEach)
        FuzzCheck(PathListLines(exported) == paths, "FileListPathList", "exported paths do not read back");
    return 0;
}
