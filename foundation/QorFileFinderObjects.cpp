#include "QorFileFinderObjects.h"

#include "QorQuickSort.h"
#include "QorTextFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// True when the file would not pass as text; files that cannot be read, and
// anything but a regular file, do not pass either.
bool FileLooksBinary(int ADirFd, const char* AName)
{
    const int fd = openat(ADirFd, AName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return true;
    struct stat st;
    bool binary = true;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        try {
            binary = IsBinaryFile(fd);
        } catch (const std::exception&) {
            binary = true;
        }
    }
    close(fd);
    return binary;
}

// ---------------------------------------------------------------------------

struct DirCloser {
    void operator()(DIR* ADir) const { closedir(ADir); }
};

inline bool IsDotOrDotDot(const char* AName)
{
    return AName[0] == '.' && (AName[1] == '\0' || (AName[1] == '.' && AName[2] == '\0'));
}

TDateTime ToDateTime(const statx_timestamp& ATime, TLocalTimeConverter* ATimes)
{
    if (ATime.tv_sec == 0 && ATime.tv_nsec == 0)
        return 0;
    const TDateTime whole = ATimes ? ATimes->ToDateTime(ATime.tv_sec) : UnixTimeToDateTime(ATime.tv_sec);
    return whole + ATime.tv_nsec / 1e9 / 86400.0;
}

