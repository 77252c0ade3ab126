#pragma once
// Byte-level converters shared by the text-file sources and the byte arrays.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace textfiles_internal {

// Complete units only; a trailing odd byte (or partial UTF-32 unit) is ignored.
void AppendUTF16BytesAsUTF8(std::string& AOut, std::string_view ABytes, bool ABigEndian);
void AppendUTF32BytesAsUTF8(std::string& AOut, std::string_view ABytes, bool ABigEndian);
void AppendUTF8AsUTF16Bytes(std::string& AOut, std::string_view AText, bool ABigEndian);
void AppendUTF8AsUTF32Bytes(std::string& AOut, std::string_view AText, bool ABigEndian);

// Decodes the character at APos (APos < size) and returns its length in bytes.
// Overlong forms and surrogates are taken as they are written; a byte that
// starts no complete sequence is one character of its own value.
size_t NextCodePoint(std::string_view AText, size_t APos, uint32_t& ACodePoint);

} // namespace textfiles_internal

namespace textfiles_internal {

// The first bytes of a file as the mark tests see them: up to five, the rest 0.
struct THeader {
    unsigned char bytes[5] = {0, 0, 0, 0, 0};
    size_t fileSize = 0;
};
THeader HeaderOf(std::string_view ABytes);
// The code of the byte-order mark the header starts with, 0 when none.
int32_t MarkedEncoding(const THeader& AHeader);

// Files are read and converted in pieces of this size.
inline constexpr size_t kFilePieceSize = 1u << 20;

// Content detection of a file without a mark, fed in pieces from the start.
class TContentDetector {
public:
    void Feed(std::string_view APiece);
    // True when nothing later in the file can change the result.
    bool Decided() const { return !zeroCountActive_ && !utf8Valid_; }
    // True when nothing later in the file can change whether it reads as
    // UTF-16 or UTF-32: every wide pattern leaves one zero count at 0.
    bool WideDecided() const
    {
        return !zeroCountActive_ || (zeros_[0] > 0 && zeros_[1] > 0 && zeros_[2] > 0 && zeros_[3] > 0);
    }
    // The code for the bytes fed so far, taken as the whole file.
    int32_t Result() const;

private:
    uint64_t position_ = 0;
    uint64_t zeros_[4] = {0, 0, 0, 0};
    bool zeroCountActive_ = true;
    bool plainAscii_ = true;
    bool utf8Valid_ = true;
    int continuationNeeded_ = 0;
};

// Turns the bytes of a file, fed in pieces from its start, into UTF-8 text.
// Units and characters cut by a piece's end are carried to the next piece.
class TTextDecoder {
public:
    explicit TTextDecoder(int32_t ACode) : code_(ACode) { }
    void Feed(std::string_view APiece, bool ALast, std::string& AOut);
    // A size to reserve for the text of a file of that many bytes.
    size_t ExpectedLength(uint64_t AFileSize) const;

private:
    size_t DecodeSome(std::string_view AData, bool ALast, std::string& AOut);
    int32_t code_;
    bool atStart_ = true;
    std::string carry_;
};

// An open file read from the start in pieces, at most as far as it reached
// when it was opened. A missing file or a folder is
// not found; a file that exists but cannot be read raises EFoundationError.
class TFileReader {
public:
    explicit TFileReader(const std::string& AFileName);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;
    bool Found() const { return fd_ >= 0; }
    uint64_t Size() const { return size_; }
    // A buffer size for reading the file: a small file needs no full piece.
    size_t PieceSize() const { return static_cast<size_t>(std::min<uint64_t>(size_ + 1, kFilePieceSize)); }
    // Fills the buffer as far as the file goes; 0 at its end.
    size_t Read(char* ABuffer, size_t ASize);
    void Rewind();

private:
    [[noreturn]] void Raise(int AError) const;
    std::string fileName_;
    int fd_ = -1;
    // The size at opening, and how far the file has been read.
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

} // namespace textfiles_internal
