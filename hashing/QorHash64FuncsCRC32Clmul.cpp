// CRC-32 (reflected polynomial 0xEDB88320) by folding 16-byte groups with
// carry-less multiplication, then a Barrett reduction to 32 bits. A lane of
// 128 bits is folded D bits forward by multiplying its first (low) half with
// x^(D+32) mod P and its second half with x^(D-32) mod P, both bit-reflected
// and shifted left by one; the last pair is P and the Barrett quotient. The
// constants were computed from P (x^n mod P for n = D +/- 32, floor(x^95 / P))
// and checked against zlib on every length.
//
// Two forms: four lanes of 128 bits (SSE), and with the 512-bit carry-less
// multiply of AVX-512 four registers of four lanes each, 256 bytes per step,
// which keeps up with memory where the 128-bit form cannot.

#include "QorHash64FuncsChecksums.h"
#include "QorHash64FuncsNI.h"
#include "foundation/QorBasicPageLoads.h"
#include "foundation/QorBasicUTF8Vector.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))
#define VPCLMUL_TARGET __attribute__((target("pclmul,sse4.1,avx2,avx512f,avx512vl,avx512bw,avx512vbmi,vpclmulqdq")))

namespace {

// x^(D+32) and x^(D-32) mod P for the fold distances D used below.
constexpr long long kFold4096[2] = {0x001072db28LL, 0x01d741f35cLL};
constexpr long long kFold1024[2] = {0x01e88ef372LL, 0x014a7fe880LL};
constexpr long long kFold512[2] = {0x0154442bd4LL, 0x01c6e41596LL};
constexpr long long kFold384[2] = {0x003db1ecdcLL, 0x0174359406LL};
constexpr long long kFold256[2] = {0x00f1da05aaLL, 0x015a546366LL};
constexpr long long kFold128[2] = {0x01751997d0LL, 0x00ccaa009eLL};
constexpr long long kPolynomial = 0x01db710641LL;
// floor(x^95 / P), bit-reflected.
constexpr long long kBarrett95 = static_cast<long long>(0xb4e5b025f7011641ULL);

CLMUL_TARGET inline __m128i Load(const uint8_t* AData)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(AData));
}

// One lane folded 128 bits forward onto the next.
CLMUL_TARGET inline __m128i Fold128(__m128i AValue, __m128i ANext, __m128i AConstants)
{
    const __m128i high = _mm_clmulepi64_si128(AValue, AConstants, 0x11);
    const __m128i low = _mm_clmulepi64_si128(AValue, AConstants, 0x00);
    return _mm_xor_si128(_mm_xor_si128(low, high), ANext);
}

// Byte shuffles that move a lane by 1 to 15 bytes: 16 bytes loaded from
// entry N pick byte i of the lane for i + N - 16 in 0..15 and zero elsewhere.
alignas(16) constexpr uint8_t kShiftTable[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

// A message's register from its value times x^32 brought to 96 bits (the
// first 64 bits of the lane hold the 64 highest powers): a Barrett reduction
// with floor(x^95 / P), the quotient from those 64 bits and its multiple of P
// added. The remainder is the third 32-bit word.
CLMUL_TARGET inline uint32_t Reduce96(__m128i AValue)
{
    const __m128i barrett = _mm_set_epi64x(kPolynomial, kBarrett95);
    __m128i t = _mm_clmulepi64_si128(AValue, barrett, 0x00);
    t = _mm_clmulepi64_si128(t, barrett, 0x10);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(AValue, t), 2));
}

// The remaining 16-byte groups onto one lane, then the last 1 to 15 bytes
// (the lane's last 16 - n bytes and those n make the new last lane; its
// first n bytes, after zeros that add nothing, are folded onto it), then
// 128 to 32 bits. A tail needs 16 message bytes before AData + ALength.
CLMUL_TARGET inline uint32_t FinishLane(__m128i x1, const uint8_t* AData, std::size_t ALength)
{
    const __m128i k3k4 = _mm_set_epi64x(kFold128[1], kFold128[0]);
    while (ALength >= 16) {
        x1 = Fold128(x1, Load(AData), k3k4);
        AData += 16;
        ALength -= 16;
    }
    if (ALength > 0) {
        const __m128i first = Load(kShiftTable + ALength);
        const __m128i rest = Load(kShiftTable + ALength + 16);
        const __m128i last = _mm_blendv_epi8(_mm_shuffle_epi8(x1, rest), Load(AData + ALength - 16), rest);
        x1 = Fold128(_mm_shuffle_epi8(x1, first), last, k3k4);
    }
    // The lane times x^32 brought to 96 bits: its first half folded onto
    // the second with x^95 mod P (the same multiplier as a 128-bit fold's).
    return Reduce96(_mm_xor_si128(_mm_clmulepi64_si128(x1, k3k4, 0x10), _mm_srli_si128(x1, 8)));
}

// Four lanes of one 512-bit register, each folded D bits forward onto ANext.
VPCLMUL_TARGET inline __m512i Fold512(__m512i AValue, __m512i ANext, __m512i AConstants)
{
    const __m512i low = _mm512_clmulepi64_epi128(AValue, AConstants, 0x00);
    const __m512i high = _mm512_clmulepi64_epi128(AValue, AConstants, 0x11);
    return _mm512_ternarylogic_epi64(low, high, ANext, 0x96);
}

VPCLMUL_TARGET inline __m512i Load512(const uint8_t* AData) { return _mm512_loadu_si512(AData); }

// The pair that folds each lane of a 512-bit register 512 bits forward.
VPCLMUL_TARGET inline __m512i Fold512Constants()
{
    return _mm512_set_epi64(kFold512[1], kFold512[0], kFold512[1], kFold512[0], kFold512[1], kFold512[0], kFold512[1],
                            kFold512[0]);
}

