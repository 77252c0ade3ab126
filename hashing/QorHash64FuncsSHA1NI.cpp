// SHA-1 on the SHA instructions. The function carries its own target
// attribute so the rest of the program runs on CPUs without them.

#include "QorHash64FuncsNI.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// One group of four steps. G is the group number 0..19; the message registers
// rotate through M0..M3, and the two E registers take turns.
#define SHA1NI_GROUP(G, Ecur, Enext, Mcur, Mnext, Mprev, Mprev2)                                                       \
    Ecur = _mm_sha1nexte_epu32(Ecur, Mcur);                                                                            \
    Enext = abcd;                                                                                                      \
    if ((G) >= 3 && (G) <= 18)                                                                                         \
        Mnext = _mm_sha1msg2_epu32(Mnext, Mcur);                                                                       \
    abcd = _mm_sha1rnds4_epu32(abcd, Ecur, (G) / 5);                                                                   \
    if ((G) >= 1 && (G) <= 16)                                                                                         \
        Mprev = _mm_sha1msg1_epu32(Mprev, Mcur);                                                                       \
    if ((G) >= 2 && (G) <= 17)                                                                                         \
        Mprev2 = _mm_xor_si128(Mprev2, Mcur);

__attribute__((target("sha,sse4.1,ssse3"))) void Sha1BlocksShaNi(uint32_t* AState, const uint8_t* AData,
                                                                 std::size_t ABlockCount)
{
    // Reverses all 16 bytes of a load: each big-endian word becomes a native word, and word 0
    // lands in the highest lane, the order the SHA instructions use.
    const __m128i mask = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AState));
    // E lives in the highest 32-bit lane, and the other lanes are zero.
    __m128i e0 = _mm_set_epi32(static_cast<int>(AState[4]), 0, 0, 0);
    // 0x1B reverses the four words so that A sits in the highest lane, matching the message words.
    abcd = _mm_shuffle_epi32(abcd, 0x1B);

    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        // Kept for the feed-forward at the end of the block.
        const __m128i abcdSave = abcd;
        const __m128i e0Save = e0;
        __m128i e1;
        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData)), mask);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 16)), mask);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 32)), mask);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 48)), mask);

        // Group 0 has no previous E to rotate, so the first four words are added straight to E
        // instead of through sha1nexte.
        e0 = _mm_add_epi32(e0, m0);
        e1 = abcd;
        // The last argument selects the function and constant, 0 for groups 0 to 4; SHA1NI_GROUP
        // uses G/5 for groups 5 to 19.
        abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
        // G is a constant in each expansion, so the range tests remove the message steps a group
        // does not need: the schedule starts with msg1 in group 1 and ends with msg2 in group 18.
        SHA1NI_GROUP(1, e1, e0, m1, m2, m0, m3)
        SHA1NI_GROUP(2, e0, e1, m2, m3, m1, m0)
        SHA1NI_GROUP(3, e1, e0, m3, m0, m2, m1)
        SHA1NI_GROUP(4, e0, e1, m0, m1, m3, m2)
        SHA1NI_GROUP(5, e1, e0, m1, m2, m0, m3)
        SHA1NI_GROUP(6, e0, e1, m2, m3, m1, m0)
        SHA1NI_GROUP(7, e1, e0, m3, m0, m2, m1)
        SHA1NI_GROUP(8, e0, e1, m0, m1, m3, m2)
        SHA1NI_GROUP(9, e1, e0, m1, m2, m0, m3)
        SHA1NI_GROUP(10, e0, e1, m2, m3, m1, m0)
        SHA1NI_GROUP(11, e1, e0, m3, m0, m2, m1)
        SHA1NI_GROUP(12, e0, e1, m0, m1, m3, m2)
        SHA1NI_GROUP(13, e1, e0, m1, m2, m0, m3)
        SHA1NI_GROUP(14, e0, e1, m2, m3, m1, m0)
        SHA1NI_GROUP(15, e1, e0, m3, m0, m2, m1)
        SHA1NI_GROUP(16, e0, e1, m0, m1, m3, m2)
        SHA1NI_GROUP(17, e1, e0, m1, m2, m0, m3)
        SHA1NI_GROUP(18, e0, e1, m2, m3, m1, m0)
        SHA1NI_GROUP(19, e1, e0, m3, m0, m2, m1)

        e0 = _mm_sha1nexte_epu32(e0, e0Save);
        // The sha1nexte just before rotates the final E and adds the saved E; this adds the saved
        // A to D.
        abcd = _mm_add_epi32(abcd, abcdSave);
    }
    // Back to the state's word order, A in the lowest lane.
    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AState), abcd);
    // E is taken from the highest lane, where it was kept through the blocks.
    AState[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

#else

// Has no body on other targets and leaves AState unchanged, so nothing may call it there.
void Sha1BlocksShaNi(uint32_t*, const uint8_t*, std::size_t) { }

#endif
