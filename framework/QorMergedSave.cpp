/*
 * Runs one merged save in a fixed order: make the file's folder, take the file's lock through
 * TFileLock while polling WhileWaiting, call Merge under that lock for the text, write the text as
 * a replacing UTF-8 file with no BOM capped at MaxBytes, then call OnSaved. Each early return
 * fills in Status, Reason and Error for the step that ended the save. The result starts as
 * WriteFailed, so a failed write and a merge that ran out of memory need no status of their own.
 */
#include "QorMergedSave.h"

#include "QorFileLock.h"
#include "QorTextFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

TMergedSaveResult TMergedSave::Run() const
{
    TMergedSaveResult result;
    // The lock file lies in the file's folder: a first save makes it first.
    if (!Path.empty()) {
        const std::filesystem::path folder = std::filesystem::path(Path).parent_path();
        // The error is left unchecked; the lock and the write that follow are what end the save.
        std::error_code error;
        if (!folder.empty())
            std::filesystem::create_directories(folder, error);
    }
    const TFileLock lock(Path, LockTimeoutMs, WhileWaiting);
    if (lock.Unavailable()) {
        result.Status = TMergedSaveStatus::LockUnavailable;
        result.Error = lock.Error();
        result.Reason = "its lock file " + std::filesystem::path(lock.LockPath()).filename().string() +
            " could not be made or locked (" + std::strerror(lock.Error()) + ")";
        return result;
    }
    if (!lock.Held()) {
        result.Status = lock.Stopped() ? TMergedSaveStatus::LockStopped : TMergedSaveStatus::LockTimedOut;
        result.Holder = lock.HolderName();
        result.Reason = (result.Holder.empty() ? std::string("another program") : result.Holder) +
            (lock.Stopped() ? " kept it locked, and waiting for it was stopped" : " kept it locked");
        return result;
    }
    std::string text;
    if (Merge) {
        try {
            result.Reason = Merge(text);
        } catch (const std::bad_alloc&) {
            // A text too large to be made is a save that failed.
            result.Error = ENOMEM;
            result.Reason = std::strerror(ENOMEM);
            return result;
        }
        if (!result.Reason.empty()) {
            result.Status = TMergedSaveStatus::Refused;
            return result;
        }
    }
    // Cleared so that a failure the writer reports without setting errno reads as Error 0.
    errno = 0;
    if (!SaveTextFile(text, Path, kEncodingUTF8, TSaveMode::Replace, TBOMMode::NoBOM, MaxBytes)) {
        result.Error = errno;
        // For example, a 5000-byte text with MaxBytes 4096 gives "it would take 5000 bytes, more
        // than the 4096 that can be read back". Any other errno goes to SaveTextFileFailure.
        result.Reason = result.Error == EFBIG && text.size() > MaxBytes
            ? "it would take " + std::to_string(text.size()) + " bytes, more than the " +
                std::to_string(MaxBytes) + " that can be read back"
            : SaveTextFileFailure(Path, result.Error);
        return result;
    }
    result.Status = TMergedSaveStatus::Saved;
    // The lock object is still in scope here, so the caller takes its new base before the lock is
    // let go.
    if (OnSaved)
        OnSaved();
    return result;
}
