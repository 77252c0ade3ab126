#include "QorFileLock.h"

#include <cerrno>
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

TFileLock::TFileLock(const std::string& AFileName, int ATimeoutMs)
    : FLockPath(LockPathOf(AFileName))
{
    if (AFileName.empty())
        return;
    // Not following a link planted at the lock's name, and never blocking on
    // a pipe put there.
    FFd = ::open(FLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (FFd < 0)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    for (;;) {
        if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
            FHeld = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without flock: as good as no lock file.
            ::close(FFd);
            FFd = -1;
            return;
        }
        if (std::chrono::steady_clock::now() >= until)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TFileLock::~TFileLock()
{
    // The lock file stays: removing it would let a third process lock a new
    // file while a second still waits on the old one.
    if (FFd >= 0)
        ::close(FFd);
}
