#pragma once
// What the hash benchmarks share: one buffer of pseudo-random bytes, the runs
// of our classes and of the reference libraries over it, and a main that
// times them interleaved. Per algorithm every implementation takes one timed
// sample per round, in turn (the order rotating from round to round), so that
// a change of the machine's load falls on all of them alike. At the end each
// algorithm gets one line: ours, the fastest reference, the ratio and the goal.
// Each benchmark brings its own table of entries.

#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <rhash.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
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

// The size of a run over the whole buffer.
inline constexpr std::size_t kWholeBuffer = std::numeric_limits<std::size_t>::max();

// The first ASize bytes of the buffer (at most all of it).
inline TBytes Prefix(std::size_t ASize)
{
    const std::size_t size = std::min(ASize, gBuffer.size());
    return TBytes(gBuffer.begin(), gBuffer.begin() + static_cast<std::ptrdiff_t>(size));
}

// ACalls calls of the timed operation.
using TWork = std::function<void(int)>;

inline constexpr TCpuFeatures kEveryFeature{true, true, true, true};

// The input of a run: the first ASize bytes of the buffer in an array of
// their own (made on the first call, after the buffer is filled), or the
// whole buffer for kWholeBuffer.
class TInput {
public:
    explicit TInput(std::size_t ASize) : size_(ASize) { }
    const TBytes& Get()
    {
        if (size_ == kWholeBuffer)
            return Buffer();
        if (!made_) {
            bytes_ = Prefix(size_);
            made_ = true;
        }
        return bytes_;
    }

private:
    std::size_t size_;
    bool made_ = false;
    TBytes bytes_;
};

// Our class as a caller uses it: one object made once, ComputeBytes per
// message and the digest read from the result it gives. AAllowed picks the code paths (the
// portable code, or all but a feature, to time the fallbacks).
template <typename T> TWork Ours(std::size_t ASize = kWholeBuffer, TCpuFeatures AAllowed = kEveryFeature)
{
    auto hash = std::make_shared<T>();
    auto input = std::make_shared<TInput>(ASize);
    return [hash, input, AAllowed](int ACalls) {
        const TBytes& data = input->Get();
        AllowCpuFeatures(AAllowed);
        for (int i = 0; i < ACalls; ++i) {
            const THashResult result = hash->ComputeBytes(data);
            benchmark::DoNotOptimize(result);
        }
        AllowCpuFeatures(kEveryFeature);
    };
}

// Our class fed and finished into the caller's array, as the reference's
// callers do: no result value.
template <typename T> TWork OursInto(std::size_t ASize = kWholeBuffer)
{
    auto hash = std::make_shared<T>();
    auto input = std::make_shared<TInput>(ASize);
    return [hash, input](int ACalls) {
        const TBytes& data = input->Get();
        uint8_t out[64];
        for (int i = 0; i < ACalls; ++i) {
            hash->Initialize();
            hash->TransformBytes(data.data(), data.size());
            benchmark::DoNotOptimize(hash->TransformFinalInto(out, sizeof(out)));
            benchmark::DoNotOptimize(out);
        }
    };
}

// A libcrypto digest as its callers use it for many messages: the digest
// fetched and a context made once, then Init, Update and Final per message.
struct TOpenSSLDigest {
    explicit TOpenSSLDigest(std::string AName) : name(std::move(AName)) {}
    TOpenSSLDigest(const TOpenSSLDigest&) = delete;
    TOpenSSLDigest& operator=(const TOpenSSLDigest&) = delete;
    ~TOpenSSLDigest()
    {
        EVP_MD_CTX_free(ctx);
        EVP_MD_free(md);
    }

    // Fetches the digest on first use, outside the timed messages.
    void Prepare()
    {
        if (md)
            return;
        md = EVP_MD_fetch(nullptr, name.c_str(), nullptr);
        ctx = EVP_MD_CTX_new();
        if (!md)
            throw std::runtime_error("OpenSSL has no digest " + name);
    }

