#include "HashFuncs.h"

#include "QorHash64Funcs.h"
#include "QorHash64FuncsCPU.h"
#include "QorHash64FuncsChecksums.h"
#include "QorHash64FuncsNI.h"
#include "foundation/QorBasic.h"
#include "foundation/QorNumbers.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <streambuf>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// Clears the upper halves of the wide vector registers. Code built for the
// base instruction set (the hash objects' buffer and padding steps, the digit
// text) that runs after vector code which left those halves in use (the C
// library's memory functions, libcrypto) waits on them: a short text's
// SHA-512 took a quarter longer.
__attribute__((target("avx"))) void ClearUpperVectorHalves() { _mm256_zeroupper(); }
#endif

template <class THash> std::string HashStreamWith(std::istream* AStream)
{
    // No stream, or one that has already failed, has no content to vouch for;
    // the digest of the empty message would claim there was nothing in it.
    if (!AStream || AStream->fail())
        return {};
    THash hash;
    std::string text = hash.ComputeStream(AStream, -1).ToString();
    // After a read error the digest covers only the bytes read before it and
    // would pass for the checksum of the whole content.
    if (AStream && AStream->bad())
        return {};
    return text;
}

template <class THash> std::string HashStringWith(const std::string& AText)
{
    // One object per thread and algorithm: building one (its state and block
    // buffer) per call costs more than hashing a short text.
    // The digest text is written straight from the state, without a result
    // object, where the algorithm can.
    // The registers are cleared before the plain steps, at the start and
    // after the blocks (whose buffers are wiped by the C library).
    thread_local THash hash;
    [[maybe_unused]] const bool clear = HashUseAvx2();
#if defined(__x86_64__)
    if (clear)
        ClearUpperVectorHalves();
#endif
    hash.Initialize();
    hash.TransformText(AText, TEncoding::UTF8());
    uint8_t digest[THashResult::kMaxSize];
    const std::size_t length = hash.TransformFinalInto(digest, sizeof(digest));
#if defined(__x86_64__)
    if (clear)
        ClearUpperVectorHalves();
#endif
    return BytesToPlainHex(digest, length);
}

