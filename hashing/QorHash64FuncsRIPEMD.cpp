// The RIPEMD compression functions, driven by the tables of the published
// descriptions: per line the message word and the rotation of every step, and
// per round the constant and the boolean function. One step routine runs step
// J of both lines; the compiler unrolls all steps, so every table entry is a
// constant of the code, and the two lines' dependency chains overlap. The
// working variables rotate by renaming: at step J the role R (A = 0, B = 1, ...)
// is held by v[(R - J) mod N].

#include "QorHash64FuncsRIPEMD.h"
#include "QorHash64FuncsWords.h"

#include <array>
#include <cstddef>
#include <utility>

using hashwords::Load32LE;
using hashwords::Rol32;

namespace {

// G1-G3: the boolean functions of the original RIPEMD (those of MD4);
// F1-F5: those of RIPEMD-128/160/256/320.
enum class TBoolean : uint8_t { G1, G2, G3, F1, F2, F3, F4, F5 };

template <TBoolean AF> [[gnu::always_inline]] inline uint32_t Boolean(uint32_t x, uint32_t y, uint32_t z)
{
    if constexpr (AF == TBoolean::G1 || AF == TBoolean::F2)
        return z ^ (x & (y ^ z));
    else if constexpr (AF == TBoolean::G2)
        return (x & y) | (z & (x | y));
    else if constexpr (AF == TBoolean::G3 || AF == TBoolean::F1)
        return x ^ y ^ z;
    else if constexpr (AF == TBoolean::F3)
        return (x | ~y) ^ z;
    else if constexpr (AF == TBoolean::F4)
        return y ^ (z & (x ^ y));
    else
        return x ^ (y | ~z);
}

using TRoundRows = std::array<std::array<uint8_t, 16>, 5>;

struct TLine {
    TRoundRows Word;  // the message word of each step, one row per round
    TRoundRows Shift; // the rotation of each step
    std::array<uint32_t, 5> Constant;
    std::array<TBoolean, 5> Function;
};

struct TVariant {
    int Words;  // working variables per line: 4, or 5 with the extra rotation by 10
    int Rounds; // of 16 steps
    bool Apart; // lines chained apart (256, 320), swapping one variable after each round
    TLine Left, Right;
};

using enum TBoolean;

// The original RIPEMD: both lines read the words in the same order with the
// same rotations and differ in their constants only.
constexpr TRoundRows kRipemdWord = {{
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 14, 2, 11, 8},
    {3, 10, 2, 4, 9, 15, 8, 1, 14, 7, 0, 6, 11, 13, 5, 12},
}};
constexpr TRoundRows kRipemdShift = {{
    {11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8},
    {7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 7, 11, 13, 12},
    {11, 13, 14, 7, 14, 9, 13, 15, 6, 8, 13, 6, 12, 5, 7, 5},
}};

// RIPEMD-160: r, r', s and s' of the description; RIPEMD-128 takes their first four rounds.
constexpr TRoundRows kLeftWord = {{
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8},
    {3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5, 12},
    {1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6, 2},
    {4, 0, 5, 9, 7, 12, 2, 10, 14, 1, 3, 8, 11, 6, 15, 13},
}};
constexpr TRoundRows kRightWord = {{
    {5, 14, 7, 0, 9, 2, 11, 4, 13, 6, 15, 8, 1, 10, 3, 12},
    {6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2},
    {15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13},
    {8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14},
    {12, 15, 10, 4, 1, 5, 8, 7, 6, 2, 13, 14, 0, 3, 9, 11},
}};
constexpr TRoundRows kLeftShift = {{
    {11, 14, 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8},
    {7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12},
    {11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5},
    {11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12},
    {9, 15, 5, 11, 6, 8, 13, 12, 5, 12, 13, 14, 11, 8, 5, 6},
}};
constexpr TRoundRows kRightShift = {{
    {8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6},
    {9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11},
    {9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5},
    {15, 5, 8, 11, 14, 14, 6, 14, 6, 9, 12, 9, 12, 5, 15, 8},
    {8, 5, 12, 9, 12, 5, 14, 6, 8, 13, 6, 5, 15, 13, 11, 11},
}};

constexpr TVariant kRipemd = {4,
                              3,
                              false,
                              {kRipemdWord, kRipemdShift, {0, 0x5A827999, 0x6ED9EBA1}, {G1, G2, G3}},
                              {kRipemdWord, kRipemdShift, {0x50A28BE6, 0, 0x5C4DD124}, {G1, G2, G3}}};
constexpr TLine kLeft128 = {kLeftWord, kLeftShift, {0, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC}, {F1, F2, F3, F4}};
constexpr TLine kRight128 = {kRightWord, kRightShift, {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0}, {F4, F3, F2, F1}};
constexpr TLine kLeft160 = {
    kLeftWord, kLeftShift, {0, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E}, {F1, F2, F3, F4, F5}};
constexpr TLine kRight160 = {
    kRightWord, kRightShift, {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0}, {F5, F4, F3, F2, F1}};
constexpr TVariant kRipemd128 = {4, 4, false, kLeft128, kRight128};
constexpr TVariant kRipemd160 = {5, 5, false, kLeft160, kRight160};
constexpr TVariant kRipemd256 = {4, 4, true, kLeft128, kRight128};
constexpr TVariant kRipemd320 = {5, 5, true, kLeft160, kRight160};

