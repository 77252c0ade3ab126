/*
 * Works out once, at static initialisation, which hashing CPU extensions the processor and
 * operating system support, and keeps them in gFeatures. It publishes in the atomic
 * hashcpu::gUsable the subset that callers currently allow, as hashcpu::k... bits.
 * ForcePortableHashPaths clears that set or restores it in full, and AllowHashCpuFeatures narrows
 * it to an allowed set. Neither can add a feature that gFeatures lacks. Stores are relaxed, so a
 * thread already hashing may keep the paths it read before.
 */
#include "QorHash64FuncsCPU.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

THashCpuFeatures DetectFeatures()
{
    THashCpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Without CPUID leaf 1, f is returned as default-constructed and no later check runs.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return f;
    const bool sse41 = (ecx & bit_SSE4_1) != 0;
    const bool ssse3 = (ecx & bit_SSSE3) != 0;
    // Carry-less multiply counts only together with SSE4.1, and SHA-NI only with SSE4.1 and SSSE3.
    f.Pclmul = sse41 && (ecx & bit_PCLMUL) != 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        f.ShaNi = sse41 && ssse3 && (ebx & bit_SHA) != 0;
    // These also check that the operating system saves the vector registers.
    __builtin_cpu_init();
    f.Avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    f.Avx512 = f.Avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    // VPCLMULQDQ is reported only on top of AVX-512, PCLMUL and AVX-512BW.
    f.Vpclmul = f.Avx512 && f.Pclmul && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("vpclmulqdq");
#endif
    return f;
}

const THashCpuFeatures gFeatures = DetectFeatures();

// The usable features for a set of allowed ones; VPCLMULQDQ needs both the
// carry-less multiply and AVX-512 allowed.
unsigned UsableOf(bool AShaNi, bool APclmul, bool AAvx2, bool AAvx512)
{
    using namespace hashcpu;
    const bool pclmul = gFeatures.Pclmul && APclmul;
    const bool avx512 = gFeatures.Avx512 && AAvx512;
    return (gFeatures.ShaNi && AShaNi ? kShaNi : 0u) | (pclmul ? kPclmul : 0u) |
        (gFeatures.Avx2 && AAvx2 ? kAvx2 : 0u) | (avx512 ? kAvx512 : 0u) |
        (gFeatures.Vpclmul && pclmul && avx512 ? kVpclmul : 0u);
}

} // namespace

// gFeatures is defined earlier in this file, so it is already filled when this initialiser runs.
std::atomic<unsigned> hashcpu::gUsable{UsableOf(true, true, true, true)};

const THashCpuFeatures& HashCpuFeatures() { return gFeatures; }

void ForcePortableHashPaths(bool AForce)
{
    // Passing false restores every detected feature, not the set from an earlier
    // AllowHashCpuFeatures call.
    hashcpu::gUsable.store(AForce ? 0u : UsableOf(true, true, true, true), std::memory_order_relaxed);
}

void AllowHashCpuFeatures(const THashCpuFeatures& AAllowed)
{
    hashcpu::gUsable.store(UsableOf(AAllowed.ShaNi, AAllowed.Pclmul, AAllowed.Avx2, AAllowed.Avx512),
                           std::memory_order_relaxed);
}
