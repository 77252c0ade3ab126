// Reads arbitrary bytes as a PDF file through the document reader, and feeds
// them to the dictionary scan and the string decoder. Only EMetadataError (a
// stream "Length" past the end) may leave the reader.

#include "QorDocumentInfo.h"
#include "QorDocumentInfoPDF.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool ACondition, const char* AWhat)
{
    if (!ACondition) {
        std::fprintf(stderr, "PDF fuzz: %s\n", AWhat);
        std::abort();
    }
}

const std::string& PdfPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/tinkola-fuzz-pdf-XXXXXX.pdf";
        const int fd = mkstemps(name, 4);
        Check(fd >= 0, "mkstemps");
        close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    TXRefTrailer trailer;
    TDocumentInfoPDF::ParseTrailer(bytes, trailer);
    (void)TDocumentInfoPDF::DecodeString(bytes);
    (void)TDocumentInfoPDF::DateToText(bytes);

    FILE* file = std::fopen(PdfPath().c_str(), "wb");
    Check(file != nullptr, "open");
    Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "write");
    std::fclose(file);
    TDocumentInfo info;
    try {
        Check(info.ReadFromFile(PdfPath()), "a PDF that exists reads");
        Check(info.Format == difPDF, "format");
        Check(info.PageCount >= 0, "page count");
    } catch (const EMetadataError&) {
    }
    return 0;
}
