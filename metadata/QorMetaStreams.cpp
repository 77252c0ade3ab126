/*
 * Implements bounded reading over a file or a memory block. Each public read of TMetaStream checks
 * the request against BytesLeft at the stored position, then hands only in-range requests to the
 * subclass's DoRead, which never moves the position itself. TMetaFileStream serves small reads
 * from one window filled by pread and sends large ones straight to the file, while
 * TMetaMemoryStream copies from its string. Every short read raises EMetadataError through one
 * helper, and the text helpers turn tag bytes into UTF-8.
 */
#include "QorMetaStreams.h"

#include "QorBasic.h"
#include "QorIconv.h"
#include "QorTextFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseShortRead(int64_t AWanted, int64_t ALeft)
{
    // ALeft is clamped at 0, so the message never shows a negative count.
    throw EMetadataError("Read past the end of the stream (" + std::to_string(AWanted) + " bytes wanted, " +
                         std::to_string(std::max<int64_t>(ALeft, 0)) + " left)");
}

std::string UTF16BytesToUTF8(std::string_view ABytes, bool ABigEndian)
{
    // The integer division drops an odd last byte: 5 bytes give 2 units.
    std::u16string units(ABytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const char* p = ABytes.data() + 2 * i;
        units[i] = static_cast<char16_t>(ABigEndian ? UInt16BE(p) : UInt16LE(p));
    }
    return UTF16ToUTF8(units);
}

} // namespace

// ---------------------------------------------------------------------------
// TMetaStream
// ---------------------------------------------------------------------------

int64_t TMetaStream::Seek(int64_t AOffset, TMetaSeekOrigin AOrigin)
{
    int64_t base = 0;
    if (AOrigin == TMetaSeekOrigin::Current)
        base = position_;
    else if (AOrigin == TMetaSeekOrigin::End)
        base = Size();
    int64_t target;
    // The overflow check catches, for example, a Current position plus the largest int64. The
    // throw comes before position_ is assigned, so a refused seek leaves the position as it was.
    if (__builtin_add_overflow(base, AOffset, &target) || target < 0)
        throw EMetadataError("Seek before the start of the stream");
    position_ = target;
    return position_;
}

// After a seek past the end, Size minus the position is negative; the clamp turns that into 0.
int64_t TMetaStream::BytesLeft() const { return std::max<int64_t>(Size() - position_, 0); }

size_t TMetaStream::Read(void* ABuffer, size_t ACount)
{
    const int64_t left = BytesLeft();
    // The request is cut to what remains: with 10 bytes left, a call for 100 reads 10. Returning
    // on 0 means DoRead only ever sees positions inside the stream.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(ACount, static_cast<uint64_t>(left)));
    if (count == 0)
        return 0;
    const size_t got = DoRead(position_, ABuffer, count);
    // DoRead may give fewer bytes than asked (a file that shrank), and the position moves only by
    // what was read.
    position_ += static_cast<int64_t>(got);
    return got;
}

void TMetaStream::ReadBuffer(void* ABuffer, size_t ACount)
{
    const int64_t start = position_;
    const int64_t left = BytesLeft();
    // Checking first means nothing is copied from a stream that is too short.
    if (static_cast<uint64_t>(left) < ACount)
        RaiseShortRead(static_cast<int64_t>(ACount), left);
    const size_t got = Read(ABuffer, ACount);
    // The second check covers a DoRead that came up short; restoring start keeps the position
    // unchanged after the raise.
    if (got != ACount) {
        position_ = start;
        RaiseShortRead(static_cast<int64_t>(ACount), static_cast<int64_t>(got));
    }
}

