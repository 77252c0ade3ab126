/*
 * Lists folders and gathers facts about them through POSIX directory streams, and works out the
 * XDG and desktop folders from the environment, the user database and user-dirs.dirs. Folder reads
 * go through OpenFolder, and KindOf classifies each entry, calling stat only when the entry's type
 * does not already settle the question. CountFolder recurses into real sub-folders and passes
 * linked folders over, so a link loop cannot make it recurse without end. Path results lose their
 * trailing delimiter through WithoutDelimiter, while a lone "/" is kept.
 */
#include "QorFileAndDirFuncs.h"

#include "QorTypes.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// Lets DirHandle close the stream, together with the descriptor that fdopendir took over, on every
// way out of a function.
struct DirCloser {
    void operator()(DIR* ADir) const { closedir(ADir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Only "." and ".." are skipped, so a name such as "..x" still counts as an entry, though a hidden
// one.
bool IsDotOrDotDot(const char* AName)
{
    return AName[0] == '.' && (AName[1] == '\0' || (AName[1] == '.' && AName[2] == '\0'));
}

bool IsHiddenName(const char* AName) { return AName[0] == '.'; }

std::string WithDelimiter(const std::string& AFolder)
{
    if (!AFolder.empty() && AFolder.back() == kPathDelim)
        return AFolder;
    return AFolder + kPathDelim;
}

std::string WithoutDelimiter(const std::string& AFolder)
{
    std::string s = AFolder;
    // The size check stops at one byte, so "/" stays "/" and "/a//" becomes "/a".
    while (s.size() > 1 && s.back() == kPathDelim)
        s.pop_back();
    return s;
}

bool IsExistingFolder(const std::string& APath)
{
    struct stat st;
    return !APath.empty() && stat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What an entry is, asking the file system only when the directory entry does
// not say. Links are resolved for the kind; AIsLink tells that it was one.
enum class EntryKind { Folder, File, Gone };

// ASize null means the caller only needs the kind, so a DT_REG entry returns with no stat call at
// all. With ASize set, every non-folder entry is stat'ed to read its size. A non-regular file such
// as a device or fifo counts as a file of size 0.
EntryKind KindOf(int ADirFd, const dirent* AEntry, bool& AIsLink, int64_t* ASize)
{
    AIsLink = AEntry->d_type == DT_LNK;
    // DT_DIR is never a link, so AIsLink is already right when the function returns here.
    if (AEntry->d_type == DT_DIR)
        return EntryKind::Folder;
    if (!ASize && AEntry->d_type == DT_REG)
        return EntryKind::File;
    struct stat st;
    // The first fstatat follows links, so a link to a folder comes back as Folder while AIsLink
    // stays set.
    if (fstatat(ADirFd, AEntry->d_name, &st, 0) != 0) {
        // A dangling link is still an entry of the folder: a file of its own size.
        if (fstatat(ADirFd, AEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::Gone;
    }
    // Some file systems leave d_type as DT_UNKNOWN, so AIsLink is set only by a separate
    // lstat-style call.
    if (AEntry->d_type == DT_UNKNOWN) {
        struct stat lst;
        AIsLink = fstatat(ADirFd, AEntry->d_name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode);
    }
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    if (ASize)
        *ASize = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    return EntryKind::File;
}

DirHandle OpenFolder(const std::string& AFolder)
{
    // O_DIRECTORY makes a path that is not a folder fail here rather than in readdir. O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = fdopendir(fd);
    // On success fdopendir owns fd and closedir releases it; on failure fd is still ours and must
    // be closed here.
    if (!dir)
        close(fd);
    return DirHandle(dir);
}

struct FolderCounts {
    int64_t files = 0;
    int64_t folders = 0;
    int64_t size = 0;
    int32_t depth = 0;
};

// Counts one folder; sub-folders are walked when ARecursive. Linked folders
// count but are not walked.
bool CountFolder(const std::string& AFolder, bool ARecursive, bool AIncludeHidden, FolderCounts& ACounts,
                 FolderCounts* ADirect)
{
    // ADirect is not reset here; only the top-level call passes it, and recursive calls pass
    // nullptr, so it counts only the first level.
    ACounts = {};
    DirHandle dir = OpenFolder(AFolder);
    // An existing folder that cannot be opened, for example for lack of permission, still reports
    // success with all counts at 0.
    if (!dir)
        return IsExistingFolder(AFolder);
    const std::string prefix = WithDelimiter(AFolder);
    bool hasSubFolder = false;
    int32_t deepest = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name) || (!AIncludeHidden && IsHiddenName(entry->d_name)))
            continue;
        bool isLink = false;
        int64_t size = 0;
        const EntryKind kind = KindOf(dirfd(dir.get()), entry, isLink, &size);
        if (kind == EntryKind::Gone)
            continue;
        if (kind == EntryKind::File) {
            ACounts.files += 1;
            ACounts.size += size;
            if (ADirect)
                ADirect->files += 1;
            continue;
        }
        ACounts.folders += 1;
        if (ADirect)
            ADirect->folders += 1;
        hasSubFolder = true;
        // A linked folder is counted and raises hasSubFolder, but its contents are never read, so
        // it adds 1 to the depth and nothing more.
        if (!ARecursive || isLink)
            continue;
        FolderCounts sub;
        // A sub-folder that vanishes or cannot be read adds nothing, and the walk goes on.
        if (CountFolder(prefix + entry->d_name, true, AIncludeHidden, sub, nullptr)) {
            ACounts.files += sub.files;
            ACounts.folders += sub.folders;
            ACounts.size += sub.size;
            deepest = std::max(deepest, sub.depth);
        }
    }
    // Depth trace: A holds B and B holds C. C has no sub-folder and gets 0, B gets 0+1=1, and A
    // gets 1+1=2.
    ACounts.depth = hasSubFolder ? deepest + 1 : 0;
    return true;
}

std::string HomeFolder()
{
    // A HOME that is set but empty is treated as unset, and the password database is asked
    // instead.
    if (const char* home = std::getenv("HOME"); home && *home)
        return WithoutDelimiter(home);
    struct passwd pw;
    struct passwd* found = nullptr;
    char buffer[4096];
    // The lookup fails if the entry does not fit in the 4096-byte buffer, and then the result is
    // empty.
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return WithoutDelimiter(found->pw_dir);
    return {};
}

// An XDG home variable, or the home folder + AFallback; a relative value is
// ignored, as the base-directory rules ask.
std::string XdgHome(const char* AVariable, const char* AFallback)
{
    if (const char* value = std::getenv(AVariable); value && value[0] == kPathDelim)
        return WithoutDelimiter(value);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + AFallback;
}

std::vector<std::string> AbsoluteEntries(const std::string& AList)
{
    std::vector<std::string> folders;
    size_t start = 0;
    // The loop uses <= so the entry after the last ':' is read too. Trace of "/a::b:/c/": "/a" is
    // kept, "" and "b" are dropped, and "/c/" becomes "/c".
    while (start <= AList.size()) {
        size_t end = AList.find(':', start);
        if (end == std::string::npos)
            end = AList.size();
        if (end > start && AList[start] == kPathDelim)
            folders.push_back(WithoutDelimiter(AList.substr(start, end - start)));
        start = end + 1;
    }
    return folders;
}

std::vector<std::string> XdgFolderList(const char* AVariable, const char* ADefault)
{
    const char* value = std::getenv(AVariable);
    std::vector<std::string> folders = AbsoluteEntries(value ? value : "");
    // If the variable is unset, or holds no absolute entry, the default list is used, so the
    // result is never empty.
    return folders.empty() ? AbsoluteEntries(ADefault) : folders;
}

std::string ConfigHome() { return XdgHome("XDG_CONFIG_HOME", "/.config"); }

// The desktop entry of the user's XDG folder list: XDG_DESKTOP_DIR="$HOME/..."
// or an absolute path; anything else is ignored, as the desktop's own tools do.
std::string XdgDesktopFolder(const std::string& AHome)
{
    const std::string config = ConfigHome();
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_DESKTOP_DIR=\"";
        // Only the first line that starts with the key counts. A missing closing quote, or a value
        // that is not absolute after substitution, ends the search and leads to ~/Desktop.
        while (std::getline(in, line)) {
            if (!line.starts_with(key))
                continue;
            const size_t close = line.find('"', key.size());
            if (close == std::string::npos)
                break;
            std::string value = line.substr(key.size(), close - key.size());
            // substr(5) drops the five characters of "$HOME", so "$HOME/Schreibtisch" becomes home
            // + "/Schreibtisch". If the home is empty, the value stays relative and is rejected.
            if (value.starts_with("$HOME") && !AHome.empty())
                value = AHome + value.substr(5);
            if (!value.empty() && value[0] == kPathDelim)
                return WithoutDelimiter(value);
            break;
        }
    }
    return AHome.empty() ? std::string() : AHome + "/Desktop";
}

} // namespace

bool HasSubFolders(const std::string& AFolder)
{
    DirHandle dir = OpenFolder(AFolder);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        // Hidden sub-folders are passed over here, unlike in GetSubFolderInfos, which lists them.
        if (IsDotOrDotDot(entry->d_name) || IsHiddenName(entry->d_name))
            continue;
        bool isLink = false;
        if (KindOf(dirfd(dir.get()), entry, isLink, nullptr) == EntryKind::Folder)
            return true;
    }
    return false;
}

