#pragma once
// The vector UTF-8 check's tables and its 64-byte block step (internal): the
// text functions use them, and so do hashes that check a short text in the
// registers they hash it from.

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

// Whether a 64-byte block that starts with a whole character (or with zeros)
// and ends where the text ends is valid UTF-8.
UTF8_AVX512_TARGET inline bool BlockEndingTheTextValid(__m512i ABlock)
{
    const __m512i error =
        _mm512_or_si512(UTF8BlockErrorsAvx512(ABlock, _mm512_setzero_si512(), FourLanes<kByte1High>(),
                                              FourLanes<kByte1Low>(), FourLanes<kByte2High>()),
                        _mm512_subs_epu8(ABlock, _mm512_load_si512(kIncompleteMax64.data())));
    return _mm512_test_epi64_mask(error, error) == 0;
}

} // namespace utf8vector

#endif
