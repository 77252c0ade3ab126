// Encoding detection: a byte-order mark first, then the zero bytes of UTF-16
// and UTF-32, then a UTF-8 check of the whole content.

#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace textfiles_internal {

namespace {

// Bytes 128 and above past this index end the zero count: the file is not
// plain ASCII, and the UTF-16/32 patterns have shown themselves by then.
constexpr size_t kZeroCountHorizon = 500;

[[noreturn]] void RaiseFileError(const std::string& AFileName, int AError) {
    throw EFoundationError("Cannot read the file \"" + AFileName + "\": " + std::strerror(AError));
}

class TFileDescriptor {
public:
    explicit TFileDescriptor(int AFd) : fd_(AFd) {}
    ~TFileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

THeader HeaderOf(std::string_view ABytes) {
    THeader header;
    header.fileSize = ABytes.size();
    std::memcpy(header.bytes, ABytes.data(), std::min<size_t>(5, ABytes.size()));
    return header;
}

int32_t MarkedEncoding(const THeader& AHeader) {
    const unsigned char* b = AHeader.bytes;
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return kEncodingUTF8BOM;
    if (b[0] == 0x2B && b[1] == 0x2F && b[2] == 0x76 && (b[3] == 0x2B || b[3] == 0x2F || b[3] == 0x38 || b[3] == 0x39))
        return kEncodingUTF7;
    if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0 && AHeader.fileSize >= 4) return kEncodingUTF32LE;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return kEncodingUTF32BE;
    if (b[0] == 0xFF && b[1] == 0xFE) return kEncodingUTF16LE;
    if (b[0] == 0xFE && b[1] == 0xFF) return kEncodingUTF16BE;
    if (b[0] == 0xF7 && b[1] == 0x64 && b[2] == 0x4C) return kEncodingUTF1;
    if (b[0] == 0x0E && b[1] == 0xFE && b[2] == 0xFF) return kEncodingSCSU;
    if (b[0] == 0xFB && b[1] == 0xEE && b[2] == 0x28) return kEncodingBOCU1;
    if (b[0] == 0xDD && b[1] == 0x73 && b[2] == 0x66 && b[3] == 0x73) return kEncodingUTFEBCDIC;
    if (b[0] == 0x84 && b[1] == 0x31 && b[2] == 0x95 && b[3] == 0x33) return kEncodingGB18030;
    return 0;
}

int32_t DetectUnmarkedEncoding(std::string_view ABytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(ABytes.data());
    const size_t size = ABytes.size();
    size_t zeros[4] = {0, 0, 0, 0};
    bool plainAscii = true;
    for (size_t i = 0; i < size; ++i) {
        if (p[i] >= 128) {
            plainAscii = false;
            if (i > kZeroCountHorizon) break;
        } else if (p[i] == 0) {
            ++zeros[i % 4];
        }
    }
    if (zeros[0] == 0 && zeros[1] > 0 && zeros[2] == 0 && zeros[3] > 0) return kEncodingUTF16LE;
    if (zeros[0] > 0 && zeros[1] == 0 && zeros[2] > 0 && zeros[3] == 0) return kEncodingUTF16BE;
    if (zeros[0] == 0 && zeros[1] > 0 && zeros[2] > 0 && zeros[3] > 0) return kEncodingUTF32LE;
    if (zeros[0] > 0 && zeros[1] > 0 && zeros[2] > 0 && zeros[3] == 0) return kEncodingUTF32BE;
    if (plainAscii) return kEncodingASCII;

    // UTF-8 check; a sequence cut by the end of the file is not UTF-8.
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t continuation = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
        if (continuation == 0 || continuation >= size - i) return kEncodingAnsi;
        for (size_t k = 1; k <= continuation; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return kEncodingAnsi;
        i += continuation + 1;
    }
    return kEncodingUTF8;
}

TReadResult ReadFileBytes(const std::string& AFileName, std::string& ABytes, size_t AMaxBytes) {
    ABytes.clear();
    if (AFileName.empty()) return TReadResult::Missing;
    // Non-blocking, so that a named pipe cannot stall the caller in open().
    TFileDescriptor fd(::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return TReadResult::Missing;
        if (errno == EISDIR) return TReadResult::Missing;
        RaiseFileError(AFileName, errno);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) RaiseFileError(AFileName, errno);
    if (S_ISDIR(status.st_mode)) return TReadResult::Missing;
    if (!S_ISREG(status.st_mode))
        throw EFoundationError("Cannot read the file \"" + AFileName + "\": it is not a regular file");
    try {
        const size_t expected = std::min<size_t>(static_cast<size_t>(status.st_size), AMaxBytes);
        ABytes.resize(expected);
        size_t done = 0;
        // The file may change while it is read: stop at its real end, or at the limit.
        for (;;) {
            if (done == ABytes.size()) {
                if (done >= AMaxBytes) break;
                ABytes.resize(std::min(AMaxBytes, done + 65536));
            }
            ssize_t n = ::read(fd.get(), ABytes.data() + done, ABytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                RaiseFileError(AFileName, errno);
            }
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        ABytes.resize(done);
    } catch (const std::bad_alloc&) {
        ABytes.clear();
        ABytes.shrink_to_fit();
        throw EFoundationError("Not enough memory to read the file \"" + AFileName + "\"");
    }
    return TReadResult::Read;
}

} // namespace textfiles_internal

using namespace textfiles_internal;

int32_t DetectEncoding(const std::string& AFileName, bool AReportBOM) {
    std::string bytes;
    if (ReadFileBytes(AFileName, bytes, 5) == TReadResult::Missing || bytes.size() < 2) return 0;
    int32_t code = MarkedEncoding(HeaderOf(bytes));
    if (code != 0) return AReportBOM ? code + kEncodingBOMFlag : code;
    if (ReadFileBytes(AFileName, bytes) == TReadResult::Missing || bytes.size() < 2) return 0;
    // The file may have changed between the two reads.
    code = MarkedEncoding(HeaderOf(bytes));
    if (code != 0) return AReportBOM ? code + kEncodingBOMFlag : code;
    return DetectUnmarkedEncoding(bytes);
}

bool DetectTextFileEncoding(const std::string& AFileName, int32_t& ACode, bool& AHasBOM) {
    const int32_t result = DetectEncoding(AFileName, true);
    AHasBOM = result > kEncodingBOMFlag;
    ACode = AHasBOM ? result - kEncodingBOMFlag : result;
    return true;
}
