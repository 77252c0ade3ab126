#include "QorHash64FuncsSHA3.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t KeccakRoundConstants[24] = {
    0x0000000000000001ull, 0x0000000000008082ull, 0x800000000000808Aull, 0x8000000080008000ull,
    0x000000000000808Bull, 0x0000000080000001ull, 0x8000000080008081ull, 0x8000000000008009ull,
    0x000000000000008Aull, 0x0000000000000088ull, 0x0000000080008009ull, 0x000000008000000Aull,
    0x000000008000808Bull, 0x800000000000008Bull, 0x8000000000008089ull, 0x8000000000008003ull,
    0x8000000000008002ull, 0x8000000000000080ull, 0x000000000000800Aull, 0x800000008000000Aull,
    0x8000000080008081ull, 0x8000000000008080ull, 0x0000000080000001ull, 0x8000000080008008ull,
};

inline uint64_t Rol64(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

// Keccak-f[1600] on the 25 lanes, lane x + 5y. The lanes live in locals for the
// whole permutation: a round takes the column parities, writes theta, rho and pi
// into the work lanes b, and chi of b back into the lanes, gathering the next
// round's parities on the way. Six lanes are kept complemented during the
// permutation, which turns most of chi's "and not" into a plain "or" or "and".
// GCC's SLP vectoriser packs lanes into vector registers and loses more in
// shuffles than it wins here, so it is switched off for this function.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void KeccakF1600(uint64_t* A)
{
    uint64_t a00 = A[0], a01 = A[1], a02 = A[2], a03 = A[3], a04 = A[4];
    uint64_t a05 = A[5], a06 = A[6], a07 = A[7], a08 = A[8], a09 = A[9];
    uint64_t a10 = A[10], a11 = A[11], a12 = A[12], a13 = A[13], a14 = A[14];
    uint64_t a15 = A[15], a16 = A[16], a17 = A[17], a18 = A[18], a19 = A[19];
    uint64_t a20 = A[20], a21 = A[21], a22 = A[22], a23 = A[23], a24 = A[24];
    a01 = ~a01; a02 = ~a02; a08 = ~a08; a12 = ~a12; a17 = ~a17; a20 = ~a20;
    uint64_t c0 = a00 ^ a05 ^ a10 ^ a15 ^ a20;
    uint64_t c1 = a01 ^ a06 ^ a11 ^ a16 ^ a21;
    uint64_t c2 = a02 ^ a07 ^ a12 ^ a17 ^ a22;
    uint64_t c3 = a03 ^ a08 ^ a13 ^ a18 ^ a23;
    uint64_t c4 = a04 ^ a09 ^ a14 ^ a19 ^ a24;
    for (int round = 0; round < 24; ++round) {
        const uint64_t d0 = c4 ^ Rol64(c1, 1);
        const uint64_t d1 = c0 ^ Rol64(c2, 1);
        const uint64_t d2 = c1 ^ Rol64(c3, 1);
        const uint64_t d3 = c2 ^ Rol64(c4, 1);
        const uint64_t d4 = c3 ^ Rol64(c0, 1);
        // B[y, 2x + 3y] = rot(A[x, y] ^ D[x], r[x, y])
        const uint64_t b00 = a00 ^ d0;
        const uint64_t b10 = Rol64(a01 ^ d1, 1);
        const uint64_t b20 = Rol64(a02 ^ d2, 62);
        const uint64_t b05 = Rol64(a03 ^ d3, 28);
        const uint64_t b15 = Rol64(a04 ^ d4, 27);
        const uint64_t b16 = Rol64(a05 ^ d0, 36);
        const uint64_t b01 = Rol64(a06 ^ d1, 44);
        const uint64_t b11 = Rol64(a07 ^ d2, 6);
        const uint64_t b21 = Rol64(a08 ^ d3, 55);
        const uint64_t b06 = Rol64(a09 ^ d4, 20);
        const uint64_t b07 = Rol64(a10 ^ d0, 3);
        const uint64_t b17 = Rol64(a11 ^ d1, 10);
        const uint64_t b02 = Rol64(a12 ^ d2, 43);
        const uint64_t b12 = Rol64(a13 ^ d3, 25);
        const uint64_t b22 = Rol64(a14 ^ d4, 39);
        const uint64_t b23 = Rol64(a15 ^ d0, 41);
        const uint64_t b08 = Rol64(a16 ^ d1, 45);
        const uint64_t b18 = Rol64(a17 ^ d2, 15);
        const uint64_t b03 = Rol64(a18 ^ d3, 21);
        const uint64_t b13 = Rol64(a19 ^ d4, 8);
        const uint64_t b14 = Rol64(a20 ^ d0, 18);
        const uint64_t b24 = Rol64(a21 ^ d1, 2);
        const uint64_t b09 = Rol64(a22 ^ d2, 61);
        const uint64_t b19 = Rol64(a23 ^ d3, 56);
        const uint64_t b04 = Rol64(a24 ^ d4, 14);
        a00 = b00 ^ (b01 | b02) ^ KeccakRoundConstants[round]; c0 = a00;
        a01 = b01 ^ (~b02 | b03); c1 = a01;
        a02 = b02 ^ (b03 & b04); c2 = a02;
        a03 = b03 ^ (b04 | b00); c3 = a03;
        a04 = b04 ^ (b00 & b01); c4 = a04;
        a05 = b05 ^ (b06 | b07); c0 ^= a05;
        a06 = b06 ^ (b07 & b08); c1 ^= a06;
        a07 = b07 ^ (b08 | ~b09); c2 ^= a07;
        a08 = b08 ^ (b09 | b05); c3 ^= a08;
        a09 = b09 ^ (b05 & b06); c4 ^= a09;
        a10 = b10 ^ (b11 | b12); c0 ^= a10;
        a11 = b11 ^ (b12 & b13); c1 ^= a11;
        a12 = b12 ^ (~b13 & b14); c2 ^= a12;
        a13 = ~b13 ^ (b14 | b10); c3 ^= a13;
        a14 = b14 ^ (b10 & b11); c4 ^= a14;
        a15 = b15 ^ (b16 & b17); c0 ^= a15;
        a16 = b16 ^ (b17 | b18); c1 ^= a16;
        a17 = b17 ^ (~b18 | b19); c2 ^= a17;
        a18 = ~b18 ^ (b19 & b15); c3 ^= a18;
        a19 = b19 ^ (b15 | b16); c4 ^= a19;
        a20 = b20 ^ (~b21 & b22); c0 ^= a20;
        a21 = ~b21 ^ (b22 | b23); c1 ^= a21;
        a22 = b22 ^ (b23 & b24); c2 ^= a22;
        a23 = b23 ^ (b24 | b20); c3 ^= a23;
        a24 = b24 ^ (b20 & b21); c4 ^= a24;
    }
    a01 = ~a01; a02 = ~a02; a08 = ~a08; a12 = ~a12; a17 = ~a17; a20 = ~a20;
    A[0] = a00; A[1] = a01; A[2] = a02; A[3] = a03; A[4] = a04;
    A[5] = a05; A[6] = a06; A[7] = a07; A[8] = a08; A[9] = a09;
    A[10] = a10; A[11] = a11; A[12] = a12; A[13] = a13; A[14] = a14;
    A[15] = a15; A[16] = a16; A[17] = a17; A[18] = a18; A[19] = a19;
    A[20] = a20; A[21] = a21; A[22] = a22; A[23] = a23; A[24] = a24;
}

// Absorbs whole blocks of ARate bytes. Each block is read into a local lane copy
// first (little-endian lanes), which is wiped at the end.
void KeccakAbsorb(uint64_t* AState, int32_t ARate, const uint8_t* AData, std::size_t ABlockCount)
{
    uint64_t lanes[21];
    const int laneCount = ARate / 8;
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += ARate) {
        for (int j = 0; j < laneCount; ++j) {
            uint64_t v = 0;
            std::memcpy(&v, AData + 8 * j, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            v = __builtin_bswap64(v);
#endif
            lanes[j] = v;
        }
        for (int j = 0; j < laneCount; ++j)
            AState[j] ^= lanes[j];
        KeccakF1600(AState);
    }
    WipeMemory(lanes, sizeof(lanes));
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

void THashSHA3::TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex)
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
