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
    __builtin_cpu_init();
    f.Avx2 = __builtin_cpu_supports("avx2");
#endif
    return f;
}

const THashCpuFeatures gFeatures = DetectFeatures();
std::atomic<bool> gForcePortable{false};

} // namespace

const THashCpuFeatures& HashCpuFeatures()
{
    return gFeatures;
}

bool HashUseShaNi()
{
    return gFeatures.ShaNi && !gForcePortable.load(std::memory_order_relaxed);
}

bool HashUsePclmul()
{
    return gFeatures.Pclmul && !gForcePortable.load(std::memory_order_relaxed);
}

bool HashUseAvx2()
{
    return gFeatures.Avx2 && !gForcePortable.load(std::memory_order_relaxed);
}

void ForcePortableHashPaths(bool AForce)
{
    gForcePortable.store(AForce, std::memory_order_relaxed);
}

bool PortableHashPathsForced()
{
    return gForcePortable.load(std::memory_order_relaxed);
}
