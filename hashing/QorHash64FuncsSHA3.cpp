#include "QorHash64FuncsSHA3.h"
#include "QorHash64FuncsWords.h"

#include <algorithm>
#include <cstring>

using hashwords::Load64LE;

namespace {

constexpr uint64_t KeccakRoundConstants[24] = {
    0x0000000000000001ull, 0x0000000000008082ull, 0x800000000000808Aull, 0x8000000080008000ull, 0x000000000000808Bull,
    0x0000000080000001ull, 0x8000000080008081ull, 0x8000000000008009ull, 0x000000000000008Aull, 0x0000000000000088ull,
    0x0000000080008009ull, 0x000000008000000Aull, 0x000000008000808Bull, 0x800000000000008Bull, 0x8000000000008089ull,
    0x8000000000008003ull, 0x8000000000008002ull, 0x8000000000000080ull, 0x000000000000800Aull, 0x800000008000000Aull,
    0x8000000080008081ull, 0x8000000000008080ull, 0x0000000080000001ull, 0x8000000080008008ull,
};

inline uint64_t Rol64(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

// One round from the lanes S into the lanes D: the column parities and theta
// values, then per plane of D the five rotated and permuted lanes b0..b4 and chi
// of them, iota on lane 0. Lanes 1, 2, 8, 12, 17 and 20 are held complemented
// (see KeccakF1600), which turns most of chi's "and not" into a plain "and" or
// "or"; the few "not"s left keep the complemented lanes complemented.
#define KECCAK_ROUND(S, D, RC)                                                                                         \
    c0 = S[0] ^ S[5] ^ S[10] ^ S[15] ^ S[20];                                                                          \
    c1 = S[1] ^ S[6] ^ S[11] ^ S[16] ^ S[21];                                                                          \
    c2 = S[2] ^ S[7] ^ S[12] ^ S[17] ^ S[22];                                                                          \
    c3 = S[3] ^ S[8] ^ S[13] ^ S[18] ^ S[23];                                                                          \
    c4 = S[4] ^ S[9] ^ S[14] ^ S[19] ^ S[24];                                                                          \
    d0 = c4 ^ Rol64(c1, 1);                                                                                            \
    d1 = c0 ^ Rol64(c2, 1);                                                                                            \
    d2 = c1 ^ Rol64(c3, 1);                                                                                            \
    d3 = c2 ^ Rol64(c4, 1);                                                                                            \
    d4 = c3 ^ Rol64(c0, 1);                                                                                            \
    b0 = S[0] ^ d0;                                                                                                    \
    b1 = Rol64(S[6] ^ d1, 44);                                                                                         \
    b2 = Rol64(S[12] ^ d2, 43);                                                                                        \
    b3 = Rol64(S[18] ^ d3, 21);                                                                                        \
    b4 = Rol64(S[24] ^ d4, 14);                                                                                        \
    D[0] = b0 ^ (b1 | b2) ^ (RC);                                                                                      \
    D[1] = b1 ^ (~b2 | b3);                                                                                            \
    D[2] = b2 ^ (b3 & b4);                                                                                             \
    D[3] = b3 ^ (b4 | b0);                                                                                             \
    D[4] = b4 ^ (b0 & b1);                                                                                             \
    b0 = Rol64(S[3] ^ d3, 28);                                                                                         \
    b1 = Rol64(S[9] ^ d4, 20);                                                                                         \
    b2 = Rol64(S[10] ^ d0, 3);                                                                                         \
    b3 = Rol64(S[16] ^ d1, 45);                                                                                        \
    b4 = Rol64(S[22] ^ d2, 61);                                                                                        \
    D[5] = b0 ^ (b1 | b2);                                                                                             \
    D[6] = b1 ^ (b2 & b3);                                                                                             \
    D[7] = b2 ^ (b3 | ~b4);                                                                                            \
    D[8] = b3 ^ (b4 | b0);                                                                                             \
    D[9] = b4 ^ (b0 & b1);                                                                                             \
    b0 = Rol64(S[1] ^ d1, 1);                                                                                          \
    b1 = Rol64(S[7] ^ d2, 6);                                                                                          \
    b2 = Rol64(S[13] ^ d3, 25);                                                                                        \
    b3 = Rol64(S[19] ^ d4, 8);                                                                                         \
    b4 = Rol64(S[20] ^ d0, 18);                                                                                        \
    D[10] = b0 ^ (b1 | b2);                                                                                            \
    D[11] = b1 ^ (b2 & b3);                                                                                            \
    D[12] = b2 ^ (~b3 & b4);                                                                                           \
    D[13] = ~b3 ^ (b4 | b0);                                                                                           \
    D[14] = b4 ^ (b0 & b1);                                                                                            \
    b0 = Rol64(S[4] ^ d4, 27);                                                                                         \
    b1 = Rol64(S[5] ^ d0, 36);                                                                                         \
    b2 = Rol64(S[11] ^ d1, 10);                                                                                        \
    b3 = Rol64(S[17] ^ d2, 15);                                                                                        \
    b4 = Rol64(S[23] ^ d3, 56);                                                                                        \
    D[15] = b0 ^ (b1 & b2);                                                                                            \
    D[16] = b1 ^ (b2 | b3);                                                                                            \
    D[17] = b2 ^ (~b3 | b4);                                                                                           \
    D[18] = ~b3 ^ (b4 & b0);                                                                                           \
    D[19] = b4 ^ (b0 | b1);                                                                                            \
    b0 = Rol64(S[2] ^ d2, 62);                                                                                         \
    b1 = Rol64(S[8] ^ d3, 55);                                                                                         \
    b2 = Rol64(S[14] ^ d4, 39);                                                                                        \
    b3 = Rol64(S[15] ^ d0, 41);                                                                                        \
    b4 = Rol64(S[21] ^ d1, 2);                                                                                         \
    D[20] = b0 ^ (~b1 & b2);                                                                                           \
    D[21] = ~b1 ^ (b2 | b3);                                                                                           \
    D[22] = b2 ^ (b3 & b4);                                                                                            \
    D[23] = b3 ^ (b4 | b0);                                                                                            \
    D[24] = b4 ^ (b0 & b1);

// Keccak-f[1600] on the 25 lanes A, lane x + 5y. The rounds alternate between
// the state and the caller's 25-lane work area E, two rounds per pass, so no
// lane is copied.
// GCC's SLP vectoriser packs lanes into vector registers and loses more in
// shuffles than it wins here, so it is switched off for this function.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void KeccakF1600(uint64_t* __restrict A, uint64_t* __restrict E)
{
    uint64_t c0, c1, c2, c3, c4, d0, d1, d2, d3, d4, b0, b1, b2, b3, b4;
    A[1] = ~A[1];
    A[2] = ~A[2];
    A[8] = ~A[8];
    A[12] = ~A[12];
    A[17] = ~A[17];
    A[20] = ~A[20];
    for (int round = 0; round < 24; round += 2) {
        KECCAK_ROUND(A, E, KeccakRoundConstants[round])
        KECCAK_ROUND(E, A, KeccakRoundConstants[round + 1])
    }
    A[1] = ~A[1];
    A[2] = ~A[2];
    A[8] = ~A[8];
    A[12] = ~A[12];
    A[17] = ~A[17];
    A[20] = ~A[20];
}

#undef KECCAK_ROUND

// Absorbs whole blocks of ARate bytes. The permutation runs on local copies of
// the state and the work area, which the compiler knows apart from everything
// else and can keep in registers; each block is xored in from little-endian
// lanes. The local arrays are wiped once at the end, not after every block,
// which would cost a good part of the time.
void KeccakAbsorb(uint64_t* AState, int32_t ARate, const uint8_t* AData, std::size_t ABlockCount)
{
    uint64_t lanes[25], work[25];
    std::memcpy(lanes, AState, sizeof(lanes));
    const int laneCount = ARate / 8;
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += ARate) {
        for (int j = 0; j < laneCount; ++j)
            lanes[j] ^= Load64LE(AData + 8 * j);
        KeccakF1600(lanes, work);
    }
    std::memcpy(AState, lanes, sizeof(lanes));
    WipeMemory(lanes, sizeof(lanes));
    WipeMemory(work, sizeof(work));
}

} // namespace

