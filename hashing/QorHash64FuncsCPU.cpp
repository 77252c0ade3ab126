#include "QorHash64FuncsCPU.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

THashCpuFeatures DetectFeatures()
{
    THashCpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return f;
    const bool sse41 = (ecx & bit_SSE4_1) != 0;
    const bool ssse3 = (ecx & bit_SSSE3) != 0;
    f.Pclmul = sse41 && (ecx & bit_PCLMUL) != 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        f.ShaNi = sse41 && ssse3 && (ebx & bit_SHA) != 0;
    // These also check that the operating system saves the vector registers.
    __builtin_cpu_init();
    f.Avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    f.Avx512 = f.Avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    f.Vpclmul = f.Avx512 && f.Pclmul && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("vpclmulqdq");
#endif
    return f;
}

enum : unsigned { kShaNi = 1, kPclmul = 2, kAvx2 = 4, kAvx512 = 8, kAll = 15 };

const THashCpuFeatures gFeatures = DetectFeatures();
std::atomic<unsigned> gAllowed{kAll};

bool Allowed(unsigned AFeature) { return (gAllowed.load(std::memory_order_relaxed) & AFeature) != 0; }

} // namespace

const THashCpuFeatures& HashCpuFeatures() { return gFeatures; }

bool HashUseShaNi() { return gFeatures.ShaNi && Allowed(kShaNi); }

bool HashUsePclmul() { return gFeatures.Pclmul && Allowed(kPclmul); }

bool HashUseAvx2() { return gFeatures.Avx2 && Allowed(kAvx2); }

bool HashUseAvx512() { return gFeatures.Avx512 && Allowed(kAvx512); }

bool HashUseVpclmul() { return gFeatures.Vpclmul && Allowed(kPclmul) && Allowed(kAvx512); }

void ForcePortableHashPaths(bool AForce) { gAllowed.store(AForce ? 0u : unsigned{kAll}, std::memory_order_relaxed); }

void AllowHashCpuFeatures(const THashCpuFeatures& AAllowed)
{
    const unsigned mask = (AAllowed.ShaNi ? kShaNi : 0u) | (AAllowed.Pclmul ? kPclmul : 0u) |
        (AAllowed.Avx2 ? kAvx2 : 0u) | (AAllowed.Avx512 ? kAvx512 : 0u);
    gAllowed.store(mask, std::memory_order_relaxed);
}
