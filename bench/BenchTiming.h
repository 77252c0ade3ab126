#pragma once
// Wall time or the thread's CPU time of one step and the median of repeated
// runs, as the file-list benches take them.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <time.h>

namespace tkbench {

inline double Seconds(const std::function<void()>& AWork)
{
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The CPU time of the calling thread: a busy machine's other work does not
// land on the step.
inline double CpuSeconds(const std::function<void()>& AWork)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    AWork();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    return ATimes[ATimes.size() / 2];
}

} // namespace tkbench
