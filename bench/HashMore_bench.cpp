// Hashes one 64 MiB buffer with the RIPEMD family, SHA-3, GOST and Whirlpool
// classes and, in the same run, with OpenSSL's libcrypto and librhash where
// they have the algorithm. At the end it prints, per algorithm, our best time
// divided by the best time of the fastest reference.

#include "QorHash64Funcs.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <rhash.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>

namespace {

constexpr std::size_t kSize = 64u << 20;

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

template <typename T>
void Ours(benchmark::State& AState)
{
    const TBytes& data = Buffer();
    T hash;
    for (auto _ : AState)
        benchmark::DoNotOptimize(hash.ComputeBytes(data));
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

struct TEntry {
    std::string algorithm;
    std::string implementation; // "ours" or a reference library
    std::function<void(benchmark::State&)> run;
    int iterations;
};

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
            ->Repetitions(5)
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-14s %10s %10s %-10s %7s\n", "algorithm", "ours MB/s", "ref MB/s", "fastest", "ratio");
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
            if (r.algorithm != e.algorithm || r.implementation == "ours")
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
