// SHA-512 with the message schedule of four blocks computed side by side in
// AVX2 registers (one block per 64-bit lane). The rounds stay scalar and read
// the prepared schedule words with their round constants already added; the
// schedule of the next four blocks is computed in small steps between the
// rounds of the current ones, so that the vector and scalar work overlap.

#include "QorHash64FuncsSHA.h"
#include "QorHash64FuncsSHA512Rounds.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define AVX2_TARGET __attribute__((target("avx2,bmi2")))

namespace {

struct TSchedule {
    alignas(32) uint64_t wk[80][4]; // W + K, one block per lane
    alignas(32) __m256i w[16];      // the last 16 words of W
    int next = 80;                  // the next word to compute
};

AVX2_TARGET inline __m256i Ror(__m256i AValue, int AShift)
{
    return _mm256_or_si256(_mm256_srli_epi64(AValue, AShift), _mm256_slli_epi64(AValue, 64 - AShift));
}

AVX2_TARGET inline void StoreWord(TSchedule& S, int i, __m256i AWord)
{
    const __m256i k = _mm256_set1_epi64x(static_cast<long long>(SHA512RoundConstants[i]));
    _mm256_store_si256(reinterpret_cast<__m256i*>(S.wk[i]), _mm256_add_epi64(AWord, k));
}

// Words 0..15 of four consecutive blocks, transposed to one block per lane.
AVX2_TARGET void StartSchedule(TSchedule& S, const uint8_t* AData)
{
    const __m256i swap = _mm256_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                                         13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
    for (int j = 0; j < 16; j += 4) {
        const __m256i r0 =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + 8 * j)), swap);
        const __m256i r1 =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + 128 + 8 * j)), swap);
        const __m256i r2 =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + 256 + 8 * j)), swap);
        const __m256i r3 =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + 384 + 8 * j)), swap);
        const __m256i t0 = _mm256_unpacklo_epi64(r0, r1);
        const __m256i t1 = _mm256_unpackhi_epi64(r0, r1);
        const __m256i t2 = _mm256_unpacklo_epi64(r2, r3);
        const __m256i t3 = _mm256_unpackhi_epi64(r2, r3);
        S.w[j] = _mm256_permute2x128_si256(t0, t2, 0x20);
        S.w[j + 1] = _mm256_permute2x128_si256(t1, t3, 0x20);
        S.w[j + 2] = _mm256_permute2x128_si256(t0, t2, 0x31);
        S.w[j + 3] = _mm256_permute2x128_si256(t1, t3, 0x31);
    }
    for (int i = 0; i < 16; ++i)
        StoreWord(S, i, S.w[i]);
    S.next = 16;
}

// Computes up to ACount further schedule words.
AVX2_TARGET inline void StepSchedule(TSchedule& S, int ACount)
{
    for (; ACount > 0 && S.next < 80; --ACount, ++S.next) {
        const int i = S.next;
        const __m256i w15 = S.w[(i - 15) & 15];
        const __m256i w2 = S.w[(i - 2) & 15];
        const __m256i s0 =
            _mm256_xor_si256(_mm256_xor_si256(Ror(w15, 1), Ror(w15, 8)), _mm256_srli_epi64(w15, 7));
        const __m256i s1 =
            _mm256_xor_si256(_mm256_xor_si256(Ror(w2, 19), Ror(w2, 61)), _mm256_srli_epi64(w2, 6));
        const __m256i word =
            _mm256_add_epi64(_mm256_add_epi64(S.w[i & 15], s0), _mm256_add_epi64(S.w[(i - 7) & 15], s1));
        S.w[i & 15] = word;
        StoreWord(S, i, word);
    }
}

} // namespace

AVX2_TARGET void Sha512Blocks4Avx2(uint64_t* AState, const uint8_t* AData, std::size_t AGroupCount)
{
    TSchedule schedules[2];
    StartSchedule(schedules[0], AData);
    StepSchedule(schedules[0], 64);
    for (std::size_t n = 0; n < AGroupCount; ++n, AData += 4 * 128) {
        TSchedule& current = schedules[n & 1];
        TSchedule& following = schedules[(n + 1) & 1];
        const bool more = n + 1 < AGroupCount;
        if (more)
            StartSchedule(following, AData + 4 * 128);
        for (int lane = 0; lane < 4; ++lane) {
            const uint64_t* AWK = &current.wk[0][lane];
            constexpr std::size_t AStride = 4;
            uint64_t a = AState[0], b = AState[1], c = AState[2], d = AState[3];
            uint64_t e = AState[4], f = AState[5], g = AState[6], h = AState[7];
            uint64_t x = b ^ c, y = 0;
            for (int i = 0; i < 80; i += 8) {
                SHA512_ROUND_WK(a, b, c, d, e, f, g, h, i, y, x)
                SHA512_ROUND_WK(h, a, b, c, d, e, f, g, i + 1, x, y)
                SHA512_ROUND_WK(g, h, a, b, c, d, e, f, i + 2, y, x)
                SHA512_ROUND_WK(f, g, h, a, b, c, d, e, i + 3, x, y)
                SHA512_ROUND_WK(e, f, g, h, a, b, c, d, i + 4, y, x)
                SHA512_ROUND_WK(d, e, f, g, h, a, b, c, i + 5, x, y)
                SHA512_ROUND_WK(c, d, e, f, g, h, a, b, i + 6, y, x)
                SHA512_ROUND_WK(b, c, d, e, f, g, h, a, i + 7, x, y)
                if (more)
                    StepSchedule(following, 2);
            }
            AState[0] += a;
            AState[1] += b;
            AState[2] += c;
            AState[3] += d;
            AState[4] += e;
            AState[5] += f;
            AState[6] += g;
            AState[7] += h;
        }
    }
    WipeMemory(schedules, sizeof(schedules));
}

#else

void Sha512Blocks4Avx2(uint64_t*, const uint8_t*, std::size_t) {}

#endif
