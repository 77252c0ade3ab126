#pragma once
// Wall time of one step and the median of repeated runs, as the file-list
// benches take them.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace tkbench {

inline double Seconds(const std::function<void()>& AWork)
{
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> ATimes)
{
    std::sort(ATimes.begin(), ATimes.end());
    return ATimes[ATimes.size() / 2];
}

} // namespace tkbench
