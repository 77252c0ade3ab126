// Going through every match of a long subject: RegExReplaceAll and ExecNext
// loops of both engines over 10^4 to 10^6 characters, valid and with a stray
// byte. Each match must cost the same wherever it lies in the subject, so the
// fitted growth is linear (N lg N on three points is the same line). Set
// TK_BENCH_MAX to a lower top length to measure a build that is quadratic.

#include "QorRegExprA.h"
#include "QorRegExprW.h"
#include "QorTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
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

void BM_ExecNextA(benchmark::State& AState)
{
    const std::string text = MakeText(static_cast<size_t>(AState.range(0)));
    TRegExprA re("\\w+");
    for (auto _ : AState) {
        int64_t count = 0;
        for (bool ok = re.Exec(text); ok; ok = re.ExecNext())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    AState.SetComplexityN(AState.range(0));
}

void BM_ExecNextW(benchmark::State& AState)
{
    const std::u16string text = TRegExprW::ToWide(MakeText(static_cast<size_t>(AState.range(0))));
    TRegExprW re(u"\\w+");
    for (auto _ : AState) {
        int64_t count = 0;
        for (bool ok = re.Exec(text); ok; ok = re.ExecNext())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    AState.SetComplexityN(AState.range(0));
}

// A subject with one stray byte at its end takes the tolerant matching.
void BM_ExecNextAInvalidTail(benchmark::State& AState)
{
    const std::string text = MakeText(static_cast<size_t>(AState.range(0))) + "\xff";
    TRegExprA re("\\w+");
    for (auto _ : AState) {
        int64_t count = 0;
        for (bool ok = re.Exec(text); ok; ok = re.ExecNext())
            ++count;
        benchmark::DoNotOptimize(count);
    }
    AState.SetComplexityN(AState.range(0));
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

// The highest length, lowered by TK_BENCH_MAX for runs of slow builds.
int64_t MaxLength(int64_t ADefault)
{
    const char* text = std::getenv("TK_BENCH_MAX");
    return text ? std::min<int64_t>(ADefault, std::atoll(text)) : ADefault;
}

} // namespace

BENCHMARK(BM_RegExReplaceAllEveryCharacter)
    ->RangeMultiplier(10)
    ->Range(10000, MaxLength(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegExReplaceAllWords)
    ->RangeMultiplier(10)
    ->Range(10000, MaxLength(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecNextA)
    ->RangeMultiplier(10)
    ->Range(10000, MaxLength(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecNextW)
    ->RangeMultiplier(10)
    ->Range(10000, MaxLength(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecNextAInvalidTail)
    ->RangeMultiplier(10)
    ->Range(10000, MaxLength(1000000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CostlyAtEveryPosition)
    ->RangeMultiplier(4)
    ->Range(1000, MaxLength(64000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
