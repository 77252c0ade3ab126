// Searching a generated tree of 100,000 files in 1,000 folders for one
// extension, against find(1) on the same tree. The finder reads the size and
// time of every accepted file (the total size needs them), so the fair match
// is find printing both ('%s %T@'); the goal is a ratio of at most 1 against
// it. The ratio against plain find, which reads neither, is shown as well.
#include "QorFileFinderObjects.h"

#include "BenchProcess.h"
#include "BenchTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

using benchprocess::MedianSeconds;

} // namespace

int main(int argc, char** argv)
{
    TheTree(); // build the tree before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double finder = MedianSeconds([] { RunFinder(); }, 7);
    const double find = MedianSeconds(RunFind, 7);
    const double findSizesAndTimes = MedianSeconds(RunFindSizesAndTimes, 7);
    std::printf("FileFinder: %.1f ms; find -printf '%%s %%T@': %.1f ms, ratio %.2f (goal: at most 1); "
                "plain find: %.1f ms, ratio %.2f\n",
                finder * 1000, findSizesAndTimes * 1000, finder / findSizesAndTimes, find * 1000, finder / find);
    return 0;
}
