// The wrappers of BenchSyscallCount.h. Kept out of the benchmark's own source:
// the C library's headers may define some of these names inline.
#undef _FORTIFY_SOURCE

#include "BenchSyscallCount.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace benchsys {

namespace {

// Indexed by TCall, so the order must follow the enum; Text prints a call's count under the name
// at its index.
constexpr const char* kNames[CallCount] = {"poll", "ppoll", "epoll_wait", "select", "write", "writev", "send",
                                            "sendmsg", "read", "readv", "recv", "recvmsg", "clock_gettime"};

// Every wrapper passes its call on; this flag alone decides whether the call is also counted. It
// is on only between Start and Stop.
std::atomic<bool> Counting{false};
// The thread that called Start; Note and NoteWritten compare against it to split its calls from
// those of every other thread.
std::atomic<pthread_t> Counter{};
// One counter per TCall; they are atomic because any thread of the loaded libraries may enter a
// wrapper at the same time.
std::array<std::atomic<uint64_t>, CallCount> OwnCalls{}, OtherCalls{};
std::atomic<uint64_t> OwnBytes{0};

bool OnCountingThread() { return pthread_equal(pthread_self(), Counter.load(std::memory_order_relaxed)) != 0; }

void Note(TCall ACall)
{
    // A relaxed load: a call made on another thread just as Start or Stop runs may or may not be
    // counted.
    if (!Counting.load(std::memory_order_relaxed))
        return;
    (OnCountingThread() ? OwnCalls : OtherCalls)[ACall].fetch_add(1, std::memory_order_relaxed);
}

void NoteWritten(ssize_t AWritten)
{
    // A failed write returns -1 and a zero-length one returns 0, so only bytes actually handed on
    // are added, and only those of the counting thread.
    if (AWritten > 0 && Counting.load(std::memory_order_relaxed) && OnCountingThread())
        OwnBytes.fetch_add(static_cast<uint64_t>(AWritten), std::memory_order_relaxed);
}

template <typename T> T Next(const char* AName)
{
    // RTLD_NEXT finds the next definition of AName after this program in lookup order, which is
    // the C library's own, so a wrapper never calls itself.
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, AName));
}

} // namespace

uint64_t TCounts::OwnTotal() const
{
    uint64_t total = 0;
    for (const uint64_t n : Own)
        total += n;
    return total;
}

uint64_t TCounts::OthersTotal() const
{
    uint64_t total = 0;
    for (const uint64_t n : Others)
        total += n;
    return total;
}

// Adding rather than replacing lets the counts of several Start and Stop stretches collect in one
// TCounts.
TCounts& TCounts::operator+=(const TCounts& AOther)
{
    for (int i = 0; i < CallCount; ++i) {
        Own[i] += AOther.Own[i];
        Others[i] += AOther.Others[i];
    }
    OwnBytesWritten += AOther.OwnBytesWritten;
    return *this;
}

std::string TCounts::Text(double ADivisor, bool AOthers) const
{
    std::string text;
    const std::array<uint64_t, CallCount>& calls = AOthers ? Others : Own;
    for (int i = 0; i < CallCount; ++i) {
        // Calls never made are left out. For example, Own holding poll 4 and writev 8 with
        // ADivisor 4 gives "poll 1.00, writev 2.00"; all zeros give "none".
        if (calls[i] == 0)
            continue;
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.2f", text.empty() ? "" : ", ", kNames[i],
                      static_cast<double>(calls[i]) / ADivisor);
        text += part;
    }
    return text.empty() ? "none" : text;
}

// Zeroes every counter and records the thread before turning Counting on, so nothing counted
// during an earlier stretch carries over.
void Start()
{
    for (int i = 0; i < CallCount; ++i) {
        OwnCalls[i].store(0, std::memory_order_relaxed);
        OtherCalls[i].store(0, std::memory_order_relaxed);
    }
    OwnBytes.store(0, std::memory_order_relaxed);
    Counter.store(pthread_self(), std::memory_order_relaxed);
    Counting.store(true, std::memory_order_seq_cst);
}

void Stop(TCounts& AInto)
{
    // Counting is turned off before the counters are read. The result is added to AInto, so the
    // caller must start AInto at zero for a fresh count.
    Counting.store(false, std::memory_order_seq_cst);
    TCounts counted;
    for (int i = 0; i < CallCount; ++i) {
        counted.Own[i] = OwnCalls[i].load(std::memory_order_relaxed);
        counted.Others[i] = OtherCalls[i].load(std::memory_order_relaxed);
    }
    counted.OwnBytesWritten = OwnBytes.load(std::memory_order_relaxed);
    AInto += counted;
}

} // namespace benchsys