// The four lanes of a 512-bit register into one, in one step: the first
// three folded 384, 256 and 128 bits forward onto the last.
VPCLMUL_TARGET inline __m128i LanesToOne(__m512i AValue)
{
    const __m512i k = _mm512_set_epi64(0, 0, kFold128[1], kFold128[0], kFold256[1], kFold256[0], kFold384[1],
                                       kFold384[0]);
    const __m512i lanes = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(AValue, k, 0x00),
                                                    _mm512_clmulepi64_epi128(AValue, k, 0x11),
                                                    _mm512_maskz_mov_epi64(0xC0, AValue), 0x96);
    // The halves, then the pairs (the masked forms keep GCC 12 from warning
    // about the undefined source of the plain ones).
    const __m256i half = _mm256_xor_si256(_mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, lanes, 0),
                                          _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, lanes, 1));
    return _mm_xor_si128(_mm256_mask_extracti32x4_epi32(_mm_setzero_si128(), 0xF, half, 0),
                         _mm256_mask_extracti32x4_epi32(_mm_setzero_si128(), 0xF, half, 1));
}

// The multipliers that bring each half of a lane that ends a message D lanes
// before its last, times x^32, to 96 bits: x^(95 + 128 D) and x^(31 + 128 D)
// mod P (for the last lane, D 0, the second half stays as it is).
constexpr long long kLaneTo96[8][2] = {
    {0xccaa009e, 0x00000001}, {0x81256527, 0xae689191}, {0xaf449247, 0xf1da05aa}, {0x1d9513d7, 0x3db1ecdc},
    {0xae0b5394, 0x8f352d95}, {0x57c54819, 0x1c279815}, {0x0cbec0ed, 0xdf068dc2}, {0x910eeec1, 0x31f8303f}};
// The same for the four lanes of a 64-byte block, in the order of a 512-bit
// register's halves: lane i is 3 - i lanes before the last.
constexpr auto kBlockTo96 = [] {
    std::array<long long, 8> multipliers{};
    for (std::size_t i = 0; i < 4; ++i) {
        multipliers[2 * i] = kLaneTo96[3 - i][0];
        multipliers[2 * i + 1] = kLaneTo96[3 - i][1];
    }
    return multipliers;
}();

// The register of a message that is the 64 bytes of a 512-bit register:
// every half brought to 96 bits in one step, then reduced.
VPCLMUL_TARGET inline uint32_t BlockRegister(__m512i AValue)
{
    const __m512i k = _mm512_set_epi64(kBlockTo96[7], kBlockTo96[6], kBlockTo96[5], kBlockTo96[4], kBlockTo96[3],
                                       kBlockTo96[2], kBlockTo96[1], kBlockTo96[0]);
    const __m512i sums =
        _mm512_xor_si512(_mm512_clmulepi64_epi128(AValue, k, 0x00), _mm512_clmulepi64_epi128(AValue, k, 0x11));
    const __m256i half = _mm256_xor_si256(_mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, sums, 0),
                                          _mm512_mask_extracti64x4_epi64(_mm256_setzero_si256(), 0xF, sums, 1));
    return Reduce96(_mm_xor_si128(_mm256_mask_extracti32x4_epi32(_mm_setzero_si128(), 0xF, half, 0),
                                  _mm256_mask_extracti32x4_epi32(_mm_setzero_si128(), 0xF, half, 1)));
}

// The four lanes of a 512-bit register into one, then the remaining bytes
// onto it (FinishLane).
VPCLMUL_TARGET inline uint32_t FinishRegister(__m512i AValue, const uint8_t* AData, std::size_t ALength)
{
    return FinishLane(LanesToOne(AValue), AData, ALength);
}

// The running register after N zero bytes from the start value, for N up to
// 128: what the start value adds to a message of N bytes.
constexpr auto kZerosFromStart = [] {
    std::array<uint32_t, 129> registers{};
    uint32_t r = 0xFFFFFFFFu;
    for (uint32_t& value : registers) {
        value = r;
        for (int k = 0; k < 8; ++k)
            r = (r >> 1) ^ ((r & 1) ? 0xEDB88320u : 0u);
    }
    return registers;
}();

} // namespace

VPCLMUL_TARGET uint32_t Crc32FoldVpclmul(uint32_t ARegister, const uint8_t* AData, std::size_t ALength)
{
    // The same pair in every 128-bit lane (set directly: GCC 12 warns about
    // the undefined source inside its broadcast and extract intrinsics).
    const __m512i k4096 = _mm512_set_epi64(kFold4096[1], kFold4096[0], kFold4096[1], kFold4096[0], kFold4096[1],
                                           kFold4096[0], kFold4096[1], kFold4096[0]);
    const __m512i k512 = Fold512Constants();

    __m512i x0 = _mm512_xor_si512(Load512(AData), _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, ARegister));
    if (ALength < 512) {
        // Too short to fill eight registers: one, 64 bytes a step.
        for (AData += 64, ALength -= 64; ALength >= 64; AData += 64, ALength -= 64)
            x0 = Fold512(x0, Load512(AData), k512);
        return FinishRegister(x0, AData, ALength);
    }
    __m512i x1 = Load512(AData + 64);
    __m512i x2 = Load512(AData + 128);
    __m512i x3 = Load512(AData + 192);
    __m512i x4 = Load512(AData + 256);
    __m512i x5 = Load512(AData + 320);
    __m512i x6 = Load512(AData + 384);
    __m512i x7 = Load512(AData + 448);
    AData += 512;
    ALength -= 512;

    // Eight registers of four lanes, each lane folded 4096 bits forward: 512
    // bytes per step, enough independent multiplications to cover their latency.
    while (ALength >= 512) {
        x0 = Fold512(x0, Load512(AData), k4096);
        x1 = Fold512(x1, Load512(AData + 64), k4096);
        x2 = Fold512(x2, Load512(AData + 128), k4096);
        x3 = Fold512(x3, Load512(AData + 192), k4096);
        x4 = Fold512(x4, Load512(AData + 256), k4096);
        x5 = Fold512(x5, Load512(AData + 320), k4096);
        x6 = Fold512(x6, Load512(AData + 384), k4096);
        x7 = Fold512(x7, Load512(AData + 448), k4096);
        AData += 512;
        ALength -= 512;
    }

    // The eight registers into one, 512 bits at a time, then the remaining
    // 64-byte groups.
    x0 = Fold512(x0, x1, k512);
    x0 = Fold512(x0, x2, k512);
    x0 = Fold512(x0, x3, k512);
    x0 = Fold512(x0, x4, k512);
    x0 = Fold512(x0, x5, k512);
    x0 = Fold512(x0, x6, k512);
    x0 = Fold512(x0, x7, k512);
    while (ALength >= 64) {
        x0 = Fold512(x0, Load512(AData), k512);
        AData += 64;
        ALength -= 64;
    }

    return FinishRegister(x0, AData, ALength);
}

