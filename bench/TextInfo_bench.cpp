// Text information of a 1 GiB sparse file holding a word and zeros: binary,
// known after the first piece. Goal: under 50 ms a read.

#include "QorTextInfo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void BM_SparseBinaryFile(benchmark::State& AState)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("textinfo-bench-" + std::to_string(getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << "hello";
    std::filesystem::resize_file(path, 1ull << 30);
    for (auto _ : AState) {
        TTextInfo info(path.string());
        benchmark::DoNotOptimize(info.Encoding);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SparseBinaryFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
