// Hashes one 64 MiB buffer with the RIPEMD family, SHA-3, GOST and Whirlpool
// classes and, in the same run, with OpenSSL's libcrypto and librhash where
// they have the algorithm, taking turns. At the end it prints, per algorithm,
// our best time divided by the best time of the fastest reference.

#include "HashBenchSupport.h"

namespace {

using namespace tkbench;

constexpr std::size_t kSize = 64u << 20;

std::vector<TEntry> Entries()
{
    return {
        {"RIPEMD", "ours", Ours<THashRIPEMD>()},         {"RIPEMD-128", "ours", Ours<THashRIPEMD128>()},
        {"RIPEMD-160", "ours", Ours<THashRIPEMD160>()},  {"RIPEMD-160", "openssl", OpenSSL("RIPEMD160")},
        {"RIPEMD-160", "rhash", RHash(RHASH_RIPEMD160)}, {"RIPEMD-256", "ours", Ours<THashRIPEMD256>()},
        {"RIPEMD-320", "ours", Ours<THashRIPEMD320>()},  {"SHA3-224", "ours", Ours<THashSHA3_224>()},
        {"SHA3-224", "openssl", OpenSSL("SHA3-224")},    {"SHA3-224", "rhash", RHash(RHASH_SHA3_224)},
        {"SHA3-256", "ours", Ours<THashSHA3_256>()},     {"SHA3-256", "openssl", OpenSSL("SHA3-256")},
        {"SHA3-256", "rhash", RHash(RHASH_SHA3_256)},    {"SHA3-384", "ours", Ours<THashSHA3_384>()},
        {"SHA3-384", "openssl", OpenSSL("SHA3-384")},    {"SHA3-384", "rhash", RHash(RHASH_SHA3_384)},
        {"SHA3-512", "ours", Ours<THashSHA3_512>()},     {"SHA3-512", "openssl", OpenSSL("SHA3-512")},
        {"SHA3-512", "rhash", RHash(RHASH_SHA3_512)},    {"GOST", "ours", Ours<THashGost>()},
        {"GOST", "rhash", RHash(RHASH_GOST94)},          {"Whirlpool", "ours", Ours<THashWhirlPool>()},
        {"Whirlpool", "openssl", OpenSSL("WHIRLPOOL")},  {"Whirlpool", "rhash", RHash(RHASH_WHIRLPOOL)},
    };
}

} // namespace

int main(int argc, char** argv) { return RunHashBenchmarks(argc, argv, kSize, Entries(), 5); }
