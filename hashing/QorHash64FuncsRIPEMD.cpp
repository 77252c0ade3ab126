// The RIPEMD compression functions. Message orders, rotations and constants are
// written out step by step; the two lines of each function are interleaved so
// that the processor can overlap their dependency chains. The working variables
// rotate by renaming, never by moving.

#include "QorHash64FuncsRIPEMD.h"
#include "QorHash64FuncsWords.h"

#include <utility>

using hashwords::Load32LE;
using hashwords::Rol32;

namespace {

// Boolean functions of the original RIPEMD (those of MD4).
inline uint32_t G1(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G2(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (z & (x | y)); }
inline uint32_t G3(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

// Boolean functions of RIPEMD-128/160/256/320.
inline uint32_t F1(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t F2(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t F3(uint32_t x, uint32_t y, uint32_t z) { return (x | ~y) ^ z; }
inline uint32_t F4(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t F5(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y | ~z); }

inline void RipemdCompress(uint32_t* S, const uint32_t* X)
{
    uint32_t a = S[0], b = S[1], c = S[2], d = S[3];
    uint32_t aa = a, bb = b, cc = c, dd = d;
    a = Rol32(a + G1(b, c, d) + X[0], 11);
    aa = Rol32(aa + G1(bb, cc, dd) + X[0] + 0x50A28BE6u, 11);
    d = Rol32(d + G1(a, b, c) + X[1], 14);
    dd = Rol32(dd + G1(aa, bb, cc) + X[1] + 0x50A28BE6u, 14);
    c = Rol32(c + G1(d, a, b) + X[2], 15);
    cc = Rol32(cc + G1(dd, aa, bb) + X[2] + 0x50A28BE6u, 15);
    b = Rol32(b + G1(c, d, a) + X[3], 12);
    bb = Rol32(bb + G1(cc, dd, aa) + X[3] + 0x50A28BE6u, 12);
    a = Rol32(a + G1(b, c, d) + X[4], 5);
    aa = Rol32(aa + G1(bb, cc, dd) + X[4] + 0x50A28BE6u, 5);
    d = Rol32(d + G1(a, b, c) + X[5], 8);
    dd = Rol32(dd + G1(aa, bb, cc) + X[5] + 0x50A28BE6u, 8);
    c = Rol32(c + G1(d, a, b) + X[6], 7);
    cc = Rol32(cc + G1(dd, aa, bb) + X[6] + 0x50A28BE6u, 7);
    b = Rol32(b + G1(c, d, a) + X[7], 9);
    bb = Rol32(bb + G1(cc, dd, aa) + X[7] + 0x50A28BE6u, 9);
    a = Rol32(a + G1(b, c, d) + X[8], 11);
    aa = Rol32(aa + G1(bb, cc, dd) + X[8] + 0x50A28BE6u, 11);
    d = Rol32(d + G1(a, b, c) + X[9], 13);
    dd = Rol32(dd + G1(aa, bb, cc) + X[9] + 0x50A28BE6u, 13);
    c = Rol32(c + G1(d, a, b) + X[10], 14);
    cc = Rol32(cc + G1(dd, aa, bb) + X[10] + 0x50A28BE6u, 14);
    b = Rol32(b + G1(c, d, a) + X[11], 15);
    bb = Rol32(bb + G1(cc, dd, aa) + X[11] + 0x50A28BE6u, 15);
    a = Rol32(a + G1(b, c, d) + X[12], 6);
    aa = Rol32(aa + G1(bb, cc, dd) + X[12] + 0x50A28BE6u, 6);
    d = Rol32(d + G1(a, b, c) + X[13], 7);
    dd = Rol32(dd + G1(aa, bb, cc) + X[13] + 0x50A28BE6u, 7);
    c = Rol32(c + G1(d, a, b) + X[14], 9);
    cc = Rol32(cc + G1(dd, aa, bb) + X[14] + 0x50A28BE6u, 9);
    b = Rol32(b + G1(c, d, a) + X[15], 8);
    bb = Rol32(bb + G1(cc, dd, aa) + X[15] + 0x50A28BE6u, 8);
    a = Rol32(a + G2(b, c, d) + X[7] + 0x5A827999u, 7);
    aa = Rol32(aa + G2(bb, cc, dd) + X[7], 7);
    d = Rol32(d + G2(a, b, c) + X[4] + 0x5A827999u, 6);
    dd = Rol32(dd + G2(aa, bb, cc) + X[4], 6);
    c = Rol32(c + G2(d, a, b) + X[13] + 0x5A827999u, 8);
    cc = Rol32(cc + G2(dd, aa, bb) + X[13], 8);
    b = Rol32(b + G2(c, d, a) + X[1] + 0x5A827999u, 13);
    bb = Rol32(bb + G2(cc, dd, aa) + X[1], 13);
    a = Rol32(a + G2(b, c, d) + X[10] + 0x5A827999u, 11);
    aa = Rol32(aa + G2(bb, cc, dd) + X[10], 11);
    d = Rol32(d + G2(a, b, c) + X[6] + 0x5A827999u, 9);
    dd = Rol32(dd + G2(aa, bb, cc) + X[6], 9);
    c = Rol32(c + G2(d, a, b) + X[15] + 0x5A827999u, 7);
    cc = Rol32(cc + G2(dd, aa, bb) + X[15], 7);
    b = Rol32(b + G2(c, d, a) + X[3] + 0x5A827999u, 15);
    bb = Rol32(bb + G2(cc, dd, aa) + X[3], 15);
    a = Rol32(a + G2(b, c, d) + X[12] + 0x5A827999u, 7);
    aa = Rol32(aa + G2(bb, cc, dd) + X[12], 7);
    d = Rol32(d + G2(a, b, c) + X[0] + 0x5A827999u, 12);
    dd = Rol32(dd + G2(aa, bb, cc) + X[0], 12);
    c = Rol32(c + G2(d, a, b) + X[9] + 0x5A827999u, 15);
    cc = Rol32(cc + G2(dd, aa, bb) + X[9], 15);
    b = Rol32(b + G2(c, d, a) + X[5] + 0x5A827999u, 9);
    bb = Rol32(bb + G2(cc, dd, aa) + X[5], 9);
    a = Rol32(a + G2(b, c, d) + X[14] + 0x5A827999u, 7);
    aa = Rol32(aa + G2(bb, cc, dd) + X[14], 7);
    d = Rol32(d + G2(a, b, c) + X[2] + 0x5A827999u, 11);
    dd = Rol32(dd + G2(aa, bb, cc) + X[2], 11);
    c = Rol32(c + G2(d, a, b) + X[11] + 0x5A827999u, 13);
    cc = Rol32(cc + G2(dd, aa, bb) + X[11], 13);
    b = Rol32(b + G2(c, d, a) + X[8] + 0x5A827999u, 12);
    bb = Rol32(bb + G2(cc, dd, aa) + X[8], 12);
    a = Rol32(a + G3(b, c, d) + X[3] + 0x6ED9EBA1u, 11);
    aa = Rol32(aa + G3(bb, cc, dd) + X[3] + 0x5C4DD124u, 11);
    d = Rol32(d + G3(a, b, c) + X[10] + 0x6ED9EBA1u, 13);
    dd = Rol32(dd + G3(aa, bb, cc) + X[10] + 0x5C4DD124u, 13);
    c = Rol32(c + G3(d, a, b) + X[2] + 0x6ED9EBA1u, 14);
    cc = Rol32(cc + G3(dd, aa, bb) + X[2] + 0x5C4DD124u, 14);
    b = Rol32(b + G3(c, d, a) + X[4] + 0x6ED9EBA1u, 7);
    bb = Rol32(bb + G3(cc, dd, aa) + X[4] + 0x5C4DD124u, 7);
    a = Rol32(a + G3(b, c, d) + X[9] + 0x6ED9EBA1u, 14);
    aa = Rol32(aa + G3(bb, cc, dd) + X[9] + 0x5C4DD124u, 14);
    d = Rol32(d + G3(a, b, c) + X[15] + 0x6ED9EBA1u, 9);
    dd = Rol32(dd + G3(aa, bb, cc) + X[15] + 0x5C4DD124u, 9);
    c = Rol32(c + G3(d, a, b) + X[8] + 0x6ED9EBA1u, 13);
    cc = Rol32(cc + G3(dd, aa, bb) + X[8] + 0x5C4DD124u, 13);
    b = Rol32(b + G3(c, d, a) + X[1] + 0x6ED9EBA1u, 15);
    bb = Rol32(bb + G3(cc, dd, aa) + X[1] + 0x5C4DD124u, 15);
    a = Rol32(a + G3(b, c, d) + X[14] + 0x6ED9EBA1u, 6);
    aa = Rol32(aa + G3(bb, cc, dd) + X[14] + 0x5C4DD124u, 6);
    d = Rol32(d + G3(a, b, c) + X[7] + 0x6ED9EBA1u, 8);
    dd = Rol32(dd + G3(aa, bb, cc) + X[7] + 0x5C4DD124u, 8);
    c = Rol32(c + G3(d, a, b) + X[0] + 0x6ED9EBA1u, 13);
    cc = Rol32(cc + G3(dd, aa, bb) + X[0] + 0x5C4DD124u, 13);
    b = Rol32(b + G3(c, d, a) + X[6] + 0x6ED9EBA1u, 6);
    bb = Rol32(bb + G3(cc, dd, aa) + X[6] + 0x5C4DD124u, 6);
    a = Rol32(a + G3(b, c, d) + X[11] + 0x6ED9EBA1u, 12);
    aa = Rol32(aa + G3(bb, cc, dd) + X[11] + 0x5C4DD124u, 12);
    d = Rol32(d + G3(a, b, c) + X[13] + 0x6ED9EBA1u, 5);
    dd = Rol32(dd + G3(aa, bb, cc) + X[13] + 0x5C4DD124u, 5);
    c = Rol32(c + G3(d, a, b) + X[5] + 0x6ED9EBA1u, 7);
    cc = Rol32(cc + G3(dd, aa, bb) + X[5] + 0x5C4DD124u, 7);
    b = Rol32(b + G3(c, d, a) + X[12] + 0x6ED9EBA1u, 5);
    bb = Rol32(bb + G3(cc, dd, aa) + X[12] + 0x5C4DD124u, 5);
    const uint32_t t = S[1] + c + dd;
    S[1] = S[2] + d + aa;
    S[2] = S[3] + a + bb;
    S[3] = S[0] + b + cc;
    S[0] = t;
}

inline void Ripemd128Compress(uint32_t* S, const uint32_t* X)
{
    uint32_t a = S[0], b = S[1], c = S[2], d = S[3];
    uint32_t aa = a, bb = b, cc = c, dd = d;
    a = Rol32(a + F1(b, c, d) + X[0], 11);
    aa = Rol32(aa + F4(bb, cc, dd) + X[5] + 0x50A28BE6u, 8);
    d = Rol32(d + F1(a, b, c) + X[1], 14);
    dd = Rol32(dd + F4(aa, bb, cc) + X[14] + 0x50A28BE6u, 9);
    c = Rol32(c + F1(d, a, b) + X[2], 15);
    cc = Rol32(cc + F4(dd, aa, bb) + X[7] + 0x50A28BE6u, 9);
    b = Rol32(b + F1(c, d, a) + X[3], 12);
    bb = Rol32(bb + F4(cc, dd, aa) + X[0] + 0x50A28BE6u, 11);
    a = Rol32(a + F1(b, c, d) + X[4], 5);
    aa = Rol32(aa + F4(bb, cc, dd) + X[9] + 0x50A28BE6u, 13);
    d = Rol32(d + F1(a, b, c) + X[5], 8);
    dd = Rol32(dd + F4(aa, bb, cc) + X[2] + 0x50A28BE6u, 15);
    c = Rol32(c + F1(d, a, b) + X[6], 7);
    cc = Rol32(cc + F4(dd, aa, bb) + X[11] + 0x50A28BE6u, 15);
    b = Rol32(b + F1(c, d, a) + X[7], 9);
    bb = Rol32(bb + F4(cc, dd, aa) + X[4] + 0x50A28BE6u, 5);
    a = Rol32(a + F1(b, c, d) + X[8], 11);
    aa = Rol32(aa + F4(bb, cc, dd) + X[13] + 0x50A28BE6u, 7);
    d = Rol32(d + F1(a, b, c) + X[9], 13);
    dd = Rol32(dd + F4(aa, bb, cc) + X[6] + 0x50A28BE6u, 7);
    c = Rol32(c + F1(d, a, b) + X[10], 14);
    cc = Rol32(cc + F4(dd, aa, bb) + X[15] + 0x50A28BE6u, 8);
    b = Rol32(b + F1(c, d, a) + X[11], 15);
    bb = Rol32(bb + F4(cc, dd, aa) + X[8] + 0x50A28BE6u, 11);
    a = Rol32(a + F1(b, c, d) + X[12], 6);
    aa = Rol32(aa + F4(bb, cc, dd) + X[1] + 0x50A28BE6u, 14);
    d = Rol32(d + F1(a, b, c) + X[13], 7);
    dd = Rol32(dd + F4(aa, bb, cc) + X[10] + 0x50A28BE6u, 14);
    c = Rol32(c + F1(d, a, b) + X[14], 9);
    cc = Rol32(cc + F4(dd, aa, bb) + X[3] + 0x50A28BE6u, 12);
    b = Rol32(b + F1(c, d, a) + X[15], 8);
    bb = Rol32(bb + F4(cc, dd, aa) + X[12] + 0x50A28BE6u, 6);
    a = Rol32(a + F2(b, c, d) + X[7] + 0x5A827999u, 7);
    aa = Rol32(aa + F3(bb, cc, dd) + X[6] + 0x5C4DD124u, 9);
    d = Rol32(d + F2(a, b, c) + X[4] + 0x5A827999u, 6);
    dd = Rol32(dd + F3(aa, bb, cc) + X[11] + 0x5C4DD124u, 13);
    c = Rol32(c + F2(d, a, b) + X[13] + 0x5A827999u, 8);
    cc = Rol32(cc + F3(dd, aa, bb) + X[3] + 0x5C4DD124u, 15);
    b = Rol32(b + F2(c, d, a) + X[1] + 0x5A827999u, 13);
    bb = Rol32(bb + F3(cc, dd, aa) + X[7] + 0x5C4DD124u, 7);
    a = Rol32(a + F2(b, c, d) + X[10] + 0x5A827999u, 11);
    aa = Rol32(aa + F3(bb, cc, dd) + X[0] + 0x5C4DD124u, 12);
    d = Rol32(d + F2(a, b, c) + X[6] + 0x5A827999u, 9);
    dd = Rol32(dd + F3(aa, bb, cc) + X[13] + 0x5C4DD124u, 8);
    c = Rol32(c + F2(d, a, b) + X[15] + 0x5A827999u, 7);
    cc = Rol32(cc + F3(dd, aa, bb) + X[5] + 0x5C4DD124u, 9);
    b = Rol32(b + F2(c, d, a) + X[3] + 0x5A827999u, 15);
    bb = Rol32(bb + F3(cc, dd, aa) + X[10] + 0x5C4DD124u, 11);
    a = Rol32(a + F2(b, c, d) + X[12] + 0x5A827999u, 7);
    aa = Rol32(aa + F3(bb, cc, dd) + X[14] + 0x5C4DD124u, 7);
    d = Rol32(d + F2(a, b, c) + X[0] + 0x5A827999u, 12);
    dd = Rol32(dd + F3(aa, bb, cc) + X[15] + 0x5C4DD124u, 7);
    c = Rol32(c + F2(d, a, b) + X[9] + 0x5A827999u, 15);
    cc = Rol32(cc + F3(dd, aa, bb) + X[8] + 0x5C4DD124u, 12);
    b = Rol32(b + F2(c, d, a) + X[5] + 0x5A827999u, 9);
    bb = Rol32(bb + F3(cc, dd, aa) + X[12] + 0x5C4DD124u, 7);
    a = Rol32(a + F2(b, c, d) + X[2] + 0x5A827999u, 11);
    aa = Rol32(aa + F3(bb, cc, dd) + X[4] + 0x5C4DD124u, 6);
    d = Rol32(d + F2(a, b, c) + X[14] + 0x5A827999u, 7);
    dd = Rol32(dd + F3(aa, bb, cc) + X[9] + 0x5C4DD124u, 15);
    c = Rol32(c + F2(d, a, b) + X[11] + 0x5A827999u, 13);
    cc = Rol32(cc + F3(dd, aa, bb) + X[1] + 0x5C4DD124u, 13);
    b = Rol32(b + F2(c, d, a) + X[8] + 0x5A827999u, 12);
    bb = Rol32(bb + F3(cc, dd, aa) + X[2] + 0x5C4DD124u, 11);
    a = Rol32(a + F3(b, c, d) + X[3] + 0x6ED9EBA1u, 11);
    aa = Rol32(aa + F2(bb, cc, dd) + X[15] + 0x6D703EF3u, 9);
    d = Rol32(d + F3(a, b, c) + X[10] + 0x6ED9EBA1u, 13);
    dd = Rol32(dd + F2(aa, bb, cc) + X[5] + 0x6D703EF3u, 7);
    c = Rol32(c + F3(d, a, b) + X[14] + 0x6ED9EBA1u, 6);
    cc = Rol32(cc + F2(dd, aa, bb) + X[1] + 0x6D703EF3u, 15);
    b = Rol32(b + F3(c, d, a) + X[4] + 0x6ED9EBA1u, 7);
    bb = Rol32(bb + F2(cc, dd, aa) + X[3] + 0x6D703EF3u, 11);
    a = Rol32(a + F3(b, c, d) + X[9] + 0x6ED9EBA1u, 14);
    aa = Rol32(aa + F2(bb, cc, dd) + X[7] + 0x6D703EF3u, 8);
    d = Rol32(d + F3(a, b, c) + X[15] + 0x6ED9EBA1u, 9);
    dd = Rol32(dd + F2(aa, bb, cc) + X[14] + 0x6D703EF3u, 6);
    c = Rol32(c + F3(d, a, b) + X[8] + 0x6ED9EBA1u, 13);
    cc = Rol32(cc + F2(dd, aa, bb) + X[6] + 0x6D703EF3u, 6);
    b = Rol32(b + F3(c, d, a) + X[1] + 0x6ED9EBA1u, 15);
    bb = Rol32(bb + F2(cc, dd, aa) + X[9] + 0x6D703EF3u, 14);
    a = Rol32(a + F3(b, c, d) + X[2] + 0x6ED9EBA1u, 14);
    aa = Rol32(aa + F2(bb, cc, dd) + X[11] + 0x6D703EF3u, 12);
    d = Rol32(d + F3(a, b, c) + X[7] + 0x6ED9EBA1u, 8);
    dd = Rol32(dd + F2(aa, bb, cc) + X[8] + 0x6D703EF3u, 13);
    c = Rol32(c + F3(d, a, b) + X[0] + 0x6ED9EBA1u, 13);
    cc = Rol32(cc + F2(dd, aa, bb) + X[12] + 0x6D703EF3u, 5);
    b = Rol32(b + F3(c, d, a) + X[6] + 0x6ED9EBA1u, 6);
    bb = Rol32(bb + F2(cc, dd, aa) + X[2] + 0x6D703EF3u, 14);
    a = Rol32(a + F3(b, c, d) + X[13] + 0x6ED9EBA1u, 5);
    aa = Rol32(aa + F2(bb, cc, dd) + X[10] + 0x6D703EF3u, 13);
    d = Rol32(d + F3(a, b, c) + X[11] + 0x6ED9EBA1u, 12);
    dd = Rol32(dd + F2(aa, bb, cc) + X[0] + 0x6D703EF3u, 13);
    c = Rol32(c + F3(d, a, b) + X[5] + 0x6ED9EBA1u, 7);
    cc = Rol32(cc + F2(dd, aa, bb) + X[4] + 0x6D703EF3u, 7);
    b = Rol32(b + F3(c, d, a) + X[12] + 0x6ED9EBA1u, 5);
    bb = Rol32(bb + F2(cc, dd, aa) + X[13] + 0x6D703EF3u, 5);
    a = Rol32(a + F4(b, c, d) + X[1] + 0x8F1BBCDCu, 11);
    aa = Rol32(aa + F1(bb, cc, dd) + X[8], 15);
    d = Rol32(d + F4(a, b, c) + X[9] + 0x8F1BBCDCu, 12);
    dd = Rol32(dd + F1(aa, bb, cc) + X[6], 5);
    c = Rol32(c + F4(d, a, b) + X[11] + 0x8F1BBCDCu, 14);
    cc = Rol32(cc + F1(dd, aa, bb) + X[4], 8);
    b = Rol32(b + F4(c, d, a) + X[10] + 0x8F1BBCDCu, 15);
    bb = Rol32(bb + F1(cc, dd, aa) + X[1], 11);
    a = Rol32(a + F4(b, c, d) + X[0] + 0x8F1BBCDCu, 14);
    aa = Rol32(aa + F1(bb, cc, dd) + X[3], 14);
    d = Rol32(d + F4(a, b, c) + X[8] + 0x8F1BBCDCu, 15);
    dd = Rol32(dd + F1(aa, bb, cc) + X[11], 14);
    c = Rol32(c + F4(d, a, b) + X[12] + 0x8F1BBCDCu, 9);
    cc = Rol32(cc + F1(dd, aa, bb) + X[15], 6);
    b = Rol32(b + F4(c, d, a) + X[4] + 0x8F1BBCDCu, 8);
    bb = Rol32(bb + F1(cc, dd, aa) + X[0], 14);
    a = Rol32(a + F4(b, c, d) + X[13] + 0x8F1BBCDCu, 9);
    aa = Rol32(aa + F1(bb, cc, dd) + X[5], 6);
    d = Rol32(d + F4(a, b, c) + X[3] + 0x8F1BBCDCu, 14);
    dd = Rol32(dd + F1(aa, bb, cc) + X[12], 9);
    c = Rol32(c + F4(d, a, b) + X[7] + 0x8F1BBCDCu, 5);
    cc = Rol32(cc + F1(dd, aa, bb) + X[2], 12);
    b = Rol32(b + F4(c, d, a) + X[15] + 0x8F1BBCDCu, 6);
    bb = Rol32(bb + F1(cc, dd, aa) + X[13], 9);
    a = Rol32(a + F4(b, c, d) + X[14] + 0x8F1BBCDCu, 8);
    aa = Rol32(aa + F1(bb, cc, dd) + X[9], 12);
    d = Rol32(d + F4(a, b, c) + X[5] + 0x8F1BBCDCu, 6);
    dd = Rol32(dd + F1(aa, bb, cc) + X[7], 5);
    c = Rol32(c + F4(d, a, b) + X[6] + 0x8F1BBCDCu, 5);
    cc = Rol32(cc + F1(dd, aa, bb) + X[10], 15);
    b = Rol32(b + F4(c, d, a) + X[2] + 0x8F1BBCDCu, 12);
    bb = Rol32(bb + F1(cc, dd, aa) + X[14], 8);
    const uint32_t t = S[1] + c + dd;
    S[1] = S[2] + d + aa;
    S[2] = S[3] + a + bb;
    S[3] = S[0] + b + cc;
    S[0] = t;
}

inline void Ripemd160Compress(uint32_t* S, const uint32_t* X)
{
    uint32_t a = S[0], b = S[1], c = S[2], d = S[3], e = S[4];
    uint32_t aa = a, bb = b, cc = c, dd = d, ee = e;
    a = Rol32(a + F1(b, c, d) + X[0], 11) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[5] + 0x50A28BE6u, 8) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F1(a, b, c) + X[1], 14) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F5(aa, bb, cc) + X[14] + 0x50A28BE6u, 9) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F1(e, a, b) + X[2], 15) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F5(ee, aa, bb) + X[7] + 0x50A28BE6u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F1(d, e, a) + X[3], 12) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F5(dd, ee, aa) + X[0] + 0x50A28BE6u, 11) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F1(c, d, e) + X[4], 5) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F5(cc, dd, ee) + X[9] + 0x50A28BE6u, 13) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F1(b, c, d) + X[5], 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[2] + 0x50A28BE6u, 15) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F1(a, b, c) + X[6], 7) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F5(aa, bb, cc) + X[11] + 0x50A28BE6u, 15) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F1(e, a, b) + X[7], 9) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F5(ee, aa, bb) + X[4] + 0x50A28BE6u, 5) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F1(d, e, a) + X[8], 11) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F5(dd, ee, aa) + X[13] + 0x50A28BE6u, 7) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F1(c, d, e) + X[9], 13) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F5(cc, dd, ee) + X[6] + 0x50A28BE6u, 7) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F1(b, c, d) + X[10], 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[15] + 0x50A28BE6u, 8) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F1(a, b, c) + X[11], 15) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F5(aa, bb, cc) + X[8] + 0x50A28BE6u, 11) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F1(e, a, b) + X[12], 6) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F5(ee, aa, bb) + X[1] + 0x50A28BE6u, 14) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F1(d, e, a) + X[13], 7) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F5(dd, ee, aa) + X[10] + 0x50A28BE6u, 14) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F1(c, d, e) + X[14], 9) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F5(cc, dd, ee) + X[3] + 0x50A28BE6u, 12) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F1(b, c, d) + X[15], 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[12] + 0x50A28BE6u, 6) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F2(a, b, c) + X[7] + 0x5A827999u, 7) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[6] + 0x5C4DD124u, 9) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F2(e, a, b) + X[4] + 0x5A827999u, 6) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F4(ee, aa, bb) + X[11] + 0x5C4DD124u, 13) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F2(d, e, a) + X[13] + 0x5A827999u, 8) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F4(dd, ee, aa) + X[3] + 0x5C4DD124u, 15) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F2(c, d, e) + X[1] + 0x5A827999u, 13) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F4(cc, dd, ee) + X[7] + 0x5C4DD124u, 7) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F2(b, c, d) + X[10] + 0x5A827999u, 11) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F4(bb, cc, dd) + X[0] + 0x5C4DD124u, 12) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F2(a, b, c) + X[6] + 0x5A827999u, 9) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[13] + 0x5C4DD124u, 8) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F2(e, a, b) + X[15] + 0x5A827999u, 7) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F4(ee, aa, bb) + X[5] + 0x5C4DD124u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F2(d, e, a) + X[3] + 0x5A827999u, 15) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F4(dd, ee, aa) + X[10] + 0x5C4DD124u, 11) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F2(c, d, e) + X[12] + 0x5A827999u, 7) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F4(cc, dd, ee) + X[14] + 0x5C4DD124u, 7) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F2(b, c, d) + X[0] + 0x5A827999u, 12) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F4(bb, cc, dd) + X[15] + 0x5C4DD124u, 7) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F2(a, b, c) + X[9] + 0x5A827999u, 15) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[8] + 0x5C4DD124u, 12) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F2(e, a, b) + X[5] + 0x5A827999u, 9) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F4(ee, aa, bb) + X[12] + 0x5C4DD124u, 7) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F2(d, e, a) + X[2] + 0x5A827999u, 11) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F4(dd, ee, aa) + X[4] + 0x5C4DD124u, 6) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F2(c, d, e) + X[14] + 0x5A827999u, 7) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F4(cc, dd, ee) + X[9] + 0x5C4DD124u, 15) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F2(b, c, d) + X[11] + 0x5A827999u, 13) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F4(bb, cc, dd) + X[1] + 0x5C4DD124u, 13) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F2(a, b, c) + X[8] + 0x5A827999u, 12) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[2] + 0x5C4DD124u, 11) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F3(e, a, b) + X[3] + 0x6ED9EBA1u, 11) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[15] + 0x6D703EF3u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F3(d, e, a) + X[10] + 0x6ED9EBA1u, 13) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F3(dd, ee, aa) + X[5] + 0x6D703EF3u, 7) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F3(c, d, e) + X[14] + 0x6ED9EBA1u, 6) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F3(cc, dd, ee) + X[1] + 0x6D703EF3u, 15) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F3(b, c, d) + X[4] + 0x6ED9EBA1u, 7) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F3(bb, cc, dd) + X[3] + 0x6D703EF3u, 11) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F3(a, b, c) + X[9] + 0x6ED9EBA1u, 14) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F3(aa, bb, cc) + X[7] + 0x6D703EF3u, 8) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F3(e, a, b) + X[15] + 0x6ED9EBA1u, 9) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[14] + 0x6D703EF3u, 6) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F3(d, e, a) + X[8] + 0x6ED9EBA1u, 13) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F3(dd, ee, aa) + X[6] + 0x6D703EF3u, 6) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F3(c, d, e) + X[1] + 0x6ED9EBA1u, 15) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F3(cc, dd, ee) + X[9] + 0x6D703EF3u, 14) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F3(b, c, d) + X[2] + 0x6ED9EBA1u, 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F3(bb, cc, dd) + X[11] + 0x6D703EF3u, 12) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F3(a, b, c) + X[7] + 0x6ED9EBA1u, 8) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F3(aa, bb, cc) + X[8] + 0x6D703EF3u, 13) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F3(e, a, b) + X[0] + 0x6ED9EBA1u, 13) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[12] + 0x6D703EF3u, 5) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F3(d, e, a) + X[6] + 0x6ED9EBA1u, 6) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F3(dd, ee, aa) + X[2] + 0x6D703EF3u, 14) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F3(c, d, e) + X[13] + 0x6ED9EBA1u, 5) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F3(cc, dd, ee) + X[10] + 0x6D703EF3u, 13) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F3(b, c, d) + X[11] + 0x6ED9EBA1u, 12) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F3(bb, cc, dd) + X[0] + 0x6D703EF3u, 13) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F3(a, b, c) + X[5] + 0x6ED9EBA1u, 7) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F3(aa, bb, cc) + X[4] + 0x6D703EF3u, 7) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F3(e, a, b) + X[12] + 0x6ED9EBA1u, 5) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[13] + 0x6D703EF3u, 5) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F4(d, e, a) + X[1] + 0x8F1BBCDCu, 11) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[8] + 0x7A6D76E9u, 15) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F4(c, d, e) + X[9] + 0x8F1BBCDCu, 12) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F2(cc, dd, ee) + X[6] + 0x7A6D76E9u, 5) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F4(b, c, d) + X[11] + 0x8F1BBCDCu, 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F2(bb, cc, dd) + X[4] + 0x7A6D76E9u, 8) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F4(a, b, c) + X[10] + 0x8F1BBCDCu, 15) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F2(aa, bb, cc) + X[1] + 0x7A6D76E9u, 11) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F4(e, a, b) + X[0] + 0x8F1BBCDCu, 14) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F2(ee, aa, bb) + X[3] + 0x7A6D76E9u, 14) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F4(d, e, a) + X[8] + 0x8F1BBCDCu, 15) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[11] + 0x7A6D76E9u, 14) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F4(c, d, e) + X[12] + 0x8F1BBCDCu, 9) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F2(cc, dd, ee) + X[15] + 0x7A6D76E9u, 6) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F4(b, c, d) + X[4] + 0x8F1BBCDCu, 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F2(bb, cc, dd) + X[0] + 0x7A6D76E9u, 14) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F4(a, b, c) + X[13] + 0x8F1BBCDCu, 9) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F2(aa, bb, cc) + X[5] + 0x7A6D76E9u, 6) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F4(e, a, b) + X[3] + 0x8F1BBCDCu, 14) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F2(ee, aa, bb) + X[12] + 0x7A6D76E9u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F4(d, e, a) + X[7] + 0x8F1BBCDCu, 5) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[2] + 0x7A6D76E9u, 12) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F4(c, d, e) + X[15] + 0x8F1BBCDCu, 6) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F2(cc, dd, ee) + X[13] + 0x7A6D76E9u, 9) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F4(b, c, d) + X[14] + 0x8F1BBCDCu, 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F2(bb, cc, dd) + X[9] + 0x7A6D76E9u, 12) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F4(a, b, c) + X[5] + 0x8F1BBCDCu, 6) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F2(aa, bb, cc) + X[7] + 0x7A6D76E9u, 5) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F4(e, a, b) + X[6] + 0x8F1BBCDCu, 5) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F2(ee, aa, bb) + X[10] + 0x7A6D76E9u, 15) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F4(d, e, a) + X[2] + 0x8F1BBCDCu, 12) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[14] + 0x7A6D76E9u, 8) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F5(c, d, e) + X[4] + 0xA953FD4Eu, 9) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[12], 8) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F5(b, c, d) + X[0] + 0xA953FD4Eu, 15) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F1(bb, cc, dd) + X[15], 5) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F5(a, b, c) + X[5] + 0xA953FD4Eu, 5) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F1(aa, bb, cc) + X[10], 12) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F5(e, a, b) + X[9] + 0xA953FD4Eu, 11) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F1(ee, aa, bb) + X[4], 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F5(d, e, a) + X[7] + 0xA953FD4Eu, 6) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F1(dd, ee, aa) + X[1], 12) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F5(c, d, e) + X[12] + 0xA953FD4Eu, 8) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[5], 5) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F5(b, c, d) + X[2] + 0xA953FD4Eu, 13) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F1(bb, cc, dd) + X[8], 14) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F5(a, b, c) + X[10] + 0xA953FD4Eu, 12) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F1(aa, bb, cc) + X[7], 6) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F5(e, a, b) + X[14] + 0xA953FD4Eu, 5) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F1(ee, aa, bb) + X[6], 8) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F5(d, e, a) + X[1] + 0xA953FD4Eu, 12) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F1(dd, ee, aa) + X[2], 13) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F5(c, d, e) + X[3] + 0xA953FD4Eu, 13) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[13], 6) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F5(b, c, d) + X[8] + 0xA953FD4Eu, 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F1(bb, cc, dd) + X[14], 5) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F5(a, b, c) + X[11] + 0xA953FD4Eu, 11) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F1(aa, bb, cc) + X[0], 15) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F5(e, a, b) + X[6] + 0xA953FD4Eu, 8) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F1(ee, aa, bb) + X[3], 13) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F5(d, e, a) + X[15] + 0xA953FD4Eu, 5) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F1(dd, ee, aa) + X[9], 11) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F5(c, d, e) + X[13] + 0xA953FD4Eu, 6) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[11], 11) + aa;
    dd = Rol32(dd, 10);
    const uint32_t t = S[1] + c + dd;
    S[1] = S[2] + d + ee;
    S[2] = S[3] + e + aa;
    S[3] = S[4] + a + bb;
    S[4] = S[0] + b + cc;
    S[0] = t;
}

