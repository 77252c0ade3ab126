/*
 * Times FormatFixed with two decimals on a value growing by 0.37 each iteration.
 */
#include "QorRegional.h"

#include <benchmark/benchmark.h>

static void BM_FormatFixed(benchmark::State& state)
{
    long double v = 0.0L;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFixed(v, 2));
        v += 0.37L;
    }
}
BENCHMARK(BM_FormatFixed);

BENCHMARK_MAIN();
