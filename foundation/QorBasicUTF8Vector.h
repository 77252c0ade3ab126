#pragma once
// The vector UTF-8 check's tables and its 32- and 64-byte block steps
// (internal): the text functions use them, and so do hashes that check a
// short text in the registers they hash it from.

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)

#include <immintrin.h>

namespace utf8vector {

// The tables of the vector UTF-8 check, indexed by a nibble: the high and
// the low nibble of a byte and the high nibble of the byte after it.
constexpr uint8_t kTooShort = 1 << 0, kTooLong = 1 << 1, kOverlong3 = 1 << 2, kTooLarge = 1 << 3, kSurrogate = 1 << 4,
                  kOverlong2 = 1 << 5, kTooLarge1000 = 1 << 6, kOverlong4 = 1 << 6, kTwoConts = 1 << 7,
                  kCarry = kTooShort | kTooLong | kTwoConts;
constexpr uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
constexpr uint8_t k1000 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
constexpr uint8_t k1001 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
constexpr uint8_t k101 = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
alignas(16) constexpr uint8_t kByte1High[16] = {kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTooLong,
                                                kTwoConts,
                                                kTwoConts,
                                                kTwoConts,
                                                kTwoConts,
                                                kTooShort | kOverlong2,
                                                kTooShort,
                                                kTooShort | kOverlong3 | kSurrogate,
                                                kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
alignas(16) constexpr uint8_t kByte1Low[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                               kCarry | kOverlong2,
                                               kCarry,
                                               kCarry,
                                               kCarry | kTooLarge,
                                               kLarge,
                                               kLarge,
                                               kLarge,
                                               kLarge,
                                               kLarge,
                                               kLarge,
                                               kLarge,
                                               kLarge,
                                               kLarge | kSurrogate,
                                               kLarge,
                                               kLarge};
alignas(16) constexpr uint8_t kByte2High[16] = {kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                                                kTooShort, kTooShort, k1000,     k1001,     k101,      k101,
                                                kTooShort, kTooShort, kTooShort, kTooShort};

// A table in both lanes of a 256-bit register.
__attribute__((target("avx2"))) inline __m256i BothLanes(const uint8_t* ATable)
{
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(ATable)));
}

