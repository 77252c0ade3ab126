/*
 * Computes the Adler-32 checksum: SumA adds each byte to a start of 1, SumB adds each new SumA,
 * and both are reduced modulo 65521.
 */
#include "QorHash64FuncsChecksums.h"

#include <algorithm>

namespace {
// The longest run after which neither 32-bit sum can have overflowed.
constexpr std::size_t kRun = 3800;
constexpr uint32_t kBase = 65521;
} // namespace

THashAdler32::THashAdler32() : THashBase(4, 1) { Initialize(); }

void THashAdler32::Initialize()
{
    SumA = 1;
    SumB = 0;
}

void THashAdler32::DoTransformBytes(const uint8_t* AData, std::size_t ALength)
{
    uint32_t a = SumA, b = SumB;
    while (ALength > 0) {
        // Summing up to kRun bytes before reducing needs only one pair of modulo steps per run.
        std::size_t run = std::min(ALength, kRun);
        ALength -= run;
        while (run >= 16) {
            for (int k = 0; k < 16; ++k) {
                a += AData[k];
                b += a;
            }
            AData += 16;
            run -= 16;
        }
        while (run-- > 0) {
            a += *AData++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    SumA = a;
    SumB = b;
}

THashResult THashAdler32::TransformFinal()
{
    // SumB fills the high half, so empty input (SumB 0, SumA 1) gives 00 00 00 01.
    const THashResult result(static_cast<uint32_t>((SumB << 16) | SumA));
    Initialize();
    return result;
}