// Step J of the left or the right line.
template <const TVariant& AVariant, bool ARight, int J>
[[gnu::always_inline]] inline void LineStep(uint32_t* v, const uint32_t* X)
{
    constexpr int AWords = AVariant.Words;
    constexpr int round = J / 16, step = J % 16, turn = J % AWords;
    constexpr const TLine& line = ARight ? AVariant.Right : AVariant.Left;
    constexpr uint32_t k = line.Constant[round];
    constexpr int shift = line.Shift[round][step];
    constexpr int word = line.Word[round][step];
    constexpr TBoolean function = line.Function[round];
    uint32_t& a = v[(AWords - turn) % AWords];
    const uint32_t b = v[(AWords + 1 - turn) % AWords];
    uint32_t& c = v[(AWords + 2 - turn) % AWords];
    const uint32_t d = v[(AWords + 3 - turn) % AWords];
    const uint32_t sum = a + Boolean<function>(b, c, d) + X[word] + k;
    if constexpr (AWords == 4) {
        a = Rol32(sum, shift);
    } else {
        a = Rol32(sum, shift) + v[(AWords + 4 - turn) % AWords];
        c = Rol32(c, 10);
    }
}

// Step J of both lines; lines chained apart swap one variable after each round.
template <const TVariant& AVariant, int J>
[[gnu::always_inline]] inline void StepPair(uint32_t* ALeft, uint32_t* ARight, const uint32_t* X)
{
    LineStep<AVariant, false, J>(ALeft, X);
    LineStep<AVariant, true, J>(ARight, X);
    if constexpr (AVariant.Apart && J % 16 == 15)
        std::swap(ALeft[J / 16], ARight[J / 16]);
}

template <const TVariant& AVariant, std::size_t... J>
[[gnu::always_inline]] inline void AllSteps(uint32_t* ALeft, uint32_t* ARight, const uint32_t* X,
                                            std::index_sequence<J...>)
{
    (StepPair<AVariant, static_cast<int>(J)>(ALeft, ARight, X), ...);
}

// GCC's SLP vectoriser would load the chaining words as one vector and spill
// it to take them apart again, so it is switched off here.
template <const TVariant& AVariant>
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void Compress(uint32_t* S, const uint32_t* X)
{
    constexpr int n = AVariant.Words;
    uint32_t left[n], right[n];
    for (int i = 0; i < n; ++i) {
        left[i] = S[i];
        right[i] = AVariant.Apart ? S[n + i] : S[i];
    }
    AllSteps<AVariant>(left, right, X, std::make_index_sequence<16 * AVariant.Rounds>());
    if constexpr (AVariant.Apart) {
        for (int i = 0; i < n; ++i) {
            S[i] += left[i];
            S[n + i] += right[i];
        }
    } else {
        // The two lines meet crosswise: each chaining word takes the next one's
        // old value and one variable of each line.
        uint32_t next[n];
        for (int i = 0; i < n; ++i)
            next[i] = S[(i + 1) % n] + left[(i + 2) % n] + right[(i + 3) % n];
        for (int i = 0; i < n; ++i)
            S[i] = next[i];
    }
}

using TCompressFunc = void (*)(uint32_t*, const uint32_t*);

// Reads each block as sixteen little-endian words into a local copy, which is
// wiped afterwards so that no message words stay behind on the stack.
template <TCompressFunc ACompress> void RipemdBlocks(uint32_t* AState, const uint8_t* AData, std::size_t ABlockCount)
{
    uint32_t x[16];
    for (std::size_t n = 0; n < ABlockCount; ++n, AData += 64) {
        for (int i = 0; i < 16; ++i)
            x[i] = Load32LE(AData + 4 * i);
        ACompress(AState, x);
    }
    WipeMemory(x, sizeof(x));
}

} // namespace

// ---------------------------------------------------------------------------

THashRIPEMD::THashRIPEMD() : THashMDBase(4, 16) { Initialize(); }

void THashRIPEMD::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Compress<kRipemd>>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Compress<kRipemd>>(State.data(), AData, ABlockCount);
}

THashRIPEMD128::THashRIPEMD128() : THashMDBase(4, 16) { Initialize(); }

void THashRIPEMD128::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Compress<kRipemd128>>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD128::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Compress<kRipemd128>>(State.data(), AData, ABlockCount);
}

THashRIPEMD160::THashRIPEMD160() : THashMDBase(5, 20) { Initialize(); }

void THashRIPEMD160::Initialize()
{
    State[4] = 0xC3D2E1F0;
    THashMDBase::Initialize();
}

void THashRIPEMD160::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Compress<kRipemd160>>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD160::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Compress<kRipemd160>>(State.data(), AData, ABlockCount);
}

THashRIPEMD256::THashRIPEMD256() : THashMDBase(8, 32) { Initialize(); }

void THashRIPEMD256::Initialize()
{
    State[4] = 0x76543210;
    State[5] = 0xFEDCBA98;
    State[6] = 0x89ABCDEF;
    State[7] = 0x01234567;
    THashMDBase::Initialize();
}

void THashRIPEMD256::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Compress<kRipemd256>>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD256::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Compress<kRipemd256>>(State.data(), AData, ABlockCount);
}

THashRIPEMD320::THashRIPEMD320() : THashMDBase(10, 40) { Initialize(); }

void THashRIPEMD320::Initialize()
{
    State[4] = 0xC3D2E1F0;
    State[5] = 0x76543210;
    State[6] = 0xFEDCBA98;
    State[7] = 0x89ABCDEF;
    State[8] = 0x01234567;
    State[9] = 0x3C2D1E0F;
    THashMDBase::Initialize();
}

void THashRIPEMD320::TransformBlock(const uint8_t* AData, int32_t, int32_t AIndex)
{
    RipemdBlocks<Compress<kRipemd320>>(State.data(), AData + AIndex, 1);
}

void THashRIPEMD320::TransformBlocks(const uint8_t* AData, std::size_t ABlockCount)
{
    RipemdBlocks<Compress<kRipemd320>>(State.data(), AData, ABlockCount);
}
