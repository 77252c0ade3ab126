#pragma once
// The standard security handler of PDF, opened with the empty user password:
// the password a file has when any reader opens it without asking. RC4 (40
// to 128 bits), AES-128 and AES-256 (revisions 5 and 6) are read; a file
// with another handler, or with a user password that is not empty, cannot
// be opened, and its strings are given as no value rather than ciphertext.
// Digests and AES come from OpenSSL; RC4, which OpenSSL 3 keeps only in its
// legacy provider, is the few lines below.

#include <cstdint>
#include <string>
#include <string_view>

// The entries of an "Encrypt" dictionary, strings as their bytes.
struct TPDFEncryptDict {
    std::string Filter; // "Standard" for the standard handler
    int32_t V = 0;
    int32_t R = 0;
    int32_t Length = 40; // bits
    int32_t P = 0;
    std::string O, U, OE, UE;
    bool EncryptMetadata = true;
    // The crypt filter methods of strings and streams (V 4 and 5): "V2",
    // "AESV2", "AESV3" or "Identity"; empty for V below 4 (RC4).
    std::string StringMethod, StreamMethod;
};

class TPDFDecryptor {
public:
    // True when the file key follows from the empty user password: a handler
    // and revision read here, and the password checks against "U".
    bool Open(const TPDFEncryptDict& ADict, std::string_view AFirstID);
    bool IsOpen() const { return open_; }
    // The plain bytes of a string (AString) or stream of object ANumber,
    // generation AGeneration; False for data that does not decrypt (a
    // damaged AES padding, say).
    bool Decrypt(int32_t ANumber, int32_t AGeneration, std::string_view AData, bool AString, std::string& APlain) const;

private:
    enum class TMethod { Identity, RC4, AES128, AES256 };
    TMethod MethodOf(const std::string& AName) const;
    bool open_ = false;
    std::string key_;
    TMethod strings_ = TMethod::RC4;
    TMethod streams_ = TMethod::RC4;
};

// RC4 over AData with AKey; exposed for the tests.
std::string PDFRC4(std::string_view AKey, std::string_view AData);
