#include "QorKeptFiles.h"

#include "QorFileLock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxKeptFiles = 99;
// Keeping a file takes milliseconds; a keeper waits this long at most for
// another one, or for a start that looks for kept files.
constexpr int kKeepLockTimeoutMs = 10000;

std::string KeptName(const TKeptFileNames& ANames, int ANumber)
{
    return ANames.Stem + (ANumber == 1 ? std::string() : "-" + std::to_string(ANumber)) + "." + ANames.Extension;
}

// Gives the written file AFrom the name ATo only where ATo is free: a rename
// that replaces nothing, or where the file system has none, a second link.
// 0, or the error (EEXIST when the name is taken).
int NameWithoutReplacing(const std::string& AFrom, const std::string& ATo)
{
    if (::renameat2(AT_FDCWD, AFrom.c_str(), AT_FDCWD, ATo.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::link(AFrom.c_str(), ATo.c_str()) != 0)
        return errno;
    ::unlink(AFrom.c_str());
    return 0;
}

// Writes the bytes into a new file of a free temporary name in AFolder; its
// path, or empty (errno set) when none could be written.
std::string WriteTemporaryBeside(const std::string& ABytes, const std::filesystem::path& AFolder,
                                 const TKeptFileNames& ANames)
{
    std::string path = (AFolder / ("." + ANames.Stem + ".XXXXXX")).string();
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    bool ok = ::fchmod(fd, 0644) == 0;
    for (size_t done = 0; ok && done < ABytes.size();) {
        const ssize_t n = ::write(fd, ABytes.data() + done, ABytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlink(path.c_str());
        errno = error != 0 ? error : EIO;
        return {};
    }
    return path;
}

} // namespace

std::string KeepFileBeside(const std::string& ABytes, const std::string& AFolder, const TKeptFileNames& ANames,
                           uint64_t AMaxBytes)
{
    if (ABytes.size() > AMaxBytes) {
        errno = EFBIG;
        return {};
    }
    const std::filesystem::path folder(AFolder);
    // While a keeper writes, its temporary file is no leftover: a start that
    // looks for them holds this lock. Two keepers never take one name, so
    // one that waited in vain keeps all the same.
    const TFileLock keeping((folder / KeptName(ANames, 1)).string(), kKeepLockTimeoutMs);
    std::string temporary;
    try {
        temporary = WriteTemporaryBeside(ABytes, folder, ANames);
    } catch (const std::exception&) {
        errno = ENOMEM;
    }
    if (temporary.empty())
        return {};
    for (int n = 1; n <= kMaxKeptFiles; ++n) {
        const std::string candidate = (folder / KeptName(ANames, n)).string();
        const int error = NameWithoutReplacing(temporary, candidate);
        if (error == 0)
            return candidate;
        if (error != EEXIST) {
            ::unlink(temporary.c_str());
            errno = error;
            return {};
        }
    }
    ::unlink(temporary.c_str());
    errno = EEXIST;
    return {};
}

namespace {

// The number of a kept file's name (1 for "<stem>.<ext>"); past the last
// one for any other name.
int KeptNumber(const std::string& AName, const TKeptFileNames& ANames)
{
    constexpr int kNone = kMaxKeptFiles + 1;
    if (AName == KeptName(ANames, 1))
        return 1;
    const std::string head = ANames.Stem + "-", tail = "." + ANames.Extension;
    if (AName.size() < head.size() + tail.size() + 1 || AName.size() > head.size() + tail.size() + 2 ||
        !AName.starts_with(head) || !AName.ends_with(tail))
        return kNone;
    const std::string number = AName.substr(head.size(), AName.size() - head.size() - tail.size());
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) || number[0] == '0')
        return kNone;
    const int n = std::stoi(number);
    return n >= 2 && n <= kMaxKeptFiles ? n : kNone;
}

} // namespace

bool IsKeptFileName(const std::string& AName, const TKeptFileNames& ANames)
{
    return KeptNumber(AName, ANames) <= kMaxKeptFiles;
}

bool IsKeepTemporaryName(const std::string& AName, const TKeptFileNames& ANames)
{
    const std::string head = "." + ANames.Stem + ".";
    return AName.size() == head.size() + 6 && AName.starts_with(head) &&
        std::all_of(AName.begin() + static_cast<std::ptrdiff_t>(head.size()), AName.end(),
                    [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool IsSaveTemporaryName(const std::string& AName, const TKeptFileNames& ANames)
{
    if (ANames.SavedName.empty())
        return false;
    // The writer cuts a long name to 200 bytes before its suffix.
    const std::string head = "." + ANames.SavedName.substr(0, 200) + ".";
    return AName.size() == head.size() + 13 && AName.starts_with(head) && AName.back() == '~' &&
        std::all_of(AName.begin() + static_cast<std::ptrdiff_t>(head.size()), AName.end() - 1,
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string> FindKeptFiles(const std::string& AFolder, const TKeptFileNames& ANames,
                                       bool AWithTemporaries)
{
    // Temporaries of a keep only while no keeper writes.
    const TFileLock keeping((std::filesystem::path(AFolder) / KeptName(ANames, 1)).string(), 0);
    const bool keepLeftOvers = AWithTemporaries && keeping.Held();
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(AFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (IsKeptFileName(file, ANames) ||
            (keepLeftOvers && IsKeepTemporaryName(file, ANames)) ||
            (AWithTemporaries && IsSaveTemporaryName(file, ANames)))
            files.push_back(it->path().string());
    }
    // The temporaries by name, then the kept files by number ("-2" before
    // "-10", the first one, which has none, first).
    const auto rank = [&ANames](const std::string& APath) {
        const std::string name = std::filesystem::path(APath).filename().string();
        const int number = KeptNumber(name, ANames);
        return std::make_pair(number > kMaxKeptFiles ? 0 : number, name);
    };
    std::sort(files.begin(), files.end(),
              [&rank](const std::string& A, const std::string& B) { return rank(A) < rank(B); });
    return files;
}

std::string KeptFileIdentity(const std::string& APath)
{
    struct stat info {};
    if (APath.empty() || ::lstat(APath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) +
        ":" + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}