namespace {

// Four bytes of ones at 64 to 67: 64 bytes loaded from entry 64 - Z have
// them at Z to Z + 3, from entry 128 - Z at Z - 64 to Z - 61.
alignas(64) constexpr auto kStartOnes = [] {
    std::array<uint8_t, 192> bytes{};
    for (std::size_t i = 64; i < 68; ++i)
        bytes[i] = 0xFF;
    return bytes;
}();

// The message at the end of one 64-byte block, zeros before it, from a
// masked load that reads no byte outside the message and whose window
// touches no page the message does not (a message at a page's start is
// loaded from there and moved up).
VPCLMUL_TARGET inline __m512i ShortBlock(const uint8_t* AData, std::size_t ALength)
{
    return pageloads::LoadEnding64(AData, ALength);
}

// The register of a message of ALength bytes (1 to 128) in ABlock, the
// block read by ShortBlock (up to 64 bytes), or in AFirst and ABlock, the
// first ALength - 64 bytes read by ShortBlock and the last 64. The register
// is linear in the start value and the bytes: the message from a register of
// zero plus the start value run over as many zeros. From zero, leading zero
// bytes add nothing, so whole blocks are hashed: the first folded 512 bits
// forward onto the last, whose lanes are folded onto its last in one step.
VPCLMUL_TARGET inline uint32_t ShortBlockRegister(__m512i ABlock, std::size_t ALength)
{
    return BlockRegister(ABlock) ^ kZerosFromStart[ALength];
}

VPCLMUL_TARGET inline uint32_t ShortBlockRegister(__m512i AFirst, __m512i ABlock, std::size_t ALength)
{
    return ShortBlockRegister(Fold512(AFirst, ABlock, Fold512Constants()), ALength);
}

// A message of 1 to 16 bytes at the end of a 128-bit lane, zeros before it,
// read by loads that stay within the message: two overlapping words from its
// two ends (as a copy of such a message writes them, so a message just
// written is read straight from those stores), single bytes below four. A
// wider or masked load would also take in the bytes around the message, and
// a store to them just before (the caller's frame around a string on the
// stack, the string the last call returned) would hold it until the store
// is done.
CLMUL_TARGET inline __m128i MessageLane(const uint8_t* AData, std::size_t ALength)
{
    const auto word = [](const uint8_t* AAt) {
        uint64_t value;
        std::memcpy(&value, AAt, sizeof(value));
        return value;
    };
    const auto half = [](const uint8_t* AAt) {
        uint32_t value;
        std::memcpy(&value, AAt, sizeof(value));
        return uint64_t{value};
    };
    if (ALength == 16)
        return Load(AData);
    if (ALength >= 8) {
        // The first word's bytes that the last one does not hold, at the end
        // of the first half.
        const uint64_t first = ALength == 8 ? 0 : word(AData) << (8 * (16 - ALength));
        return _mm_set_epi64x(static_cast<long long>(word(AData + ALength - 8)), static_cast<long long>(first));
    }
    uint64_t last;
    if (ALength >= 4)
        last = half(AData + ALength - 4) << 32 | half(AData) << (8 * (8 - ALength));
    else
        last = uint64_t{AData[ALength - 1]} << 56 | uint64_t{AData[ALength / 2]} << (64 - 8 * (ALength - ALength / 2)) |
               uint64_t{AData[0]} << (64 - 8 * ALength);
    return _mm_set_epi64x(static_cast<long long>(last), 0);
}

// A message's register from a start value other than all ones: its first
// four bytes with the CRC so far (the start value's complement) laid over
// them, which is what that value adds to the message's register from the
// usual start. AFrom: ACRC may be other than zero. A message of fewer than
// four bytes takes no such start.
//
// Over a 128-bit lane that ends with the message: the CRC's bytes moved up to
// where the message starts (16 - ALength, ALength 4 to 16).
CLMUL_TARGET inline __m128i LaneStart(uint32_t ACRC, std::size_t ALength)
{
    return _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(ACRC)), Load(kShiftTable + ALength));
}

// Over a 64-byte block that starts AZeros bytes before the message (negative:
// inside it, -64 to 63): the CRC repeated in every word and turned so that its
// first byte falls on the message's first (BlockStartWords: the same for
// every block whose start is AZeros plus a multiple of four), kept where the
// ones of kStartOnes are.
VPCLMUL_TARGET inline __m512i BlockStartWords(uint32_t ACRC, std::ptrdiff_t AZeros)
{
    const uint32_t turned = std::rotl(ACRC, static_cast<int>(8 * (static_cast<std::size_t>(AZeros) & 3)));
    return _mm512_set1_epi32(static_cast<int>(turned));
}

VPCLMUL_TARGET inline __m512i BlockStart(__m512i AWords, std::ptrdiff_t AZeros)
{
    return _mm512_and_si512(AWords, Load512(kStartOnes.data() + 64 - AZeros));
}

