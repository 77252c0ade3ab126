// Loading text files into UTF-8 and saving UTF-8 text in any offered encoding.

#include "QorTextFiles.h"
#include "QorBasic.h"
#include "QorIconv.h"
#include "QorTextFilesInternal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace textfiles_internal;

namespace {

bool StartsWith(std::string_view ABytes, std::string_view AMark) { return ABytes.substr(0, AMark.size()) == AMark; }

bool WriteAll(int AFd, std::string_view ABytes)
{
    size_t done = 0;
    while (done < ABytes.size()) {
        ssize_t n = ::write(AFd, ABytes.data() + done, ABytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Text is encoded and written a piece at a time, so a large file never needs
// its whole encoded form in memory.
constexpr size_t kWriteChunk = 1u << 20;

// Where to cut the text near APosition without splitting a UTF-8 character.
size_t CharacterBoundary(std::string_view AText, size_t APosition)
{
    if (APosition >= AText.size())
        return AText.size();
    for (size_t back = 1; back <= 3 && back <= APosition; ++back) {
        const size_t lead = APosition - back;
        if ((static_cast<unsigned char>(AText[lead]) & 0xC0) == 0x80)
            continue;
        uint32_t codePoint;
        return lead + NextCodePoint(AText, lead, codePoint) > APosition ? lead : APosition;
    }
    return APosition;
}

bool WriteEncoded(int AFd, std::string_view AText, int32_t ACode, TBOMMode ABOM)
{
    // UTF-7 carries its shift state across the whole text.
    if (ACode == kEncodingUTF7 || ACode == kEncodingUTF7Ansi)
        return WriteAll(AFd, EncodeText(AText, ACode, ABOM));
    if (!WriteAll(AFd, EncodeText({}, ACode, ABOM)))
        return false;
    size_t position = 0;
    while (position < AText.size()) {
        size_t end = CharacterBoundary(AText, position + kWriteChunk);
        if (end <= position)
            end = std::min(AText.size(), position + kWriteChunk);
        if (!WriteAll(AFd, EncodeText(AText.substr(position, end - position), ACode, TBOMMode::NoBOM)))
            return false;
        position = end;
    }
    return true;
}

std::string TemporaryNameBeside(const std::filesystem::path& ATarget)
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string name = ATarget.filename().string();
    // Keep the temporary name within the file system's name limit.
    if (name.size() > 200)
        name.resize(200);
    char suffix[24];
    std::snprintf(suffix, sizeof(suffix), ".%012llx~",
                  static_cast<unsigned long long>(generator() & 0xFFFFFFFFFFFFull));
    return (ATarget.parent_path() / ("." + name + suffix)).string();
}

// The file a save should replace: the end of a chain of symbolic links, so the
// links survive the save, a dangling one included (its target is created).
// Empty for a chain that does not end.
std::string ResolveSaveTarget(const std::string& AFileName)
{
    std::string current = AFileName;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status { };
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size())
            return {};
        link.resize(static_cast<size_t>(length));
        const std::filesystem::path folder = std::filesystem::path(current).parent_path();
        current = link.front() == '/' || folder.empty() ? link : (folder / link).string();
    }
    return {};
}

bool EnsureFolderOf(const std::string& AFileName)
{
    const std::filesystem::path folder = std::filesystem::path(AFileName).parent_path();
    if (folder.empty())
        return true;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

bool AppendToFile(const std::string& AText, const std::string& AFileName, int32_t ACode, TBOMMode ABOM,
                  uint64_t AMaxBytes)
{
    // Non-blocking, so that a named pipe without a reader cannot stall the
    // caller in open(); what the descriptor is decides before anything is written.
    int fd = ::open(AFileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    struct stat status { };
    bool tooLarge = false;
    // Only a regular file is appended to, as only one is replaced: a pipe,
    // socket or device of that name is no file the text could be kept in.
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        // A mark belongs at the start of a file, never in the middle of one.
        const bool fileIsEmpty = status.st_size == 0;
        try {
            ok = WriteEncoded(fd, AText, ACode, fileIsEmpty ? ABOM : TBOMMode::NoBOM);
        } catch (const std::exception&) {
            ok = false;
        }
        struct stat written { };
        tooLarge = ok && ::fstat(fd, &written) == 0 && static_cast<uint64_t>(written.st_size) > AMaxBytes;
        ok = ok && !tooLarge;
        // A half-written tail would be taken for text the caller wrote: a
        // failed append leaves the file as it was.
        if (!ok)
            while (::ftruncate(fd, status.st_size) != 0 && errno == EINTR) { }
    }
    if (::close(fd) != 0)
        ok = false;
    if (tooLarge)
        errno = EFBIG;
    return ok;
}

bool ReplaceFile(const std::string& AText, const std::string& AFileName, int32_t ACode, TBOMMode ABOM,
                 uint64_t AMaxBytes)
{
    const std::string target = ResolveSaveTarget(AFileName);
    if (target.empty())
        return false;
    struct stat oldStatus { };
    const bool hadOldFile = ::stat(target.c_str(), &oldStatus) == 0;
    // Only a regular file is replaced: a folder, device or pipe of that name stays as it is.
    if (hadOldFile && !S_ISREG(oldStatus.st_mode))
        return false;
    // Renaming needs only the folder's permission; a file the user may not
    // write is not replaced behind its owner's back.
    if (hadOldFile && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryNameBeside(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return false;

    bool ok = true;
    if (hadOldFile) {
        // The new file keeps the old one's permissions and, where allowed, its
        // owner; the group alone where the owner cannot be kept.
        if (::fchown(fd, oldStatus.st_uid, oldStatus.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), oldStatus.st_gid) != 0) { /* not ours to change */
        }
        ok = ::fchmod(fd, oldStatus.st_mode & 07777) == 0;
    }
    try {
        ok = ok && WriteEncoded(fd, AText, ACode, ABOM) && ::fsync(fd) == 0;
    } catch (const std::exception&) {
        ok = false;
    }
    // What its loader would refuse is not saved: the old file stays.
    struct stat written { };
    const bool tooLarge = ok && ::fstat(fd, &written) == 0 && static_cast<uint64_t>(written.st_size) > AMaxBytes;
    ok = ok && !tooLarge;
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int error = tooLarge ? EFBIG : errno;
        ::unlink(temporary.c_str());
        errno = error;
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

namespace textfiles_internal {

size_t TTextDecoder::ExpectedLength(uint64_t AFileSize) const
{
    const size_t size = static_cast<size_t>(std::min<uint64_t>(AFileSize, SIZE_MAX / 2));
    switch (code_) {
    case kEncodingUTF16LE:
    case kEncodingUTF16BE:
        return size + size / 2; // at most three bytes per two
    case kEncodingUTF32LE:
    case kEncodingUTF32BE:
        return size;
    case kEncodingUTF7Ansi:
    case kEncodingUTF7:
        return size + size / 2;
    case kEncodingASCII:
        return size + size / 2;
    default:
        return IsSingleByteCodePage(code_) ? size + size / 2 : size;
    }
}

void TTextDecoder::Feed(std::string_view APiece, bool ALast, std::string& AOut)
{
    if (carry_.empty()) {
        const size_t used = DecodeSome(APiece, ALast, AOut);
        carry_.assign(APiece.substr(used));
        return;
    }
    std::string data = std::move(carry_);
    carry_.clear();
    data.append(APiece);
    const size_t used = DecodeSome(data, ALast, AOut);
    if (used == 0)
        carry_ = std::move(data); // a whole-text codec collecting its input
    else
        carry_.assign(std::string_view(data).substr(used));
}

// Decodes what it can of AData and returns how many bytes it used; the rest
// is carried until more bytes or the end of the input arrive.
size_t TTextDecoder::DecodeSome(std::string_view AData, bool ALast, std::string& AOut)
{
    size_t skip = 0;
    if (atStart_) {
        std::string_view mark;
        switch (code_) {
        case kEncodingUTF16LE:
            mark = "\xFF\xFE";
            break;
        case kEncodingUTF16BE:
            mark = "\xFE\xFF";
            break;
        case kEncodingUTF32LE:
            mark = std::string_view("\xFF\xFE\0\0", 4);
            break;
        case kEncodingUTF32BE:
            mark = std::string_view("\0\0\xFE\xFF", 4);
            break;
        case kEncodingUTF8:
        case kEncodingUTF8BOM:
            mark = "\xEF\xBB\xBF";
            break;
        default:
            break;
        }
        // Until the mark's length is there, it cannot be told whether the file has one.
        if (AData.size() < mark.size() && !ALast)
            return 0;
        if (!mark.empty() && StartsWith(AData, mark))
            skip = mark.size();
        atStart_ = false;
    }
    const std::string_view data = AData.substr(skip);
    switch (code_) {
    case kEncodingUTF16LE:
    case kEncodingUTF16BE: {
        size_t usable = data.size() & ~size_t{1};
        // A high surrogate at the end waits for its partner in the next piece.
        if (!ALast && usable >= 2) {
            const auto* last = reinterpret_cast<const unsigned char*>(data.data()) + usable - 2;
            const unsigned unit = code_ == kEncodingUTF16BE ? (last[0] << 8) | last[1] : last[0] | (last[1] << 8);
            if (unit >= 0xD800 && unit <= 0xDBFF)
                usable -= 2;
        }
        AppendUTF16BytesAsUTF8(AOut, data.substr(0, usable), code_ == kEncodingUTF16BE);
        return ALast ? AData.size() : skip + usable;
    }
    case kEncodingUTF32LE:
    case kEncodingUTF32BE: {
        const size_t usable = data.size() & ~size_t{3};
        AppendUTF32BytesAsUTF8(AOut, data.substr(0, usable), code_ == kEncodingUTF32BE);
        return ALast ? AData.size() : skip + usable;
    }
    case kEncodingUTF7Ansi:
    case kEncodingUTF7: {
        // The shift state runs through the whole text: decode once everything is there.
        if (!ALast)
            return 0;
        std::string_view text = data;
        if (StartsWith(text, "+/v8-"))
            text.remove_prefix(5);
        AOut += UTF16ToUTF8(UTF7ToUTF16(std::string(text)));
        return AData.size();
    }
    case kEncodingASCII:
        AOut.reserve(AOut.size() + data.size());
        for (unsigned char c : data)
            AppendUTF8(AOut, c);
        return AData.size();
    default:
        if (IsSingleByteCodePage(code_))
            SingleByteToUTF8(code_, data, AOut);
        else
            AOut.append(data); // codes the library names but does not convert
        return AData.size();
    }
}

} // namespace textfiles_internal

std::string DecodeTextBytes(std::string_view ABytes, int32_t ACode)
{
    std::string out;
    TTextDecoder decoder(ACode);
    out.reserve(decoder.ExpectedLength(ABytes.size()));
    decoder.Feed(ABytes, true, out);
    return out;
}

std::string LegacyBytesToUTF8(std::string_view ABytes)
{
    if (IsValidUTF8(ABytes))
        return std::string(ABytes);
    std::string out;
    out.reserve(ABytes.size() + ABytes.size() / 2);
    SingleByteToUTF8(kEncodingAnsi, ABytes, out);
    return out;
}

std::string DecodeTextFileBytes(std::string_view ABytes)
{
    int32_t code = kEncodingASCII; // also for files of fewer than two bytes
    if (ABytes.size() >= 2)
        code = MarkedEncoding(HeaderOf(ABytes));
    if (ABytes.size() >= 2 && code == 0) {
        TContentDetector detector;
        detector.Feed(ABytes);
        code = detector.Result();
    }
    return DecodeTextBytes(ABytes, code);
}

std::string EncodeText(std::string_view AText, int32_t ACode, TBOMMode ABOM)
{
    std::string out;
    if (ABOM == TBOMMode::WriteBOM) {
        switch (ACode) {
        case kEncodingUTF16LE:
            out = "\xFF\xFE";
            break;
        case kEncodingUTF16BE:
            out = "\xFE\xFF";
            break;
        case kEncodingUTF32LE:
            out.assign("\xFF\xFE\0\0", 4);
            break;
        case kEncodingUTF32BE:
            out.assign("\0\0\xFE\xFF", 4);
            break;
        case kEncodingUTF8:
        case kEncodingUTF8BOM:
            out = "\xEF\xBB\xBF";
            break;
        default:
            break;
        }
    }
    switch (ACode) {
    case kEncodingASCII:
        out.reserve(out.size() + AText.size());
        for (char c : AText)
            out += static_cast<unsigned char>(c) >= 128 ? '?' : c;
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
        if (ABOM == TBOMMode::WriteBOM)
            units.insert(units.begin(), u'\xFEFF');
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

namespace {

// How far a load may read, and what it does with a file that goes further.
struct TReadBound {
    // Bytes of the file read at most.
    uint64_t MaxBytes = UINT64_MAX;
    // A file longer than MaxBytes raises EFileTooLarge instead of being cut.
    bool RefuseLonger = false;
    // Decoding stops once the text holds this many bytes, and the text is cut there.
    size_t MaxText = SIZE_MAX;
};

[[noreturn]] void RaiseTooLarge(const std::string& AFileName, uint64_t AMaxBytes)
{
    throw EFileTooLarge(AFileName, AMaxBytes);
}

// Reads the next piece, never past the bound; for a refusing bound, one byte
// more shows that the file goes on.
size_t ReadBounded(TFileReader& AReader, std::string& APiece, uint64_t& ADone, const TReadBound& ABound,
                   const std::string& AFileName)
{
    const uint64_t allowed = ABound.MaxBytes - std::min(ADone, ABound.MaxBytes) + (ABound.RefuseLonger ? 1 : 0);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(APiece.size(), allowed));
    const size_t n = want == 0 ? 0 : AReader.Read(APiece.data(), want);
    ADone += n;
    if (ABound.RefuseLonger && ADone > ABound.MaxBytes)
        RaiseTooLarge(AFileName, ABound.MaxBytes);
    return n;
}

// A refusing bound turns a file longer at opening away before anything is read.
void CheckSizeAtOpening(const TFileReader& AReader, const TReadBound& ABound, const std::string& AFileName)
{
    if (ABound.RefuseLonger && AReader.Size() > ABound.MaxBytes)
        RaiseTooLarge(AFileName, ABound.MaxBytes);
}

std::string DecodeFile(TFileReader& AReader, int32_t ACode, const std::string& AFileName, const TReadBound& ABound)
{
    try {
        TTextDecoder decoder(ACode);
        std::string text;
        const uint64_t expectedBytes = std::min(AReader.Size(), ABound.MaxBytes);
        text.reserve(std::min(decoder.ExpectedLength(expectedBytes), ABound.MaxText));
        std::string piece(AReader.PieceSize(), '\0');
        uint64_t done = 0;
        for (;;) {
            const size_t n = ReadBounded(AReader, piece, done, ABound, AFileName);
            decoder.Feed(std::string_view(piece.data(), n), n == 0, text);
            if (n == 0)
                break;
            // Once the text is long enough, what was read is all it gets.
            if (text.size() >= ABound.MaxText) {
                decoder.Feed({}, true, text);
                break;
            }
        }
        if (text.size() > ABound.MaxText)
            text.resize(ABound.MaxText);
        return text;
    } catch (const std::bad_alloc&) {
        throw EFoundationError("Not enough memory to read the file \"" + AFileName + "\"");
    }
}

std::string LoadWithEncoding(const std::string& AFileName, int32_t ACode, const TReadBound& ABound)
{
    TFileReader reader(AFileName);
    if (!reader.Found())
        return {};
    CheckSizeAtOpening(reader, ABound, AFileName);
    return DecodeFile(reader, ACode, AFileName, ABound);
}

std::string LoadDetected(const std::string& AFileName, const TReadBound& ABound)
{
    TFileReader reader(AFileName);
    if (!reader.Found())
        return {};
    CheckSizeAtOpening(reader, ABound, AFileName);
    // Detection reads only as far as it needs; decoding starts over at the beginning.
    std::string piece(reader.PieceSize(), '\0');
    uint64_t done = 0;
    size_t n = ReadBounded(reader, piece, done, ABound, AFileName);
    int32_t code = kEncodingASCII; // also for files of fewer than two bytes
    if (n >= 2)
        code = MarkedEncoding(HeaderOf(std::string_view(piece.data(), n)));
    if (n >= 2 && code == 0) {
        TContentDetector detector;
        while (n > 0 && !detector.Decided()) {
            detector.Feed(std::string_view(piece.data(), n));
            n = ReadBounded(reader, piece, done, ABound, AFileName);
        }
        code = detector.Result();
    }
    piece.clear();
    piece.shrink_to_fit();
    reader.Rewind();
    return DecodeFile(reader, code, AFileName, ABound);
}

std::string SizeText(uint64_t ABytes)
{
    constexpr uint64_t kMiB = 1024 * 1024;
    if (ABytes >= kMiB && ABytes % kMiB == 0)
        return std::to_string(ABytes / kMiB) + " MiB";
    return std::to_string(ABytes) + (ABytes == 1 ? " byte" : " bytes");
}

} // namespace

EFileTooLarge::EFileTooLarge(const std::string& AFileName, uint64_t AMaxBytes)
    : EFoundationError("The file \"" + AFileName + "\" is larger than " + SizeText(AMaxBytes) +
                       " and was not read."),
      MaxBytes(AMaxBytes)
{
}

std::string LoadTextFileWithEncoding(const std::string& AFileName, int32_t ACode)
{
    return LoadWithEncoding(AFileName, ACode, TReadBound{});
}

std::string LoadTextFile(const std::string& AFileName)
{
    return LoadDetected(AFileName, TReadBound{});
}

std::string LoadTextFileWithEncodingBounded(const std::string& AFileName, int32_t ACode, uint64_t AMaxBytes)
{
    return LoadWithEncoding(AFileName, ACode, TReadBound{AMaxBytes, true, SIZE_MAX});
}

std::string LoadTextFileBounded(const std::string& AFileName, uint64_t AMaxBytes)
{
    return LoadDetected(AFileName, TReadBound{AMaxBytes, true, SIZE_MAX});
}

std::string LoadTextFileHead(const std::string& AFileName, size_t AMaxTextBytes)
{
    const uint64_t maxBytes = AMaxTextBytes > (UINT64_MAX - 4) / 4 ? UINT64_MAX : 4 * uint64_t{AMaxTextBytes} + 4;
    return LoadDetected(AFileName, TReadBound{maxBytes, false, AMaxTextBytes});
}

bool SaveTextFile(const std::string& AText, const std::string& AFileName, int32_t ACode, TSaveMode AMode, TBOMMode ABOM,
                  uint64_t AMaxBytes)
{
    try {
        if (AFileName.empty() || !EnsureFolderOf(AFileName))
            return false;
        if (AMode == TSaveMode::Append)
            return AppendToFile(AText, AFileName, ACode, ABOM, AMaxBytes);
        return ReplaceFile(AText, AFileName, ACode, ABOM, AMaxBytes);
    } catch (const std::exception&) {
        return false;
    }
}

std::string SaveTextFileFailure(const std::string& AFileName, int AError)
{
    // The writer refuses what is no regular file before any call that would
    // leave a reason.
    struct stat status {};
    if (AError == 0 && ::stat(AFileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "It is no regular file.";
    return std::strerror(AError != 0 ? AError : EIO);
}

