/*
 * Runs the SHA-224 and SHA-256 compression over whole 64-byte blocks and builds the two digests on
 * it. Sha256Blocks picks a path per call: the SHA instructions take every block when
 * HashUseShaNi() is true; otherwise AVX2 takes whole groups of eight blocks and the portable
 * rounds take the rest. THashSHA2_256Base keeps the eight chaining words in State, feeds them to
 * Sha256Blocks one block or many at a time, and pads the message in Finish. The two digest classes
 * differ only in their starting words and in how many state bytes they output.
 */
#include "QorHash64FuncsCPU.h"
#include "QorHash64FuncsNI.h"
#include "QorHash64FuncsSHA.h"
#include "QorHash64FuncsWords.h"

using hashwords::Load32BE;
using hashwords::Ror32;

// Indexed by round 0..63; it has external linkage because the AVX2 and SHA-instruction paths read
// the same table.
const uint32_t SHA256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

namespace {

// One round; the schedule word comes from W(i), which for i >= 16 computes it
// in a ring of 16 words, so the expansion interleaves with the rounds.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, i, W)                                                                     \
    {                                                                                                                  \
        const uint32_t t1 = h + (Ror32(e, 6) ^ Ror32(e, 11) ^ Ror32(e, 25)) + ((g) ^ ((e) & ((f) ^ (g)))) +            \
            SHA256RoundConstants[i] + W(i);                                                                            \
        const uint32_t t2 = (Ror32(a, 2) ^ Ror32(a, 13) ^ Ror32(a, 22)) + (((a) & (b)) | ((c) & ((a) | (b))));         \
        d += t1;                                                                                                       \
        h = t1 + t2;                                                                                                   \
    }
// For rounds 0..15 the word is used as loaded; i & 15 maps a round number to its slot in the
// 16-word ring.
#define SHA256_WLOAD(i) w[(i)&15]
#define SHA256_S0(x) (Ror32(x, 7) ^ Ror32(x, 18) ^ ((x) >> 3))
#define SHA256_S1(x) (Ror32(x, 17) ^ Ror32(x, 19) ^ ((x) >> 10))
// Overwrites slot i & 15 in place, using the words already in the ring. Before the update that
// slot holds W[i-16], slot i+1 holds W[i-15], slot i+9 holds W[i-7] and slot i+14 holds W[i-2].
// Example for i = 16: slot 0 becomes W0 + S0(W1) + W9 + S1(W14), which is W16.
#define SHA256_W(i) (w[(i)&15] += SHA256_S0(w[((i) + 1) & 15]) + w[((i) + 9) & 15] + SHA256_S1(w[((i) + 14) & 15]))
// Renames the variables instead of moving them. Each round writes its new a into h and its new e
// into d, and the next round is called with the names shifted by one. After eight rounds the names
// line up again, so the 64 rounds copy no registers.
#define SHA256_ROUND8(i, W)                                                                                            \
    SHA256_ROUND(a, b, c, d, e, f, g, h, i, W)                                                                         \
    SHA256_ROUND(h, a, b, c, d, e, f, g, i + 1, W)                                                                     \
    SHA256_ROUND(g, h, a, b, c, d, e, f, i + 2, W)                                                                     \
    SHA256_ROUND(f, g, h, a, b, c, d, e, i + 3, W)                                                                     \
    SHA256_ROUND(e, f, g, h, a, b, c, d, i + 4, W)                                                                     \
    SHA256_ROUND(d, e, f, g, h, a, b, c, i + 5, W)                                                                     \
    SHA256_ROUND(c, d, e, f, g, h, a, b, i + 6, W)                                                                     \
    SHA256_ROUND(b, c, d, e, f, g, h, a, i + 7, W)

// Updates AState's eight words in place for ABlockCount consecutive 64-byte blocks. A count of
// zero leaves the state unchanged.
void Sha256BlocksPortable(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    uint32_t w[16];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        for (int i = 0; i < 16; ++i)
            w[i] = Load32BE(AData + 4 * i);
        uint32_t a = AState[0], b = AState[1], c = AState[2], d = AState[3];
        uint32_t e = AState[4], f = AState[5], g = AState[6], h = AState[7];
        // The first 16 rounds must read the loaded words before round 16 starts overwriting ring
        // slots with expanded words.
        SHA256_ROUND8(0, SHA256_WLOAD)
        SHA256_ROUND8(8, SHA256_WLOAD)
        SHA256_ROUND8(16, SHA256_W)
        SHA256_ROUND8(24, SHA256_W)
        SHA256_ROUND8(32, SHA256_W)
        SHA256_ROUND8(40, SHA256_W)
        SHA256_ROUND8(48, SHA256_W)
        SHA256_ROUND8(56, SHA256_W)
        AState[0] += a;
        AState[1] += b;
        AState[2] += c;
        AState[3] += d;
        AState[4] += e;
        AState[5] += f;
        AState[6] += g;
        AState[7] += h;
    }
    // Clears the schedule words, which were derived from the message.
    WipeMemory(w, sizeof(w));
}

