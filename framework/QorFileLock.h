#pragma once
// An advisory lock between processes on one file, held by an object's life:
// a lock file beside the file ("." + its name + ".lock"), locked with flock.
// Processes that save the same file (two pickers closing at once) take it
// around the whole of "check what is there, read, merge, replace", so one
// never replaces the file with a list made before the other's save.
//
// Taking it waits (polling, never hanging on a lost holder for longer than
// ATimeoutMs). A lock file that cannot be made at all (a read-only or full
// folder) leaves the object unlocked with Usable() false: the save then goes
// ahead alone, as it would without the lock, and reports its own result.

#include <string>

class TFileLock {
public:
    TFileLock(const std::string& AFileName, int ATimeoutMs);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // True while held.
    bool Held() const { return FFd >= 0 && FHeld; }
    // False when the lock file could not be opened or made.
    bool Usable() const { return FFd >= 0; }
    // True when another process held the lock for the whole time allowed.
    bool TimedOut() const { return FFd >= 0 && !FHeld; }
    const std::string& LockPath() const { return FLockPath; }

    // The lock file's path for AFileName.
    static std::string LockPathOf(const std::string& AFileName);

private:
    std::string FLockPath;
    int FFd = -1;
    bool FHeld = false;
};
