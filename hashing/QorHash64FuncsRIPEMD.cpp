// The RIPEMD family. The compression functions are written out step by step by
// scripts/gen-ripemd.py from the tables of word orders, rotations, constants and
// boolean functions that it holds; change the tables there, not the steps.

#include "QorHash64FuncsRIPEMD.h"
#include "QorHash64FuncsWords.h"

#include <utility>

using hashwords::Load32LE;
using hashwords::Rol32;

namespace {

// Boolean functions of the original RIPEMD (those of MD4).
inline uint32_t G1(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// Majority: each result bit is set where at least two of x, y and z are set, so x=1, y=1, z=0
// gives 1.
inline uint32_t G2(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (z & (x | y)); }
// Parity of the three bits, used by both the original RIPEMD and F1 below.
inline uint32_t G3(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

// Boolean functions of RIPEMD-128/160/256/320.
inline uint32_t F1(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// Selection by x: where x has a 1 the bit comes from y, elsewhere from z.
inline uint32_t F2(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t F3(uint32_t x, uint32_t y, uint32_t z) { return (x | ~y) ^ z; }
// Selection by z: where z has a 1 the bit comes from x, elsewhere from y.
inline uint32_t F4(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
// Like F3 with the roles moved: x is XORed with y OR NOT z.
inline uint32_t F5(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y | ~z); }

#include "QorHash64FuncsRIPEMDSteps.inc"

using TCompressFunc = void (*)(uint32_t*, const uint32_t*);

// Reads each block as sixteen little-endian words into a local copy, which is
// wiped afterwards so that no message words stay behind on the stack.
template <TCompressFunc ACompress> void RipemdBlocks(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    // Reused for every block of the run, each block's words overwriting the previous ones.
    uint32_t x[16];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = Load32LE(AData + 4 * i);
        // The compression function updates AState in place, so each block chains on the result of
        // the one before.
        ACompress(AState, x);
    }
    // Wiped once after the loop rather than per block; with ABlockCount 0 nothing is hashed and
    // only the unused array is cleared.
    WipeMemory(x, sizeof(x));
}

} // namespace

// ---------------------------------------------------------------------------

THashRIPEMD::THashRIPEMD() : THashMDBase(4, 16) { Initialize(); }

// The length argument is ignored: exactly one 64-byte block is read, starting at AData + AIndex.
void THashRIPEMD::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<RipemdCompress>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<RipemdCompress>(State.data(), AData, ABlockCount);
}

// Same state length and 16-byte digest as THashRIPEMD; the two differ only in the compression
// function.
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

// Only word 4 is set here; the base sets words 0 to 3, so both must run before any block is
// hashed.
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
    // These four words start the right line; the base supplies words 0 to 3 for the left line.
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

// Ten words, so GetResultInto needs a capacity of at least 40 bytes and returns 0 otherwise.
THashRIPEMD320::THashRIPEMD320() : THashMDBase(10, 40) { Initialize(); }

void THashRIPEMD320::Initialize()
{
    State[4] = 0xC3D2E1F0;
    State[5] = 0x76543210;
    State[6] = 0xFEDCBA98;
    State[7] = 0x89ABCDEF;
    State[8] = 0x01234567;
    // Last word of the right line's five; words 5 to 8 repeat the RIPEMD-256 right-line start
    // values.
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
