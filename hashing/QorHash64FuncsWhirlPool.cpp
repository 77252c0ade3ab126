#include "QorHash64FuncsWhirlPool.h"
#include "QorHash64FuncsWords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

using hashwords::Load64BE;

namespace {

constexpr uint8_t WhirlpoolSBox[256] = {
    0x18, 0x23, 0xC6, 0xE8, 0x87, 0xB8, 0x01, 0x4F, 0x36, 0xA6, 0xD2, 0xF5, 0x79, 0x6F, 0x91, 0x52, 0x60, 0xBC, 0x9B,
    0x8E, 0xA3, 0x0C, 0x7B, 0x35, 0x1D, 0xE0, 0xD7, 0xC2, 0x2E, 0x4B, 0xFE, 0x57, 0x15, 0x77, 0x37, 0xE5, 0x9F, 0xF0,
    0x4A, 0xDA, 0x58, 0xC9, 0x29, 0x0A, 0xB1, 0xA0, 0x6B, 0x85, 0xBD, 0x5D, 0x10, 0xF4, 0xCB, 0x3E, 0x05, 0x67, 0xE4,
    0x27, 0x41, 0x8B, 0xA7, 0x7D, 0x95, 0xD8, 0xFB, 0xEE, 0x7C, 0x66, 0xDD, 0x17, 0x47, 0x9E, 0xCA, 0x2D, 0xBF, 0x07,
    0xAD, 0x5A, 0x83, 0x33, 0x63, 0x02, 0xAA, 0x71, 0xC8, 0x19, 0x49, 0xD9, 0xF2, 0xE3, 0x5B, 0x88, 0x9A, 0x26, 0x32,
    0xB0, 0xE9, 0x0F, 0xD5, 0x80, 0xBE, 0xCD, 0x34, 0x48, 0xFF, 0x7A, 0x90, 0x5F, 0x20, 0x68, 0x1A, 0xAE, 0xB4, 0x54,
    0x93, 0x22, 0x64, 0xF1, 0x73, 0x12, 0x40, 0x08, 0xC3, 0xEC, 0xDB, 0xA1, 0x8D, 0x3D, 0x97, 0x00, 0xCF, 0x2B, 0x76,
    0x82, 0xD6, 0x1B, 0xB5, 0xAF, 0x6A, 0x50, 0x45, 0xF3, 0x30, 0xEF, 0x3F, 0x55, 0xA2, 0xEA, 0x65, 0xBA, 0x2F, 0xC0,
    0xDE, 0x1C, 0xFD, 0x4D, 0x92, 0x75, 0x06, 0x8A, 0xB2, 0xE6, 0x0E, 0x1F, 0x62, 0xD4, 0xA8, 0x96, 0xF9, 0xC5, 0x25,
    0x59, 0x84, 0x72, 0x39, 0x4C, 0x5E, 0x78, 0x38, 0x8C, 0xD1, 0xA5, 0xE2, 0x61, 0xB3, 0x21, 0x9C, 0x1E, 0x43, 0xC7,
    0xFC, 0x04, 0x51, 0x99, 0x6D, 0x0D, 0xFA, 0xDF, 0x7E, 0x24, 0x3B, 0xAB, 0xCE, 0x11, 0x8F, 0x4E, 0xB7, 0xEB, 0x3C,
    0x81, 0x94, 0xF7, 0xB9, 0x13, 0x2C, 0xD3, 0xE7, 0x6E, 0xC4, 0x03, 0x56, 0x44, 0x7F, 0xA9, 0x2A, 0xBB, 0xC1, 0x53,
    0xDC, 0x0B, 0x9D, 0x6C, 0x31, 0x74, 0xF6, 0x46, 0xAC, 0x89, 0x14, 0xE1, 0x16, 0x3A, 0x69, 0x09, 0x70, 0xB6, 0xD0,
    0xED, 0xCC, 0x42, 0x98, 0xA4, 0x28, 0x5C, 0xF8, 0x86,
};

// C[0] to C[7] (WhirlpoolC0 to WhirlpoolC7) and the round constants; entry 0 of
// the constants is unused.
struct TWhirlpoolTables {
    std::array<std::array<uint64_t, 256>, 8> C;
    std::array<uint64_t, 11> RoundConstants;
};

constexpr uint64_t Ror64(uint64_t x, int n) { return n == 0 ? x : (x >> n) | (x << (64 - n)); }

// Multiplication by x in GF(2^8) with the reduction polynomial x^8 + x^4 + x^3 + x^2 + 1.
constexpr uint32_t GFDouble(uint32_t x)
{
    x <<= 1;
    return x >= 0x100 ? x ^ 0x11D : x;
}

// Each table entry is a row of the circulant matrix (1, 1, 4, 1, 8, 5, 2, 9)
// applied to one substituted byte; table t is table 0 rotated by t bytes. Round
// constant r holds the S-box values 8(r - 1) to 8(r - 1) + 7. Built by the
// compiler; only read at run time.
constexpr TWhirlpoolTables BuildWhirlpoolTables()
{
    TWhirlpoolTables t{};
    for (uint32_t x = 0; x < 256; ++x) {
        const uint64_t s = WhirlpoolSBox[x], s2 = GFDouble(s), s4 = GFDouble(s2), s8 = GFDouble(s4);
        const uint64_t s5 = s ^ s4, s9 = s ^ s8;
        const uint64_t word = (s << 56) | (s << 48) | (s4 << 40) | (s << 32) | (s8 << 24) | (s5 << 16) | (s2 << 8) | s9;
        for (int k = 0; k < 8; ++k)
            t.C[k][x] = Ror64(word, 8 * k);
    }
    t.RoundConstants[0] = 0;
    for (int r = 1; r <= 10; ++r) {
        uint64_t rc = 0;
        for (int j = 0; j < 8; ++j)
            rc ^= t.C[j][8 * (r - 1) + j] & (0xFF00000000000000ull >> (8 * j));
        t.RoundConstants[r] = rc;
    }
    return t;
}

constexpr TWhirlpoolTables WhirlpoolTables = BuildWhirlpoolTables();

// Byte t of a row, counted from the most significant. The rows are read byte by
// byte from memory: on x86 a byte load is cheaper than a shift and a mask.
constexpr int RowByte(int t) { return std::endian::native == std::endian::little ? 7 - t : t; }

// Row i of a round: byte t of row (i - t) mod 8 through table t.
#define WP_ROW(w, i)                                                                                                   \
    (C[0][w[8 * ((i)&7) + RowByte(0)]] ^ C[1][w[8 * (((i) + 7) & 7) + RowByte(1)]] ^                                   \
     C[2][w[8 * (((i) + 6) & 7) + RowByte(2)]] ^ C[3][w[8 * (((i) + 5) & 7) + RowByte(3)]] ^                           \
     C[4][w[8 * (((i) + 4) & 7) + RowByte(4)]] ^ C[5][w[8 * (((i) + 3) & 7) + RowByte(5)]] ^                           \
     C[6][w[8 * (((i) + 2) & 7) + RowByte(6)]] ^ C[7][w[8 * (((i) + 1) & 7) + RowByte(7)]])

// The compression function on the chaining value H and the block B (rows as
// big-endian words): ten rounds of the block cipher keyed with H, then
// Miyaguchi-Preneel chaining. Each round computes the next key, then the next
// state from the old state and the new key; the rounds alternate between two
// pairs of arrays so that nothing is copied back.
void WhirlpoolCompress(uint64_t* H, const uint64_t* B)
{
    const auto& C = WhirlpoolTables.C;
    uint64_t K[8], S[8], K2[8], S2[8];
    const uint8_t* kb = reinterpret_cast<const uint8_t*>(K);
    const uint8_t* sb = reinterpret_cast<const uint8_t*>(S);
    const uint8_t* kb2 = reinterpret_cast<const uint8_t*>(K2);
    const uint8_t* sb2 = reinterpret_cast<const uint8_t*>(S2);
    for (int i = 0; i < 8; ++i) {
        K[i] = H[i];
        S[i] = B[i] ^ K[i];
    }
#define WP_ROUND(KIN, SIN, KOUT, SOUT, RC)                                                                             \
    KOUT[0] = WP_ROW(KIN, 0) ^ (RC);                                                                                   \
    KOUT[1] = WP_ROW(KIN, 1);                                                                                          \
    KOUT[2] = WP_ROW(KIN, 2);                                                                                          \
    KOUT[3] = WP_ROW(KIN, 3);                                                                                          \
    KOUT[4] = WP_ROW(KIN, 4);                                                                                          \
    KOUT[5] = WP_ROW(KIN, 5);                                                                                          \
    KOUT[6] = WP_ROW(KIN, 6);                                                                                          \
    KOUT[7] = WP_ROW(KIN, 7);                                                                                          \
    SOUT[0] = WP_ROW(SIN, 0) ^ KOUT[0];                                                                                \
    SOUT[1] = WP_ROW(SIN, 1) ^ KOUT[1];                                                                                \
    SOUT[2] = WP_ROW(SIN, 2) ^ KOUT[2];                                                                                \
    SOUT[3] = WP_ROW(SIN, 3) ^ KOUT[3];                                                                                \
    SOUT[4] = WP_ROW(SIN, 4) ^ KOUT[4];                                                                                \
    SOUT[5] = WP_ROW(SIN, 5) ^ KOUT[5];                                                                                \
    SOUT[6] = WP_ROW(SIN, 6) ^ KOUT[6];                                                                                \
    SOUT[7] = WP_ROW(SIN, 7) ^ KOUT[7];
    for (int r = 1; r <= 10; r += 2) {
        WP_ROUND(kb, sb, K2, S2, WhirlpoolTables.RoundConstants[r])
        WP_ROUND(kb2, sb2, K, S, WhirlpoolTables.RoundConstants[r + 1])
    }
#undef WP_ROUND
    for (int i = 0; i < 8; ++i)
        H[i] ^= S[i] ^ B[i];
}

#undef WP_ROW

// Each block is read as eight big-endian rows into a local copy, wiped at the end.
void WhirlpoolBlocks(uint64_t* AHash, const uint8_t* AData, std::size_t ABlockCount)
{
    uint64_t b[8];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        for (int i = 0; i < 8; ++i)
            b[i] = Load64BE(AData + 8 * i);
        WhirlpoolCompress(AHash, b);
    }
    WipeMemory(b, sizeof(b));
}

} // namespace

