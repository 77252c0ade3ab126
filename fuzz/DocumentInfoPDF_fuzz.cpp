// Reads arbitrary bytes as a PDF file through the document reader, and feeds
// them to the dictionary scan and the string decoder. Only EMetadataError (a
// stream "Length" past the end) may leave the reader.

#include "FuzzSupport.h"
#include "QorDocumentInfo.h"
#include "QorDocumentInfoPDF.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const std::string path = FuzzTempFile(".pdf");
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    TXRefTrailer trailer;
    TDocumentInfoPDF::ParseTrailer(bytes, trailer);
    (void)TDocumentInfoPDF::DecodeString(bytes);
    (void)TDocumentInfoPDF::DateToText(bytes);

    FuzzWriteFile(path, bytes);
    TDocumentInfo info;
    try {
        FuzzCheck(info.ReadFromFile(path), "PDF", "a PDF that exists reads");
        FuzzCheck(info.Format == difPDF, "PDF", "format");
        FuzzCheck(info.PageCount >= 0, "PDF", "page count");
    } catch (const EMetadataError&) {
    }
    return 0;
}
