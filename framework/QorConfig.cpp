/*
 * Reads and writes settings in two places. One is a per-user settings folder: LocalAppData, then
 * kMakerFolderName, then the program name. The other is the program folder, which
 * SetConfigProgramFolder can override. Loaders clear their output first and turn unreadable files
 * into empty text, and key lookups scan "key=value" lines. The "Either" functions try one place
 * and use the other only when the first gives nothing. DeleteSettingsFolder removes the program's
 * folder through descriptors without following links.
 */
#include "QorConfig.h"

#include "QorBasic.h"
#include "QorFileAndDirFuncs.h"
#include "QorTextFiles.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Empty means GetProgramFolder is used; when set it always ends in the delimiter.
std::string gProgramFolder;

// "/a" becomes "/a/"; "" stays "", so an unknown folder is not turned into the root.
std::string WithDelimiter(const std::string& AFolder)
{
    if (AFolder.empty() || AFolder.back() == kPathDelim)
        return AFolder;
    return AFolder + kPathDelim;
}

// The settings folder or the empty text; AFileName is appended to a known folder only.
std::string SettingsPath(const std::string& AProgName, const std::string& AFileName)
{
    std::string folder;
    GetSettingsFolder(AProgName, folder);
    return folder.empty() ? std::string() : folder + AFileName;
}

std::string ReadTextFile(const std::string& APath)
{
    if (APath.empty())
        return {};
    try {
        return LoadTextFile(APath);
    } catch (const std::exception&) {
        // A file that cannot be read holds no settings for us.
        return {};
    }
}

// The first line that starts with "key=" wins, case-sensitive and with no trimming; the value is
// all after the first '=', so "Path=a=b" gives "a=b".
std::string ValueOfKey(const std::string& AText, const std::string& AKey)
{
    if (AText.empty())
        return {};
    TStrArray lines;
    ExplodeByLineBreak(lines, AText);
    const std::string prefix = AKey + "=";
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(line.find('=') + 1);
    return {};
}

// Rejects blank names and ".", ".." or names with a delimiter or byte 0, any of which would make
// the settings path name a folder other than the program's own.
bool IsUnsafeFolderName(const std::string& AName)
{
    return Trim(AName).empty() || AName == "." || AName == ".." || AName.find(kPathDelim) != std::string::npos ||
        AName.find('\0') != std::string::npos;
}

// Empties the open folder without following any link; False at the first entry
// that cannot be removed.
bool RemoveFolderContents(int AFolder)
{
    // fdopendir takes over the descriptor it is given and closedir closes it, so a copy keeps
    // AFolder open for the unlinkat calls below.
    const int listing = ::dup(AFolder);
    if (listing < 0)
        return false;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return false;
    }
    // All names are read before anything is removed, so the folder is not changed while it is
    // being listed.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);

    for (const std::string& name : names) {
        // Files and links go at once; unlinkat refuses folders with EISDIR.
        if (::unlinkat(AFolder, name.c_str(), 0) == 0)
            continue;
        // Linux reports EISDIR for a folder, while POSIX also allows EPERM; anything else is a
        // real failure.
        if (errno != EISDIR && errno != EPERM)
            return false;
        // O_DIRECTORY with O_NOFOLLOW fails unless the entry is a real folder, so a link is never
        // entered.
        const int sub = ::openat(AFolder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            return false;
        // Recursion depth equals folder nesting; a folder is removed only after it has been
        // emptied.
        const bool emptied = RemoveFolderContents(sub);
        ::close(sub);
        if (!emptied || ::unlinkat(AFolder, name.c_str(), AT_REMOVEDIR) != 0)
            return false;
    }
    return true;
}

} // namespace

void SetConfigProgramFolder(const std::string& AFolder) { gProgramFolder = WithDelimiter(AFolder); }

std::string GetConfigProgramFolder() { return gProgramFolder.empty() ? GetProgramFolder() : gProgramFolder; }

// With base "/x" and program "P" the result is "/x/" + kMakerFolderName + "/P/"; an empty program
// name stops at the maker's folder. An unknown base gives the empty text.
void GetSettingsFolder(const std::string& AProgName, std::string& APath)
{
    const std::string base = GetShellSpecialFolderPath(TShellSpecialFolder::LocalAppData);
    if (base.empty()) {
        APath.clear();
        return;
    }
    APath = WithDelimiter(base) + kMakerFolderName + kPathDelim;
    if (!AProgName.empty())
        APath += AProgName + kPathDelim;
}

