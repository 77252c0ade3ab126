// Hashes one 256 MiB buffer with each of our hash classes and, in the same
// run, with OpenSSL's libcrypto, zlib and librhash where they have the
// algorithm. At the end it prints, per algorithm, our best time divided by the
// best time of the fastest reference.

#include "HashBenchSupport.h"

#include <zlib.h>

#include <string>

namespace {

using namespace tkbench;

constexpr std::size_t kSize = 256u << 20;

void ZlibCrc32(benchmark::State& AState)
{
    const TBytes& data = Buffer();
    for (auto _ : AState)
        benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
    SetBytes(AState);
}

void ZlibAdler32(benchmark::State& AState)
{
    const TBytes& data = Buffer();
    for (auto _ : AState)
        benchmark::DoNotOptimize(adler32(1, data.data(), static_cast<uInt>(data.size())));
    SetBytes(AState);
}

std::vector<TEntry> Entries()
{
    return {
        {"Adler-32", "ours", [](auto& s) { Ours<THashAdler32>(s, false); }, 4},
        {"Adler-32", "zlib", ZlibAdler32, 4},
        {"CRC-32", "ours", [](auto& s) { Ours<THashCRC32_PKZIP>(s, false); }, 4},
        {"CRC-32", "ours-portable", [](auto& s) { Ours<THashCRC32_PKZIP>(s, true); }, 4},
        {"CRC-32", "zlib", ZlibCrc32, 4},
        {"CRC-32", "rhash", [](auto& s) { RHash(s, RHASH_CRC32); }, 4},
        {"CRC-32/BZIP2", "ours", [](auto& s) { Ours<THashCRC32_BZIP2_REVERSED>(s, false); }, 2},
        {"MD2", "ours", [](auto& s) { Ours<THashMD2>(s, false); }, 1, 1},
        {"MD4", "ours", [](auto& s) { Ours<THashMD4>(s, false); }, 3},
        {"MD4", "openssl", [](auto& s) { OpenSSL(s, "MD4"); }, 3},
        {"MD4", "rhash", [](auto& s) { RHash(s, RHASH_MD4); }, 3},
        {"MD5", "ours", [](auto& s) { Ours<THashMD5>(s, false); }, 3},
        {"MD5", "openssl", [](auto& s) { OpenSSL(s, "MD5"); }, 3},
        {"MD5", "rhash", [](auto& s) { RHash(s, RHASH_MD5); }, 3},
        {"SHA-0", "ours", [](auto& s) { Ours<THashSHA0>(s, false); }, 2},
        {"SHA-1", "ours", [](auto& s) { Ours<THashSHA1>(s, false); }, 3},
        {"SHA-1", "ours-portable", [](auto& s) { Ours<THashSHA1>(s, true); }, 2},
        {"SHA-1", "ours-noshani", [](auto& s) { Ours<THashSHA1>(s, false, true); }, 2},
        {"SHA-1", "openssl", [](auto& s) { OpenSSL(s, "SHA1"); }, 3},
        {"SHA-1", "rhash", [](auto& s) { RHash(s, RHASH_SHA1); }, 3},
        {"SHA-224", "ours", [](auto& s) { Ours<THashSHA2_224>(s, false); }, 3},
        {"SHA-224", "openssl", [](auto& s) { OpenSSL(s, "SHA224"); }, 3},
        {"SHA-224", "rhash", [](auto& s) { RHash(s, RHASH_SHA224); }, 3},
        {"SHA-256", "ours", [](auto& s) { Ours<THashSHA2_256>(s, false); }, 3},
        {"SHA-256", "ours-portable", [](auto& s) { Ours<THashSHA2_256>(s, true); }, 2},
        {"SHA-256", "ours-noshani", [](auto& s) { Ours<THashSHA2_256>(s, false, true); }, 2},
        {"SHA-256", "openssl", [](auto& s) { OpenSSL(s, "SHA256"); }, 3},
        {"SHA-256", "rhash", [](auto& s) { RHash(s, RHASH_SHA256); }, 3},
        {"SHA-384", "ours", [](auto& s) { Ours<THashSHA2_384>(s, false); }, 2},
        {"SHA-384", "openssl", [](auto& s) { OpenSSL(s, "SHA384"); }, 2},
        {"SHA-384", "rhash", [](auto& s) { RHash(s, RHASH_SHA384); }, 2},
        {"SHA-512", "ours", [](auto& s) { Ours<THashSHA2_512>(s, false); }, 2},
        {"SHA-512", "ours-portable", [](auto& s) { Ours<THashSHA2_512>(s, true); }, 2},
        {"SHA-512", "openssl", [](auto& s) { OpenSSL(s, "SHA512"); }, 2},
        {"SHA-512", "rhash", [](auto& s) { RHash(s, RHASH_SHA512); }, 2},
    };
}

// SHA-384 and SHA-512 of short messages and of 64 MiB, where the cost per call
// (padding, schedules, the result) weighs most; the portable path and the
// AVX2 forms (AVX-512 switched off) beside the chosen one show that the choice
// by size never picks the slower.
void AddShortMessages(std::vector<TEntry>& AEntries)
{
    struct TSize {
        std::size_t bytes;
        const char* name;
        int iterations;
    };
    const TSize sizes[] = {
        {64, "64B", 400000}, {1024, "1KiB", 100000}, {16384, "16KiB", 10000}, {64u << 20, "64MiB", 3}};
    for (const TSize& size : sizes) {
        const std::size_t n = size.bytes;
        const std::string at = std::string("@") + size.name;
        AEntries.push_back({"SHA-384" + at, "ours", [n](auto& s) { Ours<THashSHA2_384>(s, false, false, n); },
                            size.iterations, 0, n, 1.25});
        AEntries.push_back(
            {"SHA-384" + at, "openssl", [n](auto& s) { OpenSSL(s, "SHA384", n); }, size.iterations, 0, n});
        AEntries.push_back({"SHA-512" + at, "ours", [n](auto& s) { Ours<THashSHA2_512>(s, false, false, n); },
                            size.iterations, 0, n, 1.25});
        AEntries.push_back({"SHA-512" + at, "ours-portable", [n](auto& s) { Ours<THashSHA2_512>(s, true, false, n); },
                            size.iterations, 0, n});
        AEntries.push_back({"SHA-512" + at, "ours-noavx512",
                            [n](auto& s) {
                                OursWith<THashSHA2_512>(s, {true, true, true, false}, n);
                            },
                            size.iterations, 0, n});
        AEntries.push_back(
            {"SHA-512" + at, "openssl", [n](auto& s) { OpenSSL(s, "SHA512", n); }, size.iterations, 0, n});
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string note = std::string("SHA instructions: ") + (HashCpuFeatures().ShaNi ? "yes" : "no") +
        ", carry-less multiply: " + (HashCpuFeatures().Pclmul ? "yes" : "no") + "\n";
    std::vector<TEntry> entries = Entries();
    AddShortMessages(entries);
    return RunHashBenchmarks(argc, argv, kSize, entries, 3, note);
}
