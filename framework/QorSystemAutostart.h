#pragma once
// Entries of the all-users autostart folder, written and removed with root's
// rights, and the small program that does it: tinkola-autostart, built
// beside the program, started through pkexec by a program that is not root
// (a GUI never runs as root). A program running as root applies the same
// changes itself through ApplySystemAutostartChanges. No Qt.
//
// Command line:
//   tinkola-autostart { remove <file> | write <file> <arguments> } ...
// <file> is the entry's file name without ".desktop" and must be one of the
// program's own entries (SystemAutostartOwnEntries: its Run entry, its
// startup entry and its tray entry); <arguments> is "" or "-tray". The
// helper writes the program's own command line: the program file
// kSystemAutostartProgramFile in the helper's own folder (as the kernel
// names it, /proc/self/exe), never a path or a name its caller gives. Every
// change is checked before the first is made; exit 0 when all were made, 1
// when one failed (the rest are skipped), 2 when the command line was
// refused (nothing touched).
//
// The folder is the helper's own choice, never its caller's:
// - Under pkexec (PKEXEC_UID set, which pkexec's caller cannot remove) or
//   started set-user-id, the environment is the caller's and is not read:
//   the folder is kDefaultSystemAutostartFolder.
// - Otherwise the helper already runs with its caller's rights and
//   environment (a root shell, the tests): the folder is
//   SystemAutostartFolder(), so XDG_CONFIG_DIRS moves it.
// Either way the folder is opened from "/" one component at a time without
// following a symbolic link in any of them, must be owned by the writing
// user and writable by no one else, and every change is made relative to
// that handle, so swapping a folder on the path changes nothing.
// File names are plain file names (not empty, ".", "..", no "/") without
// control characters; no value holds a NUL. Name and Exec are written
// escaped as any desktop entry (AutostartLauncherText), so no value can add
// a line of its own. A write goes to a hidden temporary file in the folder,
// renamed over the entry.

#include <string>
#include <vector>

inline constexpr const char* kSystemAutostartHelperName = "tinkola-autostart";
// The program the helper starts entries for: its name (the entries' base
// name, blanks removed) and its file, in the helper's folder.
inline constexpr const char* kSystemAutostartProgramName = "Tinkola";
inline constexpr const char* kSystemAutostartProgramFile = "tinkola";
// The all-users folder the XDG rules give when nothing overrides them.
inline constexpr const char* kDefaultSystemAutostartFolder = "/etc/xdg/autostart";
// A Run value's file name ends so, beside a startup entry of the same name;
// the tray entry's name ends so and starts the program with the argument.
inline constexpr const char* kAutostartRunSuffix = "-run";
inline constexpr const char* kAutostartTraySuffix = "Tray";
inline constexpr const char* kAutostartTrayArgument = "-tray";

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

// One entry the helper may write or remove: its file name and its Name.
struct TSystemAutostartOwnEntry {
    std::string FileName;
    std::string EntryName;
};
std::vector<TSystemAutostartOwnEntry> SystemAutostartOwnEntries();

// The folder part of a path, without the last slash ("/" for a file in the
// root, empty for a path without a slash).
std::string FolderOfPath(const std::string& APath);

// The whole desktop entry of an autostart value or launcher: Type, Name, Exec
// (the program quoted, then the arguments) and Path (the program's folder).
std::string AutostartLauncherText(const std::string& AName, const std::string& AProgramPath,
                                  const std::string& AArguments);

// The first config folder + "/autostart": the all-users folder as this
// session sees it.
std::string SystemAutostartFolder();
// The folder the helper writes (see above).
std::string HelperSystemAutostartFolder();

// Whether the entry <file>.desktop exists in the all-users folder (a
// removal of a missing entry needs no rights).
bool SystemAutostartEntryExists(const std::string& AFileName);

// Checks every change, opens SystemAutostartFolder() as described above and
// makes them in order; True when all were made. Nothing is touched when a
// check fails.
bool ApplySystemAutostartChanges(const TSystemAutostartChanges& AChanges);

// The program a helper at AHelperPath writes into its entries.
std::string SystemAutostartHelperProgram(const std::string& AHelperPath);
// Whether the helper at AHelperPath makes exactly this change: one of its
// own entries, with its Name, its program and arguments "" or "-tray".
bool IsSystemAutostartHelperChange(const TSystemAutostartChange& AChange, const std::string& AHelperPath);

// The helper's arguments for the changes.
std::vector<std::string> SystemAutostartHelperArguments(const TSystemAutostartChanges& AChanges);

// The helper's work on its arguments (without the program name); the exit code.
int RunSystemAutostartHelper(const std::vector<std::string>& AArguments, std::string& AError);
