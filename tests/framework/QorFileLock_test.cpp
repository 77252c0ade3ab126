// The lock two processes take around saving one file: a wait that can be
// stopped, and the holder named to the one that waits.

#include "QorFileLock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that holds the lock on AFile until it is killed.
class THolder {
public:
    explicit THolder(const std::string& AFile)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(ready[0]);
            const TFileLock lock(AFile, 10000);
            const char held = lock.Held() ? '1' : '0';
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char held = '0';
        FHeld = ::read(ready[0], &held, 1) == 1 && held == '1';
        ::close(ready[0]);
    }
    ~THolder() { Stop(); }
    THolder(const THolder&) = delete;
    THolder& operator=(const THolder&) = delete;

    bool Held() const { return FHeld; }
    void Stop()
    {
        if (FPid <= 0)
            return;
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    bool FHeld = false;
};

TEST(FileLock, AWaitCanBeStoppedAndNamesTheHolder)
{
    tktest::TempDir dir;
    const std::string file = dir.file("colors.txt");
    THolder holder(file);
    ASSERT_TRUE(holder.Held());

    int polls = 0;
    const TFileLock stopped(file, 600000, [&polls] { return ++polls < 3; });
    EXPECT_TRUE(stopped.Stopped());
    EXPECT_FALSE(stopped.Held());
    EXPECT_FALSE(stopped.TimedOut());
    EXPECT_EQ(polls, 3);
    // The child is this test program under another process number.
    EXPECT_EQ(stopped.HolderName(), program_invocation_short_name);

    const TFileLock timedOut(file, 30);
    EXPECT_TRUE(timedOut.TimedOut());
    EXPECT_FALSE(timedOut.Stopped());
    EXPECT_EQ(timedOut.HolderName(), program_invocation_short_name);

    // Once the holder is gone the lock is free, and the new holder's name and
    // process stand in the lock file.
    holder.Stop();
    const TFileLock taken(file, 10000, [] { return false; });
    ASSERT_TRUE(taken.Held());
    EXPECT_EQ(tktest::ReadFileBytes(TFileLock::LockPathOf(file)),
              std::string(program_invocation_short_name) + " " + std::to_string(::getpid()) + "\n");
    EXPECT_EQ(taken.HolderName(), "");
}

// A holder that wrote nothing (another program's lock on the same file) is
// named by nobody: the message then says "another program".
TEST(FileLock, AHolderThatWroteNothingIsNotNamed)
{
    tktest::TempDir dir;
    const std::string file = dir.file("start.xjs");
    THolder holder(file);
    ASSERT_TRUE(holder.Held());
    ASSERT_EQ(::truncate(TFileLock::LockPathOf(file).c_str(), 0), 0);
    const TFileLock waiting(file, 20);
    EXPECT_TRUE(waiting.TimedOut());
    EXPECT_EQ(waiting.HolderName(), "");
}

// A lock that could not be taken is never reported held: a missing folder, a
// folder in the lock file's place and an empty name each say why.
TEST(FileLock, ALockFileThatCannotBeOpenedIsUnavailableNotHeld)
{
    tktest::TempDir dir;
    const std::string inFolder = dir.file("in folder/colors.txt");
    ASSERT_TRUE(std::filesystem::create_directories(TFileLock::LockPathOf(inFolder)));
    const struct {
        const char* name;
        std::string file;
        int error;
    } cases[] = {
        {"missing folder", dir.file("missing/colors.txt"), ENOENT},
        {"folder in the lock's place", inFolder, EISDIR},
        {"no name", "", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TFileLock lock(c.file, 50);
        EXPECT_FALSE(lock.Held());
        EXPECT_FALSE(lock.TimedOut());
        EXPECT_FALSE(lock.Stopped());
        EXPECT_TRUE(lock.Unavailable());
        EXPECT_EQ(lock.Error(), c.error) << std::strerror(lock.Error());
    }
    const TFileLock held(dir.file("colors.txt"), 50);
    EXPECT_TRUE(held.Held());
    EXPECT_FALSE(held.Unavailable());
}

} // namespace
