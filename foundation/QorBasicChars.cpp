#include "QorBasic.h"

#include "QorBasicCaseTables.h"
#include "QorCpuFeatures.h"
#include "QorBasicUTF8Vector.h"
#include "QorBasicPageLoads.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Decodes one well-formed UTF-8 character at AText[APos]; gives its length, or
// 0 for a byte that starts no well-formed character.
size_t DecodeUTF8(std::string_view AText, size_t APos, uint32_t& ACodePoint)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(AText[i]); };
    const unsigned char lead = byte(APos);
    const size_t left = AText.size() - APos;
    if (lead < 0x80) {
        ACodePoint = lead;
        return 1;
    }
    size_t length;
    uint32_t cp;
    uint32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else
        return 0;
    if (left < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(APos + i);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    ACodePoint = cp;
    return length;
}

namespace {

// The scalar check from APos on: runs of ASCII a word at a time, everything
// else through the one decoder.
size_t UTF8ValidPrefixFrom(std::string_view AText, size_t APos)
{
    const char* data = AText.data();
    const size_t size = AText.size();
    size_t i = APos;
    for (;;) {
        while (i + 32 <= size) {
            uint64_t w[4];
            std::memcpy(w, data + i, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) != 0)
                break;
            i += 32;
        }
        if (i >= size)
            return size;
        const size_t stop = std::min(size, i + 32);
        while (i < stop) {
            const auto lead = static_cast<unsigned char>(data[i]);
            if (lead < 0x80) {
                ++i;
                continue;
            }
            // Two bytes (Latin, Greek, Cyrillic ...) checked here: a lead of
            // C2..DF and one continuation byte is all such a character is.
            if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size &&
                (static_cast<unsigned char>(data[i + 1]) & 0xC0) == 0x80) {
                i += 2;
                continue;
            }
            uint32_t cp = 0;
            const size_t length = DecodeUTF8(AText, i, cp);
            if (length == 0)
                return i;
            i += length;
        }
        if (i >= size)
            return size;
    }
}

#if defined(__x86_64__)

using namespace utf8vector;

