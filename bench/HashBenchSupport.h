#pragma once
// What the hash benchmarks share: one buffer of pseudo-random bytes, the runs
// of our classes and of the reference libraries over it, and a main that ends
// with, per algorithm, our best time divided by the best time of the fastest
// reference. Each benchmark brings its own table of entries.

#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <rhash.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tkbench {

// Filled once before any benchmark runs, so that no run pays for it.
inline TBytes gBuffer;

inline const TBytes& Buffer() { return gBuffer; }

inline void FillBuffer(std::size_t ASize)
{
    gBuffer.assign(ASize, 0);
    uint64_t x = 88172645463325252ULL;
    for (std::size_t i = 0; i < ASize; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (int k = 0; k < 8; ++k)
            gBuffer[i + static_cast<std::size_t>(k)] = static_cast<uint8_t>(x >> (8 * k));
    }
}

inline void SetBytes(benchmark::State& AState)
{
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(gBuffer.size()));
}

// APortable: force the portable code; ANoShaNi: everything but the SHA instructions.
template <typename T> void Ours(benchmark::State& AState, bool APortable = false, bool ANoShaNi = false)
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

inline void OpenSSL(benchmark::State& AState, const char* AName)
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

inline void RHash(benchmark::State& AState, unsigned AId)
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
    std::string implementation; // "ours", "ours-..." variants or a reference library
    std::function<void(benchmark::State&)> run;
    int iterations;
    int repetitions = 0; // 0: the benchmark's default
};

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

// Runs AEntries over ABufferSize bytes and prints the ratio table, after ANote
// when there is one.
inline int RunHashBenchmarks(int argc, char** argv, std::size_t ABufferSize, const std::vector<TEntry>& AEntries,
                             int ARepetitions, const std::string& ANote = {})
{
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    rhash_library_init();
    FillBuffer(ABufferSize);

    for (const TEntry& e : AEntries)
        benchmark::RegisterBenchmark((e.algorithm + "/" + e.implementation).c_str(), e.run)
            ->Iterations(e.iterations)
            ->Repetitions(e.repetitions > 0 ? e.repetitions : ARepetitions)
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%s", ANote.c_str());
    std::printf("%-14s %10s %10s %-10s %7s\n", "algorithm", "ours MB/s", "ref MB/s", "fastest", "ratio");
    std::map<std::string, bool> done;
    for (const TEntry& e : AEntries) {
        if (done[e.algorithm])
            continue;
        done[e.algorithm] = true;
        const auto ours = reporter.best.find(e.algorithm + "/ours");
        if (ours == reporter.best.end())
            continue;
        double refBest = std::numeric_limits<double>::infinity();
        std::string refName = "-";
        for (const TEntry& r : AEntries) {
            if (r.algorithm != e.algorithm || r.implementation.starts_with("ours"))
                continue;
            const auto it = reporter.best.find(r.algorithm + "/" + r.implementation);
            if (it != reporter.best.end() && it->second < refBest) {
                refBest = it->second;
                refName = r.implementation;
            }
        }
        const double mb = static_cast<double>(ABufferSize) / 1e6;
        if (refName == "-")
            std::printf("%-14s %10.0f %10s %-10s %7s\n", e.algorithm.c_str(), mb / ours->second, "-", "-", "-");
        else
            std::printf("%-14s %10.0f %10.0f %-10s %7.2f\n", e.algorithm.c_str(), mb / ours->second, mb / refBest,
                        refName.c_str(), ours->second / refBest);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace tkbench
