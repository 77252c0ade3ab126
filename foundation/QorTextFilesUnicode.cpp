// Conversions between UTF-8 in memory and the UTF-16 and UTF-32 forms of files.
// They never fail: what cannot be decoded becomes "?" or the character of the
// byte's own value, so a damaged file still loads.

#include "QorBasic.h"
#include "QorTextFiles.h"
#include "QorTextFilesInternal.h"

#include <cstring>

namespace textfiles_internal {

namespace {

// Joins two file bytes into one unit, the first byte being the high one for big-endian input.
inline char16_t LoadUnit(const unsigned char* p, bool ABigEndian)
{
    return ABigEndian ? static_cast<char16_t>((p[0] << 8) | p[1]) : static_cast<char16_t>(p[0] | (p[1] << 8));
}

inline bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Walks UTF-16 units; AEmit receives each code point ('?' for a lone surrogate).
template <typename TUnitAt, typename TEmit> void WalkUTF16(size_t ACount, TUnitAt AUnitAt, TEmit AEmit)
{
    for (size_t i = 0; i < ACount; ++i) {
        uint32_t u = AUnitAt(i);
        if (u < 0xD800 || u > 0xDFFF) {
            AEmit(u);
        } else if (IsHighSurrogate(u) && i + 1 < ACount && IsLowSurrogate(AUnitAt(i + 1))) {
            AEmit(0x10000 + ((u - 0xD800) << 10) + (AUnitAt(i + 1) - 0xDC00));
            ++i;
        } else {
            // A low surrogate first, or a high one without a partner, gives '?', and the unit
            // after it is then looked at on its own.
            AEmit('?');
        }
    }
}

// Must give exactly the byte count EncodeUTF8 writes for cp, because the second pass writes into
// space sized by this count alone.
inline size_t UTF8Length(uint32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

inline char* PutUTF8(char* out, uint32_t cp) { return out + EncodeUTF8(cp, out); }

// AUnitAt is called in both passes and must return the same units each time, or the written text
// would not fill the resized space exactly.
template <typename TUnitAt> void AppendUTF16AsUTF8(std::string& AOut, size_t ACount, TUnitAt AUnitAt)
{
    // Two passes: sizing first keeps a 100 MB file from growing the text step by step.
    size_t length = 0;
    WalkUTF16(ACount, AUnitAt, [&](uint32_t cp) { length += UTF8Length(cp); });
    const size_t start = AOut.size();
    AOut.resize(start + length);
    char* out = AOut.data() + start;
    WalkUTF16(ACount, AUnitAt, [&](uint32_t cp) { out = PutUTF8(out, cp); });
}

} // namespace

void AppendUTF16BytesAsUTF8(std::string& AOut, std::string_view ABytes, bool ABigEndian)
{
    const auto* p = reinterpret_cast<const unsigned char*>(ABytes.data());
    // A trailing odd byte makes no unit and is left out.
    const size_t count = ABytes.size() / 2;
    // Four ASCII units at a time: the high byte of each unit and bit 7 of the low byte are clear.
    const uint64_t nonAscii = ABigEndian ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
    // Only taken with four whole units left; shorter tails go unit by unit.
    auto asciiRun = [&](size_t i) {
        if (i + 4 > count)
            return false;
        uint64_t word;
        std::memcpy(&word, p + 2 * i, 8);
        return (word & nonAscii) == 0;
    };
    auto unitAt = [&](size_t i) { return static_cast<uint32_t>(LoadUnit(p + 2 * i, ABigEndian)); };

    // The sizing pass mirrors the write pass case for case: four bytes for an ASCII run or a
    // surrogate pair, one for a lone surrogate's '?', otherwise UTF8Length.
    size_t length = 0;
    for (size_t i = 0; i < count;) {
        if (asciiRun(i)) {
            length += 4;
            i += 4;
            continue;
        }
        const uint32_t u = unitAt(i);
        if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            length += 4;
            i += 2;
        } else {
            length += (u >= 0xD800 && u <= 0xDFFF) ? 1 : UTF8Length(u);
            ++i;
        }
    }
    const size_t start = AOut.size();
    AOut.resize(start + length);
    char* out = AOut.data() + start;
    // In big-endian input the ASCII byte of a unit is its second byte, in little-endian its first.
    const int lowByte = ABigEndian ? 1 : 0;
    for (size_t i = 0; i < count;) {
        if (asciiRun(i)) {
            // q steps two bytes at a time, picking the low byte of each of the four units.
            const unsigned char* q = p + 2 * i + lowByte;
            out[0] = static_cast<char>(q[0]);
            out[1] = static_cast<char>(q[2]);
            out[2] = static_cast<char>(q[4]);
            out[3] = static_cast<char>(q[6]);
            out += 4;
            i += 4;
            continue;
        }
        const uint32_t u = unitAt(i);
        if (u < 0xD800 || u > 0xDFFF) {
            out = PutUTF8(out, u);
            ++i;
        } else if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            out = PutUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            i += 2;
        } else {
            *out++ = '?';
            ++i;
        }
    }
}

