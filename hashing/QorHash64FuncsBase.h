#pragma once
// The shared machinery of the hash class family: byte-order helpers, digest
// texts, the reference-counted result, the block buffer and the two base
// classes every algorithm derives from.

#include "foundation/QorTypes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <vector>

using TBytes = TByteArr;
using THashLibUInt32Array = std::vector<uint32_t>;
using THashLibUInt64Array = std::vector<uint64_t>;
using THashLibMatrixUInt32Array = std::vector<THashLibUInt32Array>;
using THashLibStringArray = std::vector<std::string>;
using THashLibCharArray = std::vector<char>;

// True when the lowest-addressed byte of the 32-bit integer 1 holds the 1.
extern const bool IsLittleEndian;

// Word copies: source, source byte offset, destination, destination byte
// offset, byte count. The swapping copies reverse each 4- or 8-byte group.
void SwapCopy32(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                std::ptrdiff_t ASize);
void SwapCopy64(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                std::ptrdiff_t ASize);
void BigEndianCopy32(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                     std::ptrdiff_t ASize);
void BigEndianCopy64(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                     std::ptrdiff_t ASize);
void LittleEndianCopy32(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                        std::ptrdiff_t ASize);
void LittleEndianCopy64(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                        std::ptrdiff_t ASize);

// A text encoding of the platform: turns UTF-8 text into its bytes and back.
// A null encoding pointer stands for "no encoding given".
class TEncoding {
public:
    static const TEncoding* UTF8();
    static const TEncoding* ASCII();
    static const TEncoding* ANSI();             // Windows-1252
    static const TEncoding* Unicode();          // UTF-16 little-endian
    static const TEncoding* BigEndianUnicode(); // UTF-16 big-endian
    static const TEncoding* UTF32();            // UTF-32 little-endian

    // Characters the encoding cannot hold become "?"; invalid input bytes
    // become U+FFFD when decoding.
    TBytes GetBytes(const std::string& AText) const;
    std::string GetString(const TBytes& ABytes) const;
    const std::string& Name() const { return name_; }

    explicit TEncoding(std::string ACharset) : name_(std::move(ACharset)) { }

private:
    std::string name_;
};

// Both hexadecimal digits of every byte value, side by side.
inline constexpr std::array<char, 512> kHexDigitPairs = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (unsigned b = 0; b < 256; ++b) {
        pairs[2 * b] = kDigits[b >> 4];
        pairs[2 * b + 1] = kDigits[b & 15];
    }
    return pairs;
}();

// Text functions.
std::string BytesToDashedHex(const TBytes& ABytes, std::ptrdiff_t AStart = 0, std::ptrdiff_t ACount = -1);
std::string BytesToHexText(const TBytes& ABytes, bool AGroup);
std::string BytesToPlainHex(const TBytes& ABytes);
std::string BytesToPlainHex(const uint8_t* AData, std::size_t ALength);
TBytes EncodeText(const std::string& AText, const TEncoding* AEncoding);
std::string DecodeBytes(const TEncoding* AEncoding, const TBytes& ABytes);
THashLibStringArray SplitAtChar(const std::string& AText, char AChar);

// A finished digest, a value held in place: every digest of the family has
// at most kMaxSize bytes, so making, returning and dropping a result touches
// no heap.
class THashResult {
public:
    static constexpr std::size_t kMaxSize = 64;

    THashResult() = default;
    // Throws std::length_error for more than kMaxSize bytes.
    THashResult(const uint8_t* ADigest, std::size_t ALength) : Length(static_cast<uint8_t>(ALength))
    {
        if (ALength > kMaxSize)
            ThrowTooLong();
        if (ALength > 0)
            std::memcpy(Bytes.data(), ADigest, ALength);
    }
    explicit THashResult(const TBytes& AHash) : THashResult(AHash.data(), AHash.size()) { }
    // The value's bytes, the most significant first.
    explicit THashResult(uint8_t AValue) : THashResult(AValue, 1) { }
    explicit THashResult(uint16_t AValue) : THashResult(AValue, 2) { }
    explicit THashResult(uint32_t AValue) : Length(4)
    {
        // One store: the CRC-32 classes make a result for every short message.
        if constexpr (std::endian::native == std::endian::little)
            AValue = __builtin_bswap32(AValue);
        std::memcpy(Bytes.data(), &AValue, sizeof(AValue));
    }
    explicit THashResult(uint64_t AValue) : THashResult(AValue, 8) { }

    const uint8_t* Data() const { return Bytes.data(); }
    std::size_t Size() const { return Length; }
    TBytes GetBytes() const { return TBytes(Bytes.data(), Bytes.data() + Length); }
    // Each reads the digest big-endian when it is exactly that wide and gives 0 otherwise.
    uint8_t GetUInt8() const;
    uint16_t GetUInt16() const;
    uint32_t GetUInt32() const
    {
        // Inline: a host that streams short messages reads the value of each.
        if (Length != 4)
            return 0;
        return uint32_t{Bytes[0]} << 24 | uint32_t{Bytes[1]} << 16 | uint32_t{Bytes[2]} << 8 | Bytes[3];
    }
    int32_t GetInt32() const;
    uint64_t GetUInt64() const;
    std::string ToString(bool AGroup) const;
    std::string ToString() const;
    // Compares lengths and every byte of the common length without stopping early.
    bool CompareTo(const THashResult& AOther) const;
    int32_t GetHashCode() const;

private:
    THashResult(uint64_t AValue, std::size_t AWidth) : Length(static_cast<uint8_t>(AWidth))
    {
        for (std::size_t i = 0; i < AWidth; ++i)
            Bytes[i] = static_cast<uint8_t>(AValue >> (8 * (AWidth - 1 - i)));
    }
    [[noreturn]] static void ThrowTooLong();

