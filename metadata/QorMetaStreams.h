#pragma once
// The toolkit every metadata reader stands on: bounded byte streams, byte-order
// readers, the text conversions of tags and the one rounding rule.
//
// What holds, and what the readers rely on:
// - Every "raises" of the metadata readers is EMetadataError, derived from
//   EFoundationError, so a reader thread that catches EFoundationError catches
//   everything a reader lets out. Nothing else leaves a stream: a claimed size
//   is compared with the bytes left before anything is reserved for it.
// - Sizes and positions are 64-bit. A seek may go past the end (reads there give
//   0 bytes, BytesLeft is 0); a seek before the start raises.
// - Read gives the count it could read (0 at the end) and never raises for a
//   short read; ReadBuffer and every typed read raise on a short read, and then
//   the position is where it was before the call.
// - TMetaFileStream opens O_RDONLY|O_NONBLOCK|O_CLOEXEC and then checks that the
//   handle is a regular file: a FIFO, a device or a folder raises the open error
//   at once instead of blocking the reading thread. The size is taken when the
//   file opens; reads never go past it.
// - A stream belongs to one thread; the conversions and RoundHalfEven keep no
//   state and are safe on any number of threads.

#include "QorBasic.h" // IsValidUTF8, the one UTF-8 check
#include "QorTypes.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

// Open failures (with the system's error text) and reads past the end.
class EMetadataError : public EFoundationError {
public:
    using EFoundationError::EFoundationError;
};

enum class TMetaSeekOrigin { Beginning, Current, End };

class TMetaStream {
public:
    virtual ~TMetaStream() = default;
    TMetaStream(const TMetaStream&) = delete;
    TMetaStream& operator=(const TMetaStream&) = delete;

    virtual int64_t Size() const = 0;
    int64_t Position() const { return position_; }
    // Gives the new position; a target before the start raises and leaves the position.
    int64_t Seek(int64_t AOffset, TMetaSeekOrigin AOrigin = TMetaSeekOrigin::Beginning);
    // Bytes from the position to the end; 0 when the position is past the end.
    int64_t BytesLeft() const;

    // Copies up to ACount bytes and gives how many there were.
    size_t Read(void* ABuffer, size_t ACount);
    // Exactly ACount bytes or EMetadataError (the position then stays).
    void ReadBuffer(void* ABuffer, size_t ACount);
    // ACount bytes as a text; raises before reserving anything when fewer are left.
    std::string ReadBytes(int64_t ACount);
    // Moves ACount bytes on; raises when fewer are left.
    void Skip(int64_t ACount);

    uint8_t ReadUInt8();
    uint16_t ReadUInt16LE();
    uint16_t ReadUInt16BE();
    uint32_t ReadUInt24BE();
    uint32_t ReadUInt32LE();
    uint32_t ReadUInt32BE();
    uint64_t ReadUInt64LE();
    uint64_t ReadUInt64BE();

protected:
    TMetaStream() = default;
    // Reads at APosition (inside 0..Size) without moving; gives the count read.
    virtual size_t DoRead(int64_t APosition, void* ABuffer, size_t ACount) = 0;

private:
    int64_t position_ = 0;
};

// A regular file, read-only. Raises EMetadataError "Cannot open file "<name>": <reason>".
class TMetaFileStream final : public TMetaStream {
public:
    explicit TMetaFileStream(const std::string& AFileName);
    // Opens without raising: when the file cannot be opened IsOpen() is False,
    // OpenError() says why and RaiseOpenError() raises what the other
    // constructor would have; the stream is then empty.
    TMetaFileStream(const std::string& AFileName, std::nothrow_t);
    ~TMetaFileStream() override;
    int64_t Size() const override { return size_; }
    const std::string& FileName() const { return fileName_; }

