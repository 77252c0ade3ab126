/*
 * Derives the file key of a PDF standard security handler from the empty user password, then
 * decrypts strings and streams with it. Open reads the Encrypt dictionary. Revisions 5 and 6
 * unwrap the key from UE with a hash of the empty password. Revisions 2 to 4 build the key with
 * MD5 from the padding, O, P and the first file ID. Either way the key is checked against U, and
 * Open records the methods for strings and streams. Decrypt works only after a successful Open; it
 * derives a per-object key for RC4 and AES-128 and uses the file key as it stands for AES-256.
 */
#include "QorPDFCrypt.h"

#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace {

// The padding that the empty password becomes: it opens the MD5 input of the legacy key, and for
// revision 2 it is the plaintext whose RC4 encryption must equal U.
constexpr unsigned char kPasswordPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                            0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                            0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

std::string_view Pad() { return {reinterpret_cast<const char*>(kPasswordPad), sizeof kPasswordPad}; }

std::string Digest(const EVP_MD* AKind, std::string_view AData)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // On an OpenSSL failure the digest is empty, so later comparisons with U fail and Open returns
    // False.
    if (EVP_Digest(AData.data(), AData.size(), out, &size, AKind, nullptr) != 1)
        return {};
    return std::string(reinterpret_cast<const char*>(out), size);
}

std::string MD5(std::string_view AData) { return Digest(EVP_md5(), AData); }

// AES in CBC mode; without padding when APad is false. False when OpenSSL
// refuses the data (a wrong padding after decrypting, say).
bool AESCBC(bool AEncrypt, std::string_view AKey, std::string_view AIV, std::string_view AIn, bool APad,
            std::string& AOut)
{
    // The key length picks the cipher: 16 bytes gives AES-128, 32 gives AES-256, and any other
    // length is refused. The IV must be one 16-byte block.
    const EVP_CIPHER* cipher = AKey.size() == 16 ? EVP_aes_128_cbc() : AKey.size() == 32 ? EVP_aes_256_cbc() : nullptr;
    if (!cipher || AIV.size() != 16)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(AKey.data()),
                          reinterpret_cast<const unsigned char*>(AIV.data()), AEncrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), APad ? 1 : 0);
    // Leaves room for the input plus padding, since an encryption with padding on can add up to a
    // whole block after the update output.
    AOut.resize(AIn.size() + 32);
    int written = 0, last = 0;
    auto* out = reinterpret_cast<unsigned char*>(AOut.data());
    if (EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(AIn.data()),
                         static_cast<int>(AIn.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1) {
        AOut.clear();
        return false;
    }
    // Shrinks to what was produced; decrypting 32 bytes whose last block is all padding gives 16.
    AOut.resize(static_cast<size_t>(written + last));
    return true;
}

// The hash of revision 6 (SHA-256 for revision 5): rounds of AES-128 and
// SHA-2 over the password, the salt and the user data (empty for the user
// password).
std::string Revision6Hash(std::string_view APassword, std::string_view ASalt, bool ARevision6)
{
    // Revision 5 stops here, at one SHA-256 of password plus salt.
    std::string k = Digest(EVP_sha256(), std::string(APassword) + std::string(ASalt));
    if (!ARevision6)
        return k;
    std::string e;
    // At least 64 rounds. After that the loop goes on while e's last byte exceeds round - 32: at
    // round 64 a last byte of 40 asks for another round. e is read only once round 0 has set it.
    for (int round = 0; round < 64 || static_cast<uint8_t>(e.back()) > round - 32; ++round) {
        std::string block = std::string(APassword) + k;
        std::string k1;
        // With the empty password each block is K alone (32, 48 or 64 bytes), so K1 is a whole
        // number of AES blocks, which the unpadded cipher needs.
        k1.reserve(block.size() * 64);
        for (int i = 0; i < 64; ++i)
            k1 += block;
        // The first 16 bytes of K are the AES-128 key and the next 16 are the IV.
        if (!AESCBC(true, std::string_view(k).substr(0, 16), std::string_view(k).substr(16, 16), k1, false, e) ||
            e.size() < 16)
            return {};
        // The first 16 bytes of e, summed modulo 3, choose the next digest: a sum of 1000 gives 1,
        // which is SHA-384.
        unsigned sum = 0;
        for (size_t i = 0; i < 16; ++i)
            sum += static_cast<uint8_t>(e[i]);
        const EVP_MD* next = sum % 3 == 0 ? EVP_sha256() : sum % 3 == 1 ? EVP_sha384() : EVP_sha512();
        k = Digest(next, e);
    }
    // SHA-384 and SHA-512 are longer, so only 32 bytes are kept.
    return k.substr(0, 32);
}

} // namespace

std::string PDFRC4(std::string_view AKey, std::string_view AData)
{
    // Key schedule. An empty key leaves s in identity order; otherwise the key bytes are used
    // cyclically.
    std::array<uint8_t, 256> s{};
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<uint8_t>(i);
    if (!AKey.empty()) {
        uint8_t j = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(AKey[i % AKey.size()]));
            std::swap(s[i], s[j]);
        }
    }
    // XOR with the keystream, so the same call encrypts and decrypts.
    std::string out(AData);
    uint8_t i = 0, j = 0;
    for (char& c : out) {
        ++i;
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        c = static_cast<char>(c ^ s[static_cast<uint8_t>(s[i] + s[j])]);
    }
    return out;
}

TPDFDecryptor::TMethod TPDFDecryptor::MethodOf(const std::string& AName) const
{
    if (AName == "AESV2")
        return TMethod::AES128;
    if (AName == "AESV3")
        return TMethod::AES256;
    if (AName == "Identity" || AName == "None")
        return TMethod::Identity;
    // Any other name, including "V2" and the empty string, is RC4.
    return TMethod::RC4;
}

