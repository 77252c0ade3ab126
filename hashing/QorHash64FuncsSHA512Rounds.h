#pragma once
// The 80 SHA-512 rounds over a prepared schedule (internal).

#include "QorHash64FuncsWords.h"

#include <cstddef>
#include <cstdint>

// One round. Ch(e, f, g) is (e & f) + (~e & g), whose halves share no bit.
// Maj(a, b, c) is b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b is the
// next round's b ^ c, so it is carried over in ab / bc. The sums are written
// in the order that keeps the path from e to the next e short: d + h + W + K
// does not wait for e; Ch and Sigma1 of e come last.
#define SHA512_ROUND_WK(a, b, c, d, e, f, g, h, i, ab, bc)                                                             \
    {                                                                                                                  \
        const uint64_t hk = h + AWK[(i)*AStride];                                                                      \
        const uint64_t ch = ((e) & (f)) + (~(e) & (g));                                                                \
        const uint64_t s1 = hashwords::Ror64(e, 14) ^ hashwords::Ror64(e, 18) ^ hashwords::Ror64(e, 41);               \
        d += hk;                                                                                                       \
        d += ch;                                                                                                       \
        d += s1;                                                                                                       \
        ab = (a) ^ (b);                                                                                                \
        h = hk + ch + s1 + (hashwords::Ror64(a, 28) ^ hashwords::Ror64(a, 34) ^ hashwords::Ror64(a, 39)) +             \
            ((b) ^ (ab & bc));                                                                                         \
    }

inline void Sha512RoundsWithSchedule(uint64_t* AState, const uint64_t* AWK, std::size_t AStride)
{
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
