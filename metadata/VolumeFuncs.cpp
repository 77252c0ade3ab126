/*
 * Finds the label of the volume that holds a path. The mount table is scanned for the deepest
 * mount point containing the path's canonical form, and that mount's source device is resolved.
 * The device is then matched against the canonical targets of the entries in the label folder. The
 * table's octal escapes and the link names' hex escapes are undone here. Every miss, including a
 * thrown stream or file-system exception, gives an empty string.
 */
#include "VolumeFuncs.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The value of one hex digit of either case, or -1 so the caller copies the backslash sequence as
// plain text.
int HexDigit(char AChar)
{
    if (AChar >= '0' && AChar <= '9')
        return AChar - '0';
    if (AChar >= 'a' && AChar <= 'f')
        return AChar - 'a' + 10;
    if (AChar >= 'A' && AChar <= 'F')
        return AChar - 'A' + 10;
    return -1;
}

// mountinfo writes blank, TAB, LF and backslash as \ and three octal digits.
std::string UnescapeOctal(const std::string& AText)
{
    std::string out;
    for (size_t i = 0; i < AText.size(); ++i) {
        // Needs three characters after the backslash; a shorter tail is copied as it stands.
        if (AText[i] == '\\' && i + 3 < AText.size()) {
            const char a = AText[i + 1], b = AText[i + 2], c = AText[i + 3];
            // A first digit of 0 to 3 keeps the value within one byte: \040 gives 0*64 + 4*8 + 0 =
            // 32.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += AText[i];
    }
    return out;
}

// udev names the label links with \xHH for the bytes a file name cannot hold.
std::string UnescapeHex(const std::string& AText)
{
    std::string out;
    for (size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] == '\\' && i + 3 < AText.size() && AText[i + 1] == 'x') {
            const int high = HexDigit(AText[i + 2]), low = HexDigit(AText[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += AText[i];
    }
    return out;
}

// True when APath is AMountPoint or lies below it.
bool Contains(const std::string& AMountPoint, const std::string& APath)
{
    // The root holds every absolute path, but the prefix test below would demand a '/' right after
    // it.
    if (AMountPoint == "/")
        return true;
    // A prefix alone is not enough, since /mnt/a must not contain /mnt/ab; the next character must
    // be a separator or the end.
    return APath.compare(0, AMountPoint.size(), AMountPoint) == 0 &&
           (APath.size() == AMountPoint.size() || APath[AMountPoint.size()] == '/');
}

// Resolves links and dots; empty when the path is missing or cannot be resolved, which callers
// take as no label.
std::string Canonical(const std::string& APath)
{
    std::error_code error;
    const fs::path result = fs::canonical(APath, error);
    return error ? std::string() : result.string();
}

} // namespace

std::string GetVolumeLabel(const std::string& APath, const std::string& AMountInfoFile,
                           const std::string& ALabelFolder)
{
    try {
        if (APath.empty())
            return {};
        const std::string path = Canonical(APath);
        if (path.empty())
            return {};
        std::ifstream table(AMountInfoFile);
        std::string line, bestPoint, bestSource;
        bool found = false;
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::vector<std::string> parts;
            for (std::string part; fields >> part;)
                parts.push_back(part);
            size_t dash = 0;
            while (dash < parts.size() && parts[dash] != "-")
                ++dash;
            // The number of fields before the lone "-" varies, so the source is found from it: two
            // fields on, past the file-system type. Lines without field 4 or a source are skipped.
            if (parts.size() < 5 || dash + 2 >= parts.size())
                continue;
            const std::string mountPoint = UnescapeOctal(parts[4]);
            // An equally long mount point replaces the earlier one, so among mounts on the same
            // point the last line wins.
            if (!Contains(mountPoint, path) || (found && mountPoint.size() < bestPoint.size()))
                continue;
            bestPoint = mountPoint;
            bestSource = UnescapeOctal(parts[dash + 2]);
            found = true;
        }
        // A source not starting with '/' names no device node, so there is nothing to match.
        if (!found || bestSource.empty() || bestSource[0] != '/')
            return {};
        const std::string device = Canonical(bestSource);
        if (device.empty())
            return {};
        std::error_code error;
        // The error_code overloads end the listing quietly on failure. Each entry is
        // canonicalised, so a link matches by the device it points to.
        for (fs::directory_iterator it(ALabelFolder, error), end; !error && it != end; it.increment(error)) {
            if (Canonical(it->path().string()) == device)
                return UnescapeHex(it->path().filename().string());
        }
    } catch (const std::exception&) {
        // A table or folder that cannot be read means no label, like any other miss.
    }
    return {};
}

std::string GetVolumeLabel(const std::string& APath)
{
    // The running process's own mount table and the udev label folder.
    return GetVolumeLabel(APath, "/proc/self/mountinfo", "/dev/disk/by-label");
}