// ---------------------------------------------------------------------------

THashSHA3::THashSHA3(int32_t AHashSize) : TBlockHash(AHashSize, 200 - 2 * AHashSize, -1), State(25)
{
    DigestSize = GetHashSize();
    Rate = GetBlockSize();
}

void THashSHA3::Initialize()
{
    std::fill(State.begin(), State.end(), 0);
    TBlockHash::Initialize();
}

void THashSHA3::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    KeccakAbsorb(State.data(), Rate, AData + AIndex, 1);
}

void THashSHA3::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    KeccakAbsorb(State.data(), Rate, AData, ABlockCount);
}

// pad10*1 in the buffer itself: when only one byte is free, the first and the
// last padding bit share it (0x86 for SHA-3).
void THashSHA3::Finish()
{
    const int32_t p = Buffer.Position;
    std::fill(Buffer.Data.begin() + p, Buffer.Data.end(), 0);
    Buffer.Position = 0;
    Buffer.Data[static_cast<std::size_t>(p)] = PaddingByte;
    Buffer.Data[static_cast<std::size_t>(Rate - 1)] ^= 0x80;
    TransformBlock(Buffer.Data.data(), Buffer.Length(), 0);
}

// One squeeze: every digest is shorter than the rate.
TBytes THashSHA3::GetResult()
{
    TBytes out(static_cast<std::size_t>(DigestSize));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(State[i / 8] >> (8 * (i % 8)));
    return out;
}

THashSHA3_224::THashSHA3_224() : THashSHA3(28)
{
    PaddingByte = 0x06;
    Initialize();
}

THashSHA3_256::THashSHA3_256() : THashSHA3(32)
{
    PaddingByte = 0x06;
    Initialize();
}

THashSHA3_384::THashSHA3_384() : THashSHA3(48)
{
    PaddingByte = 0x06;
    Initialize();
}

THashSHA3_512::THashSHA3_512() : THashSHA3(64)
{
    PaddingByte = 0x06;
    Initialize();
}
