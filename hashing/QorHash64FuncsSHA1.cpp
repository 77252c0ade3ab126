/*
 * SHA-0 and SHA-1 over 64-byte blocks read as big-endian words. Runs of whole blocks go through
 * TransformBlocks: SHA-1 uses the SHA instructions when available, otherwise groups of eight
 * blocks on AVX2 and then the scalar fused loop for the rest, while SHA-0 always takes the scalar
 * loop. A single block takes TransformBlock, which builds the full 80-word schedule through the
 * virtual Expand. Finish appends 0x80, zeros and a big-endian bit count, and GetResult writes the
 * five state words big-endian.
 */
#include "QorHash64FuncsCPU.h"
#include "QorHash64FuncsNI.h"
#include "QorHash64FuncsSHA.h"
#include "QorHash64FuncsWords.h"

using hashwords::Load32BE;
using hashwords::Rol32;

namespace {

// Adds into e and rotates b by 30 but moves no values; callers rename the arguments, so after five
// steps a to e are back in their starting roles.
#define SHA1_STEP(a, b, c, d, e, f, k, w)                                                                              \
    e += Rol32(a, 5) + (f) + (k) + (w);                                                                                \
    b = Rol32(b, 30);
// Ch: where b has a 1 the bit comes from c, elsewhere from d.
#define SHA1_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA1_PARITY(b, c, d) ((b) ^ (c) ^ (d))
// Majority of b, c and d, used in steps 40 to 59.
#define SHA1_MAJ(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))

// The 80 steps over an expanded schedule; the working words rotate by renaming.
void Sha1Steps(uint32_t* AState, const uint32_t* W)
{
    // Working copies; the original state is needed again for the additions after step 79.
    uint32_t a = AState[0], b = AState[1], c = AState[2], d = AState[3], e = AState[4];
    // Five steps per iteration so the renaming comes back round at each loop boundary; the four
    // loops are the 20-step stages with their functions and constants.
    for (int i = 0; i < 20; i += 5) {
        SHA1_STEP(a, b, c, d, e, SHA1_CH(b, c, d), 0x5A827999u, W[i])
        SHA1_STEP(e, a, b, c, d, SHA1_CH(a, b, c), 0x5A827999u, W[i + 1])
        SHA1_STEP(d, e, a, b, c, SHA1_CH(e, a, b), 0x5A827999u, W[i + 2])
        SHA1_STEP(c, d, e, a, b, SHA1_CH(d, e, a), 0x5A827999u, W[i + 3])
        SHA1_STEP(b, c, d, e, a, SHA1_CH(c, d, e), 0x5A827999u, W[i + 4])
    }
    for (int i = 20; i < 40; i += 5) {
        SHA1_STEP(a, b, c, d, e, SHA1_PARITY(b, c, d), 0x6ED9EBA1u, W[i])
        SHA1_STEP(e, a, b, c, d, SHA1_PARITY(a, b, c), 0x6ED9EBA1u, W[i + 1])
        SHA1_STEP(d, e, a, b, c, SHA1_PARITY(e, a, b), 0x6ED9EBA1u, W[i + 2])
        SHA1_STEP(c, d, e, a, b, SHA1_PARITY(d, e, a), 0x6ED9EBA1u, W[i + 3])
        SHA1_STEP(b, c, d, e, a, SHA1_PARITY(c, d, e), 0x6ED9EBA1u, W[i + 4])
    }
    for (int i = 40; i < 60; i += 5) {
        SHA1_STEP(a, b, c, d, e, SHA1_MAJ(b, c, d), 0x8F1BBCDCu, W[i])
        SHA1_STEP(e, a, b, c, d, SHA1_MAJ(a, b, c), 0x8F1BBCDCu, W[i + 1])
        SHA1_STEP(d, e, a, b, c, SHA1_MAJ(e, a, b), 0x8F1BBCDCu, W[i + 2])
        SHA1_STEP(c, d, e, a, b, SHA1_MAJ(d, e, a), 0x8F1BBCDCu, W[i + 3])
        SHA1_STEP(b, c, d, e, a, SHA1_MAJ(c, d, e), 0x8F1BBCDCu, W[i + 4])
    }
    for (int i = 60; i < 80; i += 5) {
        SHA1_STEP(a, b, c, d, e, SHA1_PARITY(b, c, d), 0xCA62C1D6u, W[i])
        SHA1_STEP(e, a, b, c, d, SHA1_PARITY(a, b, c), 0xCA62C1D6u, W[i + 1])
        SHA1_STEP(d, e, a, b, c, SHA1_PARITY(e, a, b), 0xCA62C1D6u, W[i + 2])
        SHA1_STEP(c, d, e, a, b, SHA1_PARITY(d, e, a), 0xCA62C1D6u, W[i + 3])
        SHA1_STEP(b, c, d, e, a, SHA1_PARITY(c, d, e), 0xCA62C1D6u, W[i + 4])
    }
    // Feed-forward: the working words are added into the chaining state modulo 2^32.
    AState[0] += a;
    AState[1] += b;
    AState[2] += c;
    AState[3] += d;
    AState[4] += e;
}

// Runs of blocks with the schedule computed step by step in a ring of 16
// words, so the expansion and the steps interleave; gives the same words as
// Expand (SHA-1 rotates each new word by one bit, SHA-0 does not).
#define SHA1_W(i)                                                                                                      \
    (w[(i)&15] = Rotate ? Rol32(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1)             \
                        : (w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15]))