// The register of a message of 1 to 16 bytes from one 128-bit lane: the
// lanes of a 512-bit register would cost one more fold step before the
// reduction.
template <bool AFrom>
[[gnu::always_inline]] CLMUL_TARGET inline uint32_t ShortLaneRegister(const uint8_t* AData, std::size_t ALength,
                                                                      uint32_t ACRC)
{
    __m128i lane = MessageLane(AData, ALength);
    if constexpr (AFrom)
        lane = _mm_xor_si128(lane, LaneStart(ACRC, ALength));
    return FinishLane(lane, nullptr, 0) ^ kZerosFromStart[ALength];
}

// A message of 17 to 32 bytes as the two lanes of a 32-byte block that
// ends with it, zeros before it, read by two 16-byte loads within the
// message: its first 16 bytes moved up to end the first lane (their last
// 32 - ALength bytes are the second lane's first ones and drop out), and its
// last 16 bytes. From a register of zero the zeros add nothing.
VPCLMUL_TARGET inline __m128i FirstOfTwoLanes(__m128i AFirst16, std::size_t ALength)
{
    return _mm_shuffle_epi8(AFirst16, Load(kShiftTable + (ALength - 16)));
}

// The register of such a block: its first three halves brought to 96 bits
// at once (as BlockRegister does with a block's last two lanes), then
// reduced; the two lanes would cost one more fold step before that.
VPCLMUL_TARGET inline uint32_t TwoLaneRegister(__m128i AFirst, __m128i ALast, std::size_t ALength)
{
    const __m128i kFirst = _mm_set_epi64x(kBlockTo96[5], kBlockTo96[4]);
    const __m128i kLast = _mm_set_epi64x(0, kBlockTo96[6]);
    const __m128i sums = _mm_ternarylogic_epi64(_mm_clmulepi64_si128(AFirst, kFirst, 0x00),
                                                _mm_clmulepi64_si128(AFirst, kFirst, 0x11),
                                                _mm_clmulepi64_si128(ALast, kLast, 0x00), 0x96);
    return Reduce96(_mm_xor_si128(sums, _mm_srli_si128(ALast, 8))) ^ kZerosFromStart[ALength];
}

// A message of 33 to 48 bytes as three lanes that end with it, zeros before
// it: its first 16 bytes moved up to end the first lane, as for two lanes,
// and its last 32 bytes in one 256-bit load. Its register: every half brought
// to 96 bits at once, the last two lanes' by one pair of 256-bit multiplies,
// then reduced. A 64-byte block would cost a masked load and a look at the
// page before.
VPCLMUL_TARGET inline uint32_t ThreeLaneRegister(__m128i AFirst16, __m256i ALast, std::size_t ALength)
{
    const __m128i first = _mm_shuffle_epi8(AFirst16, Load(kShiftTable + (ALength - 32)));
    const __m128i kFirst = _mm_set_epi64x(kLaneTo96[2][1], kLaneTo96[2][0]);
    const __m256i kLast = _mm256_set_epi64x(kLaneTo96[0][1], kLaneTo96[0][0], kLaneTo96[1][1], kLaneTo96[1][0]);
    const __m256i last =
        _mm256_xor_si256(_mm256_clmulepi64_epi128(ALast, kLast, 0x00), _mm256_clmulepi64_epi128(ALast, kLast, 0x11));
    const __m128i sums =
        _mm_ternarylogic_epi64(_mm_clmulepi64_si128(first, kFirst, 0x00), _mm_clmulepi64_si128(first, kFirst, 0x11),
                               _mm256_castsi256_si128(last), 0x96);
    return Reduce96(_mm_xor_si128(sums, _mm256_extracti128_si256(last, 1))) ^ kZerosFromStart[ALength];
}

// A message of 49 to 64 bytes as four lanes, the same way: its first 16
// bytes moved up to end the first lane, the next 16 that end 48 bytes before
// its end beside them in one 256-bit register, its last 32 bytes in another.
VPCLMUL_TARGET inline uint32_t FourLaneRegister(__m128i AFirst16, __m128i ASecond, __m256i ALast, std::size_t ALength)
{
    const __m128i first = _mm_shuffle_epi8(AFirst16, Load(kShiftTable + (ALength - 48)));
    const __m256i firstTwo = _mm256_inserti128_si256(_mm256_castsi128_si256(first), ASecond, 1);
    const __m256i kFirst = _mm256_set_epi64x(kLaneTo96[2][1], kLaneTo96[2][0], kLaneTo96[3][1], kLaneTo96[3][0]);
    const __m256i kLast = _mm256_set_epi64x(kLaneTo96[0][1], kLaneTo96[0][0], kLaneTo96[1][1], kLaneTo96[1][0]);
    const __m256i sums = _mm256_xor_si256(_mm256_ternarylogic_epi64(_mm256_clmulepi64_epi128(firstTwo, kFirst, 0x00),
                                                                    _mm256_clmulepi64_epi128(firstTwo, kFirst, 0x11),
                                                                    _mm256_clmulepi64_epi128(ALast, kLast, 0x00), 0x96),
                                          _mm256_clmulepi64_epi128(ALast, kLast, 0x11));
    return Reduce96(_mm_xor_si128(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1))) ^
        kZerosFromStart[ALength];
}

