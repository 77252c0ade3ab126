#pragma once
// Time bounds that hold on a busy machine: the CPU time a thread or the whole
// process spent, which does not grow while other tasks hold the processors,
// as the wall clock does.

#include <cstdint>
#include <ctime>

namespace tktest {

inline int64_t CpuMilliseconds(clockid_t AClock)
{
    timespec t{};
    clock_gettime(AClock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// CPU time of the calling thread, and of every thread of this process.
inline int64_t ThreadCpuMilliseconds() { return CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID); }
inline int64_t ProcessCpuMilliseconds() { return CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID); }

} // namespace tktest
