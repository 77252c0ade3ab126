/*
 * Reads what the desktop stores about a file without a Windows shell: a rating from the
 * user.baloo.rating extended attribute, a link target from the binary layout of a shell link, a
 * URL from an internet-shortcut INI file, and a canonical path through realpath. Files go through
 * ReadSmallFile, which caps their size and turns away non-regular files, before anything is
 * parsed. ShellLinkTargetFromBytes walks the header, the optional ID list and the link-info
 * structure through ByteView, whose reads give zero past the end; LinkInfoText and NetworkTarget
 * pick the Unicode or 8-bit texts inside it. Rating reads run GetRatingStars,
 * GetShellItemProperty, GetShellFolderOf, GetDetailsEx and then RatingValueToStars.
 */
#include "QorShellFuncs.h"

#include "QorDocINI.h"
#include "QorTextFiles.h"
#include "QorTypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

// Shell links are a few kilobytes; anything far larger is not one.
constexpr size_t kMaxShellLinkSize = 4 * 1024 * 1024;
// Internet shortcuts are tiny INI files.
constexpr size_t kMaxInternetShortcutSize = 1024 * 1024;

// Reads at most AMax bytes of a regular file; false when it cannot be read.
bool ReadSmallFile(const std::string& APath, size_t AMax, std::string& AContent)
{
    AContent.clear();
    // O_NONBLOCK keeps open from waiting for a writer when the path names a FIFO; the fstat check
    // below then refuses every non-regular file before anything is read.
    const int fd = open(APath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    char buffer[16384];
    bool ok = true;
    // The loop stops once at least AMax bytes are held, so up to one buffer too many may arrive
    // and the resize below trims them: with AMax 20000 the second read brings 32768 bytes, cut to
    // 20000.
    while (AContent.size() < AMax) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        AContent.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    if (AContent.size() > AMax)
        AContent.resize(AMax);
    // A read error gives false, while the bytes read before it stay in AContent.
    return ok;
}

// Windows-1252 to UTF-8: the Windows ANSI page of this system.
std::string AnsiToUTF8(const std::string& AText) { return DecodeTextBytes(AText, kEncodingAnsi); }

// UTF-16 LE bytes to UTF-8.
std::string UTF16LEToUTF8(const std::string& ABytes)
{
    // An odd trailing byte is dropped by the division; each unit is its low byte followed by its
    // high byte.
    std::u16string units(ABytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(ABytes[2 * i]) |
                                         (static_cast<unsigned char>(ABytes[2 * i + 1]) << 8));
    return UTF16ToUTF8(units);
}

// Bounded little-endian reads over the bytes of one file.
class ByteView {
public:
    // Keeps only a reference, so the bytes must outlive the view; a read past the end gives zero
    // bytes, which lets callers read fields first and check them with Has.
    explicit ByteView(const std::string& ABytes) : FBytes(ABytes) { }
    size_t Size() const { return FBytes.size(); }
    bool Has(size_t AOffset, size_t ALength) const
    {
        // The length is compared with the room left after the offset, so a huge offset or length
        // cannot wrap around the way AOffset + ALength could.
        return AOffset <= FBytes.size() && ALength <= FBytes.size() - AOffset;
    }
    uint16_t U16(size_t AOffset) const { return static_cast<uint16_t>(Byte(AOffset) | (Byte(AOffset + 1) << 8)); }
    uint32_t U32(size_t AOffset) const
    {
        return static_cast<uint32_t>(U16(AOffset)) | (static_cast<uint32_t>(U16(AOffset + 2)) << 16);
    }
    // A NUL-terminated 8-bit text starting at AOffset and ending before AEnd.
    bool AnsiZ(size_t AOffset, size_t AEnd, std::string& AText) const
    {
        AText.clear();
        for (size_t i = AOffset; i < AEnd && i < FBytes.size(); ++i) {
            if (FBytes[i] == '\0')
                return true;
            AText.push_back(FBytes[i]);
        }
        return false;
    }
    // A NUL-terminated UTF-16 LE text starting at AOffset and ending before AEnd.
    bool UnicodeZ(size_t AOffset, size_t AEnd, std::string& AUnits) const
    {
        AUnits.clear();
        // Steps in whole units, and only a unit of two zero bytes ends the text, so the zero low
        // byte of a character such as U+0100 does not cut it short.
        for (size_t i = AOffset; i + 1 < AEnd && i + 1 < FBytes.size(); i += 2) {
            if (FBytes[i] == '\0' && FBytes[i + 1] == '\0')
                return true;
            AUnits.push_back(FBytes[i]);
            AUnits.push_back(FBytes[i + 1]);
        }
        return false;
    }

private:
    unsigned Byte(size_t AOffset) const
    {
        return AOffset < FBytes.size() ? static_cast<unsigned char>(FBytes[AOffset]) : 0u;
    }
    const std::string& FBytes;
};

constexpr uint32_t kHasLinkTargetIDList = 0x01;
constexpr uint32_t kHasLinkInfo = 0x02;
constexpr uint32_t kForceNoLinkInfo = 0x100;
constexpr uint32_t kVolumeIDAndLocalBasePath = 0x01;
constexpr uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x02;
constexpr size_t kHeaderSize = 0x4C;
// The header's bytes 4 to 19 must equal this table, and its first four bytes must hold
// kHeaderSize, for the data to count as a shell link.
const char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, static_cast<char>(0xC0),
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// A text of the link-info structure: the Unicode form when its offset is
// given and valid, else the 8-bit form in the Windows ANSI page.
bool LinkInfoText(const ByteView& AView, size_t AInfo, size_t AInfoEnd, uint32_t AAnsiOffset, uint32_t AUnicodeOffset,
                  std::string& AText)
{
    std::string raw;
    // AInfoEnd - AInfo is the structure's size, and an offset must fall inside it, a zero offset
    // meaning the text is absent. The 8-bit text is tried only when the Unicode one is absent, out
    // of range or unterminated before AInfoEnd.
    if (AUnicodeOffset != 0 && AUnicodeOffset < AInfoEnd - AInfo &&
        AView.UnicodeZ(AInfo + AUnicodeOffset, AInfoEnd, raw)) {
        AText = UTF16LEToUTF8(raw);
        return true;
    }
    if (AAnsiOffset != 0 && AAnsiOffset < AInfoEnd - AInfo && AView.AnsiZ(AInfo + AAnsiOffset, AInfoEnd, raw)) {
        AText = AnsiToUTF8(raw);
        return true;
    }
    return false;
}

// Joins the share name of the network-link block to the suffix; the empty text when the block or
// its name is missing or out of bounds.
std::string NetworkTarget(const ByteView& AView, size_t AInfo, size_t AInfoEnd, uint32_t ALinkOffset,
                          const std::string& ASuffix)
{
    if (ALinkOffset == 0 || ALinkOffset >= AInfoEnd - AInfo)
        return {};
    const size_t link = AInfo + ALinkOffset;
    // The block's 0x14-byte fixed part must lie both in the data and inside the link-info
    // structure before its fields are read.
    if (!AView.Has(link, 0x14) || link + 0x14 > AInfoEnd)
        return {};
    const uint32_t linkSize = AView.U32(link);
    if (linkSize < 0x14 || linkSize > AInfoEnd - link)
        return {};
    const size_t linkEnd = link + linkSize;
    const uint32_t netNameOffset = AView.U32(link + 8);
    // The Unicode name offset at link + 20 is read only when the 8-bit offset points past the
    // fixed part and the block is at least 0x1C bytes long.
    const uint32_t netNameOffsetUnicode = netNameOffset > 0x14 && linkSize >= 0x1C ? AView.U32(link + 20) : 0;
    std::string netName;
    if (!LinkInfoText(AView, link, linkEnd, netNameOffset, netNameOffsetUnicode, netName) || netName.empty())
        return {};
    if (ASuffix.empty())
        return netName;
    // Share "\\host\share" with suffix "docs\a.txt" gives "\\host\share\docs\a.txt"; a share
    // already ending in a backslash gets no second one.
    if (netName.back() == '\\')
        return netName + ASuffix;
    return netName + "\\" + ASuffix;
}

} // namespace

