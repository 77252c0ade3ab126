// CRC-32 (reflected polynomial 0xEDB88320) by folding 16-byte groups with
// carry-less multiplication, then a Barrett reduction to 32 bits. The folding
// constants are x^n mod P for the fold distances (512+32, 512-32, 128+32,
// 128-32, 64), bit-reflected; the last pair is P and the Barrett quotient.

#include "QorHash64FuncsNI.h"

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

namespace {

CLMUL_TARGET inline __m128i Load(const uint8_t* AData)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(AData));
}

// One lane folded 128 bits forward onto the next.
CLMUL_TARGET inline __m128i Fold128(__m128i AValue, __m128i ANext, __m128i AConstants)
{
    const __m128i high = _mm_clmulepi64_si128(AValue, AConstants, 0x11);
    const __m128i low = _mm_clmulepi64_si128(AValue, AConstants, 0x00);
    return _mm_xor_si128(_mm_xor_si128(low, high), ANext);
}

} // namespace

CLMUL_TARGET uint32_t Crc32FoldPclmul(uint32_t ARegister, const uint8_t* AData, std::size_t ALength)
{
    const __m128i k1k2 = _mm_set_epi64x(0x00000001c6e41596LL, 0x0000000154442bd4LL);
    const __m128i k3k4 = _mm_set_epi64x(0x00000000ccaa009eLL, 0x00000001751997d0LL);
    const __m128i k5 = _mm_set_epi64x(0, 0x0000000163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x00000001F7011641LL, 0x00000001DB710641LL);
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

    __m128i x1 = Load(AData);
    __m128i x2 = Load(AData + 16);
    __m128i x3 = Load(AData + 32);
    __m128i x4 = Load(AData + 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(ARegister)));
    AData += 64;
    ALength -= 64;

    // Four lanes of 128 bits, each folded 512 bits forward.
    while (ALength >= 64) {
        const __m128i h1 = _mm_clmulepi64_si128(x1, k1k2, 0x11);
        const __m128i h2 = _mm_clmulepi64_si128(x2, k1k2, 0x11);
        const __m128i h3 = _mm_clmulepi64_si128(x3, k1k2, 0x11);
        const __m128i h4 = _mm_clmulepi64_si128(x4, k1k2, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x1, k1k2, 0x00), h1), Load(AData));
        x2 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x2, k1k2, 0x00), h2), Load(AData + 16));
        x3 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x3, k1k2, 0x00), h3), Load(AData + 32));
        x4 = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x4, k1k2, 0x00), h4), Load(AData + 48));
        AData += 64;
        ALength -= 64;
    }

    // The four lanes into one, then the remaining 16-byte groups.
    x1 = Fold128(x1, x2, k3k4);
    x1 = Fold128(x1, x3, k3k4);
    x1 = Fold128(x1, x4, k3k4);
    while (ALength >= 16) {
        x1 = Fold128(x1, Load(AData), k3k4);
        AData += 16;
        ALength -= 16;
    }

    // 128 to 64 bits, adding 32 zero bits.
    __m128i t = _mm_clmulepi64_si128(x1, k3k4, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
    // 64 to 32 bits.
    t = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, k5, 0x00);
    x1 = _mm_xor_si128(x1, t);
    // Barrett reduction.
    t = x1;
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, poly, 0x10);
    x1 = _mm_and_si128(x1, mask32);
    x1 = _mm_clmulepi64_si128(x1, poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

#else

uint32_t Crc32FoldPclmul(uint32_t ARegister, const uint8_t*, std::size_t) { return ARegister; }

#endif
