// Hashes one 256 MiB buffer with each of our hash classes and, in the same
// run, with OpenSSL's libcrypto, zlib and librhash where they have the
// algorithm. At the end it prints, per algorithm, our best time divided by the
// best time of the fastest reference.

#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <rhash.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kSize = 256u << 20;

const TBytes& Buffer()
{
    static const TBytes data = [] {
        TBytes d(kSize);
        uint64_t x = 88172645463325252ULL;
        for (std::size_t i = 0; i < kSize; i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            for (int k = 0; k < 8; ++k)
                d[i + static_cast<std::size_t>(k)] = static_cast<uint8_t>(x >> (8 * k));
        }
        return d;
    }();
    return data;
}

void SetBytes(benchmark::State& AState)
{
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(kSize));
}

// APortable: force the portable code; ANoShaNi: everything but the SHA instructions.
template <typename T>
void Ours(benchmark::State& AState, bool APortable, bool ANoShaNi = false)
{
    const TBytes& data = Buffer();
    T hash;
    ForcePortableHashPaths(APortable);
    if (ANoShaNi)
        AllowHashCpuFeatures({false, true, true, true});
    for (auto _ : AState)
        benchmark::DoNotOptimize(hash.ComputeBytes(data));
    ForcePortableHashPaths(false);
    SetBytes(AState);
}

void OpenSSL(benchmark::State& AState, const char* AName)
{
    const TBytes& data = Buffer();
    EVP_MD* md = EVP_MD_fetch(nullptr, AName, nullptr);
    if (!md) {
        AState.SkipWithError("digest not available");
        return;
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLength = 0;
    for (auto _ : AState) {
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, out, &outLength);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    SetBytes(AState);
}

void RHash(benchmark::State& AState, unsigned AId)
{
    const TBytes& data = Buffer();
    unsigned char out[128];
    for (auto _ : AState) {
        rhash_msg(AId, data.data(), data.size(), out);
        benchmark::DoNotOptimize(out);
    }
    SetBytes(AState);
}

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

struct TEntry {
    std::string algorithm;
    std::string implementation; // "ours", "ours-..." variants or a reference library
    std::function<void(benchmark::State&)> run;
    int iterations;
    int repetitions = 3;
};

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

// Keeps the best time per iteration of every benchmark for the ratio table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override
    {
        for (const Run& run : ARuns) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [it, added] = best.emplace(run.run_name.function_name, seconds);
            if (!added && seconds < it->second)
                it->second = seconds;
        }
        ConsoleReporter::ReportRuns(ARuns);
    }
    std::map<std::string, double> best;
};

} // namespace

int main(int argc, char** argv)
{
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    rhash_library_init();
    Buffer();

    const auto entries = Entries();
    for (const TEntry& e : entries)
        benchmark::RegisterBenchmark((e.algorithm + "/" + e.implementation).c_str(), e.run)
            ->Iterations(e.iterations)
            ->Repetitions(e.repetitions)
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nSHA instructions: %s, carry-less multiply: %s\n", HashCpuFeatures().ShaNi ? "yes" : "no",
                HashCpuFeatures().Pclmul ? "yes" : "no");
    std::printf("%-14s %10s %10s %-10s %7s\n", "algorithm", "ours MB/s", "ref MB/s", "fastest", "ratio");
    std::map<std::string, bool> done;
    for (const TEntry& e : entries) {
        if (done[e.algorithm])
            continue;
        done[e.algorithm] = true;
        const auto ours = reporter.best.find(e.algorithm + "/ours");
        if (ours == reporter.best.end())
            continue;
        double refBest = std::numeric_limits<double>::infinity();
        std::string refName = "-";
        for (const TEntry& r : entries) {
            if (r.algorithm != e.algorithm || r.implementation.rfind("ours", 0) == 0)
                continue;
            const auto it = reporter.best.find(r.algorithm + "/" + r.implementation);
            if (it != reporter.best.end() && it->second < refBest) {
                refBest = it->second;
                refName = r.implementation;
            }
        }
        const double mb = static_cast<double>(kSize) / 1e6;
        if (refName == "-")
            std::printf("%-14s %10.0f %10s %-10s %7s\n", e.algorithm.c_str(), mb / ours->second, "-", "-", "-");
        else
            std::printf("%-14s %10.0f %10.0f %-10s %7.2f\n", e.algorithm.c_str(), mb / ours->second, mb / refBest,
                        refName.c_str(), ours->second / refBest);
    }
    benchmark::Shutdown();
    return 0;
}