// The vector check of Keiser and Lemire ("Validating UTF-8 in less than one
// instruction per byte"): each byte pair is classified by three table
// lookups (the high and low nibble of the first byte, the high nibble of the
// second), whose AND is non-zero exactly where the pair breaks a rule; third
// and fourth bytes are checked against the lead two and three places back.
// The rules are DecodeUTF8's: no overlong forms, no surrogates, nothing above
// U+10FFFF. Gives how far the text is known to be whole characters of valid
// UTF-8: the end, or the start of the character in which the first faulty
// 32-byte block begins, from where the scalar check finds the exact place.
__attribute__((target("avx2"))) size_t UTF8ValidBlocksAvx2(const char* AData, size_t ASize)
{
    const __m256i byte1High = BothLanes(kByte1High);
    const __m256i byte1Low = BothLanes(kByte1Low);
    const __m256i byte2High = BothLanes(kByte2High);
    const __m256i incompleteMax = _mm256_load_si256(reinterpret_cast<const __m256i*>(kIncompleteMax32.data()));
    __m256i previous = _mm256_setzero_si256();
    size_t i = 0;
    // Four blocks at a time, their errors gathered and tested once: in prose
    // with a letter outside ASCII every few words, a branch per block on
    // whether it is plain ASCII guesses wrong often enough to halve the speed.
    // A faulty group is left to the block-by-block loop below.
    for (; i + 128 < ASize; i += 128) {
        const __m256i in0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + i));
        const __m256i in1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + i + 32));
        const __m256i in2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + i + 64));
        const __m256i in3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + i + 96));
        __m256i error;
        if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(in0, in1), _mm256_or_si256(in2, in3))) == 0)
            error = _mm256_subs_epu8(previous, incompleteMax);
        else
            error = _mm256_or_si256(_mm256_or_si256(UTF8BlockErrorsAvx2(in0, previous, byte1High, byte1Low, byte2High),
                                                    UTF8BlockErrorsAvx2(in1, in0, byte1High, byte1Low, byte2High)),
                                    _mm256_or_si256(UTF8BlockErrorsAvx2(in2, in1, byte1High, byte1Low, byte2High),
                                                    UTF8BlockErrorsAvx2(in3, in2, byte1High, byte1Low, byte2High)));
        if (!_mm256_testz_si256(error, error))
            break;
        previous = in3;
    }
    __m256i previousIncomplete = _mm256_subs_epu8(previous, incompleteMax);
    for (; i + 32 < ASize; i += 32) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + i));
        __m256i error;
        if (_mm256_movemask_epi8(input) == 0) {
            error = previousIncomplete;
        } else {
            error = UTF8BlockErrorsAvx2(input, previous, byte1High, byte1Low, byte2High);
            previousIncomplete = _mm256_subs_epu8(input, incompleteMax);
        }
        if (!_mm256_testz_si256(error, error))
            break;
        previous = input;
        if (_mm256_movemask_epi8(input) == 0)
            previousIncomplete = _mm256_setzero_si256();
    }
    // The last block, 1 to 32 bytes. In a text of 64 bytes or more it is
    // read as the last 32 bytes with the 32 before them: the bytes checked
    // again are checked against their true neighbours and pass again, and no
    // copy stands between the text and the check (a copy costs a short text
    // as much as its whole check). A shorter text is checked from a copy
    // padded with zeros. Either way a character cut short by the end meets a
    // zero or the check of the last three places, so a valid short text
    // never reaches the scalar decoder.
    if (ASize - i <= 32 && ASize >= 64) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + ASize - 32));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + ASize - 64));
        const __m256i error = _mm256_or_si256(UTF8BlockErrorsAvx2(input, before, byte1High, byte1Low, byte2High),
                                              _mm256_subs_epu8(input, incompleteMax));
        if (_mm256_testz_si256(error, error))
            return ASize;
    } else if (ASize - i <= 32) {
        alignas(32) char tail[32] = {};
        std::memcpy(tail, AData + i, ASize - i);
        const __m256i input = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
        const __m256i error = _mm256_or_si256(UTF8BlockErrorsAvx2(input, previous, byte1High, byte1Low, byte2High),
                                              _mm256_subs_epu8(input, incompleteMax));
        if (_mm256_testz_si256(error, error))
            return ASize;
    }
    // Everything before i is whole valid characters, but for the last one,
    // which may run on past i: the scalar check starts at its lead byte.
    if (i == 0)
        return 0;
    size_t lead = i - 1;
    while (lead > 0 && lead + 4 > i && (static_cast<unsigned char>(AData[lead]) & 0xC0) == 0x80)
        --lead;
    return lead;
}

// UTF8ValidBlocksAvx2's check two 64-byte blocks at a time, for CPUs with
// AVX-512BW. It leaves the end of the text and a faulty group to the AVX2
// check: it gives the start of the character in which its last checked group
// ends (everything before it is whole valid characters), 0 when it checked
// nothing.
UTF8_AVX512_TARGET size_t UTF8ValidBlocksAvx512(const char* AData, size_t ASize)
{
    const __m512i byte1High = FourLanes<kByte1High>();
    const __m512i byte1Low = FourLanes<kByte1Low>();
    const __m512i byte2High = FourLanes<kByte2High>();
    __m512i previous = _mm512_setzero_si512();
    size_t i = 0;
    for (; i + 128 < ASize; i += 128) {
        const __m512i in0 = _mm512_loadu_si512(AData + i);
        const __m512i in1 = _mm512_loadu_si512(AData + i + 64);
        const __m512i error = _mm512_or_si512(UTF8BlockErrorsAvx512(in0, previous, byte1High, byte1Low, byte2High),
                                              UTF8BlockErrorsAvx512(in1, in0, byte1High, byte1Low, byte2High));
        if (_mm512_test_epi64_mask(error, error) != 0)
            break;
        previous = in1;
    }
    if (i == 0)
        return 0;
    size_t lead = i - 1;
    while (lead > 0 && lead + 4 > i && (static_cast<unsigned char>(AData[lead]) & 0xC0) == 0x80)
        --lead;
    return lead;
}

