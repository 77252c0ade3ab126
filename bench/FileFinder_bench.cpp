// Searching a generated tree of 100,000 files in 1,000 folders, against an
// fts(3) walk in the same process that stats every file and keeps every path
// (what a developer would write for the same list). Two searches: every file
// (all 100,000 match; goal: at most 1.3x the walk) and one extension of five.
// find(1) on the same tree checks that both count the same files.
#include "QorFileFinderObjects.h"

#include "BenchProcess.h"
#include "BenchTree.h"

#include <benchmark/benchmark.h>

#include <fts.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

benchtree::TBenchTree& TheTree()
{
    static benchtree::TBenchTree tree("tinkola-finder-bench", "file", {"txt", "jpg", "PNG", "doc", "mp3"});
    return tree;
}

size_t RunFinder()
{
    TFileFinderObj finder(TheTree().root, true);
    finder.ExtensionFilter.SetExtensions("txt", "");
    finder.Execute();
    return finder.FileList.size();
}

size_t RunFinderAll()
{
    TFileFinderObj finder(TheTree().root, true);
    finder.Execute();
    return finder.FileList.size();
}

// The reference: fts in its faster form (changing into each folder, so each
// stat names a file of the current folder), a stat per file, the paths kept.
size_t RunFts()
{
    std::string root = TheTree().root;
    char* roots[] = {root.data(), nullptr};
    FTS* fts = fts_open(roots, FTS_PHYSICAL, nullptr);
    if (!fts)
        return 0;
    std::vector<std::string> paths;
    int64_t total = 0;
    while (FTSENT* e = fts_read(fts)) {
        if (e->fts_info == FTS_F) {
            total += e->fts_statp->st_size;
            paths.emplace_back(e->fts_path, e->fts_pathlen);
        }
    }
    fts_close(fts);
    benchmark::DoNotOptimize(total);
    return paths.size();
}

size_t CountWithFind()
{
    const std::string command = "find '" + TheTree().root + "' -type f | wc -l";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    unsigned long count = 0;
    if (std::fscanf(pipe, "%lu", &count) != 1)
        count = 0;
    pclose(pipe);
    return count;
}

void RunFindWith(const std::string& AAction)
{
    const std::string command = "find '" + TheTree().root + "' -type f -iname '*.txt' " + AAction + " > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "find failed\n");
}

void RunFind() { RunFindWith(""); }
void RunFindSizesAndTimes() { RunFindWith("-printf '%s %T@\\n'"); }

void BM_FileFinderExtension(benchmark::State& state)
{
    size_t found = 0;
    for (auto _ : state)
        found = RunFinder();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FileFinderExtension)->Unit(benchmark::kMillisecond);

void BM_FileFinderAll(benchmark::State& state)
{
    size_t found = 0;
    for (auto _ : state)
        found = RunFinderAll();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FileFinderAll)->Unit(benchmark::kMillisecond);

void BM_FtsAll(benchmark::State& state)
{
    size_t found = 0;
    for (auto _ : state)
        found = RunFts();
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FtsAll)->Unit(benchmark::kMillisecond);

void BM_FindCommandExtension(benchmark::State& state)
{
    for (auto _ : state)
        RunFind();
}
BENCHMARK(BM_FindCommandExtension)->Unit(benchmark::kMillisecond);

void BM_FindCommandExtensionSizesAndTimes(benchmark::State& state)
{
    for (auto _ : state)
        RunFindSizesAndTimes();
}
BENCHMARK(BM_FindCommandExtensionSizesAndTimes)->Unit(benchmark::kMillisecond);

// CPU time (user and system) of the calling thread: on a shared machine the
// wall clock also counts the time other processes held the core.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double MedianCpuSeconds(const std::function<void()>& AWork, int ARuns)
{
    std::vector<double> times;
    for (int i = 0; i < ARuns; ++i) {
        const double start = ThreadCpuSeconds();
        AWork();
        times.push_back(ThreadCpuSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    TheTree(); // build the tree before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const size_t ours = RunFinderAll();
    const size_t walked = RunFts();
    const size_t counted = CountWithFind();
    const double finderAll = MedianCpuSeconds([] { RunFinderAll(); }, 7);
    const double fts = MedianCpuSeconds([] { RunFts(); }, 7);
    const double finder = MedianCpuSeconds([] { RunFinder(); }, 7);
    std::printf("files: finder %zu, fts %zu, find %zu (%s)\n", ours, walked, counted,
                ours == walked && walked == counted ? "agree" : "DISAGREE");
    std::printf("FileFinder, every file: %.1f ms; fts walk with stat: %.1f ms; ratio %.2f (goal: at most 1.3, %s)\n",
                finderAll * 1000, fts * 1000, finderAll / fts, finderAll / fts <= 1.3 ? "met" : "NOT met");
    std::printf("FileFinder, one extension of five: %.1f ms (%.2f of the walk over every file)\n", finder * 1000,
                finder / fts);
    return 0;
}