// Takes the word source W as a macro parameter, so the same five steps can read loaded words
// (SHA1_WLOAD) or compute new ones (SHA1_W).
#define SHA1_ROUND5(i, F, K, W)                                                                                        \
    SHA1_STEP(a, b, c, d, e, F(b, c, d), K, W(i))                                                                      \
    SHA1_STEP(e, a, b, c, d, F(a, b, c), K, W(i + 1))                                                                  \
    SHA1_STEP(d, e, a, b, c, F(e, a, b), K, W(i + 2))                                                                  \
    SHA1_STEP(c, d, e, a, b, F(d, e, a), K, W(i + 3))                                                                  \
    SHA1_STEP(b, c, d, e, a, F(c, d, e), K, W(i + 4))
// Reads a word already loaded from the block without computing anything.
#define SHA1_WLOAD(i) w[i]

template <bool Rotate> void Sha1BlocksFused(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    // A ring of 16: for word i, SHA1_W reads slots (i+13)&15, (i+8)&15, (i+2)&15 and i&15, which
    // hold W[i-3], W[i-8], W[i-14] and W[i-16]; for i=16 these are slots 13, 8, 2 and 0, and slot
    // 0 then takes W[16].
    uint32_t w[16];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        for (int i = 0; i < 16; ++i)
            w[i] = Load32BE(AData + 4 * i);
        uint32_t a = AState[0], b = AState[1], c = AState[2], d = AState[3], e = AState[4];
        // Steps 0 to 14 read loaded words. Step 15 is written out because word 15 is loaded, not
        // computed, and words 16 to 19 are computed while the stage still uses Ch.
        SHA1_ROUND5(0, SHA1_CH, 0x5A827999u, SHA1_WLOAD)
        SHA1_ROUND5(5, SHA1_CH, 0x5A827999u, SHA1_WLOAD)
        SHA1_ROUND5(10, SHA1_CH, 0x5A827999u, SHA1_WLOAD)
        SHA1_STEP(a, b, c, d, e, SHA1_CH(b, c, d), 0x5A827999u, w[15])
        SHA1_STEP(e, a, b, c, d, SHA1_CH(a, b, c), 0x5A827999u, SHA1_W(16))
        SHA1_STEP(d, e, a, b, c, SHA1_CH(e, a, b), 0x5A827999u, SHA1_W(17))
        SHA1_STEP(c, d, e, a, b, SHA1_CH(d, e, a), 0x5A827999u, SHA1_W(18))
        SHA1_STEP(b, c, d, e, a, SHA1_CH(c, d, e), 0x5A827999u, SHA1_W(19))
        SHA1_ROUND5(20, SHA1_PARITY, 0x6ED9EBA1u, SHA1_W)
        SHA1_ROUND5(25, SHA1_PARITY, 0x6ED9EBA1u, SHA1_W)
        SHA1_ROUND5(30, SHA1_PARITY, 0x6ED9EBA1u, SHA1_W)
        SHA1_ROUND5(35, SHA1_PARITY, 0x6ED9EBA1u, SHA1_W)
        SHA1_ROUND5(40, SHA1_MAJ, 0x8F1BBCDCu, SHA1_W)
        SHA1_ROUND5(45, SHA1_MAJ, 0x8F1BBCDCu, SHA1_W)
        SHA1_ROUND5(50, SHA1_MAJ, 0x8F1BBCDCu, SHA1_W)
        SHA1_ROUND5(55, SHA1_MAJ, 0x8F1BBCDCu, SHA1_W)
        SHA1_ROUND5(60, SHA1_PARITY, 0xCA62C1D6u, SHA1_W)
        SHA1_ROUND5(65, SHA1_PARITY, 0xCA62C1D6u, SHA1_W)
        SHA1_ROUND5(70, SHA1_PARITY, 0xCA62C1D6u, SHA1_W)
        SHA1_ROUND5(75, SHA1_PARITY, 0xCA62C1D6u, SHA1_W)
        AState[0] += a;
        AState[1] += b;
        AState[2] += c;
        AState[3] += d;
        AState[4] += e;
    }
    // Clears the last block's schedule words from the stack.
    WipeMemory(w, sizeof(w));
}

} // namespace

