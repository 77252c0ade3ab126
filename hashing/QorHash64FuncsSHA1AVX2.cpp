// SHA-1 for CPUs without the SHA instructions but with AVX2: the message
// schedule of eight blocks is computed side by side (one block per 32-bit
// lane) in small steps between the scalar steps of the previous eight blocks,
// which read the prepared words with their step constants already added.

#include "QorHash64FuncsBase.h"
#include "QorHash64FuncsNI.h"
#include "QorHash64FuncsWords.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "QorHash64FuncsLanes32.h"

#define SHA1_LANES_TARGET __attribute__((target("avx2,bmi2")))

namespace {

const uint32_t kSha1Constants[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};

struct TSchedule1 {
    alignas(32) uint32_t wk[80][8]; // W + K, one block per lane
    alignas(32) __m256i w[16];      // the last 16 words of W
    int next = 80;                  // the next word to compute
};

SHA1_LANES_TARGET inline void StoreWord(TSchedule1& S, int i, __m256i AWord)
{
    const __m256i k = _mm256_set1_epi32(static_cast<int>(kSha1Constants[i / 20]));
    _mm256_store_si256(reinterpret_cast<__m256i*>(S.wk[i]), _mm256_add_epi32(AWord, k));
}

// Words 0..15 of eight consecutive blocks, transposed to one block per lane.
SHA1_LANES_TARGET void StartSchedule(TSchedule1& S, const uint8_t* AData)
{
    LoadBlockWordsTransposed8(S.w, AData);
    for (int i = 0; i < 16; ++i)
        StoreWord(S, i, S.w[i]);
    S.next = 16;
}

// Computes up to ACount further schedule words.
SHA1_LANES_TARGET inline void StepSchedule(TSchedule1& S, int ACount)
{
    for (; ACount > 0 && S.next < 80; --ACount, ++S.next) {
        const int i = S.next;
        const __m256i x = _mm256_xor_si256(_mm256_xor_si256(S.w[(i - 3) & 15], S.w[(i - 8) & 15]),
                                           _mm256_xor_si256(S.w[(i - 14) & 15], S.w[i & 15]));
        const __m256i word = _mm256_or_si256(_mm256_slli_epi32(x, 1), _mm256_srli_epi32(x, 31));
        S.w[i & 15] = word;
        StoreWord(S, i, word);
    }
}

} // namespace

#define SHA1L_STEP(a, b, c, d, e, f, i)                                                                                \
    e += hashwords::Rol32(a, 5) + (f) + wk[(i)*8];                                                                     \
    b = hashwords::Rol32(b, 30);
#define SHA1L_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA1L_PARITY(b, c, d) ((b) ^ (c) ^ (d))
#define SHA1L_MAJ(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define SHA1L_FIVE(i, F)                                                                                               \
    SHA1L_STEP(a, b, c, d, e, F(b, c, d), i)                                                                           \
    SHA1L_STEP(e, a, b, c, d, F(a, b, c), i + 1)                                                                       \
    SHA1L_STEP(d, e, a, b, c, F(e, a, b), i + 2)                                                                       \
    SHA1L_STEP(c, d, e, a, b, F(d, e, a), i + 3)                                                                       \
    SHA1L_STEP(b, c, d, e, a, F(c, d, e), i + 4)                                                                       \
    if (more)                                                                                                          \
        StepSchedule(following, 1);

SHA1_LANES_TARGET void Sha1Blocks8Avx2(uint32_t* AState, const uint8_t* AData, std::size_t AGroupCount)
{
    TSchedule1 schedules[2];
    StartSchedule(schedules[0], AData);
    StepSchedule(schedules[0], 64);
    for (std::size_t n = 0; n < AGroupCount; ++n, AData += 8 * 64) {
        TSchedule1& current = schedules[n & 1];
        TSchedule1& following = schedules[(n + 1) & 1];
        const bool more = n + 1 < AGroupCount;
        if (more)
            StartSchedule(following, AData + 8 * 64);
        for (int lane = 0; lane < 8; ++lane) {
            const uint32_t* wk = &current.wk[0][lane];
            uint32_t a = AState[0], b = AState[1], c = AState[2], d = AState[3], e = AState[4];
            for (int i = 0; i < 20; i += 5) {
                SHA1L_FIVE(i, SHA1L_CH)
            }
            for (int i = 20; i < 40; i += 5) {
                SHA1L_FIVE(i, SHA1L_PARITY)
            }
            for (int i = 40; i < 60; i += 5) {
                SHA1L_FIVE(i, SHA1L_MAJ)
            }
            for (int i = 60; i < 80; i += 5) {
                SHA1L_FIVE(i, SHA1L_PARITY)
            }
            AState[0] += a;
            AState[1] += b;
            AState[2] += c;
            AState[3] += d;
            AState[4] += e;
        }
    }
    WipeMemory(schedules, sizeof(schedules));
}

#else

void Sha1Blocks8Avx2(uint32_t*, const uint8_t*, std::size_t) { }

#endif
