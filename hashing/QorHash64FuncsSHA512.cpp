#include "QorHash64FuncsCPU.h"
#include "QorHash64FuncsNI.h"
#include "QorHash64FuncsSHA.h"
#include "QorHash64FuncsWords.h"

#include <cstring>

using hashwords::Load64BE;
using hashwords::Ror64;
using hashwords::Store64BE;

const uint64_t SHA512RoundConstants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

const uint64_t SHA384InitialState[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17,
                                       0x152fecd8f70e5939, 0x67332667ffc00b31, 0x8eb44a8768581511,
                                       0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
const uint64_t SHA512InitialState[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                       0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                       0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

namespace {

// One round; W(i) gives the schedule word, for i >= 16 computed in a ring of
// 16 words so that the expansion interleaves with the rounds. Ch(e, f, g) is
// (e & f) + (~e & g), whose halves share no bit; Maj(a, b, c) is
// b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b is the next round's b ^ c,
// carried over in x / y.
#define SHA512_ROUND(a, b, c, d, e, f, g, h, i, W)                                                                     \
    {                                                                                                                  \
        h += SHA512RoundConstants[i] + W(i) + ((e) & (f)) + (~(e) & (g)) +                                             \
            (Ror64(e, 14) ^ Ror64(e, 18) ^ Ror64(e, 41));                                                              \
        d += h;                                                                                                        \
        y = (a) ^ (b);                                                                                                 \
        h += (Ror64(a, 28) ^ Ror64(a, 34) ^ Ror64(a, 39)) + ((b) ^ (x & y));                                           \
        x = y;                                                                                                         \
    }
#define SHA512_WLOAD(i) w[(i)&15]
#define SHA512_S0(x) (Ror64(x, 1) ^ Ror64(x, 8) ^ ((x) >> 7))
#define SHA512_S1(x) (Ror64(x, 19) ^ Ror64(x, 61) ^ ((x) >> 6))
#define SHA512_W(i) (w[(i)&15] += SHA512_S0(w[((i) + 1) & 15]) + w[((i) + 9) & 15] + SHA512_S1(w[((i) + 14) & 15]))
// Eight rounds: within a pass every working variable keeps its place.
#define SHA512_ROUND8(i, W)                                                                                            \
    SHA512_ROUND(a, b, c, d, e, f, g, h, i, W)                                                                         \
    SHA512_ROUND(h, a, b, c, d, e, f, g, i + 1, W)                                                                     \
    SHA512_ROUND(g, h, a, b, c, d, e, f, i + 2, W)                                                                     \
    SHA512_ROUND(f, g, h, a, b, c, d, e, i + 3, W)                                                                     \
    SHA512_ROUND(e, f, g, h, a, b, c, d, i + 4, W)                                                                     \
    SHA512_ROUND(d, e, f, g, h, a, b, c, i + 5, W)                                                                     \
    SHA512_ROUND(c, d, e, f, g, h, a, b, i + 6, W)                                                                     \
    SHA512_ROUND(b, c, d, e, f, g, h, a, i + 7, W)

void Sha512BlocksPortable(uint64_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    uint64_t w[16];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 128) {
        for (int i = 0; i < 16; ++i)
            w[i] = Load64BE(AData + 8 * i);
        uint64_t a = AState[0], b = AState[1], c = AState[2], d = AState[3];
        uint64_t e = AState[4], f = AState[5], g = AState[6], h = AState[7];
        uint64_t x = b ^ c, y;
        SHA512_ROUND8(0, SHA512_WLOAD)
        SHA512_ROUND8(8, SHA512_WLOAD)
        SHA512_ROUND8(16, SHA512_W)
        SHA512_ROUND8(24, SHA512_W)
        SHA512_ROUND8(32, SHA512_W)
        SHA512_ROUND8(40, SHA512_W)
        SHA512_ROUND8(48, SHA512_W)
        SHA512_ROUND8(56, SHA512_W)
        SHA512_ROUND8(64, SHA512_W)
        SHA512_ROUND8(72, SHA512_W)
        AState[0] += a;
        AState[1] += b;
        AState[2] += c;
        AState[3] += d;
        AState[4] += e;
        AState[5] += f;
        AState[6] += g;
        AState[7] += h;
    }
    WipeMemory(w, sizeof(w));
}

// From this many blocks on, the four-lane schedule with AVX2 pays for the
// words it computes ahead; below it the one-block form is faster. With
// AVX-512 the one-block form is the faster at every length (measured block
// count by block count on AMD Zen 5: 135-150 ns a block against 155-195).
constexpr std::size_t kLaneBlocks = 64;

void Sha512Blocks(uint64_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    if (HashUseAvx512()) {
        if (ABlockCount > 0)
            Sha512BlocksAvx512(AState, AData, ABlockCount);
        return;
    }
    if (!HashUseAvx2()) {
        Sha512BlocksPortable(AState, AData, ABlockCount);
        return;
    }
    if (ABlockCount >= kLaneBlocks) {
        const std::size_t groups = ABlockCount / 4;
        Sha512Blocks4Avx2(AState, AData, groups);
        AData += groups * 4 * 128;
        ABlockCount -= groups * 4;
    }
    if (ABlockCount > 0)
        Sha512BlocksAvx2(AState, AData, ABlockCount);
}

} // namespace

THashSHA2_512Base::THashSHA2_512Base(int32_t AHashSize) : TBlockHash(AHashSize, 128, -1), State(8) { }

void THashSHA2_512Base::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    Sha512Blocks(State.data(), AData + AIndex, 1);
}