// The register of a message of up to 64 bytes, from one to four 128-bit
// lanes.
template <bool AFrom>
[[gnu::always_inline]] VPCLMUL_TARGET inline uint32_t LaneRegister(const uint8_t* AData, std::size_t ALength,
                                                                   uint32_t ACRC)
{
    if (ALength == 0)
        return ~ACRC;
    if (ALength <= 16)
        return ShortLaneRegister<AFrom>(AData, ALength, ACRC);
    // The CRC's bytes that fall in the first lane's share of the message go
    // with it, the others (a share below four bytes) with the next lane,
    // which starts there.
    __m128i first = Load(AData);
    if constexpr (AFrom)
        first = _mm_xor_si128(first, _mm_cvtsi32_si128(static_cast<int>(ACRC)));
    const auto rest = [ACRC](std::size_t AInFirst) {
        return _mm_cvtsi32_si128(static_cast<int>(ACRC >> (8 * AInFirst)));
    };
    if (ALength <= 32) {
        __m128i last = Load(AData + ALength - 16);
        if (AFrom && ALength - 16 < 4)
            last = _mm_xor_si128(last, rest(ALength - 16));
        return TwoLaneRegister(FirstOfTwoLanes(first, ALength), last, ALength);
    }
    __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AData + ALength - 32));
    if (ALength <= 48) {
        if (AFrom && ALength - 32 < 4)
            last = _mm256_xor_si256(last, _mm256_zextsi128_si256(rest(ALength - 32)));
        return ThreeLaneRegister(first, last, ALength);
    }
    __m128i second = Load(AData + ALength - 48);
    if (AFrom && ALength - 48 < 4)
        second = _mm_xor_si128(second, rest(ALength - 48));
    return FourLaneRegister(first, second, last, ALength);
}

// Whether the 64 bytes that end with the ALength bytes at AData lie in the
// page of their last byte, as they mostly do: a masked load of them then
// touches no page the message does not.
inline bool EndingBlockInItsPage(const uint8_t* AData, std::size_t ALength)
{
    return ((reinterpret_cast<std::uintptr_t>(AData) + ALength - 1) & (pageloads::kPageSize - 1)) >= 63;
}

// ShortBlock, with AInItsPage where EndingBlockInItsPage holds: then one
// masked load.
template <bool AInItsPage> VPCLMUL_TARGET inline __m512i ShortBlockOf(const uint8_t* AData, std::size_t ALength)
{
    if constexpr (AInItsPage)
        return _mm512_maskz_loadu_epi8(~uint64_t{0} << (64 - ALength), AData + ALength - 64);
    else
        return ShortBlock(AData, ALength);
}

// The register of a message of 65 to 128 bytes, from two 64-byte blocks
// (AInItsPage: the first read as ShortBlockOf reads it).
template <bool AFrom, bool AInItsPage>
VPCLMUL_TARGET inline uint32_t BlockRegisterOf(const uint8_t* AData, std::size_t ALength, uint32_t ACRC)
{
    __m512i first = ShortBlockOf<AInItsPage>(AData, ALength - 64);
    __m512i block = Load512(AData + ALength - 64);
    if constexpr (AFrom) {
        // The CRC's last bytes reach into the second block when the first
        // holds fewer than four of the message's.
        const auto zeros = static_cast<std::ptrdiff_t>(128 - ALength);
        const __m512i words = BlockStartWords(ACRC, zeros);
        first = _mm512_xor_si512(first, BlockStart(words, zeros));
        block = _mm512_xor_si512(block, BlockStart(words, zeros - 64));
    }
    return ShortBlockRegister(first, block, ALength);
}

// Messages up to this long take 128-bit lanes (LaneRegister).
constexpr std::size_t kLanesUpTo = 64;

// Past 128 bytes, the fold (and in place, for a part); out of line, so that
// its frame is its own.
[[gnu::noinline]] VPCLMUL_TARGET uint32_t FoldUpdate(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    return ~Crc32FoldVpclmul(~ACRC, AData, ALength);
}

[[gnu::noinline]] VPCLMUL_TARGET void FoldPart(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength)
{
    ACRC = FoldUpdate(ACRC, AData, ALength);
}

// Crc32UpdateVpclmul up to 128 bytes past kLanesUpTo.
template <bool AInItsPage>
[[gnu::always_inline]] VPCLMUL_TARGET inline uint32_t BlocksSteps(uint32_t ACRC, const uint8_t* AData,
                                                                  std::size_t ALength)
{
    return ~(ACRC == 0 ? BlockRegisterOf<false, AInItsPage>(AData, ALength, 0)
                       : BlockRegisterOf<true, AInItsPage>(AData, ALength, ACRC));
}

// The same where the first block's window reaches into the page before
// (and in place, for a part): out of line, so that the usual way keeps few
// registers and needs no frame.
[[gnu::noinline]] VPCLMUL_TARGET uint32_t BlocksNearPageStart(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    return BlocksSteps<false>(ACRC, AData, ALength);
}

[[gnu::noinline]] VPCLMUL_TARGET void BlocksPartNearPageStart(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength)
{
    ACRC = BlocksNearPageStart(ACRC, AData, ALength);
}

// Crc32UpdateVpclmul past kLanesUpTo bytes, and the same for a part, the CRC
// kept in place. Out of line, the 512-bit registers cost the shorter
// messages nothing; the fold and a block near a page's start are reached by
// a jump, so these need no frame.
[[gnu::noinline]] VPCLMUL_TARGET uint32_t BlocksUpdate(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    if (ALength > 128)
        return FoldUpdate(ACRC, AData, ALength);
    if (!EndingBlockInItsPage(AData, ALength - 64)) [[unlikely]]
        return BlocksNearPageStart(ACRC, AData, ALength);
    return BlocksSteps<true>(ACRC, AData, ALength);
}

[[gnu::noinline]] VPCLMUL_TARGET void BlocksPart(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength)
{
    if (ALength > 128)
        return FoldPart(ACRC, AData, ALength);
    if (!EndingBlockInItsPage(AData, ALength - 64)) [[unlikely]]
        return BlocksPartNearPageStart(ACRC, AData, ALength);
    ACRC = BlocksSteps<true>(ACRC, AData, ALength);
}

// Crc32UpdateVpclmul up to kLanesUpTo bytes.
[[gnu::always_inline]] VPCLMUL_TARGET inline uint32_t LanesUpdate(uint32_t ACRC, const uint8_t* AData,
                                                                  std::size_t ALength)
{
    return ~(ACRC == 0 ? LaneRegister<false>(AData, ALength, 0) : LaneRegister<true>(AData, ALength, ACRC));
}

} // namespace

