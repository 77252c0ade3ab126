#pragma once
// One save of a file that other processes save as well (two instances
// closing at once, each with its own changes): under the file's lock, the
// file is read again as it stands now, the caller merges what it changed
// since the base it kept into that, and the result replaces the file at once
// (a temporary file renamed over it), so no instance replaces the file with
// a text made before another one's save, and a failed save leaves the old
// file as it was. The settings files and the picker's colour list are saved
// through it; each keeps its own base and its own merge.
//
// The lock is TFileLock's: the wait polls, and AWhileWaiting (when given) is
// called at every poll, so a window can go on answering and offer to stop.
// The file's folder is made before the lock is taken. Nothing is written
// without the lock: a wait that timed out or was stopped, and a lock that
// could not be taken at all, end the save unwritten with a reason, and the
// caller keeps what it would have written elsewhere.

#include <cstdint>
#include <functional>
#include <string>

enum class TMergedSaveStatus {
    Saved,
    // The merge refused to replace the file (Reason says why).
    Refused,
    // Another process held the lock for the whole time allowed.
    LockTimedOut,
    // AWhileWaiting stopped the wait.
    LockStopped,
    // The lock file could not be opened or made, or takes no lock (Reason
    // and Error say why).
    LockUnavailable,
    // The file could not be written (Reason and Error say why); the old file
    // is as it was.
    WriteFailed,
};

struct TMergedSaveResult {
    TMergedSaveStatus Status = TMergedSaveStatus::WriteFailed;
    // Why the file was not replaced, fit to be shown with its name: the
    // merge's reason, or the writer's; for the lock, who kept it.
    std::string Reason;
    // errno of a failed write (0 when the writer left none).
    int Error = 0;
    // The program that held the lock when the wait ended, while it still
    // runs (as it wrote its name into the lock file); empty when not known.
    std::string Holder;

    bool Saved() const { return Status == TMergedSaveStatus::Saved; }
    // True when the save ended for want of the lock (timed out, stopped or
    // unavailable): nothing was read or written.
    bool LockNotHad() const
    {
        return Status == TMergedSaveStatus::LockTimedOut || Status == TMergedSaveStatus::LockStopped ||
            Status == TMergedSaveStatus::LockUnavailable;
    }
};

struct TMergedSave {
    std::string Path;
    // How long the lock is waited for; a timed-out wait fails the save.
    int LockTimeoutMs = 20000;
    // The most bytes the file's loader reads: a longer text is not written
    // (WriteFailed, Error EFBIG), so what is saved loads again.
    uint64_t MaxBytes = UINT64_MAX;
    // The lock's poll; returning false stops the wait.
    std::function<bool()> WhileWaiting;
    // Under the lock: reads the file as it stands now, merges the caller's
    // changes since its base into it and puts the text to write (UTF-8) into
    // AText. A reason returned (not empty) keeps the file as it is.
    std::function<std::string(std::string& AText)> Merge;
    // Under the lock, once the file holds the text: the caller keeps what it
    // wrote as its new base, before another process can change the file.
    std::function<void()> OnSaved;

    TMergedSaveResult Run() const;
};
