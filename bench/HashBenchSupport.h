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

#include <algorithm>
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

inline void SetBytes(benchmark::State& AState, std::size_t ASize = 0)
{
    const std::size_t size = ASize > 0 ? ASize : gBuffer.size();
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(size));
}

// The first ASize bytes of the buffer, the whole buffer for 0.
inline TBytes Prefix(std::size_t ASize)
{
    const std::size_t size = ASize > 0 ? std::min(ASize, gBuffer.size()) : gBuffer.size();
    return TBytes(gBuffer.begin(), gBuffer.begin() + static_cast<std::ptrdiff_t>(size));
}

// APortable: force the portable code; ANoShaNi: everything but the SHA instructions.
template <typename T>
void Ours(benchmark::State& AState, bool APortable = false, bool ANoShaNi = false, std::size_t ASize = 0)
{
    const TBytes data = ASize > 0 ? Prefix(ASize) : TBytes();
    const TBytes& input = ASize > 0 ? data : Buffer();
    T hash;
    ForcePortableHashPaths(APortable);
    if (ANoShaNi)
        AllowHashCpuFeatures({false, true, true, true});
    for (auto _ : AState)
        benchmark::DoNotOptimize(hash.ComputeBytes(input));
    ForcePortableHashPaths(false);
    AllowHashCpuFeatures({true, true, true, true});
    SetBytes(AState, input.size());
}

// Ours on the paths AAllowed leaves, e.g. without AVX-512 to time the AVX2 forms.
template <typename T> void OursWith(benchmark::State& AState, const THashCpuFeatures& AAllowed, std::size_t ASize = 0)
{
    const TBytes data = ASize > 0 ? Prefix(ASize) : TBytes();
    const TBytes& input = ASize > 0 ? data : Buffer();
    T hash;
    AllowHashCpuFeatures(AAllowed);
    for (auto _ : AState)
        benchmark::DoNotOptimize(hash.ComputeBytes(input));
    AllowHashCpuFeatures({true, true, true, true});
    SetBytes(AState, input.size());
}

inline void OpenSSL(benchmark::State& AState, const char* AName, std::size_t ASize = 0)
{
    const TBytes prefix = ASize > 0 ? Prefix(ASize) : TBytes();
    const TBytes& data = ASize > 0 ? prefix : Buffer();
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
    SetBytes(AState, data.size());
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
    int repetitions = 0;  // 0: the benchmark's default
    std::size_t size = 0; // bytes per run, 0: the whole buffer
    double goal = 0;      // the largest ratio to the reference that meets the goal, 0: none
};

// Keeps the best time per iteration of every benchmark for the ratio table.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& ARuns) override
    {
        for (const Run& run : ARuns) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // CPU time: on a shared machine the wall clock also counts the time other
            // processes held the core; every run here is single-threaded.
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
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
    std::printf("%-22s %10s %10s %-10s %7s %6s %s\n", "algorithm", "ours MB/s", "ref MB/s", "fastest", "ratio", "goal",
                "met");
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
        double goal = 0;
        for (const TEntry& r : AEntries) {
            if (r.algorithm != e.algorithm)
                continue;
            goal = std::max(goal, r.goal);
            if (r.implementation.starts_with("ours"))
                continue;
            const auto it = reporter.best.find(r.algorithm + "/" + r.implementation);
            if (it != reporter.best.end() && it->second < refBest) {
                refBest = it->second;
                refName = r.implementation;
            }
        }
        const double mb = static_cast<double>(e.size > 0 ? e.size : ABufferSize) / 1e6;
        if (refName == "-") {
            std::printf("%-22s %10.0f %10s %-10s %7s\n", e.algorithm.c_str(), mb / ours->second, "-", "-", "-");
            continue;
        }
        const double ratio = ours->second / refBest;
        std::printf("%-22s %10.0f %10.0f %-10s %7.2f", e.algorithm.c_str(), mb / ours->second, mb / refBest,
                    refName.c_str(), ratio);
        if (goal > 0)
            std::printf(" %6.2f %s", goal, ratio <= goal ? "yes" : "NO");
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace tkbench