// The errors of a 32-byte block: each byte against the one, two and three
// before it, the first ones against the end of the previous block; non-zero
// exactly where a rule is broken.
__attribute__((target("avx2"))) inline __m256i
UTF8BlockErrorsAvx2(__m256i AInput, __m256i APrevious, __m256i AByte1High, __m256i AByte1Low, __m256i AByte2High)
{
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i shifted = _mm256_permute2x128_si256(APrevious, AInput, 0x21);
    const __m256i prev1 = _mm256_alignr_epi8(AInput, shifted, 15);
    const __m256i prev2 = _mm256_alignr_epi8(AInput, shifted, 14);
    const __m256i prev3 = _mm256_alignr_epi8(AInput, shifted, 13);
    const __m256i b1h = _mm256_shuffle_epi8(AByte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
    const __m256i b1l = _mm256_shuffle_epi8(AByte1Low, _mm256_and_si256(prev1, nibble));
    const __m256i b2h = _mm256_shuffle_epi8(AByte2High, _mm256_and_si256(_mm256_srli_epi16(AInput, 4), nibble));
    const __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
    const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(must23, special);
}

// The last three places of a 32-byte block may only start characters that
// end within it.
alignas(32) constexpr auto kIncompleteMax32 = [] {
    std::array<uint8_t, 32> max{};
    for (uint8_t& m : max)
        m = 0xFF;
    max[29] = 0xEF;
    max[30] = 0xDF;
    max[31] = 0xBF;
    return max;
}();

#define UTF8_AVX512VL_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// Whether every byte outside ASCII belongs to a character of two bytes (a
// lead of C2 to DF, then one continuation byte), given the masks of the bytes
// outside ASCII, of the continuation bytes and of those leads: such text is
// valid, and most short texts outside ASCII are of this kind (Latin, Greek,
// Cyrillic, Hebrew letters), so a cheap test of a few masks spares them the
// whole check. False decides nothing. A lead in the last place is cut short:
// its continuation would fall past the end (ALeadPastEnd).
inline bool OnlyTwoByteCharacters(uint64_t AHigh, uint64_t AContinuation, uint64_t ALead, bool ALeadPastEnd = false)
{
    return (ALead << 1) == AContinuation && (ALead | AContinuation) == AHigh && !ALeadPastEnd;
}

UTF8_AVX512VL_TARGET inline bool Block32OfTwoByteCharacters(__m256i ABlock)
{
    const uint32_t lead = _mm256_cmplt_epu8_mask(_mm256_sub_epi8(ABlock, _mm256_set1_epi8(static_cast<char>(0xC2))),
                                                  _mm256_set1_epi8(0xDF - 0xC2 + 1));
    return OnlyTwoByteCharacters(static_cast<uint32_t>(_mm256_movemask_epi8(ABlock)),
                                 _mm256_cmplt_epi8_mask(ABlock, _mm256_set1_epi8(static_cast<char>(0xC0))), lead);
}

// Whether a 32-byte block that starts with a whole character (or with zeros)
// and ends where the text ends (or holds zeros after it) is valid UTF-8: the
// check of a text of up to 32 bytes, half the work of the 64-byte block's,
// and less still for characters of two bytes.
UTF8_AVX512VL_TARGET inline bool Block32EndingTheTextValid(__m256i ABlock)
{
    if (Block32OfTwoByteCharacters(ABlock))
        return true;
    const __m256i error = _mm256_or_si256(UTF8BlockErrorsAvx2(ABlock, _mm256_setzero_si256(), BothLanes(kByte1High),
                                                              BothLanes(kByte1Low), BothLanes(kByte2High)),
                                          _mm256_subs_epu8(ABlock, _mm256_load_si256(reinterpret_cast<const __m256i*>(
                                                                       kIncompleteMax32.data()))));
    return _mm256_testz_si256(error, error) != 0;
}

#define UTF8_AVX512_TARGET __attribute__((target("avx2,avx512f,avx512bw")))

// UTF8BlockErrorsAvx2 on 64-byte blocks: the same tables in each 128-bit
// lane; the bytes before each lane come from the lane below it, or from the
// last lane of the previous block.
UTF8_AVX512_TARGET inline __m512i UTF8BlockErrorsAvx512(__m512i AInput, __m512i APrevious, __m512i AByte1High,
                                                        __m512i AByte1Low, __m512i AByte2High)
{
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i shifted = _mm512_permutex2var_epi64(AInput, _mm512_set_epi64(5, 4, 3, 2, 1, 0, 15, 14), APrevious);
    const __m512i prev1 = _mm512_alignr_epi8(AInput, shifted, 15);
    const __m512i prev2 = _mm512_alignr_epi8(AInput, shifted, 14);
    const __m512i prev3 = _mm512_alignr_epi8(AInput, shifted, 13);
    const __m512i b1h = _mm512_shuffle_epi8(AByte1High, _mm512_and_si512(_mm512_srli_epi16(prev1, 4), nibble));
    const __m512i b1l = _mm512_shuffle_epi8(AByte1Low, _mm512_and_si512(prev1, nibble));
    const __m512i b2h = _mm512_shuffle_epi8(AByte2High, _mm512_and_si512(_mm512_srli_epi16(AInput, 4), nibble));
    const __m512i special = _mm512_and_si512(_mm512_and_si512(b1h, b1l), b2h);
    const __m512i third = _mm512_subs_epu8(prev2, _mm512_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m512i fourth = _mm512_subs_epu8(prev3, _mm512_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m512i must23 = _mm512_and_si512(_mm512_or_si512(third, fourth), _mm512_set1_epi8(static_cast<char>(0x80)));
    return _mm512_xor_si512(must23, special);
}

// A table in all four lanes of a 512-bit register, kept as one 64-byte
// constant: filling the four lanes at run time costs a short text more than
// its check.
template <const uint8_t* ATable> alignas(64) constexpr auto kFourLanes = [] {
    std::array<uint8_t, 64> lanes{};
    for (size_t k = 0; k < lanes.size(); ++k)
        lanes[k] = ATable[k % 16];
    return lanes;
}();

template <const uint8_t* ATable> UTF8_AVX512_TARGET inline __m512i FourLanes()
{
    return _mm512_load_si512(kFourLanes<ATable>.data());
}

// The last three places of a block may only start characters that end within it.
alignas(64) constexpr auto kIncompleteMax64 = [] {
    std::array<uint8_t, 64> max{};
    for (uint8_t& m : max)
        m = 0xFF;
    max[61] = 0xEF;
    max[62] = 0xDF;
    max[63] = 0xBF;
    return max;
}();

UTF8_AVX512_TARGET inline bool BlockOfTwoByteCharacters(__m512i ABlock)
{
    const uint64_t lead = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(ABlock, _mm512_set1_epi8(static_cast<char>(0xC2))),
                                                 _mm512_set1_epi8(0xDF - 0xC2 + 1));
    return OnlyTwoByteCharacters(_mm512_movepi8_mask(ABlock),
                                 _mm512_cmplt_epi8_mask(ABlock, _mm512_set1_epi8(static_cast<char>(0xC0))), lead,
                                 (lead >> 63) != 0);
}

// Whether a 64-byte block that starts with a whole character (or with zeros)
// and ends where the text ends is valid UTF-8.
UTF8_AVX512_TARGET inline bool BlockEndingTheTextValid(__m512i ABlock)
{
    if (BlockOfTwoByteCharacters(ABlock))
        return true;
    const __m512i error =
        _mm512_or_si512(UTF8BlockErrorsAvx512(ABlock, _mm512_setzero_si512(), FourLanes<kByte1High>(),
                                              FourLanes<kByte1Low>(), FourLanes<kByte2High>()),
                        _mm512_subs_epu8(ABlock, _mm512_load_si512(kIncompleteMax64.data())));
    return _mm512_test_epi64_mask(error, error) == 0;
}

} // namespace utf8vector

#endif
