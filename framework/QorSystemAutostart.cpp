/*
 * Applies a list of changes to desktop entries in the all-users autostart folder, either directly
 * through ApplySystemAutostartChanges or inside the elevated helper through
 * RunSystemAutostartHelper. The helper parses its arguments into TSystemAutostartChange values and
 * fills in the program path itself from its own executable's folder. It then checks each change
 * against the fixed list from SystemAutostartOwnEntries. ApplyChanges validates every change
 * first, opens the folder with TFolderHandle without following links and checks its owner and
 * permissions. It then writes each entry through a temporary file and a rename, or removes it,
 * stopping at the first failure. SystemAutostartHelperArguments builds the matching argument list
 * on the caller's side.
 */
#include "QorSystemAutostart.h"

#include "QorBasic.h"
#include "QorFileAndDirFuncs.h"
#include "QorTypes.h"
#include "XdgDesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

// Appended to the first config folder in SystemAutostartFolder; its leading slash is the
// separator.
constexpr std::string_view kAutostart = "/autostart";
constexpr std::string_view kDesktopSuffix = ".desktop";

// A std::string may hold NUL bytes anywhere; one found at any position counts.
bool HasNul(const std::string& AText) { return AText.find('\0') != std::string::npos; }

// Bytes below 0x20 (tab and newline included) and DEL count; bytes of 0x80 and above pass, so
// UTF-8 text is kept.
bool HasControlCharacter(const std::string& AText)
{
    return std::any_of(AText.begin(), AText.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A file name of an entry: plain, and nothing a desktop or a listing would
// show as a second line or a control sequence.
bool IsEntryFileName(const std::string& AName) { return IsPlainFileName(AName) && !HasControlCharacter(AName); }

// A removal needs only a usable file name. A write also needs a non-empty program path, no NUL in
// any of its values, and a Name without control characters.
bool IsValidChange(const TSystemAutostartChange& AChange)
{
    if (!IsEntryFileName(AChange.FileName))
        return false;
    if (AChange.Remove)
        return true;
    return !AChange.ProgramPath.empty() && !HasNul(AChange.EntryName) && !HasControlCharacter(AChange.EntryName) &&
        !HasNul(AChange.ProgramPath) && !HasNul(AChange.Arguments);
}

// Owns one directory descriptor, or -1 when the open failed. It is closed in the destructor and
// copying is deleted, so the descriptor is closed exactly once.
class TFolderHandle {
public:
    // Opens the absolute path from "/" one component at a time, following no
    // symbolic link in any of them: a link anywhere (a parent pointing at a
    // root folder, /proc/self/root, /proc/<pid>/root of another mount
    // namespace) fails the open instead of leading elsewhere.
    explicit TFolderHandle(const std::string& AFolder)
    {
        // Only absolute paths of at least two characters are tried, so "/" alone and relative
        // paths leave FFd at -1.
        if (AFolder.size() < 2 || AFolder[0] != kPathDelim || HasNul(AFolder))
            return;
        int fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        size_t start = 1;
        // Each pass opens one component. For "/etc/xdg/autostart", start takes the values 1, 5 and
        // 9, giving the parts "etc", "xdg" and "autostart". Then start becomes 19, which is past
        // the size of 18, and the loop ends holding the last folder's descriptor.
        while (fd >= 0 && start <= AFolder.size()) {
            size_t end = AFolder.find(kPathDelim, start);
            if (end == std::string::npos)
                end = AFolder.size();
            const std::string part = AFolder.substr(start, end - start);
            int next = -1;
            // An empty part (from "//" or a trailing slash), "." or ".." leaves next at -1, so
            // such a path fails instead of being normalised.
            if (!part.empty() && part != "." && part != "..")
                next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // The parent is closed whether or not the child opened; once fd is -1 the loop stops
            // and FFd ends up -1.
            close(fd);
            fd = next;
            start = end + 1;
        }
        FFd = fd;
    }
    ~TFolderHandle()
    {
        if (FFd >= 0)
            close(FFd);
    }
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;

    // Owned by the writing user and writable by no one else, so no other
    // user can place a link or a file of their own in it.
    bool IsTrusted() const
    {
        // fstat on the held descriptor checks the folder actually opened, not whatever the path
        // names by now.
        struct stat info;
        return FFd >= 0 && fstat(FFd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
            (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }
    int Fd() const { return FFd; }

private:
    int FFd = -1;
};

// Loops because write may take fewer bytes than asked. EINTR retries; a zero result, or a negative
// one with any other error, gives False.
bool WriteAll(int AFd, const std::string& ABytes)
{
    size_t done = 0;
    while (done < ABytes.size()) {
        const ssize_t written = write(AFd, ABytes.data() + done, ABytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// The temporary name starts with a dot so it is hidden, and it holds the pid and a counter. For
// example, "A.desktop" with pid 42 and counter 0 gives ".A.desktop.42-0.tmp". O_EXCL with
// O_NOFOLLOW refuses any existing name, a link included. On EEXIST the next counter value is
// tried, up to 100 times.
bool WriteEntry(int AFolder, const std::string& AFile, const std::string& AText)
{
    // Shared by every call in the process and atomic, so concurrent writers never draw the same
    // number.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = "." + AFile + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = openat(AFolder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Any error other than an existing name ends the attempt at once.
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Every user's session reads the entry, whatever the writer's umask.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, AText) && fsync(fd) == 0;
    // close runs even after an earlier failure so the descriptor never leaks, and its own result
    // is checked as well.
    ok = close(fd) == 0 && ok;
    // renameat replaces the entry in one step, so a reader sees either the old text or the whole
    // new text; it runs only when every byte was written and synced.
    ok = ok && renameat(AFolder, temporary.c_str(), AFolder, AFile.c_str()) == 0;
    // On any failure the temporary file is removed so no hidden leftovers build up in the folder.
    if (!ok)
        unlinkat(AFolder, temporary.c_str(), 0);
    return ok;
}

// True when nothing is left under the name.
bool RemoveEntry(int AFolder, const std::string& AFile)
{
    // A name that is already missing is not an error, so removing twice succeeds.
    if (unlinkat(AFolder, AFile.c_str(), 0) != 0 && errno != ENOENT)
        return false;
    struct stat info;
    // The check after unlinking does not follow links, so a link left under the name counts as
    // present; only ENOENT proves the name is free.
    return fstatat(AFolder, AFile.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// Every change is validated before the folder is opened, so one bad change refuses the whole list
// with nothing touched. Changes are then made in order. The first failure returns
// kSystemAutostartFailed, leaving earlier changes made and later ones not tried.
int ApplyChanges(const std::string& AFolder, const TSystemAutostartChanges& AChanges, std::string& AError)
{
    if (!std::all_of(AChanges.begin(), AChanges.end(), IsValidChange)) {
        AError = "an entry name is not a plain file name, or a value holds a NUL or a control character";
        return kSystemAutostartRefused;
    }
    const TFolderHandle folder(AFolder);
    if (!folder.IsTrusted()) {
        AError = "not a folder reached without links, of this user, that only this user may write: " + AFolder;
        return kSystemAutostartRefused;
    }
    for (const TSystemAutostartChange& change : AChanges) {
        // FileName carries no suffix; "A-run" becomes "A-run.desktop" here.
        const std::string file = change.FileName + std::string(kDesktopSuffix);
        const bool ok = change.Remove
            ? RemoveEntry(folder.Fd(), file)
            : WriteEntry(folder.Fd(), file,
                         AutostartLauncherText(change.EntryName, change.ProgramPath, change.Arguments));
        if (!ok) {
            AError = "cannot " + std::string(change.Remove ? "remove " : "write ") + file;
            return kSystemAutostartFailed;
        }
    }
    return kSystemAutostartDone;
}

// The helper's own file as the kernel knows it; empty when it cannot be told.
std::string OwnExecutable()
{
    // readlink adds no terminator, and a result that fills all 4096 bytes may have been cut short,
    // so such a result is refused.
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<size_t>(length));
    // A helper replaced while it runs has no file of its own any more.
    if (path[0] != kPathDelim || path.ends_with(" (deleted)"))
        return {};
    return path;
}

// Compares the requested program with the file kSystemAutostartProgramFile beside the helper.
// Identical text matches; otherwise stat, which follows links, must find both on the same device
// and inode. A file missing on either side makes stat fail and gives False.
bool IsOwnProgram(const std::string& AProgramPath, const std::string& AHelperPath)
{
    const std::string own = SystemAutostartHelperProgram(AHelperPath);
    if (own.empty())
        return false;
    if (AProgramPath == own)
        return true;
    // The caller may name the program through another path to the same file.
    struct stat first, second;
    return stat(AProgramPath.c_str(), &first) == 0 && stat(own.c_str(), &second) == 0 &&
        first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

// A trailing slash counts as the last one, so "/a/b/" gives "/a/b".
std::string FolderOfPath(const std::string& APath)
{
    const size_t slash = APath.rfind(kPathDelim);
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string(kPathDelimStr) : APath.substr(0, slash);
}

// Keys go in a fixed order: Type, Name, Exec, Path. Path is the program's folder, used as the
// working folder, and is empty when the program path has no slash.
std::string AutostartLauncherText(const std::string& AName, const std::string& AProgramPath,
                                  const std::string& AArguments)
{
    return BuildDesktopEntry({{"Type", "Application"},
                              {"Name", AName},
                              {"Exec", ExecCommand(AProgramPath, AArguments)},
                              {"Path", FolderOfPath(AProgramPath)}});
}

std::string SystemAutostartFolder()
{
    // Trailing slashes are dropped and a lone "/" becomes empty. So "/etc/xdg/" gives
    // "/etc/xdg/autostart" and "/" gives "/autostart", without a doubled slash.
    std::string first = XdgConfigDirs().front();
    while (first.size() > 1 && first.back() == kPathDelim)
        first.pop_back();
    return (first == kPathDelimStr ? std::string() : first) + std::string(kAutostart);
}

std::string HelperSystemAutostartFolder()
{
    // pkexec sets PKEXEC_UID and its caller cannot take it away; a set-user-id
    // start keeps the caller's environment. Neither may steer the folder.
    if (std::getenv("PKEXEC_UID") || getuid() != geteuid() || getgid() != getegid())
        return kDefaultSystemAutostartFolder;
    return SystemAutostartFolder();
}

// Three entries: "<name>-run" and "<name>", both with Name <name>, and "<name>Tray" with Name
// "<name>Tray". These are the only file names the helper accepts.
std::vector<TSystemAutostartOwnEntry> SystemAutostartOwnEntries()
{
    const std::string name = kSystemAutostartProgramName;
    const std::string tray = name + kAutostartTraySuffix;
    return {{name + kAutostartRunSuffix, name}, {name, name}, {tray, tray}};
}

// lstat is used, so a dangling link under the name still counts as existing. An invalid name gives
// False without touching the file system.
bool SystemAutostartEntryExists(const std::string& AFileName)
{
    struct stat info;
    return IsEntryFileName(AFileName) &&
        lstat((SystemAutostartFolder() + kPathDelimStr + AFileName + std::string(kDesktopSuffix)).c_str(), &info) == 0;
}

// The error text is dropped, and both Failed and Refused give False.
bool ApplySystemAutostartChanges(const TSystemAutostartChanges& AChanges)
{
    std::string error;
    return ApplyChanges(SystemAutostartFolder(), AChanges, error) == kSystemAutostartDone;
}

// A relative or slash-free helper path gives empty, which callers treat as refusal. A helper
// "/opt/x/h" gives "/opt/x/" plus the program file, and a helper in "/" gives "/" plus the program
// file.
std::string SystemAutostartHelperProgram(const std::string& AHelperPath)
{
    const std::string folder = FolderOfPath(AHelperPath);
    if (folder.empty() || folder[0] != kPathDelim)
        return {};
    return (folder == kPathDelimStr ? std::string() : folder) + kPathDelimStr + kSystemAutostartProgramFile;
}

// Only file names from SystemAutostartOwnEntries pass. A removal needs nothing more. A write must
// carry that entry's own Name, no arguments or the tray argument, and a program that is the
// helper's neighbouring program file.
bool IsSystemAutostartHelperChange(const TSystemAutostartChange& AChange, const std::string& AHelperPath)
{
    const std::vector<TSystemAutostartOwnEntry> own = SystemAutostartOwnEntries();
    const auto entry = std::find_if(own.begin(), own.end(), [&AChange](const TSystemAutostartOwnEntry& AEntry) {
        return AEntry.FileName == AChange.FileName;
    });
    if (entry == own.end())
        return false;
    if (AChange.Remove)
        return true;
    return AChange.EntryName == entry->EntryName &&
        (AChange.Arguments.empty() || AChange.Arguments == kAutostartTrayArgument) &&
        IsOwnProgram(AChange.ProgramPath, AHelperPath);
}

std::vector<std::string> SystemAutostartHelperArguments(const TSystemAutostartChanges& AChanges)
{
    std::vector<std::string> arguments;
    for (const TSystemAutostartChange& change : AChanges) {
        if (change.Remove)
            arguments.insert(arguments.end(), {"remove", change.FileName});
        else
            arguments.insert(arguments.end(), {"write", change.FileName, change.Arguments});
    }
    return arguments;
}

int RunSystemAutostartHelper(const std::vector<std::string>& AArguments, std::string& AError)
{
    // Under a caller's file-size limit a write fails instead of ending the
    // helper, so the temporary file is removed and the failure reported.
    std::signal(SIGXFSZ, SIG_IGN);
    if (AArguments.empty()) {
        AError = "usage: " + std::string(kSystemAutostartHelperName) +
            " { remove <file> | write <file> <arguments> } ...";
        return kSystemAutostartRefused;
    }
    // The program path comes from the kernel's name for this executable, never from the arguments.
    const std::string helper = OwnExecutable();
    const std::string program = SystemAutostartHelperProgram(helper);
    if (program.empty()) {
        AError = "cannot tell this helper's own folder";
        return kSystemAutostartRefused;
    }
    const std::vector<TSystemAutostartOwnEntry> own = SystemAutostartOwnEntries();
    TSystemAutostartChanges changes;
    for (size_t i = 0; i < AArguments.size();) {
        const std::string& verb = AArguments[i];
        // values is the number of operands: 1 for remove, 2 for write, and 0 for an unknown verb.
        // Since i is below the size, size - i - 1 cannot wrap. For example, "write", "A" (size 2,
        // i 0) leaves one operand, fewer than 2, and is refused.
        const size_t values = verb == "remove" ? 1 : verb == "write" ? 2 : 0;
        if (values == 0 || AArguments.size() - i - 1 < values) {
            AError = "unknown or incomplete change at argument " + std::to_string(i + 1);
            return kSystemAutostartRefused;
        }
        TSystemAutostartChange change;
        change.Remove = values == 1;
        change.FileName = AArguments[i + 1];
        if (!change.Remove) {
            const auto entry = std::find_if(own.begin(), own.end(), [&change](const TSystemAutostartOwnEntry& AEntry) {
                return AEntry.FileName == change.FileName;
            });
            // An unknown file name gets an empty Name here and is then refused by
            // IsSystemAutostartHelperChange.
            change.EntryName = entry == own.end() ? std::string() : entry->EntryName;
            change.ProgramPath = program;
            change.Arguments = AArguments[i + 2];
        }
        // i + 2 is the 1-based position of the file name, which is the argument at fault.
        if (!IsSystemAutostartHelperChange(change, helper)) {
            AError = "not an entry of " + std::string(kSystemAutostartProgramName) + " at argument " +
                std::to_string(i + 2);
            return kSystemAutostartRefused;
        }
        changes.push_back(std::move(change));
        i += values + 1;
    }
    // ApplyChanges validates the collected changes once more and writes them to the folder
    // HelperSystemAutostartFolder chooses, not one taken from the arguments.
    return ApplyChanges(HelperSystemAutostartFolder(), changes, AError);
}