void THashSHA2_512Base::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    Sha512Blocks(State.data(), AData, ABlockCount);
}

namespace {

// Pads the last ARest bytes of a message of AProcessed bytes, which stand at
// the start of ABlock (room for them and up to two blocks of padding), and
// compresses them.
void Sha512PadAndCompress(uint64_t* AState, uint8_t* ABlock, std::size_t ARest, uint64_t AProcessed)
{
    std::size_t at = ARest;
    ABlock[at++] = 0x80;
    const std::size_t blocks = (at + 16 + 127) / 128;
    std::memset(ABlock + at, 0, 128 * blocks - 16 - at);
    uint8_t* const length = ABlock + 128 * blocks - 16;
    Store64BE(length, AProcessed >> 61);
    Store64BE(length + 8, AProcessed << 3);
    Sha512Blocks(AState, ABlock, blocks);
}

} // namespace

void Sha512Message(uint64_t* AState, const uint8_t* AData, std::size_t ALength)
{
    // The last whole block goes with the rest and the padding, so that the
    // blocks of a message of up to two blocks and a bit are compressed in
    // one call.
    const std::size_t whole = ALength / 128;
    const std::size_t straight = whole > 0 ? whole - 1 : 0;
    if (straight > 0)
        Sha512Blocks(AState, AData, straight);
    const std::size_t rest = ALength - straight * 128;
    alignas(64) uint8_t block[384];
    std::memcpy(block, AData + straight * 128, rest);
    Sha512PadAndCompress(AState, block, rest, ALength);
    WipeMemory(block, rest);
}

void THashSHA2_512Base::Finish()
{
    // The padding goes into the pending block itself (the buffer has room for
    // one block only, so a second padding block is made on the stack): for a
    // short message the copies through the buffer cost as much as the rounds.
    uint8_t* block = Buffer.Data.data();
    const std::size_t at = static_cast<std::size_t>(Buffer.Position);
    if (at < 112) {
        Sha512PadAndCompress(State.data(), block, at, ProcessedBytes);
    } else {
        alignas(64) uint8_t two[256];
        std::memcpy(two, block, at);
        Sha512PadAndCompress(State.data(), two, at, ProcessedBytes);
        WipeMemory(two, at);
    }
    Buffer.Position = 0;
}

THashSHA2_384::THashSHA2_384() : THashSHA2_512Base(48) { Initialize(); }

void THashSHA2_384::Initialize()
{
    State.assign(SHA384InitialState, SHA384InitialState + 8);
    TBlockHash::Initialize();
}

TBytes THashSHA2_384::GetResult()
{
    TBytes out(48);
    GetResultInto(out.data(), out.size());
    return out;
}

std::size_t THashSHA2_384::GetResultInto(uint8_t* AOut, std::size_t ACapacity)
{
    if (ACapacity < 48)
        return 0;
    BigEndianCopy64(State.data(), 0, AOut, 0, 48);
    return 48;
}

THashSHA2_512::THashSHA2_512() : THashSHA2_512Base(64) { Initialize(); }

void THashSHA2_512::Initialize()
{
    State.assign(SHA512InitialState, SHA512InitialState + 8);
    TBlockHash::Initialize();
}

TBytes THashSHA2_512::GetResult()
{
    TBytes out(64);
    GetResultInto(out.data(), out.size());
    return out;
}

std::size_t THashSHA2_512::GetResultInto(uint8_t* AOut, std::size_t ACapacity)
{
    if (ACapacity < 64)
        return 0;
    BigEndianCopy64(State.data(), 0, AOut, 0, 64);
    return 64;
}
