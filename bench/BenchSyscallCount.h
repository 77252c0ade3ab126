#pragma once
// Counts the system calls a stretch of a benchmark makes: the program exports
// the C library's wrappers of the calls that talk to a peer or wait (ENABLE_EXPORTS),
// so the libraries it loads (xcb, Qt, GLib) call the ones in
// BenchSyscallCount.cpp, which count while a count is on and pass on. Calls
// the C library makes inside itself are not seen; a clock read counts as a
// call whether the kernel is entered or not (on some virtual machines every
// one is).

#include <array>
#include <cstdint>
#include <string>

namespace benchsys {

// The wrapped calls, by the name they are printed with.
enum TCall : int { Poll, Ppoll, EpollWait, Select, Write, Writev, Send, Sendmsg, Read, Readv, Recv, Recvmsg, ClockRead, CallCount };

struct TCounts {
    // Calls made by the thread that started the count, and by the others.
    std::array<uint64_t, CallCount> Own{}, Others{};
    // Bytes the writes of the thread that started the count handed on.
    uint64_t OwnBytesWritten = 0;

    uint64_t OwnTotal() const;
    uint64_t OthersTotal() const;
    TCounts& operator+=(const TCounts& AOther);
    // "poll 1.00, writev 2.00, ..." per ADivisor, the calls made only.
    std::string Text(double ADivisor, bool AOthers = false) const;
};

// Starts counting on the calling thread; Stop adds what was counted since to
// AInto.
void Start();
void Stop(TCounts& AInto);

} // namespace benchsys