// The extension the filter sees: the text after the last "." without it.
std::string ExtensionOf(const char* AName, size_t ALength, bool AUpperCase)
{
    size_t dot = ALength;
    while (dot > 0 && AName[dot - 1] != '.')
        --dot;
    if (dot == 0)
        return {};
    std::string extension(AName + dot, ALength - dot);
    if (!AUpperCase)
        return extension;
    const bool ascii =
        std::none_of(extension.begin(), extension.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return ascii ? AsciiUpperCase(std::move(extension)) : UTF8UpperCase(extension);
}

// The folder AFolder open again, from its sub-folder AChild (open, or -1)
// through "..", else by its path; -1 unless it is still the folder ASelf
// describes.
int ReopenFolder(int AChild, const std::string& AFolder, const struct stat& ASelf)
{
    const auto same = [&](int AFd) {
        struct stat now { };
        if (AFd >= 0 && fstat(AFd, &now) == 0 && now.st_dev == ASelf.st_dev && now.st_ino == ASelf.st_ino)
            return AFd;
        if (AFd >= 0)
            close(AFd);
        return -1;
    };
    int fd = AChild >= 0 ? same(openat(AChild, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) : -1;
    if (fd < 0)
        fd = same(open(AFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd;
}

} // namespace

bool StatFileSearchRec(int ADirFd, const char* AName, bool AAllTimes, TFileSearchRec& ARec,
                       TLocalTimeConverter* ATimes)
{
    struct statx sx { };
    const unsigned mask =
        STATX_SIZE | STATX_MTIME | STATX_MODE | (AAllTimes ? STATX_ATIME | STATX_CTIME | STATX_BTIME : 0u);
    // A dangling link still counts as an entry, of size 0.
    if (statx(ADirFd, AName, AT_STATX_SYNC_AS_STAT, mask, &sx) != 0 &&
        statx(ADirFd, AName, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, mask, &sx) != 0)
        return false;
    ARec.Size = S_ISREG(sx.stx_mode) ? static_cast<int64_t>(sx.stx_size) : 0;
    ARec.Modified = ToDateTime(sx.stx_mtime, ATimes);
    ARec.IsReadOnly = (sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (AAllTimes) {
        ARec.Accessed = ToDateTime(sx.stx_atime, ATimes);
        ARec.Changed = ToDateTime(sx.stx_ctime, ATimes);
        ARec.Created = (sx.stx_mask & STATX_BTIME) ? ToDateTime(sx.stx_btime, ATimes) : 0;
    }
    return true;
}

bool GetFileSearchRec(const std::string& APath, TFileSearchRec& ARec)
{
    ARec = TFileSearchRec{};
    if (APath.empty())
        return false;
    std::string path = APath;
    while (path.size() > 1 && path.back() == kPathDelim)
        path.pop_back();
    if (!StatFileSearchRec(AT_FDCWD, path.c_str(), true, ARec))
        return false;
    struct stat st { };
    ARec.IsFolder = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    ARec.IsSymlink = lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    const size_t slash = path.rfind(kPathDelim);
    ARec.Name = slash == std::string::npos ? path : path.substr(slash + 1);
    ARec.IsHidden = !ARec.Name.empty() && ARec.Name[0] == '.';
    if (ARec.IsFolder)
        ARec.Size = 0;
    return true;
}

TFileFinderObj::TFileFinderObj() = default;

TFileFinderObj::TFileFinderObj(const std::string& AFolder, bool ARecursive)
    : StartFolder(AFolder), Recursive(ARecursive)
{
}

void TFileFinderObj::PrepareRun()
{
    FExtensionFilterActive = !ExtensionFilter.AllowAllExtensions;
    FNameFilterActive = !NameFilter.AllowAllNames();
    FRunFolderEntered = OnFolderEntered;
    FRunFileFound = OnFileFound;
    FRunFileFoundEx = OnFileFoundEx;
    FRunFileFoundSearchRec = OnFileFoundSearchRec;
    FRunEntryDone = OnEntryDone;
    FTimes = TLocalTimeConverter();
}

bool TFileFinderObj::Execute()
{
    AbortSearch = false;
    FFilesAccepted = FFilesFound = FFoldersAccepted = FFoldersFound = 0;
    struct stat st;
    if (StartFolder.empty() || stat(StartFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    PrepareRun();
    Scan(StartFolder);
    if ((SortByDate || SortByName || SortBySize) && FileRecords.size() > 1) {
        SortResults(0, static_cast<int64_t>(FileRecords.size()) - 1);
        FileList.clear();
        FileList.reserve(FileRecords.size());
        for (const TAdvandedFileRec& rec : FileRecords)
            FileList.push_back(rec.Path);
    }
    return true;
}

void TFileFinderObj::ScanFolder(const std::string& AFolder)
{
    PrepareRun();
    Scan(AFolder);
}

void TFileFinderObj::Scan(const std::string& AFolderIn)
{
    const std::string folder =
        !AFolderIn.empty() && AFolderIn.back() == kPathDelim ? AFolderIn : AFolderIn + kPathDelim;
    const int fd = AbortSearch ? -1 : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int last = ScanAt(fd, folder);
    if (last >= 0)
        close(last);
}

// Searches the folder AFolder (with its trailing delimiter), open as AFd, and
// gives it back open (possibly as another descriptor; -1 when it could not be
// opened again) for the caller to close. Its entries are read a batch at a
// time and each batch handled before the next is read, so the first entries
// are reported at once however many the folder holds (a folder of 10^5 names
// read whole would keep the caller's progress and its events waiting). Before
// a sub-folder is searched the rest of the names are read and the listing
// closed; while the sub-folder is searched this folder is closed too, and
// opened again afterwards through the sub-folder's "..". So a search holds two
// descriptors at most at any depth, and paths longer than the system's limit
// are searched too.
int TFileFinderObj::ScanAt(int AFd, const std::string& AFolder)
{
    if (AbortSearch)
        return AFd;
    const std::string& folder = AFolder;
    if (FRunFolderEntered)
        FRunFolderEntered(*this, folder, FFilesAccepted, FFilesFound, FFoldersAccepted, FFoldersFound);
    if (AFd < 0)
        return AFd;

    // This folder's names go behind those of the folders above it.
    const size_t firstListed = FListed.size();
    const size_t poolStart = FNamePool.size();
    // Whatever way this search ends, this folder's names are taken off.
    struct TListedRelease {
        TFileFinderObj& finder;
        size_t listed, pool;
        ~TListedRelease()
        {
            finder.FListed.resize(listed);
            finder.FNamePool.resize(pool);
        }
    } release{*this, firstListed, poolStart};

    std::unique_ptr<DIR, DirCloser> dir;
    {
        const int listFd = fcntl(AFd, F_DUPFD_CLOEXEC, 0);
        if (listFd < 0)
            return AFd;
        dir.reset(fdopendir(listFd));
        if (!dir) {
            close(listFd);
            return AFd;
        }
        rewinddir(dir.get());
    }
    // Reads up to ACount more names (all with 0); the listing closes at its end.
    const auto readNames = [&](size_t ACount) {
        for (size_t read = 0; dir && (ACount == 0 || read < ACount);) {
            const dirent* entry = readdir(dir.get());
            if (!entry) {
                dir.reset();
                break;
            }
            const char* name = entry->d_name;
            if (IsDotOrDotDot(name) || (name[0] == '.' && !IncludeHidden))
                continue;
            const size_t length = std::strlen(name);
            // Each name keeps its terminating zero for the calls that take one.
            FListed.push_back({FNamePool.size(), length, entry->d_type});
            FNamePool.append(name, length + 1);
            ++read;
        }
    };
    // A batch is read in well under a millisecond.
    constexpr size_t kBatch = 512;

    struct stat self { };
    if (fstat(AFd, &self) != 0)
        return AFd;
    int dirFd = AFd;
    const bool wantSearchRec = static_cast<bool>(FRunFileFoundSearchRec);
    // The folder's path, with each entry's name put behind it in turn.
    std::string path = folder;

    for (size_t index = firstListed;; ++index) {
        if (index == FListed.size()) {
            // The batch is handled: its names go, the next batch takes their room.
            FListed.resize(firstListed);
            FNamePool.resize(poolStart);
            index = firstListed;
            readNames(kBatch);
            if (index == FListed.size())
                break;
        }
        if (AbortSearch)
            break;
        const TListedEntry listed = FListed[index];
        // The pool may have moved while a sub-folder was searched.
        const char* name = FNamePool.data() + listed.Offset;
        const size_t nameLength = listed.Length;
        const unsigned char type = listed.Type;
        // The kind from the directory entry where it tells; links are
        // followed for the kind and remembered.
        bool isFolder = type == DT_DIR;
        bool isLink = type == DT_LNK;
        if (type == DT_UNKNOWN || isLink) {
            struct stat st;
            if (fstatat(dirFd, name, &st, 0) == 0) {
                isFolder = S_ISDIR(st.st_mode);
            } else if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                continue; // gone since it was listed
            }
            if (type == DT_UNKNOWN) {
                struct stat lst;
                isLink = fstatat(dirFd, name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode);
            }
        }

        bool accepted = false;
        if (isFolder) {
            ++FFoldersFound;
            accepted = ListFolders;
            if (accepted)
                ++FFoldersAccepted;
        } else {
            ++FFilesFound;
            if (ListFiles) {
                accepted = true;
                if (FExtensionFilterActive)
                    accepted =
                        ExtensionFilter.IsAllowedExtension(ExtensionOf(name, nameLength, UpperCaseExtension), false);
                if (accepted && FNameFilterActive)
                    accepted = NameFilter.IsAllowedName(name);
                if (accepted && OnlyTextFiles)
                    accepted = !FileLooksBinary(dirFd, name);
                if (accepted)
                    ++FFilesAccepted;
            }
        }
        path.resize(folder.size());
        path.append(name, nameLength);

        if (accepted) {
            TFileSearchRec rec;
            rec.Name.assign(name, nameLength);
            rec.IsFolder = isFolder;
            rec.IsHidden = name[0] == '.';
            rec.IsSymlink = isLink;
            StatFileSearchRec(dirFd, name, wantSearchRec, rec, &FTimes);
            if (isFolder) {
                rec.Size = 0;
            } else {
                TotalSize += rec.Size;
            }
            if (StoreResults)
                (isFolder ? FolderList : FileList).push_back(path);
            if (KeepDetails) {
                TAdvandedFileRec& detail = (isFolder ? FolderRecords : FileRecords).emplace_back();
                detail.Path = path;
                detail.Folder = folder;
                const size_t dot = rec.Name.rfind('.');
                detail.Name.assign(rec.Name, 0, dot == std::string::npos ? rec.Name.size() : dot);
                detail.Size = rec.Size;
                detail.Modified = rec.Modified;
            }
            if (FRunFileFound)
                FRunFileFound(*this, path, FFilesAccepted, FFilesFound, FFoldersAccepted, FFoldersFound, isFolder);
            if (FRunFileFoundEx)
                FRunFileFoundEx(*this, path, rec.Size, rec.Modified, TotalSize, FFilesAccepted, FFilesFound,
                                FFoldersAccepted, FFoldersFound, isFolder);
            if (FRunFileFoundSearchRec)
                FRunFileFoundSearchRec(*this, path, rec, TotalSize, FFilesAccepted, FFilesFound, FFoldersAccepted,
                                       FFoldersFound, isFolder);
        }

        if (isFolder && Recursive && !isLink) {
            // The listing closes before the sub-folder is searched.
            readNames(0);
            // A handler may have searched with this finder, and the read
            // above may have moved the pool.
            name = FNamePool.data() + listed.Offset;
            const int childFd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (childFd < 0) {
                ScanAt(-1, path + kPathDelim);
            } else {
                close(dirFd);
                const int child = ScanAt(childFd, path + kPathDelim);
                dirFd = ReopenFolder(child, folder, self);
                if (child >= 0)
                    close(child);
                if (dirFd < 0)
                    break; // this folder is gone, or another stands in its place
            }
        }
        if (FRunEntryDone)
            FRunEntryDone(*this, folder, path, FFilesAccepted, FFilesFound, FFoldersAccepted, FFoldersFound);
    }
    return dirFd;
}

void TFileFinderObj::SortResults(int64_t AFirst, int64_t ALast)
{
    if (AFirst < 0 || ALast >= static_cast<int64_t>(FileRecords.size()) || AFirst >= ALast)
        return;
    enum class Key { Name, Date, Size, None };
    const Key key = SortByName ? Key::Name : SortByDate ? Key::Date : SortBySize ? Key::Size : Key::None;
    const bool byFolder = SortByFolder;
    const bool ascending = SortAscending;

    // The upper-case keys once per record instead of once per comparison.
    struct Item {
        std::string folder;
        std::string name;
        size_t index;
    };
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(ALast - AFirst + 1));
    for (int64_t i = AFirst; i <= ALast; ++i) {
        const TAdvandedFileRec& rec = FileRecords[static_cast<size_t>(i)];
        items.push_back({byFolder ? UTF8UpperCase(rec.Folder) : std::string(),
                         key == Key::Name ? UTF8UpperCase(rec.Name) : std::string(), static_cast<size_t>(i)});
    }
    auto compare = [&](const Item& a, const Item& b) -> int {
        if (byFolder) {
            const int c = a.folder.compare(b.folder);
            if (c != 0)
                return c < 0 ? -1 : 1;
        }
        const TAdvandedFileRec& ra = FileRecords[a.index];
        const TAdvandedFileRec& rb = FileRecords[b.index];
        switch (key) {
        case Key::Name: {
            const int c = a.name.compare(b.name);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        case Key::Date:
            return ra.Modified < rb.Modified ? -1 : ra.Modified > rb.Modified ? 1 : 0;
        case Key::Size:
            return ra.Size < rb.Size ? -1 : ra.Size > rb.Size ? 1 : 0;
        case Key::None:
            break;
        }
        return 0;
    };
    const int sign = ascending ? 1 : -1;

    QuickSortRange(items, 0, static_cast<int64_t>(items.size()) - 1,
                   [&](const Item& a, const Item& b) { return sign * compare(a, b); });

    std::vector<TAdvandedFileRec> sorted;
    sorted.reserve(items.size());
    for (const Item& item : items)
        sorted.push_back(std::move(FileRecords[item.index]));
    for (size_t k = 0; k < sorted.size(); ++k)
        FileRecords[static_cast<size_t>(AFirst) + k] = std::move(sorted[k]);
}

void TFileFinderObj::GetFilesByPrefixAndExt(const std::string& APrefix, const std::string& AExtension,
                                            TStrArray& AResult) const
{
    AResult.clear();
    if (APrefix.empty())
        return;
    const std::string ending = "." + AExtension;
    for (const std::string& path : FileList) {
        if (path.starts_with(APrefix) && path.ends_with(ending))
            AResult.push_back(path);
    }
}
