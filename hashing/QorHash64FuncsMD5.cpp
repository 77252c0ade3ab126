/*
 * Runs the MD5 compression over runs of 64-byte blocks. Md5Blocks keeps the four state words in
 * locals across the whole run. For each block it loads sixteen message words, runs four rounds of
 * sixteen steps on a working copy, adds the copy back and stores the state once at the end.
 * THashMD5 points it at the State array kept by THashMDBase, whose Finish and GetResult handle
 * padding and the digest. Each step updates one variable, rotates it and adds the next variable.
 */
#include "QorHash64FuncsMD.h"
#include "QorHash64FuncsWords.h"

using hashwords::Load32LE;
using hashwords::Rol32;

namespace {

// G and the additions are split so that each step's longest dependency runs
// through b only; the round functions are the standard ones.
#define MD5_F(a, b, c, d, x, s, k)                                                                                     \
    a += ((d) ^ ((b) & ((c) ^ (d)))) + (x) + (k);                                                                      \
    a = Rol32(a, s) + (b);
// Computes the G function (b & d) | (c & ~d). No bit can be set in both terms, since one needs d =
// 1 and the other d = 0, so their OR equals their sum and they can be added one at a time. The
// term c & ~d, the word and the constant do not involve b, so they are added before b's value is
// ready; only b & d waits for it. For example, if d is 0xFFFF0000, only b supplies the high 16
// bits and only c the low 16.
#define MD5_G(a, b, c, d, x, s, k)                                                                                     \
    a += ((c) & ~(d)) + (x) + (k);                                                                                     \
    a += (b) & (d);                                                                                                    \
    a = Rol32(a, s) + (b);
// Bitwise parity of b, c and d; round three cycles shifts 4, 11, 16, 23.
#define MD5_H(a, b, c, d, x, s, k)                                                                                     \
    a += ((b) ^ (c) ^ (d)) + (x) + (k);                                                                                \
    a = Rol32(a, s) + (b);
// c ^ (b | ~d): where d is 0 the term b | ~d is all ones, so the result is ~c there. Round four
// cycles shifts 6, 10, 15, 21.
#define MD5_I(a, b, c, d, x, s, k)                                                                                     \
    a += ((c) ^ ((b) | ~(d))) + (x) + (k);                                                                             \
    a = Rol32(a, s) + (b);

// AState must hold four words and AData must hold 64 * ABlockCount bytes. A count of zero stores
// the state back unchanged.
void Md5Blocks(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    uint32_t x[16];
    // The state stays in these locals across all blocks, so memory is written only after the last
    // block.
    uint32_t a0 = AState[0], b0 = AState[1], c0 = AState[2], d0 = AState[3];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        // Each word is used once per round, four times per block, so all sixteen are loaded up
        // front.
        for (int i = 0; i < 16; ++i)
            x[i] = Load32LE(AData + 4 * i);
        // The working copy keeps a0 to d0 intact for the feed-forward after the 64 steps.
        uint32_t a = a0, b = b0, c = c0, d = d0;
        // In round one, step i uses word i with shifts 7, 12, 17, 22 in turn. Rounds two, three
        // and four use word (1 + 5i) mod 16, (5 + 3i) mod 16 and 7i mod 16. For example, in round
        // two, step 3 takes word 16 mod 16 = 0 and step 4 takes word 21 mod 16 = 5. Each step has
        // its own 32-bit constant k.
        MD5_F(a, b, c, d, x[0], 7, 0xd76aa478)
        MD5_F(d, a, b, c, x[1], 12, 0xe8c7b756)
        MD5_F(c, d, a, b, x[2], 17, 0x242070db) MD5_F(b, c, d, a, x[3], 22, 0xc1bdceee) MD5_F(
            a, b, c, d, x[4], 7, 0xf57c0faf) MD5_F(d, a, b, c, x[5], 12,
                                                   0x4787c62a) MD5_F(c, d, a, b, x[6], 17,
                                                                     0xa8304613) MD5_F(b, c, d, a, x[7], 22, 0xfd469501)
            MD5_F(a, b, c, d, x[8], 7, 0x698098d8) MD5_F(d, a, b, c, x[9], 12, 0x8b44f7af) MD5_F(
                c, d,
                a, b,
                x[10], 17, 0xffff5bb1) MD5_F(b, c, d, a, x[11], 22, 0x895cd7be)
                MD5_F(a, b, c, d, x[12], 7, 0x6b901122) MD5_F(d, a, b, c, x[13], 12, 0xfd987193) MD5_F(
                    c, d,
                    a, b,
                    x[14], 17, 0xa679438e) MD5_F(b, c, d, a, x[15], 22, 0x49b40821)

                    MD5_G(a, b, c, d, x[1], 5, 0xf61e2562) MD5_G(d, a, b, c, x[6], 9, 0xc040b340) MD5_G(
                        c, d, a, b,
                        x[11], 14, 0x265e5a51) MD5_G(b, c, d, a, x[0], 20, 0xe9b6c7aa)
                        MD5_G(a, b, c, d, x[5], 5, 0xd62f105d) MD5_G(d, a, b, c, x[10], 9, 0x02441453) MD5_G(
                            c, d, a, b,
                            x[15], 14, 0xd8a1e681) MD5_G(b, c, d, a, x[4], 20, 0xe7d3fbc8)
                            MD5_G(a, b, c, d, x[9], 5, 0x21e1cde6) MD5_G(d, a, b, c, x[14], 9, 0xc33707d6) MD5_G(
                                c, d, a,
                                b, x[3], 14, 0xf4d50d87) MD5_G(b, c, d, a, x[8], 20, 0x455a14ed)
                                MD5_G(a, b, c, d, x[13], 5,
                                      0xa9e3e905) MD5_G(d, a, b, c, x[2], 9, 0xfcefa3f8)
                                    MD5_G(c, d, a, b, x[7], 14,
                                          0x676f02d9) MD5_G(b, c, d, a, x[12], 20, 0x8d2a4c8a)

                                        MD5_H(a, b, c, d, x[5], 4, 0xfffa3942) MD5_H(d, a, b, c, x[8], 11, 0x8771f681) MD5_H(
                                            c, d,
                                            a, b,
                                            x[11], 16, 0x6d9d6122) MD5_H(b, c, d, a, x[14], 23, 0xfde5380c)
                                            MD5_H(a, b, c, d, x[1], 4, 0xa4beea44) MD5_H(
                                                d, a,
                                                b,
                                                c, x[4], 11, 0x4bdecfa9) MD5_H(c, d, a, b, x[7], 16, 0xf6bb4b60)
                                                MD5_H(b, c, d, a, x[10], 23, 0xbebfbc70) MD5_H(
                                                    a, b,
                                                    c, d,
                                                    x[13], 4,
                                                    0x289b7ec6) MD5_H(d, a, b, c, x[0], 11, 0xeaa127fa)
                                                    MD5_H(c, d, a, b, x[3], 16,
                                                          0xd4ef3085) MD5_H(b, c, d, a, x[6], 23, 0x04881d05)
                                                        MD5_H(a, b, c, d, x[9], 4,
                                                              0xd9d4d039) MD5_H(d, a, b, c, x[12], 11, 0xe6db99e5)
                                                            MD5_H(c, d, a, b, x[15], 16,
                                                                  0x1fa27cf8) MD5_H(b, c, d, a, x[2], 23, 0xc4ac5665)

                                                                MD5_I(a, b, c, d, x[0], 6, 0xf4292244) MD5_I(
                                                                    d, a, b,
                                                                    c, x[7], 10,
                                                                    0x432aff97) MD5_I(c, d, a, b, x[14], 15, 0xab9423a7)
                                                                    MD5_I(b, c, d, a, x[5], 21, 0xfc93a039) MD5_I(
                                                                        a, b, c, d,
                                                                        x[12], 6,
                                                                        0x655b59c3)
                                                                        MD5_I(d, a, b, c, x[3], 10, 0x8f0ccc92) MD5_I(
                                                                            c, d, a, b,
                                                                            x[10], 15, 0xffeff47d)
                                                                            MD5_I(b, c, d, a, x[1], 21, 0x85845dd1) MD5_I(
                                                                                a, b,
                                                                                c,
                                                                                d, x[8], 6,
                                                                                0x6fa87e4f)
                                                                                MD5_I(d, a, b, c, x[15], 10, 0xfe2ce6e0)
                                                                                    MD5_I(c, d, a, b, x[6], 15,
                                                                                          0xa3014314)
                                                                                        MD5_I(b, c, d, a, x[13], 21,
                                                                                              0x4e0811a1)
                                                                                            MD5_I(a, b, c, d, x[4], 6,
                                                                                                  0xf7537e82)
                                                                                                MD5_I(d, a, b, c, x[11],
                                                                                                      10,
                                                                                                      0xbd3af235)
                                                                                                    MD5_I(c, d, a, b,
                                                                                                          x[2], 15,
                                                                                                          0x2ad7d2bb)
                                                                                                        MD5_I(
                                                                                                            b, c,
                                                                                                            d,
                                                                                                            a, x[9], 21,
                                                                                                            0xeb86d391)

                                                                                                            a0 += a;
        // The feed-forward is addition modulo 2^32: a0 = 0xFFFFFFFF plus a = 2 gives 1.
        b0 += b;
        c0 += c;
        d0 += d;
    }
    // Stores the final state once, after every block has been processed.
    AState[0] = a0;
    AState[1] = b0;
    AState[2] = c0;
    AState[3] = d0;
    WipeMemory(x, sizeof(x));
}

} // namespace

// Four state words and a 16-byte digest; calling Initialize here makes a new object ready for
// data.
THashMD5::THashMD5() : THashMDBase(4, 16) { Initialize(); }

// The length argument is ignored: exactly one block at AData + AIndex is hashed, so 64 bytes must
// be readable from there.
void THashMD5::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    Md5Blocks(State.data(), AData + AIndex, 1);
}

// Processes ABlockCount consecutive blocks starting at AData, with no offset applied.
void THashMD5::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    Md5Blocks(State.data(), AData, ABlockCount);
}
