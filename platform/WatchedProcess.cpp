#include "WatchedProcess.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <memory>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The process's pidfd becomes readable when it ends; the status is then
// collected at once, so no zombie stays behind.
class TProcessWatch : public QObject {
public:
    TProcessWatch(pid_t APid, int APidFd, QObject* AOwner, std::function<void(int)> AOnEnd)
        : QObject(AOwner), FPid(APid), FPidFd(APidFd), FOnEnd(std::move(AOnEnd)),
          FNotifier(std::make_unique<QSocketNotifier>(APidFd, QSocketNotifier::Read))
    {
        connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Ended(); });
    }
    ~TProcessWatch() override
    {
        FNotifier.reset();
        ::close(FPidFd);
    }
    TProcessWatch(const TProcessWatch&) = delete;
    TProcessWatch& operator=(const TProcessWatch&) = delete;

private:
    void Ended()
    {
        int status = 0;
        pid_t done = 0;
        do
            done = ::waitpid(FPid, &status, WNOHANG);
        while (done < 0 && errno == EINTR);
        if (done == 0)
            return; // woken without an end; the notifier fires again when it comes
        FNotifier->setEnabled(false);
        deleteLater();
        // Collected by someone else (SIGCHLD ignored): how it ended is unknown.
        if (done != FPid || !FOnEnd)
            return;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        try {
            FOnEnd(code);
        } catch (...) {
            // The caller's reaction failed; the watch is over either way.
        }
    }

    pid_t FPid;
    int FPidFd;
    std::function<void(int)> FOnEnd;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace

int StartWatchedProcess(const std::vector<std::string>& AArguments, QObject* AOwner,
                        std::function<void(int AExitCode)> AOnEnd)
{
    if (AArguments.empty())
        return EINVAL;
    std::vector<char*> argv;
    argv.reserve(AArguments.size() + 1);
    for (const std::string& argument : AArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The helper starts with no signal blocked, whatever this thread blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return error;

    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        // A kernel without pidfds (before 5.3): the helper runs, and is
        // collected when it ends, but how it ended cannot be said here.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return 0;
    }
    new TProcessWatch(pid, pidFd, AOwner, std::move(AOnEnd));
    return 0;
}
