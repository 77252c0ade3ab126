// Hashing a text through the HashString functions against OpenSSL's EVP on
// the same bytes, the hexadecimal text included (what a caller of libcrypto
// writes for the same result, from a table of digit pairs), at 64 B, 1 KiB,
// 16 KiB and 64 MiB, SHA-384, SHA-512 and CRC-32 also at every length up to
// 256 bytes and CRC-32 at the powers of two up to 4 KiB, ours and the
// reference taking turns. The text is valid UTF-8 prose with a few letters
// outside ASCII, as texts users hash are, at least one in every text of two
// bytes or more; one short enough to live inside its string object is a
// local copy, as callers hold one. CRC-32 has no EVP digest: libdeflate (the
// fastest) and zlib stand in for it.

#include "HashBenchSupport.h"
#include "HashFuncs.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using namespace tkbench;

constexpr std::size_t kLargest = 64u << 20;

// Fills the text to ASize bytes with whole words; shorter than ASize by at
// most a few bytes so that no character is cut.
std::string MakeText(std::size_t ASize)
{
    static const char* const kWords[] = {"the",     "colour",       "picker",  "reads", "Grüße",  "naïve",  "café",
                                         "pixels",  "of",           "screen",  "and",   "shows",  "values", "in",
                                         "€",       "Ελληνικά",     "rows",    "under", "mouse",  "while",  "moving",
                                         "quickly", "through",      "folders", "with",  "many",   "files",  "déjà",
                                         "vu",      "straße",       "a",       "b",     "colours", "hex",   "RGB"};
    std::string text;
    text.reserve(ASize);
    uint32_t x = 12345;
    while (true) {
        x = x * 1103515245 + 12345;
        const std::string word = kWords[(x >> 16) % std::size(kWords)];
        if (text.size() + word.size() + 1 > ASize)
            break;
        text += word;
        text += ' ';
    }
    while (text.size() < ASize)
        text += '.';
    // No row may time only the shortcut of plain ASCII: a text too short
    // for any of the words outside ASCII ends with one such letter.
    if (ASize >= 2 && std::none_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }))
        text.replace(ASize - 2, 2, "\xC3\xA9");
    return text;
}

std::map<std::size_t, std::string>& Texts()
{
    static std::map<std::size_t, std::string> texts;
    return texts;
}

const std::string& TextOf(std::size_t ASize)
{
    auto it = Texts().find(ASize);
    if (it == Texts().end())
        it = Texts().emplace(ASize, MakeText(ASize)).first;
    return it->second;
}

// Runs AUse on the text of ASize bytes as callers hold one. A text short
// enough to live inside its string object is a local copy, so it lies in
// this frame just above the frames of the calls that hash it (a hash that
// reads bytes before the text would meet their fresh stores there); a
// longer one is on the heap either way.
template <class TUse> void WithText(std::size_t ASize, TUse AUse)
{
    if (ASize < 16) {
        const std::string local = TextOf(ASize);
        AUse(local);
    } else {
        AUse(TextOf(ASize));
    }
}

// The two hexadecimal digits of every byte value.
constexpr auto kHexPairs = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t i = 0; i < 256; ++i) {
        pairs[2 * i] = kDigits[i >> 4];
        pairs[2 * i + 1] = kDigits[i & 15];
    }
    return pairs;
}();

// The digest as hexadecimal text, a byte at a time from the table.
std::string Hex(const unsigned char* AData, unsigned ALength)
{
    std::string out(2 * ALength, '0');
    for (unsigned i = 0; i < ALength; ++i)
        std::memcpy(&out[2 * i], &kHexPairs[2 * std::size_t{AData[i]}], 2);
    return out;
}

TWork OursText(std::string (*AFunction)(const std::string&), std::size_t ASize)
{
    return [AFunction, ASize](int ACalls) {
        WithText(ASize, [&](const std::string& text) {
            for (int i = 0; i < ACalls; ++i)
                benchmark::DoNotOptimize(AFunction(text));
        });
    };
}