// Whether a text of at most 128 bytes is wholly valid, from one or two masked
// loads whose windows lie within the text's pages (PageWindow): short texts,
// where setting up the longer checks or copying the text into a padded block
// costs more than the check itself; up to 32 bytes the 256-bit check, half
// the work. Up to 64 bytes the text may lie anywhere in its block: zeros
// stand before and after it, and a character cut short by the end meets a
// zero or, at the block's end, the check of the last three places. Longer,
// the first 64 bytes are one plain load and the rest follows them in a
// second block; where that block's window would reach past the text's last
// page, the text is checked from a copy padded with zeros.
UTF8_AVX512VL_TARGET bool UTF8ShortValidAvx512(const char* AData, size_t ASize)
{
    using pageloads::BitRun;
    using pageloads::PageWindow;
    if (ASize == 0)
        return true;
    const auto* data = reinterpret_cast<const uint8_t*>(AData);
    if (ASize <= 32) {
        const pageloads::TWindow window = PageWindow<32>(data, ASize, 0);
        return Block32EndingTheTextValid(
            _mm256_maskz_loadu_epi8(static_cast<__mmask32>(BitRun(window.Place, ASize)), window.Start));
    }
    if (ASize <= 64) {
        const pageloads::TWindow window = PageWindow<64>(data, ASize, 0);
        return BlockEndingTheTextValid(_mm512_maskz_loadu_epi8(BitRun(window.Place, ASize), window.Start));
    }
    const pageloads::TWindow window = PageWindow<64>(data + 64, ASize - 64, 0);
    if (window.Place != 0) {
        alignas(64) uint8_t copy[128] = {};
        std::memcpy(copy, data, ASize);
        return UTF8ShortValidAvx512(reinterpret_cast<const char*>(copy), ASize);
    }
    const __m512i byte1High = FourLanes<kByte1High>();
    const __m512i byte1Low = FourLanes<kByte1Low>();
    const __m512i byte2High = FourLanes<kByte2High>();
    const __m512i incompleteMax = _mm512_load_si512(kIncompleteMax64.data());
    const __m512i in0 = _mm512_loadu_si512(data);
    const __m512i in1 = _mm512_maskz_loadu_epi8(BitRun(0, ASize - 64), data + 64);
    const __m512i error = _mm512_ternarylogic_epi64(
        UTF8BlockErrorsAvx512(in0, _mm512_setzero_si512(), byte1High, byte1Low, byte2High),
        UTF8BlockErrorsAvx512(in1, in0, byte1High, byte1Low, byte2High), _mm512_subs_epu8(in1, incompleteMax), 0xFE);
    return _mm512_test_epi64_mask(error, error) == 0;
}

#endif

} // namespace

size_t UTF8ValidPrefix(std::string_view AText)
{
    size_t start = 0;
#if defined(__x86_64__)
    const bool avx512 = CpuUsable(cpu::kAvx512Bw);
    if (avx512 && AText.size() <= 128 && UTF8ShortValidAvx512(AText.data(), AText.size()))
        return AText.size();
    // The AVX-512 check takes the bulk of a long text; the AVX2 check goes on
    // from the start of a character, where a check may begin.
    if (avx512 && AText.size() >= 512)
        start = UTF8ValidBlocksAvx512(AText.data(), AText.size());
    if (CpuUsable(cpu::kAvx2) && AText.size() - start >= 64)
        start += UTF8ValidBlocksAvx2(AText.data() + start, AText.size() - start);
#endif
    return UTF8ValidPrefixFrom(AText, start);
}

bool IsValidUTF8(std::string_view AText) { return UTF8ValidPrefix(AText) == AText.size(); }