bool TShellFolder::GetDetailsEx(const std::string& AName, const TPropertyKey& AKey, std::string& AValue) const
{
    AValue.clear();
    // Only the rating key is known; any other key gives false.
    if (AKey.FormatId != kPropertyKeyRating.FormatId || AKey.PropertyId != kPropertyKeyRating.PropertyId)
        return false;
    const std::string path = FFolder + AName;
    char buffer[64];
    // The length returned, not a terminator, bounds the text; zero or an error (no file, no
    // attribute) gives false.
    const ssize_t got = getxattr(path.c_str(), "user.baloo.rating", buffer, sizeof buffer - 1);
    if (got <= 0)
        return false;
    int32_t halfStars = 0;
    std::string text(buffer, static_cast<size_t>(got));
    // Trailing NULs, newlines and spaces are dropped so the rest must parse as a whole number:
    // "7\n" gives 7, "7x" is refused.
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), halfStars);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    // Half stars 1 to 10 onto the 1-99 scale, a half star counting up; the
    // whole-star values are the ones the Windows shell writes.
    static constexpr int32_t kScale[11] = {0, 1, 1, 25, 25, 50, 50, 75, 75, 99, 99};
    // Values above 10 count as 10 and values of 0 or less give 0. Seven half stars give kScale[7]
    // = 75, which RatingValueToStars turns into 4 stars.
    const int32_t value = halfStars <= 0 ? 0 : kScale[halfStars > 10 ? 10 : halfStars];
    AValue = std::to_string(value);
    return true;
}

