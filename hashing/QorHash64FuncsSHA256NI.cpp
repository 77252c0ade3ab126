// SHA-256 on the SHA instructions, with its own target attribute.

#include "QorHash64FuncsNI.h"
#include "QorHash64FuncsSHA.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// Four rounds. G is the group number 0..15; the message registers rotate
// through M0..M3: Mcur holds W[4G..4G+3].
#define SHA256NI_GROUP(G, Mcur, Mnext, Mprev)                                                                          \
    msg = _mm_add_epi32(Mcur, _mm_loadu_si128(reinterpret_cast<const __m128i*>(SHA256RoundConstants + 4 * (G))));      \
    state1 = _mm_sha256rnds2_epu32(state1, state0, msg);                                                               \
    if ((G) >= 3 && (G) <= 14) {                                                                                       \
        tmp = _mm_alignr_epi8(Mcur, Mprev, 4);                                                                         \
        Mnext = _mm_add_epi32(Mnext, tmp);                                                                             \
        Mnext = _mm_sha256msg2_epu32(Mnext, Mcur);                                                                     \
    }                                                                                                                  \
    msg = _mm_shuffle_epi32(msg, 0x0E);                                                                                \
    state0 = _mm_sha256rnds2_epu32(state0, state1, msg);                                                               \
    if ((G) >= 1 && (G) <= 12)                                                                                         \
        Mprev = _mm_sha256msg1_epu32(Mprev, Mcur);

// Updates AState in place for ABlockCount 64-byte blocks. The state is converted to the ABEF/CDGH
// register layout used by _mm_sha256rnds2_epu32 once before the loop and converted back once after
// it, so each block costs only its rounds. With a count of zero, the state is stored back
// unchanged.
__attribute__((target("sha,sse4.1,ssse3"))) void Sha256BlocksShaNi(uint32_t* AState, const uint8_t* AData,
                                                                   std::size_t ABlockCount)
{
    const __m128i mask = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AState));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AState + 4));
    tmp = _mm_shuffle_epi32(tmp, 0xB1);               // CDAB
    state1 = _mm_shuffle_epi32(state1, 0x1B);         // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8); // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);      // CDGH

    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        // These copies feed the feed-forward additions after the sixteenth group.
        const __m128i abefSave = state0;
        const __m128i cdghSave = state1;
        __m128i msg;
        // Each register holds four message words after the byte shuffle with mask. Together m0..m3
        // form a ring of the last 16 schedule words.
        __m128i m0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData)), mask);
        __m128i m1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 16)), mask);
        __m128i m2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 32)), mask);
        __m128i m3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AData + 48)), mask);

        // Each group runs four rounds, as two _mm_sha256rnds2_epu32 calls of two rounds each; the
        // 0x0E shuffle moves the upper two W+K words down for the second call. Group G finishes
        // the words for group G+1 in Mnext (msg2, groups 3..14), and starts the words for group
        // G+3 in Mprev (msg1, groups 1..12). Example: group 14 completes m3 as W60..63 for group
        // 15. No expansion runs past what the rounds consume.
        SHA256NI_GROUP(0, m0, m1, m3)
        SHA256NI_GROUP(1, m1, m2, m0)
        SHA256NI_GROUP(2, m2, m3, m1)
        SHA256NI_GROUP(3, m3, m0, m2)
        SHA256NI_GROUP(4, m0, m1, m3)
        SHA256NI_GROUP(5, m1, m2, m0)
        SHA256NI_GROUP(6, m2, m3, m1)
        SHA256NI_GROUP(7, m3, m0, m2)
        SHA256NI_GROUP(8, m0, m1, m3)
        SHA256NI_GROUP(9, m1, m2, m0)
        SHA256NI_GROUP(10, m2, m3, m1)
        SHA256NI_GROUP(11, m3, m0, m2)
        SHA256NI_GROUP(12, m0, m1, m3)
        SHA256NI_GROUP(13, m1, m2, m0)
        SHA256NI_GROUP(14, m2, m3, m1)
        SHA256NI_GROUP(15, m3, m0, m2)

        state0 = _mm_add_epi32(state0, abefSave);
        // Feed-forward: the saved state is added back lane by lane, and the layout stays
        // ABEF/CDGH.
        state1 = _mm_add_epi32(state1, cdghSave);
    }
    // Converts back to the A..H word order in AState.
    tmp = _mm_shuffle_epi32(state0, 0x1B);       // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);    // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0); // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);    // ABEF
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AState), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(AState + 4), state1);
}

#else

// On other targets AState is left unchanged.
void Sha256BlocksShaNi(uint32_t*, const uint8_t*, std::size_t) { }

#endif