    // Only the digest's own bytes are set: nothing reads past Length, and a
    // short digest, made and returned often, then costs no clearing.
    std::array<uint8_t, kMaxSize> Bytes;
    uint8_t Length = 0;
};

// One block of pending bytes.
struct THashBuffer {
    TBytes Data;
    int32_t Position = 0;

    THashBuffer() = default;
    explicit THashBuffer(int32_t ALength);
    void Initialize();
    int32_t Length() const { return static_cast<int32_t>(Data.size()); }
    bool IsFull() const { return Position == Length(); }
    bool IsEmpty() const { return Position == 0; }
    // Copies as much of the input as fits; index, remaining and processed are
    // advanced in place. True when the buffer is now full.
    bool Append(const uint8_t* AInput, std::ptrdiff_t AInputLength, std::ptrdiff_t& AIndex, std::ptrdiff_t& ARemaining,
                uint64_t& AProcessed);
    // Hands out the full block and starts filling it again.
    const uint8_t* GetBytes();
};

class THashBase {
public:
    THashBase(int32_t AHashSize, int32_t ABlockSize);
    virtual ~THashBase() = default;
    THashBase(const THashBase&) = delete;
    THashBase& operator=(const THashBase&) = delete;

    virtual int32_t GetBlockSize() const { return BlockSize; }
    virtual void SetBlockSize(int32_t AValue) { BlockSize = AValue; }
    virtual int32_t GetHashSize() const { return HashSize; }
    virtual void SetHashSize(int32_t AValue) { HashSize = AValue; }
    // The class name, e.g. "THashMD5".
    virtual std::string GetName() const;

    // One whole message: starts it, feeds it and completes it.
    virtual THashResult ComputeString(const std::string& AText, const TEncoding* AEncoding);
    virtual THashResult ComputeBytes(const TBytes& AData);
    THashResult ComputeStream(std::istream* AStream, int64_t ALength = -1);

    // Starts a new message.
    virtual void Initialize() = 0;
    void TransformBytes(const TBytes& AData);
    // The caller keeps index plus length within the array.
    void TransformBytes(const TBytes& AData, std::ptrdiff_t AIndex, std::ptrdiff_t ALength);
    void TransformBytes(const uint8_t* AData, std::size_t ALength) { DoTransformBytes(AData, ALength); }
    // Feeds the text's bytes in the encoding (nothing for no encoding).
    void TransformText(const std::string& AText, const TEncoding* AEncoding);
    // Feeds the stream from its current position; length -1 means to its end.
    // Reading stops at the end of the stream whatever the length.
    void TransformStream(std::istream* AStream, int64_t ALength = -1);
    // Completes the message and leaves the object initialised for the next one.
    virtual THashResult TransformFinal() = 0;
    // The same, writing the digest to AOut when it fits in ACapacity bytes
    // (GetHashSize() is enough) and giving its length, 0 when it does not fit
    // (the message is completed either way).
    virtual std::size_t TransformFinalInto(uint8_t* AOut, std::size_t ACapacity);
    // The same, giving the digest text TransformFinal()->ToString() gives.
    std::string TransformFinalText();

    int32_t BufferSize = 65536;

protected:
    // The one feeding operation each algorithm supplies.
    virtual void DoTransformBytes(const uint8_t* AData, std::size_t ALength) = 0;
    // Completes the message for the Compute operations.
    THashResult ComputedResult();

    int32_t BlockSize = 0;
    int32_t HashSize = 0;
};

class TBlockHash : public THashBase {
public:
    // A buffer size of -1 gives a buffer of one block.
    TBlockHash(int32_t AHashSize, int32_t ABlockSize, int32_t ABufferSize = -1);

    void Initialize() override;
    THashResult TransformFinal() override;
    std::size_t TransformFinalInto(uint8_t* AOut, std::size_t ACapacity) override;

protected:
    void DoTransformBytes(const uint8_t* AData, std::size_t ALength) override;

    // Padding and the last block or blocks.
    virtual void Finish() = 0;
    // Writes the digest to AOut when it fits in ACapacity bytes and gives its
    // length; 0 (the default) leaves it to GetResult.
    virtual std::size_t GetResultInto(uint8_t* AOut, std::size_t ACapacity);
    // Compresses the one block of data that starts at index.
    virtual void TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex) = 0;
    virtual TBytes GetResult() = 0;
    // Compresses whole blocks in a row straight from the caller's memory; the
    // algorithms override it to keep their state in registers across blocks.
    virtual void TransformBlocks(const uint8_t* AData, std::size_t ABlockCount);

    THashBuffer Buffer;
    uint64_t ProcessedBytes = 0;
};

// Clears memory that held message bytes so that the compiler cannot drop the store.
void WipeMemory(void* AData, std::size_t ALength);
