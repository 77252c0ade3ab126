#pragma once
// Time bounds that hold on a busy machine: the CPU time a thread or the whole
// process spent, which does not grow while other tasks hold the processors,
// as the wall clock does.

#include <cstdint>
#include <ctime>

namespace tktest {

// A sanitized build runs the same code several times slower, and its
// allocator copies a block it grows where glibc's moves the mapping; a CPU
// bound set for the program as built for users is widened by this much there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int64_t kCpuBoundScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int64_t kCpuBoundScale = 4;
#else
inline constexpr int64_t kCpuBoundScale = 1;
#endif
#else
inline constexpr int64_t kCpuBoundScale = 1;
#endif

// A bound of CPU milliseconds as the program built for users must keep it.
inline constexpr int64_t CpuBound(int64_t AMilliseconds) { return AMilliseconds * kCpuBoundScale; }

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
