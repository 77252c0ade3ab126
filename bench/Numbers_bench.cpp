// ConvertBase over 10^3 to 10^5 digits, between the bases the hash views and
// users ask for. Schoolbook conversion is quadratic; the goal is a small
// constant: one pass over the number per chunk of source digits.

#include "QorNumbers.h"

#include "BenchLimits.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Digits of base ABase drawn from a fixed seed (7), so every run and every size converts the same
// sequence; each digit is alphabet[random() % ABase], so base 16 draws only from 0 to F.
std::string RandomDigits(size_t ALength, int ABase)
{
    static const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::mt19937 random(7);
    std::string text(ALength, '0');
    for (char& c : text)
        c = alphabet[random() % static_cast<unsigned>(ABase)];
    // The leading digit is set to 1, so the number has no leading zero and all ALength digits are
    // significant.
    text[0] = '1';
    return text;
}

void Convert(benchmark::State& AState, int AFrom, int ATo)
{
    // The input is made before the timed loop, so only ConvertBase is measured.
    const std::string text = RandomDigits(static_cast<size_t>(AState.range(0)), AFrom);
    std::string result;
    for (auto _ : AState) {
        ConvertBase(text, static_cast<uint8_t>(AFrom), static_cast<uint8_t>(ATo), result);
        benchmark::DoNotOptimize(result);
    }
    // Giving the digit count as N lets Complexity() fit the times against it and show linear or
    // quadratic growth.
    AState.SetComplexityN(AState.range(0));
}

void BM_ConvertBase10To16(benchmark::State& AState) { Convert(AState, 10, 16); }
void BM_ConvertBase16To10(benchmark::State& AState) { Convert(AState, 16, 10); }
void BM_ConvertBase62To2(benchmark::State& AState) { Convert(AState, 62, 2); }
void BM_ConvertBase16To62(benchmark::State& AState) { Convert(AState, 16, 62); }

} // namespace

// With multiplier 10 the sizes are 1,000, 10,000 and 100,000 digits when BenchMax returns 100000.
BENCHMARK(BM_ConvertBase10To16)
    ->RangeMultiplier(10)
    ->Range(1000, BenchMax(100000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertBase16To10)
    ->RangeMultiplier(10)
    ->Range(1000, BenchMax(100000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertBase62To2)
    ->RangeMultiplier(10)
    ->Range(1000, BenchMax(100000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertBase16To62)
    ->RangeMultiplier(10)
    ->Range(1000, BenchMax(100000))
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