std::string TMetaStream::ReadBytes(int64_t ACount)
{
    // The count is checked before the string is allocated, so a huge claimed size reserves
    // nothing; a negative count raises too.
    if (ACount < 0 || ACount > BytesLeft())
        RaiseShortRead(ACount, BytesLeft());
    std::string bytes(static_cast<size_t>(ACount), '\0');
    ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

void TMetaStream::Skip(int64_t ACount)
{
    if (ACount < 0 || ACount > BytesLeft())
        RaiseShortRead(ACount, BytesLeft());
    position_ += ACount;
}

uint8_t TMetaStream::ReadUInt8()
{
    uint8_t b;
    ReadBuffer(&b, 1);
    return b;
}

#define TK_META_TYPED_READ(NAME, TYPE, SIZE, DECODE)                                                                   \
    TYPE TMetaStream::NAME()                                                                                           \
    {                                                                                                                  \
        uint8_t b[SIZE];                                                                                               \
        ReadBuffer(b, SIZE);                                                                                           \
        return DECODE(b);                                                                                              \
    }
// Each typed read takes exactly SIZE bytes through ReadBuffer, so it raises and keeps the position
// the same way, then decodes with the matching inline reader.
TK_META_TYPED_READ(ReadUInt16LE, uint16_t, 2, UInt16LE)
TK_META_TYPED_READ(ReadUInt16BE, uint16_t, 2, UInt16BE)
TK_META_TYPED_READ(ReadUInt24BE, uint32_t, 3, UInt24BE)
TK_META_TYPED_READ(ReadUInt32LE, uint32_t, 4, UInt32LE)
TK_META_TYPED_READ(ReadUInt32BE, uint32_t, 4, UInt32BE)
TK_META_TYPED_READ(ReadUInt64LE, uint64_t, 8, UInt64LE)
TK_META_TYPED_READ(ReadUInt64BE, uint64_t, 8, UInt64BE)
#undef TK_META_TYPED_READ

// ---------------------------------------------------------------------------
// TMetaFileStream
// ---------------------------------------------------------------------------

TMetaFileStream::TMetaFileStream(const std::string& AFileName) : TMetaFileStream(AFileName, std::nothrow)
{
    // The nothrow constructor does the open; this one only turns its failure into the exception.
    if (!IsOpen())
        RaiseOpenError();
}

TMetaFileStream::TMetaFileStream(const std::string& AFileName, std::nothrow_t) : fileName_(AFileName)
{
    // A name with a byte 0 would reach open as a shorter path through c_str, so it is refused as
    // missing, like an empty name.
    if (AFileName.empty() || AFileName.find('\0') != std::string::npos) {
        openError_ = ENOENT;
        return;
    }
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check
    // below then refuses it.
    do {
        fd_ = ::open(AFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        openError_ = errno;
        return;
    }
    struct stat st { };
    if (::fstat(fd_, &st) != 0)
        openError_ = errno;
    else if (!S_ISREG(st.st_mode))
        openError_ = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    if (openError_ != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // The size is taken once here; Read clamps every request against it.
    size_ = static_cast<int64_t>(st.st_size);
}

bool TMetaFileStream::IsMissingOrFolder() const
{
    if (fd_ >= 0 || openError_ == kNotRegularFile)
        return false;
    if (openError_ == ENOENT || openError_ == ENOTDIR || openError_ == EISDIR)
        return true;
    // Other errors come both from paths that are not there (a folder on the way
    // that may not be searched, a name too long) and from files that are
    // (unreadable, no descriptors left): the stat that used to come before
    // every open now tells them apart, only on this rare path.
    struct stat st { };
    // A failed stat or a folder means nothing readable is at the path. A name with a byte 0 is
    // counted as missing without calling stat.
    return fileName_.find('\0') != std::string::npos || ::stat(fileName_.c_str(), &st) != 0 || S_ISDIR(st.st_mode);
}

void TMetaFileStream::RaiseOpenError() const
{
    throw EMetadataError(
        "Cannot open file \"" + fileName_ + "\": " +
        (openError_ == kNotRegularFile ? std::string("Not a regular file") : std::string(std::strerror(openError_))));
}

TMetaFileStream::~TMetaFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

size_t TMetaFileStream::ReadFromFile(int64_t APosition, char* ABuffer, size_t ACount)
{
    size_t done = 0;
    while (done < ACount) {
        // pread reads at an explicit offset and may return fewer bytes than asked, hence the loop.
        const ssize_t n = ::pread(fd_, ABuffer + done, ACount - done, static_cast<off_t>(APosition + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EMetadataError("Cannot read file \"" + fileName_ + "\": " + std::strerror(errno));
        }
        if (n == 0)
            break; // the file shrank since it was opened
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t TMetaFileStream::DoRead(int64_t APosition, void* ABuffer, size_t ACount)
{
    char* out = static_cast<char*>(ABuffer);
    const int64_t windowEnd = windowStart_ + static_cast<int64_t>(windowLength_);
    // The window serves the read only when the whole range lies inside it: with a window over
    // 0..4096, 10 bytes at 100 are copied from window_ + 100.
    if (APosition >= windowStart_ && APosition + static_cast<int64_t>(ACount) <= windowEnd) {
        std::memcpy(out, window_ + (APosition - windowStart_), ACount);
        return ACount;
    }
    // Reads of 8192 bytes or more go straight to the file and leave the window as it is.
    if (ACount >= kWindowSize / 2)
        return ReadFromFile(APosition, out, ACount);
    // The first fill is the small one; it still holds the whole read.
    const size_t wanted = std::max(filled_ ? kWindowSize : kFirstWindowSize, ACount);
    filled_ = true;
    // The fill is clipped to the file end: with a size of 1000 and a position of 900, only 100
    // bytes are read.
    const size_t fill = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), size_ - APosition));
    windowStart_ = APosition;
    // Zeroing the length before the fill means that if ReadFromFile raises, an empty window is
    // left at the new start and no stale bytes are served from it.
    windowLength_ = 0;
    windowLength_ = ReadFromFile(APosition, window_, fill);
    // If the file shrank, fewer than ACount bytes may be in the window; only those are copied and
    // counted.
    const size_t count = std::min(ACount, windowLength_);
    std::memcpy(out, window_, count);
    return count;
}

// ---------------------------------------------------------------------------
// TMetaMemoryStream
// ---------------------------------------------------------------------------

size_t TMetaMemoryStream::DoRead(int64_t APosition, void* ABuffer, size_t ACount)
{
    // No bounds check is made here: Read has already cut ACount to the bytes left and skips a
    // count of 0.
    std::memcpy(ABuffer, bytes_.data() + APosition, ACount);
    return ACount;
}

void TMetaMemoryStream::Assign(std::string ABytes)
{
    bytes_ = std::move(ABytes);
    Seek(0);
}

void TMetaMemoryStream::Write(const void* ABuffer, size_t ACount)
{
    const size_t at = static_cast<size_t>(Position());
    // A write after a seek past the end grows the string, and the gap is filled with byte 0.
    if (bytes_.size() < at + ACount)
        bytes_.resize(at + ACount, '\0');
    if (ACount > 0)
        std::memcpy(bytes_.data() + at, ABuffer, ACount);
    Seek(static_cast<int64_t>(at + ACount));
}

void TMetaMemoryStream::CopyFrom(TMetaStream& ASource, int64_t ACount)
{
    // The whole count is checked up front, so a failing copy writes nothing.
    if (ACount < 0 || ACount > ASource.BytesLeft())
        RaiseShortRead(ACount, ASource.BytesLeft());
    // The 64 KiB stack chunk bounds the memory used on each step.
    char chunk[65536];
    while (ACount > 0) {
        // For example, 150000 bytes are copied as 65536, 65536 and 18928.
        const size_t n = static_cast<size_t>(std::min<int64_t>(ACount, sizeof chunk));
        ASource.ReadBuffer(chunk, n);
        Write(chunk, n);
        ACount -= static_cast<int64_t>(n);
    }
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

std::string Latin1ToUTF8(std::string_view ABytes)
{
    std::string out;
    SingleByteToUTF8(88591, ABytes, out);
    return out;
}

std::string Windows1252ToUTF8(std::string_view ABytes)
{
    std::string out;
    SingleByteToUTF8(1, ABytes, out);
    return out;
}

std::string UTF16LEToUTF8(std::string_view ABytes) { return UTF16BytesToUTF8(ABytes, false); }
std::string UTF16BEToUTF8(std::string_view ABytes) { return UTF16BytesToUTF8(ABytes, true); }

