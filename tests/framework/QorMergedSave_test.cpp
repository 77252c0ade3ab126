// The one save of a file several processes save: the merge runs under the
// lock on the file as it stands, the base is kept before the lock goes, and
// every way the save ends without writing leaves the old file and a reason.

#include "QorFileLock.h"
#include "QorMergedSave.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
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
    enum class TSpoil { None, HoldLock, LockIsFolder, FolderInPlace };
    struct Case {
        const char* name;
        TSpoil spoil;
        bool stop;
        bool refuse;
        TMergedSaveStatus status;
        const char* reason;
    };
    const Case cases[] = {
        {"wait stopped", TSpoil::HoldLock, true, false, TMergedSaveStatus::LockStopped, "waiting for it was stopped"},
        // A holder kept past the time allowed keeps the file from being
        // written: nothing is written without the lock.
        {"timed out", TSpoil::HoldLock, false, false, TMergedSaveStatus::LockTimedOut, "kept it locked"},
        {"merge refused", TSpoil::None, false, true, TMergedSaveStatus::Refused, "not mine"},
        {"folder in place", TSpoil::FolderInPlace, false, false, TMergedSaveStatus::WriteFailed, "Is a directory"},
        // A lock file that cannot be opened is no lock held.
        {"lock not to be had", TSpoil::LockIsFolder, false, false, TMergedSaveStatus::LockUnavailable,
         "could not be made or locked (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tktest::TempDir dir;
        const std::string path = dir.file("list.txt");
        if (c.spoil == TSpoil::FolderInPlace)
            std::filesystem::create_directory(path);
        else
            tktest::WriteFileBytes(path, "theirs\n");
        if (c.spoil == TSpoil::LockIsFolder)
            std::filesystem::create_directory(TFileLock::LockPathOf(path));
        std::optional<TLockHolder> holder;
        if (c.spoil == TSpoil::HoldLock) {
            holder.emplace(path);
            ASSERT_TRUE(holder->Held());
        }
        TMergedSave save = AppendingSave(path);
        if (c.spoil == TSpoil::FolderInPlace)
            save.Merge = [](std::string& AText) {
                AText = "ours\n";
                return std::string();
            };
        int polls = 0;
        if (c.stop)
            save.WhileWaiting = [&polls] { return ++polls < 3; };
        if (c.refuse)
            save.Merge = [](std::string&) { return std::string("not mine"); };
        bool merged = false, kept = false;
        if (!c.refuse && c.spoil != TSpoil::FolderInPlace) {
            save.Merge = [&merged, path](std::string& AText) {
                merged = true;
                AText = tktest::ReadFileBytes(path) + "ours\n";
                return std::string();
            };
        }
        save.OnSaved = [&kept] { kept = true; };
        const TMergedSaveResult result = save.Run();
        EXPECT_EQ(result.Status, c.status);
        EXPECT_NE(result.Reason.find(c.reason), std::string::npos) << result.Reason;
        EXPECT_EQ(kept, result.Saved());
        EXPECT_EQ(result.LockNotHad(), c.spoil == TSpoil::HoldLock || c.spoil == TSpoil::LockIsFolder);
        if (result.LockNotHad()) {
            EXPECT_FALSE(merged) << "the file was read without the lock";
        }
        if (c.stop) {
            EXPECT_EQ(polls, 3);
        }
        if (c.spoil == TSpoil::FolderInPlace) {
            EXPECT_TRUE(std::filesystem::is_directory(path));
        } else {
            EXPECT_EQ(tktest::ReadFileBytes(path), result.Saved() ? "theirs\nours\n" : "theirs\n");
        }
    }
}

// The first save into a folder that does not exist yet makes the folder,
// then takes the lock in it and writes.
TEST(MergedSave, FirstSaveMakesTheFolderAndTakesTheLockInIt)
{
    tktest::TempDir dir;
    const std::string path = dir.file("not/yet/list.txt");
    TMergedSave save;
    save.Path = path;
    save.LockTimeoutMs = 200;
    bool lockedWhileMerging = false;
    save.Merge = [&](std::string& AText) {
        lockedWhileMerging = TFileLock(path, 0).TimedOut();
        AText = "ours\n";
        return std::string();
    };
    const TMergedSaveResult result = save.Run();
    EXPECT_TRUE(result.Saved()) << result.Reason;
    EXPECT_TRUE(lockedWhileMerging);
    EXPECT_EQ(tktest::ReadFileBytes(path), "ours\n");
}

// Saves what loads: a text longer than the file's loader reads is not
// written, the old file stays, and the reason gives the sizes.
TEST(MergedSave, TextTheLoaderWouldRefuseIsNotWritten)
{
    tktest::TempDir dir;
    const std::string path = dir.file("list.txt");
    tktest::WriteFileBytes(path, "theirs\n");
    TMergedSave save = AppendingSave(path);
    save.MaxBytes = 11;
    const TMergedSaveResult refused = save.Run();
    EXPECT_EQ(refused.Status, TMergedSaveStatus::WriteFailed);
    EXPECT_EQ(refused.Error, EFBIG);
    EXPECT_NE(refused.Reason.find("it would take 12 bytes, more than the 11"), std::string::npos) << refused.Reason;
    EXPECT_EQ(tktest::ReadFileBytes(path), "theirs\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2)
        << "a temporary file stayed beside the file and its lock";
    save.MaxBytes = 12;
    EXPECT_TRUE(save.Run().Saved());
    EXPECT_EQ(tktest::ReadFileBytes(path), "theirs\nours\n");
}