bool GetShellFolderOf(const std::string& AFolder, TShellFolder& AShellFolder)
{
    struct stat st;
    if (AFolder.empty() || stat(AFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // The stored folder always ends in the delimiter, so GetDetailsEx can append an item name
    // directly.
    AShellFolder.FFolder = AFolder.back() == kPathDelim ? AFolder : AFolder + kPathDelim;
    return true;
}

bool GetShellItemProperty(const std::string& APath, const TPropertyKey& AKey, std::string& AValue)
{
    AValue.clear();
    const size_t slash = APath.rfind(kPathDelim);
    // A path without a delimiter is taken inside ".", bound as "./"; a path ending in the
    // delimiter has an empty name and fails.
    const std::string folder = slash == std::string::npos ? std::string(".") : APath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? APath : APath.substr(slash + 1);
    if (name.empty())
        return false;
    TShellFolder shellFolder;
    if (!GetShellFolderOf(folder, shellFolder))
        return false;
    return shellFolder.GetDetailsEx(name, AKey, AValue);
}

int32_t RatingValueToStars(int32_t AValue)
{
    // Zero and negative values pass through unchanged. 50 falls in 36 to 66 and gives 3.
    if (AValue <= 0)
        return AValue;
    if (AValue <= 11)
        return 1;
    if (AValue <= 35)
        return 2;
    if (AValue <= 66)
        return 3;
    if (AValue <= 85)
        return 4;
    return 5;
}

int32_t GetRatingStars(const std::string& APath, bool)
{
    std::string value;
    if (!GetShellItemProperty(APath, kPropertyKeyRating, value))
        return 0;
    int32_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size())
        return 0;
    return RatingValueToStars(number);
}

std::string ShellLinkTargetFromBytes(const std::string& ABytes)
{
    const ByteView view(ABytes);
    // The data must hold the whole header, begin with the header size and carry kLinkClsid at
    // bytes 4 to 19.
    if (!view.Has(0, kHeaderSize) || view.U32(0) != kHeaderSize || ABytes.compare(4, 16, kLinkClsid, 16) != 0)
        return {};
    const uint32_t flags = view.U32(20);
    size_t pos = kHeaderSize;
    if (flags & kHasLinkTargetIDList) {
        if (!view.Has(pos, 2))
            return {};
        // The ID list is skipped by its two-byte length; a length running past the data makes the
        // Has check below fail.
        pos += 2 + view.U16(pos);
    }
    if (!(flags & kHasLinkInfo) || (flags & kForceNoLinkInfo) || !view.Has(pos, 0x1C))
        return {};

    const size_t info = pos;
    const uint32_t infoSize = view.U32(info);
    const uint32_t headerSize = view.U32(info + 4);
    // The structure must be at least 0x1C bytes, lie wholly in the data and hold its own header,
    // so every later offset is measured within a bounded block.
    if (infoSize < 0x1C || !view.Has(info, infoSize) || headerSize < 0x1C || headerSize > infoSize)
        return {};
    const size_t infoEnd = info + infoSize;
    const uint32_t infoFlags = view.U32(info + 8);
    const uint32_t localBaseOffset = view.U32(info + 16);
    const uint32_t networkOffset = view.U32(info + 20);
    const uint32_t suffixOffset = view.U32(info + 24);
    // Only a header of 0x24 bytes or more carries the Unicode offsets of base path and suffix.
    const bool hasUnicode = headerSize >= 0x24;
    const uint32_t localBaseOffsetUnicode = hasUnicode ? view.U32(info + 28) : 0;
    const uint32_t suffixOffsetUnicode = hasUnicode ? view.U32(info + 32) : 0;

    std::string suffix;
    // An unreadable suffix stays empty, and the base or network name is returned alone.
    LinkInfoText(view, info, infoEnd, suffixOffset, suffixOffsetUnicode, suffix);
    // A local base path wins when the flags give both forms; an empty or unreadable base falls
    // through to the network form.
    if (infoFlags & kVolumeIDAndLocalBasePath) {
        std::string base;
        if (LinkInfoText(view, info, infoEnd, localBaseOffset, localBaseOffsetUnicode, base) && !base.empty())
            return base + suffix;
    }
    if (infoFlags & kCommonNetworkRelativeLinkAndPathSuffix)
        return NetworkTarget(view, info, infoEnd, networkOffset, suffix);
    return {};
}

std::string GetShortcutTarget(const std::string& AShortcutFile)
{
    std::string bytes;
    if (!ReadSmallFile(AShortcutFile, kMaxShellLinkSize, bytes))
        return {};
    return ShellLinkTargetFromBytes(bytes);
}

std::string ResolveShortcut(const std::string& AShortcutFile) { return GetShortcutTarget(AShortcutFile); }

std::string GetInternetShortcutURL(const std::string& AFileName)
{
    // Read here, bounded and never blocking on a pipe, then parsed as the
    // settings document would parse the file.
    std::string text;
    if (!ReadSmallFile(AFileName, kMaxInternetShortcutSize, text))
        return {};
    // The UTF-8 byte-order mark is removed so the first section header is recognised.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    // A standard exception from parsing gives the empty text, as does a missing section or key
    // through the empty default.
    try {
        TDocINI document;
        document.KeepComments = false;
        document.SetText(text);
        return document.ReadString("InternetShortcut", "URL", "");
    } catch (const std::exception&) {
        return {};
    }
}

std::string ExpandLongPath(const std::string& APath)
{
    if (APath.empty())
        return {};
    // With a null buffer realpath allocates the result with malloc, hence std::free; a failure,
    // such as a missing path, gives the empty text.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(APath.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}
