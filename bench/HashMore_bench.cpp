// Hashes one 64 MiB buffer with the RIPEMD family, SHA-3, GOST and Whirlpool
// classes and, in the same run, with OpenSSL's libcrypto and librhash where
// they have the algorithm. At the end it prints, per algorithm, our best time
// divided by the best time of the fastest reference.

#include "HashBenchSupport.h"

namespace {

using namespace tkbench;

constexpr std::size_t kSize = 64u << 20;

std::vector<TEntry> Entries()
{
    return {
        {"RIPEMD", "ours", [](auto& s) { Ours<THashRIPEMD>(s); }, 4},
        {"RIPEMD-128", "ours", [](auto& s) { Ours<THashRIPEMD128>(s); }, 4},
        {"RIPEMD-160", "ours", [](auto& s) { Ours<THashRIPEMD160>(s); }, 4},
        {"RIPEMD-160", "openssl", [](auto& s) { OpenSSL(s, "RIPEMD160"); }, 4},
        {"RIPEMD-160", "rhash", [](auto& s) { RHash(s, RHASH_RIPEMD160); }, 4},
        {"RIPEMD-256", "ours", [](auto& s) { Ours<THashRIPEMD256>(s); }, 4},
        {"RIPEMD-320", "ours", [](auto& s) { Ours<THashRIPEMD320>(s); }, 4},
        {"SHA3-224", "ours", [](auto& s) { Ours<THashSHA3_224>(s); }, 3},
        {"SHA3-224", "openssl", [](auto& s) { OpenSSL(s, "SHA3-224"); }, 3},
        {"SHA3-224", "rhash", [](auto& s) { RHash(s, RHASH_SHA3_224); }, 3},
        {"SHA3-256", "ours", [](auto& s) { Ours<THashSHA3_256>(s); }, 3},
        {"SHA3-256", "openssl", [](auto& s) { OpenSSL(s, "SHA3-256"); }, 3},
        {"SHA3-256", "rhash", [](auto& s) { RHash(s, RHASH_SHA3_256); }, 3},
        {"SHA3-384", "ours", [](auto& s) { Ours<THashSHA3_384>(s); }, 2},
        {"SHA3-384", "openssl", [](auto& s) { OpenSSL(s, "SHA3-384"); }, 2},
        {"SHA3-384", "rhash", [](auto& s) { RHash(s, RHASH_SHA3_384); }, 2},
        {"SHA3-512", "ours", [](auto& s) { Ours<THashSHA3_512>(s); }, 2},
        {"SHA3-512", "openssl", [](auto& s) { OpenSSL(s, "SHA3-512"); }, 2},
        {"SHA3-512", "rhash", [](auto& s) { RHash(s, RHASH_SHA3_512); }, 2},
        {"GOST", "ours", [](auto& s) { Ours<THashGost>(s); }, 1},
        {"GOST", "rhash", [](auto& s) { RHash(s, RHASH_GOST94); }, 1},
        {"Whirlpool", "ours", [](auto& s) { Ours<THashWhirlPool>(s); }, 2},
        {"Whirlpool", "openssl", [](auto& s) { OpenSSL(s, "WHIRLPOOL"); }, 2},
        {"Whirlpool", "rhash", [](auto& s) { RHash(s, RHASH_WHIRLPOOL); }, 2},
    };
}

} // namespace

int main(int argc, char** argv) { return RunHashBenchmarks(argc, argv, kSize, Entries(), 5); }
