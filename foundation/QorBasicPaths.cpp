/*
 * Takes path strings apart at the delimiter kPathDelim and at dots, and reads the running
 * program's own path and command line from /proc/self. The helpers at the top strip one trailing
 * delimiter, cut a path after its last delimiter, and compare two strings byte by byte through
 * AsciiUpperCase. The public functions build on them and on ExplodeByChar. Extension lookups weigh
 * the last dot against the last delimiter, so a dot inside a folder name never counts as an
 * extension.
 */
#include "QorBasic.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string WithoutTrailingDelim(const std::string& APath)
{
    if (!APath.empty() && APath.back() == kPathDelim)
        return APath.substr(0, APath.size() - 1);
    return APath;
}

// The folder part of a path including its final delimiter ("" without one).
std::string FolderPart(const std::string& APath)
{
    const size_t at = APath.rfind(kPathDelim);
    return at == std::string::npos ? std::string() : APath.substr(0, at + 1);
}

bool SameAsciiIgnoringCase(const std::string& A, const std::string& B)
{
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i) {
        if (AsciiUpperCase(A[i]) != AsciiUpperCase(B[i]))
            return false;
    }
    return true;
}

} // namespace

std::string GetFileExtNoDot(const std::string& AFileName)
{
    // find_last_of finds whichever comes later, the last dot or the last delimiter, and only a dot
    // there starts an extension: "dir/x.tar.gz" gives "gz", while "a.b/c" gives "".
    const size_t at = AFileName.find_last_of(std::string(".") + kPathDelim);
    if (at == std::string::npos || AFileName[at] != '.')
        return "";
    return AFileName.substr(at + 1);
}

bool SameFileExt(const std::string& AFileName, const std::string& AExt)
{
    // Dots are dropped on both sides, so ".TXT" and "txt" both match "a.txt".
    return SameAsciiIgnoringCase(StringReplaceAll(GetFileExtNoDot(AFileName), ".", ""),
                                 StringReplaceAll(AExt, ".", ""));
}

std::string GetFileNameOnly(const std::string& AFileName)
{
    const size_t delim = AFileName.rfind(kPathDelim);
    std::string name = delim == std::string::npos ? AFileName : AFileName.substr(delim + 1);
    // The dot is sought in the name alone, and a leading dot counts too: ".profile" gives "", and
    // "a.tar.gz" gives "a.tar".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

bool SplitFileExt(const std::string& AFileName, std::string& AName, std::string& AExt)
{
    const size_t at = AFileName.find_last_of(std::string(".") + kPathDelim);
    // AName keeps any folder part; "a." gives "a" with an empty extension, and so false.
    AName = at != std::string::npos && AFileName[at] == '.' ? AFileName.substr(0, at) : AFileName;
    AExt = GetFileExtNoDot(AFileName);
    return !AExt.empty();
}

bool IsPlainFileName(const std::string& AName)
{
    return !AName.empty() && AName != "." && AName != ".." && AName.find(kPathDelim) == std::string::npos &&
        AName.find('\0') == std::string::npos;
}

bool SplitFilePath(const std::string& AFileName, std::string& AFolder, std::string& AName, std::string& AExt)
{
    AFolder.clear();
    AName.clear();
    AExt.clear();
    // A "." in a folder name is no extension: "/my.dir/file" has none.
    const size_t dot = AFileName.rfind('.');
    // Without an extension all three outputs stay empty. True only when a delimiter comes before
    // the name: "/a/b.txt" gives "/a", "b" and "txt", while "b.txt" fills the name and extension
    // but gives false.
    if (dot == std::string::npos || AFileName.find(kPathDelim, dot) != std::string::npos)
        return false;
    AExt = AFileName.substr(dot + 1);
    const std::string rest = AFileName.substr(0, dot);
    const size_t delim = rest.rfind(kPathDelim);
    if (delim == std::string::npos) {
        AName = rest;
        return false;
    }
    AFolder = rest.substr(0, delim);
    AName = rest.substr(delim + 1);
    return true;
}

std::string GetPathPart(const std::string& APath, int32_t AIndex)
{
    // The last element is dropped before splitting, so only folders are counted: "/usr/lib/x.so"
    // gives "", "usr" and "lib", the empty piece before the leading delimiter is index 0, and -1
    // picks "lib".
    const std::string folder = WithoutTrailingDelim(FolderPart(WithoutTrailingDelim(APath)));
    TStrArray parts;
    const int32_t count = ExplodeByChar(parts, kPathDelim, folder);
    if (AIndex >= 0 && AIndex < count)
        return parts[static_cast<size_t>(AIndex)];
    if (AIndex < 0 && -static_cast<int64_t>(AIndex) < count)
        return parts[static_cast<size_t>(count + AIndex)];
    return "";
}

int32_t PathDepth(const std::string& APath)
{
    int32_t delims = 0;
    for (char c : APath)
        delims += c == kPathDelim;
    // Delimiters minus one: "/a/b" is 1 deep, and "/" and "a" are 0.
    return delims > 0 ? delims - 1 : 0;
}

std::string GetProgramFolder()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the string is built from the length it returns; on
    // failure the answer is kPathDelimStr.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return kPathDelimStr;
    return FolderPart(std::string(buffer, static_cast<size_t>(length)));
}

bool IsRunFromZipFolder()
{
    const std::string folder = UTF8UpperCase(GetProgramFolder());
    const std::string tail = std::string(".ZIP") + kPathDelim;
    // FolderPart leaves the delimiter at the end, so the program's own folder must carry the .zip
    // ending, in any letter case.
    return folder.size() >= tail.size() && folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0;
}

TStrArray CommandLineParams()
{
    // The kernel keeps the command line as the program started it, whatever
    // the toolkit later does with argv.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TStrArray params;
    // The arguments are separated by zero bytes, and the last one also ends with one, which leaves
    // an empty last piece; the first piece is the program itself, so "prog\0-v\0" gives just "-v".
    ExplodeByChar(params, '\0', all);
    if (!params.empty() && params.back().empty())
        params.pop_back();
    if (!params.empty())
        params.erase(params.begin());
    return params;
}

bool HasCmdLineParam(const std::string& AText)
{
    const TStrArray params = CommandLineParams();
    // Only a whole parameter matches, and the command line is read anew on each call.
    return std::find(params.begin(), params.end(), AText) != params.end();
}

bool IsDirectory(const std::string& APath)
{
    // "/" itself stays "/", not the empty path.
    const std::string path = APath.size() > 1 ? WithoutTrailingDelim(APath) : APath;
    struct stat info { };
    // stat follows symbolic links; an empty path, a missing path or any stat failure gives false.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