void Sha256Blocks(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    if (HashUseShaNi()) {
        Sha256BlocksShaNi(AState, AData, ABlockCount);
        return;
    }
    // Example with 19 blocks: groups = 2, so 16 blocks go through AVX2. AData then advances by
    // 1024 bytes, and the last 3 blocks fall through to the portable rounds.
    if (ABlockCount >= 8 && HashUseAvx2()) {
        const std::size_t groups = ABlockCount / 8;
        Sha256Blocks8Avx2(AState, AData, groups);
        AData += groups * 8 * 64;
        ABlockCount -= groups * 8;
    }
    Sha256BlocksPortable(AState, AData, ABlockCount);
}

} // namespace

// ---------------------------------------------------------------------------
// THashSHA2_256Base

THashSHA2_256Base::THashSHA2_256Base(int32_t AHashSize) : TBlockHash(AHashSize, 64, -1), State(8) { }

// Compresses the one block at AData + AIndex; the length argument is unused.
void THashSHA2_256Base::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    Sha256Blocks(State.data(), AData + AIndex, 1);
}

void THashSHA2_256Base::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    Sha256Blocks(State.data(), AData, ABlockCount);
}

void THashSHA2_256Base::Finish()
{
    const uint64_t bits = ProcessedBytes * 8;
    // Pads to 56 mod 64 before the 8 length bytes. With Position 50, padLength is 6 and 14 bytes
    // finish the block. With Position 60, padLength is 60 and 68 bytes make two blocks. With
    // Position 56, 120 bytes are needed, which still fits in pad[128].
    const int32_t padLength = Buffer.Position < 56 ? 56 - Buffer.Position : 120 - Buffer.Position;
    // On the stack: a heap block per message costs more than the last block's rounds.
    uint8_t pad[128] = {};
    pad[0] = 0x80;
    for (int i = 0; i < 8; ++i)
        pad[padLength + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    TransformBytes(pad, static_cast<std::size_t>(padLength) + 8);
}

// ---------------------------------------------------------------------------
// THashSHA2_224, THashSHA2_256

THashSHA2_224::THashSHA2_224() : THashSHA2_256Base(28) { Initialize(); }

void THashSHA2_224::Initialize()
{
    static const uint32_t kInitial[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                         0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
    // The starting words must be in State before TransformBytes or Finish run.
    State.assign(kInitial, kInitial + 8);
    TBlockHash::Initialize();
}

TBytes THashSHA2_224::GetResult()
{
    TBytes out(28);
    GetResultInto(out.data(), out.size());
    return out;
}

std::size_t THashSHA2_224::GetResultInto(uint8_t* AOut, std::size_t ACapacity)
{
    // Returns 0 without writing anything when the buffer is too small.
    if (ACapacity < 28)
        return 0;
    // Writes the first seven state words, 28 bytes, big-endian; the eighth word is not output.
    BigEndianCopy32(State.data(), 0, AOut, 0, 28);
    return 28;
}

THashSHA2_256::THashSHA2_256() : THashSHA2_256Base(32) { Initialize(); }

void THashSHA2_256::Initialize()
{
    static const uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    State.assign(kInitial, kInitial + 8);
    TBlockHash::Initialize();
}

TBytes THashSHA2_256::GetResult()
{
    TBytes out(32);
    GetResultInto(out.data(), out.size());
    return out;
}

std::size_t THashSHA2_256::GetResultInto(uint8_t* AOut, std::size_t ACapacity)
{
    // Returns 0 without writing when fewer than 32 bytes fit; otherwise all eight words go out
    // big-endian.
    if (ACapacity < 32)
        return 0;
    BigEndianCopy32(State.data(), 0, AOut, 0, 32);
    return 32;
}