inline void Ripemd256Compress(uint32_t* S, const uint32_t* X)
{
    uint32_t a = S[0], b = S[1], c = S[2], d = S[3];
    uint32_t aa = S[4], bb = S[5], cc = S[6], dd = S[7];
    a = Rol32(a + F1(b, c, d) + X[0], 11);
    aa = Rol32(aa + F4(bb, cc, dd) + X[5] + 0x50A28BE6u, 8);
    d = Rol32(d + F1(a, b, c) + X[1], 14);
    dd = Rol32(dd + F4(aa, bb, cc) + X[14] + 0x50A28BE6u, 9);
    c = Rol32(c + F1(d, a, b) + X[2], 15);
    cc = Rol32(cc + F4(dd, aa, bb) + X[7] + 0x50A28BE6u, 9);
    b = Rol32(b + F1(c, d, a) + X[3], 12);
    bb = Rol32(bb + F4(cc, dd, aa) + X[0] + 0x50A28BE6u, 11);
    a = Rol32(a + F1(b, c, d) + X[4], 5);
    aa = Rol32(aa + F4(bb, cc, dd) + X[9] + 0x50A28BE6u, 13);
    d = Rol32(d + F1(a, b, c) + X[5], 8);
    dd = Rol32(dd + F4(aa, bb, cc) + X[2] + 0x50A28BE6u, 15);
    c = Rol32(c + F1(d, a, b) + X[6], 7);
    cc = Rol32(cc + F4(dd, aa, bb) + X[11] + 0x50A28BE6u, 15);
    b = Rol32(b + F1(c, d, a) + X[7], 9);
    bb = Rol32(bb + F4(cc, dd, aa) + X[4] + 0x50A28BE6u, 5);
    a = Rol32(a + F1(b, c, d) + X[8], 11);
    aa = Rol32(aa + F4(bb, cc, dd) + X[13] + 0x50A28BE6u, 7);
    d = Rol32(d + F1(a, b, c) + X[9], 13);
    dd = Rol32(dd + F4(aa, bb, cc) + X[6] + 0x50A28BE6u, 7);
    c = Rol32(c + F1(d, a, b) + X[10], 14);
    cc = Rol32(cc + F4(dd, aa, bb) + X[15] + 0x50A28BE6u, 8);
    b = Rol32(b + F1(c, d, a) + X[11], 15);
    bb = Rol32(bb + F4(cc, dd, aa) + X[8] + 0x50A28BE6u, 11);
    a = Rol32(a + F1(b, c, d) + X[12], 6);
    aa = Rol32(aa + F4(bb, cc, dd) + X[1] + 0x50A28BE6u, 14);
    d = Rol32(d + F1(a, b, c) + X[13], 7);
    dd = Rol32(dd + F4(aa, bb, cc) + X[10] + 0x50A28BE6u, 14);
    c = Rol32(c + F1(d, a, b) + X[14], 9);
    cc = Rol32(cc + F4(dd, aa, bb) + X[3] + 0x50A28BE6u, 12);
    b = Rol32(b + F1(c, d, a) + X[15], 8);
    bb = Rol32(bb + F4(cc, dd, aa) + X[12] + 0x50A28BE6u, 6);
    std::swap(a, aa);
    a = Rol32(a + F2(b, c, d) + X[7] + 0x5A827999u, 7);
    aa = Rol32(aa + F3(bb, cc, dd) + X[6] + 0x5C4DD124u, 9);
    d = Rol32(d + F2(a, b, c) + X[4] + 0x5A827999u, 6);
    dd = Rol32(dd + F3(aa, bb, cc) + X[11] + 0x5C4DD124u, 13);
    c = Rol32(c + F2(d, a, b) + X[13] + 0x5A827999u, 8);
    cc = Rol32(cc + F3(dd, aa, bb) + X[3] + 0x5C4DD124u, 15);
    b = Rol32(b + F2(c, d, a) + X[1] + 0x5A827999u, 13);
    bb = Rol32(bb + F3(cc, dd, aa) + X[7] + 0x5C4DD124u, 7);
    a = Rol32(a + F2(b, c, d) + X[10] + 0x5A827999u, 11);
    aa = Rol32(aa + F3(bb, cc, dd) + X[0] + 0x5C4DD124u, 12);
    d = Rol32(d + F2(a, b, c) + X[6] + 0x5A827999u, 9);
    dd = Rol32(dd + F3(aa, bb, cc) + X[13] + 0x5C4DD124u, 8);
    c = Rol32(c + F2(d, a, b) + X[15] + 0x5A827999u, 7);
    cc = Rol32(cc + F3(dd, aa, bb) + X[5] + 0x5C4DD124u, 9);
    b = Rol32(b + F2(c, d, a) + X[3] + 0x5A827999u, 15);
    bb = Rol32(bb + F3(cc, dd, aa) + X[10] + 0x5C4DD124u, 11);
    a = Rol32(a + F2(b, c, d) + X[12] + 0x5A827999u, 7);
    aa = Rol32(aa + F3(bb, cc, dd) + X[14] + 0x5C4DD124u, 7);
    d = Rol32(d + F2(a, b, c) + X[0] + 0x5A827999u, 12);
    dd = Rol32(dd + F3(aa, bb, cc) + X[15] + 0x5C4DD124u, 7);
    c = Rol32(c + F2(d, a, b) + X[9] + 0x5A827999u, 15);
    cc = Rol32(cc + F3(dd, aa, bb) + X[8] + 0x5C4DD124u, 12);
    b = Rol32(b + F2(c, d, a) + X[5] + 0x5A827999u, 9);
    bb = Rol32(bb + F3(cc, dd, aa) + X[12] + 0x5C4DD124u, 7);
    a = Rol32(a + F2(b, c, d) + X[2] + 0x5A827999u, 11);
    aa = Rol32(aa + F3(bb, cc, dd) + X[4] + 0x5C4DD124u, 6);
    d = Rol32(d + F2(a, b, c) + X[14] + 0x5A827999u, 7);
    dd = Rol32(dd + F3(aa, bb, cc) + X[9] + 0x5C4DD124u, 15);
    c = Rol32(c + F2(d, a, b) + X[11] + 0x5A827999u, 13);
    cc = Rol32(cc + F3(dd, aa, bb) + X[1] + 0x5C4DD124u, 13);
    b = Rol32(b + F2(c, d, a) + X[8] + 0x5A827999u, 12);
    bb = Rol32(bb + F3(cc, dd, aa) + X[2] + 0x5C4DD124u, 11);
    std::swap(b, bb);
    a = Rol32(a + F3(b, c, d) + X[3] + 0x6ED9EBA1u, 11);
    aa = Rol32(aa + F2(bb, cc, dd) + X[15] + 0x6D703EF3u, 9);
    d = Rol32(d + F3(a, b, c) + X[10] + 0x6ED9EBA1u, 13);
    dd = Rol32(dd + F2(aa, bb, cc) + X[5] + 0x6D703EF3u, 7);
    c = Rol32(c + F3(d, a, b) + X[14] + 0x6ED9EBA1u, 6);
    cc = Rol32(cc + F2(dd, aa, bb) + X[1] + 0x6D703EF3u, 15);
    b = Rol32(b + F3(c, d, a) + X[4] + 0x6ED9EBA1u, 7);
    bb = Rol32(bb + F2(cc, dd, aa) + X[3] + 0x6D703EF3u, 11);
    a = Rol32(a + F3(b, c, d) + X[9] + 0x6ED9EBA1u, 14);
    aa = Rol32(aa + F2(bb, cc, dd) + X[7] + 0x6D703EF3u, 8);
    d = Rol32(d + F3(a, b, c) + X[15] + 0x6ED9EBA1u, 9);
    dd = Rol32(dd + F2(aa, bb, cc) + X[14] + 0x6D703EF3u, 6);
    c = Rol32(c + F3(d, a, b) + X[8] + 0x6ED9EBA1u, 13);
    cc = Rol32(cc + F2(dd, aa, bb) + X[6] + 0x6D703EF3u, 6);
    b = Rol32(b + F3(c, d, a) + X[1] + 0x6ED9EBA1u, 15);
    bb = Rol32(bb + F2(cc, dd, aa) + X[9] + 0x6D703EF3u, 14);
    a = Rol32(a + F3(b, c, d) + X[2] + 0x6ED9EBA1u, 14);
    aa = Rol32(aa + F2(bb, cc, dd) + X[11] + 0x6D703EF3u, 12);
    d = Rol32(d + F3(a, b, c) + X[7] + 0x6ED9EBA1u, 8);
    dd = Rol32(dd + F2(aa, bb, cc) + X[8] + 0x6D703EF3u, 13);
    c = Rol32(c + F3(d, a, b) + X[0] + 0x6ED9EBA1u, 13);
    cc = Rol32(cc + F2(dd, aa, bb) + X[12] + 0x6D703EF3u, 5);
    b = Rol32(b + F3(c, d, a) + X[6] + 0x6ED9EBA1u, 6);
    bb = Rol32(bb + F2(cc, dd, aa) + X[2] + 0x6D703EF3u, 14);
    a = Rol32(a + F3(b, c, d) + X[13] + 0x6ED9EBA1u, 5);
    aa = Rol32(aa + F2(bb, cc, dd) + X[10] + 0x6D703EF3u, 13);
    d = Rol32(d + F3(a, b, c) + X[11] + 0x6ED9EBA1u, 12);
    dd = Rol32(dd + F2(aa, bb, cc) + X[0] + 0x6D703EF3u, 13);
    c = Rol32(c + F3(d, a, b) + X[5] + 0x6ED9EBA1u, 7);
    cc = Rol32(cc + F2(dd, aa, bb) + X[4] + 0x6D703EF3u, 7);
    b = Rol32(b + F3(c, d, a) + X[12] + 0x6ED9EBA1u, 5);
    bb = Rol32(bb + F2(cc, dd, aa) + X[13] + 0x6D703EF3u, 5);
    std::swap(c, cc);
    a = Rol32(a + F4(b, c, d) + X[1] + 0x8F1BBCDCu, 11);
    aa = Rol32(aa + F1(bb, cc, dd) + X[8], 15);
    d = Rol32(d + F4(a, b, c) + X[9] + 0x8F1BBCDCu, 12);
    dd = Rol32(dd + F1(aa, bb, cc) + X[6], 5);
    c = Rol32(c + F4(d, a, b) + X[11] + 0x8F1BBCDCu, 14);
    cc = Rol32(cc + F1(dd, aa, bb) + X[4], 8);
    b = Rol32(b + F4(c, d, a) + X[10] + 0x8F1BBCDCu, 15);
    bb = Rol32(bb + F1(cc, dd, aa) + X[1], 11);
    a = Rol32(a + F4(b, c, d) + X[0] + 0x8F1BBCDCu, 14);
    aa = Rol32(aa + F1(bb, cc, dd) + X[3], 14);
    d = Rol32(d + F4(a, b, c) + X[8] + 0x8F1BBCDCu, 15);
    dd = Rol32(dd + F1(aa, bb, cc) + X[11], 14);
    c = Rol32(c + F4(d, a, b) + X[12] + 0x8F1BBCDCu, 9);
    cc = Rol32(cc + F1(dd, aa, bb) + X[15], 6);
    b = Rol32(b + F4(c, d, a) + X[4] + 0x8F1BBCDCu, 8);
    bb = Rol32(bb + F1(cc, dd, aa) + X[0], 14);
    a = Rol32(a + F4(b, c, d) + X[13] + 0x8F1BBCDCu, 9);
    aa = Rol32(aa + F1(bb, cc, dd) + X[5], 6);
    d = Rol32(d + F4(a, b, c) + X[3] + 0x8F1BBCDCu, 14);
    dd = Rol32(dd + F1(aa, bb, cc) + X[12], 9);
    c = Rol32(c + F4(d, a, b) + X[7] + 0x8F1BBCDCu, 5);
    cc = Rol32(cc + F1(dd, aa, bb) + X[2], 12);
    b = Rol32(b + F4(c, d, a) + X[15] + 0x8F1BBCDCu, 6);
    bb = Rol32(bb + F1(cc, dd, aa) + X[13], 9);
    a = Rol32(a + F4(b, c, d) + X[14] + 0x8F1BBCDCu, 8);
    aa = Rol32(aa + F1(bb, cc, dd) + X[9], 12);
    d = Rol32(d + F4(a, b, c) + X[5] + 0x8F1BBCDCu, 6);
    dd = Rol32(dd + F1(aa, bb, cc) + X[7], 5);
    c = Rol32(c + F4(d, a, b) + X[6] + 0x8F1BBCDCu, 5);
    cc = Rol32(cc + F1(dd, aa, bb) + X[10], 15);
    b = Rol32(b + F4(c, d, a) + X[2] + 0x8F1BBCDCu, 12);
    bb = Rol32(bb + F1(cc, dd, aa) + X[14], 8);
    std::swap(d, dd);
    S[0] += a;
    S[1] += b;
    S[2] += c;
    S[3] += d;
    S[4] += aa;
    S[5] += bb;
    S[6] += cc;
    S[7] += dd;
}

