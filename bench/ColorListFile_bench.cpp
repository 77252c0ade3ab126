// Loading a colour list file of 16 MiB of distinct colours with duplicates
// refused, against awk '!seen[$0]++' (the same lines kept once each) on the
// same file in the same run; the goal is a ratio of at most 2.

#include "AdvancedColorListBoxFile.h"
#include "BenchLimits.h"
#include "BenchProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

struct ListFile {
    ListFile() : scratch("tinkola-colorlist")
    {
        const int64_t bytes = BenchMax(16 << 20);
        const int64_t lines = bytes / 9; // "#RRGGBB" CR LF
        std::vector<TColor> colors;
        colors.reserve(static_cast<size_t>(lines));
        // An odd multiplier walks all 2^24 colours before any repeats.
        for (int64_t i = 0; i < lines; ++i)
            colors.push_back(static_cast<TColor>((i * 2654435761LL) & 0xFFFFFF));
        path = (scratch.files / "colors.txt").string();
        if (!SaveColorListFile(colors, path))
            throw std::runtime_error("cannot write " + path);
        count = static_cast<int32_t>(lines);
    }
    benchprocess::TScratchFolder scratch;
    std::string path;
    int32_t count = 0;
};

ListFile& TheFile()
{
    static ListFile file;
    return file;
}

int32_t LoadOnce()
{
    TColorListStore store;
    if (!LoadColorListFile(store, TheFile().path, false) || store.Count() != TheFile().count)
        throw std::runtime_error("the colour list did not load whole");
    return store.Count();
}

void RunAwk() { benchprocess::Run({"awk", "!seen[$0]++", TheFile().path}); }

void BM_LoadColorListDuplicatesRefused(benchmark::State& state)
{
    int32_t loaded = 0;
    for (auto _ : state)
        loaded = LoadOnce();
    state.counters["colours"] = loaded;
}
BENCHMARK(BM_LoadColorListDuplicatesRefused)->Unit(benchmark::kMillisecond);

void BM_AwkUniqueLines(benchmark::State& state)
{
    for (auto _ : state)
        RunAwk();
}
BENCHMARK(BM_AwkUniqueLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchprocess::RunComparison(
        argc, argv, [] { TheFile(); },
        [] {
            const double load = benchprocess::MedianSeconds([] { LoadOnce(); }, 5);
            const double awk = benchprocess::MedianSeconds(RunAwk, 5);
            std::printf("ColorListFile: load %.1f ms; awk '!seen[$0]++': %.1f ms, ratio %.2f (goal: at most 2)\n",
                        load * 1000, awk * 1000, load / awk);
        });
}
