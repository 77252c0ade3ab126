// The one save of a file several processes save: the merge runs under the
// lock on the file as it stands, the base is kept before the lock goes, and
// every way the save ends without writing leaves the old file and a reason.

#include "QorFileLock.h"
#include "QorMergedSave.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Holds the file's lock through an open file of its own, as another process
// would, until destroyed.
class TLockHolder {
public:
    explicit TLockHolder(const std::string& AFile)
        : FFd(::open(TFileLock::LockPathOf(AFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        FHeld = FFd >= 0 && ::flock(FFd, LOCK_EX | LOCK_NB) == 0;
    }
    ~TLockHolder()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;
    bool Held() const { return FHeld; }

private:
    int FFd;
    bool FHeld = false;
};

TMergedSave AppendingSave(const std::string& APath)
{
    TMergedSave save;
    save.Path = APath;
    save.LockTimeoutMs = 200;
    save.Merge = [APath](std::string& AText) {
        AText = tktest::ReadFileBytes(APath) + "ours\n";
        return std::string();
    };
    return save;
}

} // namespace

TEST(MergedSave, MergesWhatTheFileHoldsNowAndKeepsTheBaseUnderTheLock)
{
    tktest::TempDir dir;
    const std::string path = dir.file("list.txt");
    tktest::WriteFileBytes(path, "theirs\n");
    TMergedSave save = AppendingSave(path);
    bool lockedWhenKept = false;
    save.OnSaved = [&] { lockedWhenKept = TFileLock(path, 0).TimedOut(); };
    const TMergedSaveResult result = save.Run();
    EXPECT_TRUE(result.Saved()) << result.Reason;
    EXPECT_EQ(tktest::ReadFileBytes(path), "theirs\nours\n");
    EXPECT_TRUE(lockedWhenKept);
}

TEST(MergedSave, EveryUnwrittenEndKeepsTheFileAndSaysWhy)
{
    struct Case {
        const char* name;
        bool holdLock;
        bool stop;
        bool goAhead;
        bool refuse;
        bool folder;
        TMergedSaveStatus status;
        const char* reason;
    };
    const Case cases[] = {
        {"wait stopped", true, true, false, false, false, TMergedSaveStatus::LockStopped, "waiting for it was stopped"},
        {"timed out", true, false, false, false, false, TMergedSaveStatus::LockTimedOut, "kept it locked"},
        {"merge refused", false, false, false, true, false, TMergedSaveStatus::Refused, "not mine"},
        {"folder in place", false, false, false, false, true, TMergedSaveStatus::WriteFailed, "Is a directory"},
        // A lost holder does not keep a save that may go ahead from happening.
        {"timed out, going ahead", true, false, true, false, false, TMergedSaveStatus::Saved, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tktest::TempDir dir;
        const std::string path = dir.file("list.txt");
        if (c.folder)
            std::filesystem::create_directory(path);
        else
            tktest::WriteFileBytes(path, "theirs\n");
        std::optional<TLockHolder> holder;
        if (c.holdLock) {
            holder.emplace(path);
            ASSERT_TRUE(holder->Held());
        }
        TMergedSave save = AppendingSave(path);
        if (c.folder)
            save.Merge = [](std::string& AText) {
                AText = "ours\n";
                return std::string();
            };
        save.GoAheadAfterTimeout = c.goAhead;
        int polls = 0;
        if (c.stop)
            save.WhileWaiting = [&polls] { return ++polls < 3; };
        if (c.refuse)
            save.Merge = [](std::string&) { return std::string("not mine"); };
        bool kept = false;
        save.OnSaved = [&kept] { kept = true; };
        const TMergedSaveResult result = save.Run();
        EXPECT_EQ(result.Status, c.status);
        EXPECT_NE(result.Reason.find(c.reason), std::string::npos) << result.Reason;
        EXPECT_EQ(kept, result.Saved());
        if (c.stop) {
            EXPECT_EQ(polls, 3);
        }
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(path));
        } else {
            EXPECT_EQ(tktest::ReadFileBytes(path), result.Saved() ? "theirs\nours\n" : "theirs\n");
        }
    }
}