inline void Ripemd320Compress(uint32_t* S, const uint32_t* X)
{
    uint32_t a = S[0], b = S[1], c = S[2], d = S[3], e = S[4];
    uint32_t aa = S[5], bb = S[6], cc = S[7], dd = S[8], ee = S[9];
    a = Rol32(a + F1(b, c, d) + X[0], 11) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[5] + 0x50A28BE6u, 8) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F1(a, b, c) + X[1], 14) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F5(aa, bb, cc) + X[14] + 0x50A28BE6u, 9) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F1(e, a, b) + X[2], 15) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F5(ee, aa, bb) + X[7] + 0x50A28BE6u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F1(d, e, a) + X[3], 12) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F5(dd, ee, aa) + X[0] + 0x50A28BE6u, 11) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F1(c, d, e) + X[4], 5) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F5(cc, dd, ee) + X[9] + 0x50A28BE6u, 13) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F1(b, c, d) + X[5], 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[2] + 0x50A28BE6u, 15) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F1(a, b, c) + X[6], 7) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F5(aa, bb, cc) + X[11] + 0x50A28BE6u, 15) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F1(e, a, b) + X[7], 9) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F5(ee, aa, bb) + X[4] + 0x50A28BE6u, 5) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F1(d, e, a) + X[8], 11) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F5(dd, ee, aa) + X[13] + 0x50A28BE6u, 7) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F1(c, d, e) + X[9], 13) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F5(cc, dd, ee) + X[6] + 0x50A28BE6u, 7) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F1(b, c, d) + X[10], 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[15] + 0x50A28BE6u, 8) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F1(a, b, c) + X[11], 15) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F5(aa, bb, cc) + X[8] + 0x50A28BE6u, 11) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F1(e, a, b) + X[12], 6) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F5(ee, aa, bb) + X[1] + 0x50A28BE6u, 14) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F1(d, e, a) + X[13], 7) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F5(dd, ee, aa) + X[10] + 0x50A28BE6u, 14) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F1(c, d, e) + X[14], 9) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F5(cc, dd, ee) + X[3] + 0x50A28BE6u, 12) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F1(b, c, d) + X[15], 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F5(bb, cc, dd) + X[12] + 0x50A28BE6u, 6) + ee;
    cc = Rol32(cc, 10);
    std::swap(a, aa);
    e = Rol32(e + F2(a, b, c) + X[7] + 0x5A827999u, 7) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[6] + 0x5C4DD124u, 9) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F2(e, a, b) + X[4] + 0x5A827999u, 6) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F4(ee, aa, bb) + X[11] + 0x5C4DD124u, 13) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F2(d, e, a) + X[13] + 0x5A827999u, 8) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F4(dd, ee, aa) + X[3] + 0x5C4DD124u, 15) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F2(c, d, e) + X[1] + 0x5A827999u, 13) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F4(cc, dd, ee) + X[7] + 0x5C4DD124u, 7) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F2(b, c, d) + X[10] + 0x5A827999u, 11) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F4(bb, cc, dd) + X[0] + 0x5C4DD124u, 12) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F2(a, b, c) + X[6] + 0x5A827999u, 9) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[13] + 0x5C4DD124u, 8) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F2(e, a, b) + X[15] + 0x5A827999u, 7) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F4(ee, aa, bb) + X[5] + 0x5C4DD124u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F2(d, e, a) + X[3] + 0x5A827999u, 15) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F4(dd, ee, aa) + X[10] + 0x5C4DD124u, 11) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F2(c, d, e) + X[12] + 0x5A827999u, 7) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F4(cc, dd, ee) + X[14] + 0x5C4DD124u, 7) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F2(b, c, d) + X[0] + 0x5A827999u, 12) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F4(bb, cc, dd) + X[15] + 0x5C4DD124u, 7) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F2(a, b, c) + X[9] + 0x5A827999u, 15) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[8] + 0x5C4DD124u, 12) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F2(e, a, b) + X[5] + 0x5A827999u, 9) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F4(ee, aa, bb) + X[12] + 0x5C4DD124u, 7) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F2(d, e, a) + X[2] + 0x5A827999u, 11) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F4(dd, ee, aa) + X[4] + 0x5C4DD124u, 6) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F2(c, d, e) + X[14] + 0x5A827999u, 7) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F4(cc, dd, ee) + X[9] + 0x5C4DD124u, 15) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F2(b, c, d) + X[11] + 0x5A827999u, 13) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F4(bb, cc, dd) + X[1] + 0x5C4DD124u, 13) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F2(a, b, c) + X[8] + 0x5A827999u, 12) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F4(aa, bb, cc) + X[2] + 0x5C4DD124u, 11) + dd;
    bb = Rol32(bb, 10);
    std::swap(b, bb);
    d = Rol32(d + F3(e, a, b) + X[3] + 0x6ED9EBA1u, 11) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[15] + 0x6D703EF3u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F3(d, e, a) + X[10] + 0x6ED9EBA1u, 13) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F3(dd, ee, aa) + X[5] + 0x6D703EF3u, 7) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F3(c, d, e) + X[14] + 0x6ED9EBA1u, 6) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F3(cc, dd, ee) + X[1] + 0x6D703EF3u, 15) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F3(b, c, d) + X[4] + 0x6ED9EBA1u, 7) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F3(bb, cc, dd) + X[3] + 0x6D703EF3u, 11) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F3(a, b, c) + X[9] + 0x6ED9EBA1u, 14) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F3(aa, bb, cc) + X[7] + 0x6D703EF3u, 8) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F3(e, a, b) + X[15] + 0x6ED9EBA1u, 9) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[14] + 0x6D703EF3u, 6) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F3(d, e, a) + X[8] + 0x6ED9EBA1u, 13) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F3(dd, ee, aa) + X[6] + 0x6D703EF3u, 6) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F3(c, d, e) + X[1] + 0x6ED9EBA1u, 15) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F3(cc, dd, ee) + X[9] + 0x6D703EF3u, 14) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F3(b, c, d) + X[2] + 0x6ED9EBA1u, 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F3(bb, cc, dd) + X[11] + 0x6D703EF3u, 12) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F3(a, b, c) + X[7] + 0x6ED9EBA1u, 8) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F3(aa, bb, cc) + X[8] + 0x6D703EF3u, 13) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F3(e, a, b) + X[0] + 0x6ED9EBA1u, 13) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[12] + 0x6D703EF3u, 5) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F3(d, e, a) + X[6] + 0x6ED9EBA1u, 6) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F3(dd, ee, aa) + X[2] + 0x6D703EF3u, 14) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F3(c, d, e) + X[13] + 0x6ED9EBA1u, 5) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F3(cc, dd, ee) + X[10] + 0x6D703EF3u, 13) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F3(b, c, d) + X[11] + 0x6ED9EBA1u, 12) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F3(bb, cc, dd) + X[0] + 0x6D703EF3u, 13) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F3(a, b, c) + X[5] + 0x6ED9EBA1u, 7) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F3(aa, bb, cc) + X[4] + 0x6D703EF3u, 7) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F3(e, a, b) + X[12] + 0x6ED9EBA1u, 5) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F3(ee, aa, bb) + X[13] + 0x6D703EF3u, 5) + cc;
    aa = Rol32(aa, 10);
    std::swap(c, cc);
    c = Rol32(c + F4(d, e, a) + X[1] + 0x8F1BBCDCu, 11) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[8] + 0x7A6D76E9u, 15) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F4(c, d, e) + X[9] + 0x8F1BBCDCu, 12) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F2(cc, dd, ee) + X[6] + 0x7A6D76E9u, 5) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F4(b, c, d) + X[11] + 0x8F1BBCDCu, 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F2(bb, cc, dd) + X[4] + 0x7A6D76E9u, 8) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F4(a, b, c) + X[10] + 0x8F1BBCDCu, 15) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F2(aa, bb, cc) + X[1] + 0x7A6D76E9u, 11) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F4(e, a, b) + X[0] + 0x8F1BBCDCu, 14) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F2(ee, aa, bb) + X[3] + 0x7A6D76E9u, 14) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F4(d, e, a) + X[8] + 0x8F1BBCDCu, 15) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[11] + 0x7A6D76E9u, 14) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F4(c, d, e) + X[12] + 0x8F1BBCDCu, 9) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F2(cc, dd, ee) + X[15] + 0x7A6D76E9u, 6) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F4(b, c, d) + X[4] + 0x8F1BBCDCu, 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F2(bb, cc, dd) + X[0] + 0x7A6D76E9u, 14) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F4(a, b, c) + X[13] + 0x8F1BBCDCu, 9) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F2(aa, bb, cc) + X[5] + 0x7A6D76E9u, 6) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F4(e, a, b) + X[3] + 0x8F1BBCDCu, 14) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F2(ee, aa, bb) + X[12] + 0x7A6D76E9u, 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F4(d, e, a) + X[7] + 0x8F1BBCDCu, 5) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[2] + 0x7A6D76E9u, 12) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F4(c, d, e) + X[15] + 0x8F1BBCDCu, 6) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F2(cc, dd, ee) + X[13] + 0x7A6D76E9u, 9) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F4(b, c, d) + X[14] + 0x8F1BBCDCu, 8) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F2(bb, cc, dd) + X[9] + 0x7A6D76E9u, 12) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F4(a, b, c) + X[5] + 0x8F1BBCDCu, 6) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F2(aa, bb, cc) + X[7] + 0x7A6D76E9u, 5) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F4(e, a, b) + X[6] + 0x8F1BBCDCu, 5) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F2(ee, aa, bb) + X[10] + 0x7A6D76E9u, 15) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F4(d, e, a) + X[2] + 0x8F1BBCDCu, 12) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F2(dd, ee, aa) + X[14] + 0x7A6D76E9u, 8) + bb;
    ee = Rol32(ee, 10);
    std::swap(d, dd);
    b = Rol32(b + F5(c, d, e) + X[4] + 0xA953FD4Eu, 9) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[12], 8) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F5(b, c, d) + X[0] + 0xA953FD4Eu, 15) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F1(bb, cc, dd) + X[15], 5) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F5(a, b, c) + X[5] + 0xA953FD4Eu, 5) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F1(aa, bb, cc) + X[10], 12) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F5(e, a, b) + X[9] + 0xA953FD4Eu, 11) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F1(ee, aa, bb) + X[4], 9) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F5(d, e, a) + X[7] + 0xA953FD4Eu, 6) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F1(dd, ee, aa) + X[1], 12) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F5(c, d, e) + X[12] + 0xA953FD4Eu, 8) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[5], 5) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F5(b, c, d) + X[2] + 0xA953FD4Eu, 13) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F1(bb, cc, dd) + X[8], 14) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F5(a, b, c) + X[10] + 0xA953FD4Eu, 12) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F1(aa, bb, cc) + X[7], 6) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F5(e, a, b) + X[14] + 0xA953FD4Eu, 5) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F1(ee, aa, bb) + X[6], 8) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F5(d, e, a) + X[1] + 0xA953FD4Eu, 12) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F1(dd, ee, aa) + X[2], 13) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F5(c, d, e) + X[3] + 0xA953FD4Eu, 13) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[13], 6) + aa;
    dd = Rol32(dd, 10);
    a = Rol32(a + F5(b, c, d) + X[8] + 0xA953FD4Eu, 14) + e;
    c = Rol32(c, 10);
    aa = Rol32(aa + F1(bb, cc, dd) + X[14], 5) + ee;
    cc = Rol32(cc, 10);
    e = Rol32(e + F5(a, b, c) + X[11] + 0xA953FD4Eu, 11) + d;
    b = Rol32(b, 10);
    ee = Rol32(ee + F1(aa, bb, cc) + X[0], 15) + dd;
    bb = Rol32(bb, 10);
    d = Rol32(d + F5(e, a, b) + X[6] + 0xA953FD4Eu, 8) + c;
    a = Rol32(a, 10);
    dd = Rol32(dd + F1(ee, aa, bb) + X[3], 13) + cc;
    aa = Rol32(aa, 10);
    c = Rol32(c + F5(d, e, a) + X[15] + 0xA953FD4Eu, 5) + b;
    e = Rol32(e, 10);
    cc = Rol32(cc + F1(dd, ee, aa) + X[9], 11) + bb;
    ee = Rol32(ee, 10);
    b = Rol32(b + F5(c, d, e) + X[13] + 0xA953FD4Eu, 6) + a;
    d = Rol32(d, 10);
    bb = Rol32(bb + F1(cc, dd, ee) + X[11], 11) + aa;
    dd = Rol32(dd, 10);
    std::swap(e, ee);
    S[0] += a;
    S[1] += b;
    S[2] += c;
    S[3] += d;
    S[4] += e;
    S[5] += aa;
    S[6] += bb;
    S[7] += cc;
    S[8] += dd;
    S[9] += ee;
}