void AppendUTF32BytesAsUTF8(std::string& AOut, std::string_view ABytes, bool ABigEndian)
{
    const auto* p = reinterpret_cast<const unsigned char*>(ABytes.data());
    const size_t count = ABytes.size() / 4;
    // One byte per unit is only a lower bound; AppendUTF8 grows the text for longer characters.
    AOut.reserve(AOut.size() + count);
    for (size_t i = 0; i < count; ++i, p += 4) {
        uint32_t cp = ABigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                                 : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        // Values above 0x10FFFF and surrogate values, which UTF-8 cannot carry, become '?'.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = '?';
        AppendUTF8(AOut, cp);
    }
}

// A byte that starts no well-formed sequence stands for the character of its own value.
size_t NextCodePoint(std::string_view AText, size_t APos, uint32_t& ACodePoint)
{
    // DecodeUTF8 gives 0 for no well-formed sequence; then a lone 0xE9, for example, becomes code
    // point 0xE9, so bytes of an 8-bit text keep their value as characters.
    const size_t length = DecodeUTF8(AText, APos, ACodePoint);
    if (length > 0)
        return length;
    ACodePoint = static_cast<unsigned char>(AText[APos]);
    return 1;
}

void AppendUTF8AsUTF16Bytes(std::string& AOut, std::string_view AText, bool ABigEndian)
{
    // Each byte of UTF-8 gives at most one UTF-16 unit (two bytes).
    const size_t start = AOut.size();
    // Sized for the worst case; the text is cut back to what was written at the end.
    AOut.resize(start + 2 * AText.size());
    char* out = AOut.data() + start;
    // Offsets of the high and low byte within each two-byte unit for the chosen order.
    const int high = ABigEndian ? 0 : 1, low = 1 - high;
    auto put = [&](uint32_t unit) {
        out[high] = static_cast<char>(unit >> 8);
        out[low] = static_cast<char>(unit & 0xFF);
        out += 2;
    };
    const auto* in = reinterpret_cast<const unsigned char*>(AText.data());
    const size_t size = AText.size();
    for (size_t i = 0; i < size;) {
        if (i + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, in + i, 8);
            // Eight ASCII bytes at once become eight units whose high byte is zero.
            if ((word & 0x8080808080808080ull) == 0) {
                for (int k = 0; k < 8; ++k) {
                    out[high] = 0;
                    out[low] = static_cast<char>(in[i + k]);
                    out += 2;
                }
                i += 8;
                continue;
            }
        }
        uint32_t cp;
        i += NextCodePoint(AText, i, cp);
        // Surrogate values, which NextCodePoint passes through as written, and values above
        // 0x10FFFF become '?' rather than an unpaired unit.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            put('?');
        } else if (cp < 0x10000) {
            put(cp);
        } else {
            // A code point from 0x10000 up becomes a pair, e.g. 0x1F600 gives 0xD83D then 0xDE00.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
    }
    // Trims the worst-case size down to the bytes actually put.
    AOut.resize(static_cast<size_t>(out - AOut.data()));
}

void AppendUTF8AsUTF32Bytes(std::string& AOut, std::string_view AText, bool ABigEndian)
{
    // Four bytes per input byte is the most the loop can write, as each input byte yields at most
    // one code point.
    AOut.reserve(AOut.size() + 4 * AText.size());
    for (size_t i = 0; i < AText.size();) {
        uint32_t cp;
        i += NextCodePoint(AText, i, cp);
        // Bytes are laid out least significant first and reversed for big-endian; code points are
        // written unchecked, surrogate values included.
        char b[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                     static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
        if (ABigEndian) {
            std::swap(b[0], b[3]);
            std::swap(b[1], b[2]);
        }
        AOut.append(b, 4);
    }
}

} // namespace textfiles_internal

std::string UTF16ToUTF8(std::u16string_view AText)
{
    std::string out;
    const char16_t* p = AText.data();
    // Uses the same two passes as the file decoder, so lone surrogates become '?'.
    textfiles_internal::AppendUTF16AsUTF8(out, AText.size(), [p](size_t i) { return static_cast<uint32_t>(p[i]); });
    return out;
}

std::u16string UTF8ToUTF16(std::string_view AText)
{
    std::u16string out;
    // One unit per byte is enough for valid UTF-8 input; each code point goes through
    // CodePointToUTF16, so values it cannot carry become "?".
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size();) {
        uint32_t cp;
        i += textfiles_internal::NextCodePoint(AText, i, cp);
        out += CodePointToUTF16(cp);
    }
    return out;
}