    bool IsOpen() const { return fd_ >= 0; }
    // The errno of the failed open, or kNotRegularFile; 0 when open.
    int OpenError() const { return openError_; }
    static constexpr int kNotRegularFile = -1;
    // After a failed open: True when the path names no file at all (an empty
    // or missing name, a folder), False when a file is there that could not be
    // opened (unreadable, a FIFO, a device).
    bool IsMissingOrFolder() const;
    [[noreturn]] void RaiseOpenError() const;

protected:
    size_t DoRead(int64_t APosition, void* ABuffer, size_t ACount) override;

private:
    size_t ReadFromFile(int64_t APosition, char* ABuffer, size_t ACount);

    std::string fileName_;
    int fd_ = -1;
    int openError_ = 0;
    int64_t size_ = 0;
    bool filled_ = false;
    // Small reads (headers, keys read byte by byte) are served from one window
    // of the file, so they cost no system call each. A header sits in the first
    // few KiB, so the first fill is small; a reader that goes further is
    // walking the file, and later fills take the whole window.
    static constexpr size_t kFirstWindowSize = 4096;
    static constexpr size_t kWindowSize = 16384;
    // Filled by the read itself and never cleared: no bytes are written twice.
    char window_[kWindowSize];
    size_t windowLength_ = 0;
    int64_t windowStart_ = 0;
};

// Bytes held in memory; also the target of a counted copy.
class TMetaMemoryStream final : public TMetaStream {
public:
    TMetaMemoryStream() = default;
    explicit TMetaMemoryStream(std::string ABytes) : bytes_(std::move(ABytes)) { }
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    const std::string& Bytes() const { return bytes_; }
    // Replaces the contents and moves to the start.
    void Assign(std::string ABytes);
    // Writes at the position, growing the stream; a gap before it is filled with 0.
    void Write(const void* ABuffer, size_t ACount);
    // Copies ACount bytes from ASource's position to this stream's position.
    // Raises before copying anything when ASource has fewer left; 0 copies nothing.
    void CopyFrom(TMetaStream& ASource, int64_t ACount);

protected:
    size_t DoRead(int64_t APosition, void* ABuffer, size_t ACount) override;

private:
    std::string bytes_;
};

// Byte-order readers over memory the caller has checked to be long enough.
inline uint16_t UInt16LE(const void* AData)
{
    const auto* p = static_cast<const uint8_t*>(AData);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint16_t UInt16BE(const void* AData)
{
    const auto* p = static_cast<const uint8_t*>(AData);
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t UInt24BE(const void* AData)
{
    const auto* p = static_cast<const uint8_t*>(AData);
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}
inline uint32_t UInt32LE(const void* AData)
{
    const auto* p = static_cast<const uint8_t*>(AData);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint32_t UInt32BE(const void* AData)
{
    const auto* p = static_cast<const uint8_t*>(AData);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint64_t UInt64LE(const void* AData)
{
    const auto* p = static_cast<const uint8_t*>(AData);
    return uint64_t(UInt32LE(p)) | (uint64_t(UInt32LE(p + 4)) << 32);
}
inline uint64_t UInt64BE(const void* AData)
{
    const auto* p = static_cast<const uint8_t*>(AData);
    return (uint64_t(UInt32BE(p)) << 32) | uint64_t(UInt32BE(p + 4));
}

// Tag texts to UTF-8. The UTF-16 forms drop an odd last byte and turn a lone
// surrogate into "?"; none of them stops at a byte 0 (that is the caller's rule).
std::string Latin1ToUTF8(std::string_view ABytes);
std::string Windows1252ToUTF8(std::string_view ABytes);
std::string UTF16LEToUTF8(std::string_view ABytes);
std::string UTF16BEToUTF8(std::string_view ABytes);

// Rounds half to even; 0 for NaN, the infinities and results outside T.
template <std::integral T> T RoundHalfEven(long double AValue)
{
    if (!std::isfinite(AValue))
        return 0;
    // nearbyint follows the rounding mode, which is to nearest, ties to even.
    const long double rounded = std::nearbyint(AValue);
    if (rounded < static_cast<long double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<long double>(std::numeric_limits<T>::max()))
        return 0;
    return static_cast<T>(rounded);
}