TK_CRC32_ENTRY VPCLMUL_TARGET uint32_t Crc32UpdateVpclmul(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    if (ALength > kLanesUpTo)
        return BlocksUpdate(ACRC, AData, ALength);
    return LanesUpdate(ACRC, AData, ALength);
}

// The lanes' steps in place, so that a part of up to kLanesUpTo bytes costs
// no frame and no call below this one.
TK_CRC32_ENTRY VPCLMUL_TARGET void Crc32PartVpclmul(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength)
{
    if (ALength > kLanesUpTo)
        return BlocksPart(ACRC, AData, ALength);
    ACRC = LanesUpdate(ACRC, AData, ALength);
}

namespace {

// The register of ALanes lanes (1 to 8) that end a message (from a register
// of zero), each half brought to 96 bits at once as BlockRegister does, with
// 128-bit multiplies only, then reduced.
template <std::size_t ALanes> CLMUL_TARGET inline uint32_t LanesRegister(const __m128i (&ALane)[ALanes])
{
    static_assert(ALanes >= 1 && ALanes <= 8);
    __m128i sum = _mm_clmulepi64_si128(ALane[ALanes - 1], _mm_cvtsi64_si128(kLaneTo96[0][0]), 0x00);
    sum = _mm_xor_si128(sum, _mm_srli_si128(ALane[ALanes - 1], 8));
#pragma GCC unroll 8
    for (std::size_t j = 0; j + 1 < ALanes; ++j) {
        const std::size_t d = ALanes - 1 - j;
        const __m128i k = _mm_set_epi64x(kLaneTo96[d][1], kLaneTo96[d][0]);
        sum = _mm_xor_si128(sum, _mm_xor_si128(_mm_clmulepi64_si128(ALane[j], k, 0x00),
                                               _mm_clmulepi64_si128(ALane[j], k, 0x11)));
    }
    return Reduce96(sum);
}

template <std::size_t ALanes>
CLMUL_TARGET inline uint32_t LanesRegister(const __m128i (&ALane)[ALanes], std::size_t ALength)
{
    return LanesRegister(ALane) ^ kZerosFromStart[ALength];
}

// A message of 17 to 128 bytes as whole lanes that end with it, zeros before
// it, read by 16-byte loads within the message: its first 16 bytes moved up
// to end the first lane (those past the first lane's share are the next
// lane's and drop out), then each further lane where it lies. Up to 64 bytes
// the lanes are one block; from 65 on, the first block's lanes are folded 512
// bits forward onto the last 64 bytes.
template <std::size_t ALanes, bool AFrom>
CLMUL_TARGET inline uint32_t LanesOfMessage(const uint8_t* AData, std::size_t ALength, uint32_t ACRC)
{
    const std::size_t head = ALength - 16 * (ALanes - 1);
    __m128i lane[ALanes];
    lane[0] = Load(AData);
#pragma GCC unroll 8
    for (std::size_t j = 1; j < ALanes; ++j)
        lane[j] = Load(AData + head + 16 * (j - 1));
    if constexpr (AFrom) {
        // The CRC's bytes that fall in the first lane's share go with it, the
        // others (a share below four bytes) with the second lane, which
        // starts there.
        lane[0] = _mm_xor_si128(lane[0], _mm_cvtsi32_si128(static_cast<int>(ACRC)));
        if (head < 4)
            lane[1] = _mm_xor_si128(lane[1], _mm_cvtsi32_si128(static_cast<int>(ACRC >> (8 * head))));
    }
    lane[0] = _mm_shuffle_epi8(lane[0], Load(kShiftTable + head));
    if constexpr (ALanes <= 4) {
        return LanesRegister<ALanes>(lane, ALength);
    } else {
        const __m128i k512 = _mm_set_epi64x(kFold512[1], kFold512[0]);
        __m128i block[4] = {lane[ALanes - 4], lane[ALanes - 3], lane[ALanes - 2], lane[ALanes - 1]};
#pragma GCC unroll 4
        for (std::size_t j = 0; j + 4 < ALanes; ++j)
            block[8 - ALanes + j] = Fold128(lane[j], block[8 - ALanes + j], k512);
        return LanesRegister<4>(block, ALength);
    }
}

template <bool AFrom>
CLMUL_TARGET inline uint32_t ShortRegister128(const uint8_t* AData, std::size_t ALength, uint32_t ACRC)
{
    if (ALength == 0)
        return ~ACRC;
    switch ((ALength + 15) / 16) {
    case 1:
        return ShortLaneRegister<AFrom>(AData, ALength, ACRC);
    case 2:
        return LanesOfMessage<2, AFrom>(AData, ALength, ACRC);
    case 3:
        return LanesOfMessage<3, AFrom>(AData, ALength, ACRC);
    case 4:
        return LanesOfMessage<4, AFrom>(AData, ALength, ACRC);
    case 5:
        return LanesOfMessage<5, AFrom>(AData, ALength, ACRC);
    case 6:
        return LanesOfMessage<6, AFrom>(AData, ALength, ACRC);
    case 7:
        return LanesOfMessage<7, AFrom>(AData, ALength, ACRC);
    default:
        return LanesOfMessage<8, AFrom>(AData, ALength, ACRC);
    }
}

} // namespace

