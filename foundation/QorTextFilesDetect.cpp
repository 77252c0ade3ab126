// Encoding detection: a byte-order mark first, then the zero bytes of UTF-16
// and UTF-32, then a UTF-8 check of the whole content. Files are read in
// pieces, and detection stops as soon as the rest of the file cannot matter.

#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfiles_internal {

namespace {

// Bytes 128 and above past this index end the zero count: the file is not
// plain ASCII, and the UTF-16/32 patterns have shown themselves by then.
constexpr uint64_t kZeroCountHorizon = 500;

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kLowBits = 0x0101010101010101ull;

} // namespace

THeader HeaderOf(std::string_view ABytes)
{
    THeader header;
    header.fileSize = ABytes.size();
    std::memcpy(header.bytes, ABytes.data(), std::min<size_t>(5, ABytes.size()));
    return header;
}

int32_t MarkedEncoding(const THeader& AHeader)
{
    const unsigned char* b = AHeader.bytes;
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return kEncodingUTF8BOM;
    if (b[0] == 0x2B && b[1] == 0x2F && b[2] == 0x76 && (b[3] == 0x2B || b[3] == 0x2F || b[3] == 0x38 || b[3] == 0x39))
        return kEncodingUTF7;
    if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0 && AHeader.fileSize >= 4)
        return kEncodingUTF32LE;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return kEncodingUTF32BE;
    if (b[0] == 0xFF && b[1] == 0xFE)
        return kEncodingUTF16LE;
    if (b[0] == 0xFE && b[1] == 0xFF)
        return kEncodingUTF16BE;
    if (b[0] == 0xF7 && b[1] == 0x64 && b[2] == 0x4C)
        return kEncodingUTF1;
    if (b[0] == 0x0E && b[1] == 0xFE && b[2] == 0xFF)
        return kEncodingSCSU;
    if (b[0] == 0xFB && b[1] == 0xEE && b[2] == 0x28)
        return kEncodingBOCU1;
    if (b[0] == 0xDD && b[1] == 0x73 && b[2] == 0x66 && b[3] == 0x73)
        return kEncodingUTFEBCDIC;
    if (b[0] == 0x84 && b[1] == 0x31 && b[2] == 0x95 && b[3] == 0x33)
        return kEncodingGB18030;
    return 0;
}

void TContentDetector::Feed(std::string_view APiece)
{
    const auto* p = reinterpret_cast<const unsigned char*>(APiece.data());
    const size_t size = APiece.size();
    size_t i = 0;
    while (i < size && !Decided()) {
        // Eight ASCII bytes without a zero change nothing but the position.
        if (continuationNeeded_ == 0 && i + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            const bool hasZero = ((word - kLowBits) & ~word & kHighBits) != 0;
            if ((word & kHighBits) == 0 && !hasZero) {
                i += 8;
                position_ += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (zeroCountActive_) {
            if (b >= 128) {
                plainAscii_ = false;
                if (position_ > kZeroCountHorizon)
                    zeroCountActive_ = false;
            } else if (b == 0) {
                ++zeros_[position_ % 4];
            }
        }
        if (utf8Valid_) {
            if (continuationNeeded_ > 0) {
                if ((b & 0xC0) == 0x80)
                    --continuationNeeded_;
                else
                    utf8Valid_ = false;
            } else if (b >= 0x80) {
                continuationNeeded_ = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
                if (continuationNeeded_ == 0)
                    utf8Valid_ = false;
            }
        }
        ++i;
        ++position_;
    }
}

int32_t TContentDetector::Result() const
{
    const auto* z = zeros_;
    if (z[0] == 0 && z[1] > 0 && z[2] == 0 && z[3] > 0)
        return kEncodingUTF16LE;
    if (z[0] > 0 && z[1] == 0 && z[2] > 0 && z[3] == 0)
        return kEncodingUTF16BE;
    if (z[0] == 0 && z[1] > 0 && z[2] > 0 && z[3] > 0)
        return kEncodingUTF32LE;
    if (z[0] > 0 && z[1] > 0 && z[2] > 0 && z[3] == 0)
        return kEncodingUTF32BE;
    if (plainAscii_)
        return kEncodingASCII;
    // A sequence cut by the end of the file is not UTF-8.
    return utf8Valid_ && continuationNeeded_ == 0 ? kEncodingUTF8 : kEncodingAnsi;
}

TFileReader::TFileReader(const std::string& AFileName) : fileName_(AFileName)
{
    if (AFileName.empty())
        return;
    // Non-blocking, so that a named pipe cannot stall the caller in open().
    int fd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == EISDIR)
            return;
        Raise(errno);
    }
    struct stat status { };
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        Raise(error);
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw EFoundationError("Cannot read the file \"" + AFileName + "\": it is not a regular file");
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(status.st_size);
}

TFileReader::~TFileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TFileReader::Raise(int AError) const
{
    throw EFoundationError("Cannot read the file \"" + fileName_ + "\": " + std::strerror(AError));
}

size_t TFileReader::Read(char* ABuffer, size_t ASize)
{
    // A file that grows while it is read (a log being written) is read as far
    // as it reached at opening; only files that report no size, as those under
    // /proc do, are read to their end.
    if (size_ > 0)
        ASize = static_cast<size_t>(std::min<uint64_t>(ASize, size_ - std::min(position_, size_)));
    size_t done = 0;
    while (fd_ >= 0 && done < ASize) {
        const ssize_t n = ::read(fd_, ABuffer + done, ASize - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Raise(errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    position_ += done;
    return done;
}

void TFileReader::Rewind()
{
    if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) != 0)
        Raise(errno);
    position_ = 0;
}

} // namespace textfiles_internal

using namespace textfiles_internal;

int32_t DetectEncoding(const std::string& AFileName, bool AReportBOM)
{
    TFileReader reader(AFileName);
    if (!reader.Found())
        return 0;
    std::string piece(reader.PieceSize(), '\0');
    size_t n = reader.Read(piece.data(), piece.size());
    if (n < 2)
        return 0;
    const int32_t marked = MarkedEncoding(HeaderOf(std::string_view(piece.data(), n)));
    if (marked != 0)
        return AReportBOM ? marked + kEncodingBOMFlag : marked;
    TContentDetector detector;
    while (n > 0 && !detector.Decided()) {
        detector.Feed(std::string_view(piece.data(), n));
        n = reader.Read(piece.data(), piece.size());
    }
    return detector.Result();
}

bool DetectTextFileEncoding(const std::string& AFileName, int32_t& ACode, bool& AHasBOM)
{
    const int32_t result = DetectEncoding(AFileName, true);
    AHasBOM = result > kEncodingBOMFlag;
    ACode = AHasBOM ? result - kEncodingBOMFlag : result;
    return true;
}
