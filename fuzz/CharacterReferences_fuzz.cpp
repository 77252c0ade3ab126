// Feeds arbitrary bytes to the XML and HTML character reference decoders. A
// reference is never shorter than the UTF-8 it gives, so the output is no
// longer than the input; valid UTF-8 stays valid; text without "&" comes back
// as it was; and decoding is done once (what a reference gives is not read
// again), so "&amp;" before the text gives the text's own decoding after "&".

#include "CharacterReferences.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <string>

namespace {

void Check(bool ACondition, const char* AWhat) { FuzzCheck(ACondition, "character references", AWhat); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);
    const bool valid = IsValidUTF8(text);
    for (const bool html : {false, true}) {
        const auto decode = [&](const std::string& AText) {
            return html ? DecodeHTMLReferences(AText) : DecodeXMLReferences(AText);
        };
        const std::string decoded = decode(text);
        Check(decoded.size() <= text.size(), "no longer than the input");
        if (valid)
            Check(IsValidUTF8(decoded), "valid UTF-8 stays valid");
        if (text.find('&') == std::string::npos)
            Check(decoded == text, "text without references unchanged");
        Check(decode("&amp;" + text) == "&" + decoded, "decoded once");
    }
    return 0;
}