namespace {

// The first 4 to 64 bytes of a longer message (at least 64) as the four lanes
// of a 64-byte block that ends with them, zeros before them, read by 16-byte
// loads within the message (as LanesOfMessage reads them), the running
// register laid over the message's first four bytes: from a register of
// zero, the zeros add nothing.
template <std::size_t ALanes>
CLMUL_TARGET inline void FirstBlockOf(const uint8_t* AData, std::size_t AHead, uint32_t ARegister, __m128i (&ALane)[4])
{
    const std::size_t head = AHead - 16 * (ALanes - 1);
    __m128i first = _mm_xor_si128(Load(AData), _mm_cvtsi32_si128(static_cast<int>(ARegister)));
#pragma GCC unroll 4
    for (std::size_t j = 0; j < 4 - ALanes; ++j)
        ALane[j] = _mm_setzero_si128();
    ALane[4 - ALanes] = _mm_shuffle_epi8(first, Load(kShiftTable + head));
    if constexpr (ALanes >= 2) {
        __m128i second = Load(AData + head);
        if (head < 4)
            second = _mm_xor_si128(second, _mm_cvtsi32_si128(static_cast<int>(ARegister >> (8 * head))));
        ALane[5 - ALanes] = second;
#pragma GCC unroll 4
        for (std::size_t j = 6 - ALanes; j < 4; ++j)
            ALane[j] = Load(AData + head + 16 * (j + ALanes - 5));
    }
}

CLMUL_TARGET inline void FirstBlock(const uint8_t* AData, std::size_t AHead, uint32_t ARegister, __m128i (&ALane)[4])
{
    switch ((AHead + 15) / 16) {
    case 1:
        return FirstBlockOf<1>(AData, AHead, ARegister, ALane);
    case 2:
        return FirstBlockOf<2>(AData, AHead, ARegister, ALane);
    case 3:
        return FirstBlockOf<3>(AData, AHead, ARegister, ALane);
    default:
        return FirstBlockOf<4>(AData, AHead, ARegister, ALane);
    }
}

} // namespace

CLMUL_TARGET uint32_t Crc32FoldPclmul(uint32_t ARegister, const uint8_t* AData, std::size_t ALength)
{
    // Whole 64-byte blocks that end with the message: the first one holds
    // its first 4 to 64 bytes after zeros, so that no partial group is left
    // at the end, and the last lanes go to 96 bits at once. Fewer than four
    // there could not take the whole register: those take the table's steps.
    if (const std::size_t lead = ALength % 64; lead > 0 && lead < 4) {
        ARegister = lead == 1 ? Crc32PKZipSlices<1>(ARegister, AData)
            : lead == 2       ? Crc32PKZipSlices<2>(ARegister, AData)
                              : Crc32PKZipSlices<3>(ARegister, AData);
        AData += lead;
        ALength -= lead;
    }
    const std::size_t head = ALength % 64 == 0 ? 64 : ALength % 64;
    __m128i x[4];
    FirstBlock(AData, head, ARegister, x);
    AData += head;
    ALength -= head;
    const __m128i k512 = _mm_set_epi64x(kFold512[1], kFold512[0]);
    if (ALength >= 192) {
        // Eight lanes, each folded 1024 bits forward: a lane's multiply
        // waits for its last one, and four lanes leave the multiplier idle
        // for part of that wait.
        const __m128i k1024 = _mm_set_epi64x(kFold1024[1], kFold1024[0]);
        __m128i y[8] = {x[0], x[1], x[2], x[3], Load(AData), Load(AData + 16), Load(AData + 32), Load(AData + 48)};
        AData += 64;
        ALength -= 64;
        while (ALength >= 128) {
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                y[i] = Fold128(y[i], Load(AData + 16 * i), k1024);
            AData += 128;
            ALength -= 128;
        }
        if (ALength == 0)
            return LanesRegister(y);
        // One block left: the first four lanes folded 1024 bits onto it,
        // the last four 512.
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
            x[i] = Fold128(y[i], Fold128(y[4 + i], Load(AData + 16 * i), k512), k1024);
        return LanesRegister(x);
    }
    // Four lanes, each folded 512 bits forward.
    while (ALength >= 64) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
            x[i] = Fold128(x[i], Load(AData + 16 * i), k512);
        AData += 64;
        ALength -= 64;
    }
    return LanesRegister(x);
}

TK_CRC32_ENTRY CLMUL_TARGET uint32_t Crc32UpdatePclmul(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    if (ALength > 128)
        return ~Crc32FoldPclmul(~ACRC, AData, ALength);
    return ~(ACRC == 0 ? ShortRegister128<false>(AData, ALength, 0) : ShortRegister128<true>(AData, ALength, ACRC));
}

TK_CRC32_ENTRY CLMUL_TARGET void Crc32PartPclmul(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength)
{
    ACRC = Crc32UpdatePclmul(ACRC, AData, ALength);
}

