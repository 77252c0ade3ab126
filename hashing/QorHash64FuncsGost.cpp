#include "QorHash64FuncsGost.h"
#include "QorHash64FuncsWords.h"

#include <algorithm>
#include <array>
#include <cstring>

using hashwords::Load32LE;

namespace {

// S-boxes of the test parameter set, one row per 4-bit position of the round input.
constexpr uint8_t kGostSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3}, {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11}, {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2}, {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12}, {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

// Table k answers byte k - 1 of the round input (byte 0 the least significant).
struct TGostTables {
    std::array<uint32_t, 256> GostRoundTable1, GostRoundTable2, GostRoundTable3, GostRoundTable4;
};

constexpr uint32_t Ror(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Each table answers one byte of the round input: both nibbles substituted and
// already moved to where the rotation by 11 bits puts them, so that a round costs
// four look-ups. Built by the compiler; only read at run time.
constexpr TGostTables BuildGostTables()
{
    TGostTables t{};
    for (uint32_t a = 0; a < 16; ++a)
        for (uint32_t b = 0; b < 16; ++b) {
            const uint32_t i = 16 * a + b;
            t.GostRoundTable1[i] = (uint32_t(kGostSBox[1][a]) << 15) | (uint32_t(kGostSBox[0][b]) << 11);
            t.GostRoundTable2[i] = (uint32_t(kGostSBox[3][a]) << 23) | (uint32_t(kGostSBox[2][b]) << 19);
            t.GostRoundTable3[i] = Ror(kGostSBox[5][a], 1) | (uint32_t(kGostSBox[4][b]) << 27);
            t.GostRoundTable4[i] = (uint32_t(kGostSBox[7][a]) << 7) | (uint32_t(kGostSBox[6][b]) << 3);
        }
    return t;
}

constexpr TGostTables GostTables = BuildGostTables();

inline uint32_t GostRound(uint32_t x)
{
    return GostTables.GostRoundTable1[x & 0xFF] ^ GostTables.GostRoundTable2[(x >> 8) & 0xFF] ^
        GostTables.GostRoundTable3[(x >> 16) & 0xFF] ^ GostTables.GostRoundTable4[x >> 24];
}

// The four quarters of H through the cipher in simple substitution mode, each
// with its own key (K[q] holds key q's eight words): key words 1 to 8 three
// times, then 8 down to 1. The four encryptions are independent, so they run
// side by side: each round's table look-ups wait on the round before, and four
// chains keep the processor busy where one would leave it waiting.
inline void GostEncrypt4(const uint32_t (*K)[8], const uint32_t* H, uint32_t* S)
{
    uint32_t a1 = H[0], a2 = H[1], b1 = H[2], b2 = H[3], c1 = H[4], c2 = H[5], d1 = H[6], d2 = H[7];
#define GOST_ROUNDS(i, j)                                                                                              \
    a2 ^= GostRound(a1 + K[0][i]);                                                                                     \
    b2 ^= GostRound(b1 + K[1][i]);                                                                                     \
    c2 ^= GostRound(c1 + K[2][i]);                                                                                     \
    d2 ^= GostRound(d1 + K[3][i]);                                                                                     \
    a1 ^= GostRound(a2 + K[0][j]);                                                                                     \
    b1 ^= GostRound(b2 + K[1][j]);                                                                                     \
    c1 ^= GostRound(c2 + K[2][j]);                                                                                     \
    d1 ^= GostRound(d2 + K[3][j]);
    for (int pass = 0; pass < 3; ++pass) {
        GOST_ROUNDS(0, 1) GOST_ROUNDS(2, 3) GOST_ROUNDS(4, 5) GOST_ROUNDS(6, 7)
    }
    GOST_ROUNDS(7, 6)
    GOST_ROUNDS(5, 4)
    GOST_ROUNDS(3, 2) GOST_ROUNDS(1, 0)
#undef GOST_ROUNDS
        S[0] = a2;
    S[1] = a1;
    S[2] = b2;
    S[3] = b1;
    S[4] = c2;
    S[5] = c1;
    S[6] = d2;
    S[7] = d1;
}

// Transformation P: the 32 key bytes are the 4 x 8 byte matrix of W transposed.
inline void GostKeyFromW(const uint32_t* W, uint32_t* K)
{
    for (int k = 0; k < 8; ++k) {
        const int shift = 8 * (k & 3), half = k >> 2;
        K[k] = ((W[half] >> shift) & 0xFF) | (((W[2 + half] >> shift) & 0xFF) << 8) |
            (((W[4 + half] >> shift) & 0xFF) << 16) | (((W[6 + half] >> shift) & 0xFF) << 24);
    }
}

// H := f(H, M): the four keys from H and M, encryption of the four quarters of
// H, then the shift-register mixing psi^61(H xor psi(M xor psi^12(S))) written
// out as exclusive ors of its 16-bit pieces.
void GostStepHash(uint32_t* H, const uint32_t* M)
{
    uint32_t U[8], V[8], W[8], K[4][8], S[8];
    for (int i = 0; i < 8; ++i) {
        U[i] = H[i];
        V[i] = M[i];
        W[i] = U[i] ^ V[i];
    }
    GostKeyFromW(W, K[0]);
    for (int key = 1; key < 4; ++key) {
        // U := A(U) xor C, V := A(A(V)), with A(y4|y3|y2|y1) = (y1 xor y2)|y4|y3|y2;
        // C is zero but for the third key.
        const uint32_t u0 = U[0], u1 = U[1];
        U[0] = U[2];
        U[1] = U[3];
        U[2] = U[4];
        U[3] = U[5];
        U[4] = U[6];
        U[5] = U[7];
        U[6] = u0 ^ U[0];
        U[7] = u1 ^ U[1];
        if (key == 2) {
            U[0] ^= 0xFF00FF00u;
            U[1] ^= 0xFF00FF00u;
            U[2] ^= 0x00FF00FFu;
            U[3] ^= 0x00FF00FFu;
            U[4] ^= 0x00FFFF00u;
            U[5] ^= 0xFF0000FFu;
            U[6] ^= 0x000000FFu;
            U[7] ^= 0xFF00FFFFu;
        }
        const uint32_t v0 = V[0], v1 = V[1], v2 = V[2], v3 = V[3];
        V[0] = V[4];
        V[1] = V[5];
        V[2] = V[6];
        V[3] = V[7];
        V[4] = v0 ^ v2;
        V[5] = v1 ^ v3;
        V[6] = v2 ^ V[0];
        V[7] = v3 ^ V[1];
        for (int i = 0; i < 8; ++i)
            W[i] = U[i] ^ V[i];
        GostKeyFromW(W, K[key]);
    }
    GostEncrypt4(K, H, S);
    // 16-bit pieces, piece 0 the least significant.
    const uint32_t s0 = S[0] & 0xFFFF, s1 = S[0] >> 16, s2 = S[1] & 0xFFFF, s3 = S[1] >> 16;
    const uint32_t s4 = S[2] & 0xFFFF, s5 = S[2] >> 16, s6 = S[3] & 0xFFFF, s7 = S[3] >> 16;
    const uint32_t s8 = S[4] & 0xFFFF, s9 = S[4] >> 16, s10 = S[5] & 0xFFFF, s11 = S[5] >> 16;
    const uint32_t s12 = S[6] & 0xFFFF, s13 = S[6] >> 16, s14 = S[7] & 0xFFFF, s15 = S[7] >> 16;
    // u = psi^12(S) xor M
    const uint32_t u0 = s12 ^ (M[0] & 0xFFFF);
    const uint32_t u1 = s13 ^ (M[0] >> 16);
    const uint32_t u2 = s14 ^ (M[1] & 0xFFFF);
    const uint32_t u3 = s15 ^ (M[1] >> 16);
    const uint32_t u4 = s0 ^ s1 ^ s2 ^ s3 ^ s12 ^ s15 ^ (M[2] & 0xFFFF);
    const uint32_t u5 = s0 ^ s4 ^ s12 ^ s13 ^ s15 ^ (M[2] >> 16);
    const uint32_t u6 = s0 ^ s2 ^ s3 ^ s5 ^ s12 ^ s13 ^ s14 ^ s15 ^ (M[3] & 0xFFFF);
    const uint32_t u7 = s0 ^ s2 ^ s4 ^ s6 ^ s12 ^ s13 ^ s14 ^ (M[3] >> 16);
    const uint32_t u8 = s1 ^ s3 ^ s5 ^ s7 ^ s13 ^ s14 ^ s15 ^ (M[4] & 0xFFFF);
    const uint32_t u9 = s0 ^ s1 ^ s3 ^ s4 ^ s6 ^ s8 ^ s12 ^ s14 ^ (M[4] >> 16);
    const uint32_t u10 = s1 ^ s2 ^ s4 ^ s5 ^ s7 ^ s9 ^ s13 ^ s15 ^ (M[5] & 0xFFFF);
    const uint32_t u11 = s0 ^ s1 ^ s5 ^ s6 ^ s8 ^ s10 ^ s12 ^ s14 ^ s15 ^ (M[5] >> 16);
    const uint32_t u12 = s0 ^ s3 ^ s6 ^ s7 ^ s9 ^ s11 ^ s12 ^ s13 ^ (M[6] & 0xFFFF);
    const uint32_t u13 = s1 ^ s4 ^ s7 ^ s8 ^ s10 ^ s12 ^ s13 ^ s14 ^ (M[6] >> 16);
    const uint32_t u14 = s2 ^ s5 ^ s8 ^ s9 ^ s11 ^ s13 ^ s14 ^ s15 ^ (M[7] & 0xFFFF);
    const uint32_t u15 = s0 ^ s1 ^ s2 ^ s6 ^ s9 ^ s10 ^ s14 ^ (M[7] >> 16);
    // v = psi(u) xor H
    const uint32_t v0 = u1 ^ (H[0] & 0xFFFF);
    const uint32_t v1 = u2 ^ (H[0] >> 16);
    const uint32_t v2 = u3 ^ (H[1] & 0xFFFF);
    const uint32_t v3 = u4 ^ (H[1] >> 16);
    const uint32_t v4 = u5 ^ (H[2] & 0xFFFF);
    const uint32_t v5 = u6 ^ (H[2] >> 16);
    const uint32_t v6 = u7 ^ (H[3] & 0xFFFF);
    const uint32_t v7 = u8 ^ (H[3] >> 16);
    const uint32_t v8 = u9 ^ (H[4] & 0xFFFF);
    const uint32_t v9 = u10 ^ (H[4] >> 16);
    const uint32_t v10 = u11 ^ (H[5] & 0xFFFF);
    const uint32_t v11 = u12 ^ (H[5] >> 16);
    const uint32_t v12 = u13 ^ (H[6] & 0xFFFF);
    const uint32_t v13 = u14 ^ (H[6] >> 16);
    const uint32_t v14 = u15 ^ (H[7] & 0xFFFF);
    const uint32_t v15 = u0 ^ u1 ^ u2 ^ u3 ^ u12 ^ u15 ^ (H[7] >> 16);
    // H = psi^61(v)
    H[0] = (v1 ^ v3 ^ v7 ^ v10 ^ v11 ^ v13 ^ v14 ^ v15) | ((v0 ^ v1 ^ v3 ^ v4 ^ v8 ^ v11 ^ v14) << 16);
    H[1] = (v1 ^ v2 ^ v4 ^ v5 ^ v9 ^ v12 ^ v15) | ((v0 ^ v1 ^ v5 ^ v6 ^ v10 ^ v12 ^ v13 ^ v15) << 16);
    H[2] = (v0 ^ v3 ^ v6 ^ v7 ^ v11 ^ v12 ^ v13 ^ v14 ^ v15) | ((v0 ^ v2 ^ v3 ^ v4 ^ v7 ^ v8 ^ v13 ^ v14) << 16);
    H[3] = (v1 ^ v3 ^ v4 ^ v5 ^ v8 ^ v9 ^ v14 ^ v15) | ((v0 ^ v1 ^ v3 ^ v4 ^ v5 ^ v6 ^ v9 ^ v10 ^ v12) << 16);
    H[4] = (v1 ^ v2 ^ v4 ^ v5 ^ v6 ^ v7 ^ v10 ^ v11 ^ v13) | ((v2 ^ v3 ^ v5 ^ v6 ^ v7 ^ v8 ^ v11 ^ v12 ^ v14) << 16);
    H[5] = (v3 ^ v4 ^ v6 ^ v7 ^ v8 ^ v9 ^ v12 ^ v13 ^ v15) |
        ((v0 ^ v1 ^ v2 ^ v3 ^ v4 ^ v5 ^ v7 ^ v8 ^ v9 ^ v10 ^ v12 ^ v13 ^ v14 ^ v15) << 16);
    H[6] = (v0 ^ v4 ^ v5 ^ v6 ^ v8 ^ v9 ^ v10 ^ v11 ^ v12 ^ v13 ^ v14) |
        ((v1 ^ v5 ^ v6 ^ v7 ^ v9 ^ v10 ^ v11 ^ v12 ^ v13 ^ v14 ^ v15) << 16);
    H[7] = (v0 ^ v1 ^ v3 ^ v6 ^ v7 ^ v8 ^ v10 ^ v11 ^ v13 ^ v14) |
        ((v1 ^ v2 ^ v4 ^ v7 ^ v8 ^ v9 ^ v11 ^ v12 ^ v14 ^ v15) << 16);
}

} // namespace

// ---------------------------------------------------------------------------

THashGost::THashGost() : TBlockHash(32, 32, -1), Sum(8), Hash(8) { Initialize(); }

void THashGost::Initialize()
{
    std::fill(Sum.begin(), Sum.end(), 0);
    std::fill(Hash.begin(), Hash.end(), 0);
    TBlockHash::Initialize();
}

void THashGost::StepHash(const uint32_t* AM) { GostStepHash(Hash.data(), AM); }

void THashGost::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex) { TransformBlocks(AData + AIndex, 1); }

