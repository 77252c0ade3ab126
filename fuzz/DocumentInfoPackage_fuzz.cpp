// Reads arbitrary bytes as a DOCX and as an ODT package through the document
// reader. Only the archive reader's error may leave it; a package that reads
// is the format it was named as.

#include "FuzzSupport.h"
#include "QorDocumentInfo.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const std::string docx = FuzzTempFile(".docx");
    static const std::string odt = FuzzTempFile(".odt");
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    for (const auto& [path, format] : {std::pair{docx, difDOCX}, std::pair{odt, difODT}}) {
        FuzzWriteFile(path, bytes);
        TDocumentInfo info;
        try {
            if (info.ReadFromFile(path))
                FuzzCheck(info.Format == format, "DOCX/ODT", "format");
        } catch (const EFoundationError&) {
        }
        FuzzCheck(info.PageCount >= 0 || info.Format != difUnknow, "DOCX/ODT", "page count");
    }
    return 0;
}