std::string CleanUTF8(std::string_view AText)
{
    std::string out;
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size();) {
        const size_t valid = UTF8ValidPrefix(AText.substr(i));
        out.append(AText.substr(i, valid));
        i += valid;
        if (i < AText.size()) {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

size_t EncodeUTF8(uint32_t ACodePoint, char* AOut)
{
    if (ACodePoint < 0x80) {
        AOut[0] = static_cast<char>(ACodePoint);
        return 1;
    }
    if (ACodePoint < 0x800) {
        AOut[0] = static_cast<char>(0xC0 | (ACodePoint >> 6));
        AOut[1] = static_cast<char>(0x80 | (ACodePoint & 0x3F));
        return 2;
    }
    if (ACodePoint < 0x10000) {
        AOut[0] = static_cast<char>(0xE0 | (ACodePoint >> 12));
        AOut[1] = static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
        AOut[2] = static_cast<char>(0x80 | (ACodePoint & 0x3F));
        return 3;
    }
    AOut[0] = static_cast<char>(0xF0 | ((ACodePoint >> 18) & 0x07));
    AOut[1] = static_cast<char>(0x80 | ((ACodePoint >> 12) & 0x3F));
    AOut[2] = static_cast<char>(0x80 | ((ACodePoint >> 6) & 0x3F));
    AOut[3] = static_cast<char>(0x80 | (ACodePoint & 0x3F));
    return 4;
}

void AppendUTF8(std::string& AOut, uint32_t ACodePoint)
{
    char buffer[4];
    AOut.append(buffer, EncodeUTF8(ACodePoint, buffer));
}

std::string AsciiUpperCase(std::string AText)
{
    for (char& c : AText)
        c = AsciiUpperCase(c);
    return AText;
}

namespace {

uint32_t MapCodePoint(uint32_t ACodePoint, const TCaseMapping* ATable, size_t ACount)
{
    const TCaseMapping* end = ATable + ACount;
    const TCaseMapping* hit =
        std::lower_bound(ATable, end, ACodePoint, [](const TCaseMapping& m, uint32_t cp) { return m.From < cp; });
    return hit != end && hit->From == ACodePoint ? hit->To : ACodePoint;
}

std::string ConvertCase(const std::string& AText, bool AUpper)
{
    const TCaseMapping* table = AUpper ? kUpperCaseMappings : kLowerCaseMappings;
    const size_t count = AUpper ? kUpperCaseMappingsCount : kLowerCaseMappingsCount;
    std::string result;
    result.reserve(AText.size());
    size_t i = 0;
    while (i < AText.size()) {
        const unsigned char c = static_cast<unsigned char>(AText[i]);
        if (c < 0x80) {
            if (AUpper)
                result += AsciiUpperCase(static_cast<char>(c));
            else if (c >= 'A' && c <= 'Z')
                result += static_cast<char>(c + 32);
            else
                result += static_cast<char>(c);
            ++i;
            continue;
        }
        uint32_t cp;
        const size_t length = DecodeUTF8(AText, i, cp);
        if (length == 0) {
            result += static_cast<char>(c);
            ++i;
            continue;
        }
        AppendUTF8(result, MapCodePoint(cp, table, count));
        i += length;
    }
    return result;
}

bool IsTrimByte(unsigned char AByte) { return AByte <= 32; }

// Code points of a text for character-wise matching; a byte that starts no
// well-formed character stands for itself in a private range.
std::vector<uint32_t> CodePoints(const std::string& AText)
{
    std::vector<uint32_t> result;
    result.reserve(AText.size());
    size_t i = 0;
    while (i < AText.size()) {
        uint32_t cp;
        const size_t length = DecodeUTF8(AText, i, cp);
        if (length == 0) {
            result.push_back(0x110000u + static_cast<unsigned char>(AText[i]));
            ++i;
        } else {
            result.push_back(cp);
            i += length;
        }
    }
    return result;
}

} // namespace

std::string UTF8UpperCase(const std::string& AText) { return ConvertCase(AText, true); }

std::string UTF8LowerCase(const std::string& AText) { return ConvertCase(AText, false); }

size_t UTF8Length(const std::string& AText)
{
    size_t count = 0;
    for (unsigned char c : AText)
        count += (c & 0xC0) != 0x80;
    return count;
}

std::string_view TrimView(std::string_view AText)
{
    size_t end = AText.size();
    while (end > 0 && IsTrimByte(static_cast<unsigned char>(AText[end - 1])))
        --end;
    size_t start = 0;
    while (start < end && IsTrimByte(static_cast<unsigned char>(AText[start])))
        ++start;
    return AText.substr(start, end - start);
}

std::string Trim(const std::string& AText) { return std::string(TrimView(AText)); }

std::string TrimRight(const std::string& AText)
{
    size_t end = AText.size();
    while (end > 0 && IsTrimByte(static_cast<unsigned char>(AText[end - 1])))
        --end;
    return AText.substr(0, end);
}

std::string TrimLeft(const std::string& AText)
{
    size_t start = 0;
    while (start < AText.size() && IsTrimByte(static_cast<unsigned char>(AText[start])))
        ++start;
    return AText.substr(start);
}

bool TryStrToInt(const std::string& AText, int32_t& AValue)
{
    const char* first = AText.data();
    const char* last = first + AText.size();
    if (first != last && *first == '+')
        ++first;
    // from_chars reads a leading "-" but a sign alone or "+-" is no number.
    if (first == last || (*first == '-' && AText[0] == '+'))
        return false;
    int32_t value;
    auto [end, ec] = std::from_chars(first, last, value, 10);
    if (ec != std::errc() || end != last)
        return false;
    AValue = value;
    return true;
}

int32_t StrToIntDef(const std::string& AText, int32_t ADefault)
{
    int32_t value;
    return TryStrToInt(AText, value) ? value : ADefault;
}

bool TryStrToIntOrHex(const std::string& AText, int32_t& AValue)
{
    if (AText.empty() || AText[0] != '$')
        return TryStrToInt(AText, AValue);
    if (AText.size() == 1 || AText.size() > 9)
        return false;
    // from_chars takes no sign and no prefix for an unsigned target.
    uint32_t value = 0;
    const char* first = AText.data() + 1;
    const char* last = AText.data() + AText.size();
    const auto [end, error] = std::from_chars(first, last, value, 16);
    if (error != std::errc() || end != last)
        return false;
    AValue = static_cast<int32_t>(value);
    return true;
}

std::string TrimCharSet(const std::string& AText, const TCharSet& ASet)
{
    size_t end = AText.size();
    while (end > 0 && ASet.Contains(static_cast<unsigned char>(AText[end - 1])))
        --end;
    size_t start = 0;
    while (start < end && ASet.Contains(static_cast<unsigned char>(AText[start])))
        ++start;
    return AText.substr(start, end - start);
}

std::string TrimRightCharSet(const std::string& AText, const TCharSet& ASet)
{
    size_t end = AText.size();
    while (end > 0 && ASet.Contains(static_cast<unsigned char>(AText[end - 1])))
        --end;
    return AText.substr(0, end);
}

std::string CollapseSpaces(const std::string& AText)
{
    std::string result;
    result.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        if (AText[i] == ' ' && i > 0 && AText[i - 1] == ' ')
            continue;
        result += AText[i];
    }
    return result;
}

std::string PadLeft(const std::string& AText, char APadChar, int32_t AWidth)
{
    const size_t length = UTF8Length(AText);
    if (AWidth <= 0 || length >= static_cast<size_t>(AWidth))
        return AText;
    return std::string(static_cast<size_t>(AWidth) - length, APadChar) + AText;
}

std::string DigitsOnly(const std::string& AText)
{
    std::string result;
    for (char c : AText) {
        if (c >= '0' && c <= '9')
            result += c;
        else if (!result.empty())
            break;
    }
    return result;
}

std::string FilterCharClasses(const std::string& AText, bool AKeepDigits, bool AKeepUpper, bool AKeepLower,
                              bool AUpperCase)
{
    std::string result;
    for (char c : AText) {
        if ((AKeepDigits && c >= '0' && c <= '9') || (AKeepUpper && c >= 'A' && c <= 'Z') ||
            (AKeepLower && c >= 'a' && c <= 'z'))
            result += c;
    }
    return AUpperCase ? UTF8UpperCase(result) : result;
}

int32_t CountSentences(const std::string& AText)
{
    int32_t count = 0;
    bool previousOrdinary = false;
    for (char c : AText) {
        const bool ending = c == ' ' || c == '!' || c == '.' || c == '?' || c == '\r' || c == '\n';
        if (ending && previousOrdinary)
            ++count;
        previousOrdinary = !ending;
    }
    return count;
}

int32_t CountWords(const std::string& AText) { return CountSentences(AText); }

std::string StringReplaceAll(const std::string& AText, const std::string& AOld, const std::string& ANew)
{
    if (AOld.empty() || AText.size() < AOld.size())
        return AText;
    if (AOld.size() == ANew.size()) {
        std::string result = AText;
        if (AOld.size() == 1) {
            std::replace(result.begin(), result.end(), AOld[0], ANew[0]);
            return result;
        }
        // Changed in place, position by position: a replacement may form the
        // next match together with the bytes behind it.
        const size_t n = AOld.size();
        size_t pos = 0;
        while (pos + n <= result.size()) {
            const void* hit = memmem(result.data() + pos, result.size() - pos, AOld.data(), n);
            if (!hit)
                break;
            pos = static_cast<size_t>(static_cast<const char*>(hit) - result.data());
            std::memcpy(result.data() + pos, ANew.data(), n);
            ++pos;
        }
        return result;
    }
    std::string result;
    result.reserve(AText.size());
    size_t pos = 0;
    for (;;) {
        const size_t hit = AText.find(AOld, pos);
        if (hit == std::string::npos)
            break;
        result.append(AText, pos, hit - pos);
        result += ANew;
        pos = hit + AOld.size();
    }
    result.append(AText, pos);
    return result;
}

namespace {

// Turns AEscape (a backslash and a letter) into AChar, leaving the doubled
// form (two backslashes and the letter) as the plain escape.
std::string UnescapeOne(const std::string& AText, const std::string& AEscape, char AChar)
{
    const std::string doubled = "\\" + AEscape;
    const std::string single(1, AChar);
    if (AText.find(doubled) == std::string::npos)
        return StringReplaceAll(AText, AEscape, single);
    TStrArray pieces;
    Explode(pieces, doubled, AText);
    std::string result;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            result += AEscape;
        result += StringReplaceAll(pieces[i], AEscape, single);
    }
    return result;
}

} // namespace

