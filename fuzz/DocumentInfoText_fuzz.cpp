// Reads arbitrary bytes as an RTF file and as an HTML page through the
// document reader: both always succeed and nothing leaves them.

#include "QorDocumentInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ACondition, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "RTF/HTML fuzz: %s\n", AWhat);
        std::abort();
    }
}

std::string TempPath(const char* ASuffix)
{
    std::string name = std::string("/tmp/tinkola-fuzz-doc-XXXXXX") + ASuffix;
    const int fd = mkstemps(name.data(), int(std::string(ASuffix).size()));
    Check(fd >= 0, "mkstemps");
    close(fd);
    return name;
}

void Write(const std::string& APath, const std::string& ABytes)
{
    FILE* file = std::fopen(APath.c_str(), "wb");
    Check(file != nullptr, "open");
    Check(std::fwrite(ABytes.data(), 1, ABytes.size(), file) == ABytes.size(), "write");
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const std::string rtf = TempPath(".rtf");
    static const std::string html = TempPath(".html");
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    Write(rtf, bytes);
    Write(html, bytes);
    TDocumentInfo info;
    Check(info.ReadFromFile(rtf) && info.Format == difRTF, "RTF reads");
    Check(info.ReadFromFile(html) && info.Format == difHTML && info.PageCount == 1, "HTML reads");
    return 0;
}