// ---------------------------------------------------------------------------
// THashSHA0

THashSHA0::THashSHA0() : TBlockHash(20, 64, -1), State(5) { Initialize(); }

// The five starting words, shared by SHA-0 and SHA-1.
void THashSHA0::Initialize()
{
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
    State[4] = 0xC3D2E1F0;
    TBlockHash::Initialize();
}

// The SHA-0 recurrence, with no one-bit rotation.
void THashSHA0::Expand(uint32_t* W)
{
    for (int i = 16; i < 80; ++i)
        W[i] = W[i - 3] ^ W[i - 8] ^ W[i - 14] ^ W[i - 16];
}

// Always the scalar loop with Rotate false; it yields the same words as Expand above.
void THashSHA0::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    Sha1BlocksFused<false>(State.data(), AData, ABlockCount);
}

// Single blocks (the ones that went through the buffer) take the full
// 80-word schedule from the virtual Expand.
void THashSHA0::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    // The full schedule is kept, unlike the ring of 16 in the fused loop, so that Expand can fill
    // all 80 words in one call.
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = Load32BE(AData + AIndex + 4 * i);
    // Virtual: from a THashSHA1 this calls the rotating Expand, so the SHA-1 fallback gives the
    // right words.
    Expand(w);
    Sha1Steps(State.data(), w);
    WipeMemory(w, sizeof(w));
}

void THashSHA0::Finish()
{
    const uint64_t bits = ProcessedBytes * 8;
    // Same block arithmetic as the MD base: Position 50 gives 6 bytes of padding, Position 60
    // gives 60.
    const int32_t padLength = Buffer.Position < 56 ? 56 - Buffer.Position : 120 - Buffer.Position;
    // On the stack: a heap block per message costs more than the last block's rounds.
    uint8_t pad[128] = {};
    pad[0] = 0x80;
    for (int i = 0; i < 8; ++i)
        pad[padLength + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    TransformBytes(pad, static_cast<std::size_t>(padLength) + 8);
}

TBytes THashSHA0::GetResult()
{
    // Five words, 20 bytes, each word written most significant byte first.
    TBytes out(20);
    BigEndianCopy32(State.data(), 0, out.data(), 0, 20);
    return out;
}

// ---------------------------------------------------------------------------
// THashSHA1

THashSHA1::THashSHA1() { Initialize(); }

// SHA-1 differs from SHA-0 only in rotating each new word left by one bit.
void THashSHA1::Expand(uint32_t* W)
{
    for (int i = 16; i < 80; ++i)
        W[i] = Rol32(W[i - 3] ^ W[i - 8] ^ W[i - 14] ^ W[i - 16], 1);
}

void THashSHA1::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    // With the SHA instructions every block goes to them, however few there are.
    if (HashUseShaNi()) {
        Sha1BlocksShaNi(State.data(), AData, ABlockCount);
        return;
    }
    // AVX2 lanes need whole groups of eight: 19 blocks make 2 groups (16 blocks), and the
    // remaining 3 go to the scalar loop.
    if (ABlockCount >= 8 && HashUseAvx2()) {
        const std::size_t groups = ABlockCount / 8;
        Sha1Blocks8Avx2(State.data(), AData, groups);
        AData += groups * 8 * 64;
        ABlockCount -= groups * 8;
    }
    Sha1BlocksFused<true>(State.data(), AData, ABlockCount);
}

void THashSHA1::TransformBlock(const uint8_t* AData, int32_t ADataLength, int32_t AIndex)
{
    // Without the SHA instructions one block takes the base path, whose virtual Expand is the
    // SHA-1 one.
    if (HashUseShaNi())
        Sha1BlocksShaNi(State.data(), AData + AIndex, 1);
    else
        THashSHA0::TransformBlock(AData, ADataLength, AIndex);
}