std::string UnescapeLineBreaks(const std::string& AText)
{
    if (AText.find("\\r") == std::string::npos && AText.find("\\n") == std::string::npos)
        return AText;
    return UnescapeOne(UnescapeOne(AText, "\\r", '\r'), "\\n", '\n');
}

std::string WrapTextAtChars(const std::string& AText, int32_t AWidth, const TCharSet& ABreakChars,
                            const std::string& ALineBreak)
{
    const size_t width = static_cast<size_t>(std::max(AWidth, 1));
    const size_t size = AText.size();
    auto isContinuation = [&](size_t i) { return (static_cast<unsigned char>(AText[i]) & 0xC0) == 0x80; };
    std::string result;
    size_t start = 0;
    while (start < size) {
        const size_t windowEnd = start + width - 1; // inclusive
        size_t lineEnd;                             // exclusive
        if (windowEnd >= size - 1)
            lineEnd = size;
        else {
            lineEnd = 0;
            for (size_t i = windowEnd; i > start; --i) {
                if (ABreakChars.Contains(static_cast<unsigned char>(AText[i]))) {
                    lineEnd = i + 1;
                    break;
                }
            }
            if (lineEnd == 0) {
                // A hard cut: never inside a UTF-8 character. When the window
                // is narrower than the character, the whole character is taken.
                lineEnd = windowEnd + 1;
                while (lineEnd > start && isContinuation(lineEnd))
                    --lineEnd;
                if (lineEnd == start) {
                    lineEnd = start + 1;
                    while (lineEnd < size && isContinuation(lineEnd))
                        ++lineEnd;
                }
            }
        }
        result += Trim(AText.substr(start, lineEnd - start));
        result += ALineBreak;
        start = lineEnd;
    }
    if (!result.empty())
        result.erase(result.size() - ALineBreak.size());
    return result;
}