// libcrypto as a caller hashing many texts uses it: the digest fetched and a
// context made once; per text Init, Update, Final and the hexadecimal text.
TWork OpenSSLText(const char* AName, std::size_t ASize)
{
    auto digest = std::make_shared<TOpenSSLDigest>(AName);
    return [digest, ASize](int ACalls) {
        digest->Prepare();
        unsigned char out[EVP_MAX_MD_SIZE];
        WithText(ASize, [&](const std::string& text) {
            for (int i = 0; i < ACalls; ++i) {
                const unsigned int length = digest->Digest(text.data(), text.size(), out);
                benchmark::DoNotOptimize(Hex(out, length));
            }
        });
    };
}

std::string CrcHex(uint32_t ACrc)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(ACrc >> 24), static_cast<unsigned char>(ACrc >> 16),
                                    static_cast<unsigned char>(ACrc >> 8), static_cast<unsigned char>(ACrc)};
    return Hex(bytes, 4);
}

TWork LibdeflateText(std::size_t ASize)
{
    return [ASize](int ACalls) {
        WithText(ASize, [&](const std::string& text) {
            for (int i = 0; i < ACalls; ++i)
                benchmark::DoNotOptimize(CrcHex(libdeflate_crc32(0, text.data(), text.size())));
        });
    };
}

TWork ZlibText(std::size_t ASize)
{
    return [ASize](int ACalls) {
        WithText(ASize, [&](const std::string& text) {
            for (int i = 0; i < ACalls; ++i)
                benchmark::DoNotOptimize(CrcHex(static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())))));
        });
    };
}

std::vector<TEntry> Entries()
{
    struct TAlgorithm {
        const char* name;
        std::string (*ours)(const std::string&);
        const char* openssl; // nullptr: libdeflate and zlib
    };
    const TAlgorithm algorithms[] = {
        {"MD5", HashStringMD5, "MD5"},           {"SHA-1", HashStringSHA1, "SHA1"},
        {"SHA-256", HashStringSHA2_256, "SHA256"}, {"SHA-384", HashStringSHA2_384, "SHA384"},
        {"SHA-512", HashStringSHA2_512, "SHA512"}, {"SHA3-256", HashStringSHA3_256, "SHA3-256"},
        {"CRC-32", HashStringCRC32_PKZIP, nullptr},
    };
    struct TSize {
        std::size_t bytes;
        std::string name;
    };
    const std::vector<TSize> sizes = {{64, "64B"}, {1024, "1KiB"}, {16384, "16KiB"}, {kLargest, "64MiB"}};
    // SHA-384, SHA-512 and CRC-32 also at every length up to 256 bytes, where
    // the cost per call and the last partial block or group weigh most, and
    // CRC-32 at the powers of two up to 4 KiB.
    std::vector<TSize> shortSizes;
    for (std::size_t n = 0; n <= 256; ++n)
        if (n != 64)
            shortSizes.push_back({n, std::to_string(n) + "B"});
    std::vector<TSize> crcSizes = shortSizes;
    for (std::size_t n = 512; n <= 4096; n *= 2)
        crcSizes.push_back({n, std::to_string(n) + "B"});
    std::vector<TEntry> entries;
    for (const TAlgorithm& a : algorithms) {
        std::vector<TSize> all = sizes;
        const std::string name(a.name);
        if (name == "SHA-384" || name == "SHA-512")
            all.insert(all.end(), shortSizes.begin(), shortSizes.end());
        if (name == "CRC-32")
            all.insert(all.end(), crcSizes.begin(), crcSizes.end());
        for (const TSize& size : all) {
            const std::size_t n = size.bytes;
            const std::string row = name + "@" + size.name;
            entries.push_back({row, "ours", OursText(a.ours, n), n, 1.25});
            if (a.openssl) {
                entries.push_back({row, "openssl", OpenSSLText(a.openssl, n), n});
            } else {
                entries.push_back({row, "libdeflate", LibdeflateText(n), n});
                entries.push_back({row, "zlib", ZlibText(n), n});
            }
        }
    }
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    for (std::size_t size : {std::size_t{64}, std::size_t{1024}, std::size_t{16384}, kLargest})
        TextOf(size);
    return RunHashBenchmarks(argc, argv, 64, Entries(), 9,
                             "Hashing a valid UTF-8 text to its hexadecimal digest, per size\n");
}