using TCompressFunc = void (*)(uint32_t*, const uint32_t*);

// Reads each block as sixteen little-endian words into a local copy, which is
// wiped afterwards so that no message words stay behind on the stack.
template <TCompressFunc ACompress> void RipemdBlocks(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    uint32_t x[16];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = Load32LE(AData + 4 * i);
        ACompress(AState, x);
    }
    WipeMemory(x, sizeof(x));
}

} // namespace

// ---------------------------------------------------------------------------

THashRIPEMD::THashRIPEMD() : THashMDBase(4, 16) { Initialize(); }

void THashRIPEMD::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<RipemdCompress>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<RipemdCompress>(State.data(), AData, ABlockCount);
}

THashRIPEMD128::THashRIPEMD128() : THashMDBase(4, 16) { Initialize(); }

void THashRIPEMD128::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Ripemd128Compress>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD128::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Ripemd128Compress>(State.data(), AData, ABlockCount);
}

THashRIPEMD160::THashRIPEMD160() : THashMDBase(5, 20) { Initialize(); }

void THashRIPEMD160::Initialize()
{
    State[4] = 0xC3D2E1F0;
    THashMDBase::Initialize();
}

void THashRIPEMD160::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Ripemd160Compress>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD160::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Ripemd160Compress>(State.data(), AData, ABlockCount);
}

THashRIPEMD256::THashRIPEMD256() : THashMDBase(8, 32) { Initialize(); }

void THashRIPEMD256::Initialize()
{
    State[4] = 0x76543210;
    State[5] = 0xFEDCBA98;
    State[6] = 0x89ABCDEF;
    State[7] = 0x01234567;
    THashMDBase::Initialize();
}

void THashRIPEMD256::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Ripemd256Compress>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD256::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Ripemd256Compress>(State.data(), AData, ABlockCount);
}

THashRIPEMD320::THashRIPEMD320() : THashMDBase(10, 40) { Initialize(); }

void THashRIPEMD320::Initialize()
{
    State[4] = 0xC3D2E1F0;
    State[5] = 0x76543210;
    State[6] = 0xFEDCBA98;
    State[7] = 0x89ABCDEF;
    State[8] = 0x01234567;
    State[9] = 0x3C2D1E0F;
    THashMDBase::Initialize();
}

void THashRIPEMD320::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Ripemd320Compress>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD320::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Ripemd320Compress>(State.data(), AData, ABlockCount);
}
