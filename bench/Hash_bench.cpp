// Hashes one 256 MiB buffer with each of our hash classes and, interleaved
// with it, with OpenSSL's libcrypto, zlib, libdeflate and librhash where they
// have the algorithm; then SHA-384, SHA-512 and CRC-32 of short messages and of
// 64 MiB, and CRC-32 at every short length. Per algorithm it prints our best
// time against the fastest reference's, and the goal where there is one.

#include "HashBenchSupport.h"

#include <libdeflate.h>
#include <zlib.h>

#include <string>

namespace {

using namespace tkbench;

constexpr std::size_t kSize = 256u << 20;

TWork ZlibCrc32(std::size_t ASize = kWholeBuffer)
{
    auto input = std::make_shared<TInput>(ASize);
    return [input](int ACalls) {
        const TBytes& data = input->Get();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
    };
}

TWork LibdeflateCrc32(std::size_t ASize = kWholeBuffer)
{
    auto input = std::make_shared<TInput>(ASize);
    return [input](int ACalls) {
        const TBytes& data = input->Get();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(libdeflate_crc32(0, data.data(), data.size()));
    };
}

TWork ZlibAdler32()
{
    return [](int ACalls) {
        const TBytes& data = Buffer();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(adler32(1, data.data(), static_cast<uInt>(data.size())));
    };
}

TWork LibdeflateAdler32()
{
    return [](int ACalls) {
        const TBytes& data = Buffer();
        for (int i = 0; i < ACalls; ++i)
            benchmark::DoNotOptimize(libdeflate_adler32(1, data.data(), data.size()));
    };
}

const TCpuFeatures kPortable{false, false, false, false};
const TCpuFeatures kNoShaNi{false, true, true, true};
const TCpuFeatures kNoAvx512{true, true, true, false};

std::vector<TEntry> Entries()
{
    return {
        {"Adler-32", "ours", Ours<THashAdler32>()},
        {"Adler-32", "zlib", ZlibAdler32()},
        {"Adler-32", "libdeflate", LibdeflateAdler32()},
        {"CRC-32", "ours", Ours<THashCRC32_PKZIP>()},
        {"CRC-32", "ours-noavx512", Ours<THashCRC32_PKZIP>(kWholeBuffer, kNoAvx512)},
        {"CRC-32", "ours-portable", Ours<THashCRC32_PKZIP>(kWholeBuffer, kPortable)},
        {"CRC-32", "zlib", ZlibCrc32()},
        {"CRC-32", "libdeflate", LibdeflateCrc32()},
        {"CRC-32", "rhash", RHash(RHASH_CRC32)},
        {"CRC-32/BZIP2", "ours", Ours<THashCRC32_BZIP2_REVERSED>()},
        {"MD2", "ours", Ours<THashMD2>()},
        {"MD4", "ours", Ours<THashMD4>()},
        {"MD4", "openssl", OpenSSL("MD4")},
        {"MD4", "rhash", RHash(RHASH_MD4)},
        {"MD5", "ours", Ours<THashMD5>()},
        {"MD5", "openssl", OpenSSL("MD5")},
        {"MD5", "rhash", RHash(RHASH_MD5)},
        {"SHA-0", "ours", Ours<THashSHA0>()},
        {"SHA-1", "ours", Ours<THashSHA1>()},
        {"SHA-1", "ours-portable", Ours<THashSHA1>(kWholeBuffer, kPortable)},
        {"SHA-1", "ours-noshani", Ours<THashSHA1>(kWholeBuffer, kNoShaNi)},
        {"SHA-1", "openssl", OpenSSL("SHA1")},
        {"SHA-1", "rhash", RHash(RHASH_SHA1)},
        {"SHA-224", "ours", Ours<THashSHA2_224>()},
        {"SHA-224", "openssl", OpenSSL("SHA224")},
        {"SHA-224", "rhash", RHash(RHASH_SHA224)},
        {"SHA-256", "ours", Ours<THashSHA2_256>()},
        {"SHA-256", "ours-portable", Ours<THashSHA2_256>(kWholeBuffer, kPortable)},
        {"SHA-256", "ours-noshani", Ours<THashSHA2_256>(kWholeBuffer, kNoShaNi)},
        {"SHA-256", "openssl", OpenSSL("SHA256")},
        {"SHA-256", "rhash", RHash(RHASH_SHA256)},
        {"SHA-384", "ours", Ours<THashSHA2_384>()},
        {"SHA-384", "openssl", OpenSSL("SHA384")},
        {"SHA-384", "rhash", RHash(RHASH_SHA384)},
        {"SHA-512", "ours", Ours<THashSHA2_512>()},
        {"SHA-512", "ours-portable", Ours<THashSHA2_512>(kWholeBuffer, kPortable)},
        {"SHA-512", "openssl", OpenSSL("SHA512")},
        {"SHA-512", "rhash", RHash(RHASH_SHA512)},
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
    };
    const TSize sizes[] = {{64, "64B"}, {1024, "1KiB"}, {16384, "16KiB"}, {64u << 20, "64MiB"}};
    for (const TSize& size : sizes) {
        const std::size_t n = size.bytes;
        const std::string at = std::string("@") + size.name;
        AEntries.push_back({"SHA-384" + at, "ours", Ours<THashSHA2_384>(n), n, 1.25});
        AEntries.push_back({"SHA-384" + at, "ours-into", OursInto<THashSHA2_384>(n), n});
        AEntries.push_back({"SHA-384" + at, "openssl", OpenSSL("SHA384", n), n});
        AEntries.push_back({"SHA-512" + at, "ours", Ours<THashSHA2_512>(n), n, 1.25});
        AEntries.push_back({"SHA-512" + at, "ours-into", OursInto<THashSHA2_512>(n), n});
        AEntries.push_back({"SHA-512" + at, "ours-portable", Ours<THashSHA2_512>(n, kPortable), n});
        AEntries.push_back({"SHA-512" + at, "ours-noavx512", Ours<THashSHA2_512>(n, kNoAvx512), n});
        AEntries.push_back({"SHA-512" + at, "openssl", OpenSSL("SHA512", n), n});
    }
}

// CRC-32 through the class (ComputeBytes and the result value it gives, as
// callers use it) against libdeflate at every length from 0 to 256 bytes, at
// the powers of two up to 4 KiB and at 16 KiB and 64 MiB: every length, since
// the last bytes of a message that fills no whole group take a path of their
// own. At the powers of two the slower paths stand beside it for context.
void AddCrcMessages(std::vector<TEntry>& AEntries)
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 256; ++n)
        lengths.push_back(n);
    for (std::size_t n = 512; n <= 4096; n *= 2)
        lengths.push_back(n);
    lengths.push_back(16384);
    lengths.push_back(64u << 20);
    for (const std::size_t n : lengths) {
        const std::string name = "CRC-32@" + (n == (64u << 20) ? std::string("64MiB") : std::to_string(n) + "B");
        AEntries.push_back({name, "ours", Ours<THashCRC32_PKZIP>(n), n, 1.25});
        AEntries.push_back({name, "libdeflate", LibdeflateCrc32(n), n});
        if ((n & (n - 1)) == 0 && n >= 64) {
            AEntries.push_back({name, "ours-into", OursInto<THashCRC32_PKZIP>(n), n});
            AEntries.push_back({name, "ours-noavx512", Ours<THashCRC32_PKZIP>(n, kNoAvx512), n});
            AEntries.push_back({name, "zlib", ZlibCrc32(n), n});
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string note = std::string("SHA instructions: ") + (CpuFeatures().ShaNi ? "yes" : "no") +
        ", carry-less multiply: " + (CpuFeatures().Pclmul ? "yes" : "no") +
        ", on 512-bit vectors: " + (CpuFeatures().Vpclmul ? "yes" : "no") +
        ", AVX-512: " + (CpuFeatures().Avx512 ? "yes" : "no") + "\n";
    std::vector<TEntry> entries = Entries();
    AddShortMessages(entries);
    AddCrcMessages(entries);
    return RunHashBenchmarks(argc, argv, kSize, entries, 7, note);
}
