// Loading text files into UTF-8 and saving UTF-8 text in any offered encoding.

#include "QorTextFiles.h"
#include "QorIconv.h"
#include "QorTextFilesInternal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace textfiles_internal;

namespace {

bool StartsWith(std::string_view ABytes, std::string_view AMark) { return ABytes.substr(0, AMark.size()) == AMark; }

std::string Latin1ToUTF8(std::string_view ABytes) {
    std::string out;
    out.reserve(ABytes.size());
    for (unsigned char c : ABytes) AppendUTF8(out, c);
    return out;
}

// Control bytes that mark a text as binary; tabs, line and page breaks, 0x15
// (the mainframe line break) and 0x1A (the old end-of-file mark) do not.
bool HoldsBinaryBytes(const std::string& AText) {
    for (unsigned char c : AText)
        if (c < 0x20 && !(c >= 9 && c <= 13) && c != 0x15 && c != 0x1A) return true;
    return false;
}

bool WriteAll(int AFd, std::string_view ABytes) {
    size_t done = 0;
    while (done < ABytes.size()) {
        ssize_t n = ::write(AFd, ABytes.data() + done, ABytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string TemporaryNameBeside(const std::filesystem::path& ATarget) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string name = ATarget.filename().string();
    // Keep the temporary name within the file system's name limit.
    if (name.size() > 200) name.resize(200);
    char suffix[24];
    std::snprintf(suffix, sizeof(suffix), ".%012llx~", static_cast<unsigned long long>(generator() & 0xFFFFFFFFFFFFull));
    return (ATarget.parent_path() / ("." + name + suffix)).string();
}

// The file a save should replace: the target of a symbolic link rather than the
// link itself, so the link survives the save.
std::string ResolveSaveTarget(const std::string& AFileName) {
    struct stat status {};
    if (::lstat(AFileName.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(AFileName.c_str(), resolved)) return resolved;
    }
    return AFileName;
}

bool EnsureFolderOf(const std::string& AFileName) {
    const std::filesystem::path folder = std::filesystem::path(AFileName).parent_path();
    if (folder.empty()) return true;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

bool AppendToFile(const std::string& AText, const std::string& AFileName, int32_t ACode, TBOMMode ABOM) {
    int fd = ::open(AFileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0;
    if (ok) {
        // A mark belongs at the start of a file, never in the middle of one.
        const bool fileIsEmpty = status.st_size == 0;
        ok = WriteAll(fd, EncodeText(AText, ACode, fileIsEmpty ? ABOM : TBOMMode::NoBOM));
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool ReplaceFile(const std::string& AText, const std::string& AFileName, int32_t ACode, TBOMMode ABOM) {
    const std::string target = ResolveSaveTarget(AFileName);
    struct stat oldStatus {};
    const bool hadOldFile = ::stat(target.c_str(), &oldStatus) == 0;
    if (hadOldFile && S_ISDIR(oldStatus.st_mode)) return false;
    const std::string bytes = EncodeText(AText, ACode, ABOM);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryNameBeside(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return false;

    bool ok = true;
    if (hadOldFile && S_ISREG(oldStatus.st_mode)) {
        // The new file keeps the old one's permissions and, where allowed, owner.
        if (::fchown(fd, oldStatus.st_uid, oldStatus.st_gid) != 0) { /* not ours to change */ }
        ok = ::fchmod(fd, oldStatus.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; the save has succeeded either way.
    std::string folder = std::filesystem::path(target).parent_path().string();
    int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace

std::string DecodeTextBytes(std::string_view ABytes, int32_t ACode) {
    std::string out;
    switch (ACode) {
    case kEncodingUTF16LE:
    case kEncodingUTF16BE: {
        const bool bigEndian = ACode == kEncodingUTF16BE;
        std::string_view rest = ABytes;
        if (StartsWith(rest, bigEndian ? "\xFE\xFF" : "\xFF\xFE")) rest.remove_prefix(2);
        AppendUTF16BytesAsUTF8(out, rest, bigEndian);
        return out;
    }
    case kEncodingUTF32LE:
    case kEncodingUTF32BE: {
        const bool bigEndian = ACode == kEncodingUTF32BE;
        std::string_view rest = ABytes;
        if (StartsWith(rest, bigEndian ? std::string_view("\0\0\xFE\xFF", 4) : std::string_view("\xFF\xFE\0\0", 4)))
            rest.remove_prefix(4);
        AppendUTF32BytesAsUTF8(out, rest, bigEndian);
        return out;
    }
    case kEncodingUTF7Ansi:
    case kEncodingUTF7: {
        std::string_view rest = ABytes;
        if (StartsWith(rest, "+/v8-")) rest.remove_prefix(5);
        return UTF16ToUTF8(UTF7ToUTF16(std::string(rest)));
    }
    case kEncodingUTF8:
    case kEncodingUTF8BOM:
        if (StartsWith(ABytes, "\xEF\xBB\xBF")) ABytes.remove_prefix(3);
        return std::string(ABytes);
    case kEncodingASCII:
        return Latin1ToUTF8(ABytes);
    default:
        if (IsSingleByteCodePage(ACode)) {
            SingleByteToUTF8(ACode, ABytes, out);
            return out;
        }
        // Codes the library names but does not convert: the bytes as they are.
        return std::string(ABytes);
    }
}

std::string EncodeText(std::string_view AText, int32_t ACode, TBOMMode ABOM) {
    std::string out;
    if (ABOM == TBOMMode::WriteBOM) {
        switch (ACode) {
        case kEncodingUTF16LE: out = "\xFF\xFE"; break;
        case kEncodingUTF16BE: out = "\xFE\xFF"; break;
        case kEncodingUTF32LE: out.assign("\xFF\xFE\0\0", 4); break;
        case kEncodingUTF32BE: out.assign("\0\0\xFE\xFF", 4); break;
        case kEncodingUTF8:
        case kEncodingUTF8BOM: out = "\xEF\xBB\xBF"; break;
        default: break;
        }
    }
    switch (ACode) {
    case kEncodingASCII:
        out.reserve(out.size() + AText.size());
        for (char c : AText) out += static_cast<unsigned char>(c) >= 128 ? '?' : c;
        break;
    case kEncodingAnsi:
        UTF8ToSingleByte(ACode, AText, TUnmappableChars::BestFit, out);
        break;
    case kEncodingUTF16LE:
    case kEncodingUTF16BE:
        AppendUTF8AsUTF16Bytes(out, AText, ACode == kEncodingUTF16BE);
        break;
    case kEncodingUTF32LE:
    case kEncodingUTF32BE:
        AppendUTF8AsUTF32Bytes(out, AText, ACode == kEncodingUTF32BE);
        break;
    case kEncodingUTF7Ansi:
        out += UTF16ToUTF7(UTF8ToUTF16(AText));
        break;
    case kEncodingUTF7: {
        std::u16string units = UTF8ToUTF16(AText);
        if (ABOM == TBOMMode::WriteBOM) units.insert(units.begin(), u'\xFEFF');
        out += UTF16ToUTF7(units);
        break;
    }
    default:
        if (IsSingleByteCodePage(ACode))
            UTF8ToSingleByte(ACode, AText, TUnmappableChars::Omit, out);
        else
            out.append(AText);
        break;
    }
    return out;
}

std::string LoadTextFileWithEncoding(const std::string& AFileName, int32_t ACode) {
    std::string bytes;
    if (ReadFileBytes(AFileName, bytes) == TReadResult::Missing) return {};
    try {
        return DecodeTextBytes(bytes, ACode);
    } catch (const std::bad_alloc&) {
        throw EFoundationError("Not enough memory to read the file \"" + AFileName + "\"");
    }
}

std::string LoadTextFile(const std::string& AFileName) {
    std::string bytes;
    if (ReadFileBytes(AFileName, bytes) == TReadResult::Missing) return {};
    try {
        // Files of fewer than two bytes are detected as ASCII, like DetectEncoding does.
        int32_t code = bytes.size() < 2 ? kEncodingASCII : MarkedEncoding(HeaderOf(bytes));
        if (code == 0 && bytes.size() >= 2) code = DetectUnmarkedEncoding(bytes);
        return DecodeTextBytes(bytes, code);
    } catch (const std::bad_alloc&) {
        throw EFoundationError("Not enough memory to read the file \"" + AFileName + "\"");
    }
}

bool SaveTextFile(const std::string& AText, const std::string& AFileName, int32_t ACode, TSaveMode AMode,
                  TBOMMode ABOM) {
    try {
        if (AFileName.empty() || !EnsureFolderOf(AFileName)) return false;
        if (AMode == TSaveMode::Append) return AppendToFile(AText, AFileName, ACode, ABOM);
        return ReplaceFile(AText, AFileName, ACode, ABOM);
    } catch (const std::exception&) {
        return false;
    }
}

bool IsBinaryFile(const std::string& AFileName) { return HoldsBinaryBytes(LoadTextFile(AFileName)); }