// Errors from create_directories are ignored; the is_directory check decides whether saving can go
// on.
bool SaveConfigTextFile(const std::string& AProgName, const std::string& AFileName, const std::string& AText)
{
    if (AProgName.empty() || AFileName.empty())
        return false;
    std::string folder;
    GetSettingsFolder(AProgName, folder);
    if (folder.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return false;
    return SaveTextFile(AText, folder + AFileName, kEncodingASCII);
}

bool SaveConfigTextFileToProgramFolder(const std::string& AFileName, const std::string& AText)
{
    // Unlike the settings-folder variant, an empty text is refused here.
    if (AFileName.empty() || AText.empty())
        return false;
    return SaveTextFile(AText, GetConfigProgramFolder() + AFileName, kEncodingASCII);
}

void LoadConfigTextFile(const std::string& AProgName, const std::string& AFileName, std::string& AText)
{
    AText.clear();
    if (AProgName.empty() || AFileName.empty())
        return;
    AText = ReadTextFile(SettingsPath(AProgName, AFileName));
}

void LoadConfigTextFileFromProgramFolder(const std::string& AFileName, std::string& AText)
{
    AText.clear();
    if (AFileName.empty())
        return;
    AText = ReadTextFile(GetConfigProgramFolder() + AFileName);
}

void ReadConfigValue(const std::string& AProgName, const std::string& AFileName, const std::string& AKey,
                     std::string& AValue)
{
    AValue.clear();
    if (AProgName.empty() || AFileName.empty() || AKey.empty())
        return;
    std::string text;
    LoadConfigTextFile(AProgName, AFileName, text);
    AValue = ValueOfKey(text, AKey);
}

void ReadConfigValueFromProgramFolder(const std::string& AFileName, const std::string& AKey, std::string& AValue)
{
    AValue.clear();
    if (AFileName.empty() || AKey.empty())
        return;
    std::string text;
    LoadConfigTextFileFromProgramFolder(AFileName, text);
    AValue = ValueOfKey(text, AKey);
}

// An empty result counts as absent, so a key set to an empty value in the first place also falls
// through to the second.
void ReadConfigValueFromEither(const std::string& AProgName, const std::string& AFileName, const std::string& AKey,
                               bool AProgramFolderFirst, std::string& AValue)
{
    if (AProgramFolderFirst) {
        ReadConfigValueFromProgramFolder(AFileName, AKey, AValue);
        if (AValue.empty())
            ReadConfigValue(AProgName, AFileName, AKey, AValue);
    } else {
        ReadConfigValue(AProgName, AFileName, AKey, AValue);
        if (AValue.empty())
            ReadConfigValueFromProgramFolder(AFileName, AKey, AValue);
    }
}

bool SaveINIToSettingsFolder(const TDocINI& ADocument, const std::string& AFileName, const std::string& AProgName)
{
    const std::string path = SettingsPath(AProgName, AFileName);
    // Short-circuits: no path means no save attempt.
    return !path.empty() && ADocument.SaveToFile(path);
}

bool SaveINIToProgramFolder(const TDocINI& ADocument, const std::string& AFileName)
{
    return ADocument.SaveToFile(GetConfigProgramFolder() + AFileName);
}

bool LoadINIFromSettingsFolder(TDocINI& ADocument, const std::string& AFileName, const std::string& AProgName)
{
    const std::string path = SettingsPath(AProgName, AFileName);
    return !path.empty() && ADocument.LoadFromFile(path);
}

bool LoadINIFromProgramFolder(TDocINI& ADocument, const std::string& AFileName)
{
    return ADocument.LoadFromFile(GetConfigProgramFolder() + AFileName);
}

bool LoadINIFromEither(TDocINI& ADocument, const std::string& AFileName, const std::string& AProgName,
                       bool AProgramFolderFirst)
{
    // The second place is tried only when loading from the first fails.
    if (AProgramFolderFirst)
        return LoadINIFromProgramFolder(ADocument, AFileName) ||
            LoadINIFromSettingsFolder(ADocument, AFileName, AProgName);
    return LoadINIFromSettingsFolder(ADocument, AFileName, AProgName) || LoadINIFromProgramFolder(ADocument, AFileName);
}

bool DeleteSettingsFolder(const std::string& AProgName)
{
    if (IsUnsafeFolderName(AProgName))
        return false;
    std::string folder;
    GetSettingsFolder(AProgName, folder);
    if (folder.empty())
        return false;
    // Without the trailing delimiter, lstat and unlink act on the entry itself; with it, a link
    // would be followed to its target.
    folder.pop_back();

    struct stat status { };
    // ENOTDIR: a file stands where a parent folder would be, so there is no
    // settings folder either.
    if (::lstat(folder.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    // A link is removed itself; whatever it points to is left alone.
    if (S_ISLNK(status.st_mode))
        return ::unlink(folder.c_str()) == 0;
    // A file that is not a folder is left in place and still reports success.
    if (!S_ISDIR(status.st_mode))
        return true;
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool emptied = RemoveFolderContents(handle);
    ::close(handle);
    // rmdir by path succeeds only once the contents are gone.
    return emptied && ::rmdir(folder.c_str()) == 0;
}
