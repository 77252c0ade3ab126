// SHA-256 for CPUs without the SHA instructions but with AVX2: the message
// schedule of eight blocks is computed side by side (one block per 32-bit
// lane of a 256-bit register) in small steps between the scalar rounds of the
// previous eight blocks, which read the prepared words with their round
// constants already added.

#include "QorHash64FuncsNI.h"
#include "QorHash64FuncsSHA.h"
#include "QorHash64FuncsWords.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "QorHash64FuncsLanes32.h"

#define SHA256_LANES_TARGET __attribute__((target("avx2,bmi2")))
#define SHA256_LANES_ROR(v, n) _mm256_or_si256(_mm256_srli_epi32(v, n), _mm256_slli_epi32(v, 32 - (n)))

namespace {

struct TSchedule256 {
    alignas(32) uint32_t wk[64][8]; // W + K, one block per lane
    alignas(32) __m256i w[16];      // the last 16 words of W
    int next = 64;                  // the next word to compute
};

SHA256_LANES_TARGET inline void StoreWord(TSchedule256& S, int i, __m256i AWord)
{
    const __m256i k = _mm256_set1_epi32(static_cast<int>(SHA256RoundConstants[i]));
    _mm256_store_si256(reinterpret_cast<__m256i*>(S.wk[i]), _mm256_add_epi32(AWord, k));
}

// Words 0..15 of eight consecutive blocks, transposed to one block per lane.
SHA256_LANES_TARGET void StartSchedule(TSchedule256& S, const uint8_t* AData)
{
    LoadBlockWordsTransposed8(S.w, AData);
    for (int i = 0; i < 16; ++i)
        StoreWord(S, i, S.w[i]);
    S.next = 16;
}

// Computes up to ACount further schedule words.
SHA256_LANES_TARGET inline void StepSchedule(TSchedule256& S, int ACount)
{
    for (; ACount > 0 && S.next < 64; --ACount, ++S.next) {
        const int i = S.next;
        const __m256i w15 = S.w[(i - 15) & 15];
        const __m256i w2 = S.w[(i - 2) & 15];
        const __m256i s0 = _mm256_xor_si256(_mm256_xor_si256(SHA256_LANES_ROR(w15, 7), SHA256_LANES_ROR(w15, 18)),
                                            _mm256_srli_epi32(w15, 3));
        const __m256i s1 = _mm256_xor_si256(_mm256_xor_si256(SHA256_LANES_ROR(w2, 17), SHA256_LANES_ROR(w2, 19)),
                                            _mm256_srli_epi32(w2, 10));
        const __m256i word =
            _mm256_add_epi32(_mm256_add_epi32(S.w[i & 15], s0), _mm256_add_epi32(S.w[(i - 7) & 15], s1));
        S.w[i & 15] = word;
        StoreWord(S, i, word);
    }
}

} // namespace

// One round over a prepared word; Maj(a, b, c) is b ^ ((a ^ b) & (b ^ c)), and
// this round's a ^ b is the next round's b ^ c.
#define SHA256_ROUND_WK(a, b, c, d, e, f, g, h, i, ab, bc)                                                             \
    {                                                                                                                  \
        const uint32_t t1 = h + wk[(i)*8] +                                                                            \
            (hashwords::Ror32(e, 6) ^ hashwords::Ror32(e, 11) ^ hashwords::Ror32(e, 25)) +                             \
            ((g) ^ ((e) & ((f) ^ (g))));                                                                               \
        ab = (a) ^ (b);                                                                                                \
        const uint32_t t2 =                                                                                            \
            (hashwords::Ror32(a, 2) ^ hashwords::Ror32(a, 13) ^ hashwords::Ror32(a, 22)) + ((b) ^ (ab & bc));          \
        d += t1;                                                                                                       \
        h = t1 + t2;                                                                                                   \
    }

SHA256_LANES_TARGET void Sha256Blocks8Avx2(uint32_t* AState, const uint8_t* AData, std::size_t AGroupCount)
{
    TSchedule256 schedules[2];
    StartSchedule(schedules[0], AData);
    StepSchedule(schedules[0], 48);
    for (std::size_t n = 0; n < AGroupCount; ++n, AData += 8 * 64) {
        TSchedule256& current = schedules[n & 1];
        TSchedule256& following = schedules[(n + 1) & 1];
        const bool more = n + 1 < AGroupCount;
        if (more)
            StartSchedule(following, AData + 8 * 64);
        for (int lane = 0; lane < 8; ++lane) {
            const uint32_t* wk = &current.wk[0][lane];
            uint32_t a = AState[0], b = AState[1], c = AState[2], d = AState[3];
            uint32_t e = AState[4], f = AState[5], g = AState[6], h = AState[7];
            uint32_t x = b ^ c, y = 0;
            for (int i = 0; i < 64; i += 8) {
                SHA256_ROUND_WK(a, b, c, d, e, f, g, h, i, y, x)
                SHA256_ROUND_WK(h, a, b, c, d, e, f, g, i + 1, x, y)
                SHA256_ROUND_WK(g, h, a, b, c, d, e, f, i + 2, y, x)
                SHA256_ROUND_WK(f, g, h, a, b, c, d, e, i + 3, x, y)
                SHA256_ROUND_WK(e, f, g, h, a, b, c, d, i + 4, y, x)
                SHA256_ROUND_WK(d, e, f, g, h, a, b, c, i + 5, x, y)
                SHA256_ROUND_WK(c, d, e, f, g, h, a, b, i + 6, y, x)
                SHA256_ROUND_WK(b, c, d, e, f, g, h, a, i + 7, x, y)
                if (more)
                    StepSchedule(following, 1);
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

void Sha256Blocks8Avx2(uint32_t*, const uint8_t*, std::size_t) { }

#endif
