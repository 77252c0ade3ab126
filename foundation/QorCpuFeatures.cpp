#include "QorCpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

TCpuFeatures DetectFeatures()
{
    TCpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    // Bits of cpuid's leaves 1 and 7, and of XCR0, written out:
    // not every compiler's cpuid.h names them all, nor does every compiler's
    // __builtin_cpu_supports know every feature.
    constexpr unsigned kSse41 = 1u << 19, kSsse3 = 1u << 9, kPclmul = 1u << 1, kOsXsave = 1u << 27, kAvx = 1u << 28;
    constexpr unsigned kBmi1 = 1u << 3, kAvx2 = 1u << 5, kBmi2 = 1u << 8, kAvx512F = 1u << 16, kSha = 1u << 29,
                       kAvx512Bw = 1u << 30, kAvx512Vl = 1u << 31;
    constexpr unsigned kVpclmul = 1u << 10, kAvx512Vbmi = 1u << 1; // leaf 7, ecx
    constexpr unsigned kYmmState = 0x6, kZmmState = 0xE6;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return f;
    const unsigned leaf1 = ecx;
    const bool sse41 = (leaf1 & kSse41) != 0;
    f.Pclmul = sse41 && (leaf1 & kPclmul) != 0;
    // The vector registers count only where the operating system saves them.
    unsigned xcr0 = 0;
    if ((leaf1 & kOsXsave) && (leaf1 & kAvx)) {
        unsigned high = 0;
        __asm__("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
    }
    unsigned leaf7b = 0, leaf7c = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
        leaf7b = ebx;
        leaf7c = ecx;
    }
    const auto has = [](unsigned AWord, unsigned ABits) { return (AWord & ABits) == ABits; };
    f.ShaNi = sse41 && (leaf1 & kSsse3) && has(leaf7b, kSha);
    f.Avx2 = has(xcr0, kYmmState) && has(leaf7b, kAvx2 | kBmi1 | kBmi2);
    f.Avx512 = f.Avx2 && has(xcr0, kZmmState) && has(leaf7b, kAvx512F | kAvx512Vl);
    f.Vpclmul = f.Avx512 && f.Pclmul && has(leaf7b, kAvx512Bw) && has(leaf7c, kVpclmul | kAvx512Vbmi);
    f.Avx512Bw = f.Avx512 && has(leaf7b, kAvx512Bw);
#endif
    return f;
}

const TCpuFeatures gFeatures = DetectFeatures();

// The usable features for a set of allowed ones; the offered-only features
// follow the ones they build on.
unsigned UsableOf(const TCpuFeatures& AAllowed)
{
    using namespace cpu;
    const bool pclmul = gFeatures.Pclmul && AAllowed.Pclmul;
    const bool avx512 = gFeatures.Avx512 && AAllowed.Avx512;
    return (gFeatures.ShaNi && AAllowed.ShaNi ? kShaNi : 0u) | (pclmul ? kPclmul : 0u) |
        (gFeatures.Avx2 && AAllowed.Avx2 ? kAvx2 : 0u) | (avx512 ? kAvx512 : 0u) |
        (gFeatures.Vpclmul && pclmul && avx512 ? kVpclmul : 0u) | (gFeatures.Avx512Bw && avx512 ? kAvx512Bw : 0u);
}

constexpr TCpuFeatures kEverything{true, true, true, true};

} // namespace

std::atomic<unsigned> cpu::gUsable{UsableOf(kEverything)};

const TCpuFeatures& CpuFeatures() { return gFeatures; }

void ForcePortableCpuPaths(bool AForce)
{
    cpu::gUsable.store(AForce ? 0u : UsableOf(kEverything), std::memory_order_relaxed);
}

void AllowCpuFeatures(const TCpuFeatures& AAllowed)
{
    cpu::gUsable.store(UsableOf(AAllowed), std::memory_order_relaxed);
}
