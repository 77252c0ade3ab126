#include "QorFileLock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

std::string TFileLock::LockPathOf(const std::string& AFileName)
{
    const std::filesystem::path path(AFileName);
    return (path.parent_path() / ("." + path.filename().string() + ".lock")).string();
}

TFileLock::TFileLock(const std::string& AFileName, int ATimeoutMs, const std::function<bool()>& AWhileWaiting)
    : FLockPath(LockPathOf(AFileName))
{
    if (AFileName.empty()) {
        FError = ENOENT;
        return;
    }
    // Not following a link planted at the lock's name, and never blocking on
    // a pipe put there.
    FFd = ::open(FLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (FFd < 0) {
        FError = errno != 0 ? errno : EIO;
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    for (;;) {
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
            FHeld = true;
            // Who holds it, for those that wait: "<name> <process>".
            const std::string holder =
                std::string(program_invocation_short_name) + " " + std::to_string(::getpid()) + "\n";
            if (::ftruncate(FFd, 0) == 0) {
                [[maybe_unused]] const ssize_t written = ::pwrite(FFd, holder.data(), holder.size(), 0);
            }
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without flock: no lock to be had.
            FError = errno != 0 ? errno : ENOLCK;
            ::close(FFd);
            FFd = -1;
            return;
        }
        if (std::chrono::steady_clock::now() >= until)
            return;
        if (AWhileWaiting && !AWhileWaiting()) {
            FStopped = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

namespace {

// "<name> <process>" as the holder wrote it into the lock file open on AFd:
// the name while that process still runs, else the empty text.
std::string HolderNameIn(int AFd)
{
    char text[256];
    const ssize_t n = ::pread(AFd, text, sizeof text - 1, 0);
    if (n <= 0)
        return {};
    text[n] = '\0';
    // Its first line only: what follows is no holder's.
    std::string line(text, ::strnlen(text, static_cast<size_t>(n)));
    line.resize(std::min(line.find('\n'), line.size()));
    const size_t space = line.rfind(' ');
    if (space == std::string::npos || space == 0)
        return {};
    const long pid = std::strtol(line.c_str() + space + 1, nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return {};
    return line.substr(0, space);
}

} // namespace

std::string TFileLock::HolderName() const
{
    if (FFd < 0 || FHeld)
        return {};
    return HolderNameIn(FFd);
}

std::string TFileLock::HolderNameOf(const std::string& AFileName)
{
    if (AFileName.empty())
        return {};
    const int fd = ::open(LockPathOf(AFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    std::string name = HolderNameIn(fd);
    ::close(fd);
    return name;
}

TFileLock::~TFileLock()
{
    // The lock file stays: removing it would let a third process lock a new
    // file while a second still waits on the old one.
    if (FFd >= 0)
        ::close(FFd);
}
