/*
 * Implements the shared layer of the hash family: byte-order copies chosen by the host's
 * endianness, charset conversion for text, hexadecimal digest texts, the fixed-size digest result,
 * and the feeding path of the base classes. Each Compute call runs Initialize, feeds bytes through
 * the virtual DoTransformBytes, and completes through ComputedResult, which writes the digest into
 * a stack array when the hash size fits. TBlockHash's DoTransformBytes first tops up a partly
 * filled THashBuffer, then compresses whole blocks straight from the caller's memory. Only the
 * tail stays buffered, for Finish to pad.
 */
#include "QorHash64FuncsBase.h"

#include "foundation/QorBasic.h"
#include "foundation/QorByteArrays.h"
#include "foundation/QorIconv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string.h>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

namespace {

// Reads the lowest-addressed byte of the integer 1 through memcpy rather than a pointer cast; a 1
// there means little-endian.
bool DetectLittleEndian()
{
    const uint32_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// Reverses each group of AUnit bytes (a shorter last group within itself),
// byte by byte; never writes outside the destination range.
void SwapBytesByGroup(const uint8_t* ASource, uint8_t* ADest, std::ptrdiff_t ASize, std::ptrdiff_t AUnit)
{
    for (std::ptrdiff_t start = 0; start < ASize; start += AUnit) {
        // For example, 10 bytes in groups of 4 give groups of 4, 4 and 2, and the last two bytes
        // are swapped with each other.
        const std::ptrdiff_t group = std::min(AUnit, ASize - start);
        for (std::ptrdiff_t k = 0; k < group; ++k)
            ADest[start + group - 1 - k] = ASource[start + k];
    }
}

bool Aligned(const void* APointer, std::ptrdiff_t AIndex, std::size_t AUnit)
{
    // True when pointer plus index falls on an AUnit boundary; the SwapCopy functions take their
    // word path only then.
    return (reinterpret_cast<uintptr_t>(APointer) + static_cast<uintptr_t>(AIndex)) % AUnit == 0;
}

} // namespace

// Computed once during static initialisation; each Copy function below reads it on every call.
const bool IsLittleEndian = DetectLittleEndian();

void SwapCopy32(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                std::ptrdiff_t ASize)
{
    const auto* src = static_cast<const uint8_t*>(ASource);
    auto* dst = static_cast<uint8_t*>(ADest);
    // The word path needs both ends aligned and a whole number of words; otherwise the byte loop
    // gives the same result, including a reversed short last group.
    if (Aligned(src, ASourceIndex, 4) && Aligned(dst, ADestIndex, 4) && ASize % 4 == 0) {
        for (std::ptrdiff_t i = 0; i < ASize; i += 4) {
            uint32_t w;
            std::memcpy(&w, src + ASourceIndex + i, 4);
            // memcpy in and out keeps the word access free of aliasing rules, and the builtin
            // reverses the four bytes.
            w = __builtin_bswap32(w);
            std::memcpy(dst + ADestIndex + i, &w, 4);
        }
        return;
    }
    SwapBytesByGroup(src + ASourceIndex, dst + ADestIndex, ASize, 4);
}

void SwapCopy64(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                std::ptrdiff_t ASize)
{
    const auto* src = static_cast<const uint8_t*>(ASource);
    auto* dst = static_cast<uint8_t*>(ADest);
    // Same choice as SwapCopy32 with 8-byte words: 16 aligned bytes take two word swaps, while 12
    // bytes fall back to one reversed group of 8 and one of 4.
    if (Aligned(src, ASourceIndex, 8) && Aligned(dst, ADestIndex, 8) && ASize % 8 == 0) {
        for (std::ptrdiff_t i = 0; i < ASize; i += 8) {
            uint64_t w;
            std::memcpy(&w, src + ASourceIndex + i, 8);
            w = __builtin_bswap64(w);
            std::memcpy(dst + ADestIndex + i, &w, 8);
        }
        return;
    }
    SwapBytesByGroup(src + ASourceIndex, dst + ADestIndex, ASize, 8);
}

void BigEndianCopy32(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                     std::ptrdiff_t ASize)
{
    // On a little-endian host big-endian words need each group reversed; on a big-endian host the
    // bytes are already in order and are moved as they are, with memmove also allowing overlapping
    // ranges.
    if (IsLittleEndian)
        SwapCopy32(ASource, ASourceIndex, ADest, ADestIndex, ASize);
    else
        std::memmove(static_cast<uint8_t*>(ADest) + ADestIndex, static_cast<const uint8_t*>(ASource) + ASourceIndex,
                     static_cast<std::size_t>(ASize));
}

void BigEndianCopy64(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                     std::ptrdiff_t ASize)
{
    if (IsLittleEndian)
        SwapCopy64(ASource, ASourceIndex, ADest, ADestIndex, ASize);
    else
        std::memmove(static_cast<uint8_t*>(ADest) + ADestIndex, static_cast<const uint8_t*>(ASource) + ASourceIndex,
                     static_cast<std::size_t>(ASize));
}

void LittleEndianCopy32(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                        std::ptrdiff_t ASize)
{
    // Mirror of BigEndianCopy32: a plain move on a little-endian host, a swap on a big-endian one.
    if (IsLittleEndian)
        std::memmove(static_cast<uint8_t*>(ADest) + ADestIndex, static_cast<const uint8_t*>(ASource) + ASourceIndex,
                     static_cast<std::size_t>(ASize));
    else
        SwapCopy32(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

void LittleEndianCopy64(const void* ASource, std::ptrdiff_t ASourceIndex, void* ADest, std::ptrdiff_t ADestIndex,
                        std::ptrdiff_t ASize)
{
    if (IsLittleEndian)
        std::memmove(static_cast<uint8_t*>(ADest) + ADestIndex, static_cast<const uint8_t*>(ASource) + ASourceIndex,
                     static_cast<std::size_t>(ASize));
    else
        SwapCopy64(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

// explicit_bzero runs at memset speed and, unlike memset, is never dropped as a
// store to memory that is about to die: the vector schedules wiped per call are
// kilobytes, which a byte-at-a-time volatile loop made the larger part of a
// short message's cost.
void WipeMemory(void* AData, std::size_t ALength) { explicit_bzero(AData, ALength); }

// ---------------------------------------------------------------------------
// Encodings

const TEncoding* TEncoding::UTF8()
{
    // A function-local static is built on the first call and the same pointer is returned every
    // time, which lets TransformText recognise UTF-8 by address.
    static const TEncoding e("UTF-8");
    return &e;
}
const TEncoding* TEncoding::ASCII()
{
    static const TEncoding e("US-ASCII");
    return &e;
}
const TEncoding* TEncoding::ANSI()
{
    static const TEncoding e("WINDOWS-1252");
    return &e;
}
const TEncoding* TEncoding::Unicode()
{
    static const TEncoding e("UTF-16LE");
    return &e;
}
const TEncoding* TEncoding::BigEndianUnicode()
{
    static const TEncoding e("UTF-16BE");
    return &e;
}
const TEncoding* TEncoding::UTF32()
{
    static const TEncoding e("UTF-32LE");
    return &e;
}

TBytes TEncoding::GetBytes(const std::string& AText) const
{
    std::string out;
    // UTF-8 needs no conversion, only a clean-up of invalid sequences; every other charset goes
    // through ConvertCharset from UTF-8.
    if (name_ == "UTF-8") {
        out = CleanUTF8(AText);
    } else {
        // The replacement is converted first, so that a character the target cannot hold is
        // replaced by "?" in the target's own bytes, for example two bytes in UTF-16LE.
        const std::string question = ConvertCharset("?", "UTF-8", name_.c_str(), "");
        out = ConvertCharset(AText, "UTF-8", name_.c_str(), question);
    }
    return TBytes(out.begin(), out.end());
}

std::string TEncoding::GetString(const TBytes& ABytes) const
{
    const std::string in(ABytes.begin(), ABytes.end());
    if (name_ == "UTF-8")
        return CleanUTF8(in);
    // The replacement is given in UTF-8 because UTF-8 is the output side here.
    return ConvertCharset(in, name_.c_str(), "UTF-8", "\xEF\xBF\xBD");
}

// ---------------------------------------------------------------------------
// Text functions

std::string BytesToDashedHex(const TBytes& ABytes, std::ptrdiff_t AStart, std::ptrdiff_t ACount)
{
    const auto size = static_cast<std::ptrdiff_t>(ABytes.size());
    // A start outside the array gives an empty text; an empty array always does.
    if (AStart < 0 || AStart >= size)
        return {};
    // A negative or too-long count is cut to the rest of the array, so bytes 0A 1B 2C with start 0
    // and count -1 give "0A-1B-2C".
    if (ACount < 0 || AStart + ACount > size)
        ACount = size - AStart;
    std::string out;
    // Three characters per byte covers each byte's two digits and its dash.
    out.reserve(static_cast<std::size_t>(ACount) * 3);
    for (std::ptrdiff_t i = AStart; i < AStart + ACount; ++i) {
        if (i > AStart)
            out += '-';
        out += HexDigitChar(ABytes[i] >> 4);
        out += HexDigitChar(ABytes[i]);
    }
    return out;
}

namespace {

void WriteHexPairs(char* ADigits, const uint8_t* AData, std::size_t ALength)
{
    // Byte b's digits sit at offsets 2b and 2b+1 of the table, so 0x3F copies "3F" from offsets
    // 126 and 127.
    for (std::size_t i = 0; i < ALength; ++i)
        std::memcpy(ADigits + 2 * i, &kHexDigitPairs[2 * AData[i]], 2);
}

} // namespace

std::string BytesToPlainHex(const uint8_t* AData, std::size_t ALength)
{
    // Both digits of a byte from one table, written in place: appending digit
    // by digit cost more than the rounds of a short message's hash. A short
    // digest (a checksum) is made on the stack and copied into the text's own
    // room, so that the text is not cleared first.
    // The pairs are gathered in two words and stored whole: a text read
    // straight after small stores to the same place waits for them.
    if (ALength <= 8) {
        uint64_t words[2] = {0, 0};
        for (std::size_t i = 0; i < ALength; ++i) {
            uint16_t pair;
            std::memcpy(&pair, &kHexDigitPairs[2 * AData[i]], 2);
            // Each pair fills 16 bits of a word, pair i in word i/4, placed so that it comes i-th
            // in memory; on a little-endian host byte 5 lands in word 1 shifted by 16.
            const unsigned shift = std::endian::native == std::endian::little ? 16 * (i % 4) : 48 - 16 * (i % 4);
            words[i / 4] |= uint64_t{pair} << shift;
        }
        char digits[16];
        // The two words lie back to back, so their 16 bytes read as the digit text; only the first
        // 2*ALength are kept, e.g. 8 for a 4-byte checksum.
        std::memcpy(digits, words, sizeof(digits));
        return std::string(digits, 2 * ALength);
    }
    // Longer inputs are written straight into a zero-filled string of the final size.
    std::string plain(ALength * 2, '\0');
    WriteHexPairs(plain.data(), AData, ALength);
    return plain;
}

std::string BytesToHexText(const TBytes& ABytes, bool AGroup)
{
    std::string plain = BytesToPlainHex(ABytes.data(), ABytes.size());
    // Two bytes or fewer are never grouped; with grouping, 8 bytes give two runs of eight digits
    // joined by one dash.
    if (!AGroup || ABytes.size() <= 2)
        return plain;
    // Only whole groups of four bytes are printed.
    std::string out;
    const std::size_t groups = ABytes.size() / 4;
    for (std::size_t g = 0; g < groups; ++g) {
        if (g > 0)
            out += '-';
        // Group g is digits 8g to 8g+7 of the plain text, that is bytes 4g to 4g+3.
        out.append(plain, g * 8, 8);
    }
    return out;
}

// Ungrouped, so BytesToHexText returns the plain text at once.
std::string BytesToPlainHex(const TBytes& ABytes) { return BytesToHexText(ABytes, false); }

TBytes EncodeText(const std::string& AText, const TEncoding* AEncoding)
{
    // A null encoding feeds or gives nothing rather than falling back to a default.
    if (!AEncoding)
        return {};
    return AEncoding->GetBytes(AText);
}

std::string DecodeBytes(const TEncoding* AEncoding, const TBytes& ABytes)
{
    if (!AEncoding)
        return {};
    return AEncoding->GetString(ABytes);
}

THashLibStringArray SplitAtChar(const std::string& AText, char AChar)
{
    THashLibStringArray out;
    // An empty text gives no parts, while "a,,b" gives "a", "" and "b", and a trailing separator
    // gives a last empty part.
    if (AText.empty())
        return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = AText.find(AChar, start);
        if (at == std::string::npos) {
            out.push_back(AText.substr(start));
            return out;
        }
        out.push_back(AText.substr(start, at - start));
        start = at + 1;
    }
}

// ---------------------------------------------------------------------------
// THashResult

namespace {
uint64_t ReadBigEndian(const uint8_t* ABytes, std::size_t ALength, std::size_t AWidth)
{
    // A digest of any other width gives 0, so GetUInt64 on a 4-byte digest is 0, not a widened
    // value.
    if (ALength != AWidth)
        return 0;
    uint64_t v = 0;
    for (std::size_t i = 0; i < ALength; ++i)
        v = (v << 8) | ABytes[i];
    return v;
}
} // namespace

void THashResult::ThrowTooLong() { throw std::length_error("A digest of more than 64 bytes"); }

uint8_t THashResult::GetUInt8() const { return static_cast<uint8_t>(ReadBigEndian(Data(), Size(), 1)); }
uint16_t THashResult::GetUInt16() const { return static_cast<uint16_t>(ReadBigEndian(Data(), Size(), 2)); }
// Keeps the bit pattern of the big-endian value, so FF FF FF FF gives -1.
int32_t THashResult::GetInt32() const { return static_cast<int32_t>(GetUInt32()); }
uint64_t THashResult::GetUInt64() const { return ReadBigEndian(Data(), Size(), 8); }

// The grouped form works on a TBytes copy; the plain overload below reads the inline bytes without
// one.
std::string THashResult::ToString(bool AGroup) const { return BytesToHexText(GetBytes(), AGroup); }

std::string THashResult::ToString() const { return BytesToPlainHex(Data(), Size()); }

bool THashResult::CompareTo(const THashResult& AOther) const
{
    // Lengths of up to 64 that differ always leave bits in diff, so unequal lengths never compare
    // equal, yet every common byte is still visited and the time depends only on the lengths.
    uint32_t diff = static_cast<uint32_t>(Size() ^ AOther.Size());
    const std::size_t common = std::min(Size(), AOther.Size());
    for (std::size_t i = 0; i < common; ++i)
        diff |= static_cast<uint32_t>(Bytes[i] ^ AOther.Bytes[i]);
    return diff == 0;
}

int32_t THashResult::GetHashCode() const
{
    // The digest bytes are read as text, cleaned as UTF-8, Base64-encoded and upper-cased before
    // they are hashed.
    const std::string text =
        AsciiUpperCase(EncodeBase64(CleanUTF8(std::string(reinterpret_cast<const char*>(Data()), Size()))));
    uint32_t h = 0;
    for (unsigned char c : text)
        h = ((h << 5) | (h >> 27)) ^ c;
    return static_cast<int32_t>(h);
}

// ---------------------------------------------------------------------------
// THashBuffer

THashBuffer::THashBuffer(int32_t ALength) : Data(static_cast<std::size_t>(std::max(ALength, 0))) { Initialize(); }

void THashBuffer::Initialize()
{
    Position = 0;
    // Zeroes the old contents as well as rewinding, so no earlier message's bytes stay behind.
    std::fill(Data.begin(), Data.end(), 0);
}

bool THashBuffer::Append(const uint8_t* AInput, std::ptrdiff_t AInputLength, std::ptrdiff_t& AIndex,
                         std::ptrdiff_t& ARemaining, uint64_t& AProcessed)
{
    // With nothing to copy, every counter stays unchanged and the buffer reports not full.
    if (AInputLength == 0 || ARemaining == 0)
        return false;
    // Copies the free room or the remaining input, whichever is less: with 64-byte blocks,
    // Position 60 and 10 bytes left, 4 are copied and the buffer reports full.
    const std::ptrdiff_t n = std::min<std::ptrdiff_t>(Length() - Position, ARemaining);
    std::memcpy(Data.data() + Position, AInput + AIndex, static_cast<std::size_t>(n));
    Position += static_cast<int32_t>(n);
    AIndex += n;
    AProcessed += static_cast<uint64_t>(n);
    ARemaining -= n;
    return IsFull();
}

const uint8_t* THashBuffer::GetBytes()
{
    // Rewinds while handing out the block, so the caller must compress it before the next Append
    // writes over it.
    Position = 0;
    return Data.data();
}

// ---------------------------------------------------------------------------
// THashBase

THashBase::THashBase(int32_t AHashSize, int32_t ABlockSize) : BlockSize(ABlockSize), HashSize(AHashSize) { }

std::string THashBase::GetName() const
{
    // typeid of *this gives the dynamic type, so each derived class is named without overriding
    // this.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the raw mangled name when demangling fails; freeing a null pointer does
    // nothing.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

THashResult THashBase::ComputeString(const std::string& AText, const TEncoding* AEncoding)
{
    // Initialize comes first, so bytes left from an unfinished earlier message do not enter this
    // digest.
    Initialize();
    TransformText(AText, AEncoding);
    return ComputedResult();
}

THashResult THashBase::ComputedResult()
{
    uint8_t digest[THashResult::kMaxSize];
    // A hash size that is unset or above 64 bytes goes through TransformFinal directly; otherwise
    // the digest is written into the stack array.
    if (GetHashSize() <= 0 || static_cast<std::size_t>(GetHashSize()) > sizeof(digest))
        return TransformFinal();
    // A length of 0 from TransformFinalInto gives an empty result.
    return THashResult(digest, TransformFinalInto(digest, sizeof(digest)));
}

void THashBase::TransformText(const std::string& AText, const TEncoding* AEncoding)
{
    // Only the UTF8() singleton takes the in-place path; a separately built TEncoding named UTF-8
    // differs by address and goes through EncodeText, which still cleans the text, and a null
    // encoding feeds nothing.
    if (AEncoding != TEncoding::UTF8()) {
        const TBytes bytes = EncodeText(AText, AEncoding);
        DoTransformBytes(bytes.data(), bytes.size());
        return;
    }
    // Valid UTF-8 is its own encoding: it is hashed in place, checked piece by
    // piece just before each piece is hashed, so that a long text is read
    // from memory once. From the first fault on the rest is hashed as the
    // clean-up gives it, which leaves a valid part before it unchanged.
    constexpr std::size_t kPiece = 64 * 1024;
    const std::string_view text(AText);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t piece = std::min(kPiece, text.size() - done);
        // A 70 000-byte text, for example, is checked as a 65 536-byte piece and then a 4 464-byte
        // piece, and the valid prefix of each is fed as it stands.
        const std::size_t valid = UTF8ValidPrefix(text.substr(done, piece));
        if (valid > 0)
            DoTransformBytes(bytes + done, valid);
        // Advancing by the valid part alone lets a character cut by a piece's end start the next
        // piece.
        done += valid;
        if (valid == piece)
            continue;
        // A character cut by the end of the piece starts the next one.
        if (piece - valid < 4 && done + (piece - valid) < text.size())
            continue;
        // Reached for an invalid sequence, or for a short incomplete tail at the very end of the
        // text: the whole rest is cleaned and fed at once, and the loop ends.
        const std::string clean = CleanUTF8(text.substr(done));
        DoTransformBytes(reinterpret_cast<const uint8_t*>(clean.data()), clean.size());
        return;
    }
}

std::size_t THashBase::TransformFinalInto(uint8_t* AOut, std::size_t ACapacity)
{
    // The base version builds the whole result first; TBlockHash overrides this to write straight
    // to AOut where the algorithm supports it.
    const THashResult digest = TransformFinal();
    // A digest too long for the room still completes the message and is then dropped.
    if (digest.Size() > ACapacity)
        return 0;
    if (digest.Size() > 0)
        std::memcpy(AOut, digest.Data(), digest.Size());
    return digest.Size();
}

std::string THashBase::TransformFinalText()
{
    uint8_t digest[THashResult::kMaxSize];
    // A zero length from TransformFinalInto gives an empty text.
    return BytesToPlainHex(digest, TransformFinalInto(digest, sizeof(digest)));
}

THashResult THashBase::ComputeBytes(const TBytes& AData)
{
    Initialize();
    TransformBytes(AData);
    return ComputedResult();
}

void THashBase::TransformBytes(const TBytes& AData) { DoTransformBytes(AData.data(), AData.size()); }

void THashBase::TransformBytes(const TBytes& AData, std::ptrdiff_t AIndex, std::ptrdiff_t ALength)
{
    // A zero or negative length feeds nothing.
    if (ALength <= 0)
        return;
    DoTransformBytes(AData.data() + AIndex, static_cast<std::size_t>(ALength));
}

THashResult THashBase::ComputeStream(std::istream* AStream, int64_t ALength)
{
    Initialize();
    TransformStream(AStream, ALength);
    return ComputedResult();
}

void THashBase::TransformStream(std::istream* AStream, int64_t ALength)
{
    // A null or failed stream, a length of 0 or a length below -1 feeds nothing.
    if (!AStream || ALength == 0 || ALength < -1 || !AStream->good())
        return;
    // The size is not asked for: files of the kernel's virtual file systems
    // refuse to seek to their end or claim a size of 0 and still have content.
    // A stream at its end ends the loop below with its first, empty read.
    const std::size_t chunk = static_cast<std::size_t>(BufferSize > 0 ? BufferSize : 65536);
    std::vector<char> buffer(chunk);
    int64_t total = 0;
    for (;;) {
        std::size_t want = chunk;
        if (ALength >= 0)
            want = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(chunk), ALength - total));
        AStream->read(buffer.data(), static_cast<std::streamsize>(want));
        // gcount gives what the last read actually delivered, which is less than asked for at the
        // end of the stream.
        const auto got = static_cast<std::size_t>(AStream->gcount());
        if (got > 0)
            DoTransformBytes(reinterpret_cast<const uint8_t*>(buffer.data()), got);
        total += static_cast<int64_t>(got);
        // A short read is the end of the stream, also when the caller asked for more.
        if (got < want || (ALength >= 0 && total >= ALength))
            break;
    }
}

// ---------------------------------------------------------------------------
// TBlockHash

TBlockHash::TBlockHash(int32_t AHashSize, int32_t ABlockSize, int32_t ABufferSize)
    : THashBase(AHashSize, ABlockSize), Buffer(ABufferSize == -1 ? ABlockSize : ABufferSize)
{
}

void TBlockHash::Initialize()
{
    Buffer.Initialize();
    ProcessedBytes = 0;
}

THashResult TBlockHash::TransformFinal()
{
    // Finish pads and compresses the tail and GetResult reads the state; the digest is copied out
    // before Initialize clears that state for the next message.
    Finish();
    const THashResult digest(GetResult());
    Initialize();
    return digest;
}

std::size_t TBlockHash::TransformFinalInto(uint8_t* AOut, std::size_t ACapacity)
{
    Finish();
    // An algorithm that overrides GetResultInto writes the digest directly; the default 0 falls
    // back to GetResult and a copy when it fits, and otherwise 0 is returned.
    std::size_t length = GetResultInto(AOut, ACapacity);
    if (length == 0) {
        const TBytes digest = GetResult();
        if (digest.size() <= ACapacity) {
            std::memcpy(AOut, digest.data(), digest.size());
            length = digest.size();
        }
    }
    // The reset happens even when the digest did not fit, as the base contract requires.
    Initialize();
    return length;
}

std::size_t TBlockHash::GetResultInto(uint8_t*, std::size_t) { return 0; }

void TBlockHash::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    const int32_t length = Buffer.Length();
    // Blocks are taken at multiples of the buffer's length, which is the block size unless the
    // constructor was given another buffer size.
    for (std::size_t i = 0; i < ABlockCount; ++i)
        TransformBlock(AData + i * static_cast<std::size_t>(length), length, 0);
}

void TBlockHash::DoTransformBytes(const uint8_t* AData, std::size_t ALength)
{
    std::ptrdiff_t index = 0;
    auto remaining = static_cast<std::ptrdiff_t>(ALength);
    const std::ptrdiff_t blockLength = Buffer.Length();
    // Pending bytes are completed to a full block first, so blocks are compressed in message
    // order.
    if (!Buffer.IsEmpty()) {
        if (Buffer.Append(AData, remaining, index, remaining, ProcessedBytes))
            TransformBlock(Buffer.GetBytes(), Buffer.Length(), 0);
    }
    // When the top-up did not fill the buffer it took all the input, so remaining is 0 here and no
    // block is compressed ahead of the buffered bytes.
    if (remaining >= blockLength) {
        // For example, 200 bytes with 64-byte blocks and an empty buffer give 3 blocks: 192 bytes
        // are compressed from the caller's memory and 8 go to the buffer.
        const auto blocks = static_cast<std::size_t>(remaining / blockLength);
        const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(blocks) * blockLength;
        // TransformBlocks does not count bytes, so they are counted here; Append counts its own.
        ProcessedBytes += static_cast<uint64_t>(bytes);
        TransformBlocks(AData + index, blocks);
        index += bytes;
        remaining -= bytes;
    }
    if (remaining > 0)
        Buffer.Append(AData, remaining, index, remaining, ProcessedBytes);
}