    // One message; returns the digest's length in AOut.
    unsigned int Digest(const void* AData, std::size_t ASize, unsigned char* AOut)
    {
        unsigned int length = 0;
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, AData, ASize);
        EVP_DigestFinal_ex(ctx, AOut, &length);
        return length;
    }

    std::string name;
    EVP_MD* md = nullptr;
    EVP_MD_CTX* ctx = nullptr;
};

inline TWork OpenSSL(const char* AName, std::size_t ASize = kWholeBuffer)
{
    auto digest = std::make_shared<TOpenSSLDigest>(AName);
    auto input = std::make_shared<TInput>(ASize);
    return [digest, input](int ACalls) {
        digest->Prepare();
        const TBytes& data = input->Get();
        unsigned char out[EVP_MAX_MD_SIZE];
        for (int i = 0; i < ACalls; ++i) {
            digest->Digest(data.data(), data.size(), out);
            benchmark::DoNotOptimize(out);
        }
    };
}

inline TWork RHash(unsigned AId, std::size_t ASize = kWholeBuffer)
{
    auto input = std::make_shared<TInput>(ASize);
    return [input, AId](int ACalls) {
        const TBytes& data = input->Get();
        unsigned char out[128];
        for (int i = 0; i < ACalls; ++i) {
            rhash_msg(AId, data.data(), data.size(), out);
            benchmark::DoNotOptimize(out);
        }
    };
}

struct TEntry {
    std::string algorithm;
    std::string implementation; // "ours", "ours-..." variants or a reference library
    TWork run;
    std::size_t size = kWholeBuffer; // bytes per call
    double goal = 0;      // the largest ratio to the reference that meets the goal, 0: none
};

inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Seconds per call of ACalls calls. CPU time: on a shared machine the wall
// clock also counts the time other processes held the core; every run here is
// single-threaded.
inline double SecondsPerCall(const TWork& AWork, int ACalls)
{
    const double start = ThreadCpuSeconds();
    AWork(ACalls);
    return (ThreadCpuSeconds() - start) / ACalls;
}

// The length of one sample for messages up to 4 KiB.
inline constexpr double kShortSampleSeconds = 0.005;

inline double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