using namespace benchsys;

extern "C" {

int poll(struct pollfd* AFds, nfds_t ACount, int ATimeout)
{
    // The static local looks up the C library's function once, on the first call. The call is
    // noted before it is passed on, so a call that blocks is counted already.
    static const auto next = Next<int (*)(struct pollfd*, nfds_t, int)>("poll");
    Note(Poll);
    return next(AFds, ACount, ATimeout);
}

int ppoll(struct pollfd* AFds, nfds_t ACount, const struct timespec* ATimeout, const sigset_t* AMask)
{
    static const auto next = Next<int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*)>("ppoll");
    Note(Ppoll);
    return next(AFds, ACount, ATimeout, AMask);
}

int epoll_wait(int AEpoll, struct epoll_event* AEvents, int AMax, int ATimeout)
{
    static const auto next = Next<int (*)(int, struct epoll_event*, int, int)>("epoll_wait");
    Note(EpollWait);
    return next(AEpoll, AEvents, AMax, ATimeout);
}

int select(int ACount, fd_set* ARead, fd_set* AWrite, fd_set* AExcept, struct timeval* ATimeout)
{
    static const auto next = Next<int (*)(int, fd_set*, fd_set*, fd_set*, struct timeval*)>("select");
    Note(Select);
    return next(ACount, ARead, AWrite, AExcept, ATimeout);
}

ssize_t write(int AFd, const void* ABuffer, size_t ACount)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    Note(Write);
    // Calls and bytes are counted apart: the call whatever its result, the bytes only from a
    // positive return.
    const ssize_t written = next(AFd, ABuffer, ACount);
    NoteWritten(written);
    return written;
}

ssize_t writev(int AFd, const struct iovec* AVector, int ACount)
{
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    Note(Writev);
    const ssize_t written = next(AFd, AVector, ACount);
    NoteWritten(written);
    return written;
}

ssize_t send(int AFd, const void* ABuffer, size_t ACount, int AFlags)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, int)>("send");
    Note(Send);
    const ssize_t written = next(AFd, ABuffer, ACount, AFlags);
    NoteWritten(written);
    return written;
}

ssize_t sendmsg(int AFd, const struct msghdr* AMessage, int AFlags)
{
    static const auto next = Next<ssize_t (*)(int, const struct msghdr*, int)>("sendmsg");
    Note(Sendmsg);
    const ssize_t written = next(AFd, AMessage, AFlags);
    NoteWritten(written);
    return written;
}

ssize_t read(int AFd, void* ABuffer, size_t ACount)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    Note(Read);
    return next(AFd, ABuffer, ACount);
}

ssize_t readv(int AFd, const struct iovec* AVector, int ACount)
{
    static const auto next = Next<ssize_t (*)(int, const struct iovec*, int)>("readv");
    Note(Readv);
    return next(AFd, AVector, ACount);
}

ssize_t recv(int AFd, void* ABuffer, size_t ACount, int AFlags)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t, int)>("recv");
    Note(Recv);
    return next(AFd, ABuffer, ACount, AFlags);
}

ssize_t recvfrom(int AFd, void* ABuffer, size_t ACount, int AFlags, struct sockaddr* AFrom, socklen_t* AFromLength)
{
    static const auto next = Next<ssize_t (*)(int, void*, size_t, int, struct sockaddr*, socklen_t*)>("recvfrom");
    // Counted under Recv, so the printed recv figure covers both recv and recvfrom.
    Note(Recv);
    return next(AFd, ABuffer, ACount, AFlags, AFrom, AFromLength);
}

ssize_t recvmsg(int AFd, struct msghdr* AMessage, int AFlags)
{
    static const auto next = Next<ssize_t (*)(int, struct msghdr*, int)>("recvmsg");
    Note(Recvmsg);
    return next(AFd, AMessage, AFlags);
}

int clock_gettime(clockid_t AClock, struct timespec* ATime) noexcept
{
    static const auto next = Next<int (*)(clockid_t, struct timespec*)>("clock_gettime");
    // Counted on every call, whether or not the C library enters the kernel for this clock.
    Note(ClockRead);
    return next(AClock, ATime);
}

} // extern "C"