// SHA-384 or SHA-512 of a text as hexadecimal digits. Valid UTF-8 of up to
// 64 KiB is checked whole and hashed straight from its bytes, without the
// hash object's buffer and steps (for a short text a fifth of its cost);
// anything else goes the way of the other algorithms.
template <class THash> std::string Sha512TextWith(const std::string& AText)
{
    if (AText.size() > 64 * 1024 || !IsValidUTF8(AText))
        return HashStringWith<THash>(AText);
    constexpr bool k384 = std::is_same_v<THash, THashSHA2_384>;
    uint64_t state[8];
    std::memcpy(state, k384 ? SHA384InitialState : SHA512InitialState, sizeof(state));
    [[maybe_unused]] const bool clear = HashUseAvx2();
#if defined(__x86_64__)
    if (clear)
        ClearUpperVectorHalves();
#endif
    Sha512Message(state, reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
#if defined(__x86_64__)
    if (clear)
        ClearUpperVectorHalves();
#endif
    constexpr std::size_t kLength = k384 ? 48 : 64;
    uint8_t digest[kLength];
    BigEndianCopy64(state, 0, digest, 0, kLength);
    return BytesToPlainHex(digest, kLength);
}

// Whether a text of at most three bytes is valid UTF-8, from its bytes: for
// such a text the vector check costs more than the hash, and so does a call.
[[gnu::always_inline]] inline bool TinyTextValid(const uint8_t* AData, std::size_t ALength)
{
    const auto in = [](uint8_t AByte, uint8_t ALow, uint8_t AHigh) {
        return static_cast<uint8_t>(AByte - ALow) <= AHigh - ALow;
    };
    const auto twoBytes = [&](const uint8_t* AAt) { return in(AAt[0], 0xC2, 0xDF) && in(AAt[1], 0x80, 0xBF); };
    switch (ALength) {
    case 0:
        return true;
    case 1:
        return AData[0] < 0x80;
    case 2:
        return (AData[0] | AData[1]) < 0x80 || twoBytes(AData);
    case 3: {
        if ((AData[0] | AData[1] | AData[2]) < 0x80)
            return true;
        if (AData[0] < 0x80)
            return twoBytes(AData + 1);
        if (AData[2] < 0x80)
            return twoBytes(AData);
        // One character of three bytes: no overlong form, no surrogate.
        const uint8_t lead = AData[0];
        return in(lead, 0xE0, 0xEF) && in(AData[1], lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) &&
               in(AData[2], 0x80, 0xBF);
    }
    default:
        return false;
    }
}

// The bytes of a text of four to seven bytes in the low bytes of a word,
// zeros above them, read within the text.
[[gnu::always_inline]] inline uint64_t ShortTextWord(const uint8_t* AData, std::size_t ALength)
{
    uint32_t first, last;
    std::memcpy(&first, AData, sizeof(first));
    std::memcpy(&last, AData + ALength - 4, sizeof(last));
    return first | uint64_t{last} << (8 * (ALength - 4));
}

// Whether the text in a word (ShortTextWord) is ASCII and characters of two
// bytes only, and so valid UTF-8: most short texts outside ASCII are (the
// rule of OnlyTwoByteCharacters, on each byte's top bit instead of a bit
// mask, so no mask is gathered from the word). False
// decides nothing. For a text of a few bytes this costs less than the
// vector check, as the hash by the slicing table costs less than a fold.
[[gnu::always_inline]] inline bool WordOfTwoByteCharacters(uint64_t AWord)
{
    // Each byte's top bit tells: set; set with bit 6 clear (a continuation
    // byte); set for 110xxxxx other than C0 and C1 (a lead of two bytes).
    constexpr uint64_t kTop = 0x8080808080808080, kLowFour = 0x1E1E1E1E1E1E1E1E, kCarryOut = 0x7E7E7E7E7E7E7E7E;
    const uint64_t high = AWord & kTop;
    const uint64_t continuation = high & ~(AWord << 1);
    const uint64_t lead = high & (AWord << 1) & ~(AWord << 2) & ((AWord & kLowFour) + kCarryOut);
    // Every lead has its continuation byte (a lead in the last place meets
    // a zero), every continuation byte its lead, nothing else outside ASCII.
    return (lead << 8) == continuation && (lead | continuation) == high;
}

// The eight hexadecimal digits of a value, the most significant first, as
// the bytes of a little-endian word: the nibbles spread to a byte each,
// then each made a digit, with no table and no branch.
[[gnu::always_inline]] inline uint64_t HexDigitsWord(uint32_t AValue)
{
#if defined(__SSE2__)
    // In a vector register: fewer steps than in a word.
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(__builtin_bswap32(AValue)));
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i nibbles = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low), _mm_and_si128(bytes, low));
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters)));
#else
    constexpr uint64_t kLowNibbles = 0x000F000F000F000F, kEachByte = 0x0101010101010101;
    // Byte k of the value, the most significant first, at bits 16k.
    uint64_t x = __builtin_bswap32(AValue);
    x = (x | x << 16) & 0x0000FFFF0000FFFF;
    x = (x | x << 8) & 0x00FF00FF00FF00FF;
    // Its high nibble in byte 2k, its low one in byte 2k + 1.
    const uint64_t nibbles = ((x >> 4) & kLowNibbles) | ((x & kLowNibbles) << 8);
    // A nibble from 10 up carries into bit 4 when 6 is added: it takes the
    // seven characters between '9' and 'A' more.
    const uint64_t letters = ((nibbles + 6 * kEachByte) >> 4) & kEachByte;
    return nibbles + '0' * kEachByte + 7 * letters;
#endif
}

