// Going through every match of a long subject: RegExReplaceAll and ExecNext
// loops of both engines over 10^4 to 10^6 characters, valid and with a stray
// byte. Each match must cost the same wherever it lies in the subject, so the
// fitted growth is linear (N lg N on three points is the same line). Set
// TK_BENCH_MAX to a lower top length to measure a build that is quadratic.

#include "QorRegExprA.h"
#include "QorRegExprW.h"
#include "QorTypes.h"

#include "BenchLimits.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Words of a few letters between blanks, with a non-ASCII letter now and then.
std::string MakeText(size_t ALength)
{
    std::string text;
    text.reserve(ALength + 16);
    for (size_t i = 0; text.size() < ALength; ++i)
        text += (i % 7 == 0) ? "grün " : "word ";
    text.resize(ALength);
    return text;
}

void BM_RegExReplaceAllEveryCharacter(benchmark::State& AState)
{
    const std::string text(static_cast<size_t>(AState.range(0)), 'a');
    for (auto _ : AState)
        benchmark::DoNotOptimize(RegExReplaceAll(text, "a", "b"));
    AState.SetComplexityN(AState.range(0));
}

void BM_RegExReplaceAllWords(benchmark::State& AState)
{
    const std::string text = MakeText(static_cast<size_t>(AState.range(0)));
    for (auto _ : AState)
        benchmark::DoNotOptimize(RegExReplaceAll(text, "\\w+", "<$0>"));
    AState.SetComplexityN(AState.range(0));
}

// Goes through every match of the subject with ExecNext.
template <class TEngine, class TStr> void CountMatches(benchmark::State& AState, TEngine& AEngine, const TStr& AText)
{
    for (auto _ : AState) {
        int64_t count = 0;
        for (bool ok = AEngine.Exec(AText); ok; ok = AEngine.ExecNext())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    AState.SetComplexityN(AState.range(0));
}

void BM_ExecNextA(benchmark::State& AState)
{
    TRegExprA re("\\w+");
    CountMatches(AState, re, MakeText(static_cast<size_t>(AState.range(0))));
}

void BM_ExecNextW(benchmark::State& AState)
{
    TRegExprW re(u"\\w+");
    CountMatches(AState, re, TRegExprW::ToWide(MakeText(static_cast<size_t>(AState.range(0)))));
}

// A subject with one stray byte at its end is searched run by run.
void BM_ExecNextAInvalidTail(benchmark::State& AState)
{
    TRegExprA re("\\w+");
    CountMatches(AState, re, MakeText(static_cast<size_t>(AState.range(0))) + "\xff");
}

// A pattern that costs more at each start position the longer the subject:
// the whole search is bounded, so the time levels off once the bound is hit.
void BM_CostlyAtEveryPosition(benchmark::State& AState)
{
    const std::string text = std::string(static_cast<size_t>(AState.range(0)), ' ') + "x";
    TRegExprA re("\\s+$");
    for (auto _ : AState)
        benchmark::DoNotOptimize(re.Exec(text));
    AState.SetComplexityN(AState.range(0));
}

} // namespace

BENCHMARK(BM_RegExReplaceAllEveryCharacter)
    ->RangeMultiplier(10)
    ->Range(10000, BenchMax(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegExReplaceAllWords)
    ->RangeMultiplier(10)
    ->Range(10000, BenchMax(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecNextA)
    ->RangeMultiplier(10)
    ->Range(10000, BenchMax(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecNextW)
    ->RangeMultiplier(10)
    ->Range(10000, BenchMax(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecNextAInvalidTail)
    ->RangeMultiplier(10)
    ->Range(10000, BenchMax(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CostlyAtEveryPosition)
    ->RangeMultiplier(4)
    ->Range(1000, BenchMax(64000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
