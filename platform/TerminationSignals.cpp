#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array kSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe's write end, for the handler; -1 while no object is installed.
std::atomic<int> gWriteEnd{-1};

extern "C" void OnTerminationSignal(int ASignal)
{
    const int saved = errno;
    const int fd = gWriteEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(ASignal);
        // A full pipe holds enough unread signals already.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

// Sets the handler of every signal that the program was not started to
// ignore (as nohup does with SIGHUP): such a signal stays ignored.
void SetHandler(void (*AHandler)(int))
{
    struct sigaction action {};
    action.sa_handler = AHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* AParent) : QObject(AParent)
{
    int fds[2];
    if (gWriteEnd.load() >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FRead = fds[0];
    gWriteEnd.store(fds[1]);
    FNotifier = std::make_unique<QSocketNotifier>(FRead, QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { ReadSignals(); });
    SetHandler(OnTerminationSignal);
}

TTerminationSignals::~TTerminationSignals()
{
    if (!FNotifier)
        return;
    SetHandler(SIG_DFL);
    const int writeEnd = gWriteEnd.exchange(-1);
    FNotifier.reset();
    ::close(writeEnd);
    ::close(FRead);
}

void TTerminationSignals::ReadSignals()
{
    unsigned char numbers[16];
    for (;;) {
        const ssize_t n = ::read(FRead, numbers, sizeof numbers);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            if (OnSignal)
                OnSignal(numbers[i]);
    }
}