namespace {

// The register of a text and whether the text is valid UTF-8 (the register
// counts only then).
struct TTextCrc {
    uint32_t Register;
    bool Valid;
};

// A text of at most 128 bytes.
VPCLMUL_TARGET inline TTextCrc ShortTextRegister(const char* AText, std::size_t ALength)
{
    if (ALength == 0)
        return {kZerosFromStart[0], true};
    const auto* data = reinterpret_cast<const uint8_t*>(AText);
    // A text of up to 16 bytes is read as MessageLane reads it and checked
    // in a 256-bit block that ends with it: such a text lives inside its
    // string object, on the stack beside what the caller has just written.
    if (ALength <= 16) {
        const __m128i lane = MessageLane(data, ALength);
        // A few bytes: the slicing table's one step costs less than a fold.
        const uint32_t crc = ALength < kCrc32ByteStepsBelow ? ~Crc32PKZipByteSteps(0, data, ALength)
                                                            : FinishLane(lane, nullptr, 0) ^ kZerosFromStart[ALength];
        return {crc, utf8vector::Block32EndingTheTextValid(_mm256_inserti128_si256(_mm256_setzero_si256(), lane, 1))};
    }
    // Longer, the block ends where the text ends and starts with zeros or
    // the text's first byte: the UTF-8 check and the hash run side by side
    // on one load.
    if (ALength <= 64) {
        const __m512i block = ShortBlock(data, ALength);
        return {ShortBlockRegister(block, ALength), utf8vector::BlockEndingTheTextValid(block)};
    }
    // Two blocks: the first bytes after zeros, then the last 64 checked
    // against them.
    using namespace utf8vector;
    const __m512i first = ShortBlock(data, ALength - 64);
    const __m512i block = Load512(data + ALength - 64);
    const __m512i byte1High = FourLanes<kByte1High>(), byte1Low = FourLanes<kByte1Low>(),
                  byte2High = FourLanes<kByte2High>();
    const __m512i errors = _mm512_ternarylogic_epi64(
        UTF8BlockErrorsAvx512(first, _mm512_setzero_si512(), byte1High, byte1Low, byte2High),
        UTF8BlockErrorsAvx512(block, first, byte1High, byte1Low, byte2High),
        _mm512_subs_epu8(block, _mm512_load_si512(kIncompleteMax64.data())), 0xFE);
    return {ShortBlockRegister(first, block, ALength), _mm512_test_epi64_mask(errors, errors) == 0};
}

// A text of more than 128 bytes, read once: each 64-byte block is checked
// and folded from one load, the blocks laid so that the last one ends with
// the text.
VPCLMUL_TARGET TTextCrc TextRegister(const char* AText, std::size_t ALength)
{
    using namespace utf8vector;
    const auto* data = reinterpret_cast<const uint8_t*>(AText);
    const __m512i k512 = Fold512Constants();
    const __m512i byte1High = FourLanes<kByte1High>(), byte1Low = FourLanes<kByte1Low>(),
                  byte2High = FourLanes<kByte2High>();
    // The text is hashed as whole 64-byte blocks with zeros before its
    // first byte (from a register of zero they add nothing), so that no
    // partial group is left at the end: the first block holds the first
    // 64 - Z bytes after Z zeros. The start value is its ones laid over the
    // text's first four bytes, which can reach into the second block.
    const std::size_t zeros = (64 - ALength % 64) % 64;
    __m512i block = zeros == 0 ? Load512(data) : ShortBlock(data, 64 - zeros);
    __m512i errors = UTF8BlockErrorsAvx512(block, _mm512_setzero_si512(), byte1High, byte1Low, byte2High);
    __m512i x0 = _mm512_xor_si512(block, Load512(kStartOnes.data() + 64 - zeros));
    // Each block is checked against the one before it and folded onto the
    // register from the same load.
    std::size_t done = 64 - zeros;
    __m512i next = Load512(data + done);
    errors = _mm512_or_si512(errors, UTF8BlockErrorsAvx512(next, block, byte1High, byte1Low, byte2High));
    x0 = Fold512(x0, _mm512_xor_si512(next, Load512(kStartOnes.data() + 128 - zeros)), k512);
    block = next;
    for (done += 64; done < ALength; done += 64) {
        next = Load512(data + done);
        errors = _mm512_or_si512(errors, UTF8BlockErrorsAvx512(next, block, byte1High, byte1Low, byte2High));
        x0 = Fold512(x0, next, k512);
        block = next;
    }
    // No character may be cut by the end of the text.
    errors = _mm512_or_si512(errors, _mm512_subs_epu8(block, _mm512_load_si512(kIncompleteMax64.data())));
    return {BlockRegister(x0), _mm512_test_epi64_mask(errors, errors) == 0};
}

// The bit offsets of a 32-bit value's nibbles, the most significant first,
// or byte by byte from the least significant byte (each byte's high nibble
// first).
alignas(8) constexpr std::array<uint8_t, 8> kDigitShifts{28, 24, 20, 16, 12, 8, 4, 0};
alignas(8) constexpr std::array<uint8_t, 8> kReversedDigitShifts{4, 0, 12, 8, 20, 16, 28, 24};
// The digit of each nibble's complement.
alignas(16) constexpr std::array<char, 16> kComplementDigits{'F', 'E', 'D', 'C', 'B', 'A', '9', '8',
                                                             '7', '6', '5', '4', '3', '2', '1', '0'};

} // namespace

VPCLMUL_TARGET uint64_t Crc32TextDigitsVpclmul(const char* AText, std::size_t ALength, bool AReversed)
{
    if (ALength > kCrc32TextVpclmulMax)
        return 0;
    const TTextCrc text = ALength <= 128 ? ShortTextRegister(AText, ALength) : TextRegister(AText, ALength);
    if (!text.Valid)
        return 0;
    // Each digit's nibble picked from the register by its bit offset, most
    // significant first or the bytes reversed, and looked up in a table of
    // the complements' digits (the CRC is the register's complement).
    // (The masked forms with every lane set: GCC 12 warns about the
    // undefined source inside the plain ones.)
    const uint8_t* shifts = AReversed ? kReversedDigitShifts.data() : kDigitShifts.data();
    const __m128i nibbles = _mm_mask_multishift_epi64_epi8(_mm_setzero_si128(), 0xFFFF,
                                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(shifts)),
                                                           _mm_cvtsi32_si128(static_cast<int>(text.Register)));
    const __m128i table = _mm_load_si128(reinterpret_cast<const __m128i*>(kComplementDigits.data()));
    const __m128i digits = _mm_mask_permutexvar_epi8(_mm_setzero_si128(), 0xFFFF, nibbles, table);
    return static_cast<uint64_t>(_mm_cvtsi128_si64(digits));
}

#else

uint32_t Crc32FoldPclmul(uint32_t ARegister, const uint8_t*, std::size_t) { return ARegister; }
uint32_t Crc32FoldVpclmul(uint32_t ARegister, const uint8_t*, std::size_t) { return ARegister; }
void Crc32PartPclmul(uint32_t&, const uint8_t*, std::size_t) { }
void Crc32PartVpclmul(uint32_t&, const uint8_t*, std::size_t) { }
uint32_t Crc32UpdatePclmul(uint32_t ACRC, const uint8_t*, std::size_t) { return ACRC; }
uint32_t Crc32UpdateVpclmul(uint32_t ACRC, const uint8_t*, std::size_t) { return ACRC; }
uint64_t Crc32TextDigitsVpclmul(const char*, std::size_t, bool) { return 0; }

#endif