void WrapLines(int32_t AWidth, const TCharSet& ABreakChars, TStrArray& AResult, const TStrArray& ALines)
{
    AResult.clear();
    for (const std::string& line : ALines) {
        if (UTF8Length(line) > static_cast<size_t>(std::max(AWidth, 0)) || line.find("\r\n") != std::string::npos)
            ExplodeLines(AResult, WrapTextAtChars(line, AWidth, ABreakChars, "\r\n"));
        else
            AResult.push_back(line);
    }
}

bool IsBinaryText(const std::string& AText)
{
    for (unsigned char c : AText) {
        if (c < 32 && !(c >= 9 && c <= 13) && c != 21 && c != 26)
            return true;
    }
    return false;
}

bool MatchesWildcard(const std::string& AText, const std::string& APattern, bool AIgnoreCase)
{
    const std::vector<uint32_t> text = CodePoints(AIgnoreCase ? UTF8UpperCase(AText) : AText);
    const std::vector<uint32_t> pattern = CodePoints(AIgnoreCase ? UTF8UpperCase(APattern) : APattern);
    return MatchesWildcardSequence(text, pattern, [](uint32_t c) { return c; });
}

size_t FirstNonAscii(std::string_view AText)
{
    const char* p = AText.data();
    const size_t n = AText.size();
#if defined(__SSE2__)
    if (n >= 16) {
        size_t at = 0;
        for (; at + 16 < n; at += 16) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)));
            if (high != 0)
                return at + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(high)));
        }
        at = n - 16;
        const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)));
        return high == 0 ? n : at + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(high)));
    }
#endif
    size_t at = 0;
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    for (; at + 8 <= n; at += 8) {
        uint64_t value;
        std::memcpy(&value, p + at, sizeof(value));
        if ((value & kHighBits) != 0)
            break;
    }
    while (at < n && static_cast<unsigned char>(p[at]) < 0x80)
        ++at;
    return at;
}
