#include "QorFileFinderObjects.h"

#include "QorQuickSort.h"
#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace {

// ---------------------------------------------------------------------------
// Text-file test
//
// Gives the answer of IsBinaryFile (a control byte in the text the file
// decodes to) while reading the file in chunks and stopping as soon as the
// answer is certain, instead of loading the whole file. Every decoding that
// detection can choose maps a control character to the same byte or unit
// value, so the test runs on raw bytes, UTF-16 units or UTF-32 units.

constexpr size_t kChunkSize = 64 * 1024;
// Detection counts zero bytes only up to the first byte >= 128 past this index.
constexpr size_t kZeroCountHorizon = 500;

inline bool IsBadControl(uint32_t AValue)
{
    return AValue < 0x20 && !(AValue >= 9 && AValue <= 13) && AValue != 0x15 && AValue != 0x1A;
}

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Reads the next chunk; false at the end of the file or on a read error.
bool ReadChunk(int AFd, std::string& AChunk)
{
    AChunk.resize(kChunkSize);
    size_t filled = 0;
    while (filled < kChunkSize) {
        const ssize_t got = read(AFd, AChunk.data() + filled, kChunkSize - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    AChunk.resize(filled);
    return filled > 0;
}

// Scans units of AUnitSize bytes (1, 2 or 4) from offset AStart of the file
// whose first chunk is AChunk; true at the first control character.
bool ScanUnits(int AFd, std::string AChunk, size_t AStart, size_t AUnitSize, bool ABigEndian)
{
    std::string bytes = AChunk.substr(std::min(AStart, AChunk.size()));
    for (;;) {
        const size_t whole = bytes.size() - bytes.size() % AUnitSize;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (size_t i = 0; i < whole; i += AUnitSize) {
            uint32_t value = 0;
            for (size_t k = 0; k < AUnitSize; ++k)
                value |= static_cast<uint32_t>(p[i + k]) << (8 * (ABigEndian ? AUnitSize - 1 - k : k));
            if (IsBadControl(value))
                return true;
        }
        if (!ReadChunk(AFd, AChunk))
            return false; // a partial last unit is not part of the text
        bytes.erase(0, whole);
        bytes += AChunk;
    }
}

// A file without a byte-order mark: detection picks UTF-16 or UTF-32 from the
// pattern of zero bytes, else an 8-bit reading. All five answers are followed
// at once until the pattern is settled.
bool ScanUnmarked(int AFd, std::string AChunk)
{
    enum { Raw, U16LE, U16BE, U32LE, U32BE, Kinds };
    bool bad[Kinds] = {false, false, false, false, false};
    size_t zeros[4] = {0, 0, 0, 0};
    bool counting = true;
    size_t offset = 0;
    unsigned char last[4] = {0, 0, 0, 0}; // the latest bytes, by offset modulo 4

    auto decided = [&]() -> int {
        if (zeros[0] == 0 && zeros[1] > 0 && zeros[2] == 0 && zeros[3] > 0)
            return U16LE;
        if (zeros[0] > 0 && zeros[1] == 0 && zeros[2] > 0 && zeros[3] == 0)
            return U16BE;
        if (zeros[0] == 0 && zeros[1] > 0 && zeros[2] > 0 && zeros[3] > 0)
            return U32LE;
        if (zeros[0] > 0 && zeros[1] > 0 && zeros[2] > 0 && zeros[3] == 0)
            return U32BE;
        return Raw;
    };

    do {
        const auto* p = reinterpret_cast<const unsigned char*>(AChunk.data());
        for (size_t n = 0; n < AChunk.size(); ++n, ++offset) {
            const unsigned char b = p[n];
            if (counting) {
                if (b >= 128) {
                    if (offset > kZeroCountHorizon)
                        counting = false;
                } else if (b == 0) {
                    ++zeros[offset % 4];
                }
            }
            if (IsBadControl(b))
                bad[Raw] = true;
            last[offset % 4] = b;
            if (offset % 2 == 1) {
                const unsigned char hi = b;
                const unsigned char lo = last[(offset - 1) % 4];
                if (IsBadControl(lo | (hi << 8)))
                    bad[U16LE] = true;
                if (IsBadControl((lo << 8) | hi))
                    bad[U16BE] = true;
            }
            if (offset % 4 == 3) {
                const uint32_t le = last[0] | (last[1] << 8) | (last[2] << 16) | (static_cast<uint32_t>(last[3]) << 24);
                const uint32_t be = (static_cast<uint32_t>(last[0]) << 24) | (last[1] << 16) | (last[2] << 8) | last[3];
                if (IsBadControl(le))
                    bad[U32LE] = true;
                if (IsBadControl(be))
                    bad[U32BE] = true;
            }
        }
        // Every zero-byte pattern of a wide encoding leaves one counter at 0;
        // once all four are set, or counting has stopped, the reading is settled.
        const bool settled = !counting || (zeros[0] && zeros[1] && zeros[2] && zeros[3]);
        if (settled && bad[decided()])
            return true;
    } while (ReadChunk(AFd, AChunk));
    return bad[decided()];
}

// UTF-7 decoded the way the text-file reader decodes it, byte by byte: a
// character outside a base64 run stands for itself, a run yields 16-bit
// units, and a "-" that ends a run is dropped.
bool ScanUTF7(int AFd, std::string AChunk)
{
    auto base64Value = [](unsigned char AChar) -> int {
        if (AChar >= 'A' && AChar <= 'Z')
            return AChar - 'A';
        if (AChar >= 'a' && AChar <= 'z')
            return AChar - 'a' + 26;
        if (AChar >= '0' && AChar <= '9')
            return AChar - '0' + 52;
        if (AChar == '+')
            return 62;
        if (AChar == '/')
            return 63;
        return -1;
    };
    // The signature is skipped only in its full form, as the reader does.
    size_t start = AChunk.compare(0, 5, "+/v8-") == 0 ? 5 : 0;
    bool inBase64 = false;
    uint32_t bits = 0;
    int bitCount = 0;
    do {
        const auto* p = reinterpret_cast<const unsigned char*>(AChunk.data());
        for (size_t n = start; n < AChunk.size(); ++n) {
            const unsigned char c = p[n];
            if (inBase64) {
                const int value = base64Value(c);
                if (value >= 0) {
                    bits = (bits << 6) | static_cast<uint32_t>(value);
                    bitCount += 6;
                    if (bitCount >= 16) {
                        bitCount -= 16;
                        if (IsBadControl((bits >> bitCount) & 0xFFFF))
                            return true;
                    }
                    bits &= (1u << bitCount) - 1;
                    continue;
                }
                inBase64 = false;
                if (c == '-')
                    continue;
            }
            if (c == '+') {
                inBase64 = true;
                bits = 0;
                bitCount = 0;
            } else if (IsBadControl(c)) {
                return true;
            }
        }
        start = 0;
    } while (ReadChunk(AFd, AChunk));
    return false;
}

// True when the file would not pass as text; files that cannot be read, and
// anything but a regular file, do not pass either.
bool FileLooksBinary(int ADirFd, const char* AName)
{
    FdCloser file{openat(ADirFd, AName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0)
        return true;
    struct stat st;
    if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    std::string chunk;
    if (!ReadChunk(file.fd, chunk))
        return false; // an empty file is empty text
    if (chunk.size() < 2)
        return IsBadControl(static_cast<unsigned char>(chunk[0]));
    const int32_t mark = textfiles_internal::MarkedEncoding(textfiles_internal::HeaderOf(chunk));
    switch (mark) {
    case 0:
        return ScanUnmarked(file.fd, std::move(chunk));
    case kEncodingUTF16LE:
        return ScanUnits(file.fd, std::move(chunk), 2, 2, false);
    case kEncodingUTF16BE:
        return ScanUnits(file.fd, std::move(chunk), 2, 2, true);
    case kEncodingUTF32LE:
        return ScanUnits(file.fd, std::move(chunk), 4, 4, false);
    case kEncodingUTF32BE:
        return ScanUnits(file.fd, std::move(chunk), 4, 4, true);
    case kEncodingUTF7:
    case kEncodingUTF7Ansi:
        return ScanUTF7(file.fd, std::move(chunk));
    default:
        // UTF-8 with its mark and the encodings that are kept as they are:
        // the bytes are the text.
        return ScanUnits(file.fd, std::move(chunk), 0, 1, false);
    }
}

// ---------------------------------------------------------------------------

struct DirCloser {
    void operator()(DIR* ADir) const { closedir(ADir); }
};

inline bool IsDotOrDotDot(const char* AName)
{
    return AName[0] == '.' && (AName[1] == '\0' || (AName[1] == '.' && AName[2] == '\0'));
}

TDateTime ToDateTime(const statx_timestamp& ATime)
{
    if (ATime.tv_sec == 0 && ATime.tv_nsec == 0)
        return 0;
    return UnixTimeToDateTime(ATime.tv_sec) + ATime.tv_nsec / 1e9 / 86400.0;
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
    bool ascii = true;
    for (char& c : extension) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return ascii ? extension : UTF8UpperCase(extension);
}

std::string NameWithoutExtension(const std::string& AName)
{
    const size_t dot = AName.rfind('.');
    return dot == std::string::npos ? AName : AName.substr(0, dot);
}

} // namespace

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
    if (AbortSearch)
        return;
    const std::string folder =
        !AFolderIn.empty() && AFolderIn.back() == kPathDelim ? AFolderIn : AFolderIn + kPathDelim;
    if (FRunFolderEntered)
        FRunFolderEntered(*this, folder, FFilesAccepted, FFilesFound, FFoldersAccepted, FFoldersFound);

    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        close(fd);
        return;
    }
    const int dirFd = dirfd(dir.get());
    const bool wantSearchRec = static_cast<bool>(FRunFileFoundSearchRec);

    while (const dirent* entry = readdir(dir.get())) {
        if (AbortSearch)
            break;
        const char* name = entry->d_name;
        if (IsDotOrDotDot(name) || (name[0] == '.' && !IncludeHidden))
            continue;

        // The kind from the directory entry where it tells; links are
        // followed for the kind and remembered.
        bool isFolder = entry->d_type == DT_DIR;
        bool isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_UNKNOWN || isLink) {
            struct stat st;
            if (fstatat(dirFd, name, &st, 0) == 0) {
                isFolder = S_ISDIR(st.st_mode);
            } else if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                continue; // gone since it was listed
            }
            if (entry->d_type == DT_UNKNOWN) {
                struct stat lst;
                isLink = fstatat(dirFd, name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode);
            }
        }

        const size_t nameLength = std::char_traits<char>::length(name);
        std::string path;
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

        if (accepted) {
            if (path.empty())
                path = folder + name;
            TFileSearchRec rec;
            rec.Name.assign(name, nameLength);
            rec.IsFolder = isFolder;
            rec.IsHidden = name[0] == '.';
            rec.IsSymlink = isLink;
            struct statx sx { };
            const unsigned mask =
                STATX_SIZE | STATX_MTIME | STATX_MODE | (wantSearchRec ? STATX_ATIME | STATX_CTIME | STATX_BTIME : 0u);
            if (statx(dirFd, name, AT_STATX_SYNC_AS_STAT, mask, &sx) == 0 ||
                statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, mask, &sx) == 0) {
                rec.Size = S_ISREG(sx.stx_mode) ? static_cast<int64_t>(sx.stx_size) : 0;
                rec.Modified = ToDateTime(sx.stx_mtime);
                rec.IsReadOnly = (sx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
                if (wantSearchRec) {
                    rec.Accessed = ToDateTime(sx.stx_atime);
                    rec.Changed = ToDateTime(sx.stx_ctime);
                    rec.Created = (sx.stx_mask & STATX_BTIME) ? ToDateTime(sx.stx_btime) : 0;
                }
            }
            if (isFolder) {
                rec.Size = 0;
            } else {
                TotalSize += rec.Size;
            }
            if (StoreResults)
                (isFolder ? FolderList : FileList).push_back(path);
            if (KeepDetails) {
                TAdvandedFileRec detail;
                detail.Path = path;
                detail.Folder = folder;
                detail.Name = NameWithoutExtension(rec.Name);
                detail.Size = rec.Size;
                detail.Modified = rec.Modified;
                (isFolder ? FolderRecords : FileRecords).push_back(std::move(detail));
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
            if (path.empty())
                path = folder + name;
            Scan(path);
        }
        if (FRunEntryDone) {
            if (path.empty())
                path = folder + name;
            FRunEntryDone(*this, folder, path, FFilesAccepted, FFilesFound, FFoldersAccepted, FFoldersFound);
        }
    }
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

    TAdvancedFileRecArr sorted;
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
        if (path.size() >= ending.size() && path.compare(0, APrefix.size(), APrefix) == 0 &&
            path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            AResult.push_back(path);
    }
}