bool TPDFDecryptor::Open(const TPDFEncryptDict& ADict, std::string_view AFirstID)
{
    // Reset first, so a failed Open leaves IsOpen false and keeps no key from an earlier
    // dictionary.
    open_ = false;
    key_.clear();
    if (ADict.Filter != "Standard")
        return false;
    if (ADict.R == 5 || ADict.R == 6) {
        // U holds 32 hash bytes, then an 8-byte validation salt, then an 8-byte key salt.
        if (ADict.U.size() < 48 || ADict.UE.size() != 32)
            return false;
        const bool r6 = ADict.R == 6;
        if (Revision6Hash("", std::string_view(ADict.U).substr(32, 8), r6) != ADict.U.substr(0, 32))
            return false;
        const std::string between = Revision6Hash("", std::string_view(ADict.U).substr(40, 8), r6);
        // The hash made with the key salt decrypts the 32-byte UE with a zero IV and no padding,
        // giving the 32-byte file key.
        if (!AESCBC(false, between, std::string(16, '\0'), ADict.UE, false, key_) || key_.size() != 32)
            return false;
        // V 5 takes the named methods, with AESV3 when a name is absent; any other V uses AES-256
        // for both.
        strings_ = ADict.V == 5 ? MethodOf(ADict.StringMethod.empty() ? "AESV3" : ADict.StringMethod) : TMethod::AES256;
        streams_ = ADict.V == 5 ? MethodOf(ADict.StreamMethod.empty() ? "AESV3" : ADict.StreamMethod) : TMethod::AES256;
        open_ = true;
        return true;
    }
    if (ADict.R < 2 || ADict.R > 4 || ADict.O.size() < 32 || ADict.U.size() < 32)
        return false;
    // Length is in bits: 128 gives 16 bytes and 40 gives 5. Revision 2 always uses 5.
    const size_t length = ADict.R == 2 ? 5 : static_cast<size_t>(ADict.Length / 8);
    if (length < 5 || length > 16)
        return false;
    std::string input(Pad());
    input += ADict.O.substr(0, 32);
    // P is appended low byte first: -4 (0xFFFFFFFC) gives FC FF FF FF.
    const uint32_t p = static_cast<uint32_t>(ADict.P);
    for (int shift = 0; shift < 32; shift += 8)
        input += static_cast<char>((p >> shift) & 0xFF);
    input += AFirstID;
    if (ADict.R >= 4 && !ADict.EncryptMetadata)
        input += std::string(4, '\xFF');
    std::string key = MD5(input);
    // Revisions 3 and 4 add 50 MD5 rounds over the first length bytes.
    if (ADict.R >= 3)
        for (int i = 0; i < 50; ++i)
            key = MD5(std::string_view(key).substr(0, length));
    key.resize(length);
    // The empty password is the user's when "U" comes out of it.
    if (ADict.R == 2) {
        if (PDFRC4(key, Pad()) != ADict.U.substr(0, 32))
            return false;
    } else {
        // MD5 of the padding and ID is RC4-encrypted with the key, then with 19 keys whose bytes
        // are XORed with the pass number. Only the first 16 bytes of U are compared.
        std::string check = PDFRC4(key, MD5(std::string(Pad()) + std::string(AFirstID)));
        for (int i = 1; i <= 19; ++i) {
            std::string round = key;
            for (char& c : round)
                c = static_cast<char>(c ^ i);
            check = PDFRC4(round, check);
        }
        if (check != ADict.U.substr(0, 16))
            return false;
    }
    key_ = key;
    // V 4 reads the crypt filter methods. Below V 4 both strings and streams use RC4.
    strings_ = ADict.V == 4 ? MethodOf(ADict.StringMethod) : TMethod::RC4;
    streams_ = ADict.V == 4 ? MethodOf(ADict.StreamMethod) : TMethod::RC4;
    // An AES-256 filter needs a 32-byte key, which these revisions never make.
    if (strings_ == TMethod::AES256 || streams_ == TMethod::AES256)
        return false;
    open_ = true;
    return true;
}

bool TPDFDecryptor::Decrypt(int32_t ANumber, int32_t AGeneration, std::string_view AData, bool AString,
                            std::string& APlain) const
{
    APlain.clear();
    if (!open_)
        return false;
    const TMethod method = AString ? strings_ : streams_;
    if (method == TMethod::Identity) {
        APlain = AData;
        return true;
    }
    std::string key = key_;
    // Per-object key: the file key, the low 3 bytes of the object number and the low 2 of the
    // generation (plus "sAlT" for AES-128), hashed with MD5. The hash is cut to the key length +
    // 5, at most 16: a 5-byte key gives 10 bytes.
    if (method != TMethod::AES256) {
        const auto number = static_cast<uint32_t>(ANumber);
        const auto generation = static_cast<uint32_t>(AGeneration);
        key += {static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
                static_cast<char>((number >> 16) & 0xFF), static_cast<char>(generation & 0xFF),
                static_cast<char>((generation >> 8) & 0xFF)};
        if (method == TMethod::AES128)
            key += "sAlT";
        key = MD5(key).substr(0, std::min<size_t>(key_.size() + 5, 16));
    }
    if (method == TMethod::RC4) {
        APlain = PDFRC4(key, AData);
        return true;
    }
    // AES: the first block is the initialisation vector; an empty value is
    // written as the vector alone.
    if (AData.size() < 16 || AData.size() % 16 != 0)
        return false;
    if (AData.size() == 16)
        return true;
    // Padding is on, so a damaged final block makes the call return False.
    return AESCBC(false, key, AData.substr(0, 16), AData.substr(16), true, APlain);
}
