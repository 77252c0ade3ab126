/*
 * Runs the MD4 compression over a run of 64-byte blocks. Md4Blocks reads each block as sixteen
 * words, runs three rounds of sixteen steps on a working copy of the four state words and adds
 * that copy back into the state. THashMD4 passes it the State array that THashMDBase owns, and
 * padding and the digest come from that base's Finish and GetResult. TransformBlock and
 * TransformBlocks differ only in how the block address is formed.
 */
#include "QorHash64FuncsMD.h"
#include "QorHash64FuncsWords.h"

using hashwords::Load32LE;
using hashwords::Rol32;

namespace {

// Bitwise select: where b has a 1 the result takes c, otherwise d, because d ^ (b & (c ^ d)) is c
// ^ d ^ d when b is 1 and d when b is 0.
#define MD4_F(a, b, c, d, x, s) a = Rol32(a + ((d) ^ ((b) & ((c) ^ (d)))) + (x), s);
// Bitwise majority of b, c and d, plus the round-two constant.
#define MD4_G(a, b, c, d, x, s) a = Rol32(a + (((b) & (c)) | ((d) & ((b) | (c)))) + (x) + 0x5A827999u, s);
// Bitwise parity of b, c and d, plus the round-three constant.
#define MD4_H(a, b, c, d, x, s) a = Rol32(a + ((b) ^ (c) ^ (d)) + (x) + 0x6ED9EBA1u, s);

// AState must hold four words and AData must hold 64 * ABlockCount bytes. With a count of zero,
// the state is written back unchanged.
void Md4Blocks(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    uint32_t x[16];
    uint32_t a0 = AState[0], b0 = AState[1], c0 = AState[2], d0 = AState[3];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = Load32LE(AData + 4 * i);
        uint32_t a = a0, b = b0, c = c0, d = d0;
        // Round one takes the words in order with shifts 3, 7, 11, 19. Round two takes them
        // column-wise (0, 4, 8, 12, 1, ...) with 3, 5, 9, 13. Round three takes 0, 8, 4, 12, 2,
        // 10, ... with 3, 9, 11, 15.
        MD4_F(a, b, c, d, x[0], 3)
        MD4_F(d, a, b, c, x[1], 7)
        MD4_F(c, d, a, b, x[2], 11) MD4_F(b, c, d, a, x[3], 19) MD4_F(a, b, c, d, x[4], 3) MD4_F(d, a, b, c, x[5], 7)
            MD4_F(c, d, a, b, x[6], 11) MD4_F(b, c, d, a, x[7], 19) MD4_F(a, b, c, d, x[8], 3)
                MD4_F(d, a, b, c, x[9], 7) MD4_F(c, d, a, b, x[10], 11) MD4_F(b, c, d, a, x[11], 19)
                    MD4_F(a, b, c, d, x[12], 3) MD4_F(d, a, b, c, x[13], 7) MD4_F(c, d, a, b, x[14],
                                                                                  11) MD4_F(b, c, d, a, x[15], 19)

                        MD4_G(a, b, c, d, x[0], 3) MD4_G(d, a, b, c, x[4], 5) MD4_G(c, d, a, b, x[8], 9)
                            MD4_G(b, c, d, a, x[12], 13) MD4_G(a, b, c, d, x[1], 3) MD4_G(d, a, b, c, x[5], 5)
                                MD4_G(c, d, a, b, x[9], 9) MD4_G(b, c, d, a, x[13], 13) MD4_G(a, b, c, d, x[2], 3)
                                    MD4_G(d, a, b, c, x[6], 5) MD4_G(c, d, a, b, x[10], 9) MD4_G(b, c, d, a, x[14], 13)
                                        MD4_G(a, b, c, d, x[3], 3) MD4_G(d, a, b, c, x[7], 5)
                                            MD4_G(c, d, a, b, x[11], 9) MD4_G(b, c, d, a, x[15], 13)

                                                MD4_H(a, b, c, d, x[0], 3) MD4_H(d, a, b, c, x[8], 9)
                                                    MD4_H(c, d, a, b, x[4], 11) MD4_H(b, c, d, a, x[12], 15)
                                                        MD4_H(a, b, c, d, x[2], 3) MD4_H(d, a, b, c, x[10], 9)
                                                            MD4_H(c, d, a, b, x[6], 11) MD4_H(b, c, d, a, x[14], 15)
                                                                MD4_H(a, b, c, d, x[1], 3) MD4_H(d, a, b, c, x[9], 9)
                                                                    MD4_H(c, d, a, b, x[5], 11)
                                                                        MD4_H(b, c, d, a, x[13], 15)
                                                                            MD4_H(a, b, c, d, x[3], 3)
                                                                                MD4_H(d, a, b, c, x[11], 9)
                                                                                    MD4_H(c, d, a, b, x[7], 11)
                                                                                        MD4_H(b, c, d, a, x[15], 15)

                                                                                            a0 += a;
        // The feed-forward adds the block's input state modulo 2^32.
        b0 += b;
        c0 += c;
        d0 += d;
    }
    AState[0] = a0;
    AState[1] = b0;
    AState[2] = c0;
    AState[3] = d0;
    WipeMemory(x, sizeof(x));
}

} // namespace

THashMD4::THashMD4() : THashMDBase(4, 16) { Initialize(); }

// The length argument is ignored: exactly one block at AData + AIndex is hashed, so 64 bytes must
// be readable there.
void THashMD4::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    Md4Blocks(State.data(), AData + AIndex, 1);
}

// AData must hold 64 * ABlockCount bytes, and no offset is applied.
void THashMD4::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    Md4Blocks(State.data(), AData, ABlockCount);
}
