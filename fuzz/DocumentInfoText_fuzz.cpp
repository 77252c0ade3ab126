// Reads arbitrary bytes as an RTF file and as an HTML page through the
// document reader: both always succeed and nothing leaves them.

#include "FuzzSupport.h"
#include "QorDocumentInfo.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const std::string rtf = FuzzTempFile(".rtf");
    static const std::string html = FuzzTempFile(".html");
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    FuzzWriteFile(rtf, bytes);
    FuzzWriteFile(html, bytes);
    TDocumentInfo info;
    FuzzCheck(info.ReadFromFile(rtf) && info.Format == difRTF, "RTF/HTML", "RTF reads");
    FuzzCheck(info.ReadFromFile(html) && info.Format == difHTML && info.PageCount == 1, "RTF/HTML", "HTML reads");
    return 0;
}
