// Feeds arbitrary bytes to the PDF string decoder as the inside of a literal
// and of a hex string, and to the decryptor of encrypted files. A decoded
// string is valid UTF-8 and no longer than its bytes can make it: a byte
// gives at most three bytes of UTF-8 (PDFDocEncoding, UTF-16 units and
// U+FFFD alike), and a hex string holds half its digits.

#include "FuzzSupport.h"
#include "QorDocumentInfoPDF.h"
#include "QorPDFCrypt.h"

#include <cstdint>
#include <string>

namespace {

void Check(bool ACondition, const char* AWhat) { FuzzCheck(ACondition, "PDF strings", AWhat); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string bytes(reinterpret_cast<const char*>(AData), ASize);
    const std::string literal = TDocumentInfoPDF::DecodeString("(" + bytes + ")");
    Check(IsValidUTF8(literal), "literal gives UTF-8");
    Check(literal.size() <= bytes.size() * 3, "literal length");
    const std::string hex = TDocumentInfoPDF::DecodeString("<" + bytes + ">");
    Check(IsValidUTF8(hex), "hex gives UTF-8");
    Check(hex.size() <= (bytes.size() / 2 + 1) * 3, "hex length");
    // Anything else comes back as it was.
    if (bytes.empty() || (bytes[0] != '(' && bytes[0] != '<'))
        Check(TDocumentInfoPDF::DecodeString(bytes) == bytes, "other values unchanged");
    (void)TDocumentInfoPDF::DateToText(literal);

    // The decryptor, opened from a dictionary the input fills: whatever it
    // accepts decrypts any data without leaving its bounds.
    if (ASize >= 8) {
        TPDFEncryptDict dict;
        dict.Filter = "Standard";
        dict.V = AData[0] % 6;
        dict.R = AData[1] % 7;
        dict.Length = 40 + 8 * (AData[2] % 12);
        dict.StringMethod = AData[3] % 2 ? "AESV2" : "V2";
        dict.StreamMethod = AData[3] % 3 ? "AESV3" : "Identity";
        const std::string rest = bytes.substr(8);
        dict.O = rest.substr(0, 32);
        dict.U = rest.size() > 32 ? rest.substr(32, 48) : rest;
        dict.UE = rest.size() > 80 ? rest.substr(80, 32) : "";
        TPDFDecryptor decryptor;
        if (decryptor.Open(dict, rest.substr(0, 16))) {
            std::string plain;
            for (const bool string : {true, false})
                if (decryptor.Decrypt(AData[4], AData[5], rest, string, plain))
                    Check(plain.size() <= rest.size(), "plain text no longer than the data");
        }
        Check(PDFRC4(rest.substr(0, 16), rest).size() == rest.size(), "RC4 keeps the length");
    }
    return 0;
}
