#include "QorSystemAutostart.h"

#include "QorBasic.h"
#include "QorFileAndDirFuncs.h"
#include "QorTypes.h"
#include "XdgDesktopEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kAutostart = "/autostart";
constexpr std::string_view kDesktopSuffix = ".desktop";

bool HasNul(const std::string& AText) { return AText.find('\0') != std::string::npos; }

// Absolute, last component "autostart", no empty, "." or ".." component: the
// shape every all-users autostart folder has, whatever the session's list.
bool HasAutostartFolderShape(const std::string& AFolder)
{
    if (AFolder.size() < 2 || AFolder[0] != kPathDelim || HasNul(AFolder) || !AFolder.ends_with(kAutostart))
        return false;
    size_t start = 1;
    while (start <= AFolder.size()) {
        size_t end = AFolder.find(kPathDelim, start);
        if (end == std::string::npos)
            end = AFolder.size();
        const std::string_view part(AFolder.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool IsValidChange(const TSystemAutostartChange& AChange)
{
    if (!IsPlainFileName(AChange.FileName))
        return false;
    if (AChange.Remove)
        return true;
    return !AChange.ProgramPath.empty() && !HasNul(AChange.EntryName) && !HasNul(AChange.ProgramPath) &&
        !HasNul(AChange.Arguments);
}

class TFolderHandle {
public:
    explicit TFolderHandle(const std::string& AFolder)
        : FFd(open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
    {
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
        struct stat info;
        return FFd >= 0 && fstat(FFd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
            (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }
    int Fd() const { return FFd; }

private:
    int FFd;
};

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

bool WriteEntry(int AFolder, const std::string& AFile, const std::string& AText)
{
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = "." + AFile + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = openat(AFolder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // Every user's session reads the entry, whatever the writer's umask.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, AText) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && renameat(AFolder, temporary.c_str(), AFolder, AFile.c_str()) == 0;
    if (!ok)
        unlinkat(AFolder, temporary.c_str(), 0);
    return ok;
}

// True when nothing is left under the name.
bool RemoveEntry(int AFolder, const std::string& AFile)
{
    if (unlinkat(AFolder, AFile.c_str(), 0) != 0 && errno != ENOENT)
        return false;
    struct stat info;
    return fstatat(AFolder, AFile.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

int ApplyChanges(const std::string& AFolder, const TSystemAutostartChanges& AChanges, std::string& AError)
{
    if (!IsSystemAutostartFolderName(AFolder)) {
        AError = "not the all-users autostart folder: " + AFolder;
        return kSystemAutostartRefused;
    }
    if (!std::all_of(AChanges.begin(), AChanges.end(), IsValidChange)) {
        AError = "an entry name is not a plain file name, or a value holds a NUL";
        return kSystemAutostartRefused;
    }
    const TFolderHandle folder(AFolder);
    if (!folder.IsTrusted()) {
        AError = "not a folder of this user that only this user may write: " + AFolder;
        return kSystemAutostartRefused;
    }
    for (const TSystemAutostartChange& change : AChanges) {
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

} // namespace

std::string FolderOfPath(const std::string& APath)
{
    const size_t slash = APath.rfind(kPathDelim);
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string(kPathDelimStr) : APath.substr(0, slash);
}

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
    std::string first = XdgConfigDirs().front();
    while (first.size() > 1 && first.back() == kPathDelim)
        first.pop_back();
    return (first == kPathDelimStr ? std::string() : first) + std::string(kAutostart);
}

bool SystemAutostartEntryExists(const std::string& AFileName)
{
    struct stat info;
    return IsPlainFileName(AFileName) &&
        lstat((SystemAutostartFolder() + kPathDelimStr + AFileName + std::string(kDesktopSuffix)).c_str(), &info) == 0;
}

bool IsSystemAutostartFolderName(const std::string& AFolder)
{
    if (!HasAutostartFolderShape(AFolder))
        return false;
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    return !dirs || !*dirs || AFolder == SystemAutostartFolder();
}

bool ApplySystemAutostartChanges(const std::string& AFolder, const TSystemAutostartChanges& AChanges)
{
    std::string error;
    return ApplyChanges(AFolder, AChanges, error) == kSystemAutostartDone;
}

std::vector<std::string> SystemAutostartHelperArguments(const std::string& AFolder,
                                                        const TSystemAutostartChanges& AChanges)
{
    std::vector<std::string> arguments{AFolder};
    for (const TSystemAutostartChange& change : AChanges) {
        if (change.Remove)
            arguments.insert(arguments.end(), {"remove", change.FileName});
        else
            arguments.insert(arguments.end(),
                             {"write", change.FileName, change.EntryName, change.ProgramPath, change.Arguments});
    }
    return arguments;
}

int RunSystemAutostartHelper(const std::vector<std::string>& AArguments, std::string& AError)
{
    if (AArguments.size() < 2) {
        AError = "usage: " + std::string(kSystemAutostartHelperName) +
            " <folder> { remove <file> | write <file> <name> <program> <arguments> } ...";
        return kSystemAutostartRefused;
    }
    TSystemAutostartChanges changes;
    for (size_t i = 1; i < AArguments.size();) {
        const std::string& verb = AArguments[i];
        const size_t values = verb == "remove" ? 1 : verb == "write" ? 4 : 0;
        if (values == 0 || AArguments.size() - i - 1 < values) {
            AError = "unknown or incomplete change at argument " + std::to_string(i + 1);
            return kSystemAutostartRefused;
        }
        TSystemAutostartChange change;
        change.Remove = values == 1;
        change.FileName = AArguments[i + 1];
        if (!change.Remove) {
            change.EntryName = AArguments[i + 2];
            change.ProgramPath = AArguments[i + 3];
            change.Arguments = AArguments[i + 4];
        }
        changes.push_back(std::move(change));
        i += values + 1;
    }
    return ApplyChanges(AArguments[0], changes, AError);
}
