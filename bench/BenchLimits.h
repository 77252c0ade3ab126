#pragma once
// The top size of a benchmark's range, lowered by the environment variable
// TK_BENCH_MAX for runs of a build that is still quadratic.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

inline int64_t BenchMax(int64_t ADefault)
{
    const char* text = std::getenv("TK_BENCH_MAX");
    return text ? std::min<int64_t>(ADefault, std::atoll(text)) : ADefault;
}