void GetSubFolderInfos(const std::string& AFolder, TDirInfoRecArr& AList)
{
    GetSubFolderInfos(AFolder, AList, true);
}

void GetSubFolderInfos(const std::string& AFolder, TDirInfoRecArr& AList, bool ACheckSubFolders)
{
    AList.clear();
    DirHandle dir = OpenFolder(AFolder);
    if (!dir)
        return;
    const std::string prefix = WithDelimiter(AFolder);
    while (const dirent* entry = readdir(dir.get())) {
        if (IsDotOrDotDot(entry->d_name))
            continue;
        bool isLink = false;
        if (KindOf(dirfd(dir.get()), entry, isLink, nullptr) != EntryKind::Folder)
            continue;
        TDirInfoRec rec;
        rec.Name = entry->d_name;
        rec.Path = prefix + entry->d_name;
        // Each child check opens one more folder, so with ACheckSubFolders the call reads 1 + n
        // folders.
        rec.HasSubFolders = ACheckSubFolders && HasSubFolders(rec.Path);
        AList.push_back(std::move(rec));
    }
}

bool GetFolderStatistics(const std::string& AFolder, int64_t& AFilesTotal, int64_t& AFilesDirect,
                         int64_t& AFoldersTotal, int64_t& AFoldersDirect, int64_t& ATotalSize, int32_t& ADepth,
                         bool AIncludeHidden)
{
    AFilesTotal = AFilesDirect = AFoldersTotal = AFoldersDirect = ATotalSize = 0;
    ADepth = 0;
    // The existence check comes first, so false means the path is missing or not a folder. An
    // unreadable folder still returns true.
    if (!IsExistingFolder(AFolder))
        return false;
    FolderCounts total;
    FolderCounts direct;
    if (!CountFolder(AFolder, true, AIncludeHidden, total, &direct))
        return false;
    AFilesTotal = total.files;
    AFilesDirect = direct.files;
    AFoldersTotal = total.folders;
    AFoldersDirect = direct.folders;
    ATotalSize = total.size;
    ADepth = total.depth;
    return true;
}