// Runs AEntries over ABufferSize bytes and prints one line per algorithm,
// after ANote when there is one. ARounds rounds per algorithm; one sample
// takes about ASampleSeconds (at least one call).
inline int RunHashBenchmarks(int argc, char** argv, std::size_t ABufferSize, const std::vector<TEntry>& AEntries,
                             int ARounds, const std::string& ANote = {}, double ASampleSeconds = 0.02)
{
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    rhash_library_init();
    FillBuffer(ABufferSize);
    // --filter=TEXT keeps the algorithms whose name contains TEXT.
    std::string filter;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--filter="))
            filter = arg.substr(9);
    }

    std::vector<std::string> algorithms;
    for (const TEntry& e : AEntries)
        if (std::find(algorithms.begin(), algorithms.end(), e.algorithm) == algorithms.end() &&
            e.algorithm.find(filter) != std::string::npos)
            algorithms.push_back(e.algorithm);

    std::printf("%s", ANote.c_str());
    std::printf("Per algorithm %d rounds; in each every implementation takes one sample of about %.0f ms in turn\n"
                "(%.0f ms for messages up to 4 KiB).\n"
                "MB/s and ns per call from the best sample; ratio = ours / fastest reference, the larger of\n"
                "best/best and the median of the rounds' own ratios.\n",
                ARounds, ASampleSeconds * 1e3, std::min(ASampleSeconds, kShortSampleSeconds) * 1e3);
    std::printf("%-22s %-14s %10s %10s %10s %10s %-10s %7s %7s %6s %s\n", "algorithm", "", "ours MB/s", "ref MB/s",
                "ours ns", "ref ns", "fastest",
                "best", "median", "goal", "met");
    for (const std::string& algorithm : algorithms) {
        std::vector<const TEntry*> group;
        for (const TEntry& e : AEntries)
            if (e.algorithm == algorithm)
                group.push_back(&e);
        // Warm up and size the samples (a short call timed over many, as the
        // clock costs more than the call); messages up to 4 KiB take shorter
        // samples, still of a hundred thousand calls or more.
        const std::size_t bytes = group[0]->size != kWholeBuffer ? group[0]->size : ABufferSize;
        const double sampleSeconds = bytes <= 4096 ? std::min(ASampleSeconds, kShortSampleSeconds) : ASampleSeconds;
        // The calls per sample from a batch doubled until it takes a tenth of
        // a sample; a batch that seems long enough is timed twice more (when
        // that is cheap) and the least taken. Timed from a call or a few, a
        // slow one (an interrupt, a slice the virtual machine's host took,
        // which the thread's clock counts) left a short call a sample of a
        // few hundred calls, whose time then held the clock's own reads.
        std::vector<int> calls;
        for (const TEntry* e : group) {
            e->run(1);
            double perCall = 0;
            for (int batch = 1;; batch *= 2) {
                perCall = SecondsPerCall(e->run, batch);
                for (int again = 0; again < 2 && perCall * batch >= sampleSeconds / 10 && perCall * batch < 0.25;
                     ++again)
                    perCall = std::min(perCall, SecondsPerCall(e->run, batch));
                if (perCall * batch >= sampleSeconds / 10 || batch >= 50000000)
                    break;
            }
            calls.push_back(static_cast<int>(std::clamp(sampleSeconds / std::max(perCall, 1e-10), 1.0, 1e8)));
        }
        const bool anyReference = std::any_of(group.begin(), group.end(),
                                              [](const TEntry* e) { return !e->implementation.starts_with("ours"); });
        const int rounds = anyReference ? ARounds : 1;
        std::vector<std::vector<double>> samples(group.size());
        for (int round = 0; round < rounds; ++round)
            for (std::size_t k = 0; k < group.size(); ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(round)) % group.size();
                samples[i].push_back(SecondsPerCall(group[i]->run, calls[i]));
            }

        const double mb = static_cast<double>(bytes) / 1e6;
        std::size_t ours = group.size(), reference = group.size();
        double goal = 0;
        for (std::size_t i = 0; i < group.size(); ++i) {
            goal = std::max(goal, group[i]->goal);
            const double best = *std::min_element(samples[i].begin(), samples[i].end());
            if (group[i]->implementation == "ours")
                ours = i;
            else if (!group[i]->implementation.starts_with("ours") &&
                     (reference == group.size() ||
                      best < *std::min_element(samples[reference].begin(), samples[reference].end())))
                reference = i;
        }
        if (ours == group.size())
            continue;
        const double oursBest = *std::min_element(samples[ours].begin(), samples[ours].end());
        if (reference == group.size()) {
            std::printf("%-22s %-14s %10.0f %10s %10.1f %10s %-10s %7s\n", algorithm.c_str(), "", mb / oursBest, "-",
                        oursBest * 1e9, "-", "-", "-");
        } else {
            const double referenceBest = *std::min_element(samples[reference].begin(), samples[reference].end());
            std::vector<double> ratios;
            for (std::size_t r = 0; r < samples[ours].size(); ++r)
                ratios.push_back(samples[ours][r] / samples[reference][r]);
            const double bestRatio = oursBest / referenceBest;
            const double medianRatio = Median(ratios);
            std::printf("%-22s %-14s %10.0f %10.0f %10.1f %10.1f %-10s %7.2f %7.2f", algorithm.c_str(), "",
                        mb / oursBest, mb / referenceBest, oursBest * 1e9, referenceBest * 1e9,
                        group[reference]->implementation.c_str(), bestRatio, medianRatio);
            if (goal > 0)
                std::printf(" %6.2f %s", goal, std::max(bestRatio, medianRatio) <= goal ? "yes" : "NO");
            std::printf("\n");
        }
        // The other implementations as context: variants of ours and the slower references.
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (i == ours || i == reference)
                continue;
            const double best = *std::min_element(samples[i].begin(), samples[i].end());
            std::printf("%-22s %-14s %10.0f %21.1f  (%.2f of ours' time)\n", "", group[i]->implementation.c_str(),
                        mb / best, best * 1e9,
                        best / oursBest);
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace tkbench
