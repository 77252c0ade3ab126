/*
 * Each of the two passes reads words j to j+7 of eight blocks, one 32-byte row per block, reverses
 * the bytes of every word and turns the eight rows into eight columns. After both passes, output
 * word k holds word k of block b in lane b, with lane 0 the lowest. Only x86 builds compile it.
 */
#pragma once
// Loading the sixteen big-endian message words of eight consecutive 64-byte
// blocks into AVX2 registers, one block per 32-bit lane: the start of the
// side-by-side message schedules of SHA-1 and SHA-256.

#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>
#include <immintrin.h>

// AData must give 512 readable bytes, the eight blocks back to back, and the processor must
// support AVX2, because the attribute only lets the compiler use it.
__attribute__((target("avx2"))) inline void LoadBlockWordsTransposed8(__m256i* AWords, const uint8_t* AData)
{
    // Reverses the byte order inside each 4-byte word; the shuffle indexes within each 128-bit
    // half, so the pattern appears twice.
    const __m256i swap = _mm256_set_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10,
                                         11, 4, 5, 6, 7, 0, 1, 2, 3);
    for (int j = 0; j < 16; j += 8) {
        __m256i r[8];
        for (int b = 0; b < 8; ++b)
            r[b] =
                _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + 64 * b + 4 * j)), swap);
        // 8 x 8 transpose of 32-bit words.
        const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]);
        const __m256i t1 = _mm256_unpackhi_epi32(r[0], r[1]);
        const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]);
        const __m256i t3 = _mm256_unpackhi_epi32(r[2], r[3]);
        const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]);
        const __m256i t5 = _mm256_unpackhi_epi32(r[4], r[5]);
        const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]);
        const __m256i t7 = _mm256_unpackhi_epi32(r[6], r[7]);
        // Each 128-bit half of u0 to u7 now holds one word of four blocks: the low half of u0
        // holds word j of blocks 0 to 3, and its high half holds word j+4.
        const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);
        const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);
        const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);
        const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);
        const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);
        const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);
        const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);
        const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);
        // 0x20 joins the two low halves, giving blocks 0 to 7 in lanes 0 to 7; 0x31 joins the high
        // halves, the words four places further on.
        AWords[j + 0] = _mm256_permute2x128_si256(u0, u4, 0x20);
        AWords[j + 1] = _mm256_permute2x128_si256(u1, u5, 0x20);
        AWords[j + 2] = _mm256_permute2x128_si256(u2, u6, 0x20);
        AWords[j + 3] = _mm256_permute2x128_si256(u3, u7, 0x20);
        AWords[j + 4] = _mm256_permute2x128_si256(u0, u4, 0x31);
        AWords[j + 5] = _mm256_permute2x128_si256(u1, u5, 0x31);
        AWords[j + 6] = _mm256_permute2x128_si256(u2, u6, 0x31);
        AWords[j + 7] = _mm256_permute2x128_si256(u3, u7, 0x31);
    }
}

#endif
