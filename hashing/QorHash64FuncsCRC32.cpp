#include "QorHash64FuncsCPU.h"
#include "QorHash64FuncsChecksums.h"
#include "QorHash64FuncsNI.h"
#include "QorHash64FuncsWords.h"

THashLibUInt32Array BuildSlicingTable(uint32_t APolynomial)
{
    THashLibUInt32Array table(16 * 256);
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int t = 0; t < 16; ++t) {
            for (int k = 0; k < 8; ++k)
                r = (r >> 1) ^ ((r & 1) ? APolynomial : 0);
            table[static_cast<std::size_t>(t) * 256 + i] = r;
        }
    }
    return table;
}

const THashLibUInt32Array PKZipTable = BuildSlicingTable(0xEDB88320);

namespace {

// Not inlined: the callers' short paths then need no frame of their own.
[[gnu::noinline]] uint32_t Slicing16(uint32_t c, const uint32_t* ATable, const uint8_t* AData, std::size_t ALength)
{
    const uint32_t* t = ATable;
    while (ALength >= 16) {
        const uint32_t w0 = hashwords::Load32LE(AData) ^ c;
        const uint32_t w1 = hashwords::Load32LE(AData + 4);
        const uint32_t w2 = hashwords::Load32LE(AData + 8);
        const uint32_t w3 = hashwords::Load32LE(AData + 12);
        c = t[15 * 256 + (w0 & 255)] ^ t[14 * 256 + ((w0 >> 8) & 255)] ^ t[13 * 256 + ((w0 >> 16) & 255)] ^
            t[12 * 256 + (w0 >> 24)] ^ t[11 * 256 + (w1 & 255)] ^ t[10 * 256 + ((w1 >> 8) & 255)] ^
            t[9 * 256 + ((w1 >> 16) & 255)] ^ t[8 * 256 + (w1 >> 24)] ^ t[7 * 256 + (w2 & 255)] ^
            t[6 * 256 + ((w2 >> 8) & 255)] ^ t[5 * 256 + ((w2 >> 16) & 255)] ^ t[4 * 256 + (w2 >> 24)] ^
            t[3 * 256 + (w3 & 255)] ^ t[2 * 256 + ((w3 >> 8) & 255)] ^ t[1 * 256 + ((w3 >> 16) & 255)] ^ t[w3 >> 24];
        AData += 16;
        ALength -= 16;
    }
    while (ALength-- > 0)
        c = (c >> 8) ^ t[(c ^ *AData++) & 255];
    return c;
}

// Crc32PKZipUpdate in place, a frame of its own: the callers that end in it
// then need none.
[[gnu::noinline]] void UpdateInPlace(uint32_t& ACRC, const uint8_t* AData, std::size_t ALength)
{
    ACRC = Crc32PKZipUpdate(ACRC, AData, ALength);
}

// Crc32PKZipUpdate's steps, for it and for ComputeBytes to take in place.
// Fewer than eight bytes take the table's steps, without a call; carry-less
// multiply takes everything longer (a short message in one step, from the
// start or carried on from the bytes before), in a function the update ends
// with a jump to.
[[gnu::always_inline]] inline uint32_t UpdateSteps(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    if (ALength < kCrc32ByteStepsBelow)
        return Crc32PKZipByteSteps(ACRC, AData, ALength);
    const unsigned paths = HashPaths();
    if (paths & cpu::kVpclmul)
        return Crc32UpdateVpclmul(ACRC, AData, ALength);
    if (paths & cpu::kPclmul)
        return Crc32UpdatePclmul(ACRC, AData, ALength);
    return ~Slicing16(~ACRC, PKZipTable.data(), AData, ALength);
}

// ComputeBytes (the object is left initialised, as by the general way): the
// update's steps in place, so that across the one call they may make only
// the result's place is kept, and a host that hashes many short messages
// pays for a small frame.
template <bool AReversed> [[gnu::always_inline]] inline THashResult WholeMessageResult(const TBytes& AData)
{
    const uint32_t crc = UpdateSteps(0, AData.data(), AData.size());
    return THashResult(AReversed ? __builtin_bswap32(crc) : crc);
}

} // namespace

uint32_t Crc32PKZipUpdate(uint32_t ACRC, const uint8_t* AData, std::size_t ALength)
{
    return UpdateSteps(ACRC, AData, ALength);
}

// ---------------------------------------------------------------------------

THashCRC32Fast::THashCRC32Fast() : THashBase(4, 1) { }

TK_CRC32_ENTRY void THashCRC32Fast::Initialize() { CRCValue = 0; }

std::size_t THashCRC32Fast::TransformFinalInto(uint8_t* AOut, std::size_t ACapacity)
{
    const uint32_t value = ResultValue();
    Initialize();
    if (ACapacity < 4)
        return 0;
    AOut[0] = static_cast<uint8_t>(value >> 24);
    AOut[1] = static_cast<uint8_t>(value >> 16);
    AOut[2] = static_cast<uint8_t>(value >> 8);
    AOut[3] = static_cast<uint8_t>(value);
    return 4;
}

THashCRC32_PKZIP::THashCRC32_PKZIP() { Initialize(); }

TK_CRC32_ENTRY THashResult THashCRC32_PKZIP::ComputeBytes(const TBytes& AData)
{
    CRCValue = 0;
    return WholeMessageResult<false>(AData);
}

TK_CRC32_ENTRY void THashCRC32_PKZIP::DoTransformBytes(const uint8_t* AData, std::size_t ALength)
{
    // A host feeds a message in parts, often short ones: each part takes its
    // way here, so that a short one costs one call at most. A few bytes take
    // the table's steps in place; from eight on the switch is read once and
    // the vector forms, which take a part of any length and store the CRC
    // themselves, are reached by a jump, so that this function needs no
    // frame.
    if (ALength < kCrc32ByteStepsBelow) {
        CRCValue = Crc32PKZipByteSteps(CRCValue, AData, ALength);
        return;
    }
    const unsigned paths = HashPaths();
    if (paths & cpu::kVpclmul)
        return Crc32PartVpclmul(CRCValue, AData, ALength);
    if (paths & cpu::kPclmul)
        return Crc32PartPclmul(CRCValue, AData, ALength);
    UpdateInPlace(CRCValue, AData, ALength);
}

TK_CRC32_ENTRY THashResult THashCRC32_PKZIP::TransformFinal()
{
    const THashResult result(CRCValue);
    CRCValue = 0;
    return result;
}

THashCRC32_PKZIP_REVERSED::THashCRC32_PKZIP_REVERSED() { ReversedResult = true; }

TK_CRC32_ENTRY THashResult THashCRC32_PKZIP_REVERSED::ComputeBytes(const TBytes& AData)
{
    CRCValue = 0;
    return WholeMessageResult<true>(AData);
}

TK_CRC32_ENTRY THashResult THashCRC32_PKZIP_REVERSED::TransformFinal()
{
    const THashResult result(__builtin_bswap32(CRCValue));
    CRCValue = 0;
    return result;
}