// The zip CRC-32 of a text as hexadecimal digits without the vector code:
// valid UTF-8 of up to 64 KiB is its own encoding and is hashed straight
// from its bytes; anything else goes through the hash object.
template <class THash> [[gnu::noinline]] std::string CrcTextPortable(const std::string& AText)
{
    constexpr bool kReversed = std::is_same_v<THash, THashCRC32_PKZIP_REVERSED>;
    if (AText.size() > kCrc32TextVpclmulMax || !IsValidUTF8(AText))
        return HashStringWith<THash>(AText);
    const uint32_t crc = Crc32PKZipUpdate(0, reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
    const uint8_t bytes[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                              static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    const uint8_t reversed[4] = {bytes[3], bytes[2], bytes[1], bytes[0]};
    return BytesToPlainHex(kReversed ? reversed : bytes, 4);
}

// The zip CRC-32 of a text as hexadecimal digits, the bytes in reversed
// order if asked. A text of a few bytes in ASCII and characters of two bytes
// is checked and hashed here; with carry-less multiply on 512-bit vectors
// any other text is checked and hashed from the same loads and its digits
// made in registers, in one call. For a short text every instruction around
// the hash counts: this is the only frame between the caller and the vector
// code.
template <class THash> std::string CrcTextWith(const std::string& AText)
{
    constexpr bool kReversed = std::is_same_v<THash, THashCRC32_PKZIP_REVERSED>;
    const auto* data = reinterpret_cast<const uint8_t*>(AText.data());
    uint64_t digits;
    const std::size_t length = AText.size();
    if (std::endian::native == std::endian::little && length <= 3 && TinyTextValid(data, length)) {
        const uint32_t crc = Crc32PKZipByteSteps(0, data, length);
        digits = HexDigitsWord(kReversed ? __builtin_bswap32(crc) : crc);
    } else if (std::endian::native == std::endian::little && length >= 4 && length < kCrc32ByteStepsBelow &&
               WordOfTwoByteCharacters(ShortTextWord(data, length))) {
        // The word checked is the message: moved to the word's end, the
        // start value added to its first four bytes, a lookup per byte.
        const unsigned up = 8 * (8 - static_cast<unsigned>(length));
        const uint32_t crc = ~Crc32PKZipWordSlices((ShortTextWord(data, length) ^ 0xFFFFFFFF) << up, length);
        digits = HexDigitsWord(kReversed ? __builtin_bswap32(crc) : crc);
    } else if (HashUseVpclmul()) {
        digits = Crc32TextDigitsVpclmul(AText.data(), length, kReversed);
        if (digits == 0)
            return CrcTextPortable<THash>(AText);
    } else {
        return CrcTextPortable<THash>(AText);
    }
    std::string text(sizeof(digits), '0');
    std::memcpy(text.data(), &digits, sizeof(digits));
    return text;
}

template <class THash> std::unique_ptr<THashBase> MakeHash() { return std::make_unique<THash>(); }

struct THashAlgorithm {
    int32_t ID;
    std::string (*Stream)(std::istream*);
    std::string (*Text)(const std::string&);
    std::unique_ptr<THashBase> (*Make)();
};

// The one place that knows every algorithm id.
constexpr THashAlgorithm HashAlgorithms[] = {
    {1000, HashStreamAdler32, HashStringAdler32, MakeHash<THashAdler32>},
    {1001, HashStreamWhirlPool, HashStringWhirlPool, MakeHash<THashWhirlPool>},
    {2001, HashStreamCRC32_BZIP2_REVERSED, HashStringCRC32_BZIP2_REVERSED, MakeHash<THashCRC32_BZIP2_REVERSED>},
    {2002, HashStreamCRC32_PKZIP, HashStringCRC32_PKZIP, MakeHash<THashCRC32_PKZIP>},
    {2003, HashStreamCRC32_PKZIP_REVERSED, HashStringCRC32_PKZIP_REVERSED, MakeHash<THashCRC32_PKZIP_REVERSED>},
    {3001, HashStreamGost, HashStringGost, MakeHash<THashGost>},
    {5001, HashStreamMD2, HashStringMD2, MakeHash<THashMD2>},
    {5002, HashStreamMD4, HashStringMD4, MakeHash<THashMD4>},
    {5003, HashStreamMD5, HashStringMD5, MakeHash<THashMD5>},
    {6000, HashStreamRIPEMD, HashStringRIPEMD, MakeHash<THashRIPEMD>},
    {6001, HashStreamRIPEMD128, HashStringRIPEMD128, MakeHash<THashRIPEMD128>},
    {6002, HashStreamRIPEMD160, HashStringRIPEMD160, MakeHash<THashRIPEMD160>},
    {6003, HashStreamRIPEMD256, HashStringRIPEMD256, MakeHash<THashRIPEMD256>},
    {6004, HashStreamRIPEMD320, HashStringRIPEMD320, MakeHash<THashRIPEMD320>},
    {7001, HashStreamSHA1, HashStringSHA1, MakeHash<THashSHA1>},
    {7002, HashStreamSHA2_224, HashStringSHA2_224, MakeHash<THashSHA2_224>},
    {7003, HashStreamSHA2_256, HashStringSHA2_256, MakeHash<THashSHA2_256>},
    {7004, HashStreamSHA2_384, HashStringSHA2_384, MakeHash<THashSHA2_384>},
    {7005, HashStreamSHA2_512, HashStringSHA2_512, MakeHash<THashSHA2_512>},
    {7006, HashStreamSHA3_224, HashStringSHA3_224, MakeHash<THashSHA3_224>},
    {7007, HashStreamSHA3_256, HashStringSHA3_256, MakeHash<THashSHA3_256>},
    {7008, HashStreamSHA3_384, HashStringSHA3_384, MakeHash<THashSHA3_384>},
    {7009, HashStreamSHA3_512, HashStringSHA3_512, MakeHash<THashSHA3_512>},
};

const THashAlgorithm* FindAlgorithm(int32_t AID)
{
    for (const THashAlgorithm& algorithm : HashAlgorithms)
        if (algorithm.ID == AID)
            return &algorithm;
    return nullptr;
}

// Reads an open file descriptor, which it closes. A read error is thrown, so
// the stream reading through it turns bad and the hash gives the empty text.
class TFileDescriptorBuf : public std::streambuf {
public:
    explicit TFileDescriptorBuf(int AFile) : file_(AFile) { }
    ~TFileDescriptorBuf() override { ::close(file_); }
    TFileDescriptorBuf(const TFileDescriptorBuf&) = delete;
    TFileDescriptorBuf& operator=(const TFileDescriptorBuf&) = delete;

protected:
    int_type underflow() override
    {
        for (;;) {
            const ssize_t got = ::read(file_, buffer_, sizeof(buffer_));
            if (got > 0) {
                setg(buffer_, buffer_, buffer_ + got);
                return traits_type::to_int_type(buffer_[0]);
            }
            if (got == 0)
                return traits_type::eof();
            if (errno != EINTR)
                throw std::ios_base::failure("read error");
        }
    }

private:
    int file_;
    char buffer_[65536];
};

bool IsSupportedBase(int32_t ABase) { return ABase >= 2 && ABase <= 62; }

std::string InBase(const std::string& AHexText, int32_t ABase)
{
    if (ABase == 16 || AHexText.empty())
        return AHexText;
    std::string result;
    ConvertBase(AHexText, 16, static_cast<uint8_t>(ABase), result);
    return result;
}

} // namespace

std::string HashStreamAdler32(std::istream* AStream) { return HashStreamWith<THashAdler32>(AStream); }
std::string HashStreamWhirlPool(std::istream* AStream) { return HashStreamWith<THashWhirlPool>(AStream); }
std::string HashStreamCRC32_BZIP2_REVERSED(std::istream* AStream)
{
    return HashStreamWith<THashCRC32_BZIP2_REVERSED>(AStream);
}
std::string HashStreamCRC32_PKZIP(std::istream* AStream) { return HashStreamWith<THashCRC32_PKZIP>(AStream); }
std::string HashStreamCRC32_PKZIP_REVERSED(std::istream* AStream)
{
    return HashStreamWith<THashCRC32_PKZIP_REVERSED>(AStream);
}
std::string HashStreamGost(std::istream* AStream) { return HashStreamWith<THashGost>(AStream); }
std::string HashStreamMD2(std::istream* AStream) { return HashStreamWith<THashMD2>(AStream); }
std::string HashStreamMD4(std::istream* AStream) { return HashStreamWith<THashMD4>(AStream); }
std::string HashStreamMD5(std::istream* AStream) { return HashStreamWith<THashMD5>(AStream); }
std::string HashStreamRIPEMD(std::istream* AStream) { return HashStreamWith<THashRIPEMD>(AStream); }
std::string HashStreamRIPEMD128(std::istream* AStream) { return HashStreamWith<THashRIPEMD128>(AStream); }
std::string HashStreamRIPEMD160(std::istream* AStream) { return HashStreamWith<THashRIPEMD160>(AStream); }
std::string HashStreamRIPEMD256(std::istream* AStream) { return HashStreamWith<THashRIPEMD256>(AStream); }
std::string HashStreamRIPEMD320(std::istream* AStream) { return HashStreamWith<THashRIPEMD320>(AStream); }
std::string HashStreamSHA1(std::istream* AStream) { return HashStreamWith<THashSHA1>(AStream); }
std::string HashStreamSHA2_224(std::istream* AStream) { return HashStreamWith<THashSHA2_224>(AStream); }
std::string HashStreamSHA2_256(std::istream* AStream) { return HashStreamWith<THashSHA2_256>(AStream); }
std::string HashStreamSHA2_384(std::istream* AStream) { return HashStreamWith<THashSHA2_384>(AStream); }
std::string HashStreamSHA2_512(std::istream* AStream) { return HashStreamWith<THashSHA2_512>(AStream); }
std::string HashStreamSHA3_224(std::istream* AStream) { return HashStreamWith<THashSHA3_224>(AStream); }
std::string HashStreamSHA3_256(std::istream* AStream) { return HashStreamWith<THashSHA3_256>(AStream); }
std::string HashStreamSHA3_384(std::istream* AStream) { return HashStreamWith<THashSHA3_384>(AStream); }
std::string HashStreamSHA3_512(std::istream* AStream) { return HashStreamWith<THashSHA3_512>(AStream); }

std::string HashStringAdler32(const std::string& AText) { return HashStringWith<THashAdler32>(AText); }
std::string HashStringWhirlPool(const std::string& AText) { return HashStringWith<THashWhirlPool>(AText); }
std::string HashStringCRC32_BZIP2_REVERSED(const std::string& AText)
{
    return HashStringWith<THashCRC32_BZIP2_REVERSED>(AText);
}
std::string HashStringCRC32_PKZIP(const std::string& AText) { return CrcTextWith<THashCRC32_PKZIP>(AText); }
std::string HashStringCRC32_PKZIP_REVERSED(const std::string& AText)
{
    return CrcTextWith<THashCRC32_PKZIP_REVERSED>(AText);
}
std::string HashStringGost(const std::string& AText) { return HashStringWith<THashGost>(AText); }
std::string HashStringMD2(const std::string& AText) { return HashStringWith<THashMD2>(AText); }
std::string HashStringMD4(const std::string& AText) { return HashStringWith<THashMD4>(AText); }
std::string HashStringMD5(const std::string& AText) { return HashStringWith<THashMD5>(AText); }
std::string HashStringRIPEMD(const std::string& AText) { return HashStringWith<THashRIPEMD>(AText); }
std::string HashStringRIPEMD128(const std::string& AText) { return HashStringWith<THashRIPEMD128>(AText); }
std::string HashStringRIPEMD160(const std::string& AText) { return HashStringWith<THashRIPEMD160>(AText); }
std::string HashStringRIPEMD256(const std::string& AText) { return HashStringWith<THashRIPEMD256>(AText); }
std::string HashStringRIPEMD320(const std::string& AText) { return HashStringWith<THashRIPEMD320>(AText); }
std::string HashStringSHA1(const std::string& AText) { return HashStringWith<THashSHA1>(AText); }
std::string HashStringSHA2_224(const std::string& AText) { return HashStringWith<THashSHA2_224>(AText); }
std::string HashStringSHA2_256(const std::string& AText) { return HashStringWith<THashSHA2_256>(AText); }
std::string HashStringSHA2_384(const std::string& AText) { return Sha512TextWith<THashSHA2_384>(AText); }
std::string HashStringSHA2_512(const std::string& AText) { return Sha512TextWith<THashSHA2_512>(AText); }
std::string HashStringSHA3_224(const std::string& AText) { return HashStringWith<THashSHA3_224>(AText); }
std::string HashStringSHA3_256(const std::string& AText) { return HashStringWith<THashSHA3_256>(AText); }
std::string HashStringSHA3_384(const std::string& AText) { return HashStringWith<THashSHA3_384>(AText); }
std::string HashStringSHA3_512(const std::string& AText) { return HashStringWith<THashSHA3_512>(AText); }

std::string HashStringByID(const std::string& AText, int32_t AID, int32_t ABase)
{
    const THashAlgorithm* algorithm = FindAlgorithm(AID);
    if (!algorithm || !IsSupportedBase(ABase))
        return {};
    return InBase(algorithm->Text(AText), ABase);
}

std::string HashStreamByID(std::istream* AStream, int32_t AID, int32_t ABase)
{
    const THashAlgorithm* algorithm = FindAlgorithm(AID);
    if (!algorithm || !IsSupportedBase(ABase))
        return {};
    return InBase(algorithm->Stream(AStream), ABase);
}

namespace {

// Opened without blocking and checked once open: a check of the name before
// opening could pass for a file that is swapped for a pipe in between, and
// opening a pipe or a device could block the calling reader thread for good.
// -1 when the name is no regular file or cannot be opened; ASize is the
// file's size then.
int OpenRegularFile(const std::string& AFileName, off_t& ASize)
{
    const int file = ::open(AFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return -1;
    struct stat status { };
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        return -1;
    }
    ASize = status.st_size;
    return file;
}

class TFileCloser {
public:
    explicit TFileCloser(int AFile) : file_(AFile) { }
    ~TFileCloser() { ::close(file_); }
    TFileCloser(const TFileCloser&) = delete;
    TFileCloser& operator=(const TFileCloser&) = delete;

private:
    int file_;
};

} // namespace

// Only regular files are read: a folder has no content to hash. A file that
// exists but cannot be opened, or any other failure, gives the empty text too:
// the callers run on background threads, where a raised error would end the
// program.
std::string HashFileByID(const std::string& AFileName, int32_t AID, int32_t ABase)
{
    if (!FindAlgorithm(AID) || !IsSupportedBase(ABase) || AFileName.empty())
        return {};
    try {
        off_t size = 0;
        const int file = OpenRegularFile(AFileName, size);
        if (file < 0)
            return {};
        auto buffer = std::make_unique<TFileDescriptorBuf>(file);
        std::istream stream(buffer.get());
        return HashStreamByID(&stream, AID, ABase);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> HashFileByIDList(const std::string& AFileName, const std::vector<int32_t>& AIDs,
                                          std::stop_token AStop)
{
    std::vector<std::string> texts(AIDs.size());
    if (AFileName.empty())
        return texts;
    try {
        off_t size = 0;
        const int file = OpenRegularFile(AFileName, size);
        if (file < 0)
            return texts;
        const TFileCloser closer(file);
        std::vector<std::unique_ptr<THashBase>> hashes;
        hashes.reserve(AIDs.size());
        for (const int32_t id : AIDs) {
            const THashAlgorithm* algorithm = FindAlgorithm(id);
            hashes.push_back(algorithm ? algorithm->Make() : nullptr);
            if (hashes.back())
                hashes.back()->Initialize();
        }
        // Most files of a folder are small: they are read through a block on
        // the stack, and only a large file gets a larger block, never cleared
        // (clearing a large block per file cost more than hashing a small one).
        constexpr std::size_t kSmallBlock = 64 * 1024;
        constexpr std::size_t kLargeBlock = 1 << 20;
        uint8_t small[kSmallBlock];
        std::unique_ptr<uint8_t[]> large;
        uint8_t* block = small;
        std::size_t blockSize = kSmallBlock;
        if (size > static_cast<off_t>(kSmallBlock)) {
            large = std::make_unique_for_overwrite<uint8_t[]>(kLargeBlock);
            block = large.get();
            blockSize = kLargeBlock;
        }
        // A stop request lands within one block (a millisecond or so), not
        // once a file of gigabytes is done.
        for (;;) {
            if (AStop.stop_requested())
                return std::vector<std::string>(AIDs.size());
            const ssize_t count = ::read(file, block, blockSize);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return texts; // a part of the content must not pass for the whole
            if (count == 0)
                break;
            for (auto& hash : hashes)
                if (hash)
                    hash->TransformBytes(block, static_cast<size_t>(count));
        }
        for (size_t i = 0; i < hashes.size(); ++i)
            if (hashes[i])
                texts[i] = hashes[i]->TransformFinal().ToString();
        return texts;
    } catch (const std::exception&) {
        return std::vector<std::string>(AIDs.size());
    }
}
