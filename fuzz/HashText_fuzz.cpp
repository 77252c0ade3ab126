// Hashes arbitrary input as a text through the CRC-32 and SHA text paths
// (the vector check and hash of valid UTF-8 of every length, the byte steps
// of a few bytes, the way of the hash object for anything else) and checks
// them against the portable paths, and a valid text against the hash classes
// over its bytes. The same bytes also go straight to the short CRC-32 forms
// and the UTF-8 check, placed right after a page that may not be touched and
// right before one: a read outside the text ends the run.

#include "FuzzSupport.h"
#include "HashFuncs.h"
#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"
#include "QorHash64FuncsNI.h"
#include "QorCpuFeatures.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// A page between two that may not be touched, made once.
char* GuardedPage()
{
    static char* page = [] {
        const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* map = mmap(nullptr, 3 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        FuzzCheck(map != MAP_FAILED, "HashText", "mmap");
        char* base = static_cast<char*>(map) + size;
        FuzzCheck(mprotect(base, size, PROT_READ | PROT_WRITE) == 0, "HashText", "mprotect");
        return base;
    }();
    return page;
}

std::string Hex(const TBytes& ABytes)
{
    std::string out;
    char pair[3];
    for (const uint8_t b : ABytes) {
        std::snprintf(pair, sizeof(pair), "%02X", b);
        out += pair;
    }
    return out;
}

template <class THash> std::string OverBytes(const std::string& AText)
{
    THash hash;
    return Hex(hash.ComputeBytes(TBytes(AText.begin(), AText.end())).GetBytes());
}

struct TTextPath {
    const char* name;
    std::string (*text)(const std::string&);
    std::string (*bytes)(const std::string&);
};

const TTextPath kPaths[] = {
    {"CRC-32", HashStringCRC32_PKZIP, OverBytes<THashCRC32_PKZIP>},
    {"CRC-32 reversed", HashStringCRC32_PKZIP_REVERSED, OverBytes<THashCRC32_PKZIP_REVERSED>},
    {"SHA-1", HashStringSHA1, OverBytes<THashSHA1>},
    {"SHA-256", HashStringSHA2_256, OverBytes<THashSHA2_256>},
    {"SHA-384", HashStringSHA2_384, OverBytes<THashSHA2_384>},
    {"SHA-512", HashStringSHA2_512, OverBytes<THashSHA2_512>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, std::size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);
    const bool valid = IsValidUTF8(text);
    for (const TTextPath& path : kPaths) {
        ForcePortableCpuPaths(false);
        const std::string fast = path.text(text);
        ForcePortableCpuPaths(true);
        const std::string portable = path.text(text);
        ForcePortableCpuPaths(false);
        FuzzCheck(!fast.empty() && fast == portable, path.name, "the vector text path differs from the portable one");
        if (valid)
            FuzzCheck(fast == path.bytes(text), path.name, "a valid text differs from its bytes' hash");
    }

    // The text placed at both ends of the guarded page.
    const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (ASize > pageSize)
        return 0;
    THashCRC32_PKZIP reference;
    const uint32_t crc = reference.ComputeBytes(TBytes(AData, AData + ASize)).GetUInt32();
    char* page = GuardedPage();
    for (char* at : {page, page + pageSize - ASize}) {
        std::memcpy(at, AData, ASize);
        const auto* bytes = reinterpret_cast<const uint8_t*>(at);
        FuzzCheck(Crc32PKZipUpdate(0, bytes, ASize) == crc, "HashText", "CRC-32 at a page's edge");
        FuzzCheck(IsValidUTF8(std::string_view(at, ASize)) == valid, "HashText", "UTF-8 check at a page's edge");
        if (CpuFeatures().Pclmul && ASize <= 128)
            FuzzCheck(Crc32UpdatePclmul(0, bytes, ASize) == crc, "HashText", "128-bit short CRC-32 at a page's edge");
        if (!CpuFeatures().Vpclmul)
            continue;
        if (ASize <= 128)
            FuzzCheck(Crc32UpdateVpclmul(0, bytes, ASize) == crc, "HashText", "short CRC-32 at a page's edge");
        const uint64_t digits = Crc32TextDigitsVpclmul(at, ASize, false);
        if (valid && ASize <= kCrc32TextVpclmulMax) {
            char expected[9];
            std::snprintf(expected, sizeof(expected), "%08X", crc);
            FuzzCheck(std::memcmp(&digits, expected, 8) == 0, "HashText", "CRC-32 digits at a page's edge");
        } else {
            FuzzCheck(digits == 0, "HashText", "an invalid text's CRC-32 digits");
        }
    }
    return 0;
}
