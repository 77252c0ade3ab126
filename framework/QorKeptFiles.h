#pragma once
// What a save that could not replace its file keeps beside it, and how the
// next start finds it again. A file is kept under the first free one of
// "<stem>.<ext>", "<stem>-2.<ext>" ... "<stem>-99.<ext>" (never replacing
// another one), written first into a temporary ".<stem>.XXXXXX" and named
// when whole. Only these names are the program's: a user's own
// "<stem>-my-palette.<ext>" beside them is never taken.
//
// The text-file writer's own temporary file (".<name>.<12 hex digits>~",
// left when a save was killed between writing and renaming) is the
// program's too; it is found only by one that holds the file's lock, as a
// save in progress holds it.

#include <cstdint>
#include <string>
#include <vector>

struct TKeptFileNames {
    // "colors-unsaved" and "txt" for "colors-unsaved.txt".
    std::string Stem;
    std::string Extension;
    // The file whose saves leave writer temporaries ("colors.txt"); empty
    // for none.
    std::string SavedName;
};

// Writes ABytes into a new file beside, under the first free kept name; its
// path, or empty (errno set) when none could be written.
// Bytes beyond AMaxBytes (what the file's reader takes) are not kept (EFBIG).
std::string KeepFileBeside(const std::string& ABytes, const std::string& AFolder, const TKeptFileNames& ANames,
                           uint64_t AMaxBytes = UINT64_MAX);

// True for "<stem>.<ext>" and "<stem>-N.<ext>" with N from 2 to 99.
bool IsKeptFileName(const std::string& AName, const TKeptFileNames& ANames);
// True for the temporary ".<stem>.XXXXXX" (six letters or digits).
bool IsKeepTemporaryName(const std::string& AName, const TKeptFileNames& ANames);
// True for the writer's temporary ".<saved name>.<12 hex digits>~".
bool IsSaveTemporaryName(const std::string& AName, const TKeptFileNames& ANames);

// The program's kept files in AFolder: the temporaries by name, then the
// kept files by number ("-2" before "-10"); the temporaries only when
// AWithTemporaries (the caller holds the saved file's lock), a keep's
// temporaries only while no keeper writes (the keepers' lock is free).
std::vector<std::string> FindKeptFiles(const std::string& AFolder, const TKeptFileNames& ANames,
                                       bool AWithTemporaries);

// What tells the very file at APath from another one put under its name
// later: its device, inode, size and last change in nanoseconds; empty when
// there is none. A window that took a kept file removes it only while this
// is what it was when taken (and the file holds what it read): a file kept
// later under the same name is another window's.
std::string KeptFileIdentity(const std::string& APath);