// ---------------------------------------------------------------------------

THashWhirlPool::THashWhirlPool() : TBlockHash(64, 64, -1), Hash(8) { Initialize(); }

void THashWhirlPool::Initialize()
{
    std::fill(Hash.begin(), Hash.end(), 0);
    TBlockHash::Initialize();
}

void THashWhirlPool::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    WhirlpoolBlocks(Hash.data(), AData + AIndex, 1);
}

void THashWhirlPool::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    WhirlpoolBlocks(Hash.data(), AData, ABlockCount);
}

// 0x80, zeros up to 32 bytes short of a block end, then the bit length as a
// 256-bit big-endian number: its upper 24 bytes are the zeros in front of the
// 64-bit count.
void THashWhirlPool::Finish()
{
    const uint64_t bits = ProcessedBytes * 8;
    const int32_t p = Buffer.Position;
    const int32_t n = p < 32 ? 56 - p : 120 - p;
    // On the stack: a heap block per message costs more than the last block's rounds.
    uint8_t pad[128] = {};
    pad[0] = 0x80;
    for (int i = 0; i < 8; ++i)
        pad[n + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    TransformBytes(pad, static_cast<std::size_t>(n) + 8);
}

TBytes THashWhirlPool::GetResult()
{
    TBytes out(64);
    for (std::size_t i = 0; i < 64; ++i)
        out[i] = static_cast<uint8_t>(Hash[i / 8] >> (56 - 8 * (i % 8)));
    return out;
}