void GetSpecialFolder(int32_t AKind, std::string& APath)
{
    APath.clear();
    std::string path;
    if (AKind == 0)
        path = GetShellSpecialFolderPath(TShellSpecialFolder::Desktop);
    else if (AKind == 1)
        path = GetShellSpecialFolderPath(TShellSpecialFolder::Profile);
    // Any other kind leaves path empty, and stat rejects an empty path, so APath stays empty.
    if (IsExistingFolder(path))
        APath = path;
}

std::string GetShellSpecialFolderPath(TShellSpecialFolder AFolder)
{
    switch (AFolder) {
    case TShellSpecialFolder::LocalAppData:
        return ConfigHome();
    case TShellSpecialFolder::Desktop:
        return XdgDesktopFolder(HomeFolder());
    case TShellSpecialFolder::Startup: {
        const std::string config = ConfigHome();
        return config.empty() ? std::string() : config + "/autostart";
    }
    case TShellSpecialFolder::CommonStartup:
        // front() is safe because XdgFolderList always falls back to a non-empty default.
        return XdgConfigDirs().front() + "/autostart";
    case TShellSpecialFolder::Profile:
        return HomeFolder();
    case TShellSpecialFolder::CommonDesktop:
    case TShellSpecialFolder::SendTo:
        break;
    }
    return {};
}

std::string XdgConfigHome() { return ConfigHome(); }

std::string XdgDataHome() { return XdgHome("XDG_DATA_HOME", "/.local/share"); }

std::vector<std::string> XdgConfigDirs() { return XdgFolderList("XDG_CONFIG_DIRS", "/etc/xdg"); }

std::vector<std::string> XdgDataDirs() { return XdgFolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"); }