// Each block enters the control sum (a 256-bit addition, the carry out of the
// top word dropped) and the step function.
void THashGost::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    uint32_t m[8];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 32) {
        uint64_t carry = 0;
        for (int i = 0; i < 8; ++i) {
            m[i] = Load32LE(AData + 4 * i);
            carry += static_cast<uint64_t>(Sum[static_cast<std::size_t>(i)]) + m[i];
            Sum[static_cast<std::size_t>(i)] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        GostStepHash(Hash.data(), m);
    }
    WipeMemory(m, sizeof(m));
}

// The last partial block is completed with zeros; then the steps with the bit
// length and with the control sum. A message of whole blocks, the empty one
// included, gets no padding block.
void THashGost::Finish()
{
    const uint64_t bits = ProcessedBytes * 8;
    const int32_t p = Buffer.Position;
    if (p > 0) {
        const TBytes zeros(static_cast<std::size_t>(32 - p), 0);
        TransformBytes(zeros, 0, static_cast<std::ptrdiff_t>(zeros.size()));
    }
    const uint32_t length[8] = {static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32), 0, 0, 0, 0, 0, 0};
    StepHash(length);
    StepHash(Sum.data());
}

TBytes THashGost::GetResult()
{
    TBytes out(32);
    for (std::size_t i = 0; i < 32; ++i)
        out[i] = static_cast<uint8_t>(Hash[i / 4] >> (8 * (i % 4)));
    return out;
}
