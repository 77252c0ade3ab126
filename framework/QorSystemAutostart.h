#pragma once
// Entries of the all-users autostart folder, written and removed with root's
// rights, and the small program that does it: tinkola-autostart, built
// beside the program, started through pkexec by a program that is not root
// (a GUI never runs as root). A program running as root applies the same
// changes itself through ApplySystemAutostartChanges. No Qt.
//
// Command line (after pkexec, which clears the environment, so the folder
// comes as an argument):
//   tinkola-autostart <folder> { remove <file> | write <file> <name> <program> <arguments> } ...
// <file> is the entry's file name without ".desktop"; <name> its Name,
// <program> and <arguments> its Exec (<arguments> may be empty). Every change
// is checked before the first is made; exit 0 when all were made, 1 when one
// failed (the rest are skipped), 2 when the command line was refused (nothing
// touched).
//
// The folder rule, checked by whoever writes:
// - With XDG_CONFIG_DIRS in the environment, the folder is exactly its first
//   absolute entry + "/autostart" (SystemAutostartFolder).
// - Without it (under pkexec), the folder is an absolute path whose last
//   component is "autostart", with no empty, "." or ".." component.
// - Either way it is an existing folder, not a symbolic link, owned by the
//   writing user (root under pkexec) and writable by no one else. It is opened
//   once and every change is made relative to that handle, so swapping a
//   folder on the path afterwards changes nothing.
// File names are plain file names (not empty, ".", "..", no "/"); no value
// holds a NUL. Name and Exec are written escaped as any desktop entry
// (AutostartLauncherText), so no value can add a line of its own. A write
// goes to a hidden temporary file in the folder, renamed over the entry.

#include <string>
#include <vector>

inline constexpr const char* kSystemAutostartHelperName = "tinkola-autostart";

// Exit codes of the helper.
inline constexpr int kSystemAutostartDone = 0;
inline constexpr int kSystemAutostartFailed = 1;
inline constexpr int kSystemAutostartRefused = 2;

struct TSystemAutostartChange {
    bool Remove = false;
    std::string FileName; // without ".desktop"
    std::string EntryName;
    std::string ProgramPath;
    std::string Arguments;
};
using TSystemAutostartChanges = std::vector<TSystemAutostartChange>;

// The folder part of a path, without the last slash ("/" for a file in the
// root, empty for a path without a slash).
std::string FolderOfPath(const std::string& APath);

// The whole desktop entry of an autostart value or launcher: Type, Name, Exec
// (the program quoted, then the arguments) and Path (the program's folder).
std::string AutostartLauncherText(const std::string& AName, const std::string& AProgramPath,
                                  const std::string& AArguments);

// The first config folder + "/autostart".
std::string SystemAutostartFolder();

// Whether the entry <file>.desktop exists in the all-users folder (a
// removal of a missing entry needs no rights).
bool SystemAutostartEntryExists(const std::string& AFileName);

// Whether AFolder passes the name part of the folder rule in this process's
// environment (the folder itself is checked when it is opened).
bool IsSystemAutostartFolderName(const std::string& AFolder);

// Checks the folder and every change, then makes them in order; True when
// all were made. Nothing is touched when a check fails.
bool ApplySystemAutostartChanges(const std::string& AFolder, const TSystemAutostartChanges& AChanges);

// The helper's arguments for the changes (the folder first).
std::vector<std::string> SystemAutostartHelperArguments(const std::string& AFolder,
                                                        const TSystemAutostartChanges& AChanges);

// The helper's work on its arguments (without the program name); the exit code.
int RunSystemAutostartHelper(const std::vector<std::string>& AArguments, std::string& AError);
