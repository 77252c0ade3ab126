#pragma once
// Checks that a bounded read stayed within its bound: the bytes this process
// has read so far (rchar of /proc/self/io) and its peak resident size, taken
// before and after the read. Both count the whole process, so a test reads
// nothing else in between.

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace tktest {

// Bytes the process has read through read() and its kin; -1 when the kernel
// does not say.
inline int64_t BytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// The peak resident size of the process so far, in bytes.
inline int64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

// Runs ARead and checks it read at most AMaxRead bytes and raised the peak
// resident size by at most AMaxGrowth bytes.
template <typename TRead>
void ExpectReadWithin(int64_t AMaxRead, int64_t AMaxGrowth, TRead&& ARead)
{
    const int64_t readBefore = BytesReadByProcess();
    ASSERT_GE(readBefore, 0) << "/proc/self/io cannot be read";
    const int64_t peakBefore = PeakResidentBytes();
    ARead();
    EXPECT_LE(BytesReadByProcess() - readBefore, AMaxRead);
    EXPECT_LE(PeakResidentBytes() - peakBefore, AMaxGrowth);
}

} // namespace tktest
