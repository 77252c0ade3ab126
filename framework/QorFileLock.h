#pragma once
// An advisory lock between processes on one file, held by an object's life:
// a lock file beside the file ("." + its name + ".lock"), locked with flock.
// Processes that save the same file (two pickers closing at once) take it
// around the whole of "check what is there, read, merge, replace", so one
// never replaces the file with a list made before the other's save.
//
// Taking it waits (polling, never hanging on a lost holder for longer than
// ATimeoutMs); AWhileWaiting, when given, is called at every poll (about
// every 10 ms) and stops the wait by returning false - a window lets its
// events through there and offers to stop. A lock that could not be taken
// is never held: a lock file that cannot be opened or made (a missing,
// read-only or full folder) or that takes no lock reports Unavailable() with
// the error, and the caller writes nothing.
//
// The holder writes its program's name and process number into the lock
// file, so one that waits in vain can tell who keeps it.

#include <functional>
#include <string>

class TFileLock {
public:
    TFileLock(const std::string& AFileName, int ATimeoutMs, const std::function<bool()>& AWhileWaiting = {});
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // True while held.
    bool Held() const { return FFd >= 0 && FHeld; }
    // True when the lock file could not be opened or made, or its file system
    // takes no lock; Error() says why.
    bool Unavailable() const { return FError != 0; }
    // errno of the open or lock that failed (0 when none did).
    int Error() const { return FError; }
    // True when another process held the lock for the whole time allowed.
    bool TimedOut() const { return FFd >= 0 && !FHeld && !FStopped; }
    // True when AWhileWaiting stopped the wait.
    bool Stopped() const { return FStopped; }
    const std::string& LockPath() const { return FLockPath; }
    // The name of the program that holds the lock now (as its holder wrote
    // it), when that process still runs; empty when not known.
    std::string HolderName() const;
    // The same for the lock of AFileName, asked by one that does not hold or
    // wait on it.
    static std::string HolderNameOf(const std::string& AFileName);

    // The lock file's path for AFileName.
    static std::string LockPathOf(const std::string& AFileName);

private:
    std::string FLockPath;
    int FFd = -1;
    bool FHeld = false;
    bool FStopped = false;
    int FError = 0;
};
